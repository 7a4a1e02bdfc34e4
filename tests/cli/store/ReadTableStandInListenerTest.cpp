// quorvane-cli read-table against a stand-in Oracle listener on 127.0.0.1
// (tests/fixtures/db/tns-listener.js) that answers as the servers our users
// meet: an 11.2 server, a 12c+ listener that knows the name only as a
// pluggable database's service, a server that requires network encryption.
#include "CliRunner.h"
#include "core/frame/PasswordCipher.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Converts to std::string so that gtest prints Qt strings readably in assertions and failure
// messages.
std::string S(const QString& s)
{
    return s.toStdString();
}

// Runs tns-listener.js under node in the given mode. Its stdout begins with "PORT n" and later
// holds one "CONNECT ..." line per connect descriptor it received.
class StandInListener {
public:
    explicit StandInListener(const QString& mode)
    {
        process_.start(QStandardPaths::findExecutable(QStringLiteral("node")),
                       {QStringLiteral(QUORVANE_FIXTURES_DIR "/db/tns-listener.js"), mode});
        QElapsedTimer clock;
        clock.start();
        // Reads until a whole first line arrives, for 10 s at most; if the process ends or
        // produces nothing, the loop also ends.
        while (!out_.contains('\n') && clock.elapsed() < 10000 && process_.waitForReadyRead(10000))
            out_ += process_.readAllStandardOutput();
        // With no match, port stays empty, and each test asserts it is non-empty before use.
        const QRegularExpressionMatch m =
            QRegularExpression(QStringLiteral("^PORT (\\d+)\n")).match(QString::fromUtf8(out_));
        EXPECT_TRUE(m.hasMatch()) << "listener did not start: " << out_.toStdString();
        port = m.captured(1);
    }
    // Closes the script's stdin and waits up to 3 s for it to end, killing it otherwise; the
    // second wait collects the killed process.
    ~StandInListener()
    {
        process_.closeWriteChannel();
        if (!process_.waitForFinished(3000))
            process_.kill();
        process_.waitForFinished(3000);
    }
    // The connect descriptors the listener received, in order.
    QStringList Connects()
    {
        // A short wait picks up CONNECT lines written after the CLI exited; mid(8) strips the
        // "CONNECT " prefix.
        process_.waitForReadyRead(200);
        out_ += process_.readAllStandardOutput();
        QStringList connects;
        for (const QString& line : QString::fromUtf8(out_).split(u'\n'))
            if (line.startsWith(QStringLiteral("CONNECT ")))
                connects << line.mid(8);
        return connects;
    }

    QString port;

private:
    QProcess process_;
    QByteArray out_;
};

// Shared ending of the messages for a server too old for thin mode and for one that requires
// encryption.
const QString kClientStep = QStringLiteral(
    "请安装 Oracle Instant Client 19 或更高版本 (Basic 或 Basic Light 包), 在设置文件的 [System] 节中加一行 "
    "OracleClient=<Instant Client 的文件夹>, 然后重新连接.");

struct Case {
    const char* mode;
    bool missingClient;      // OracleClient names a folder without Instant Client
    QString message;         // what follows "连接失败.   原因: " (CONNECTION_ID=... blanked)
    QStringList connectData; // CONNECT_DATA of each attempt the listener saw
};

} // namespace

