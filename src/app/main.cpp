// The program entry: everything else lives in the dorvesta_app library.
#include "app/App.h"
#include "app/CommandLine.h"
#include "platform/StandardStreams.h"

#include <QApplication>

#include <cstdio>

int main(int argc, char *argv[])
{
    dv::platform::ensureStandardDescriptors();
    // "--help", "--version" and a wrong option are answered before a display is needed.
    if (const dv::CommandLineAnswer answer = dv::commandLineAnswer(argc - 1, argv + 1); answer.code >= 0) {
        std::fputs(answer.out.c_str(), stdout);
        std::fputs(answer.err.c_str(), stderr);
        return std::fflush(stdout) == 0 ? answer.code : 2;
    }
    QApplication app(argc, argv);
    return dv::runApplication(app);
}
