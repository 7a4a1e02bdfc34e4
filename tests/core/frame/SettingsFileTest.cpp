/*
 * Checks the path helpers and the INI-style settings file. InitAppPaths derives the directory, the
 * base name and the file paths from an executable path. SettingsFile reads single values with a
 * fallback through ReadString and rewrites single keys in place through WriteString. WriteString
 * creates the file or section when needed and raises AppError naming the file when it cannot
 * write. readAll and writeAll prepare and inspect the raw bytes, so line endings, comments and key
 * order can be compared exactly.
 */
#include "frame/AppError.h"
#include "frame/AppPaths.h"
#include "frame/SettingsFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Returns an empty array when the file cannot be opened, so a missing file compares equal to an
// empty one.
QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// ASSERT_TRUE in a void helper only returns from this helper; the calling test carries on after a
// failed open.
void writeAll(const QString& path, const QByteArray& data)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(data);
}

} // namespace

TEST(AppPaths, DirHasTrailingSeparatorAndNameDropsExtension)
{
    // Only the last extension is dropped: my.tool.exe gives the name my.tool, and the settings
    // file swaps that extension for .ini in the same directory.
    InitAppPaths(QStringLiteral("/opt/q/bin/my.tool.exe"));
    EXPECT_EQ(AppDir(), QStringLiteral("/opt/q/bin/"));
    EXPECT_EQ(AppName(), QStringLiteral("my.tool"));
    EXPECT_EQ(SettingsFilePath(), QStringLiteral("/opt/q/bin/my.tool.ini"));
    // The local store keeps its fixed name whatever the executable is called.
    EXPECT_EQ(LocalStorePath(), QStringLiteral("/opt/q/bin/Quorvane.db"));
    EXPECT_EQ(ApplicationTitle, QStringLiteral("Quorvane "));
}

TEST(SettingsFile, MissingFileAndKeysGiveDefaultsButEmptyValueIsEmpty)
{
    QTemporaryDir dir;
    // The file does not exist yet; the temporary directory and everything in it are removed when
    // dir goes out of scope.
    const SettingsFile ini(dir.filePath(QStringLiteral("a.ini")));
    EXPECT_EQ(ini.ReadString(QStringLiteral("System"), QStringLiteral("IP"), QStringLiteral("127.0.0.1")),
              QStringLiteral("127.0.0.1"));
    EXPECT_FALSE(QFile::exists(ini.path())); // reading creates nothing

    // Section and key names match without regard to case, and blanks around a value are trimmed. A
    // key with nothing after = yields an empty string rather than the default, while an absent
    // section yields the default.
    writeAll(ini.path(), "[System]\r\nUser=\r\nPort = 1522 \r\n");
    EXPECT_EQ(ini.ReadString(QStringLiteral("System"), QStringLiteral("User"), QStringLiteral("x")), QString());
    EXPECT_EQ(ini.ReadString(QStringLiteral("system"), QStringLiteral("PORT"), QStringLiteral("1521")),
              QStringLiteral("1522"));
    EXPECT_EQ(ini.ReadString(QStringLiteral("Code"), QStringLiteral("User"), QStringLiteral("d")), QStringLiteral("d"));
}

TEST(SettingsFile, WritesInPlaceKeepingEverythingElse)
{
    QTemporaryDir dir;
    const SettingsFile ini(dir.filePath(QStringLiteral("a.ini")));
    // A CRLF file with a comment, a blank line before each later section and sections on both
    // sides of System, so a write must change only the matching lines.
    const QByteArray before = "; kept comment\r\n[Other]\r\nA=1\r\n\r\n[System]\r\nIP=10.0.0.1\r\nSID=ORCL\r\n\r\n[Tail]\r\nZ=9\r\n";
    writeAll(ini.path(), before);

    // Expected below: an existing key is replaced on its own line, and a new key goes after the
    // section's last key, ahead of the blank line. A new section goes at the end of the file, and
    // non-ASCII values are stored as UTF-8.
    ini.WriteString(QStringLiteral("System"), QStringLiteral("IP"), QStringLiteral("db.local"));
    ini.WriteString(QStringLiteral("System"), QStringLiteral("Password"), QStringLiteral("ABCD"));
    ini.WriteString(QStringLiteral("Code"), QStringLiteral("Author"), QStringLiteral("张三"));
    EXPECT_EQ(readAll(ini.path()),
              QByteArray("; kept comment\r\n[Other]\r\nA=1\r\n\r\n[System]\r\nIP=db.local\r\nSID=ORCL\r\nPassword=ABCD\r\n\r\n"
                         "[Tail]\r\nZ=9\r\n[Code]\r\nAuthor=") + QStringLiteral("张三").toUtf8() + "\r\n");
    EXPECT_EQ(ini.ReadString(QStringLiteral("Code"), QStringLiteral("Author"), {}), QStringLiteral("张三"));

    // LF files stay LF; a new file is created on first write.
    const SettingsFile lf(dir.filePath(QStringLiteral("lf.ini")));
    // Line endings follow the existing file, so the added line of an LF file ends in LF.
    writeAll(lf.path(), "[System]\nIP=a\n");
    lf.WriteString(QStringLiteral("System"), QStringLiteral("Port"), QStringLiteral("1521"));
    EXPECT_EQ(readAll(lf.path()), QByteArray("[System]\nIP=a\nPort=1521\n"));
}

TEST(SettingsFile, UnwritableLocationRaisesErrorNamingTheFile)
{
    // A folder where the file should be: no rights trick, so it fails as root too.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("blocked.ini"));
    // A directory at the file's path makes opening it for writing fail whatever the user's rights.
    ASSERT_TRUE(QDir().mkdir(path));
    try {
        SettingsFile(path).WriteString(QStringLiteral("System"), QStringLiteral("IP"), QStringLiteral("b"));
        FAIL() << "no error";
    } catch (const AppError& e) {
        EXPECT_TRUE(e.message().contains(path)) << e.what();
    }
}

TEST(SettingsFile, FailedWriteNamesTheFileAndLosesNothing)
{
    QTemporaryDir dir;
    const SettingsFile ini(dir.filePath(QStringLiteral("ro.ini")));
    writeAll(ini.path(), "[System]\nIP=a\n");
    // Owner read-only; the probe below skips the test when the process can still open the file for
    // writing, as a superuser can.
    QFile::setPermissions(ini.path(), QFile::ReadOwner);
    if (QFile(ini.path()).open(QIODevice::ReadWrite))
        GTEST_SKIP() << "running with rights that ignore file modes";
    try {
        ini.WriteString(QStringLiteral("System"), QStringLiteral("IP"), QStringLiteral("b"));
        FAIL() << "no error";
    } catch (const AppError& e) {
        EXPECT_TRUE(e.message().contains(ini.path())) << e.what();
    }
    // After the failed write the original bytes must be unchanged.
    EXPECT_EQ(readAll(ini.path()), QByteArray("[System]\nIP=a\n"));
}
