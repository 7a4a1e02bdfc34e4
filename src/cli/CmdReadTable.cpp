// quorvane-cli read-table: the generator window's 读取表信息 without windows.
// Connects to Oracle from section System of the settings file as the login
// does (the password only ever comes from there, decrypted), keeps the rows
// in the local store, and lists them. With --demo it reads the demo database
// instead, with the settings file and store of the demo folder, as
// `quorvane --demo` does.
#include "CliCommands.h"
#include "CliSupport.h"
#include "ReadTableRun.h"

#include "frame/AppError.h"
#include "frame/AppPaths.h"
#include "frame/DataModule.h"
#include "frame/DemoMode.h"
#include "frame/SettingsFile.h"

#include <QFileInfo>

namespace {

const char kReadTableUsage[] =
    "usage: quorvane-cli read-table --table NAME [--settings FILE.ini | --demo] [--store FILE.db]\n"
    "  --settings  connection settings, section System (default: <cli dir>/quorvane-cli.ini)\n"
    "  --demo      read the demo database instead of Oracle (owner DEMO; settings file and\n"
    "              store in <cli dir>/demo/, created when missing)\n"
    "  --store     local store (default: <cli dir>/Quorvane.db; created when missing)\n"
    "  prints one line per stored row: name, type, title, length, not-null (1/0), tab-separated\n";

// read-table --demo: the demo folder's settings file (User = DEMO) and, unless
// --store names another, its store; the target is the demo database.
int ReadDemoTable(const QString& table, const QString& store)
{
    TDBA dba;
    try {
        EnterDemoFolder();
        dba.DataModuleCreate(store.isEmpty() ? LocalStorePath() : store);
        ConnectDemoTarget();
    } catch (const AppError& e) {
        return UsageError(e.message());
    }
    return ReadTableAndPrint(table, SettingsFile());
}

} // namespace

int CmdReadTable(const QStringList& args)
{
    const CliArgs cli(args, {QStringLiteral("table"), QStringLiteral("settings"), QStringLiteral("store")},
                      {QStringLiteral("help"), QStringLiteral("demo")});
    if (!cli.ok())
        return UsageError(cli.error());
    if (cli.has(QStringLiteral("help"))) {
        Out(QString::fromLatin1(kReadTableUsage));
        return 0;
    }
    if (!cli.positional().isEmpty())
        return UsageError(QStringLiteral("read-table takes no argument %1").arg(cli.positional().first()));
    const QString table = cli.value(QStringLiteral("table"));
    if (table.isEmpty())
        return UsageError(QStringLiteral("read-table needs --table NAME"));
    if (cli.has(QStringLiteral("demo"))) {
        if (cli.has(QStringLiteral("settings")))
            return UsageError(QStringLiteral("read-table takes either --settings or --demo, not both"));
        return ReadDemoTable(table, cli.value(QStringLiteral("store")));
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
    return ReadTableAndPrint(table, settings);
}
