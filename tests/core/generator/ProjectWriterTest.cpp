// Writing the generated classes and mapper into a source tree: where each
// pane goes, what is compared, what is written and what is kept on failure.

#include "FullDisk.h"
#include "GeneratorTestRows.h"
#include "ProjectTree.h"
#include "core/base/AppError.h"
#include "core/generator/PackageRule.h"
#include "core/generator/ProjectWriter.h"

#include <QDir>
#include <QFile>
#include <QSet>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace gentest;

namespace {

// A finished run of T_USER with class prefix User in package com.acme.shop.
struct UserRun : Harness {
    // Sets the edit type before running, so the panes hold master or detail code. The fixed moment
    // keeps the header date equal between runs, and the Same states below rely on that.
    explicit UserRun(const QString& mode = kMasterMode)
    {
        settings.FEditType = mode;
        EXPECT_EQ(RunGeneration(ctx, FixedMoment), RunOutcome::Done);
    }
    // Uses the run's own mode and package with the tree's directory, so the plan always matches
    // the panes it came from.
    ProjectPlan Plan(const SourceTree& tree) const
    {
        return PlanProjectFiles(panes, settings.FEditType, settings.FPackage, tree.dir);
    }
};

// Relative paths in plan order. Comparing the whole list checks both which files are planned and
// their order.
QStringList Paths(const ProjectPlan& plan)
{
    QStringList paths;
    for (const ProjectFile& f : plan.files)
        paths << f.relativePath;
    return paths;
}

QList<ProjectFileState> States(const ProjectPlan& plan)
{
    QList<ProjectFileState> states;
    for (const ProjectFile& f : plan.files)
        states << f.state;
    return states;
}

// Checks the three counts together, in the same order ProjectSummary prints them.
void ExpectCounts(const ProjectWriteResult& r, int written, int same, int skipped)
{
    EXPECT_EQ(r.written, written);
    EXPECT_EQ(r.same, same);
    EXPECT_EQ(r.skipped, skipped);
}

} // namespace

TEST(ProjectWriter, MasterRunCreatesSixFilesThenFindsThemSame)
{
    SourceTree tree;
    UserRun run;
    ProjectPlan plan = run.Plan(tree);
    EXPECT_EQ(Paths(plan),
              QStringList({"entity/UserEntity.java", "dao/UserDao.java", "service/UserService.java",
                           "service/impl/UserServiceImpl.java", "action/UserAction.java", "dao/UserDao.xml"}));
    EXPECT_EQ(States(plan), QList<ProjectFileState>(6, ProjectFileState::New));

    // An empty tree, so every planned file is written and none is compared as same or skipped.
    ExpectCounts(WriteProjectFiles(plan), 6, 0, 0);
    // Each file holds its pane's exact text (service/impl was made for it).
    EXPECT_EQ(S(QString::fromUtf8(Bytes(tree.File("entity/UserEntity.java")))),
              S(Expected("t_user/master/entity.java")));
    EXPECT_EQ(S(QString::fromUtf8(Bytes(tree.File("service/impl/UserServiceImpl.java")))),
              S(Expected("t_user/master/serviceimpl.java")));
    // The mapper file must hold exactly the pane's UTF-8 bytes.
    EXPECT_EQ(Bytes(tree.File("dao/UserDao.xml")), run.panes.MyBatisMemo.Text().toUtf8());

    // A second run with nothing changed: all the same, nothing written.
    UserRun again;
    // A fresh run at the same fixed moment produces the same texts as the files already written.
    plan = again.Plan(tree);
    EXPECT_EQ(States(plan), QList<ProjectFileState>(6, ProjectFileState::Same));
    ExpectCounts(WriteProjectFiles(plan), 0, 6, 0);
    EXPECT_EQ(S(ProjectSummary(WriteProjectFiles(plan))), "写入 0, 相同 6, 跳过 0");
}

