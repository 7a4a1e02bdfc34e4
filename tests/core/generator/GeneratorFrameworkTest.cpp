// Pane text model, naming helpers, placeholders, template blocks, package
// rule, key state and the generation run.
#include "GeneratorTestRows.h"
#include "core/base/AppError.h"
#include "core/base/SettingsFile.h"
#include "core/generator/PackageRule.h"
#include "core/generator/PageText.h"

#include <QDir>
#include <QTemporaryDir>

#include <functional>

using namespace gentest;

namespace {
// Comparing std::string values makes gtest print mismatching texts in readable form instead of as
// QString objects.
std::string S(const QString& s)
{
    return s.toStdString();
}
} // namespace

// Each case builds a fresh pane. Items are joined by CR LF, and an empty item on an empty pane is
// dropped. A list or text of lines counts as one item whose lines each end in CR LF. So h, {x, y},
// t gives h, CR LF, x CR LF, y CR LF, CR LF again as the separator, then t.
TEST(PaneText, AppendModel)
{
    struct Case {
        const char* name;
        std::function<void(PaneText&)> build;
        QString text;
    };
    const QList<Case> cases = {
        {"first item is the whole text", [](PaneText& p) { p.Append("a"); }, "a"},
        {"items joined by CR LF, none after the last",
         [](PaneText& p) {
             p.Append("a");
             p.Append("b");
         },
         "a\r\nb"},
        {"empty item on an empty pane adds nothing",
         [](PaneText& p) {
             p.Append("");
             p.Append("<无>");
         },
         "<无>"},
        {"empty item on a non-empty pane is an empty line",
         [](PaneText& p) {
             p.Append("a");
             p.Append("");
             p.Append("b");
         },
         "a\r\n\r\nb"},
        {"trailing empty item ends the text with a line break",
         [](PaneText& p) {
             p.Append("a");
             p.Append("");
         },
         "a\r\n"},
        {"a list is one item, each line followed by CR LF",
         [](PaneText& p) {
             p.Append("h");
             p.AppendList({"x", "y"});
             p.Append("t");
         },
         "h\r\nx\r\ny\r\n\r\nt"},
        {"an empty list on a non-empty pane is one empty line",
         [](PaneText& p) {
             p.Append("h");
             p.AppendList({});
             p.Append("t");
         },
         "h\r\n\r\nt"},
        {"a list on an empty pane",
         [](PaneText& p) {
             p.AppendList({"x"});
             p.Append("t");
         },
         "x\r\n\r\nt"},
        {"clear starts over",
         [](PaneText& p) {
             p.Append("old");
             p.Clear();
             p.Append("");
             p.Append("n");
         },
         "n"},
        // The same model for texts of lines (each followed by CR LF) and items filled in place.
        {"a text of lines is one item like a list",
         [](PaneText& p) {
             p.Append("h");
             p.AppendLines("x\r\ny\r\n");
             p.Append("t");
         },
         "h\r\nx\r\ny\r\n\r\nt"},
        {"an empty text of lines is an empty list",
         [](PaneText& p) {
             p.Append("h");
             p.AppendLines("");
             p.Append("t");
         },
         "h\r\n\r\nt"},
        {"each line of a text as an item",
         [](PaneText& p) {
             p.Append("h");
             p.AppendEachLine("x\r\n\r\ny\r\n");
             p.Append("t");
         },
         "h\r\nx\r\n\r\ny\r\nt"},
        {"each line on an empty pane: a first empty item adds nothing",
         [](PaneText& p) { p.AppendEachLine("\r\nx\r\n"); }, "x"},
        {"items filled in place",
         [](PaneText& p) {
             // NextItem returns a new item to append into, and it follows the same rules as
             // Append. Here the empty first item is dropped, while the later empty item becomes
             // the blank line between a and b.
             p.NextItem() += "";
             p.NextItem() += "a";
             p.NextItem() += "";
             p.NextItem() += "b";
         },
         "a\r\n\r\nb"},
    };
    for (const Case& c : cases) {
        PaneText pane;
        c.build(pane);
        EXPECT_EQ(S(pane.Text()), S(c.text)) << c.name;
    }
}

