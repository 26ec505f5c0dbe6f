#pragma once

#include <stdexcept>
#include <string>

namespace dv {

/// A failure of the submission file: a setting the file cannot be named from, or a file that
/// could not be written. The text is Russian, in UTF-8, names the file and is shown as it stands.
class ExportError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

} // namespace dv
