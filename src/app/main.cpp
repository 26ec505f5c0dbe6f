// The program entry: everything else lives in the dorvesta_app library.
#include "app/App.h"
#include "app/CommandLine.h"
#include "platform/StandardStreams.h"

#include <QApplication>

#include <cstdio>
#include <string>
#include <vector>

int main(int argc, char *argv[])
{
    dv::platform::ensureStandardDescriptors();
    dv::platform::printUtf8ToConsole();
    // "--help", "--version" and a wrong option are answered before a display is needed.
    // (Qt reads the arguments in UTF-8 by itself; these are for the answers before it starts.)
    const std::vector<std::string> args = dv::platform::programArguments(argc, argv);
    std::vector<const char *> options;
    for (size_t i = 1; i < args.size(); ++i)
        options.push_back(args[i].c_str());
    if (const dv::CommandLineAnswer answer = dv::commandLineAnswer(int(options.size()), options.data()); answer.code >= 0) {
        std::fputs(answer.out.c_str(), stdout);
        std::fputs(answer.err.c_str(), stderr);
        return std::fflush(stdout) == 0 ? answer.code : 2;
    }
    QApplication app(argc, argv);
    return dv::runApplication(app);
}