TEST(PageText, NormalizedListsEndEveryLineWithCrLf)
{
    // A page's list after an edit of its text: every CR LF, lone CR and lone
    // LF ends a line with CR LF, and the last line is ended too.
    const struct {
        // For example, "\r\r\n\n" holds a lone CR, a CR LF and a lone LF, so it becomes three CR
        // LF line ends.
        QString text, normalized;
    } cases[] = {
        {"", ""},
        {"a\r\nb\r\n", "a\r\nb\r\n"},
        {"a\r\nb", "a\r\nb\r\n"},
        {"a\nb\r\n", "a\r\nb\r\n"},
        {"a\rb\r\n", "a\r\nb\r\n"},
        {"\r\r\n\n", "\r\n\r\n\r\n"},
        {"a\r", "a\r\n"},
        {"\n", "\r\n"},
    };
    for (const auto& c : cases) {
        QString text = c.text;
        PageNormalizeLines(text);
        EXPECT_EQ(S(text), S(c.normalized)) << S(c.text);
    }
}

TEST(Naming, CaseChangesTouchOnlyAsciiLetters)
{
    // é, the CJK name and the leading underscore stay as they are, because only ASCII a to z
    // change case. An empty text gives empty results.
    const QList<std::tuple<QString, QString, QString>> firsts = {
        // text, UpperFirst, LowerFirst
        {"", "", ""},
        {"user_name", "User_name", "user_name"},
        {"OrderItem", "OrderItem", "orderItem"},
        {"éa", "éa", "éa"},
        {"名称", "名称", "名称"},
        {"_id", "_id", "_id"},
        {"x", "X", "x"},
    };
    for (const auto& [text, upper, lower] : firsts) {
        EXPECT_EQ(S(UpperFirst(text)), S(upper)) << S(text);
        EXPECT_EQ(S(LowerFirst(text)), S(lower)) << S(text);
    }
    EXPECT_EQ(S(AsciiUpper("user_é名z")), "USER_é名Z");
    EXPECT_EQ(S(AsciiLower("ÉORDER_Item")), "Éorder_item");
    // TrimControl strips spaces, tabs, CR, LF and the \x01 control character from both ends but
    // keeps the inner space.
    EXPECT_EQ(S(TrimControl(QString(" \t\r\nab c\x01 "))), "ab c");
}

TEST(ColumnRoles, NamesCompareAsciiUpperCased)
{
    const struct {
        const char* name;
        ColumnRole role;
    } cases[] = {
        {"ID", ColumnRole::Id},
        {"id", ColumnRole::Id},
        {"Id", ColumnRole::Id},
        {"DelFlag", ColumnRole::Delflag},
        {"ROWTIME", ColumnRole::RowTime},
        {"rowver", ColumnRole::RowVer},
        {"IDS", ColumnRole::Other},
        {"USER_ID", ColumnRole::Other},
        {"ROW_VER", ColumnRole::Other},
        {"", ColumnRole::Other},
        // Only ASCII letters change case: the dotless i upper-cases to I
        // elsewhere, and full-width letters are not the key either.
        {"\u0131d", ColumnRole::Other},
        {"\uFF29\uFF24", ColumnRole::Other},
    };
    // The whole name is compared, so names merely containing a role word, such as USER_ID or
    // ROW_VER, stay Other. Every non-Other role counts as a system column.
    for (const auto& c : cases) {
        const QString name = QString::fromUtf8(c.name);
        EXPECT_EQ(ColumnRoleOf(name), c.role) << c.name;
        EXPECT_EQ(IsSystemColumn(name), c.role != ColumnRole::Other) << c.name;
        EXPECT_EQ(IsIdColumn(name), c.role == ColumnRole::Id) << c.name;
    }
    // Only the exact text NUMBER maps to BigDecimal. Lower-case number, other types and an empty
    // type all give String.
    EXPECT_EQ(S(KeyJavaTypeOf("NUMBER")), "BigDecimal");
    for (const char* type : {"VARCHAR2", "number", "DATE", ""})
        EXPECT_EQ(S(KeyJavaTypeOf(QString::fromLatin1(type))), "String") << type;
}

TEST(Placeholders, FillsFromOwnMapThenParent)
{
    // The row map is searched before its parent. So «field» becomes the row's "name" while «Class»
    // falls through to the run's "User", and text without « is returned unchanged, braces
    // included.
    Placeholders run;
    run.Set("Class", "User").Set("field", "run-level");
    Placeholders row(&run);
    row.Set("field", "name");
    EXPECT_EQ(S(FillLine("get«Class»«field»() «field»", row)), "getUsername() name");
    EXPECT_EQ(S(FillLine("no placeholders {}", row)), "no placeholders {}");
    EXPECT_EQ(S(FillLine("«Class»", row)), "User");
}

