// A team's own templates: replaced files change only their panes, broken
// ones are refused with the file, block and line, and the built-in set
// exported into a folder gives the same output as no folder.

#include "GeneratorTestRows.h"
#include "core/base/AppError.h"
#include "core/generator/TemplateStore.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace gentest;

namespace {

// Converts to std::string so that gtest prints the text itself when a comparison fails.
std::string S(const QString& s)
{
    return s.toStdString();
}

// Decodes the built-in bytes as UTF-8 so that a test can edit the template with QString replace
// calls before writing it back.
QString BuiltIn(const QString& file)
{
    return QString::fromUtf8(BuiltInTemplateBytes(file));
}

// Writes the text as UTF-8. If the open fails, the ASSERT returns from this helper only and
// nothing is written. The file is closed when f goes out of scope, before any later load reads it.
void WriteText(const QString& path, const QString& text)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text.toUtf8());
}

// Every pane's text after a master run (and a detail run) with `set`.
QStringList RunTexts(const TemplateSet* set)
{
    QStringList texts;
    for (const QString& mode : {kMasterMode, kDetailMode}) {
        // A fresh Harness for each mode, so the two runs share no settings or pane text.
        Harness h;
        h.settings.FEditType = mode;
        h.ctx.Templates = set;
        // EXPECT rather than ASSERT: a failed run still appends its panes, so lists from different
        // sets keep the same length and indices.
        EXPECT_EQ(RunGeneration(h.ctx, FixedMoment), RunOutcome::Done);
        for (const PaneInfo& info : AllPanes())
            texts << (h.panes.*info.pane).Text();
    }
    return texts;
}

// The message LoadTemplateSet gives for `text` as the folder's `file`.
QString BrokenMessage(const QString& file, const QString& text)
{
    QTemporaryDir dir;
    WriteText(dir.filePath(file), text);
    try {
        LoadTemplateSet(dir.path());
    } catch (const AppError& e) {
        return QString(e.message()).replace(QDir::toNativeSeparators(dir.filePath(file)), "<file>");
    }
    return "<accepted>";
}

} // namespace

TEST(TemplateOverride, NoFolderAndTheExportedBuiltInSetGiveTheSameBytes)
{
    const QStringList plain = RunTexts(nullptr);
    EXPECT_EQ(S(plain[0]), S(Expected("t_user/master/entity.java")));

    QTemporaryDir tmp;
    // A folder that does not exist loads as an empty set rather than throwing, and running with it
    // matches running with no set at all.
    const auto none = LoadTemplateSet(tmp.filePath("templates")); // no such folder
    EXPECT_TRUE(none->IsEmpty());
    EXPECT_EQ(RunTexts(none.get()), plain);

    const QString folder = tmp.filePath("templates");
    EXPECT_EQ(ExistingTemplateFiles(folder), QStringList());
    ExportBuiltInTemplates(folder);
    EXPECT_EQ(ExistingTemplateFiles(folder), BuiltInTemplateFiles());
    EXPECT_EQ(BuiltInTemplateFiles(),
              QStringList({"action.tmpl", "daoservice.tmpl", "edit.tmpl", "entity.tmpl", "form.tmpl", "header.tmpl",
                           "list.tmpl", "mybatis.tmpl", "springstruts.tmpl"}));
    for (const QString& name : BuiltInTemplateFiles()) {
        QFile f(QDir(folder).filePath(name));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), BuiltInTemplateBytes(name)) << S(name);
    }
    // The folder now overrides every file, yet its output must equal the run without templates,
    // byte for byte.
    const auto exported = LoadTemplateSet(folder);
    EXPECT_EQ(exported->Files(), BuiltInTemplateFiles());
    EXPECT_EQ(RunTexts(exported.get()), plain);
}

TEST(TemplateOverride, ReplacedEntityTemplateChangesTheEntityPaneOnly)
{
    QTemporaryDir tmp;
    QString entity = BuiltIn("entity.tmpl");
    // In block E1 only: the detail entity (block D1) keeps its import.
    const qsizetype import = entity.indexOf("import com.web.api.core.entity.TEntity;\n");
    ASSERT_LT(import, entity.indexOf("@@ D1"));
    entity.replace(import, 39, "import com.acme.base.BaseEntity;");
    entity.replace("public class «Class»Entity implements TEntity<«IdType»> {",
                   "public class «Class»Entity extends BaseEntity<«IdType»> { // «Table»");
    WriteText(tmp.filePath("entity.tmpl"), entity);
    const auto set = LoadTemplateSet(tmp.path());
    // Files lists only the files present in the folder, not the whole built-in set.
    EXPECT_EQ(set->Files(), QStringList({"entity.tmpl"}));

    const QStringList plain = RunTexts(nullptr);
    const QStringList replaced = RunTexts(set.get());
    QString expected = Expected("t_user/master/entity.java");
    // The template lines end in LF, but the generated panes end in CR LF, so the expected edits
    // use "\r\n".
    expected.replace("import com.web.api.core.entity.TEntity;\r\n", "import com.acme.base.BaseEntity;\r\n");
    expected.replace("public class UserEntity implements TEntity<BigDecimal> {",
                     "public class UserEntity extends BaseEntity<BigDecimal> { // T_USER");
    EXPECT_EQ(S(replaced[0]), S(expected));
    // Every other pane of both modes, the detail entity (blocks D1, D2) included.
    for (qsizetype i = 1; i < plain.size(); ++i)
        EXPECT_EQ(S(replaced[i]), S(plain[i])) << "pane " << i;
    // Outside the run the built-in blocks answer again.
    EXPECT_EQ(S(TemplateBlock("entity.tmpl", "E1").join('\n')),
              S(QString(BuiltIn("entity.tmpl")).section("@@ E1\n", 1).section("\n@@", 0, 0)));
}

