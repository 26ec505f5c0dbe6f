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

/// The table file is no longer the one that was opened: another program copied over it,
/// truncated it or put another file in its place. Nothing more is written into it.
class TableChangedError : public DbError
{
public:
    TableChangedError(const std::string &path, const std::string &text) : DbError(text), m_path(path) {}
    const std::string &path() const { return m_path; }

private:
    std::string m_path;
};

} // namespace dv
