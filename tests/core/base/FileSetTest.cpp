// A set of files written together: what a crash or a failure between its
// steps leaves, the permissions of new and replaced files, and the system's
// own text for a full disk.

#include "FullDisk.h"
#include "core/base/AppError.h"
#include "core/base/FileSet.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

std::string S(const QString& s)
{
    return s.toStdString();
}

QByteArray Bytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

void Write(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

const QList<FileText> kNew = {{"a.java", "new a"}, {"b.java", "new b"}, {"c.java", "new c"}};

// The old set: a and b exist, c is new.
void WriteOld(const QString& dir)
{
    Write(dir + "/a.java", "old a");
    Write(dir + "/b.java", "old b");
}

mode_t ModeOf(const QString& path)
{
    struct stat st { };
    ::stat(QFile::encodeName(path).constData(), &st);
    return st.st_mode & 07777;
}

// Restores the hook and the umask however a test ends.
struct Cleanup {
    ~Cleanup() { SetFileSetStepHook({}); }
};

} // namespace

TEST(FileSet, AProcessKilledBetweenAnyTwoStepsLeavesEveryTargetOldOrNew)
{
    const struct {
        FileSetStep step;
        qsizetype index;
    } points[] = {
        {FileSetStep::TempsWritten, -1}, {FileSetStep::BeforeReplace, 0}, {FileSetStep::AfterReplace, 0},
        {FileSetStep::BeforeReplace, 1}, {FileSetStep::AfterReplace, 1},  {FileSetStep::BeforeReplace, 2},
    };
    for (const auto& point : points) {
        SCOPED_TRACE(int(point.step) * 10 + int(point.index));
        QTemporaryDir tmp;
        WriteOld(tmp.path());
        std::fflush(nullptr);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // The child ends at this point as kill -9 would end it: no undo, no clean-up.
            SetFileSetStepHook([&point](FileSetStep step, qsizetype index) {
                if (step == point.step && index == point.index)
                    ::_exit(0);
            });
            try {
                WriteFileSet(tmp.path(), kNew);
            } catch (...) {
            }
            ::_exit(3); // the point was never reached
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the set ended before the point";
        for (const char* name : {"a.java", "b.java"}) {
            const QByteArray now = Bytes(tmp.filePath(name));
            EXPECT_TRUE(now == "old " + QByteArray(name).left(1) || now == "new " + QByteArray(name).left(1))
                << name << ": " << now.toStdString();
        }
    }
}

