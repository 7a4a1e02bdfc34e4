// Time from 生成代码 to all eleven panes filled in the generator window, for a
// 1,000-column table: the generators, the code panes (QScintilla), the
// progress window and the grid's refresh (goal: under 150 ms).
//
//   cmake --build build --target bench_code_window && build/bench_code_window [runs]
//
// Runs on the offscreen platform unless QT_QPA_PLATFORM says otherwise.

#include "BenchSupport.h"
#include "core/base/AppPaths.h"
#include "core/frame/DataModule.h"
#include "core/generator/ColumnStore.h"
#include "gui/app/ChildWindows.h"
#include "gui/app/TFm_Main.h"
#include "gui/frame/MessageBoxes.h"
#include "gui/generator/CodePane.h"
#include "gui/generator/TFm_Code.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// Writes a thousand column configurations for the table through ColumnStore; column 0 is id and is
// left out of import, export, search and edit.
void StoreThousandColumns(const QString& table)
{
    static const char* const types[] = {"VARCHAR2", "NUMBER", "DATE", "CHAR", "CLOB"};
    ColumnStore store;
    QSqlDatabase db = store.database();
    // One transaction around all thousand appends, committed together after the loop.
    db.transaction();
    for (int i = 0; i < 1000; ++i) {
        ColumnConfig row;
        row.TableName = table;
        row.FieldName = i == 0 ? QStringLiteral("id") : QStringLiteral("column_%1").arg(i);
        // Types cycle by i % 5: column 7 gets DATE, column 9 gets CLOB.
        row.FieldType = QString::fromLatin1(types[i % 5]);
        row.Field = true;
        row.Title = QStringLiteral("字段%1").arg(i);
        row.Import = row.Export = row.Search = row.Edit_Out = i != 0;
        // A column with i % 50 == 1 is fixed in the list instead of listed: column 51 has
        // List_FixOut true and List_Out false, while column 3 has neither.
        row.List_Out = i % 3 != 0 && i % 50 != 1;
        row.List_FixOut = i % 50 == 1;
        row.Validate_NotNull = i % 2 == 0;
        row.Validate_Length = 100;
        row.Validate_Email = i % 11 == 0;
        row.Validate_NotRepeat = i == 5;
        store.Append(row);
    }
    db.commit();
}

} // namespace

int main(int argc, char* argv[])
{
    // Set before QApplication is built, since the platform plugin is chosen at that point.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // At least one run: 20 without an argument, and text atoi cannot read gives 0, which is raised
    // to 1.
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 20;

    QTemporaryDir dir;
    // Application paths point into the temporary directory, which is deleted when dir goes out of
    // scope.
    SetAppPaths(dir.path() + QLatin1Char('/'), QStringLiteral("quorvane"));
    // Message boxes are printed to stderr and answered with true instead of waiting for a click.
    MessageBoxes::SetHandler([](const MessageBoxes::Request& r) {
        fprintf(stderr, "box: %s\n", qPrintable(r.text));
        return true;
    });
    TDBA dba;
    dba.DataModuleCreate();
    {
        // The target only has to list tables.
        QSqlDatabase target = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), TargetConnectionName);
        // An in-memory SQLite database under the target connection name, holding an empty
        // user_tables table.
        target.setDatabaseName(QStringLiteral(":memory:"));
        target.open();
        QSqlQuery(target).exec(QStringLiteral("create table user_tables (table_name text)"));
    }
    StoreThousandColumns(QStringLiteral("T_WIDE"));

    TFm_Main main;
    RegisterChildWindows(&main);
    main.show();
    main.OpenOrActivateChild(QStringLiteral("TFm_Code"));
    auto* code = qobject_cast<TFm_Code*>(main.ActiveChild());
    code->Settings.FEditTable = QStringLiteral("T_WIDE");
    code->Settings.FEditClassName = QStringLiteral("Wide");
    code->ReadFieldsEvent(QStringLiteral("DEMO"));
    // Lets pending events settle before the first measurement.
    QCoreApplication::processEvents();

    int chars = 0;
    // Mode 0 is printed as master, mode 1 as detail.
    for (const char* mode : {"0", "1"}) {
        code->SetEditType(QString::fromLatin1(mode));
        code->BuilderCodeEvent(); // warm-up: templates, lexers, fonts
        std::vector<double> ms;
        for (int i = 0; i < runs; ++i) {
            QElapsedTimer timer;
            timer.start();
            code->BuilderCodeEvent();
            // Nanoseconds to milliseconds: 95,000,000 ns is 95.0 ms.
            ms.push_back(double(timer.nsecsElapsed()) / 1e6);
        }
        // Reset for each mode, so the count covers the panes after that mode's last run.
        chars = 0;
        for (const QString& text : code->PaneTexts())
            chars += int(text.size());
        printf(
            "%s mode, 1000 columns, %d runs: median %.1f ms, min %.1f ms, max %.1f ms (%d characters in the panes)\n",
            mode[0] == '0' ? "master" : "detail", runs, Median(ms), *std::min_element(ms.begin(), ms.end()),
            *std::max_element(ms.begin(), ms.end()), chars);
    }
    printf("goal: under 150 ms\n");
    return 0;
}
