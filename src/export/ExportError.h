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
    /// A failure of the system call with this errno.
    ExportError(const std::string &text, int systemCode) : std::runtime_error(text), m_code(systemCode) {}
    /// The errno of the failed system call, 0 when none failed.
    int systemCode() const { return m_code; }

private:
    int m_code = 0;
};

} // namespace dv
