#pragma once
// The data module: owner of the program's two database connections.
//
//   "SQLite"        the local store, AppDir + "Quorvane.db" (QSQLITE)
//   "UniConnection" the target Oracle database (QORACLEBRIDGE)
//
// Both are QSqlDatabase connections registered under those names; code that
// needs one asks QSqlDatabase::database(name) or the accessors below.

#include <QObject>
#include <QSqlDatabase>
#include <QString>

inline const QString SQLiteConnectionName = QStringLiteral("SQLite");
inline const QString TargetConnectionName = QStringLiteral("UniConnection");

class TDBA : public QObject {
    Q_OBJECT
public:
    explicit TDBA(QObject* parent = nullptr);
    ~TDBA() override;

    // Creation handler: (re)opens the local store at LocalStorePath() and
    // creates missing tables. Throws AppError with SQLite's text and the file
    // name; the caller shows it and goes on (the object stays usable).
    void DataModuleCreate();

    QSqlDatabase SQLite() const;
    QSqlDatabase UniConnection() const;
};

// The single data module of the process (null before creation / after deletion).
extern TDBA* DBA;