TEST(FileSet, AFailureBetweenTheStepsPutsEveryOldFileBack)
{
    Cleanup cleanup;
    for (qsizetype failAt = 0; failAt < 3; ++failAt) {
        SCOPED_TRACE(failAt);
        QTemporaryDir tmp;
        WriteOld(tmp.path());
        SetFileSetStepHook([failAt](FileSetStep step, qsizetype index) {
            if (step == FileSetStep::BeforeReplace && index == failAt)
                throw AppError("injected");
        });
        EXPECT_THROW(WriteFileSet(tmp.path(), kNew), AppError);
        EXPECT_EQ(Bytes(tmp.filePath("a.java")), "old a");
        EXPECT_EQ(Bytes(tmp.filePath("b.java")), "old b");
        EXPECT_EQ(QDir(tmp.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
                  (QStringList{"a.java", "b.java"}))
            << "nothing new, no temporary file left";
    }
}

// A file that already holds its new bytes stays the same file (same inode,
// no rename); the others are replaced; a failure later in the set leaves the
// unchanged file in place too.
TEST(FileSet, AFileThatAlreadyHoldsItsBytesIsLeftAsItIs)
{
    Cleanup cleanup;
    const auto inode = [](const QString& path) {
        struct stat st { };
        ::stat(QFile::encodeName(path).constData(), &st);
        return st.st_ino;
    };
    QTemporaryDir tmp;
    Write(tmp.filePath("a.java"), "new a");
    Write(tmp.filePath("b.java"), "old b");
    const ino_t a = inode(tmp.filePath("a.java"));
    const ino_t b = inode(tmp.filePath("b.java"));
    WriteFileSet(tmp.path(), kNew);
    EXPECT_EQ(inode(tmp.filePath("a.java")), a);
    EXPECT_NE(inode(tmp.filePath("b.java")), b);
    for (const char* name : {"a.java", "b.java", "c.java"})
        EXPECT_EQ(Bytes(tmp.filePath(name)), "new " + QByteArray(name).left(1)) << name;

    Write(tmp.filePath("b.java"), "old b");
    SetFileSetStepHook([](FileSetStep step, qsizetype index) {
        if (step == FileSetStep::BeforeReplace && index == 2)
            throw AppError("injected");
    });
    const QList<FileText> next = {{"a.java", "new a"}, {"b.java", "next b"}, {"c.java", "next c"}};
    EXPECT_THROW(WriteFileSet(tmp.path(), next), AppError);
    EXPECT_EQ(Bytes(tmp.filePath("a.java")), "new a");
    EXPECT_EQ(Bytes(tmp.filePath("b.java")), "old b");
    EXPECT_EQ(Bytes(tmp.filePath("c.java")), "new c");
    EXPECT_EQ(QDir(tmp.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
              (QStringList{"a.java", "b.java", "c.java"}));
}

TEST(FileSet, NewFilesFollowTheUmaskReplacedOnesKeepTheirModeAndReadOnlyOnesStay)
{
    QTemporaryDir tmp;
    WriteOld(tmp.path());
    ASSERT_EQ(::chmod(QFile::encodeName(tmp.filePath("a.java")).constData(), 0640), 0);
    const mode_t previous = ::umask(077);
    WriteFileSet(tmp.path(), kNew);
    ::umask(previous);
    EXPECT_EQ(ModeOf(tmp.filePath("a.java")), mode_t(0640));
    EXPECT_EQ(ModeOf(tmp.filePath("c.java")), mode_t(0600));
    EXPECT_EQ(Bytes(tmp.filePath("c.java")), "new c");

    // A file without its owner's write permission is never replaced, whoever runs the program.
    ASSERT_EQ(::chmod(QFile::encodeName(tmp.filePath("b.java")).constData(), 0444), 0);
    try {
        WriteFileSet(tmp.path(), {{"a.java", "newer a"}, {"b.java", "newer b"}});
        ADD_FAILURE() << "a read-only file was replaced";
    } catch (const AppError& e) {
        EXPECT_EQ(S(e.message()), S("无法写入文件 \"" + tmp.filePath("b.java") + "\": 文件只读"));
    }
    EXPECT_EQ(Bytes(tmp.filePath("a.java")), "new a");
    EXPECT_EQ(ModeOf(tmp.filePath("b.java")), mode_t(0444));
}

TEST(FileSet, AFullDiskIsReportedWithTheSystemsText)
{
    QTemporaryDir tmp;
    WriteOld(tmp.path());
    QString message;
    {
        const FileSizeLimit full(3);
        ASSERT_TRUE(full.active());
        try {
            WriteFileSet(tmp.path(), kNew);
        } catch (const AppError& e) {
            message = e.message();
        }
    }
    EXPECT_EQ(S(message), S("无法写入文件 \"" + tmp.filePath("a.java") + "\": File too large"));
    EXPECT_EQ(Bytes(tmp.filePath("a.java")), "old a");
    QString reason;
    {
        const FileSizeLimit full(3);
        EXPECT_FALSE(TryWriteFileWhole(tmp.filePath("b.java"), "new b", &reason));
    }
    EXPECT_EQ(S(reason), "File too large");
    EXPECT_EQ(Bytes(tmp.filePath("b.java")), "old b");
}

// A file system without modes (FAT through FUSE) refuses to change one: the
// file is written all the same. Any other failure still stops the write.
TEST(FileSet, AFileSystemWithoutModesStillTakesTheFile)
{
    QTemporaryDir tmp;
    WriteOld(tmp.path());
    struct RestoreModeHook {
        ~RestoreModeHook() { SetFileModeHook({}); }
    } restore;
    const struct {
        int error;
        bool written;
    } cases[] = {{ENOSYS, true}, {EOPNOTSUPP, true}, {EPERM, true}, {EIO, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.error);
        SetFileModeHook([&](int, unsigned) {
            errno = c.error;
            return -1;
        });
        Write(tmp.filePath("a.java"), "old a");
        Write(tmp.filePath("b.java"), "old b");
        QString reason;
        EXPECT_EQ(TryWriteFileWhole(tmp.filePath("a.java"), "new a", &reason), c.written) << S(reason);
        EXPECT_EQ(Bytes(tmp.filePath("a.java")), c.written ? "new a" : "old a");
        bool setWritten = true;
        try {
            WriteFileSet(tmp.path(), {{"b.java", "new b"}});
        } catch (const AppError&) {
            setWritten = false;
        }
        EXPECT_EQ(setWritten, c.written);
        EXPECT_EQ(Bytes(tmp.filePath("b.java")), c.written ? "new b" : "old b");
    }
    EXPECT_EQ(QDir(tmp.path()).entryList(QDir::Files | QDir::Hidden).size(), 2) << "no temporary file left";
}

// Only a regular file is replaced: a FIFO, a folder or a device of that name
// stays what it is ("同名的不是文件"), and the check before the work says so.
TEST(FileSet, ATargetThatIsNotARegularFileIsNeverReplaced)
{
    QTemporaryDir tmp;
    const QString fifo = tmp.filePath("pipe");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0644), 0);
    ASSERT_TRUE(QDir(tmp.path()).mkdir("folder"));
    for (const QString& path : {fifo, tmp.filePath("folder")}) {
        SCOPED_TRACE(S(path));
        QString reason;
        EXPECT_FALSE(CanWriteFileWhole(path, &reason));
        EXPECT_EQ(S(reason), "同名的不是文件");
        reason.clear();
        EXPECT_FALSE(TryWriteFileWhole(path, "text", &reason));
        EXPECT_EQ(S(reason), "同名的不是文件");
    }
    struct stat st { };
    ASSERT_EQ(::lstat(QFile::encodeName(fifo).constData(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
    QString reason;
    EXPECT_TRUE(CanWriteFileWhole(tmp.filePath("new.csv"), &reason)) << S(reason);
    EXPECT_FALSE(CanWriteFileWhole(tmp.filePath("no/such/new.csv"), &reason));
    EXPECT_EQ(S(reason), "No such file or directory");
    EXPECT_EQ(QDir(tmp.path()).entryList(QDir::Files | QDir::Hidden).size(), 0) << "the checks leave nothing";
}
