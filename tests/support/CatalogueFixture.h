#pragma once
// The catalogue-shaped SQLite database (db/CatalogueDatabase.h) as a test
// fixture: the program's exact Oracle statements run on it without a server.
// Opened in memory; the functions below fail the current test, with SQLite's
// text, instead of throwing.

#include "core/db/CatalogueDatabase.h"

#include <QSqlDatabase>
#include <QString>
#include <QVariant>

// Opens a fresh in-memory catalogue database under `connectionName` (an
// existing connection of that name is closed and replaced) and returns it.
QSqlDatabase OpenCatalogueFixture(const QString& connectionName = QStringLiteral("UniConnection"));

// Closes and removes the connection (call after every QSqlQuery on it is gone).
void CloseCatalogueFixture(const QString& connectionName = QStringLiteral("UniConnection"));

// Runs one statement on the fixture.
void FixtureExec(QSqlDatabase db, const QString& sql, const QVariantList& binds = {});

// AddCatalogueColumn, AddUserTable, AddSession and SetParameter come from
// db/CatalogueDatabase.h; they throw AppError, which GoogleTest reports as a
// failure of the test that called them.
