#pragma once

#include <QString>

#include <string>

namespace dv {

/// A file name as the platform layer takes it (UTF-8).
std::string localPath(const QString &path);

/// Clears what killed runs left beside path and creates a new locked temporary there, to be
/// renamed over path once whole: the descriptor, or -1 with errno set. temporary receives its
/// name.
int createTemporaryBeside(const QString &path, QString &temporary);

} // namespace dv
