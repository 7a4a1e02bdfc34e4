// The desktop program: application paths, then the start-up sequence.

#include "frame/AppPaths.h"
#include "app/Startup.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    InitAppPaths(QApplication::applicationFilePath());
    return RunDesktop(app);
}
