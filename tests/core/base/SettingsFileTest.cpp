/*
 * Covers two pieces of process-wide file handling: where the program keeps its settings and local
 * store, and how an INI settings file is read and rewritten. The AppPaths functions keep shared
 * state. InitAppPaths and SetAppPaths fix the executable's folder and name, SetInstalledDirs and
 * SetDataDir redirect the folders, and every later path query reads that state. Tests that change
 * it put it back to the portable /usr/bin/ layout, so the tests that follow see the same start.
 * The SettingsFile tests show that reading never creates the file, that a write changes only the
 * line it targets, and that a failed write leaves every byte where it was.
 */
#include "FullDisk.h"
#include "core/base/AppError.h"
#include "core/base/AppPaths.h"
#include "core/base/SettingsFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringEncoder>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// A missing or unreadable file reads as an empty array, so a comparison against expected bytes
// fails instead of crashing.
QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// ASSERT_TRUE inside a void helper returns only from this helper; the calling test carries on even
// when the file could not be created.
void writeAll(const QString& path, const QByteArray& data)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(data);
}

} // namespace

TEST(AppPaths, DirHasTrailingSeparatorAndNameDropsExtension)
{
    // A writable folder of its own: the portable layout, everything beside the executable.
    QTemporaryDir tmp;
    // The folder is given with a trailing '/' so it can be compared directly with AppDir, which
    // keeps the separator.
    const QString bin = QDir(tmp.path()).filePath(QStringLiteral("bin")) + QLatin1Char('/');
    ASSERT_TRUE(QDir().mkpath(bin));
    // Only the last extension is dropped: "my.tool.exe" gives the name "my.tool" and the settings
    // file "my.tool.ini".
    InitAppPaths(bin + QStringLiteral("my.tool.exe"));
    EXPECT_EQ(AppDir(), bin);
    EXPECT_EQ(AppName(), QStringLiteral("my.tool"));
    EXPECT_EQ(SettingsFilePath(), bin + QStringLiteral("my.tool.ini"));
    // The local store keeps its fixed name whatever the executable is called.
    EXPECT_EQ(LocalStorePath(), bin + QStringLiteral("Quorvane.db"));
    // The title keeps its trailing space.
    EXPECT_EQ(ApplicationTitle, QStringLiteral("Quorvane "));
}

