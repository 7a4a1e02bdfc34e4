#pragma once
// The names under which the data module registers its two Qt SQL connections.
// Code that runs a statement looks its connection up by one of these names for
// every statement, so a reconnection is picked up without being told.

#include <QString>

// The local store (SQLite file beside the executable).
inline const QString SQLiteConnectionName = QStringLiteral("SQLite");
// The target Oracle database.
inline const QString TargetConnectionName = QStringLiteral("UniConnection");

// What a statement for the target database meets while no connection is open.
inline const QString kNotConnectedText = QStringLiteral("未连接到 Oracle 数据库, 请先在数据源设置中连接.");