TEST(Placeholders, UnknownOrUnclosedPlaceholderIsAnError)
{
    Placeholders p;
    p.Set("Class", "User");
    // A misspelled name and a missing closing » both throw AppError rather than leaving the text
    // in place. The message names the unknown placeholder.
    EXPECT_THROW(FillLine("«Clas»Entity", p), AppError);
    EXPECT_THROW(FillLine("«Class", p), AppError);
    try {
        FillLine("x «Nope» y", p);
        FAIL();
    } catch (const AppError& e) {
        EXPECT_TRUE(e.message().contains("Nope")) << S(e.message());
    }
}

// Template lines read once must fill exactly as a line searched every time.
TEST(TemplateLines, FillLikePlaceholdersAndFailBeforeWriting)
{
    Placeholders run;
    // The odd names "a«b" and the empty name show that a placeholder ends at the first », so «a«b»
    // and «» both resolve.
    run.Set("Class", "User").Set("a«b", "nested").Set("", "empty name");
    Placeholders row(&run);
    // A filled value is not filled again: «title» yields the literal "«Class» stays". The empty
    // value of x makes «x»«x» vanish.
    row.Set("field", "name").Set("title", "«Class» stays").Set("x", "");
    QString many;
    // Twenty placeholders on one line check that many fills on a single line come out in order.
    for (int i = 0; i < 20; ++i)
        many += "«field»,";
    const QStringList lines = {
        "",       "plain » text", "«Class»",      "get«Class»«field»() «field»",
        "«x»«x»", "«title»",      "«a«b» and «»", "名称«field»名称",
        many,
    };
    const TemplateLines block(lines);
    ASSERT_EQ(block.size(), lines.size());
    QString out = "head\n", expected = "head\n";
    for (qsizetype i = 0; i < lines.size(); ++i) {
        // Only even lines get CR LF, and the same rule builds expected, so the output must equal
        // FillLine line by line with no extra line ends.
        block.AppendFilled(out, i, row, /*crlf=*/i % 2 == 0);
        expected += FillLine(lines[i], row) + (i % 2 == 0 ? "\r\n" : "");
    }
    EXPECT_EQ(S(out), S(expected));
    EXPECT_TRUE(out.contains("getUsername() name\r\n«Class» staysnested and empty name\r\n名称name名称"));

    const TemplateLines broken(QStringList{"a«Nope»b", "«Class» «unclosed", "«Nope» «unclosed"});
    const QString before = out;
    const struct {
        qsizetype line;
        const char* message;
    } errors[] = {
        {0, "Unknown template placeholder «Nope»."},
        {1, "Unclosed template placeholder in line: «Class» «unclosed"},
        {2, "Unknown template placeholder «Nope»."}, // the first problem of the line counts
    };
    for (const auto& e : errors) {
        try {
            // Each broken line must throw before any part of it reaches out, which is why out is
            // compared with its earlier copy after every attempt.
            broken.AppendFilled(out, e.line, row, true);
            ADD_FAILURE() << e.line;
        } catch (const AppError& error) {
            EXPECT_EQ(S(error.message()), e.message);
        }
        EXPECT_EQ(S(out), S(before)) << e.line;
    }
}

TEST(TemplateStore, BlocksKeepEveryByteOfTheirLines)
{
    // Text before the first @@ header is ignored, and a header's name is its first word, so "A1 —
    // head" names A1. Lines keep tabs and trailing blanks, but the CR of a CR LF line is dropped.
    const QString text = "comment before the first block\n"
                         "@@ A1 — head\n"
                         "\tline with tab\n"
                         "  trailing blanks  \n"
                         "\n"
                         "@@ B\r\n"
                         "crlf line\r\n"
                         "@@ EMPTY\n"
                         "@@ LAST\n"
                         "x\n"
                         "\n";
    const auto blocks = ParseTemplateText(text, "t.tmpl");
    EXPECT_EQ(blocks.size(), 4);
    // A final line break ends the last line without adding one, so the trailing empty strings in
    // A1 and LAST come from the blank lines in the text.
    EXPECT_EQ(blocks.value("A1"), QStringList({"\tline with tab", "  trailing blanks  ", ""}));
    EXPECT_EQ(blocks.value("B"), QStringList({"crlf line"}));
    EXPECT_TRUE(blocks.contains("EMPTY"));
    EXPECT_TRUE(blocks.value("EMPTY").isEmpty());
    EXPECT_EQ(blocks.value("LAST"), QStringList({"x", ""}));
    // without a final line break the last line is still whole
    EXPECT_EQ(ParseTemplateText("@@ A\nx", "t").value("A"), QStringList({"x"}));
    // Two blocks with the same name in one text throw AppError instead of one overwriting the
    // other.
    EXPECT_THROW(ParseTemplateText("@@ A\n@@ A\n", "t"), AppError);
}

