#pragma once
// The names under which the data module registers its two Qt SQL connections.
// Code that runs a statement looks its connection up by one of these names for
// every statement, so a reconnection is picked up without being told.

#include <QString>

// The local store (SQLite file beside the executable).
inline const QString SQLiteConnectionName = QStringLiteral("SQLite");
// The target Oracle database.
inline const QString TargetConnectionName = QStringLiteral("UniConnection");
