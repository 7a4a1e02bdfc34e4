// The files loadtest writes (--csv, --locust-export) replace only regular
// files, and whole: a device or a FIFO of that name stays what it is, and a
// full disk leaves the old file as it was.
#include "CliRunner.h"
#include "ClosedPort.h"
#include "FullDisk.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

namespace {

// The kind of file system object at `path`, not following a link.
char KindOf(const QString& path)
{
    // lstat describes a symbolic link itself, so a link to a regular file gives '?' rather than
    // 'f'; '-' means nothing is at the path.
    struct stat st { };
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return '-';
    if (S_ISREG(st.st_mode))
        return 'f';
    if (S_ISFIFO(st.st_mode))
        return 'p';
    if (S_ISCHR(st.st_mode))
        return 'c';
    if (S_ISDIR(st.st_mode))
        return 'd';
    return '?';
}

} // namespace

TEST(CliLoadtestFiles, ATargetThatIsNotARegularFileIsRefusedAndStaysAsItIs)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Each target pairs a path with the kind KindOf must still report for it after every refused
    // run.
    struct Target {
        QString path;
        char kind;
    };
    QList<Target> targets;
    const QString fifo = dir.filePath(QStringLiteral("pipe"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0644), 0);
    targets << Target{fifo, 'p'};
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("folder")));
    targets << Target{dir.filePath(QStringLiteral("folder")), 'd'};
    // A device node like /dev/null (1, 3); only root may make one.
    const QString device = dir.filePath(QStringLiteral("mynull"));
    // mknod succeeds only for root, so the device target is added only then; the FIFO and folder
    // cases run either way.
    if (::mknod(QFile::encodeName(device).constData(), S_IFCHR | 0666, makedev(1, 3)) == 0)
        targets << Target{device, 'c'};

    // Any request to a closed port would fail anyway; the checks are that the command stops before
    // the run, with code 2 and nothing on stdout.
    const QString url = QStringLiteral("http://127.0.0.1:%1/").arg(ClosedPort());
    for (const Target& t : targets) {
        // Both file options are tried on every target, since both must refuse in the same way.
        for (const char* option : {"--csv", "--locust-export"}) {
            SCOPED_TRACE(QStringLiteral("%1 %2").arg(QLatin1String(option), t.path).toStdString());
            const CliRun r = RunCli({"loadtest", "--url", url, "--threads", "2", QLatin1String(option), t.path}, 20000);
            EXPECT_EQ(r.code, 2) << r.err.toStdString();
            EXPECT_TRUE(r.err.startsWith(QStringLiteral("quorvane-cli: cannot write the "))) << r.err.toStdString();
            // The message ends with the target's path followed by the fixed text.
            EXPECT_TRUE(r.err.endsWith(t.path + QStringLiteral(": 同名的不是文件\n"))) << r.err.toStdString();
            EXPECT_EQ(r.out, QString()) << "refused before the run";
            EXPECT_EQ(KindOf(t.path), t.kind);
        }
    }
    // QDir::Files without QDir::System lists neither FIFOs nor device nodes, and folders are not
    // files, so any entry counted here is a leftover regular file.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 0) << "no temporary file left";
}

TEST(CliLoadtestFiles, ALocustScriptThatCannotBeWrittenWholeLeavesTheOldOne)
{
    QTemporaryDir dir;
    const QString script = dir.filePath(QStringLiteral("plan.py"));
    QFile old(script);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("# the script of yesterday\n");
    old.close();
    // The hook passed to RunCli applies LimitChildFileSize(p, 512) to the child, and the run is
    // expected to fail with File too large, so the old script must come through untouched.
    const CliRun r = RunCli({"loadtest", "--url", "http://127.0.0.1:9/", "--threads", "5", "--locust-export", script},
                            60000, [](QProcess& p) { LimitChildFileSize(p, 512); });
    EXPECT_EQ(r.code, 2) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains(QStringLiteral("File too large"))) << r.err.toStdString();
    // A failed write must not be reported as written.
    EXPECT_FALSE(r.err.contains(QStringLiteral("wrote"))) << r.err.toStdString();
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    EXPECT_EQ(old.readAll(), QByteArray("# the script of yesterday\n"));
    // Only plan.py may remain; any extra file left beside it pushes the count above 1.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1) << "no temporary file left";
}

// A --store that is there but is no file is named as such, not as missing.
TEST(CliLoadtestFiles, AStoreThatIsNotAFileIsSaidToBeNone)
{
    QTemporaryDir dir;
    const QString fifo = dir.filePath(QStringLiteral("store.db"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0644), 0);
    CliRun r = RunCli({"loadtest", "--plan", "login", "--store", fifo});
    EXPECT_EQ(r.code, 2);
    EXPECT_EQ(r.err, QStringLiteral("quorvane-cli: the local store %1 is not a file\n").arg(fifo));
    // A missing path gives a different message from the FIFO; only the message is checked here.
    r = RunCli({"loadtest", "--plan", "login", "--store", dir.filePath(QStringLiteral("none.db"))});
    EXPECT_EQ(r.err, QStringLiteral("quorvane-cli: the local store %1 does not exist\n").arg(dir.filePath("none.db")));
}