TEST(TemplateStore, CompiledInBlocksAndMissingOnes)
{
    // The compiled-in HEADER block is five lines with Author and Date placeholders. Both an
    // unknown block and an unknown file name throw.
    EXPECT_EQ(TemplateBlock("header.tmpl", "HEADER"),
              QStringList({"/**", " * author: «Author»", " * ", " * date: «Date»", " */"}));
    EXPECT_THROW(TemplateBlock("header.tmpl", "NOPE"), AppError);
    EXPECT_THROW(TemplateBlock("nope.tmpl", "HEADER"), AppError);
}

TEST(HeaderComment, ClearsThePaneAndWritesFiveLines)
{
    PaneText pane;
    pane.Append("old text");
    // The old text is discarded. The five header lines are filled with author and date and joined
    // by CR LF, with none after the last.
    WriteHeaderComment(pane, "张三", "2024-05-06 07:08");
    EXPECT_EQ(S(pane.Text()), S("/**\r\n * author: 张三\r\n * \r\n * date: 2024-05-06 07:08\r\n */"));
}

TEST(RunDate, FourDigitYearTwoDigitParts24Hour)
{
    EXPECT_EQ(S(FormatRunDate(QDateTime(QDate(2024, 5, 6), QTime(7, 8)))), "2024-05-06 07:08");
    // The year is padded to four digits, so 987 becomes 0987. Seconds are dropped, so 23:59:59
    // prints as 23:59.
    EXPECT_EQ(S(FormatRunDate(QDateTime(QDate(987, 12, 31), QTime(23, 59, 59)))), "0987-12-31 23:59");
}

TEST(PackageRule, FromStorageDirectory)
{
    // The package is the path after the first component spelled exactly src, joined with dots, and
    // empty components from doubled or trailing separators are skipped. Without src, the first
    // three characters are dropped, so C:\work gives work.
    const QList<std::tuple<QString, QChar, QString>> cases = {
        {R"(D:\work\demo\src\com\acme\shop)", '\\', "com.acme.shop"},
        {R"(D:\p\src\com\x)", '\\', "com.x"},
        {R"(D:\work\demo\src)", '\\', ""},
        {R"(C:\work)", '\\', "work"},           // no "src": the first three characters dropped
        {R"(D:\src\a\src\b)", '\\', "a.src.b"}, // the first "src" counts
        {R"(D:\Src\src\com)", '\\', "com"},     // exact case
        {"/home/dev/shop/src/com/acme/shop", '/', "com.acme.shop"},
        // trailing and doubled separators give the clean path's package
        {"/home/dev/shop/src/com/acme/shop/", '/', "com.acme.shop"},
        {"/home/dev/shop/src/com//acme///shop//", '/', "com.acme.shop"},
        {"/home/dev/shop/src//com/acme/shop", '/', "com.acme.shop"},
        {"/home/dev/shop/src/", '/', ""},
        {R"(D:\work\demo\src\com\acme\shop\)", '\\', "com.acme.shop"},
        {R"(D:\work\demo\src\com\\acme\shop)", '\\', "com.acme.shop"},
        {R"(D:\work\demo\src\com/acme/shop/)", '\\', "com.acme.shop"}, // "/" separates on Windows too
        {R"(C:\work\)", '\\', "work"},
    };
    for (const auto& [dir, sep, package] : cases)
        EXPECT_EQ(S(PackageRule(dir, sep)), S(package)) << S(dir);
}

TEST(PackageRule, StorageDirectoryNeedsTheFourJavaFolders)
{
    // HasJavaFolders is true only once all four of action, service, entity and dao exist. A
    // directory that does not exist gives false.
    QTemporaryDir tmp;
    QDir dir(tmp.path());
    for (const char* f : {"action", "service", "entity"})
        ASSERT_TRUE(dir.mkdir(f));
    EXPECT_FALSE(HasJavaFolders(tmp.path(), '/'));
    ASSERT_TRUE(dir.mkdir("dao"));
    EXPECT_TRUE(HasJavaFolders(tmp.path(), '/'));
    EXPECT_FALSE(HasJavaFolders(tmp.path() + "/missing", '/'));
}

