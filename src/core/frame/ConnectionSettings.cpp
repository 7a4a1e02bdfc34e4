#include "frame/ConnectionSettings.h"

#include "db/OracleConnectHints.h"
#include "frame/SettingsFile.h"

QString ConnectionSettings::Password() const
{
    return DecryptText(StoredPassword, CipherKey, 0);
}

void ConnectionSettings::SetPassword(const QString& password)
{
    StoredPassword = EncryptText(password, CipherKey, 0);
}

ConnectionSettings LoadConnectionSettings(const SettingsFile& file)
{
    ConnectionSettings s;
    s.IP = file.ReadString(kSystemSection, QStringLiteral("IP"), kDefaultHost);
    s.Port = file.ReadString(kSystemSection, QStringLiteral("Port"), kDefaultPort);
    s.User = file.ReadString(kSystemSection, QStringLiteral("User"), QString());
    s.StoredPassword = file.ReadString(kSystemSection, QStringLiteral("Password"), QString());
    s.SID = file.ReadString(kSystemSection, QStringLiteral("SID"), QString());
    s.CipherKey = CipherKeyText(file);
    s.OracleClient = file.ReadString(kSystemSection, OracleClientKey, QString()).trimmed();
    return s;
}

void SaveConnectionSettings(const SettingsFile& file, const ConnectionSettings& s)
{
    file.WriteString(kSystemSection, QStringLiteral("IP"), s.IP);
    file.WriteString(kSystemSection, QStringLiteral("Port"), s.Port);
    file.WriteString(kSystemSection, QStringLiteral("User"), s.User);
    file.WriteString(kSystemSection, QStringLiteral("Password"), s.StoredPassword);
    file.WriteString(kSystemSection, QStringLiteral("SID"), s.SID);
}
