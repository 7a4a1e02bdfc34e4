// Text from a server reaches the terminal and the files only with its
// control characters escaped: a status line carrying terminal escape
// sequences (a window title, a colour) is printed and stored as \xHH.
#include "CliRunner.h"
#include "LocalServers.h"

#include <QFile>
#include <QTemporaryDir>

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <string>
#include <thread>

namespace {

// Answers every request with one fixed status line.
class StatusLineServer : public AcceptingServer {
public:
    explicit StatusLineServer(std::string statusLine)
        : AcceptingServer(64, "status line server", [statusLine](int client) {
              // The request: headers, then as many body bytes as announced.
              std::string request;
              char buffer[4096];
              std::size_t headersEnd = std::string::npos;
              std::size_t wanted = 0;
              while (true) {
                  pollfd c{client, POLLIN, 0};
                  if (::poll(&c, 1, 2000) <= 0)
                      break;
                  const ssize_t n = ::recv(client, buffer, sizeof buffer, 0);
                  if (n <= 0)
                      break;
                  request.append(buffer, size_t(n));
                  if (headersEnd == std::string::npos && (headersEnd = request.find("\r\n\r\n")) != std::string::npos) {
                      const std::size_t at = request.find("Content-Length: ");
                      wanted = headersEnd + 4 + (at < headersEnd ? std::stoul(request.substr(at + 16)) : 0);
                  }
                  if (headersEnd != std::string::npos && request.size() >= wanted)
                      break;
              }
              const std::string answer = statusLine + "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
              (void)::send(client, answer.data(), answer.size(), MSG_NOSIGNAL);
              ::shutdown(client, SHUT_WR);
              ::close(client);
          })
    {
    }
};

} // namespace

TEST(CliLoadtestHostileAnswer, ControlCharactersOfAStatusLineAreEscapedInTheOutputAndTheCsv)
{
    StatusLineServer server("HTTP/1.1 500 \x1b]0;owned\x07\x1b[31mBad\x7f\xc2\x9b");
    QTemporaryDir dir;
    const QString csv = dir.filePath(QStringLiteral("rows.csv"));
    const CliRun r = RunCli({"loadtest", "--url", server.url(), "--threads", "2", "--csv", csv});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    // The status line is read as Latin-1: C2 is "Â", 9B the C1 control CSI.
    const QString shown = QStringLiteral("HTTP/1.1 500 \\x1B]0;owned\\x07\\x1B[31mBad\\x7F\u00C2\\x9B");
    EXPECT_TRUE(r.out.contains(QStringLiteral("  2  ") + shown)) << r.out.toStdString();
    for (const QString& text : {r.out, r.err}) {
        EXPECT_FALSE(text.contains(QChar(0x1b))) << text.toStdString();
        EXPECT_FALSE(text.contains(QChar(0x07))) << text.toStdString();
        EXPECT_FALSE(text.contains(QChar(0x9b))) << text.toStdString();
    }
    QFile file(csv);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString rows = QString::fromUtf8(file.readAll());
    EXPECT_EQ(rows.count(shown), 2) << rows.toStdString();
    EXPECT_FALSE(rows.contains(QChar(0x1b)));
}