TEST(CodeSettings, SavedAndLoadedInSectionCode)
{
    QTemporaryDir tmp;
    // A fresh temporary directory means the settings file does not exist yet, so the first load
    // sees no keys at all.
    const SettingsFile file(tmp.filePath("q.ini"));
    GenerationSettings loaded;
    loaded.FEditUser = "stale";
    // The stale value shows that a load overwrites every field, setting it to empty when its key
    // is missing, rather than keeping what was there.
    LoadCodeSettings(file, loaded); // missing keys read as empty
    EXPECT_TRUE(loaded.FEditUser.isEmpty());
    EXPECT_EQ(S(loaded.FPackage), ""); // "" minus its first three characters

    GenerationSettings saved;
    saved.FEditPath = "/home/dev/shop/src/com/acme";
    saved.FEditClassName = "OrderItem";
    saved.FEditTable = "T_ORDER_ITEM";
    saved.FEditUser = "张三";
    SaveCodeSettings(file, saved);
    QFile ini(file.path());
    ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(ini.readAll());
    const QStringList keys = {"Package=", "ClassName=", "TableName=", "Author="};
    qsizetype last = -1;
    for (const QString& key : keys) { // written in this order
        const qsizetype at = text.indexOf(key);
        EXPECT_GT(at, last) << S(key);
        last = at;
    }

    LoadCodeSettings(file, loaded);
    EXPECT_EQ(S(loaded.FEditPath), S(saved.FEditPath));
    EXPECT_EQ(S(loaded.FEditClassName), "OrderItem");
    EXPECT_EQ(S(loaded.FEditTable), "T_ORDER_ITEM");
    EXPECT_EQ(S(loaded.FEditUser), "张三");
    // FPackage is not read back as text but derived from the loaded FEditPath with PackageRule.
    EXPECT_EQ(S(loaded.FPackage), S(PackageRule(saved.FEditPath)));
}

TEST(KeyState, DerivedFromStoredRows)
{
    KeyState key;
    key.KeyText = "typed";
    // TUserRows has an ID column, so the key is known, typed BigDecimal and the ID panel is
    // hidden. KeyList holds every column name in upper case.
    DeriveKeyState(TUserRows(), key);
    EXPECT_TRUE(key.isKey);
    EXPECT_EQ(S(key.EntityIDType), "BigDecimal");
    EXPECT_FALSE(key.PanelIDVisible);
    EXPECT_EQ(key.KeyList, QStringList({"ID", "NAME", "EMAIL", "DELFLAG"}));
    EXPECT_EQ(S(key.KeyText), "typed"); // a read never changes the chooser's text

    // An ID column of type VARCHAR2 still counts as the key, with the Java type String.
    DeriveKeyState({FirstReadRow("Id", "VARCHAR2", 32)}, key);
    EXPECT_TRUE(key.isKey);
    EXPECT_EQ(S(key.EntityIDType), "String");

    // With no ID column there is no key and no ID type, and the panel is shown. Names are
    // upper-cased for the list, so user_name becomes USER_NAME.
    DeriveKeyState({FirstReadRow("CODE", "VARCHAR2", 10), FirstReadRow("user_name", "DATE", 20)}, key);
    EXPECT_FALSE(key.isKey);
    EXPECT_TRUE(key.EntityIDType.isEmpty());
    EXPECT_TRUE(key.PanelIDVisible);
    EXPECT_EQ(key.KeyList, QStringList({"CODE", "USER_NAME"}));
}

