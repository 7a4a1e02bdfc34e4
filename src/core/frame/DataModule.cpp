/*
 * TDBA owns two named QSqlDatabase connections and publishes itself through the global DBA.
 * DataModuleCreate opens the local store file and creates its tables. StartConnection loads the
 * System settings, decrypts the password and sets OracleClientDir, then hands over to
 * ConnectTarget. ConnectTarget rebuilds the target connection, emits TargetConnectionReset and
 * reports through the OnBusy and OnConnectError hooks. The destructor closes and unregisters both
 * connections.
 */
#include "DataModule.h"

#include "ConnectionSettings.h"
#include "LocalStore.h"
#include "core/base/AppError.h"
#include "core/base/AppPaths.h"
#include "core/base/SettingsFile.h"
#include "core/db/OracleBridgeDriver.h"
#include "core/db/OracleConnectHints.h"
#include "core/db/Sql.h"

#include <QSqlError>
#include <QSqlQuery>

TDBA* DBA = nullptr;

TDBA::TDBA(QObject* parent) : QObject(parent)
{
    // The most recently constructed module becomes the global one.
    DBA = this;
}

TDBA::~TDBA()
{
    for (const QString& name : {TargetConnectionName, SQLiteConnectionName}) {
        if (QSqlDatabase::contains(name)) {
            {
                QSqlDatabase db = QSqlDatabase::database(name, false);
                db.close();
            }
            QSqlDatabase::removeDatabase(name);
        }
    }
    // DBA is cleared only if it still points here, not if a later module replaced it.
    if (DBA == this)
        DBA = nullptr;
}

void TDBA::DataModuleCreate()
{
    DataModuleCreate(LocalStorePath());
}

void TDBA::DataModuleCreate(const QString& path)
{
    QSqlDatabase db = QSqlDatabase::contains(SQLiteConnectionName)
        ? QSqlDatabase::database(SQLiteConnectionName, false)
        : QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), SQLiteConnectionName);
    // The connection is closed before the name changes, so the next open switches to the new file.
    db.close();
    db.setDatabaseName(path);
    if (!db.open())
        throw AppError(QStringLiteral("本地数据库 \"%1\" 无法打开: %2").arg(path, SqlErrorText(db.lastError())));
    EnsureLocalStoreSchema(db);
}

QSqlDatabase TDBA::SQLite() const
{
    return QSqlDatabase::database(SQLiteConnectionName, false);
}

QSqlDatabase TDBA::UniConnection() const
{
    return QSqlDatabase::database(TargetConnectionName, false);
}

bool TDBA::StartConnection()
{
    return StartConnection(SettingsFile());
}

bool TDBA::StartConnection(const SettingsFile& settings)
{
    const ConnectionSettings s = LoadConnectionSettings(settings);
    const QString password = s.Password();
    // OracleClientDir is set here because ConnectTarget reads it.
    OracleClientDir = s.OracleClient;
    return ConnectTarget(s.IP, s.Port, s.User, password, s.SID);
}

bool TDBA::ConnectTarget(const QString& host, const QString& port, const QString& user, const QString& password,
                         const QString& instance)
{
    RegisterOracleBridgeDriver();
    QSqlDatabase db = UniConnection();
    if (db.isValid())
        db.close();
    // A connection under the same name on another driver, such as the demo catalogue, is dropped
    // and re-added.
    if (!db.isValid() || db.driverName() != OracleBridgeDriverName) {
        // The local handle is released first so that removeDatabase finds no copy in use.
        db = QSqlDatabase();
        if (QSqlDatabase::contains(TargetConnectionName))
            QSqlDatabase::removeDatabase(TargetConnectionName);
        db = QSqlDatabase::addDatabase(OracleBridgeDriverName, TargetConnectionName);
    }
    // This is emitted before the port is checked, so port "15a1" throws EConvertError after the
    // old connection is already closed and announced.
    emit TargetConnectionReset();

    targetServer_ = host + u':' + port + u':' + instance;
    bool ok = false;
    const int portNumber = port.toInt(&ok);
    if (!ok)
        throw EConvertError(QStringLiteral("'%1' 不是有效的整数值: 端口须为数字.").arg(port));

    db.setHostName(host);
    db.setPort(portNumber);
    db.setDatabaseName(instance);
    db.setUserName(user);
    db.setPassword(password);
    db.setConnectOptions(TargetConnectOptions);
    if (OracleBridgeDriver* driver = OracleBridgeDriver::Of(db))
        driver->SetOracleClientDir(OracleClientDir);

    // As a scoped guard, this calls OnBusy(false) on every exit, including the throw-free returns
    // and exceptions from open().
    struct Busy {
        const std::function<void(bool)>& hook;
        explicit Busy(const std::function<void(bool)>& h) : hook(h)
        {
            if (hook)
                hook(true);
        }
        ~Busy()
        {
            if (hook)
                hook(false);
        }
    } busy(OnBusy);

    if (!db.open()) {
        // The driver keeps the password only for the attempt.
        db.setPassword(QString());
        if (OnConnectError)
            OnConnectError(ConnectErrorPrefix + db.lastError().text(), ConnectErrorCaption);
        return false;
    }
    db.setPassword(QString());
    return db.isOpen();
}

QStringList TDBA::TargetTableNames() const
{
    QSqlQuery q = Exec(UniConnection(), QStringLiteral("select table_name from user_tables order by table_name"));
    QStringList names;
    while (q.next())
        names << q.value(0).toString();
    // Checks for errors only after the loop ends.
    CheckFetched(q);
    return names;
}
