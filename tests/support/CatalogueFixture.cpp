/*
 * Wraps the catalogue database helpers so that an AppError becomes a GoogleTest failure of the
 * current test instead of an exception, and the test keeps running.
 */
#include "CatalogueFixture.h"

#include "core/base/AppError.h"
#include "core/db/Sql.h"

#include <gtest/gtest.h>

QSqlDatabase OpenCatalogueFixture(const QString& connectionName)
{
    try {
        return OpenCatalogueDatabase(connectionName);
    } catch (const AppError& e) {
        ADD_FAILURE() << "catalogue fixture: " << e.what();
        // Passing false looks the connection up without opening it.
        return QSqlDatabase::database(connectionName, false);
    }
}

void CloseCatalogueFixture(const QString& connectionName)
{
    CloseCatalogueDatabase(connectionName);
}

void FixtureExec(QSqlDatabase db, const QString& sql, const QVariantList& binds)
{
    try {
        ExecPositional(db, sql, binds);
    } catch (const AppError& e) {
        ADD_FAILURE() << "fixture statement failed: " << e.what() << "\n" << sql.toStdString();
    }
}