// Regenerating an unchanged table a day later: only the header's date
// differs, so every file is the same and keeps its date; a date stamp
// below the header is content.
TEST(ProjectWriter, OnlyTheRunDateChangedCountsAsSame)
{
    SourceTree tree;
    UserRun run;
    WriteProjectFiles(run.Plan(tree));
    const QByteArray before = Bytes(tree.File("entity/UserEntity.java"));
    ASSERT_TRUE(before.contains(FormatRunDate(FixedMoment()).toUtf8()));

    Harness later;
    // The clock is 25 hours later (one day plus 3600 s), so the header's run date is the only text
    // that differs.
    EXPECT_EQ(RunGeneration(later.ctx, [] { return FixedMoment().addDays(1).addSecs(3600); }), RunOutcome::Done);
    const ProjectPlan plan = PlanProjectFiles(later.panes, later.settings.FEditType, later.settings.FPackage, tree.dir);
    EXPECT_EQ(States(plan), QList<ProjectFileState>(6, ProjectFileState::Same));
    ExpectCounts(WriteProjectFiles(plan), 0, 6, 0);
    // Nothing is rewritten, so the file keeps the old date in its header.
    EXPECT_EQ(Bytes(tree.File("entity/UserEntity.java")), before);

    const QByteArray head = "/**\n * date: 2026-12-13 10:20\n */\n";
    const QByteArray body = "class A {}\n// due 2026-12-13 10:20\n";
    // Only the header's date line changes ("13 10:20" to "14 11:20"), which counts as same.
    EXPECT_TRUE(SameButRunDate(head + body, QByteArray(head).replace("13 10:20", "14 11:20") + body));
    QByteArray laterBody = head;
    for (int i = 0; i < kRunDateLines; ++i)
        laterBody += "//\n";
    // The head is padded with kRunDateLines comment lines, so the date in the body lies past the
    // lines where a run date is tolerated. Changing it is a real difference.
    EXPECT_FALSE(SameButRunDate(laterBody + body, laterBody + QByteArray(body).replace("13 10:20", "14 11:20")));
    // The date is only recognised under its exact label; "Date" makes the header differ.
    EXPECT_FALSE(SameButRunDate(head + body, QByteArray(head).replace("date", "Date") + body));
}

TEST(ProjectWriter, EditedPaneIsSkippedByDefaultAndWrittenWhenChosen)
{
    SourceTree tree;
    UserRun run;
    WriteProjectFiles(run.Plan(tree));
    const QByteArray before = Bytes(tree.File("service/UserService.java"));

    // Appending to the pane makes its text differ from the file written above.
    run.panes.ServiceMemo.Append("// checked by the team");
    ProjectPlan plan = run.Plan(tree);
    // Index 2 is service/UserService.java, by the plan order checked in the first test.
    ASSERT_EQ(plan.files[2].state, ProjectFileState::Differs);
    EXPECT_EQ(States(plan).count(ProjectFileState::Same), 5);
    // The diff names the file and shows the one added line.
    const QList<DiffLine> diff = ProjectFileDiff(plan.files[2]);
    // The diff starts with unified-diff headers carrying a/ and b/ before the relative path.
    EXPECT_EQ(S(diff[0].text), "--- a/service/UserService.java");
    EXPECT_EQ(S(diff[1].text), "+++ b/service/UserService.java");
    EXPECT_EQ(CountChanges(diff).added, 1);
    EXPECT_EQ(CountChanges(diff).removed, 0);
    EXPECT_EQ(S(diff.last().text), "+// checked by the team");

    // A differing file is left alone unless its overwrite flag is set, and it is counted as
    // skipped.
    ExpectCounts(WriteProjectFiles(plan), 0, 5, 1);
    EXPECT_EQ(Bytes(tree.File("service/UserService.java")), before);

    // Setting overwrite on the same plan is enough; nothing is planned again before the write.
    plan.files[2].overwrite = true;
    EXPECT_EQ(S(ProjectSummary(WriteProjectFiles(plan))), "写入 1, 相同 5, 跳过 0");
    EXPECT_EQ(Bytes(tree.File("service/UserService.java")), run.panes.ServiceMemo.Text().toUtf8());
}

