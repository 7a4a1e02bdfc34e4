#pragma once
// Rows, a harness and grid lines shared by the list, edit and form page tests.

#include "GeneratorTestRows.h"
#include "core/generator/EditPageGenerator.h"
#include "core/generator/FormPageGenerator.h"
#include "core/generator/ListPageGenerator.h"

#include <QFile>

#include <optional>

namespace pagetest {

// Flags: F List_FixOut, L List_Out, S Search, E Edit_Out, N Validate_NotNull,
// R Validate_NotRepeat, M Validate_Email.
inline ColumnConfig Row(qint64 id, const char* name, const char* title, const char* flags,
                        std::optional<int> length = 10)
{
    ColumnConfig c;
    c.ID = id;
    c.TableName = QStringLiteral("T_USER");
    c.FieldName = QString::fromUtf8(name);
    c.FieldType = QStringLiteral("VARCHAR2");
    c.Field = true;
    c.Title = QString::fromUtf8(title);
    const QByteArray f(flags);
    c.List_FixOut = f.contains('F');
    c.List_Out = f.contains('L');
    c.Search = f.contains('S');
    c.Edit_Out = f.contains('E');
    c.Validate_NotNull = f.contains('N');
    c.Validate_NotRepeat = f.contains('R');
    c.Validate_Email = f.contains('M');
    c.Validate_Length = length;
    return c;
}

// The table of the expected page files.
inline ColumnRows UserTable()
{
    return {
        Row(1, "id", "编号", "", 8),         Row(2, "code", "代码", "FLSENR", 20),
        Row(3, "name", "姓名", "LSEN", 50),  Row(4, "email", "邮箱", "LEMN", 100),
        Row(5, "remark", "备注", "FE", 200), Row(6, "age", "年龄", "SE", std::nullopt),
        Row(7, "delflag", "删除标记", ""),
    };
}

struct RecordingWriter : ColumnRowWriter {
    QList<ColumnConfig> stored;
    void StoreRow(const ColumnConfig& row) override { stored << row; }
};

// One generator window's state with a recording row store.
struct PageRun {
    explicit PageRun(ColumnRows r, bool velmora = false) : rows(std::move(r))
    {
        ctx.Writer = &writer;
        ctx.Velmora = velmora;
        ctx.CurrentRow = rows.size() - 1;
    }
    ColumnRows rows;
    GenerationSettings settings;
    KeyState key;
    RunState run;
    CodePanes panes;
    RecordingWriter writer;
    GeneratorContext ctx{rows, settings, key, run, panes};

    QString List()
    {
        BuildListPage(ctx, QStringLiteral("User"));
        return panes.ListMemo.Text();
    }
    QString Edit()
    {
        BuildEditPage(ctx, QStringLiteral("User"));
        return panes.EditMemo.Text();
    }
    QString Form()
    {
        BuildFormPage(ctx, QStringLiteral("User"));
        return panes.BootstrapMemo.Text();
    }
};

// Lines the list and form pages share (their easyui grid).
inline const QString kRownoColumn = QStringLiteral(
    R"~(                                    {field:"rowno", title:"", width:35, align:"center", formatter:plainCell},)~");
inline const QString kOperationColumn = QStringLiteral(
    R"~(                              {title:"操作", field:"option", width:100, align:"center", resizable:false,)~");
inline const QStringList kFrozenEnd = {QStringLiteral("                                   ]],"),
                                       QStringLiteral("                    columns:[[")};

// A grid column line: 36 blanks before a fixed column, 30 before a scrolling one.
inline QString Column(int indent, const QString& field, const QString& title, const QString& end)
{
    return QString(indent, u' ')
        + QStringLiteral(
              R"~({field:"%1", title:"%2", sortable:true, width: <e:gridwidth list="${easyGrid}" gridtag="grid1" key="%1" initial="200"/>)~")
              .arg(field, title)
        + end;
}

inline QString Expected(const char* file)
{
    QFile f(QStringLiteral(QUORVANE_FIXTURES_DIR "/generator/pages/") + QLatin1String(file));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << file;
    return QString::fromUtf8(f.readAll());
}

// The lines strictly between the first line equal to `first` and the next
// line equal to `last`.
inline QStringList Between(const QString& text, const QString& first, const QString& last)
{
    const QStringList lines = text.split(QStringLiteral("\r\n"));
    const qsizetype from = lines.indexOf(first);
    const qsizetype to = from < 0 ? -1 : lines.indexOf(last, from + 1);
    if (to < 0)
        return {QStringLiteral("<%1 … %2 not found>").arg(first, last)};
    return lines.mid(from + 1, to - from - 1);
}

// Lines with one more line after them (expected texts are built line by line).
inline QStringList operator+(QStringList lines, const QString& line)
{
    lines << line;
    return lines;
}

} // namespace pagetest
