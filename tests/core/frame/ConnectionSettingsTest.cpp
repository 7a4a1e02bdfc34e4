/*
 * Tests loading and saving connection settings in the System section of a settings file. Missing
 * keys take defaults, and saving writes IP, Port, User, Password and SID in that order after an
 * existing CipherKey, with the password encrypted under that key. A stored password that cannot be
 * decrypted is only reported when Password() is called, not when the settings are loaded.
 */
#include "core/base/AppError.h"
#include "core/base/SettingsFile.h"
#include "core/frame/ConnectionSettings.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

TEST(ConnectionSettings, MissingKeysReadAsTheirDefaults)
{
    QTemporaryDir dir;
    // The file does not exist, so every field takes its default.
    const ConnectionSettings s = LoadConnectionSettings(SettingsFile(dir.filePath(QStringLiteral("none.ini"))));
    EXPECT_EQ(s.IP, QStringLiteral("127.0.0.1"));
    EXPECT_EQ(s.Port, QStringLiteral("1521"));
    EXPECT_EQ(s.User, QString());
    EXPECT_EQ(s.SID, QString());
    EXPECT_EQ(s.CipherKey, QStringLiteral("PZD"));
    EXPECT_EQ(s.Password(), QString());
}

TEST(ConnectionSettings, SaveWritesTheFiveKeysInOrderWithThePasswordInStoredForm)
{
    QTemporaryDir dir;
    const SettingsFile file(dir.filePath(QStringLiteral("q.ini")));
    // The key is written before saving, so it stays first in the file and encrypts the password.
    file.WriteString(QStringLiteral("System"), QStringLiteral("CipherKey"), QStringLiteral("OtherKey"));

    ConnectionSettings s = LoadConnectionSettings(file);
    s.IP = QStringLiteral("db1");
    s.Port = QStringLiteral("1522");
    s.User = QStringLiteral("scott");
    // The blanks around the password are trimmed: the stored form is that of "tiger 口令" and it
    // reads back without them.
    s.SetPassword(QStringLiteral(" tiger 口令 "));
    s.SID = QStringLiteral("XE");
    SaveConnectionSettings(file, s);

    QFile f(file.path());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(f.readAll());
    EXPECT_EQ(text,
              QStringLiteral("[System]\nCipherKey=OtherKey\nIP=db1\nPort=1522\nUser=scott\nPassword=%1\nSID=XE\n")
                  .arg(EncryptText(QStringLiteral("tiger 口令"), QStringLiteral("OtherKey"), 0)));

    const ConnectionSettings back = LoadConnectionSettings(file);
    EXPECT_EQ(back.Password(), QStringLiteral("tiger 口令"));
    EXPECT_EQ(back.User, QStringLiteral("scott"));
}

TEST(ConnectionSettings, ADamagedPasswordFailsOnlyWhenDecrypted)
{
    QTemporaryDir dir;
    const SettingsFile file(dir.filePath(QStringLiteral("q.ini")));
    file.WriteString(QStringLiteral("System"), QStringLiteral("User"), QStringLiteral("scott"));
    file.WriteString(QStringLiteral("System"), QStringLiteral("Password"), QStringLiteral("ZZ"));
    const ConnectionSettings s = LoadConnectionSettings(file);
    EXPECT_EQ(s.User, QStringLiteral("scott"));
    // Loading succeeded above; only decrypting "ZZ" throws.
    EXPECT_THROW(s.Password(), EConvertError);
}
