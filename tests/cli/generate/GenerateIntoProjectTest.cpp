// quorvane-cli generate --into: the classes and mapper written into a
// source tree, one line per file, never replacing a different file unless
// --overwrite; --templates with a team's own files.

#include "CliRunner.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Converts to std::string so that gtest prints the text itself when a comparison fails.
std::string S(const QString& s)
{
    return s.toStdString();
}

const QString kExample = QStringLiteral(QUORVANE_SOURCE_DIR "/examples/t_user.json");

// A temporary source tree whose path ends in src/com/acme/shop and holds the four folders that
// --into requires; the command takes the package from that path.
struct SourceTree {
    SourceTree()
    {
        dir = tmp.filePath("web/src/com/acme/shop");
        for (const char* folder : {"action", "service", "entity", "dao"})
            EXPECT_TRUE(QDir().mkpath(dir + "/" + folder));
    }
    QString File(const QString& relative) const { return dir + "/" + relative; }
    QTemporaryDir tmp;
    QString dir;
};

// No --package: the source directory gives com.acme.shop.
CliRun Into(const QString& dir, const QStringList& extra = {})
{
    // Uses --into with no --package, and pins table, class, author and date so that the files
    // match the same fixtures as an --out run.
    return RunCli(QStringList{"generate", "--columns", kExample, "--into", dir, "--table", "T_USER", "--class", "User",
                              "--author", "dev", "--date", "2024-05-06 07:08"}
                  + extra);
}

// A missing file gives the bytes "<missing>" instead of an empty array, so it cannot match an
// empty expected file by chance.
QByteArray Bytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

QByteArray ExpectedBytes(const QString& relative)
{
    return Bytes(QStringLiteral(QUORVANE_FIXTURES_DIR "/generator/expected/") + relative);
}

} // namespace

TEST(GenerateIntoProject, WritesThenFindsSameThenRefusesADifferentFile)
{
    SourceTree tree;
    // The first run writes six files and lists each with its path relative to the source
    // directory, then a total line of written, same and skipped counts.
    CliRun r = Into(tree.dir);
    ASSERT_EQ(r.code, 0) << S(r.err);
    EXPECT_EQ(S(r.out),
              "写入 entity/UserEntity.java\n"
              "写入 dao/UserDao.java\n"
              "写入 service/UserService.java\n"
              "写入 service/impl/UserServiceImpl.java\n"
              "写入 action/UserAction.java\n"
              "写入 dao/UserDao.xml\n"
              "写入 6, 相同 0, 跳过 0\n");
    EXPECT_EQ(Bytes(tree.File("entity/UserEntity.java")), ExpectedBytes("t_user/master/entity.java"));
    EXPECT_EQ(Bytes(tree.File("action/UserAction.java")), ExpectedBytes("t_user/master/action.java"));

    // A second run finds every file already holding the new bytes and writes none of them.
    r = Into(tree.dir);
    ASSERT_EQ(r.code, 0) << S(r.err);
    EXPECT_EQ(S(r.out),
              "相同 entity/UserEntity.java\n"
              "相同 dao/UserDao.java\n"
              "相同 service/UserService.java\n"
              "相同 service/impl/UserServiceImpl.java\n"
              "相同 action/UserAction.java\n"
              "相同 dao/UserDao.xml\n"
              "写入 0, 相同 6, 跳过 0\n");

    // The developer changed the service in the project: refused, exit 1.
    const QString service = tree.File("service/UserService.java");
    QFile edited(service);
    ASSERT_TRUE(edited.open(QIODevice::Append));
    edited.write("\r\n// team change");
    edited.close();
    const QByteArray changed = Bytes(service);
    // A file that differs from the new output is skipped with exit 1 while the other five still
    // count as the same; the edited bytes stay as the team left them.
    r = Into(tree.dir);
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(r.out.contains("跳过 service/UserService.java (与现有文件不同)\n")) << S(r.out);
    EXPECT_TRUE(r.out.endsWith("写入 0, 相同 5, 跳过 1\n")) << S(r.out);
    EXPECT_EQ(S(r.err),
              S("quorvane-cli: 1 of the files differ from those in " + QDir::toNativeSeparators(tree.dir)
                + " and were not written; --overwrite replaces them\n"));
    EXPECT_EQ(Bytes(service), changed);

    // With --overwrite the differing file is replaced with the generated text, shown as an
    // overwrite and counted under written.
    r = Into(tree.dir, {"--overwrite"});
    ASSERT_EQ(r.code, 0) << S(r.err);
    EXPECT_TRUE(r.out.contains("覆盖 service/UserService.java\n")) << S(r.out);
    EXPECT_TRUE(r.out.endsWith("写入 1, 相同 5, 跳过 0\n")) << S(r.out);
    EXPECT_EQ(Bytes(service), ExpectedBytes("t_user/master/service.java"));
}

TEST(GenerateIntoProject, BadTargetsAndBrokenTemplatesWriteNothing)
{
    SourceTree tree;
    QTemporaryDir bare;
    // An empty folder lacks action, service, entity and dao, so the target is refused with exit 2.
    CliRun r = Into(bare.path());
    EXPECT_EQ(r.code, 2);
    EXPECT_EQ(S(r.err),
              S("quorvane-cli: --into " + bare.path()
                + " is not a source directory: it must hold the folders action, service, entity and dao\n"));

    // --overwrite only has a meaning with --into, so with --out alone it is a usage error.
    r = RunCli({"generate", "--columns", kExample, "--overwrite", "--out", bare.filePath("out")});
    EXPECT_EQ(r.code, 2);
    EXPECT_EQ(S(r.err), "quorvane-cli: --overwrite goes with --into SRCDIR\n");

    // A broken replacement: exit 2 with its message, nothing generated or written.
    QTemporaryDir templates;
    QFile header(templates.filePath("header.tmpl"));
    ASSERT_TRUE(header.open(QIODevice::WriteOnly));
    header.write("@@ HEADER\n/**\n * «Writer»\n */\n");
    header.close();
    // Both --into and --out are given, and neither gets anything: a broken template stops the run
    // before any file is written.
    r = Into(tree.dir, {"--templates", templates.path(), "--out", bare.filePath("out")});
    EXPECT_EQ(r.code, 2);
    EXPECT_EQ(S(r.err),
              S("quorvane-cli: 模板文件 \"" + QDir::toNativeSeparators(templates.filePath("header.tmpl"))
                + "\" 第 3 行, 块 HEADER: 未知的占位符 «Writer»\n"));
    EXPECT_TRUE(r.out.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(bare.filePath("out")));
    EXPECT_EQ(QDir(tree.File("entity")).entryList(QDir::Files), QStringList());

    // Mended, it is used for every class.
    ASSERT_TRUE(header.open(QIODevice::WriteOnly));
    // «Author» becomes dev from --author, and the LF-ended template lines come out with CRLF, as
    // the expected start of UserDao.java shows.
    header.write("@@ HEADER\n/**\n * «Author» for Acme\n */\n");
    header.close();
    r = Into(tree.dir, {"--templates", templates.path()});
    ASSERT_EQ(r.code, 0) << S(r.err);
    EXPECT_TRUE(
        Bytes(tree.File("dao/UserDao.java")).startsWith("/**\r\n * dev for Acme\r\n */\r\npackage com.acme.shop.dao;"));
}
