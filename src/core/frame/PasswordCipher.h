#pragma once
// The stored form of the Oracle password in the settings file.
//
// AES-ECB (key of 128/192/256 bits chosen by keySize 0/1/2) over the UTF-8
// bytes of the trimmed text, last block zero-filled, then Base64 with CR LF
// after every 76th character, then every Base64 character written as two
// upper-case hex digits. DecryptText is the exact inverse.

#include <QByteArray>
#include <QString>

class SettingsFile;

QString EncryptText(const QString& text, const QString& keyText, int keySize);

// Throws EConvertError for a digit pair that is not hexadecimal and
// EAESError when the decoded size is not a whole number of blocks.
QString DecryptText(const QString& stored, const QString& keyText, int keySize);

// The key buffer: zero-filled, then min(buffer length, key characters) bytes
// copied from the key text's UTF-16LE bytes.
QByteArray CipherKeyBuffer(const QString& keyText, int keySize);

// The key text for the settings password: section System, key CipherKey,
// "PZD" when absent. Read only; the program never writes it.
inline const QString DefaultCipherKey = QStringLiteral("PZD");
QString CipherKeyText(const SettingsFile& settings);