TEST(ReadTableStandInListener, ServersThinModeCannotServeGiveTheDriverMessageAndWhatToDo)
{
    if (QStandardPaths::findExecutable(QStringLiteral("node")).isEmpty())
        GTEST_SKIP() << "node is not installed";
    QTemporaryDir tmp;
    // This folder is never created, so an OracleClient setting naming it has no libclntsh.so; its
    // path appears twice in the expected message through %1.
    const QString noClient = tmp.filePath(QStringLiteral("instantclient_19_20"));
    // "unknown-sid" expects two attempts, by SID and then by SERVICE_NAME of the same name. The
    // second "old-server" case sets OracleClient, so the library error replaces NJS-138 while the
    // listener still sees one SID attempt.
    const Case cases[] = {
        {"old-server",
         false,
         QStringLiteral("NJS-138: connections to this database server version are not supported by node-oracledb in "
                        "Thin mode\n提示: 数据库服务器的版本低于 12.1 (例如 11g), 直连模式不支持. ")
             + kClientStep,
         {QStringLiteral("SID=ORCL")}},
        {"unknown-sid",
         false,
         QStringLiteral(
             "NJS-519: cannot connect to Oracle Database. SID \"ORCL\" is not registered with the listener at "
             "host 127.0.0.1 port %PORT%. (CONNECTION_ID=)\n"
             "提示: 监听程序既不认识这个 SID, 也没有同名的服务. 12c 及以上版本的可插拔数据库 (PDB) 只能按服务名连接: "
             "请在 \"实例\" 中填写 PDB 的服务名 (可向 DBA 询问, 或在数据库服务器上用 lsnrctl services 查看)."),
         {QStringLiteral("SID=ORCL"), QStringLiteral("SERVICE_NAME=ORCL")}},
        {"encryption",
         false,
         QStringLiteral("NJS-533: Advanced Networking Option service negotiation failed. Native Network Encryption and "
                        "DataIntegrity only supported in node-oracledb thick mode.\nCause: ORA-12660\n"
                        "Help: https://docs.oracle.com/error-help/db/ora-12660\n"
                        "提示: 数据库服务器要求网络加密或数据完整性校验 (Native Network Encryption), 直连模式不支持. ")
             + kClientStep,
         {QStringLiteral("SID=ORCL")}},
        {"old-server",
         true,
         QStringLiteral(
             "DPI-1047: Cannot locate a 64-bit Oracle Client library: \"%1/libclntsh.so: cannot open shared "
             "object file: No such file or directory\". See "
             "https://node-oracledb.readthedocs.io/en/latest/user_guide/installation.html for help\n"
             "提示: 设置 OracleClient (设置文件的 [System] 节) 须指向 Oracle Instant Client 19 或更高版本 (64 位) "
             "解压后的文件夹, 其中应有 libclntsh.so; 现在的设置是 \"%1\".")
             .arg(noClient),
         {QStringLiteral("SID=ORCL")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.mode) + (c.missingClient ? " with OracleClient" : ""));
        StandInListener listener(QString::fromLatin1(c.mode));
        ASSERT_FALSE(listener.port.isEmpty());
        const QString ini = tmp.filePath(QStringLiteral("quorvane.ini"));
        QFile file(ini);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // CRLF lines as in a Windows settings file; the password is stored as EncryptText of the
        // plain text with the default key.
        QString text =
            QStringLiteral("[System]\r\nIP=127.0.0.1\r\nPort=%1\r\nUser=scott\r\nPassword=%2\r\nSID=ORCL\r\n")
                .arg(listener.port, EncryptText(QStringLiteral("tiger"), DefaultCipherKey, 0));
        if (c.missingClient)
            text += QStringLiteral("OracleClient=%1\r\n").arg(noClient);
        file.write(text.toUtf8());
        file.close();

        const CliRun r = RunCli({"read-table", "--table", "T_USER", "--settings", ini, "--store",
                                 tmp.filePath(QStringLiteral("Quorvane.db"))});
        // A failed connection exits 1 and prints nothing to stdout.
        EXPECT_EQ(r.code, 1) << S(r.err);
        EXPECT_TRUE(r.out.isEmpty()) << S(r.out);
        QString err = r.err;
        // CONNECTION_ID differs on every attempt, so it is blanked before comparing; %PORT% is
        // filled in because the listener picks its port at start.
        err.replace(QRegularExpression(QStringLiteral("\\(CONNECTION_ID=[^)]*\\)")),
                    QStringLiteral("(CONNECTION_ID=)"));
        QString message = c.message;
        message.replace(QStringLiteral("%PORT%"), listener.port);
        EXPECT_EQ(S(err), S(QStringLiteral("连接失败.   原因: ") + message + u'\n'));

        const QStringList connects = listener.Connects();
        // The number of attempts and the CONNECT_DATA of each, in order, show how the CLI retried.
        ASSERT_EQ(connects.size(), c.connectData.size()) << S(connects.join(u'\n'));
        for (qsizetype i = 0; i < connects.size(); ++i)
            EXPECT_TRUE(connects[i].contains(QStringLiteral("(CONNECT_DATA=(") + c.connectData[i] + u')'))
                << S(connects[i]);
    }
}
