#pragma once
// Rows, a generation harness and expected-file access shared by the entity,
// DAO/service, action, Spring/Struts and framework tests.

#include "core/generator/ColumnConfig.h"
#include "core/generator/GenerationRun.h"
#include "core/generator/Naming.h"

#include <QFile>
#include <QString>

#include <gtest/gtest.h>

// Readable failure messages for texts.
inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace gentest {

// A row as a first read creates it (system columns off, Field on), with
// the given type, comment and not-null flag.
inline ColumnConfig FirstReadRow(const QString& name, const QString& type, int length, const QString& title = {},
                                 bool notNull = false)
{
    const bool system = IsSystemColumn(name);
    ColumnConfig row;
    row.TableName = QStringLiteral("T_USER");
    row.FieldName = AsciiLower(name);
    row.FieldType = type;
    row.Field = true;
    row.Title = title;
    row.Import = row.Export = row.Search = row.List_Out = row.Edit_Out = !system;
    row.Validate_NotNull = !IsIdColumn(name) && notNull;
    row.Validate_Length = length;
    return row;
}

// T_USER: ID NUMBER, NAME VARCHAR2(100) NOT NULL "名称", EMAIL VARCHAR2(200)
// (Validate_Email set, Validate_Length -1), DELFLAG NUMBER NOT NULL "删除".
inline ColumnRows TUserRows()
{
    ColumnRows rows = {
        FirstReadRow("ID", "NUMBER", 8),
        FirstReadRow("NAME", "VARCHAR2", 100, QStringLiteral("名称"), true),
        FirstReadRow("EMAIL", "VARCHAR2", 200),
        FirstReadRow("DELFLAG", "NUMBER", 8, QStringLiteral("删除"), true),
    };
    rows[2].Validate_Email = true;
    rows[2].Validate_Length = -1;
    return rows;
}

// One generator window's state, ready to run generators directly.
struct Harness {
    explicit Harness(ColumnRows r = TUserRows(), const QString& className = QStringLiteral("User"))
        : rows(std::move(r)), ctx(rows, settings, key, run, panes)
    {
        settings.FEditUser = QStringLiteral("dev");
        settings.FEditTable = QStringLiteral("T_USER");
        settings.FEditClassName = className;
        settings.FPackage = QStringLiteral("com.acme.shop");
        DeriveKeyState(rows, key);
        ctx.Date = QStringLiteral("2024-05-06 07:08");
    }

    ColumnRows rows;
    GenerationSettings settings;
    KeyState key;
    RunState run;
    CodePanes panes;
    GeneratorContext ctx;
};

inline QDateTime FixedMoment()
{
    return QDateTime(QDate(2024, 5, 6), QTime(7, 8));
}

// Bytes of tests/fixtures/generator/expected/<relative>, as UTF-8 text.
inline QString Expected(const QString& relative)
{
    QFile f(QStringLiteral(QUORVANE_FIXTURES_DIR "/generator/expected/") + relative);
    if (!f.open(QIODevice::ReadOnly)) {
        ADD_FAILURE() << "missing expected file " << relative.toStdString();
        return {};
    }
    return QString::fromUtf8(f.readAll());
}

// The pane's lines (split on CR LF).
inline QStringList Lines(const PaneText& pane)
{
    return pane.Text().split(QStringLiteral("\r\n"));
}

} // namespace gentest
