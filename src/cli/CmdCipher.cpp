// encrypt / decrypt: the settings password's stored form.

#include "CliCommands.h"
#include "CliSupport.h"
#include "core/base/AppError.h"
#include "core/frame/PasswordCipher.h"

namespace {

// Shared by encrypt and decrypt: parses the options, checks the key size, then prints the result
// of EncryptText or DecryptText followed by a line break. It exits 0 when text is printed, help
// included. Any usage error, a key size other than 0, 1 or 2, or an AppError from the cipher exits
// 2.
int runCipher(const QStringList& args, bool encrypt)
{
    const CliArgs cli(args, {QStringLiteral("key-text"), QStringLiteral("key-size")}, {QStringLiteral("help")});
    if (!cli.ok())
        return UsageError(cli.error());
    if (cli.has(QStringLiteral("help"))) {
        Out(encrypt ? QStringLiteral("usage: quorvane-cli encrypt [--key-text TEXT] [--key-size 0|1|2] TEXT\n"
                                     "  prints the stored form of TEXT (the settings password's form)\n")
                    : QStringLiteral("usage: quorvane-cli decrypt [--key-text TEXT] [--key-size 0|1|2] STORED\n"
                                     "  prints the text of a stored form\n"));
        return 0;
    }
    if (cli.positional().size() != 1)
        return UsageError(encrypt ? QStringLiteral("encrypt needs exactly one TEXT")
                                  : QStringLiteral("decrypt needs exactly one STORED text"));
    const QString keyText = cli.value(QStringLiteral("key-text"), DefaultCipherKey);
    const QString sizeText = cli.value(QStringLiteral("key-size"), QStringLiteral("0"));
    // The size is compared as text, so "01" or " 1" is refused rather than read as 1 by toInt.
    if (sizeText != QLatin1String("0") && sizeText != QLatin1String("1") && sizeText != QLatin1String("2"))
        return UsageError(QStringLiteral("--key-size must be 0, 1 or 2, not \"%1\"").arg(sizeText));
    try {
        const QString& input = cli.positional().first();
        Out((encrypt ? EncryptText(input, keyText, sizeText.toInt()) : DecryptText(input, keyText, sizeText.toInt()))
            + QLatin1Char('\n'));
        return 0;
    } catch (const AppError& e) {
        // An AppError from the cipher counts as bad input: its message goes to stderr with exit 2.
        return UsageError(e.message());
    }
}

} // namespace

int CmdEncrypt(const QStringList& args)
{
    return runCipher(args, true);
}
int CmdDecrypt(const QStringList& args)
{
    return runCipher(args, false);
}