TEST(TemplateOverride, ReplacedHeaderReachesEveryJavaPane)
{
    QTemporaryDir tmp;
    QString header = BuiltIn("header.tmpl");
    header.replace(" * author: «Author»\n", " * author: «Author»\n * (c) Acme\n");
    WriteText(tmp.filePath("header.tmpl"), header);
    const auto set = LoadTemplateSet(tmp.path());
    const QStringList texts = RunTexts(set.get());
    // The first five texts of the master run. Each must start with the header as edited, with
    // «Author» filled in as dev.
    for (int i : {0, 1, 2, 3, 4})
        EXPECT_TRUE(texts[i].startsWith("/**\r\n * author: dev\r\n * (c) Acme\r\n * \r\n")) << i;
}

TEST(TemplateOverride, BrokenReplacementsNameFileBlockAndLine)
{
    const QString entity = BuiltIn("entity.tmpl");
    struct Case {
        const char* what;
        QString file, text, message;
    };
    const QList<Case> cases = {
        {"a block missing: reported where it belongs (before E4, now line 23)", "entity.tmpl",
         QString(entity).replace("@@ E3\n\n    @Excel(Export=true, Title=\"序列\")\n    private BigDecimal rowno;\n",
                                 ""),
         "模板文件 \"<file>\" 第 23 行, 块 E3: 缺少这个块 (内置模板有它)"},
        {"the last block missing: at the end of the file", "header.tmpl", "# no block\n",
         "模板文件 \"<file>\" 第 2 行, 块 HEADER: 缺少这个块 (内置模板有它)"},
        {"an unknown placeholder", "entity.tmpl",
         QString(entity).replace("@Alias(\"«Class»Entity\")", "@Alias(\"«Klass»Entity\")"),
         "模板文件 \"<file>\" 第 16 行, 块 E1: 未知的占位符 «Klass»"},
        {"a column value outside a column block", "entity.tmpl",
         QString(entity).replace("    private static final long serialVersionUID = 1L;", "    // «field»"),
         "模板文件 \"<file>\" 第 19 行, 块 E1: 未知的占位符 «field»"},
        {"a placeholder in a block that takes none", "springstruts.tmpl",
         QString(BuiltIn("springstruts.tmpl")).replace("@@ NONE\n", "@@ NONE\n«Class»\n"),
         "模板文件 \"<file>\" 第 44 行, 块 NONE: 未知的占位符 «Class»"},
        {"a placeholder left open", "header.tmpl", QString(BuiltIn("header.tmpl")).replace("«Date»", "«Date"),
         "模板文件 \"<file>\" 第 6 行, 块 HEADER: 占位符缺少结尾的 »"},
        {"a block twice", "header.tmpl", BuiltIn("header.tmpl") + "@@ HEADER\nx\n",
         "模板文件 \"<file>\" 第 8 行, 块 HEADER: 这个块出现了两次"},
        {"a block the built-in file lacks", "header.tmpl", BuiltIn("header.tmpl") + "@@ FOOTER\nx\n",
         "模板文件 \"<file>\" 第 8 行, 块 FOOTER: 内置模板没有这个块"},
        {"a block line without a label", "header.tmpl", "@@\n" + BuiltIn("header.tmpl"),
         "模板文件 \"<file>\" 第 1 行: \"@@\" 之后缺少块名"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(S(BrokenMessage(c.file, c.text)), S(c.message));
    }
    // A file name no built-in file has.
    QTemporaryDir dir;
    // The name differs from entity.tmpl by one letter. It is refused for the name alone, even
    // though its content is the valid built-in entity template.
    WriteText(dir.filePath("entitiy.tmpl"), entity);
    // If loading does not throw, ADD_FAILURE records it, and the test carries on without checking
    // a message.
    try {
        LoadTemplateSet(dir.path());
        ADD_FAILURE() << "a misnamed file was taken";
    } catch (const AppError& e) {
        EXPECT_EQ(S(e.message()),
                  S("模板文件 \"" + QDir::toNativeSeparators(dir.filePath("entitiy.tmpl"))
                    + "\": 没有同名的内置模板 (内置模板: action.tmpl, daoservice.tmpl, edit.tmpl, "
                      "entity.tmpl, form.tmpl, header.tmpl, list.tmpl, mybatis.tmpl, springstruts.tmpl)"));
    }
}
