#pragma once

#include <string>

namespace dv {

/// Opens a file that must be a regular file (a table, the settings file) without ever waiting:
/// a named pipe, a device, a socket or a folder in its place is refused at once instead of
/// being read (a pipe with no writer would hold the open for ever). flags as for open(2);
/// O_CLOEXEC is added. The descriptor, in blocking mode again; or -1 with errno set, where
/// kNotRegularFile stands for a name that is there but is no regular file.
int openRegularFile(const std::string &path, int flags);

/// errno of openRegularFile for a name that is no regular file.
constexpr int kNotRegularFile = -1000;

/// Says what the thing at path is when it is no regular file, in Russian ("папка",
/// "именованный канал", "устройство", ...), for a message; empty for a regular file or none.
std::string nonRegularKind(const std::string &path);

} // namespace dv
