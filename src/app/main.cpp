// The program entry: everything else lives in the dorvesta_app library.
#include "App.h"
#include "StandardStreams.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    dv::ensureStandardDescriptors();
    QApplication app(argc, argv);
    return dv::runApplication(app);
}
