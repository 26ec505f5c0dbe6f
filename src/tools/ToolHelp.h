// The tool's help texts, built from the command table.
#pragma once

#include "tools/ToolCommands.h"

#include <string>

namespace dv::tool {

/// "dorvesta-tool 2.0".
std::string versionText();
/// The whole help: what the tool is, every command with its synopsis and summary, the general
/// options. UTF-8, one line per command and per option.
std::string generalHelp();
/// The usage of every command, what an unknown command or option prints on stderr.
std::string generalUsage();
/// The help of one command: its usage, summary and every option with its text.
std::string commandHelp(const ToolCommand &command);
/// The manual page dorvesta-tool(1) in troff, built from the same table (UTF-8).
std::string manPage();

} // namespace dv::tool
