/*
 * Maps section System of a SettingsFile to and from ConnectionSettings. The password travels in
 * its stored form both ways and becomes clear text only in Password(), using the key text read
 * alongside it.
 */
#include "core/frame/ConnectionSettings.h"

#include "core/base/SettingsFile.h"
#include "core/db/OracleConnectHints.h"

QString ConnectionSettings::Password() const
{
    // The same third argument is used here and in SetPassword, so the round trip matches.
    return DecryptText(StoredPassword, CipherKey, 0);
}

void ConnectionSettings::SetPassword(const QString& password)
{
    StoredPassword = EncryptText(password, CipherKey, 0);
}

ConnectionSettings LoadConnectionSettings(const SettingsFile& file)
{
    ConnectionSettings s;
    s.IP = file.ReadString(kSystemSection, kIPKey, kDefaultHost);
    s.Port = file.ReadString(kSystemSection, kPortKey, kDefaultPort);
    s.User = file.ReadString(kSystemSection, kUserKey, QString());
    s.StoredPassword = file.ReadString(kSystemSection, kPasswordKey, QString());
    s.SID = file.ReadString(kSystemSection, kSIDKey, QString());
    // The key text comes from CipherKeyText rather than a plain ReadString of the section.
    s.CipherKey = CipherKeyText(file);
    // Surrounding blanks are dropped on read, so a blank-only value counts as no client folder.
    s.OracleClient = file.ReadString(kSystemSection, kOracleClientKey, QString()).trimmed();
    return s;
}

void SaveConnectionSettings(const SettingsFile& file, const ConnectionSettings& s)
{
    file.WriteString(kSystemSection, kIPKey, s.IP);
    file.WriteString(kSystemSection, kPortKey, s.Port);
    file.WriteString(kSystemSection, kUserKey, s.User);
    file.WriteString(kSystemSection, kPasswordKey, s.StoredPassword);
    file.WriteString(kSystemSection, kSIDKey, s.SID);
}