TEST(GenerationRun, FixedOrderOfTheTenGeneratorsPerMode)
{
    auto names = [](const QString& mode) {
        QStringList out;
        // Each step prints as number:name, with the generators of a step joined by commas. Step 9
        // holds two generators, giving ten generators in nine steps.
        for (const GenerationStep& step : StepsForMode(mode)) {
            QStringList inStep;
            for (const NamedGenerator& g : step.generators)
                inStep << QString::number(step.number) + ":" + g.name;
            out << inStep.join(",");
        }
        return out.join(" ");
    };
    EXPECT_EQ(S(names("0")),
              "1:BuildEntity 2:BuildDao 3:BuildService 4:BuildAction 5:BuildSpring 6:BuildStruts "
              "7:BuildMyBatis 8:BuildListPage 9:BuildEditPage,9:BuildFormPage");
    EXPECT_EQ(S(names("1")),
              "1:BuildDetailEntity 2:BuildDetailDao 3:BuildDetailService 4:BuildDetailAction "
              "5:BuildDetailSpring 6:BuildDetailStruts 7:BuildDetailMyBatis 8:BuildDetailListPage "
              "9:BuildDetailEditPage,9:BuildDetailFormPage");
    // Only the exact modes 0 and 1 have steps; any other mode yields an empty plan.
    EXPECT_TRUE(StepsForMode("2").isEmpty());
    EXPECT_TRUE(StepsForMode("").isEmpty());
}

TEST(GenerationRun, RefusesWithoutRowsOrWithoutChosenKey)
{
    // With no rows the run answers NothingLoaded. With rows but no ID column and no chosen key it
    // answers NoKeyChosen. Neither refusal calls the start callback or touches a pane.
    Harness empty(ColumnRows{});
    empty.panes.EntityMemo.Append("kept");
    int started = 0;
    // The first callback receives the step maximum when the run starts, and the second receives
    // each finished step number.
    const RunProgress progress{[&](int) { ++started; }, {}};
    EXPECT_EQ(RunGeneration(empty.ctx, FixedMoment, progress), RunOutcome::NothingLoaded);

    Harness noKey({FirstReadRow("CODE", "VARCHAR2", 10)});
    noKey.panes.EntityMemo.Append("kept");
    EXPECT_EQ(RunGeneration(noKey.ctx, FixedMoment, progress), RunOutcome::NoKeyChosen);
    EXPECT_EQ(S(noKey.panes.EntityMemo.Text()), "kept");
    EXPECT_EQ(started, 0);

    // Choosing an existing column as the key is enough for the run to finish, and it starts
    // exactly once.
    noKey.key.KeyText = "CODE";
    EXPECT_EQ(RunGeneration(noKey.ctx, FixedMoment, progress), RunOutcome::Done);
    EXPECT_EQ(started, 1);
}

// A mode other than "0"/"1" generates nothing, so the run is refused before
// progress starts instead of reporting itself done.
TEST(GenerationRun, RefusesAModeWithoutSteps)
{
    // 00 and " 0" are refused too, so the mode is compared exactly, without trimming or number
    // parsing.
    for (const char* mode : {"2", "", "00", " 0"}) {
        Harness h;
        h.settings.FEditType = mode;
        h.panes.EntityMemo.Append("kept");
        int started = 0;
        int steps = 0;
        const RunProgress progress{[&](int) { ++started; }, [&](int) { ++steps; }};
        EXPECT_EQ(RunGeneration(h.ctx, FixedMoment, progress), RunOutcome::UnknownMode) << mode;
        EXPECT_EQ(started, 0) << mode;
        EXPECT_EQ(steps, 0) << mode;
        EXPECT_EQ(S(h.panes.EntityMemo.Text()), "kept") << mode;
    }
    EXPECT_EQ(S(UnknownModeMessage("2")), "生成方式 \"2\" 无效, 未生成代码.");
}

// The caller's own check comes after the run's refusals and before anything
// changes; the desktop program asks about unkept pane edits there.
TEST(GenerationRun, CallersCheckStopsItBeforeItStarts)
{
    Harness h;
    h.panes.EntityMemo.Append("kept");
    int started = 0;
    int asked = 0;
    // When proceed returns false the run answers Declined after asking once, before starting or
    // changing any pane.
    RunProgress progress{[&](int) { ++started; }, nullptr};
    progress.proceed = [&] {
        ++asked;
        return false;
    };
    EXPECT_EQ(RunGeneration(h.ctx, FixedMoment, progress), RunOutcome::Declined);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(started, 0);
    EXPECT_EQ(S(h.panes.EntityMemo.Text()), "kept");
    h.rows.clear(); // nothing loaded: refused before the caller is asked
    EXPECT_EQ(RunGeneration(h.ctx, FixedMoment, progress), RunOutcome::NothingLoaded);
    EXPECT_EQ(asked, 1);

    GenerationSettings settings;
    settings.FPackage = "com.acme";
    EXPECT_EQ(MissingSetting(settings), MissingRunSetting::ClassName);
    // A class name made only of blanks counts as missing, just like an empty one.
    settings.FEditClassName = " ";
    EXPECT_EQ(MissingSetting(settings), MissingRunSetting::ClassName);
    settings.FEditClassName = "User";
    EXPECT_EQ(MissingSetting(settings), MissingRunSetting::None);
    settings.FPackage.clear();
    EXPECT_EQ(MissingSetting(settings), MissingRunSetting::Package);
}

