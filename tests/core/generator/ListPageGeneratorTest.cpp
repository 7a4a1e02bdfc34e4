// list.jsp: whole pages against hand-assembled expected texts, and the
// column and search parts of the page for the cases that change their shape.

#include "PageTestRows.h"
#include "core/base/AppError.h"
#include "core/generator/ListPageGenerator.h"

#include <gtest/gtest.h>

namespace {

using namespace pagetest;

// The check-box column ends with a comma when more frozen columns follow it.
const QString kCheckWithComma = QStringLiteral(R"~(                                    {field:"ck", checkbox:true},)~");
// The same check-box column, used when it is the only frozen column.
const QString kCheckAlone = QStringLiteral(R"~(                                    {field:"ck", checkbox:true})~");

// Expected lines for a frozen column whose cell links to the view action, passing menuid, the
// row's id and its rowno, all escaped through htmlText. last drops the trailing comma when this is
// the final frozen column.
QStringList FixedLink(const QString& field, const QString& title, bool last)
{
    return {
        Column(36, field, title, QStringLiteral(",")),
        QStringLiteral("                                          formatter:function(value, row) {"),
        QStringLiteral(
            R"~(                                              return "<a href='" + htmlText(pageURI + "_view.action?menuid=" + encodeURIComponent(pageMenuid) + "&selectid=" + encodeURIComponent(row.id) + "&rowno=" + encodeURIComponent(row.rowno)) + "'>" + htmlText(value) + "</a>";)~"),
        QStringLiteral("                                          }"),
        last ? QStringLiteral("                                    }")
             : QStringLiteral("                                    },")};
}

// The same link column in the scrolling part: indentation 30, and it always closes with "},".
QStringList ScrollLink(const QString& field, const QString& title)
{
    return {
        Column(30, field, title, QStringLiteral(",")),
        QStringLiteral("                                    formatter:function(value, row) {"),
        QStringLiteral(
            R"~(                                        return "<a href='" + htmlText(pageURI + "_view.action?menuid=" + encodeURIComponent(pageMenuid) + "&selectid=" + encodeURIComponent(row.id) + "&rowno=" + encodeURIComponent(row.rowno)) + "'>" + htmlText(value) + "</a>";)~"),
        QStringLiteral("                                    }"), QStringLiteral("                              },")};
}

} // namespace

// Runs both options, compares each whole page with its expected file, then checks the write-back
// of the fixed rows.
TEST(ListPageGenerator, WholePageAndWriteBack)
{
    for (const bool velmora : {false, true}) {
        SCOPED_TRACE(velmora ? "Velmora" : "plain");
        PageRun r(UserTable(), velmora);
        const QString page = r.List();
        EXPECT_EQ(page, Expected(velmora ? "list-velmora.jsp" : "list-plain.jsp"));

        // Every line with a store variant carries storeid with the option
        // (the element holding the request's value, the page variable
        // pageStoreid read from it, and the eleven uses), none without it.
        EXPECT_EQ(page.split(QStringLiteral("\r\n")).filter(QStringLiteral("storeid"), Qt::CaseInsensitive).size(),
                  velmora ? 13 : 0);

        // Both fixed rows are stored at once with List_Out cleared, and the
        // run's own rows show it to the generators after this one.
        ASSERT_EQ(r.writer.stored.size(), 2);
        // The rows with IDs 2 and 5 are stored in that order.
        EXPECT_EQ(r.writer.stored[0].ID, 2);
        EXPECT_FALSE(r.writer.stored[0].List_Out);
        EXPECT_EQ(r.writer.stored[1].ID, 5);
        EXPECT_FALSE(r.writer.stored[1].List_Out);
        // The run's row 1 keeps List_FixOut and has List_Out cleared. Row 2 keeps List_Out set,
        // and CurrentRow ends at 0.
        EXPECT_FALSE(r.rows[1].List_Out);
        EXPECT_TRUE(r.rows[1].List_FixOut);
        EXPECT_TRUE(r.rows[2].List_Out);
        EXPECT_EQ(r.ctx.CurrentRow, 0);
    }
}

TEST(ListPageGenerator, FrozenAndScrollingColumns)
{
    const QString aa = QStringLiteral("aa"), bb = QStringLiteral("bb"), a = QStringLiteral("A"),
                  b = QStringLiteral("B");
    struct Case {
        const char* name;
        ColumnRows rows;
        QStringList columns; // from the check-box column to the operation column
    } cases[] = {
        {"no listed column", {Row(1, "aa", "A", "SE")}, QStringList{kCheckAlone, QString()} + kFrozenEnd + QString()},
        {"one fixed link column",
         {Row(1, "aa", "A", "F")},
         QStringList{kCheckWithComma} + FixedLink(aa, a, true) + QString() + kFrozenEnd + QString()},
        {"scrolling column first, fixed later",
         {Row(1, "aa", "A", "L"), Row(2, "bb", "B", "F")},
         QStringList{kCheckWithComma, Column(36, bb, b, QStringLiteral(", formatter:plainCell}")), QString()}
             + kFrozenEnd + ScrollLink(aa, a) + QString()},
        {"both flags make a fixed column only",
         {Row(1, "aa", "A", "FL"), Row(2, "bb", "B", "L")},
         QStringList{kCheckWithComma} + FixedLink(aa, a, true) + QString() + kFrozenEnd
             + Column(30, bb, b, QStringLiteral(", formatter:plainCell},")) + QString()},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        PageRun r(c.rows);
        EXPECT_EQ(Between(r.List(), kRownoColumn, kOperationColumn), c.columns);
    }
}

