#pragma once
// Section System of the settings file: where the target Oracle database is
// and who logs in. Written by the data-source dialog, read by it, by the data
// module's StartConnection and by the command line.
//
// The password is kept in the file only in the cipher's stored form; its key
// text is the setting CipherKey of the same section, which the program reads
// but never writes.

#include "core/base/SystemSettingsKeys.h"
#include "core/frame/PasswordCipher.h"

#include <QString>

class SettingsFile;

inline const QString kDefaultHost = QStringLiteral("127.0.0.1");
inline const QString kDefaultPort = QStringLiteral("1521");

struct ConnectionSettings {
    QString IP = kDefaultHost;
    QString Port = kDefaultPort; // decimal digits, as stored
    QString User;                // also the owner of the tables a generator reads
    QString StoredPassword;      // key Password: the cipher's stored form
    QString SID;
    QString CipherKey = DefaultCipherKey; // key text of the password cipher
    QString OracleClient;                 // Instant Client folder, trimmed; empty: none

    // The password itself. Throws EConvertError or EAESError when the stored
    // form is damaged.
    QString Password() const;
    // Stores `password` (trimmed by the cipher) in its stored form.
    void SetPassword(const QString& password);
};

// Reads IP, Port, User, Password, SID, CipherKey and OracleClient; a missing
// key reads as its default. Nothing is decrypted here.
ConnectionSettings LoadConnectionSettings(const SettingsFile& file);

// Writes IP, Port, User, Password (stored form) and SID, in this order; a
// failed write throws AppError naming the file and leaves the keys after it
// unwritten. CipherKey and OracleClient are never written.
void SaveConnectionSettings(const SettingsFile& file, const ConnectionSettings& settings);
