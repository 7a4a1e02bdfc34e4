#pragma once
// The data module: owner of the program's two database connections.
//
//   "SQLite"        the local store, AppDir + "Quorvane.db" (QSQLITE)
//   "UniConnection" the target Oracle database (QORACLEBRIDGE)
//
// Both are QSqlDatabase connections registered under those names; code that
// needs one asks QSqlDatabase::database(name) or the accessors below.

#include "core/db/ConnectionNames.h"

#include <QObject>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include <functional>

class SettingsFile;

class TDBA : public QObject {
    Q_OBJECT
public:
    explicit TDBA(QObject* parent = nullptr);
    ~TDBA() override;

    // Creation handler: (re)opens the local store at LocalStorePath() and
    // creates missing tables. Throws AppError with SQLite's text and the file
    // name; the caller shows it and goes on (the object stays usable).
    void DataModuleCreate();
    // The same on another store file (the command line's --store); a missing
    // file is created.
    void DataModuleCreate(const QString& storePath);

    QSqlDatabase SQLite() const;
    QSqlDatabase UniConnection() const;

    // Reads section System of the settings file (ConnectionSettings, with
    // OracleClient), decrypts the password and calls ConnectTarget. A stored
    // password the cipher rejects throws before the connection is touched.
    bool StartConnection();
    // The same over a given settings file (the command line's --settings).
    bool StartConnection(const SettingsFile& settings);

    // (Re)opens UniConnection: closes it, sets the server text
    // host:port:instance, converts the port (EConvertError for a non-integer
    // text, before any attempt) and connects. A failed attempt is reported
    // through OnConnectError; returns whether the connection is open now.
    bool ConnectTarget(const QString& host, const QString& port, const QString& user, const QString& password,
                       const QString& instance);

    // host:port:instance of the last ConnectTarget.
    const QString& TargetServer() const { return targetServer_; }

    // The connected user's table names in name order (user_tables).
    // Throws AppError with the database's message.
    QStringList TargetTableNames() const;

    // Set by the window layer (core shows no box and no cursor):
    // the failed-connection message box ("连接失败.   原因: " + message, caption "连接失败...")
    std::function<void(const QString& text, const QString& caption)> OnConnectError;
    // busy cursor around the connection attempt: true before, false after (always)
    std::function<void(bool busy)> OnBusy;

    // Extra driver options for UniConnection (see OracleBridgeDriver.h), e.g.
    // another helper script; empty in the program.
    QString TargetConnectOptions;

    // Oracle Instant Client folder (setting OracleClient of section System,
    // read by StartConnection) that ConnectTarget gives the driver for the
    // servers Thin mode cannot serve; empty: Thin mode only.
    QString OracleClientDir;

signals:
    // ConnectTarget has closed (and, when it ran on another kind of
    // database, replaced) the target connection and is about to connect anew:
    // everything that ran on the old connection is gone.
    void TargetConnectionReset();

private:
    QString targetServer_;
};

inline const QString ConnectErrorPrefix = QStringLiteral("连接失败.   原因: ");
inline const QString ConnectErrorCaption = QStringLiteral("连接失败...");

// The single data module of the process (null before creation / after deletion).
extern TDBA* DBA;
