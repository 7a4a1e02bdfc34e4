// The answer parser of the plain client without a socket: each answer is fed
// whole, one byte at a time and cut in two at every place, as reads may
// return it, and must give the same status, body, redirect or error text
// every way (the texts libcurl gives for the same answers).

#include "core/loadtest/HttpResponseParser.h"

#include "core/loadtest/HttpClient.h"

#include <QList>

#include <gtest/gtest.h>

namespace {

// What one parse gave: status, body, redirect location, error text and whether End had to be
// called.
struct Outcome {
    int status = 0;
    QByteArray body;
    QByteArray location;
    QString error;
    bool ended = false; // the answer needed the end of the connection

    // Compares all five fields so EXPECT_EQ checks the whole outcome at once.
    bool operator==(const Outcome& o) const
    {
        return status == o.status && body == o.body && location == o.location && error == o.error && ended == o.ended;
    }
};

// Lets gtest print an Outcome in failure messages instead of raw bytes.
void PrintTo(const Outcome& o, std::ostream* out)
{
    *out << "status " << o.status << " body \"" << o.body.toStdString() << "\" location \"" << o.location.toStdString()
         << "\" error \"" << o.error.toStdString() << "\"" << (o.ended ? " ended" : "");
}

// Feeds `pieces` in turn; the connection closes after the last one unless
// the answer was complete before.
Outcome Parse(const QList<QByteArray>& pieces, bool follow)
{
    Outcome o;
    TAnswerBody answer(1 << 20, false, QByteArray());
    THttpResponseParser parser(answer, follow);
    // Feed and End throw EHttpError. Status, location and body are still read after a throw, so a
    // partial body such as "abc" is compared together with the error.
    try {
        for (const QByteArray& piece : pieces)
            parser.Feed(piece.constData(), piece.size());
        // End is only called when the answer is not complete. An answer whose Content-Length is
        // already met never sees the close, so `ended` stays false.
        if (!parser.Done()) {
            o.ended = true;
            parser.End();
        }
    } catch (const EHttpError& e) {
        o.error = e.message();
    }
    o.status = parser.Status();
    o.location = parser.Location();
    o.body = answer.Take();
    return o;
}

struct Case {
    const char* name;
    QByteArray bytes;
    bool follow;
    Outcome expected;
};

// The status line and headers shared by every chunked case; each case appends its chunk bytes.
const QByteArray kChunked = "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n";

// The first rows are complete answers and the rest end in errors. For "closed before the announced
// length", Content-Length is 10 and "abc" arrives, so End reports 10 - 3 = 7 bytes remaining. A
// followed redirect skips its body despite Content-Length 10, and its Location comes back without
// the surrounding blanks. A redirect that is not followed keeps its body.
const Case kCases[] = {
    {"length ends the body; what follows is not read",
     "HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nhelloEXTRA",
     false,
     {200, "hello", "", "", false}},
    {"no length: the body ends with the connection",
     "HTTP/1.0 200 OK\r\nServer: t\r\n\r\nuntil close",
     false,
     {200, "until close", "", "", true}},
    {"lines ended by LF alone", "HTTP/1.1 200 OK\nContent-Length: 2\n\nok", false, {200, "ok", "", "", false}},
    {"chunks with an extension and a trailer",
     kChunked + "5\r\nhello\r\n6;ext=1\r\n world\r\n0\r\nTrailer: x\r\n\r\n",
     false,
     {200, "hello world", "", "", false}},
    {"an interim answer before the real one",
     "HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 201 Created\r\nContent-Length: 2\r\n\r\nok",
     false,
     {201, "ok", "", "", false}},
    {"no body after 204 whatever the length says",
     "HTTP/1.1 204 No Content\r\nContent-Length: 5\r\n\r\n",
     false,
     {204, "", "", "", false}},
    {"HTTP/2 status line", "HTTP/2 200\r\nContent-Length: 0\r\n\r\n", false, {200, "", "", "", false}},
    {"a redirect to follow ends after its headers",
     "HTTP/1.1 302 Found\r\nLocation:  /next?a=1 \r\nContent-Length: 10\r\n\r\n",
     true,
     {302, "", "/next?a=1", "", false}},
    {"a redirect not followed is an answer with its body",
     "HTTP/1.1 302 Found\r\nLocation: /next\r\nContent-Length: 4\r\n\r\nmove",
     false,
     {302, "move", "", "", false}},
    {"an error status is still an answer",
     "HTTP/1.1 500 Oops\r\nContent-Length: 3\r\n\r\nbad",
     false,
     {500, "bad", "", "", false}},

    {"nothing at all", "", false, {0, "", "", "Empty reply from server", true}},
    {"headers cut off",
     "HTTP/1.1 200 OK\r\nContent-Length: 2\r\n",
     false,
     {200, "", "", "transfer closed with 2 bytes remaining to read", true}},
    {"not HTTP", "SSH-2.0-OpenSSH_9.2\r\n", false, {0, "", "", "Received HTTP/0.9 when not allowed", false}},
    {"a status of four digits",
     "HTTP/1.1 2000 OK\r\n\r\n",
     false,
     {0, "", "", "Unsupported response code in HTTP response", false}},
    {"a status below 100",
     "HTTP/1.1 099 Low\r\n\r\n",
     false,
     {0, "", "", "Unsupported response code in HTTP response", false}},
    {"an unknown version",
     "HTTP/1.2 200 OK\r\n\r\n",
     false,
     {0, "", "", "Unsupported HTTP version (1.2) in response", false}},
    {"a tab after the version",
     "HTTP/1.1\t200 OK\r\n\r\n",
     false,
     {0, "", "", "Unsupported HTTP version in response", false}},
    {"a NUL in a header",
     QByteArray("HTTP/1.1 200 OK\r\nX-A: a\0b\r\n\r\n", 29),
     false,
     {200, "", "", "Nul byte in header", false}},
    {"a negative length",
     "HTTP/1.1 200 OK\r\nContent-Length: -1\r\n\r\n",
     false,
     {200, "", "", "Invalid Content-Length: value", false}},
    {"closed before the announced length",
     "HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\nabc",
     false,
     {200, "abc", "", "transfer closed with 7 bytes remaining to read", true}},
    {"a chunk size that is no number",
     kChunked + "zz\r\n",
     false,
     {200, "", "", "Illegal or missing hexadecimal sequence in chunked-encoding", false}},
    {"a chunk size too long",
     kChunked + "12345678901234567\r\n",
     false,
     {200, "", "", "Too long hexadecimal number in chunked-encoding", false}},
    {"a chunk's data not followed by its line end",
     kChunked + "5\r\nhelloX",
     false,
     {200, "hello", "", "Malformed encoding found in chunked-encoding", false}},
    {"closed inside the chunks",
     kChunked + "5\r\nhel",
     false,
     {200, "hel", "", "transfer closed with outstanding read data remaining", true}},
};

} // namespace

