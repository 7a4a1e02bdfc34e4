// The desktop program: application paths, then the start-up sequence.
// `quorvane --demo` runs on the demo database instead of an Oracle server.

#include "frame/AppPaths.h"
#include "app/Startup.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    InitAppPaths(QApplication::applicationFilePath());
    const bool demo = QApplication::arguments().mid(1).contains(QStringLiteral("--demo"));
    return RunDesktop(app, demo ? StartMode::Demo : StartMode::Login);
}
