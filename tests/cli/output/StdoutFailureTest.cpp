// Standard output that cannot be written (a full disk, /dev/full): what a
// command prints is its result, so a failed write ends it with exit 2 and a
// message on stderr instead of a silent success.

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

struct FullRun {
    int code;
    QString err;
};

FullRun RunToFull(const QString& program, const QStringList& args)
{
    QProcess p;
    p.setStandardOutputFile(QStringLiteral("/dev/full"));
    p.start(program, args);
    EXPECT_TRUE(p.waitForFinished(60000));
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromUtf8(p.readAllStandardError())};
}

} // namespace

TEST(StdoutFailure, EveryCommandThatPrintsEndsWithExitTwo)
{
    if (!QFile::exists(QStringLiteral("/dev/full")))
        GTEST_SKIP() << "no /dev/full";
    // read-table --demo from a private copy, so that its demo folder (beside
    // the executable) belongs to this test.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString cli = dir.filePath(QStringLiteral("quorvane-cli"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(QUORVANE_BINARY_DIR "/quorvane-cli"), cli));
    const QString example = QStringLiteral(QUORVANE_SOURCE_DIR "/examples/t_user.json");

    const QList<QStringList> commands = {
        {"encrypt", "tiger"},
        {"decrypt", "36634271426155656C432B4B715A7839366E7A5876673D3D"},
        {"--version"},
        {"--help"},
        {"encrypt", "--help"},
        {"read-table", "--demo", "--table", "T_USER"},
        {"generate", "--columns", example, "--out", dir.filePath(QStringLiteral("out")), "--class", "User", "--package",
         "com.acme"},
    };
    for (const QStringList& args : commands) {
        SCOPED_TRACE(args.join(' ').toStdString());
        const FullRun r = RunToFull(cli, args);
        EXPECT_EQ(r.code, 2) << r.err.toStdString();
        EXPECT_TRUE(r.err.endsWith(
            QStringLiteral("quorvane-cli: writing to standard output failed: No space left on device\n")))
            << r.err.toStdString();
    }
}