// head opens a search row with its caption cell, and only the first row's cell has width 70. input
// is the text box, which searches on Enter. buttons is the query and new cell, and its rowspan is
// the number of search rows.
TEST(ListPageGenerator, SearchRows)
{
    const auto head = [](const char* title, bool first) {
        return QStringList{
            QStringLiteral("                            <tr>"),
            first ? QStringLiteral(R"~(                                <td width="70" align="right">%1</td>)~")
                        .arg(QString::fromUtf8(title))
                  : QStringLiteral(R"~(                                <td align="right">%1</td>)~")
                        .arg(QString::fromUtf8(title))};
    };
    const auto input = [](const char* field) {
        return QStringList{
            QStringLiteral(R"~(                                <td class="input-group-xs">)~"),
            QStringLiteral(
                R"~(                                    <input name="userEntity.%1" class="form-control" size="50" type="text" onkeydown="if(event.keyCode==13){ajaxSearch();}"/>)~")
                .arg(QLatin1String(field)),
            QStringLiteral("                                </td>")};
    };
    const auto buttons = [](int rowspan) {
        return QStringList{
            QStringLiteral(R"~(                                <td width="180" align="center" rowspan="%1">)~")
                .arg(rowspan),
            QStringLiteral(
                R"~(                                    <button type="button" class="btn btn-sm btn-yellow" data-rel="tooltip" data-placement="bottom" title="根据输入条件进行查询" onclick="ajaxSearch()" >)~"),
            QStringLiteral(
                R"~(                                        <span class="glyphicon glyphicon-search"></span> 查 询 )~"),
            QStringLiteral("                                    </button>"),
            QStringLiteral(
                R"~(                                    <button type="button" class="btn btn-sm btn-primary" data-rel="tooltip" data-placement="bottom" title="新建" onclick="appendAction(pageMenuid, pageURI);">)~"),
            QStringLiteral(
                R"~(                                        <span class="glyphicon glyphicon-repeat"></span> 新 建)~"),
            QStringLiteral("                                    </button>"),
            QStringLiteral("                                </td>")};
    };
    const QString rowEnd = QStringLiteral("                            </tr>");

    // "no search row" leaves one blank line in the table. An S-only column gets a search row
    // though it is not listed. With two search rows, the caption "A@rowspan@" comes out as "A2",
    // like the buttons' rowspan="2".
    struct Case {
        const char* name;
        ColumnRows rows;
        QStringList search;
    } cases[] = {
        {"no search row", {Row(1, "aa", "A", "L")}, {QString()}},
        {"one search row, also not listed",
         {Row(1, "aa", "A", "L"), Row(2, "bb", "B", "S")},
         head("B", true) + input("bb") + buttons(1) + rowEnd + QString()},
        {"title holding the row-count marker",
         {Row(1, "aa", "A@rowspan@", "S"), Row(2, "bb", "B", "S")},
         head("A2", true) + input("aa") + buttons(2) + rowEnd + head("B", false) + input("bb") + rowEnd + QString()},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        PageRun r(c.rows);
        EXPECT_EQ(Between(r.List(), QStringLiteral(R"~(                        <table class="table-xs">)~"),
                          QStringLiteral("                        </table>")),
                  c.search);
    }
}

TEST(ListPageGenerator, FailedStoreKeepsPreviousPageAndEarlierWrites)
{
    // Records the first row, then throws AppError on the second, so the failure comes after one
    // write.
    struct FailingWriter : ColumnRowWriter {
        QList<qint64> stored;
        void StoreRow(const ColumnConfig& row) override
        {
            if (!stored.isEmpty())
                throw AppError(QStringLiteral("disk full"));
            stored << row.ID;
        }
    } writer;
    PageRun r(UserTable());
    // Replaces the harness's recording writer for this run only.
    r.ctx.Writer = &writer;
    r.panes.ListMemo.Append(QStringLiteral("previous page"));
    EXPECT_THROW(r.List(), AppError);
    EXPECT_EQ(r.panes.ListMemo.Text(), QStringLiteral("previous page"));
    // The write before the failure stays recorded (ID 2), and the pane keeps its earlier text. The
    // run's row 1 still has List_Out cleared, and CurrentRow is back at 0.
    EXPECT_EQ(writer.stored, QList<qint64>{2});
    EXPECT_FALSE(r.rows[1].List_Out);
    EXPECT_EQ(r.ctx.CurrentRow, 0);
}

// The detail builder writes only the marker into the list pane. It stores no row and leaves row
// 1's List_Out set, unlike the master run.
TEST(ListPageGenerator, DetailModeMarksThePaneOnly)
{
    PageRun r(UserTable());
    r.panes.ListMemo.Append(QStringLiteral("previous page"));
    BuildDetailListPage(r.ctx, QStringLiteral("User"));
    EXPECT_EQ(r.panes.ListMemo.Text(), QStringLiteral("<无>"));
    EXPECT_TRUE(r.writer.stored.isEmpty());
    EXPECT_TRUE(r.rows[1].List_Out);
}
