// quorvane-cli generate, run as a user runs it: the eleven files, the JSON
// input rules, and the exit codes of refused runs and bad input.

#include "CliRunner.h"
#include "FullDisk.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QRegularExpression>
#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Converts to std::string so that gtest prints the text itself when a comparison fails.
std::string S(const QString& s)
{
    return s.toStdString();
}

CliRun Generate(const QStringList& args)
{
    return RunCli(QStringList{"generate"} + args);
}

// A file that cannot be opened records a test failure naming the path and yields an empty string,
// so the comparison that follows fails as well.
QString ReadFile(const QString& path)
{
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << S(path);
    return QString::fromUtf8(f.readAll());
}

// Reads a fixture file of exact expected output, named relative to the generator's expected
// folder.
QString Expected(const QString& relative)
{
    return ReadFile(QStringLiteral(QUORVANE_FIXTURES_DIR "/generator/expected/") + relative);
}

// The static counter gives every call its own file name, so several JSON inputs can sit side by
// side in one temporary folder during one test run.
QString WriteJson(const QTemporaryDir& dir, const QByteArray& json)
{
    static int count = 0;
    const QString path = dir.filePath(QStringLiteral("columns%1.json").arg(++count));
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(json);
    return path;
}

// The eleven file names every generate run with --out must write, no more and no fewer.
const QStringList kFiles = {"entity.java", "dao.java",   "service.java", "serviceimpl.java",
                            "action.java", "spring.xml", "struts.xml",   "mybatis.xml",
                            "list.jsp",    "edit.jsp",   "form.jsp"};

const QString kExample = QStringLiteral(QUORVANE_SOURCE_DIR "/examples/t_user.json");

// Author and date are pinned so that the output is byte for byte the same as the fixtures; the
// --date value is the last element, which the failed-write test relies on.
QStringList TUserArgs(const QString& out)
{
    return {"--columns", kExample,    "--out",         out,        "--table", "T_USER", "--class",
            "User",      "--package", "com.acme.shop", "--author", "dev",     "--date", "2024-05-06 07:08"};
}

} // namespace

