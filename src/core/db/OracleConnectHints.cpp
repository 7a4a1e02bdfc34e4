/*
 * Matches an Oracle error message against known NJS, DPI and ORA codes and returns text in the
 * program's language. OracleConnectHint and OracleStatementHint give a remedy line or an empty
 * text, while OracleConnectLead always gives an opening sentence. WithHint puts a hint under the
 * message. Checks run in a fixed order and the first match wins.
 */
#include "OracleConnectHints.h"

#include "core/base/Platform.h"
#include "core/base/SystemSettingsKeys.h"

#include <QRegularExpression>

namespace {

// Matches anywhere in the message; each pattern anchors itself with ^ where the code must open the
// message.
bool Starts(const QString& error, const char* pattern)
{
    return QRegularExpression(QString::fromLatin1(pattern)).match(error).hasMatch();
}

// How to give the program an Instant Client.
QString ClientStep()
{
    // %1 is filled from kOracleClientKey, so the step names the same setting the DPI hint names.
    return QStringLiteral("请安装 Oracle Instant Client 19 或更高版本 (Basic 或 Basic Light 包), "
                          "在设置文件的 [System] 节中加一行 %1=<Instant Client 的文件夹>, 然后重新连接.")
        .arg(kOracleClientKey);
}

} // namespace

QString OracleConnectHint(const QString& error, const QString& clientDir)
{
    if (Starts(error, "^NJS-138:"))
        return QStringLiteral("提示: 数据库服务器的版本低于 12.1 (例如 11g), 直连模式不支持. ") + ClientStep();
    if (Starts(error, "^NJS-116:"))
        return QStringLiteral(
                   "提示: 该帐号的密码只有旧式的 10G 验证码 (常见于升级后设置了 SEC_CASE_SENSITIVE_LOGON=FALSE "
                   "的数据库), 直连模式不支持. 两种办法任选其一: 请 DBA 设置 SEC_CASE_SENSITIVE_LOGON=TRUE "
                   "并重新设置该帐号的密码 (ALTER USER 帐号 IDENTIFIED BY 密码); 或者")
            + ClientStep();
    if (Starts(error, "^NJS-533:"))
        return QStringLiteral("提示: 数据库服务器要求网络加密或数据完整性校验 (Native Network Encryption), "
                              "直连模式不支持. ")
            + ClientStep();
    // NJS-519 must open the message, but ORA-12505 may appear anywhere as a whole code. The \b
    // keeps "ORA-125051" from matching.
    if (Starts(error, "^NJS-519:|ORA-12505\\b"))
        return QStringLiteral("提示: 监听程序既不认识这个 SID, 也没有同名的服务. 12c 及以上版本的可插拔数据库 (PDB) "
                              "只能按服务名连接: 请在 \"实例\" 中填写 PDB 的服务名 (可向 DBA 询问, "
                              "或在数据库服务器上用 lsnrctl services 查看).");
    // The three DPI codes share one hint. clientDir is quoted as given, so an empty folder shows
    // as "".
    if (Starts(error, "^DPI-10(47|50|72):")) {
        QString hint =
            QStringLiteral("提示: 设置 %1 (设置文件的 [System] 节) 须指向 Oracle Instant Client 19 或更高版本 "
                           "(64 位) 解压后的文件夹, 其中应有 %2; 现在的设置是 \"%3\".")
                .arg(kOracleClientKey, Platform::OracleClientLibrary(), clientDir);
        if (error.contains(QStringLiteral("libaio")))
            hint += QStringLiteral(" Instant Client 还需要系统的 libaio 库 (Debian/Ubuntu: apt-get install libaio1).");
        return hint;
    }
    return {};
}

QString OracleConnectLead(const QString& error, const QString& host, const QString& port, const QString& instance,
                          const QString& user)
{
    // Unlike Starts, this is case-insensitive and never anchored, so "Timed Out" or a code inside
    // a longer text matches.
    const auto has = [&](const char* pattern) {
        return QRegularExpression(QString::fromLatin1(pattern), QRegularExpression::CaseInsensitiveOption)
            .match(error)
            .hasMatch();
    };
    // A message naming both ORA-12545 and a timeout gets this host line, since the first match
    // returns.
    if (has("ENOTFOUND|EAI_AGAIN|getaddrinfo|ORA-12545"))
        return QStringLiteral("找不到服务器 \"%1\": 请检查 \"服务器地址\".").arg(host);
    if (has("timed out|timeout|ORA-12170|ETIMEDOUT"))
        return QStringLiteral("连接服务器 %1 的端口 %2 超时: 请检查 \"服务器地址\" 和 \"端口\", 以及网络和防火墙.")
            .arg(host, port);
    if (has("NJS-503|NJS-511|ECONNREFUSED|ORA-12541|EHOSTUNREACH|ENETUNREACH"))
        return QStringLiteral("服务器 %1 的端口 %2 上没有 Oracle 监听程序应答: 请检查 \"服务器地址\" 和 \"端口\", "
                              "以及数据库是否已启动.")
            .arg(host, port);
    if (has("ORA-01017"))
        return QStringLiteral("帐号 \"%1\" 或密码不正确: 请检查 \"帐号\" 和 \"密码\".").arg(user);
    if (has("ORA-28000"))
        return QStringLiteral("帐号 \"%1\" 已被锁定: 请 DBA 解锁该帐号.").arg(user);
    if (has("ORA-28001"))
        return QStringLiteral("帐号 \"%1\" 的密码已过期: 请 DBA 或用 SQL*Plus 重新设置密码.").arg(user);
    // For NJS-519 or ORA-12505 this gives only the lead; OracleConnectHint adds the PDB
    // service-name hint.
    if (has("NJS-518|NJS-519|ORA-12514|ORA-12505"))
        return QStringLiteral("服务器上没有名为 \"%1\" 的服务或实例: 请检查 \"实例\" (服务名).").arg(instance);
    if (has("NJS-138|NJS-116|NJS-533|DPI-10(47|50|72)"))
        return QStringLiteral("这台数据库服务器需要 Oracle Instant Client 才能连接 (做法见下面的提示).");
    // Reached when nothing matched, so the lead is never empty.
    return QStringLiteral("请检查 \"服务器地址\"、\"端口\"、\"实例\" (服务名)、\"帐号\" 和 \"密码\"; "
                          "数据库驱动给出的原因如下.");
}

QString OracleStatementHint(const QString& error)
{
    if (Starts(error, "^(NJS-123|DPI-1067):"))
        return QStringLiteral("提示: 语句超过了时间限制, 已由 Oracle 中止. 常见的原因是另一个会话锁住了要读写的行 "
                              "(修改后尚未提交): 请让那个会话提交或回滚, 然后重试.");
    return {};
}

QString WithHint(const QString& error, const QString& hint)
{
    // An empty hint leaves the message unchanged.
    return hint.isEmpty() ? error : error + u'\n' + hint;
}
