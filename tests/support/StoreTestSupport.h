/*
 * Each LocalStoreTest gets its own temporary directory as the app paths and a freshly created
 * TDBA, whose SQLite connection the test reaches through local(). execLocal runs raw SQL against
 * that connection and fails the test on error. failWritesOf uses it to install triggers that make
 * writes of one field fail. ReaderWindow bundles one table's window state with a TableReader, and
 * MakeRow and Dump build rows and flatten them into strings that tests compare.
 */
#pragma once
// A fresh local store in a temporary AppDir for each test.

#include "core/base/AppPaths.h"
#include "core/frame/DataModule.h"
#include "core/generator/ColumnConfig.h"
#include "core/generator/TableReader.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

class LocalStoreTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal assertion here stops the test before paths point at a directory that does not
        // exist.
        ASSERT_TRUE(dir_.isValid());
        SetAppPaths(dir_.path() + QLatin1Char('/'), QStringLiteral("quorvane"));
        dba_ = std::make_unique<TDBA>();
        dba_->DataModuleCreate();
    }
    // The store is released here, while its temporary directory still exists.
    void TearDown() override { dba_.reset(); }

    QSqlDatabase local() const { return dba_->SQLite(); }

    void execLocal(const QString& sql)
    {
        QSqlQuery q(local());
        ASSERT_TRUE(q.exec(sql)) << q.lastError().text().toStdString();
    }

    // Makes the local store refuse an insert or update of the given field name
    // with `message`, as a full disk or a locked file would.
    void failWritesOf(const QString& fieldName, const QString& message)
    {
        // Installs two triggers, fail_insert and fail_update; raise(abort) fails the statement
        // with `message`. The names are fixed, so a second call in one test fails on the existing
        // triggers.
        for (const char* op : {"insert", "update"})
            execLocal(QStringLiteral("create trigger fail_%1 before %1 on sys_column when new.FieldName = '%2' "
                                     "begin select raise(abort, '%3'); end")
                          .arg(QString::fromLatin1(op), fieldName, message));
    }

    QTemporaryDir dir_;
    std::unique_ptr<TDBA> dba_;
};

// The state a generator window keeps for one table, with its reader.
struct ReaderWindow {
    explicit ReaderWindow(const QString& table) { settings.FEditTable = table; }
    GenerationSettings settings;
    KeyState key;
    RunState run;
    ColumnRows rows;
    // reader is declared last because it takes references to the four members above, which must
    // already be built.
    TableReader reader{settings, key, run, rows};
};

inline ColumnConfig MakeRow(const QString& table, const QString& field,
                            const QString& type = QStringLiteral("VARCHAR2"))
{
    ColumnConfig r;
    r.TableName = table;
    r.FieldName = field;
    r.FieldType = type;
    r.Field = true;
    r.List_Out = true;
    return r;
}

inline std::string Dump(const ColumnConfig& r)
{
    // A missing Validate_Length prints as len=unset rather than a number, so an unset length and 0
    // give different strings.
    return QStringLiteral("%1|%2|%3|%4|%5|F%6 I%7 E%8 S%9 R%10 N%11 M%12 L%13 X%14 O%15 len=%16")
        .arg(r.ID)
        .arg(r.TableName, r.FieldName, r.FieldType, r.Title)
        .arg(int(r.Field))
        .arg(int(r.Import))
        .arg(int(r.Export))
        .arg(int(r.Search))
        .arg(int(r.Validate_NotRepeat))
        .arg(int(r.Validate_NotNull))
        .arg(int(r.Validate_Email))
        .arg(int(r.List_Out))
        .arg(int(r.List_FixOut))
        .arg(int(r.Edit_Out))
        .arg(r.Validate_Length ? QString::number(*r.Validate_Length) : QStringLiteral("unset"))
        .toStdString();
}

inline std::vector<std::string> Dump(const ColumnRows& rows)
{
    std::vector<std::string> out;
    for (const ColumnConfig& r : rows)
        out.push_back(Dump(r));
    return out;
}
