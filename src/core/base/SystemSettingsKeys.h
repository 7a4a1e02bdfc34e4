#pragma once
// The keys of section System of the settings file: the target Oracle database,
// who logs in, and the two keys the program reads but never writes
// (CipherKey, OracleClient). Every reader and writer of the section names its
// keys through these constants.

#include <QString>

inline const QString kSystemSection = QStringLiteral("System");
inline const QString kIPKey = QStringLiteral("IP");
inline const QString kPortKey = QStringLiteral("Port");
inline const QString kUserKey = QStringLiteral("User"); // also the owner of the tables a generator reads
inline const QString kPasswordKey = QStringLiteral("Password");
inline const QString kSIDKey = QStringLiteral("SID");
inline const QString kCipherKeyKey = QStringLiteral("CipherKey");
// The Instant Client folder.
inline const QString kOracleClientKey = QStringLiteral("OracleClient");
