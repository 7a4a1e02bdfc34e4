// The desktop program: application paths, then the start-up sequence.
// `quorvane --demo` runs on the demo database instead of an Oracle server;
// `quorvane --version` prints the version and needs no display.

#include "core/frame/AppPaths.h"
#include "core/frame/Version.h"
#include "gui/app/Startup.h"

#include <QApplication>

#include <cstdio>
#include <cstring>

int main(int argc, char* argv[])
{
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--version") == 0) {
            std::printf("%s\n", VersionText(QStringLiteral("quorvane")).toUtf8().constData());
            return 0;
        }
    }
    QApplication app(argc, argv);
    InitAppPaths(QApplication::applicationFilePath());
    const bool demo = QApplication::arguments().mid(1).contains(QStringLiteral("--demo"));
    return RunDesktop(app, demo ? StartMode::Demo : StartMode::Login);
}
