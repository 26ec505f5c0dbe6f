// Runs the command-line tool dorvesta-tool of this build as the user runs it: a separate process
// in the current folder, its arguments passed as they are (no shell in between), its output
// captured.
//
//   const dv::test::ToolRun r = dv::test::runTool({"check", "--dir", fx.dir()});
//   EXPECT_EQ(r.code, 1) << r.err;
#pragma once

#include "TempDir.h"

#include "platform/Process.h"

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

namespace dv::test {

struct ToolRun
{
    int code = -1;     ///< the exit code; -1 when the tool did not start or did not exit
    std::string out;   ///< what it wrote to stdout
    std::string err;   ///< what it wrote to stderr
};

/// Runs an executable of this build (build/bin/NAME) with these arguments and waits for it to
/// end. env: "NAME=VALUE" entries that replace or add to the environment, "NAME" alone removes it.
/// The descriptors listed in closed (0, 1, 2) start closed, as after "<&-", ">&-" or "2>&-".
inline ToolRun runBuilt(const std::string &name, const std::vector<std::string> &args,
                        const std::vector<std::string> &env = {}, const std::vector<int> &closed = {})
{
    const TempDir io;
    const std::string outPath = io.file("out"), errPath = io.file("err");
    std::vector<std::string> all = {std::string(DORVESTA_BIN_DIR) + "/" + platform::programFileName(name)};
    all.insert(all.end(), args.begin(), args.end());
    ToolRun r;
    r.code = platform::runAndWait(all[0], all, env, outPath, errPath, closed);
    r.out = readBytes(outPath);
    r.err = readBytes(errPath);
    return r;
}

/// Runs build/bin/dorvesta-tool with these arguments (and closed descriptors) and waits for it.
inline ToolRun runTool(const std::vector<std::string> &args, const std::vector<int> &closed = {})
{
    return runBuilt("dorvesta-tool", args, {}, closed);
}

/// The lines of what a program printed, without their line ends.
inline std::vector<std::string> outputLines(const std::string &text)
{
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        out.push_back(line);
    return out;
}

} // namespace dv::test