// Names every text is built from: without a class-name prefix or a package,
// or with a chosen key that names no column, the code could not compile
// ("public class Entity", "package .entity;", "implements TEntity<>"), so
// the run is refused before anything changes. A chosen key is matched as a
// table name is: unquoted it is upper-cased.
TEST(GenerationRun, RefusesMissingNamesAndAKeyThatNamesNoColumn)
{
    // Each case gives the class-name prefix, the package and the chosen key text, the expected
    // outcome, and the key text expected after a run that finishes.
    const struct {
        const char* name;
        const char* className;
        const char* package;
        const char* key; // nullptr: the table has an ID column, no key is chosen
        RunOutcome outcome;
        // Unquoted keys are trimmed and upper-cased, so " Code " matches CODE. Quoted keys keep
        // their case, so "Code" in quotes fails, and an empty quoted key names no column. NOPE
        // with an empty prefix gives KeyNotAColumn, not NoClassName, so the key is checked first.
        const char* runKey; // «KEY» of a run that is done
    } cases[] = {
        {"no class-name prefix", "", "com.acme", nullptr, RunOutcome::NoClassName, ""},
        {"blank class-name prefix", "  ", "com.acme", nullptr, RunOutcome::NoClassName, ""},
        {"no package", "Shop", "", nullptr, RunOutcome::NoPackage, ""},
        {"key lower case", "Shop", "com.acme", "code", RunOutcome::Done, "CODE"},
        {"key with blanks", "Shop", "com.acme", " Code ", RunOutcome::Done, "CODE"},
        {"key quoted", "Shop", "com.acme", "\"CODE\"", RunOutcome::Done, "CODE"},
        {"key no column", "Shop", "com.acme", "SHOP_ID", RunOutcome::KeyNotAColumn, ""},
        {"key quoted other case", "Shop", "com.acme", "\"Code\"", RunOutcome::KeyNotAColumn, ""},
        {"key just quotes", "Shop", "com.acme", "\"\"", RunOutcome::KeyNotAColumn, ""},
        {"key and no prefix", "", "com.acme", "NOPE", RunOutcome::KeyNotAColumn, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Harness h = c.key ? Harness({FirstReadRow("CODE", "VARCHAR2", 10), FirstReadRow("NAME", "VARCHAR2", 10)},
                                    QString::fromUtf8(c.className))
                          : Harness(TUserRows(), QString::fromUtf8(c.className));
        h.settings.FPackage = QString::fromUtf8(c.package);
        if (c.key)
            h.key.KeyText = QString::fromUtf8(c.key);
        h.panes.EntityMemo.Append("kept");
        int started = 0;
        const RunProgress progress{[&](int) { ++started; }, {}};
        EXPECT_EQ(RunGeneration(h.ctx, FixedMoment, progress), c.outcome);
        if (c.outcome == RunOutcome::Done) {
            // After a finished run the stored key text is the normalized column name, such as CODE
            // for "code", not what was typed.
            EXPECT_EQ(S(h.key.KeyText), c.runKey);
            EXPECT_NE(S(h.panes.EntityMemo.Text()).find("private String id;"), std::string::npos); // «KeyType»
        } else {
            EXPECT_EQ(started, 0);
            EXPECT_EQ(S(h.panes.EntityMemo.Text()), "kept");
        }
    }
    // The message takes the key as typed through arg, so "code" appears in lower case.
    EXPECT_EQ(S(kKeyNotAColumnMessage.arg("code")), "您尚未选择主键. (表中没有名为 code 的列)");
}

namespace {
// Each stub clears its own pane before writing, and WriteA records the class name it receives.
// HalfThenFail writes part of its pane and then throws.
void WriteA(GeneratorContext& ctx, const QString& cls)
{
    ctx.Panes.EntityMemo.Clear();
    ctx.Panes.EntityMemo.Append("A " + cls);
}
void WriteB(GeneratorContext& ctx, const QString&)
{
    ctx.Panes.DaoMemo.Clear();
    ctx.Panes.DaoMemo.Append("B");
}
void HalfThenFail(GeneratorContext& ctx, const QString&)
{
    ctx.Panes.ServiceMemo.Clear();
    ctx.Panes.ServiceMemo.Append("half");
    throw AppError("generator failed");
}
} // namespace

TEST(GenerationRun, ProgressAfterEachStepAndAnErrorEndsTheRunKeepingPanes)
{
    Harness h;
    h.settings.FEditClassName = "Order";
    h.panes.ActionMemo.Append("previous action");
    QList<int> steps;
    int maximum = 0;
    // The plan has four steps, yet the maximum reported is 9. Step 3 throws, so only steps 1 and 2
    // are reported, and step 4 never runs.
    const RunProgress progress{[&](int max) { maximum = max; }, [&](int step) { steps << step; }};
    const QList<GenerationStep> plan = {
        {1, {{"A", WriteA}}}, {2, {{"B", WriteB}}}, {3, {{"Fail", HalfThenFail}}}, {4, {{"A", WriteA}}}};

    try {
        RunGenerationSteps(h.ctx, plan, FixedMoment, progress);
        FAIL() << "the error must end the run";
    } catch (const AppError& e) {
        EXPECT_EQ(S(e.message()), "generator failed");
    }
    EXPECT_EQ(maximum, 9);
    EXPECT_EQ(steps, QList<int>({1, 2}));
    // Panes written before the error keep their text, including the half-written service pane, and
    // an untouched pane keeps its earlier text. The run date is already set from FixedMoment.
    EXPECT_EQ(S(h.panes.EntityMemo.Text()), "A Order"); // receives FEditClassName
    EXPECT_EQ(S(h.panes.DaoMemo.Text()), "B");
    EXPECT_EQ(S(h.panes.ServiceMemo.Text()), "half");
    EXPECT_EQ(S(h.panes.ActionMemo.Text()), "previous action");
    EXPECT_EQ(S(h.ctx.Date), "2024-05-06 07:08");
}

TEST(GenerationRun, MasterRunReportsNineSteps)
{
    Harness h;
    QList<int> steps;
    // Nine calls in order show that progress comes once per step, even though step 9 runs two
    // generators.
    ASSERT_EQ(RunGeneration(h.ctx, FixedMoment, {{}, [&](int s) { steps << s; }}), RunOutcome::Done);
    EXPECT_EQ(steps, QList<int>({1, 2, 3, 4, 5, 6, 7, 8, 9}));
}

// What a window shows after each step is exactly what that step wrote: the
// step's panes hold text, the panes of later steps are still empty, and every
// pane belongs to one step. Checked in both modes.
TEST(GenerationRun, PanesOfEachStepAreWrittenByThatStep)
{
    // Across all steps every pane appears exactly once, and steps 0 and one past the last own no
    // panes.
    QList<const PaneInfo*> all;
    for (int step = 1; step <= RunStepCount(); ++step)
        all += PanesOfStep(step);
    ASSERT_EQ(all.size(), int(AllPanes().size()));
    for (const PaneInfo& info : AllPanes())
        EXPECT_EQ(all.count(&info), 1) << info.objectName;
    EXPECT_TRUE(PanesOfStep(0).isEmpty());
    EXPECT_TRUE(PanesOfStep(RunStepCount() + 1).isEmpty());

    for (const QString& mode : {kMasterMode, kDetailMode}) {
        Harness h;
        h.settings.FEditType = mode;
        QStringList wrong;
        // After each step, the panes of that step and earlier ones must hold text and later ones
        // must be empty. The pointer to member picks each pane out of h.panes.
        const RunProgress progress{{}, [&](int step) {
                                       for (int s = 1; s <= RunStepCount(); ++s) {
                                           for (const PaneInfo* info : PanesOfStep(s)) {
                                               const bool written = !(h.panes.*info->pane).Text().isEmpty();
                                               if (written != (s <= step))
                                                   wrong << QStringLiteral("mode %1 after step %2: %3")
                                                                .arg(mode)
                                                                .arg(step)
                                                                .arg(QLatin1String(info->objectName));
                                           }
                                       }
                                   }};
        ASSERT_EQ(RunGeneration(h.ctx, FixedMoment, progress), RunOutcome::Done);
        EXPECT_TRUE(wrong.isEmpty()) << S(wrong.join(QStringLiteral("; ")));
    }
}
