/*
 * Turns the settings password into its stored text and back. EncryptText trims the text,
 * zero-fills its UTF-8 bytes to whole 16-byte blocks and runs them through OpenSSL AES in ECB
 * mode, with padding off, under the key from CipherKeyBuffer. It then Base64-encodes the result,
 * adds a CR LF after every 76 characters, and writes each character as two hex digits. DecryptText
 * walks the same path backwards, and its final TrimControl drops the zero fill. Key text and key
 * size must match on both sides, since together they fix the key bytes and the AES variant.
 */
#include "PasswordCipher.h"

#include "core/base/AppError.h"
#include "core/base/SettingsFile.h"
#include "core/base/SystemSettingsKeys.h"
#include "core/base/TextUtil.h"

#include <openssl/evp.h>

#include <memory>

namespace {

constexpr int kBlock = 16;
constexpr int kLineLength = 76;

// keySize 1 gives 24 bytes and 2 gives 32; every other value, negative ones included, falls back
// to 16.
int keyLength(int keySize)
{
    switch (keySize) {
    case 1:
        return 24;
    case 2:
        return 32;
    default:
        return 16;
    }
}

// Chooses the AES variant from the key's byte count, so a buffer from CipherKeyBuffer always gets
// the matching variant.
const EVP_CIPHER* cipherFor(int keyBytes)
{
    switch (keyBytes) {
    case 24:
        return EVP_aes_192_ecb();
    case 32:
        return EVP_aes_256_ecb();
    default:
        return EVP_aes_128_ecb();
    }
}

// ECB over whole blocks, padding off. `data` is already a multiple of 16.
QByteArray aesEcb(const QByteArray& data, const QByteArray& key, bool encrypt)
{
    std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> ctx(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
    // One block of slack because EVP may write up to a block more than the input across the update
    // and final calls; the buffer is cut to the written count afterwards.
    QByteArray out(data.size() + kBlock, Qt::Uninitialized);
    int n1 = 0;
    int n2 = 0;
    const auto* k = reinterpret_cast<const unsigned char*>(key.constData());
    if (!ctx || EVP_CipherInit_ex(ctx.get(), cipherFor(int(key.size())), nullptr, k, nullptr, encrypt ? 1 : 0) != 1
        || EVP_CIPHER_CTX_set_padding(ctx.get(), 0) != 1
        || EVP_CipherUpdate(ctx.get(), reinterpret_cast<unsigned char*>(out.data()), &n1,
                            reinterpret_cast<const unsigned char*>(data.constData()), int(data.size()))
            != 1
        || EVP_CipherFinal_ex(ctx.get(), reinterpret_cast<unsigned char*>(out.data()) + n1, &n2) != 1) {
        throw EAESError(encrypt ? QStringLiteral("写入流错误") : QStringLiteral("读流错误"));
    }
    out.truncate(n1 + n2);
    return out;
}

int base64Value(char16_t c)
{
    if (c >= 'A' && c <= 'Z')
        return c - 'A';
    if (c >= 'a' && c <= 'z')
        return c - 'a' + 26;
    if (c >= '0' && c <= '9')
        return c - '0' + 52;
    if (c == '+')
        return 62;
    if (c == '/')
        return 63;
    return -1;
}

// Base64 decoding that skips every character outside the alphabet and stops
// at the first padding character.
QByteArray decodeBase64Lenient(const QString& text)
{
    QByteArray out;
    quint32 acc = 0;
    int bits = 0;
    // Example: "TQ" gives T=19 and Q=16; after Q the accumulator holds 12 bits, 4 remain after
    // taking 8, and (1232 >> 4) & 0xFF = 77 is appended. Only the low bits are ever read, so bits
    // shifted out of the 32-bit accumulator do no harm.
    for (const QChar ch : text) {
        if (ch == QLatin1Char('='))
            break;
        const int v = base64Value(ch.unicode());
        if (v < 0)
            continue;
        acc = (acc << 6) | quint32(v);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out.append(char((acc >> bits) & 0xFF));
        }
    }
    return out;
}

int hexValue(char16_t c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

} // namespace

QByteArray CipherKeyBuffer(const QString& keyText, int keySize)
{
    // Example: keySize 0 with key text "PZD" gives a 16-byte buffer and n = 3, so it holds 0x50,
    // 0x00, 0x5A and thirteen zeros; only bytes of the first two characters are taken.
    const int length = keyLength(keySize);
    QByteArray key(length, '\0');
    // The count is characters, the copy is bytes of the UTF-16LE encoding.
    const int n = std::min<int>(length, int(keyText.size()));
    for (int i = 0; i < n; ++i) {
        const char16_t unit = keyText[i / 2].unicode();
        key[i] = char((i % 2 == 0) ? (unit & 0xFF) : (unit >> 8));
    }
    return key;
}

QString EncryptText(const QString& text, const QString& keyText, int keySize)
{
    QByteArray plain = TrimControl(text).toUtf8();
    if (plain.isEmpty())
        return {};
    // Example: a 5-byte text gets 11 zero bytes; its 16-byte cipher text becomes 24 Base64
    // characters and 48 hex digits.
    if (plain.size() % kBlock != 0)
        plain.append(QByteArray(kBlock - plain.size() % kBlock, '\0'));
    const QByteArray base64 = aesEcb(plain, CipherKeyBuffer(keyText, keySize), true).toBase64();

    QString stored;
    // Room for two hex digits per Base64 character plus four ("0D0A") per line break.
    stored.reserve(base64.size() * 2 + base64.size() / kLineLength * 4);
    static const char digits[] = "0123456789ABCDEF";
    const auto put = [&stored](unsigned char c) {
        stored += QLatin1Char(digits[c >> 4]);
        stored += QLatin1Char(digits[c & 0xF]);
    };
    for (qsizetype i = 0; i < base64.size(); ++i) {
        put(static_cast<unsigned char>(base64[i]));
        if ((i + 1) % kLineLength == 0) {
            put('\r');
            put('\n');
        }
    }
    return stored;
}

QString DecryptText(const QString& stored, const QString& keyText, int keySize)
{
    QString base64;
    base64.reserve(stored.size() / 2 + 1);
    // An odd trailing digit is read on its own as a one-digit value.
    for (qsizetype i = 0; i < stored.size(); i += 2) {
        const QString pair = stored.mid(i, 2);
        int value = 0;
        for (const QChar c : pair) {
            const int d = hexValue(c.unicode());
            if (d < 0)
                throw EConvertError(QStringLiteral("'%1' 不是有效的十六进制数.").arg(pair));
            value = value * 16 + d;
        }
        base64 += QChar(char16_t(value));
    }

    const QByteArray cipher = decodeBase64Lenient(base64);
    // The size check comes first; an empty cipher text passes it and gives an empty result without
    // calling AES.
    if (cipher.size() % kBlock != 0)
        throw EAESError(QStringLiteral("密文流与加密时的流,大小不对"));
    if (cipher.isEmpty())
        return {};
    const QByteArray plain = aesEcb(cipher, CipherKeyBuffer(keyText, keySize), false);
    return TrimControl(QString::fromUtf8(plain));
}

QString CipherKeyText(const SettingsFile& settings)
{
    return settings.ReadString(kSystemSection, kCipherKeyKey, DefaultCipherKey);
}
