// quorvane-cli encrypt / decrypt, run as a user runs them.

#include "CliRunner.h"

#include <QProcess>
#include <QString>

#include <gtest/gtest.h>

namespace {

// Gives the tests one short name for launching the command line program; the CliRun it returns
// carries the exit code, stdout and stderr that the tests below check.
CliRun cli(const QStringList& args)
{
    return RunCli(args);
}

} // namespace

TEST(CipherCommand, KnownAnswerAndRoundTrip)
{
    // AES-128-ECB of "tiger" zero-filled, key 50 00 5A, computed with openssl.
    const QString stored = QStringLiteral("36634271426155656C432B4B715A7839366E7A5876673D3D");
    // Encrypting the fixed plaintext must print exactly the stored hex text plus a newline, and
    // decrypting that text must give the plaintext back; both runs exit 0.
    CliRun r = cli({QStringLiteral("encrypt"), QStringLiteral("tiger")});
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.out, stored + QLatin1Char('\n'));
    r = cli({QStringLiteral("decrypt"), stored});
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.out, QStringLiteral("tiger\n"));
}

// Every length is run at key sizes 0, 1 and 2, so 24 encrypt and decrypt pairs; up to 48 bytes
// each further 16-byte block adds 40 digits (48, 88, 128), and the fourth block adds 52 (128 to
// 180).
TEST(CipherCommand, StoredLengthsFollowTheBlockAndLineRules)
{
    struct {
        int bytes;
        int digits;
    } table[] = {{1, 48}, {16, 48}, {17, 88}, {32, 88}, {33, 128}, {48, 128}, {49, 180}, {64, 180}};
    for (const auto& row : table) {
        for (const char* keySize : {"0", "1", "2"}) {
            SCOPED_TRACE(
                QStringLiteral("%1 bytes, key size %2").arg(row.bytes).arg(QLatin1String(keySize)).toStdString());
            const QString plain(row.bytes, QLatin1Char('p'));
            CliRun r = cli({QStringLiteral("encrypt"), QStringLiteral("--key-size"), QLatin1String(keySize), plain});
            ASSERT_EQ(r.code, 0);
            const QString stored = r.out.trimmed();
            EXPECT_EQ(stored.size(), row.digits);
            // Only outputs of more than 48 bytes are long enough to carry the pair 0D0A, checked
            // at digits 152 to 155.
            if (row.bytes > 48) {
                EXPECT_EQ(stored.mid(152, 4), QStringLiteral("0D0A"));
            }
            r = cli({QStringLiteral("decrypt"), QStringLiteral("--key-size"), QLatin1String(keySize), stored});
            EXPECT_EQ(r.out, plain + QLatin1Char('\n'));
        }
    }
}

// A bad hex pair and a ciphertext of the wrong size must both end with exit 2, the quoted fault on
// stderr and nothing on stdout.
TEST(CipherCommand, MalformedInputExitsTwoWithTheErrorText)
{
    struct {
        const char* stored;
        const char* message;
    } cases[] = {
        {"51554AZZ", "'ZZ'"},
        {"51554A44", "密文流与加密时的流,大小不对"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        const CliRun r = cli({QStringLiteral("decrypt"), QLatin1String(c.stored)});
        EXPECT_EQ(r.code, 2);
        EXPECT_TRUE(r.err.contains(QString::fromUtf8(c.message))) << r.err.toStdString();
        EXPECT_TRUE(r.out.isEmpty());
    }
    // Key size 3 lies outside the accepted 0 to 2, and encrypt without a plaintext lacks its
    // argument; both are usage errors with exit 2.
    EXPECT_EQ(
        cli({QStringLiteral("encrypt"), QStringLiteral("--key-size"), QStringLiteral("3"), QStringLiteral("x")}).code,
        2);
    EXPECT_EQ(cli({QStringLiteral("encrypt")}).code, 2);
}

TEST(CipherCommand, HelpPrintsTheUsage)
{
    // Both commands must print their usage line to stdout, exit 0 and leave stderr empty.
    for (const char* command : {"encrypt", "decrypt"}) {
        const CliRun r = cli({QString::fromLatin1(command), QStringLiteral("--help")});
        EXPECT_EQ(r.code, 0) << command;
        EXPECT_TRUE(r.out.startsWith(QStringLiteral("usage: quorvane-cli %1 ").arg(QLatin1String(command))))
            << r.out.toStdString();
        EXPECT_EQ(r.err, QString()) << command;
    }
}