// Four runs of the same table: the default and --mode master give the same master files, --velmora
// changes only action.java and struts.xml, and --mode detail uses the detail fixtures.
TEST(GenerateCommand, TUserExampleWritesElevenExactFiles)
{
    struct Case {
        QStringList extra;
        QString dir, action, struts;
    };
    const QList<Case> cases = {
        {{}, "master", "action.java", "struts.xml"},
        {{"--velmora"}, "master", "action_velmora.java", "struts_velmora.xml"},
        {{"--mode", "master"}, "master", "action.java", "struts.xml"},
        {{"--mode", "detail"}, "detail", "action.java", "struts.xml"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(S(c.extra.join(' ')));
        QTemporaryDir tmp;
        // The nested folder does not exist yet, so this also checks that the command creates the
        // missing path.
        const QString out = tmp.filePath("out/nested"); // created when missing
        const CliRun r = Generate(TUserArgs(out) + c.extra);
        ASSERT_EQ(r.code, 0) << S(r.err);
        // T_USER has no PID column, which a detail mapper selects by.
        if (c.dir == "detail")
            EXPECT_EQ(S(r.err),
                      "quorvane-cli: warning: 表 T_USER 没有 PID 列, 子表的查询 (where pid = #{pid}) 将无法执行.\n");
        else
            EXPECT_TRUE(r.err.isEmpty()) << S(r.err);
        // entryList with QDir::Name sorts by name, so the expected names are sorted the same way;
        // an extra file, such as a leftover temporary one, makes the lists differ.
        QStringList sorted = kFiles;
        sorted.sort();
        EXPECT_EQ(QDir(out).entryList(QDir::Files, QDir::Name), sorted);
        const QString dir = "t_user/" + c.dir + "/";
        // These five files are the same for every option of a mode, so they are compared against
        // the mode's plain fixtures.
        for (const char* f : {"entity.java", "dao.java", "service.java", "serviceimpl.java", "spring.xml"})
            EXPECT_EQ(S(ReadFile(out + "/" + f)), S(Expected(dir + f))) << f;
        EXPECT_EQ(S(ReadFile(out + "/action.java")), S(Expected(dir + c.action)));
        EXPECT_EQ(S(ReadFile(out + "/struts.xml")), S(Expected(dir + c.struts)));
    }
}

// The input has no ID column, so --key CODE picks the VARCHAR2 column code, which makes the key
// type String.
TEST(GenerateCommand, JsonDefaultsAndChosenKey)
{
    QTemporaryDir tmp;
    // no ID column; flags and Validate_Length left out or null
    const QString json = WriteJson(tmp, R"([
        {"FieldName": "code", "FieldType": "VARCHAR2", "Field": true, "Validate_NotNull": 1, "Validate_Length": null},
        {"FieldName": "amount", "FieldType": "NUMBER", "Field": true, "Title": "金额", "Import": true},
        {"FieldName": "hidden", "FieldType": "NUMBER"}
    ])");
    const QString out = tmp.filePath("out");
    const CliRun r =
        Generate({"--columns", json, "--out", out, "--key", "CODE", "--class", "Order", "--package", "com.acme"});
    ASSERT_EQ(r.code, 0) << S(r.err);
    // Generated files end lines with CRLF, so splitting on it gives whole lines to look up.
    const QStringList entity = ReadFile(out + "/entity.java").split("\r\n");
    // Validate_NotNull given as 1 still yields @NotEmpty, and a null Validate_Length leaves max
    // and the message number empty, as the expected lines show.
    for (const char* line :
         {"public class OrderEntity implements TEntity<String> {", "    @NotEmpty(message=\"#code#不能为空!\")",
          "    @Length(min=0, max=, message=\"#code#长度需要在0和之间.\")", "    @Excel(Import=true, Title=\"金额\")",
          "        return id != null ? id : code;"})
        EXPECT_TRUE(entity.contains(line)) << line;
    // A row without the Field flag counts as false and gets no field in the entity.
    EXPECT_FALSE(entity.contains("    private BigDecimal hidden;")); // Field missing: false
    EXPECT_TRUE(entity.contains("package com.acme.entity;"));
    // Line index 3 of the header is the date line; without --date it holds the local time of the
    // run, so only its shape is checked.
    EXPECT_TRUE(QRegularExpression("^ \\* date: \\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d$").match(entity.value(3)).hasMatch())
        << S(entity.value(3)); // the local time of the run without --date
    EXPECT_TRUE(ReadFile(out + "/dao.java").contains("extends BaseDao<OrderEntity, String> {"));
}

TEST(GenerateCommand, DateIsWrittenAsGivenWhateverTheLocalZone)
{
    // 02:30 on 2024-03-31 does not exist in Central European local time (the
    // clocks jump from 02:00 to 03:00); the given date is still the run's date.
    struct ZoneForThisTest {
        // The saved value is read before the constructor sets TZ, so the destructor can put it
        // back or unset it and later tests run in the zone they started with.
        const QByteArray saved = qgetenv("TZ");
        // A POSIX zone rule: one hour east of UTC, summer time from the last Sunday of March to
        // 03:00 on the last Sunday of October.
        ZoneForThisTest() { qputenv("TZ", "CET-1CEST,M3.5.0,M10.5.0/3"); }
        ~ZoneForThisTest() { saved.isNull() ? qunsetenv("TZ") : qputenv("TZ", saved); }
    } zone;
    // 2024-10-27 02:30 happens twice in that zone, 2024-02-29 exists only in a leap year, and year
    // 0999 must keep its leading zero; each must come out unchanged.
    for (const char* date : {"2024-03-31 02:30", "2024-10-27 02:30", "2024-02-29 23:59", "0999-01-01 00:00"}) {
        QTemporaryDir tmp;
        const QString out = tmp.filePath("out");
        const CliRun r =
            Generate({"--columns", kExample, "--out", out, "--date", date, "--class", "User", "--package", "com.acme"});
        ASSERT_EQ(r.code, 0) << date << ": " << S(r.err);
        // The five Java files each carry the date on header line index 3.
        for (const char* f : {"entity.java", "dao.java", "service.java", "serviceimpl.java", "action.java"})
            EXPECT_EQ(S(ReadFile(out + "/" + f).split("\r\n").value(3)), std::string(" * date: ") + date) << f;
    }
}

