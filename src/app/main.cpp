// The program entry: everything else lives in the dorvesta_app library.
#include "App.h"
#include "CommandLine.h"
#include "StandardStreams.h"

#include <QApplication>

#include <cstdio>

int main(int argc, char *argv[])
{
    dv::ensureStandardDescriptors();
    // "--help" and "--version" are answered before a display is needed.
    if (const std::string answer = dv::commandLineAnswer(argc - 1, argv + 1); !answer.empty()) {
        std::fputs(answer.c_str(), stdout);
        return std::fflush(stdout) == 0 ? 0 : 2;
    }
    QApplication app(argc, argv);
    return dv::runApplication(app);
}