TEST(AppPaths, LayoutFollowsHowTheProgramWasPutOnTheMachine)
{
    QTemporaryDir tmp;
    const QDir root(tmp.path());
    // Creates the folder under the temporary root and returns it with a trailing '/', the form
    // ChooseDataLayout is given.
    const auto folder = [&](const QString& path) {
        EXPECT_TRUE(QDir().mkpath(root.filePath(path)));
        return root.filePath(path) + QLatin1Char('/');
    };
    // A copied folder or the build tree.
    EXPECT_EQ(ChooseDataLayout(folder(QStringLiteral("copy")), QStringLiteral("quorvane")), DataLayout::Portable);
    // The bin folder of an install prefix, even when it is writable (root, a staging DESTDIR).
    folder(QStringLiteral("usr/lib/quorvane"));
    // usr/lib/quorvane was created just before, so usr/bin here sits inside an install prefix,
    // although the test can write to it.
    const QString bin = folder(QStringLiteral("usr/bin"));
    EXPECT_EQ(ChooseDataLayout(bin, QStringLiteral("quorvane")), DataLayout::Installed);
    // ... unless the user put a settings file beside the executable: that copy stays
    // portable, for both programs alike (either program's file counts), so that the
    // command line sees the desktop program's local store and plans.
    writeAll(bin + QStringLiteral("quorvane.ini"), "[System]\r\n");
    // A settings file beside the executable turns the install prefix back into a portable copy,
    // whichever of the two program names is asked about.
    EXPECT_EQ(ChooseDataLayout(bin, QStringLiteral("quorvane")), DataLayout::Portable);
    EXPECT_EQ(ChooseDataLayout(bin, QStringLiteral("quorvane-cli")), DataLayout::Portable);
    QFile::remove(bin + QStringLiteral("quorvane.ini"));
    writeAll(bin + QStringLiteral("quorvane-cli.ini"), "[System]\r\n");
    // The command-line program's own settings file counts for the desktop name as well.
    EXPECT_EQ(ChooseDataLayout(bin, QStringLiteral("quorvane")), DataLayout::Portable);
    // A folder the user cannot write (root writes everywhere, so only checked for others).
    const QString locked = folder(QStringLiteral("locked"));
    // Owner read and execute only. The check below runs only when this really makes the folder
    // unwritable, which it does not for root.
    QFile::setPermissions(locked, QFile::ReadOwner | QFile::ExeOwner);
    if (!QFileInfo(locked).isWritable()) {
        EXPECT_EQ(ChooseDataLayout(locked, QStringLiteral("quorvane")), DataLayout::Installed);
    }
    // Write permission is given back so that QTemporaryDir can delete the folder.
    QFile::setPermissions(locked, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

// The XDG rules: a base folder variable counts only as an absolute path;
// otherwise the folder under HOME, and with no usable HOME none at all.
TEST(AppPaths, XdgFoldersIgnoreRelativeValuesAndNeedAHome)
{
    // In each case the variable's value, HOME, and the expected folder: "/x/conf/" loses its
    // trailing slash; an empty, relative or "./" value falls back to HOME plus ".config"; an empty
    // or relative HOME gives "" unless the value itself is absolute.
    const struct {
        const char* value;
        const char* home;
        const char* expected;
    } cases[] = {
        {"/x/conf", "/h", "/x/conf"},
        {"/x/conf/", "/h", "/x/conf"},
        {"", "/h", "/h/.config"},
        {"rel/conf", "/h", "/h/.config"},
        {"./conf", "/h", "/h/.config"},
        {"", "", ""},
        {"rel", "", ""},
        {"", "relhome", ""},
        {"/x/conf", "", "/x/conf"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(XdgBaseDir(QString::fromUtf8(c.value), QString::fromUtf8(c.home), QStringLiteral(".config")),
                  QString::fromUtf8(c.expected))
            << c.value << " / " << c.home;
}

// Installed, nothing is created at start; a command that uses the folders
// creates them, and with HOME unset it is told so.
TEST(AppPaths, UserFoldersAreCreatedOnUseAndAnUnsetHomeIsSaid)
{
    QTemporaryDir tmp;
    const QDir root(tmp.path());
    ASSERT_TRUE(QDir().mkpath(root.filePath(QStringLiteral("usr/lib/quorvane"))));
    ASSERT_TRUE(QDir().mkpath(root.filePath(QStringLiteral("usr/bin"))));
    // Each variable's old value is kept together with whether it was set at all, so an unset
    // variable is unset again rather than set to empty.
    struct Env {
        const char* name;
        QByteArray saved;
        bool had;
    } env[] = {{"HOME", qgetenv("HOME"), qEnvironmentVariableIsSet("HOME")},
               {"XDG_CONFIG_HOME", qgetenv("XDG_CONFIG_HOME"), qEnvironmentVariableIsSet("XDG_CONFIG_HOME")},
               {"XDG_DATA_HOME", qgetenv("XDG_DATA_HOME"), qEnvironmentVariableIsSet("XDG_DATA_HOME")}};
    // Runs however the test ends, ASSERT included, and also resets the app paths to the portable
    // /usr/bin/ layout so that later tests do not inherit the temporary install.
    struct Restore {
        Env* env;
        ~Restore()
        {
            // 3 is the size of the env array above.
            for (int i = 0; i < 3; ++i)
                env[i].had ? qputenv(env[i].name, env[i].saved) : qunsetenv(env[i].name);
            SetAppPaths(QStringLiteral("/usr/bin/"), QStringLiteral("quorvane"));
        }
    } restore{env};
    qputenv("HOME", root.filePath(QStringLiteral("home")).toUtf8());
    // A relative XDG_CONFIG_HOME is ignored, so the settings land under HOME/.config. With
    // XDG_DATA_HOME unset, the store lands under HOME/.local/share.
    qputenv("XDG_CONFIG_HOME", "relative");
    qunsetenv("XDG_DATA_HOME");
    InitAppPaths(root.filePath(QStringLiteral("usr/bin/quorvane-cli")));
    EXPECT_EQ(CurrentDataLayout(), DataLayout::Installed);
    EXPECT_EQ(SettingsFilePath(), root.filePath(QStringLiteral("home/.config/Quorvane/quorvane-cli.ini")));
    EXPECT_EQ(LocalStorePath(), root.filePath(QStringLiteral("home/.local/share/Quorvane/Quorvane.db")));
    // No problem is reported while HOME is usable, even though none of the folders exists yet.
    EXPECT_EQ(UserFoldersProblem(), QString());
    EXPECT_FALSE(QFileInfo::exists(root.filePath(QStringLiteral("home")))) << "created at start";
    // Only this call creates the config and data folders.
    RequireDataDirs();
    EXPECT_TRUE(QFileInfo(root.filePath(QStringLiteral("home/.config/Quorvane"))).isDir());
    EXPECT_TRUE(QFileInfo(root.filePath(QStringLiteral("home/.local/share/Quorvane"))).isDir());

    qunsetenv("HOME");
    qunsetenv("XDG_CONFIG_HOME");
    // The paths are initialised again so that the unset HOME is taken into account.
    InitAppPaths(root.filePath(QStringLiteral("usr/bin/quorvane-cli")));
    EXPECT_EQ(UserFoldersProblem(), kHomeUnsetText);
    try {
        // The missing HOME surfaces as an AppError carrying the same text UserFoldersProblem gave.
        RequireDataDirs();
        ADD_FAILURE() << "no error without HOME";
    } catch (const AppError& e) {
        EXPECT_EQ(e.message(), kHomeUnsetText);
    }
}

TEST(AppPaths, InstalledLayoutKeepsSettingsAndStoreApartAndDemoOverridesBoth)
{
    SetAppPaths(QStringLiteral("/usr/bin/"), QStringLiteral("quorvane"));
    // The config folder is given without a trailing separator and the data folder with one; both
    // resulting paths show a single '/' before the file name.
    SetInstalledDirs(QStringLiteral("/h/.config/Quorvane"), QStringLiteral("/h/.local/share/Quorvane/"));
    EXPECT_EQ(CurrentDataLayout(), DataLayout::Installed);
    EXPECT_EQ(SettingsFilePath(), QStringLiteral("/h/.config/Quorvane/quorvane.ini"));
    EXPECT_EQ(LocalStorePath(), QStringLiteral("/h/.local/share/Quorvane/Quorvane.db"));
    const DataFolders folders = CurrentDataFolders();
    // The demo folder sits under the data folder and the templates folder under the config folder,
    // both in native separators.
    EXPECT_EQ(folders.demoFolder, QDir::toNativeSeparators(QStringLiteral("/h/.local/share/Quorvane/demo")));
    EXPECT_EQ(folders.templatesFolder, QDir::toNativeSeparators(QStringLiteral("/h/.config/Quorvane/templates")));
    // The data-dir override moves both the settings file and the store into the demo folder.
    SetDataDir(QStringLiteral("/h/.local/share/Quorvane/demo"));
    EXPECT_EQ(SettingsFilePath(), QStringLiteral("/h/.local/share/Quorvane/demo/quorvane.ini"));
    EXPECT_EQ(LocalStorePath(), QStringLiteral("/h/.local/share/Quorvane/demo/Quorvane.db"));
    // An empty string clears the override, and the store goes back to the installed data folder.
    SetDataDir(QString());
    EXPECT_EQ(LocalStorePath(), QStringLiteral("/h/.local/share/Quorvane/Quorvane.db"));
    // SetAppPaths alone is enough to leave the installed layout, as the next check shows.
    SetAppPaths(QStringLiteral("/usr/bin/"), QStringLiteral("quorvane")); // back to portable for later tests
    EXPECT_EQ(CurrentDataLayout(), DataLayout::Portable);
}

TEST(SettingsFile, MissingFileAndKeysGiveDefaultsButEmptyValueIsEmpty)
{
    QTemporaryDir dir;
    // The file does not exist yet, so the read falls back to the given default.
    const SettingsFile ini(dir.filePath(QStringLiteral("a.ini")));
    EXPECT_EQ(ini.ReadString(QStringLiteral("System"), QStringLiteral("IP"), QStringLiteral("127.0.0.1")),
              QStringLiteral("127.0.0.1"));
    EXPECT_FALSE(QFile::exists(ini.path())); // reading creates nothing

    // "User=" is present but empty, and reads as empty rather than as the default. Section and key
    // are matched without regard to case, and the spaces in "Port = 1522 " are trimmed to give
    // "1522".
    writeAll(ini.path(), "[System]\r\nUser=\r\nPort = 1522 \r\n");
    EXPECT_EQ(ini.ReadString(QStringLiteral("System"), QStringLiteral("User"), QStringLiteral("x")), QString());
    EXPECT_EQ(ini.ReadString(QStringLiteral("system"), QStringLiteral("PORT"), QStringLiteral("1521")),
              QStringLiteral("1522"));
    // User exists only under [System], so a lookup under [Code] gets the default.
    EXPECT_EQ(ini.ReadString(QStringLiteral("Code"), QStringLiteral("User"), QStringLiteral("d")), QStringLiteral("d"));
}

TEST(SettingsFile, WritesInPlaceKeepingEverythingElse)
{
    QTemporaryDir dir;
    const SettingsFile ini(dir.filePath(QStringLiteral("a.ini")));
    const QByteArray before =
        "; kept comment\r\n[Other]\r\nA=1\r\n\r\n[System]\r\nIP=10.0.0.1\r\nSID=ORCL\r\n\r\n[Tail]\r\nZ=9\r\n";
    writeAll(ini.path(), before);

    // An existing key is replaced on its own line.
    ini.WriteString(QStringLiteral("System"), QStringLiteral("IP"), QStringLiteral("db.local"));
    // A new key goes at the end of its section, before the blank line that ends [System], so
    // [Tail] stays where it was.
    ini.WriteString(QStringLiteral("System"), QStringLiteral("Password"), QStringLiteral("ABCD"));
    // A new section is appended at the end of the file, with no blank line before it and with the
    // file's CRLF breaks. The value is written in UTF-8.
    ini.WriteString(QStringLiteral("Code"), QStringLiteral("Author"), QStringLiteral("张三"));
    EXPECT_EQ(readAll(ini.path()),
              QByteArray(
                  "; kept comment\r\n[Other]\r\nA=1\r\n\r\n[System]\r\nIP=db.local\r\nSID=ORCL\r\nPassword=ABCD\r\n\r\n"
                  "[Tail]\r\nZ=9\r\n[Code]\r\nAuthor=")
                  + QStringLiteral("张三").toUtf8() + "\r\n");
    EXPECT_EQ(ini.ReadString(QStringLiteral("Code"), QStringLiteral("Author"), {}), QStringLiteral("张三"));

    // LF files stay LF; a new file is created on first write.
    const SettingsFile lf(dir.filePath(QStringLiteral("lf.ini")));
    // The file uses LF only, so the appended Port line ends in LF as well.
    writeAll(lf.path(), "[System]\nIP=a\n");
    lf.WriteString(QStringLiteral("System"), QStringLiteral("Port"), QStringLiteral("1521"));
    EXPECT_EQ(readAll(lf.path()), QByteArray("[System]\nIP=a\nPort=1521\n"));
}

TEST(SettingsFile, UnwritableLocationRaisesErrorNamingTheFile)
{
    // A folder where the file should be: no rights trick, so it fails as root too.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("blocked.ini"));
    // A folder in the file's place makes the write fail without relying on permissions.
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
    // With the owner's read permission only, the write must fail. When opening for writing still
    // works (running as root), the test is skipped.
    QFile::setPermissions(ini.path(), QFile::ReadOwner);
    if (QFile(ini.path()).open(QIODevice::ReadWrite))
        GTEST_SKIP() << "running with rights that ignore file modes";
    try {
        ini.WriteString(QStringLiteral("System"), QStringLiteral("IP"), QStringLiteral("b"));
        FAIL() << "no error";
    } catch (const AppError& e) {
        EXPECT_TRUE(e.message().contains(ini.path())) << e.what();
    }
    // The failed write must leave the original bytes intact.
    EXPECT_EQ(readAll(ini.path()), QByteArray("[System]\nIP=a\n"));
}

TEST(SettingsFile, FullDiskLeavesTheFileByteIdentical)
{
    QTemporaryDir dir;
    const SettingsFile ini(dir.filePath(QStringLiteral("full.ini")));
    // The [System] lines alone take 79 bytes, already above the 64-byte limit, so any full rewrite
    // of the file has to run into it.
    const QByteArray before =
        "[System]\r\nIP=10.0.0.1\r\nPort=1521\r\nUser=app\r\nPassword=36634271ABCDEF\r\nSID=ORCL\r\n"
        "[Code]\r\nPackage=/src/com/acme\r\nClassName=User\r\nTableName=T_USER\r\nAuthor=dev\r\n";
    writeAll(ini.path(), before);
    {
        const FileSizeLimit full(64);
        ASSERT_TRUE(full.active());
        try {
            ini.WriteString(QStringLiteral("Code"), QStringLiteral("Author"), QStringLiteral("someone else"));
            ADD_FAILURE() << "no error";
        } catch (const AppError& e) {
            EXPECT_TRUE(e.message().contains(ini.path())) << e.what();
        }
    }
    EXPECT_EQ(readAll(ini.path()), before);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("full.ini")}) << "no temporary left";
}

TEST(SettingsFile, AWriteKeepsEveryOtherLinesBytes)
{
    // An older installation's file: a byte-order mark, a GBK user name, a
    // comment in GBK, a line without a final break.
    QStringEncoder gbk("GB18030");
    // Without a GB18030 codec the test cannot build its legacy bytes, so it is skipped.
    if (!gbk.isValid())
        GTEST_SKIP() << "no GB18030 codec in this Qt";
    const QByteArray user = gbk.encode(QStringLiteral("张三"));
    const QByteArray comment = gbk.encode(QStringLiteral("; 数据库"));
    QTemporaryDir dir;
    const SettingsFile ini(dir.filePath(QStringLiteral("old.ini")));
    // A byte-order mark, a GBK comment, a GBK user value, and a last line with no line break.
    writeAll(ini.path(), "\xEF\xBB\xBF" + comment + "\r\n[System]\r\nIP=a\r\nUser=" + user + "\r\nSID=ORCL");

    // The GBK value is still read back as the expected text.
    EXPECT_EQ(ini.ReadString(QStringLiteral("System"), QStringLiteral("User"), {}), QStringLiteral("张三"));
    ini.WriteString(QStringLiteral("System"), QStringLiteral("IP"), QStringLiteral("db.local"));
    // Only the IP line changes: the mark, the GBK bytes and the missing final break all stay as
    // they were.
    EXPECT_EQ(readAll(ini.path()),
              "\xEF\xBB\xBF" + comment + "\r\n[System]\r\nIP=db.local\r\nUser=" + user + "\r\nSID=ORCL");
    ini.WriteString(QStringLiteral("System"), QStringLiteral("Port"), QStringLiteral("1522"));
    ini.WriteString(QStringLiteral("Code"), QStringLiteral("Author"), QStringLiteral("李四"));
    // Appending after the unterminated SID line first adds a CRLF to it. The new section's value
    // is UTF-8, while the GBK user bytes stay untouched.
    EXPECT_EQ(readAll(ini.path()),
              "\xEF\xBB\xBF" + comment + "\r\n[System]\r\nIP=db.local\r\nUser=" + user
                  + "\r\nSID=ORCL\r\nPort=1522\r\n[Code]\r\nAuthor=" + QStringLiteral("李四").toUtf8() + "\r\n");
    EXPECT_EQ(ini.ReadString(QStringLiteral("System"), QStringLiteral("User"), {}), QStringLiteral("张三"));
}

TEST(SettingsFile, UnreadableFileIsAnErrorNamingIt)
{
    QTemporaryDir dir;
    QString path = dir.filePath(QStringLiteral("locked.ini"));
    writeAll(path, "[System]\nUser=app\n");
    // Every permission is removed. If the file can still be opened (root), a folder takes its
    // place, since it cannot be read as a file either.
    QFile::setPermissions(path, QFileDevice::Permissions());
    if (QFile(path).open(QIODevice::ReadOnly)) {
        // Rights that ignore file modes: a folder in the file's place cannot be read either.
        path = dir.filePath(QStringLiteral("folder.ini"));
        ASSERT_TRUE(QDir().mkdir(path));
    }
    try {
        // An unreadable file must throw an error naming the path, not read as an empty file and
        // return the default.
        SettingsFile(path).ReadString(QStringLiteral("System"), QStringLiteral("User"), QStringLiteral("default"));
        FAIL() << "an unreadable file read as an empty configuration";
    } catch (const AppError& e) {
        EXPECT_TRUE(e.message().contains(path)) << e.what();
    }
}