TEST(ProjectWriter, DetailRunWritesEntityDaoAndMapper)
{
    SourceTree tree;
    UserRun run(kDetailMode);
    const ProjectPlan plan = run.Plan(tree);
    EXPECT_EQ(Paths(plan),
              QStringList({"entity/UserDetailEntity.java", "dao/UserDetailDao.java", "dao/UserDetailDao.xml"}));
    // A detail run plans only entity, dao and mapper files.
    ExpectCounts(WriteProjectFiles(plan), 3, 0, 0);
    EXPECT_EQ(S(QString::fromUtf8(Bytes(tree.File("dao/UserDetailDao.java")))), S(Expected("t_user/detail/dao.java")));
    // The detail run creates no service/impl folder.
    EXPECT_FALSE(QFileInfo::exists(tree.File("service/impl")));
}

TEST(ProjectWriter, AFailedWriteKeepsEveryFileAsItWas)
{
    SourceTree tree;
    UserRun run;
    WriteProjectFiles(run.Plan(tree));
    const QByteArray entity = Bytes(tree.File("entity/UserEntity.java"));
    const QByteArray dao = Bytes(tree.File("dao/UserDao.java"));
    // Two panes now differ. The entity comes before the dao in plan order, so the checks show the
    // earlier file is not left replaced when the later one fails.
    run.panes.EntityMemo.Append("// new");
    run.panes.DaoMemo.Append("// new");

    // A read-only file, even where the user's rights could replace it.
    {
        ProjectPlan plan = run.Plan(tree);
        for (ProjectFile& f : plan.files)
            f.overwrite = true;
        const QString daoPath = tree.File("dao/UserDao.java");
        // Clears the write bits for owner, group and others on the dao file only.
        QFile::setPermissions(daoPath, QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther);
        try {
            WriteProjectFiles(plan);
            ADD_FAILURE() << "a read-only file was replaced";
        } catch (const AppError& e) {
            EXPECT_EQ(S(e.message()), S("无法写入文件 \"" + QDir::toNativeSeparators(daoPath) + "\": 文件只读"));
        }
        EXPECT_EQ(Bytes(tree.File("entity/UserEntity.java")), entity);
        EXPECT_EQ(Bytes(daoPath), dao);
        // Restores write permission so the next block starts from a writable file.
        QFile::setPermissions(daoPath, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }
    // A file saved in the editor after the comparison.
    {
        ProjectPlan plan = run.Plan(tree);
        for (ProjectFile& f : plan.files)
            f.overwrite = true;
        QFile edited(tree.File("dao/UserDao.java"));
        ASSERT_TRUE(edited.open(QIODevice::Append));
        // This edit is made after PlanProjectFiles compared the file, so the plan's view of the
        // disk is stale.
        edited.write("// saved meanwhile");
        edited.close();
        const QByteArray saved = Bytes(tree.File("dao/UserDao.java"));
        // The stale comparison aborts the whole set: the entity stays old and the saved edit
        // survives.
        EXPECT_THROW(WriteProjectFiles(plan), AppError);
        EXPECT_EQ(Bytes(tree.File("entity/UserEntity.java")), entity);
        EXPECT_EQ(Bytes(tree.File("dao/UserDao.java")), saved);
    }
}

TEST(ProjectWriter, AFullDiskLeavesNoFileAndNoNewFolder)
{
    SourceTree tree;
    UserRun run;
    const ProjectPlan plan = run.Plan(tree);
    {
        // The limit is scoped to this block, so the checks after it run without it.
        FileSizeLimit limit(100);
        ASSERT_TRUE(limit.active());
        EXPECT_THROW(WriteProjectFiles(plan), AppError);
    }
    // None of the six new files may remain after the failed write.
    for (const ProjectFile& f : plan.files)
        EXPECT_FALSE(QFileInfo::exists(f.path)) << S(f.relativePath);
    // A folder made only for this write is removed again.
    EXPECT_FALSE(QFileInfo::exists(tree.File("service/impl")));
    // Hidden entries are listed too, so no leftover temporary file can go unnoticed in dao.
    EXPECT_EQ(QDir(tree.File("dao")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList());
}

TEST(ProjectWriter, PlacesFilesByPackageAndTypeOrRefuses)
{
    struct Case {
        const char* text;
        const char* base;
        const char* path;  // expected, or empty
        const char* error; // expected message, or empty
    };
    // The file path is the package below the base with dots as slashes, plus the public type's
    // name. With an empty base the whole package becomes folders. A base must end at a dot
    // boundary, so com.acme.shopping is not under com.acme.shop.
    const QList<Case> java = {
        {"/** x */\r\npackage com.acme.shop.entity;\r\n\r\npublic class UserEntity implements T {", "com.acme.shop",
         "entity/UserEntity.java", ""},
        {"package com.acme.shop;\npublic final class Root {}", "com.acme.shop", "Root.java", ""},
        {"package com.acme.shop.dao.ext;\npublic interface X {}", "com.acme.shop", "dao/ext/X.java", ""},
        {"package com.acme.shop.entity;\npublic abstract class A {}", "", "com/acme/shop/entity/A.java", ""},
        {"package com.other.entity;\npublic class A {}", "com.acme.shop", "",
         "Entity 面板的包 com.other.entity 不在存储目录的包 com.acme.shop 之下, 无法确定文件的位置."},
        {"package com.acme.shopping;\npublic class A {}", "com.acme.shop", "",
         "Entity 面板的包 com.acme.shopping 不在存储目录的包 com.acme.shop 之下, 无法确定文件的位置."},
        {"package ../../etc;\npublic class A {}", "", "", "Entity 面板的文本没有 package 语句, 无法确定文件的位置."},
        {"package com.acme.shop.entity;\nclass A {}", "com.acme.shop", "",
         "Entity 面板的文本没有 public 类或接口, 无法确定文件名."},
    };
    for (const Case& c : java) {
        SCOPED_TRACE(c.text);
        try {
            EXPECT_EQ(S(JavaFilePath(QString::fromUtf8(c.text), c.base, "Entity")), c.path);
            // Reached only when no exception was thrown, so a case that expects an error fails
            // here.
            EXPECT_STREQ(c.error, "");
        } catch (const AppError& e) {
            EXPECT_EQ(S(e.message()), c.error);
        }
    }
    // The mapper's folder and name come from its namespace below the base, with .xml appended.
    const QList<Case> mappers = {
        {"<mapper namespace=\"com.acme.shop.dao.UserDao\">", "com.acme.shop", "dao/UserDao.xml", ""},
        {"<mapper namespace=\"com.acme.shop.dao.UserDetailDao\">", "com.acme.shop", "dao/UserDetailDao.xml", ""},
        {"<mapper namespace=\"/tmp/x\">", "com.acme.shop", "",
         "MyBatis 映像文件 面板的文本没有 <mapper namespace=\"…\">, 无法确定文件的位置."},
    };
    for (const Case& c : mappers) {
        SCOPED_TRACE(c.text);
        try {
            EXPECT_EQ(S(MapperFilePath(QString::fromUtf8(c.text), c.base, "MyBatis 映像文件")), c.path);
            EXPECT_STREQ(c.error, "");
        } catch (const AppError& e) {
            EXPECT_EQ(S(e.message()), c.error);
        }
    }
}

TEST(ProjectWriter, RefusesToPlanWithoutASourceTreeOrGeneratedCode)
{
    SourceTree tree;
    UserRun run;
    QTemporaryDir bare;
    try {
        // The folder must hold the action, service, entity and dao folders. The message adds the
        // native path on a second line.
        PlanProjectFiles(run.panes, kMasterMode, "com.acme.shop", bare.path());
        ADD_FAILURE() << "planned into a folder without action, service, entity and dao";
    } catch (const AppError& e) {
        EXPECT_EQ(S(e.message()), S(kInvalidDirectoryMessage + "\n" + QDir::toNativeSeparators(bare.path())));
    }
    // A directory of blanks only is refused as well.
    EXPECT_THROW(PlanProjectFiles(run.panes, kMasterMode, "com.acme.shop", "  "), AppError);
    CodePanes empty;
    try {
        // With every pane empty, the first pane checked is Entity, and that is the one named.
        PlanProjectFiles(empty, kMasterMode, "com.acme.shop", tree.dir);
        ADD_FAILURE() << "planned empty panes";
    } catch (const AppError& e) {
        EXPECT_EQ(S(e.message()), "Entity 面板是空的: 请先生成代码.");
    }
    // Two panes that would become one file: both named as the user knows them.
    run.panes.ServiceImplMemo.Clear();
    // Giving the implementation pane the interface's text makes both panes resolve to
    // service/UserService.java.
    run.panes.ServiceImplMemo.Append(run.panes.ServiceMemo.Text());
    try {
        run.Plan(tree);
        ADD_FAILURE() << "planned two panes into one file";
    } catch (const AppError& e) {
        EXPECT_EQ(S(e.message()), "Service 面板与 Service (实现) 面板会写入同一个文件 service/UserService.java.");
    }
}

// 导出全部: names after the classes, so two tables' exports share a folder.
TEST(ProjectWriter, ExportNamesFollowTheClasses)
{
    const auto names = [](const CodePanes& panes, const QString& className) {
        QStringList list;
        for (const FileText& f : PaneExportFiles(panes, className))
            list << f.name;
        return list;
    };
    UserRun master;
    // Java files take the class names and the other files take the lower-cased prefix, so two
    // tables never share a name.
    EXPECT_EQ(names(master.panes, "User"),
              QStringList({"UserEntity.java", "UserDao.java", "UserService.java", "UserServiceImpl.java",
                           "UserAction.java", "user-spring.xml", "user-struts.xml", "UserDao.xml", "user-list.jsp",
                           "user-edit.jsp", "user-form.jsp"}));
    // Detail mode: the detail classes; placeholder texts get the prefixed names.
    UserRun detail(kDetailMode);
    const QStringList detailNames = names(detail.panes, "User");
    // Indexes 0, 1 and 7 are the entity, dao and mapper panes, named after the detail classes.
    EXPECT_EQ(detailNames[0], "UserDetailEntity.java");
    EXPECT_EQ(detailNames[1], "UserDetailDao.java");
    EXPECT_EQ(detailNames[7], "UserDetailDao.xml");
    // All detail export names are distinct.
    EXPECT_EQ(detailNames.size(), QSet<QString>(detailNames.cbegin(), detailNames.cend()).size());

    // Two tables exported into one folder overwrite nothing of each other.
    QTemporaryDir out;
    ExportPaneFiles(out.path(), master.panes, "User");
    CodePanes order;
    order.EntityMemo.Append("package com.acme.shop.entity;\r\npublic class OrderEntity {\r\n}");
    order.MyBatisMemo.Append("<mapper namespace=\"com.acme.shop.dao.OrderDao\">\r\n</mapper>");
    order.ListMemo.Append("<%-- list --%>");
    // Only three of the Order panes hold text, yet no Order export name collides with a User file.
    EXPECT_TRUE(ExistingExportFiles(out.path(), order, "Order").isEmpty());
    ExportPaneFiles(out.path(), order, "Order");
    // 22 files means 11 for User plus 11 for Order: the empty Order panes are exported too, and
    // nothing was overwritten.
    EXPECT_EQ(QDir(out.path()).entryList(QDir::Files).size(), 22);
    EXPECT_EQ(Bytes(out.filePath("UserEntity.java")), master.panes.EntityMemo.Text().toUtf8());
    EXPECT_EQ(Bytes(out.filePath("order-list.jsp")), QByteArray("<%-- list --%>"));
    // The same table again: every one of its files is already there.
    EXPECT_EQ(ExistingExportFiles(out.path(), order, "Order").size(), 11);

    // Without a prefix the plain names; two panes naming one type do not collide.
    CodePanes same;
    same.DaoMemo.Append("public interface X {}");
    same.ServiceMemo.Append("public interface X {}");
    const QStringList plain = names(same, "");
    // The empty entity pane falls back to the pane's own name.
    EXPECT_EQ(plain[0], "entity.java");
    // The dao pane declares a public interface, so its file takes the type's name.
    EXPECT_EQ(plain[1], "X.java");
    // The service pane declares the same type but gets its pane name, so the two files do not
    // collide.
    EXPECT_EQ(plain[2], "service.java");
    EXPECT_EQ(plain[8], "list.jsp");
}
