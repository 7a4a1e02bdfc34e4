// quorvane-cli: the companion command line over the same core code as the
// desktop program (generation, headless table reads, load tests, cipher).

#include "CliCommands.h"
#include "CliSupport.h"
#include "core/base/AppPaths.h"
#include "core/frame/Version.h"

#include <QCoreApplication>

#include <csignal>
#include <functional>
#include <map>

namespace {

// Printed to stdout for --help and for no arguments, and to stderr before an unknown-command
// error.
const char kUsage[] = "usage: quorvane-cli <command> [options]\n"
                      "  generate    --columns FILE.json | --store FILE.db --table NAME, --out DIR [options]\n"
                      "  read-table  --table NAME [--settings FILE.ini | --demo] [--store FILE.db]\n"
                      "  sync-table  --table NAME [--settings FILE.ini | --demo] [--store FILE.db] [--dry-run]\n"
                      "  loadtest    --url URL [--param NAME=VALUE]... [--auto NAME] | --plan NAME [--store FILE.db],\n"
                      "              [--threads N] [--success TEXT] [--log FILE] [--csv FILE]\n"
                      "              [--locust-export FILE.py | --locust-workers N [--spawn-rate R]]\n"
                      "  encrypt     [--key-text TEXT] [--key-size 0|1|2] TEXT\n"
                      "  decrypt     [--key-text TEXT] [--key-size 0|1|2] STORED\n"
                      "  --version   the version (and commit) of this program\n"
                      "\n"
                      "Each command's own options: quorvane-cli <command> --help.\n"
                      "read-table and sync-table connect with section System of the command line's own\n"
                      "settings file, quorvane-cli.ini (not the desktop program's quorvane.ini); both\n"
                      "programs share the local store, and with it the saved load-test plans.\n";

// The defaults the commands use, as this copy of the program finds them.
QString FoldersText()
{
    // When the user's folders cannot be determined, the problem text takes the place of the path
    // list.
    if (!UserFoldersProblem().isEmpty())
        return QStringLiteral("\nFiles in use: none known.\n  %1\n").arg(UserFoldersProblem());
    const DataFolders folders = CurrentDataFolders();
    return QStringLiteral("\nFiles in use (%1):\n"
                          "  settings file   %2\n"
                          "  local store     %3\n"
                          "  demo folder     %4\n"
                          "  team templates  %5\n")
        .arg(CurrentDataLayout() == DataLayout::Installed ? QStringLiteral("installed: the user's folders")
                                                          : QStringLiteral("portable: beside the executable"),
             folders.settingsFile, folders.localStore, folders.demoFolder, folders.templatesFolder);
}

} // namespace

int main(int argc, char** argv)
{
#ifdef SIGXFSZ
    // Under a file-size limit (ulimit -f) a write past it would end the
    // process by this signal; ignored, the write fails with EFBIG and the
    // command reports it like a full disk (exit 2 with the file's name).
    std::signal(SIGXFSZ, SIG_IGN);
#endif
    QCoreApplication app(argc, argv);
    // Runs right after QCoreApplication exists, because applicationFilePath() needs the
    // application object. It also runs before any command or FoldersText looks up a folder.
    InitAppPaths(QCoreApplication::applicationFilePath());

    // Each command takes the arguments after its name and returns the process exit code.
    const std::map<QString, std::function<int(const QStringList&)>> commands = {
        {QStringLiteral("generate"), CmdGenerate},    {QStringLiteral("read-table"), CmdReadTable},
        {QStringLiteral("sync-table"), CmdSyncTable}, {QStringLiteral("loadtest"), CmdLoadtest},
        {QStringLiteral("encrypt"), CmdEncrypt},      {QStringLiteral("decrypt"), CmdDecrypt},
    };

    // mid(1) drops the program's own path, so args[0] is the command word.
    const QStringList args = app.arguments().mid(1);
    const int code = [&] {
        if (args.isEmpty() || args[0] == QLatin1String("--help") || args[0] == QLatin1String("-h")) {
            Out(QString::fromLatin1(kUsage) + (args.isEmpty() ? QString() : FoldersText()));
            // Without arguments this is a usage error (exit 2) and shows only the usage text. An
            // explicit --help or -h exits 0 and also lists the files in use.
            return args.isEmpty() ? 2 : 0;
        }
        if (args[0] == QLatin1String("--version")) {
            Out(VersionText(QStringLiteral("quorvane-cli")) + QLatin1Char('\n'));
            return 0;
        }
        const auto it = commands.find(args[0]);
        if (it == commands.end()) {
            Err(QString::fromLatin1(kUsage));
            return UsageError(QStringLiteral("unknown command %1").arg(args[0]));
        }
        // The command sees only its own options, without the command word.
        return it->second(args.mid(1));
    }();
    // Checked after the command has run: a failure recorded while writing standard output turns
    // even an exit code of 0 into a usage error, so a broken pipe or full disk is not reported as
    // success.
    if (const QString failure = StdoutFailure(); !failure.isEmpty())
        return UsageError(QStringLiteral("writing to standard output failed: %1").arg(failure));
    return code;
}
