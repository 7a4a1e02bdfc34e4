// Writing into the source tree when the tree changes under the writer: an
// edit saved while the set is written, and links that lead out of the tree.

#include "GeneratorTestRows.h"
#include "ProjectTree.h"
#include "core/base/AppError.h"
#include "core/generator/PackageRule.h"
#include "core/generator/ProjectWriter.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace gentest;

namespace {

struct UserRun : Harness {
    UserRun() { EXPECT_EQ(RunGeneration(ctx, FixedMoment), RunOutcome::Done); }
    ProjectPlan Plan(const SourceTree& tree) const
    {
        return PlanProjectFiles(panes, kMasterMode, settings.FPackage, tree.dir);
    }
};

struct NoHook {
    ~NoHook() { SetFileSetStepHook({}); }
};

} // namespace

TEST(ProjectWriteSafety, AnEditSavedWhileTheSetIsWrittenIsNeverOverwritten)
{
    // The IDE saves a file after every temporary file is written (or after
    // the first files are in place): that file is compared again right
    // before its rename, and the whole set stays as it was.
    const struct {
        const char* what;
        FileSetStep step;
        qsizetype index;
        const char* edited; // relative path
    } cases[] = {
        {"an existing file, once the temporary files are written", FileSetStep::TempsWritten, -1,
         "action/UserAction.java"},
        {"an existing file, after the first file is in place", FileSetStep::AfterReplace, 0, "action/UserAction.java"},
        {"a new file appears meanwhile", FileSetStep::AfterReplace, 0, "dao/UserDao.xml"},
    };
    NoHook noHook;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SourceTree tree;
        UserRun run;
        // An older action in the project; the user chose to overwrite it.
        QFile::remove(tree.File("dao/UserDao.xml"));
        {
            QFile f(tree.File("action/UserAction.java"));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("old action");
        }
        ProjectPlan plan = run.Plan(tree);
        for (ProjectFile& f : plan.files)
            f.overwrite = true;
        const QString edited = tree.File(c.edited);
        SetFileSetStepHook([&](FileSetStep step, qsizetype index) {
            if (step == c.step && index == c.index) {
                QFile f(edited);
                ASSERT_TRUE(f.open(QIODevice::WriteOnly));
                f.write("saved in the IDE");
            }
        });
        try {
            WriteProjectFiles(plan);
            ADD_FAILURE() << "the edit was overwritten";
        } catch (const AppError& e) {
            EXPECT_EQ(S(e.message()),
                      S("文件 \"" + QDir::toNativeSeparators(edited)
                        + "\" 在比较之后被改动过, 没有写入任何文件. 请重新写入项目."));
        }
        SetFileSetStepHook({});
        EXPECT_EQ(Bytes(edited), "saved in the IDE");
        for (const ProjectFile& f : plan.files) {
            if (f.path == edited)
                continue;
            EXPECT_EQ(Bytes(f.path), f.state == ProjectFileState::New ? QByteArray("<missing>") : f.onDisk)
                << S(f.relativePath);
        }
    }
}

TEST(ProjectWriteSafety, ATargetThatLinksOutOfTheSourceDirectoryIsRefused)
{
    const struct {
        const char* what;
        std::function<QString(const SourceTree&, const QString& outside)> link; // returns the resolved target
    } cases[] = {
        {"a linked package folder",
         [](const SourceTree& t, const QString& outside) {
             QDir(t.dir).rmdir("dao");
             EXPECT_TRUE(QFile::link(outside, t.File("dao")));
             return outside + "/UserDao.java";
         }},
        {"a dangling file link",
         [](const SourceTree& t, const QString& outside) {
             EXPECT_TRUE(QFile::link(outside + "/Elsewhere.java", t.File("entity/UserEntity.java")));
             return outside + "/Elsewhere.java";
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SourceTree tree;
        QTemporaryDir outsideDir;
        const QString outside = QFileInfo(outsideDir.path()).canonicalFilePath();
        const QString resolved = c.link(tree, outside);
        UserRun run;
        try {
            run.Plan(tree);
            ADD_FAILURE() << "a file would be written outside the source directory";
        } catch (const AppError& e) {
            EXPECT_TRUE(e.message().contains(QDir::toNativeSeparators(resolved))) << S(e.message());
            EXPECT_TRUE(e.message().contains(QStringLiteral("存储目录之外"))) << S(e.message());
        }
        EXPECT_TRUE(QDir(outside).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());
    }
    // A link that stays inside the tree is fine.
    SourceTree tree;
    QDir(tree.dir).mkpath("real/dao");
    QDir(tree.dir).rmdir("dao");
    ASSERT_TRUE(QFile::link(tree.File("real/dao"), tree.File("dao")));
    UserRun run;
    EXPECT_NO_THROW(run.Plan(tree));
}
