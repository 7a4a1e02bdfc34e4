#pragma once
// The table reader of a generator window: loads the column configuration of
// the window's current table (FEditTable) into the window's rows -- from the
// column store when it holds rows for that table name, otherwise from the
// Oracle catalogue, whose columns are then stored -- and derives the key
// state on the way.
//
// The catalogue is read on the target connection ("UniConnection") with the
// two statements below, every value bound: an owner or table name is always a
// literal name.
//
// Nothing here touches a widget: status texts, the progress bar, the wait
// window and the clear question reach the window layer through the callbacks
// (each may be left empty).
//
// Errors from either database end the operation with an AppError carrying the
// database's own message; status and progress stay where they were. A first
// read reads every catalogue row and comment before it stores anything, and
// then stores the table's rows in one short transaction: on any failure
// nothing of the table is stored, the window's rows stay empty and the
// message says to read again (kNotStoredText). A target connection that is
// not open is reported as such before any statement.

#include "core/base/AppError.h"
#include "core/base/LocalFileError.h"
#include "core/base/SettingsFile.h"
#include "core/db/ConnectionNames.h"
#include "core/generator/ColumnConfig.h"
#include "core/generator/ColumnStore.h"
#include "core/generator/GenerationSettings.h"
#include "core/generator/TableSync.h"

#include <QString>

#include <functional>

struct TableReaderCallbacks {
    std::function<void(const QString& text)> ShowWait;    // wait window with this text
    std::function<void(const QString& text)> SetStatus;   // main window status panel 0
    std::function<void(bool visible)> SetProgressVisible; // main window progress bar
    std::function<void(int maximum)> SetProgressMax;
    std::function<void(int position)> SetProgressPosition;
    std::function<void()> ShowGrid;         // switch to the configuration tab
    std::function<void()> StorePendingEdit; // store an unsaved grid edit first
    std::function<void()> RowsChanged;      // rows replaced, appended to or cleared
    std::function<void()> ProcessEvents;    // let the window repaint
    std::function<bool()> ConfirmClear;     // the clear question: OK = true; unset = cancel
};

// The columns of one table (binds :owner, :tname), in column order.
inline const QString kCatalogueColumnsStatement = QStringLiteral(
    "select COLUMN_NAME, DATA_TYPE,DATA_LENGTH, DATA_PRECISION, DATA_SCALE, upper(NULLABLE) as NULLABLE, "
    "CHAR_COL_DECL_LENGTH from ALL_TAB_COLUMNS where upper(OWNER) = upper(:owner) and "
    "upper(TABLE_NAME) = upper(:tname) order by COLUMN_ID");
// The comment of one column (binds :tname, :cname); the last row counts.
inline const QString kColumnCommentStatement =
    QStringLiteral("select comments from user_col_comments b where b.table_name = :tname and b.column_name = :cname");

inline const QString kReadWaitText = QStringLiteral("正在加载表信息,请稍后......");
inline const QString kReadingStatus = QStringLiteral("正在读取......");
inline const QString kReadDoneStatus = QStringLiteral("读取完成.");
inline const QString kClearDoneStatus = QStringLiteral("清除完成.");
inline const QString kClearQuestion = QStringLiteral("是否确定清空当前表的历史配置信息?");
inline const QString kClearCaption = QStringLiteral("提示");
// A failure of the local store (not of the Oracle database) during a read.
class ELocalStoreError : public ELocalFileError {
public:
    using ELocalFileError::ELocalFileError;
};

// A detail mapper finds a parent's rows by the column PID: a table read in
// detail mode without one is read as usual, and the read's status says so
// after kReadDoneStatus (the command line warns with the same text).
// %1: the table name.
inline const QString kNoPidWarning = QStringLiteral("表 %1 没有 PID 列, 子表的查询 (where pid = #{pid}) 将无法执行.");
inline const QString kNoPidStatus = QStringLiteral("读取完成. 注意: %1");
// kNoPidWarning for `rows` of `table` read in `mode`, or empty text when the
// mode is not detail, there are no rows or a row is named PID (in any case).
QString NoPidWarning(const QString& mode, const ColumnRows& rows, const QString& table);

// %1: the database's message, %2: the table name.
inline const QString kNotStoredText = QStringLiteral("%1 (表 %2 的列信息未保存到本地数据库, 请重新读取表信息.)");

// Length rule: the declared character length, else 8 for NUMBER, 20 for
// DATE and 10 for any other type (exact-case type names).
int LengthRule(int charColDeclLength, const QString& dataType);

class TableReader {
public:
    // The reader works on the window's own state, which must outlive it.
    // `settingsFile` receives section Code after every read. The two
    // connection names are looked up for every statement, so a reconnection
    // is picked up.
    TableReader(GenerationSettings& settings, KeyState& key, RunState& run, ColumnRows& rows,
                SettingsFile settingsFile = SettingsFile(), ColumnStore store = ColumnStore(),
                QString targetConnection = TargetConnectionName);

    TableReaderCallbacks callbacks;

    // Loads the configuration of FEditTable (OracleUser owns the table), then
    // saves section Code of the settings file from the window's settings.
    void ReadFieldsEvent(const QString& OracleUser);
    // Creates and stores the rows of a table from the catalogue (first read);
    // when another read stored the table meanwhile, takes its rows instead.
    void ReadTableColumns(const QString& owner, const QString& table);
    // The comment of one column of FEditTable, or empty text.
    QString ReadColumnComment(const QString& column) const;
    // Asks ConfirmClear; on OK empties the rows and deletes FEditTable's
    // stored rows. The key state is left as it was. Returns whether it cleared.
    bool ClearDataBaseEvent();

    // 同步表结构 of FEditTable (TableSync.h). PlanSync reads the stored rows and
    // the catalogue (the statements of a first read) and writes nothing; a
    // table the catalogue lists no column of is refused (AppError,
    // kTableNotFoundText), whether or not rows of it are stored.
    // ApplySync stores a plan in one transaction, then replaces the window's
    // rows and rebuilds the key state and the run state as a read does; on
    // any failure, or when the stored rows changed since the plan was made,
    // it throws ELocalStoreError (kNotSyncedText) and the stored rows and the
    // window's rows stay exactly as they were. SyncTableColumns does both
    // (ApplySync only when something changed, never for a dry run) and
    // returns the changes. A table without stored rows is read for the first
    // time: every column is reported as added.
    TableSyncPlan PlanSync(const QString& owner);
    void ApplySync(const TableSyncPlan& plan);
    TableSyncChanges SyncTableColumns(const QString& owner, bool dryRun = false);

    const ColumnStore& store() const { return store_; }

    // One row of the ALL_TAB_COLUMNS statement.
    struct CatalogueRow {
        QString name;
        QString dataType;
        int charLength = 0; // CHAR_COL_DECL_LENGTH; missing reads as 0
        QString nullable;
    };

private:
    QSqlDatabase target() const;
    // The rows a first read makes from the catalogue, comments included, in
    // column order; reports progress, stores nothing, leaves the key state.
    ColumnRows catalogueRows(const QString& owner, const QString& table);
    ColumnConfig catalogueRow(const CatalogueRow& column, int index, const QString& table);
    void storeFirstRead(const QString& table, ColumnRows& fresh);

    GenerationSettings& settings_;
    KeyState& key_;
    RunState& run_;
    ColumnRows& rows_;
    SettingsFile settingsFile_;
    ColumnStore store_;
    QString targetConnection_;
};
