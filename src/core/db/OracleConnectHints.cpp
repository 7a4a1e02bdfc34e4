#include "OracleConnectHints.h"

#include "core/frame/SystemSettingsKeys.h"

#include <QRegularExpression>

namespace {

bool Starts(const QString& error, const char* pattern)
{
    return QRegularExpression(QString::fromLatin1(pattern)).match(error).hasMatch();
}

QString ClientLibraryName()
{
#if defined(Q_OS_WIN)
    return QStringLiteral("oci.dll");
#elif defined(Q_OS_MACOS)
    return QStringLiteral("libclntsh.dylib");
#else
    return QStringLiteral("libclntsh.so");
#endif
}

// How to give the program an Instant Client.
QString ClientStep()
{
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
    if (Starts(error, "^NJS-519:|ORA-12505\\b"))
        return QStringLiteral("提示: 监听程序既不认识这个 SID, 也没有同名的服务. 12c 及以上版本的可插拔数据库 (PDB) "
                              "只能按服务名连接: 请在 \"实例\" 中填写 PDB 的服务名 (可向 DBA 询问, "
                              "或在数据库服务器上用 lsnrctl services 查看).");
    if (Starts(error, "^DPI-10(47|50|72):")) {
        QString hint =
            QStringLiteral("提示: 设置 %1 (设置文件的 [System] 节) 须指向 Oracle Instant Client 19 或更高版本 "
                           "(64 位) 解压后的文件夹, 其中应有 %2; 现在的设置是 \"%3\".")
                .arg(kOracleClientKey, ClientLibraryName(), clientDir);
        if (error.contains(QStringLiteral("libaio")))
            hint += QStringLiteral(" Instant Client 还需要系统的 libaio 库 (Debian/Ubuntu: apt-get install libaio1).");
        return hint;
    }
    return {};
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
    return hint.isEmpty() ? error : error + u'\n' + hint;
}