TEST(GenerateCommand, RefusedRunsExitOneAndWriteNothing)
{
    QTemporaryDir tmp;
    const QString out = tmp.filePath("out");
    // A table with no ID column, so a run on it needs a chosen key.
    const QString noId = WriteJson(tmp, R"([{"FieldName": "code", "FieldType": "VARCHAR2", "Field": true}])");
    const QStringList names = {"--class", "Shop", "--package", "com.acme"};

    // What the desktop program refuses with the same texts: no rows, no key,
    // no class-name prefix, no package (each of the last two would give code
    // that cannot compile: "public class Entity", "package .entity;"), and
    // a chosen key that names no column of the table (exit 2: bad input).
    const struct {
        const char* name;
        QStringList args;
        int code;
        const char* err; // exactly; nullptr: any one line
    } cases[] = {
        {"no rows", QStringList{"--columns", WriteJson(tmp, "[]")} + names, 1, nullptr},
        {"no key chosen", QStringList{"--columns", noId} + names, 1, "您尚未选择主键.\n"},
        {"no class-name prefix",
         {"--columns", kExample, "--package", "com.acme"},
         1,
         "您尚未填写类名前缀. (--class PREFIX)\n"},
        {"blank class-name prefix",
         {"--columns", kExample, "--class", " ", "--package", "com.acme"},
         1,
         "您尚未填写类名前缀. (--class PREFIX)\n"},
        {"no package",
         {"--columns", kExample, "--class", "User"},
         1,
         "您尚未选择存储目录 (src 下含 action、service、entity、dao 四个文件夹的目录), 包名为空. "
         "(--package PKG, or --into SRCDIR)\n"},
        {"neither", {"--columns", kExample}, 1, "您尚未填写类名前缀. (--class PREFIX)\n"},
        {"key names no column", QStringList{"--columns", noId, "--key", "shop_id"} + names, 2,
         "您尚未选择主键. (表中没有名为 shop_id 的列)\n"},
        {"key is only quotes", QStringList{"--columns", noId, "--key", "\"\""} + names, 2, nullptr},
    };
    // Every refusal must give its exit code, write nothing to stdout and not even create the
    // output folder, so refusals must all come before any file work.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const CliRun r = Generate(QStringList{"--out", out} + c.args);
        EXPECT_EQ(r.code, c.code) << S(r.err);
        if (c.err)
            EXPECT_EQ(S(r.err), c.err);
        // Cases with a null err text are still held to a single line on stderr.
        EXPECT_EQ(r.err.count('\n'), 1) << S(r.err);
        EXPECT_EQ(S(r.out), "");
        EXPECT_FALSE(QDir(out).exists());
    }

    // A key is only asked for when the table has no ID column; a chosen one
    // is matched as Oracle folds an unquoted name.
    CliRun r = Generate(QStringList{"--columns", kExample, "--out", out} + names);
    EXPECT_EQ(r.code, 0) << S(r.err);
    // The lower-case key code matches the column code, and this run replaces the files that the
    // ID-based run just wrote in the same folder.
    r = Generate(QStringList{"--columns", noId, "--out", out, "--key", "code"} + names);
    EXPECT_EQ(r.code, 0) << S(r.err);
    EXPECT_TRUE(ReadFile(out + "/entity.java").contains("public class ShopEntity implements TEntity<String> {"));
    EXPECT_TRUE(ReadFile(out + "/dao.java").contains("extends BaseDao<ShopEntity, String> {"));
}

