// The desktop program: application paths, then the start-up sequence.
// `quorvane --demo` runs on the demo database instead of an Oracle server;
// `quorvane --version` and `quorvane --help` print their text and need no
// display: they are answered before the window system starts.

#include "core/base/AppPaths.h"
#include "core/frame/Version.h"
#include "gui/app/Startup.h"

#include <QApplication>

#include <cstdio>
#include <cstring>

namespace {

const char kDesktopUsage[] = "usage: quorvane [--demo] [--version] [--help]\n"
                             "  --demo     run on the demo database instead of an Oracle server\n"
                             "  --version  the version (and commit) of this program\n"
                             "  --help     this text\n"
                             "The command line over the same code: quorvane-cli --help.\n";

// Prints `text` to stdout; a failed write (a full disk) exits 2.
int Print(const QByteArray& text)
{
    if (std::fwrite(text.constData(), 1, size_t(text.size()), stdout) != size_t(text.size())
        || std::fflush(stdout) != 0) {
        std::fputs("quorvane: writing to standard output failed\n", stderr);
        return 2;
    }
    return 0;
}

} // namespace

int main(int argc, char* argv[])
{
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--version") == 0)
            return Print(VersionText(QStringLiteral("quorvane")).toUtf8() + '\n');
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0)
            return Print(QByteArray(kDesktopUsage));
    }
    QApplication app(argc, argv);
    InitAppPaths(QApplication::applicationFilePath());
    const bool demo = QApplication::arguments().mid(1).contains(QStringLiteral("--demo"));
    return RunDesktop(app, demo ? StartMode::Demo : StartMode::Login);
}
