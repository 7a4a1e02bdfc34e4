#include "core/base/AppError.h"
#include "core/base/SettingsFile.h"
#include "core/frame/PasswordCipher.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

QString hexOf(const QByteArray& bytes)
{
    return QString::fromLatin1(bytes.toHex().toUpper());
}

// Known answers computed outside the project with the openssl command line:
//   key = 50 00 5A 00..00 ("PZD" -> 3 bytes of UTF-16LE), aes-*-ecb -nopad,
//   plaintext zero-filled to 16 bytes, then base64, then hex of each character.
struct KnownAnswer {
    const char* plain;
    int keySize;
    const char* stored;
};

} // namespace

TEST(PasswordCipher, KeyBufferCountsCharactersButCopiesBytes)
{
    EXPECT_EQ(hexOf(CipherKeyBuffer(QStringLiteral("PZD"), 0)),
              QStringLiteral("50005A") + QString(26, QLatin1Char('0')));
    EXPECT_EQ(CipherKeyBuffer(QStringLiteral("PZD"), 1).size(), 24);
    EXPECT_EQ(CipherKeyBuffer(QStringLiteral("PZD"), 2).size(), 32);
    // 20 characters against a 16-byte buffer: the first 16 bytes of UTF-16LE.
    const QString longKey = QStringLiteral("ABCDEFGHIJKLMNOPQRST");
    EXPECT_EQ(hexOf(CipherKeyBuffer(longKey, 0)), QStringLiteral("41004200430044004500460047004800"));
    // A non-ASCII character contributes both its bytes.
    EXPECT_EQ(hexOf(CipherKeyBuffer(QStringLiteral("中a"), 0)).left(4), QStringLiteral("2D4E"));
}

TEST(PasswordCipher, KnownAnswers)
{
    const KnownAnswer cases[] = {
#include "cipher_vectors.inc"
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.plain);
        EXPECT_EQ(EncryptText(QString::fromUtf8(c.plain), QStringLiteral("PZD"), c.keySize),
                  QString::fromLatin1(c.stored));
        EXPECT_EQ(DecryptText(QString::fromLatin1(c.stored), QStringLiteral("PZD"), c.keySize),
                  QString::fromUtf8(c.plain));
    }
}

TEST(PasswordCipher, StoredLengthTable)
{
    struct {
        int bytes;
        int digits;
    } table[] = {{1, 48}, {16, 48}, {17, 88}, {32, 88}, {33, 128}, {48, 128}, {49, 180}, {64, 180}};
    for (const auto& row : table) {
        SCOPED_TRACE(row.bytes);
        const QString plain(row.bytes, QLatin1Char('x'));
        for (int keySize : {0, 1, 2}) {
            const QString stored = EncryptText(plain, QStringLiteral("PZD"), keySize);
            EXPECT_EQ(stored.size(), row.digits);
            if (row.bytes > 48) {
                EXPECT_EQ(stored.mid(152, 4), QStringLiteral("0D0A"));
                EXPECT_EQ(stored.count(QStringLiteral("0D0A")), 1);
            }
            EXPECT_EQ(DecryptText(stored, QStringLiteral("PZD"), keySize), plain);
        }
    }
}

TEST(PasswordCipher, EmptyAndTrimmed)
{
    EXPECT_EQ(EncryptText(QString(), QStringLiteral("PZD"), 0), QString());
    EXPECT_EQ(EncryptText(QStringLiteral(" \t\r\n"), QStringLiteral("PZD"), 0), QString());
    EXPECT_EQ(DecryptText(QString(), QStringLiteral("PZD"), 0), QString());
    const QString stored = EncryptText(QStringLiteral("  secret \t"), QStringLiteral("PZD"), 0);
    EXPECT_EQ(stored, EncryptText(QStringLiteral("secret"), QStringLiteral("PZD"), 0));
    EXPECT_EQ(DecryptText(stored, QStringLiteral("PZD"), 0), QStringLiteral("secret"));
}

TEST(PasswordCipher, MalformedStoredForms)
{
    const QString good = EncryptText(QStringLiteral("tiger"), QStringLiteral("PZD"), 0);
    // Odd trailing digit: read alone as one character ("A" -> code 10, not in
    // the Base64 alphabet, so ignored).
    EXPECT_EQ(DecryptText(good + QLatin1Char('A'), QStringLiteral("PZD"), 0), QStringLiteral("tiger"));
    // Non-alphabet characters (here CR LF and blanks as digit pairs) are ignored.
    EXPECT_EQ(DecryptText(good.left(20) + QStringLiteral("0D0A20") + good.mid(20), QStringLiteral("PZD"), 0),
              QStringLiteral("tiger"));

    try {
        DecryptText(good.left(10) + QStringLiteral("ZZ") + good.mid(12), QStringLiteral("PZD"), 0);
        FAIL() << "no conversion error";
    } catch (const EConvertError& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("ZZ"))) << e.what();
    }
    // One Base64 quantum short: 12 bytes instead of 16.
    for (const QString& bad : {good.left(good.size() - 8), QStringLiteral("51554A44")}) {
        try {
            DecryptText(bad, QStringLiteral("PZD"), 0);
            FAIL() << "no size error for " << bad.toStdString();
        } catch (const EAESError& e) {
            EXPECT_EQ(e.message(), QStringLiteral("密文流与加密时的流,大小不对"));
        }
    }
    // A wrong key is not detected: some text comes back.
    EXPECT_NO_THROW(DecryptText(good, QStringLiteral("XYZ"), 0));
}

TEST(PasswordCipher, KeyTextComesFromSettingsWithBuiltInDefault)
{
    QTemporaryDir dir;
    const SettingsFile settings(dir.filePath(QStringLiteral("q.ini")));
    EXPECT_EQ(CipherKeyText(settings), QStringLiteral("PZD"));
    settings.WriteString(QStringLiteral("System"), QStringLiteral("CipherKey"), QStringLiteral("K2"));
    EXPECT_EQ(CipherKeyText(settings), QStringLiteral("K2"));
}
