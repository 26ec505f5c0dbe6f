#pragma once

#include <string>

// Helpers of the Windows implementation only.
namespace dv::platform::win {

/// A UTF-8 name as Windows wants it (UTF-16).
std::wstring wide(const std::string &utf8);
/// UTF-16 back to UTF-8.
std::string narrow(const std::wstring &utf16);
/// Sets errno from a Windows error code (GetLastError()).
void setErrno(unsigned long error);

} // namespace dv::platform::win