TEST(GenerateCommand, BadUsageOrInputExitsTwoWithOneLine)
{
    QTemporaryDir tmp;
    const QString out = tmp.filePath("out");
    // An empty plain file, so that --out can point at something that exists but is not a folder.
    QFile blocker(tmp.filePath("file"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    auto json = [&](const QByteArray& text) { return WriteJson(tmp, text); };

    struct Case {
        const char* name;
        QStringList args;
        const char* mention; // the message names the problem
    };
    // The date cases cover a month of 13, a one-digit hour, 29 February of the non-leap year 2023
    // and added seconds; only yyyy-MM-dd HH:mm is taken.
    const QList<Case> cases = {
        {"no input", {"--out", out}, "--columns"},
        {"both inputs", {"--columns", kExample, "--store", "x.db", "--table", "T", "--out", out}, "exactly one"},
        {"store without table", {"--store", "x.db", "--out", out}, "--table"},
        {"no output", {"--columns", kExample}, "--out"},
        {"unknown option", {"--columns", kExample, "--out", out, "--colour"}, "--colour"},
        {"stray argument", {"--columns", kExample, "--out", out, "extra"}, "extra"},
        {"bad mode", {"--columns", kExample, "--out", out, "--mode", "slave"}, "--mode"},
        {"bad date", {"--columns", kExample, "--out", out, "--date", "2024-13-01 00:00"}, "--date"},
        {"short date", {"--columns", kExample, "--out", out, "--date", "2024-05-06 7:08"}, "--date"},
        {"no leap day", {"--columns", kExample, "--out", out, "--date", "2023-02-29 10:00"}, "--date"},
        {"with seconds", {"--columns", kExample, "--out", out, "--date", "2024-05-06 07:08:09"}, "--date"},
        {"missing file", {"--columns", tmp.filePath("none.json"), "--out", out}, "none.json"},
        {"not JSON", {"--columns", json("[{"), "--out", out}, "JSON"},
        {"not an array", {"--columns", json(R"({"FieldName": "id"})"), "--out", out}, "array"},
        {"not an object", {"--columns", json("[1]"), "--out", out}, "column 1"},
        {"no FieldName", {"--columns", json(R"([{"FieldType": "NUMBER"}])"), "--out", out}, "FieldName"},
        {"bad flag", {"--columns", json(R"([{"FieldName": "id", "Field": "yes"}])"), "--out", out}, "Field"},
        {"bad length",
         {"--columns", json(R"([{"FieldName": "id", "Validate_Length": 1.5}])"), "--out", out},
         "Validate_Length"},
        {"bad text", {"--columns", json(R"([{"FieldName": "id", "Title": 3}])"), "--out", out}, "Title"},
        {"output is a file", {"--columns", kExample, "--out", tmp.filePath("file")}, "file"},
        // Names that go unquoted into SQL, Java, the pages and file names.
        {"column name with ${}",
         {"--columns", json(R"([{"FieldName": "id"}, {"FieldName": "d${x}%{y}"}])"), "--out", out},
         "\"d${x}%{y}\""},
        {"column name with a quote",
         {"--columns", json(R"([{"FieldName": "id"}, {"FieldName": "a\"b"}])"), "--out", out},
         "\"a\"b\""},
        {"table name spliced into SQL",
         {"--columns", kExample, "--out", out, "--table", "T t, (select 1 from dual) u --"},
         "\"T t, (select 1 from dual) u --\""},
        {"class prefix leading out of a folder",
         {"--columns", kExample, "--out", out, "--class", "../../x"},
         "\"../../x\""},
        {"chosen key",
         {"--columns", json(R"([{"FieldName": "code"}])"), "--out", out, "--key", "CODE or 1=1"},
         "\"CODE or 1=1\""},
    };
    // Each case must exit 2 with a one-line message that names its problem.
    for (const Case& c : cases) {
        const CliRun r = Generate(c.args);
        EXPECT_EQ(r.code, 2) << c.name;
        EXPECT_TRUE(r.err.contains(c.mention)) << c.name << ": " << S(r.err);
        EXPECT_EQ(r.err.count('\n'), 1) << c.name << ": " << S(r.err);
    }
    // Checked once after all cases: no bad input, even one found only after parsing, made the
    // output folder.
    EXPECT_FALSE(QDir(out).exists());
}

TEST(GenerateCommand, AFailedWriteLeavesEveryOldFileAsItWas)
{
    // The eleven files are one set: a full disk or a file that cannot be
    // replaced (here list.jsp, the ninth) must not leave some new files
    // beside old ones, nor empty or cut files, nor report success.
    struct Case {
        const char* name;
        std::function<void(const QString& out)> spoil;
        // The child's file size limit in bytes; 2000 lets the old run's files exist but stops the
        // new run partway.
        rlim_t fileSizeLimit; // 0: none
    };
    const Case cases[] = {
        {"full disk", [](const QString&) {}, 2000},
        {"list.jsp cannot be replaced",
         [](const QString& out) {
             // A folder named list.jsp takes the file's place, so writing that one file fails
             // while the other ten can still be written.
             QFile::remove(out + "/list.jsp");
             QDir().mkdir(out + "/list.jsp");
         },
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir tmp;
        const QString out = tmp.filePath("out");
        // Old files: the same table generated a day earlier under another
        // class prefix, so that every file changes (a file that already
        // holds its new bytes is not written at all).
        QStringList oldArgs = TUserArgs(out);
        // TUserArgs ends with the --date value, so the last element is the date to change.
        oldArgs.last() = QStringLiteral("2024-05-05 07:08");
        // indexOf finds the first "User", the --class value, so the old files carry the prefix
        // Member and every one of them differs from the new run.
        oldArgs[oldArgs.indexOf(QStringLiteral("User"))] = QStringLiteral("Member");
        ASSERT_EQ(Generate(oldArgs).code, 0);
        c.spoil(out);
        QMap<QString, QString> before;
        // Entries that are not files, such as the list.jsp folder, are stored as an empty string
        // and skipped when compared below.
        for (const QString& name : kFiles)
            before[name] = QFileInfo(out + "/" + name).isFile() ? ReadFile(out + "/" + name) : QString();

        // The third argument is a setup run on the QProcess before the child starts, which applies
        // the size limit only for the full-disk case.
        const CliRun r = RunCli(QStringList{"generate"} + TUserArgs(out), 60000, [&](QProcess& p) {
            if (c.fileSizeLimit)
                LimitChildFileSize(p, c.fileSizeLimit);
        });
        EXPECT_EQ(r.code, 2) << S(r.out) << S(r.err);
        EXPECT_FALSE(r.out.contains("wrote")) << S(r.out);
        EXPECT_EQ(r.err.count('\n'), 1) << S(r.err);
        // Every file still present must hold exactly its old bytes: no mix of new and old files,
        // and nothing empty or cut short.
        for (const QString& name : kFiles) {
            if (QFileInfo(out + "/" + name).isFile()) {
                EXPECT_EQ(ReadFile(out + "/" + name), before[name]) << S(name);
            }
        }
        // Exactly eleven entries, the list.jsp folder counting as one, prove that no temporary
        // file was left behind.
        EXPECT_EQ(QDir(out).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).size(), kFiles.size())
            << "no temporary file left: " << S(QDir(out).entryList().join(' '));
    }
}

TEST(GenerateCommand, UnderAShellFileSizeLimitAFailedWriteIsReported)
{
    // "ulimit -f" leaves SIGXFSZ at its default, which would end the process
    // at the first write past the limit instead of reporting it.
    QTemporaryDir tmp;
    const QString out = tmp.filePath("out");
    QProcess p;
    // With asShell the limit is set as a shell would set it, leaving SIGXFSZ at its default.
    LimitChildFileSize(p, 2000, /*asShell=*/true);
    p.start(QStringLiteral(QUORVANE_BINARY_DIR "/quorvane-cli"), QStringList{"generate"} + TUserArgs(out));
    ASSERT_TRUE(p.waitForFinished(60000));
    const QString err = QString::fromUtf8(p.readAllStandardError());
    // A normal exit with code 2 shows the process reported the failed write instead of being ended
    // by the signal.
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(p.exitCode(), 2) << S(err);
    EXPECT_TRUE(err.contains("File too large")) << S(err);
    EXPECT_EQ(err.count('\n'), 1) << S(err);
}

TEST(GenerateCommand, EndlessOrHostileInputIsRefused)
{
    QTemporaryDir tmp;
    const QString out = tmp.filePath("out");
    // /dev/zero never ends, so the command must stop reading at its size limit, named as 256 MB in
    // the message.
    CliRun r = Generate({"--columns", "/dev/zero", "--out", out});
    EXPECT_EQ(r.code, 2);
    EXPECT_TRUE(r.err.contains("256 MB")) << S(r.err);

    // The raw string passes the JSON escape for a NUL character to the parser, putting it into the
    // second column's FieldName.
    const QString json = WriteJson(tmp, R"([{"FieldName": "id", "FieldType": "NUMBER"},
                                            {"FieldName": "na\u0000me", "FieldType": "VARCHAR2"},
                                            {"FieldName": "x", "FieldType": "VARCHAR2"}])");
    r = Generate({"--columns", json, "--out", out});
    EXPECT_EQ(r.code, 2);
    // Columns are counted from 1, so the NUL name is reported as column 2.
    EXPECT_TRUE(r.err.contains("column 2") && r.err.contains("FieldName")) << S(r.err);
    EXPECT_EQ(r.err.count('\n'), 1) << S(r.err);
    EXPECT_FALSE(QDir(out).exists());
}
