// quorvane-cli read-table and sync-table: the generator window's 读取表信息
// and 同步表结构 without windows. Both connect to Oracle from section System
// of the settings file as the login does (the password only ever comes from
// there, decrypted) and keep the rows in the local store; read-table lists
// the rows, sync-table the changes. With --demo they read the demo database
// instead, with the settings file and store of the demo folder, as
// `quorvane --demo` does.
#include "CliCommands.h"
#include "CliSupport.h"
#include "ReadTableRun.h"
#include "core/base/AppError.h"
#include "core/base/AppPaths.h"
#include "core/base/SettingsFile.h"
#include "core/frame/DataModule.h"
#include "core/frame/DemoMode.h"

#include <QFileInfo>

#include <functional>

namespace {

const char kReadTableUsage[] =
    "usage: quorvane-cli read-table --table NAME [--settings FILE.ini | --demo] [--store FILE.db]\n"
    "  --settings  connection settings, section System (default: quorvane-cli.ini in the\n"
    "              settings folder that quorvane-cli --help names)\n"
    "  --demo      read the demo database instead of Oracle (owner DEMO; settings file and\n"
    "              store in the demo folder that quorvane-cli --help names, created when missing)\n"
    "  --store     local store (default: the local store that quorvane-cli --help\n"
    "              names; created when missing)\n"
    "  prints one line per stored row: name, type, title, length, not-null (1/0), tab-separated\n";

const char kSyncTableUsage[] =
    "usage: quorvane-cli sync-table --table NAME [--settings FILE.ini | --demo] [--store FILE.db] [--dry-run]\n"
    "  --settings  connection settings, section System (default: quorvane-cli.ini in the\n"
    "              settings folder that quorvane-cli --help names)\n"
    "  --demo      the demo database instead of Oracle (as read-table --demo)\n"
    "  --store     local store (default: the local store that quorvane-cli --help\n"
    "              names; created when missing)\n"
    "  --dry-run   only print what would change; the store is not written\n"
    "  matches the table's current columns with its stored rows, keeping the options of\n"
    "  the columns in both; prints one line per change: + NAME TYPE, - NAME, ~ NAME OLD -> NEW\n";

// The command's work once both connections are open: the table name, the
// settings file and whether --dry-run was given.
using TableBody = std::function<int(const QString&, const SettingsFile&, bool)>;

// read-table --demo: the demo folder's settings file (User = DEMO) and, unless
// --store names another, its store; the target is the demo database.
int ReadDemoTable(const QString& table, const QString& store, bool dryRun, const TableBody& body)
{
    TDBA dba;
    try {
        EnterDemoFolder();
        dba.DataModuleCreate(store.isEmpty() ? LocalStorePath() : store);
        ConnectDemoTarget();
    } catch (const AppError& e) {
        return UsageError(e.message());
    }
    return body(table, SettingsFile(), dryRun);
}

// Parses the options of read-table or sync-table, opens the local store and
// connects to Oracle (or the demo database), then runs `body`.
int WithTableConnections(const QStringList& args, const char* command, const char* usage, bool dryRunOption,
                         const TableBody& body)
{
    QStringList flags = {QStringLiteral("help"), QStringLiteral("demo")};
    if (dryRunOption)
        flags << QStringLiteral("dry-run");
    const CliArgs cli(args, {QStringLiteral("table"), QStringLiteral("settings"), QStringLiteral("store")}, flags);
    const QString name = QString::fromLatin1(command);
    if (!cli.ok())
        return UsageError(cli.error());
    if (cli.has(QStringLiteral("help"))) {
        Out(QString::fromLatin1(usage));
        return 0;
    }
    if (!cli.positional().isEmpty())
        return UsageError(QStringLiteral("%1 takes no argument %2").arg(name, cli.positional().first()));
    const QString table = cli.value(QStringLiteral("table"));
    if (table.isEmpty())
        return UsageError(QStringLiteral("%1 needs --table NAME").arg(name));
    const bool dryRun = cli.has(QStringLiteral("dry-run"));
    if (cli.has(QStringLiteral("demo"))) {
        if (cli.has(QStringLiteral("settings")))
            return UsageError(QStringLiteral("%1 takes either --settings or --demo, not both").arg(name));
        return ReadDemoTable(table, cli.value(QStringLiteral("store")), dryRun, body);
    }
    // The user's folders only when a default file in them is used.
    if (!cli.has(QStringLiteral("settings")) || !cli.has(QStringLiteral("store"))) {
        try {
            RequireDataDirs();
        } catch (const AppError& e) {
            return UsageError(e.message());
        }
    }
    const QString settingsPath = cli.value(QStringLiteral("settings"), SettingsFilePath());
    if (!QFileInfo(settingsPath).isFile())
        return UsageError(QStringLiteral("settings file %1 not found; give --settings FILE.ini with section System "
                                         "(IP, Port, User, Password, SID)")
                              .arg(settingsPath));
    const QString storePath = cli.value(QStringLiteral("store"), LocalStorePath());
    const SettingsFile settings(settingsPath);

    TDBA dba;
    dba.OnConnectError = [](const QString& text, const QString&) { Err(text + QLatin1Char('\n')); };
    try {
        dba.DataModuleCreate(storePath);
    } catch (const AppError& e) {
        return UsageError(e.message());
    }
    try {
        if (!dba.StartConnection(settings))
            return 1; // "连接失败.   原因: " and the driver's message are on stderr
    } catch (const AppError& e) {
        // a port that is not a number, a stored password the cipher rejects
        return UsageError(QStringLiteral("%1: %2").arg(settingsPath, e.message()));
    }
    return body(table, settings, dryRun);
}

} // namespace

int CmdReadTable(const QStringList& args)
{
    return WithTableConnections(
        args, "read-table", kReadTableUsage, false,
        [](const QString& table, const SettingsFile& settings, bool) { return ReadTableAndPrint(table, settings); });
}

int CmdSyncTable(const QStringList& args)
{
    return WithTableConnections(args, "sync-table", kSyncTableUsage, true,
                                [](const QString& table, const SettingsFile& settings, bool dryRun) {
                                    return SyncTableAndPrint(table, settings, dryRun);
                                });
}
