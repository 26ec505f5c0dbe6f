#pragma once

#include <stdexcept>
#include <string>

namespace dv {

/// An error of the table engine or the settings file. The text is Russian, in UTF-8, and names
/// the file it concerns; the GUI shows it as it stands.
class DbError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

/// The table file is locked by another process (another copy of the program, say).
class TableBusyError : public DbError
{
public:
    using DbError::DbError;
};

} // namespace dv
