// What the commands that change a folder step by step (adding, deleting, renumbering, backup)
// return for their caller to show.
#pragma once

#include <exception>
#include <string>
#include <vector>

namespace dv {

/// A text for the user that a command met on its way (Russian UTF-8): an error is the text of
/// the engine, the settings file or the subsystem, shown in the standard error box; a warning
/// goes into a warning box.
struct CommandMessage
{
    enum class Kind { Warning, Error };
    Kind kind = Kind::Error;
    std::string text;
};

/// What a command tells its caller: whether it went through, and what to show, in the order it
/// happened.
struct CommandResult
{
    bool done = false;
    std::vector<CommandMessage> messages;

    void error(std::string text) { messages.push_back({CommandMessage::Kind::Error, std::move(text)}); }
    void warning(std::string text) { messages.push_back({CommandMessage::Kind::Warning, std::move(text)}); }
};

/// Runs one step of a command: what it throws is kept in result as an error. False when the
/// step failed.
template <class F>
bool attempt(CommandResult &result, F &&step)
{
    try {
        step();
        return true;
    } catch (const std::exception &e) {
        result.error(e.what());
        return false;
    }
}

} // namespace dv