// Each case is parsed three ways and must give the same outcome each time, so no state may depend
// on where a read ends.
TEST(HttpResponseParser, SameOutcomeHoweverTheReadsCutTheAnswer)
{
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Parse({c.bytes}, c.follow), c.expected) << "whole";
        QList<QByteArray> bytes;
        // One piece per byte, so every line end, length and chunk size is split across Feed calls.
        for (char b : c.bytes)
            bytes << QByteArray(1, b);
        EXPECT_EQ(Parse(bytes, c.follow), c.expected) << "one byte at a time";
        // Every cut from 1 to size - 1 leaves two non-empty pieces. For the empty answer, no cut
        // runs and the byte list is empty, so only End is exercised.
        for (qsizetype cut = 1; cut < c.bytes.size(); ++cut)
            EXPECT_EQ(Parse({c.bytes.left(cut), c.bytes.mid(cut)}, c.follow), c.expected) << "cut at " << cut;
    }
}

// libcurl's limits on the headers of an answer.
TEST(HttpResponseParser, OversizedHeadersAreRefused)
{
    // One header line of kMaxHeaderLine letters plus its "X-Long: " name is longer than the limit
    // allows.
    const QByteArray longLine =
        "HTTP/1.1 200 OK\r\nX-Long: " + QByteArray(THttpResponseParser::kMaxHeaderLine, 'a') + "\r\n\r\n";
    EXPECT_EQ(Parse({longLine}, false).error, QStringLiteral("Out of memory"));

    // Each added line is 8 + 1000 + 2 = 1010 bytes; lines are added until the headers exceed
    // kMaxHeaderBytes. The error must then name the size and the limit 307200.
    QByteArray many = "HTTP/1.1 200 OK\r\n";
    while (many.size() <= THttpResponseParser::kMaxHeaderBytes)
        many += "X-Many: " + QByteArray(1000, 'b') + "\r\n";
    const QString error = Parse({many + "\r\n"}, false).error;
    EXPECT_TRUE(error.startsWith(QStringLiteral("Too large response headers: "))) << error.toStdString();
    EXPECT_TRUE(error.endsWith(QStringLiteral(" > 307200"))) << error.toStdString();
}
