#include "HttpResponseParser.h"

#include "HttpClient.h"

#include <QString>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// Hexadecimal digits of a chunk size at most (a 64-bit size).
constexpr int kMaxChunkSizeDigits = 16;

[[noreturn]] void Fail(const QString& text)
{
    throw EHttpError(text);
}

bool StartsWithNoCase(const QByteArray& line, const char* prefix)
{
    const qsizetype n = qsizetype(std::strlen(prefix));
    return line.size() >= n && qstrnicmp(line.constData(), prefix, n) == 0;
}

QByteArray HeaderValue(const QByteArray& line, qsizetype nameLength)
{
    return line.mid(nameLength).trimmed();
}

} // namespace

void THttpResponseParser::Feed(const char* data, qsizetype size)
{
    const char* p = data;
    const char* const end = data + size;
    while (p < end && stage_ != Stage::Done)
        p = Consume(p, end);
}

// Takes bytes up to the end of a line into line_; true when the line is
// complete (then without its CR LF or LF).
bool THttpResponseParser::TakeLine(const char*& p, const char* end)
{
    const char* lf = static_cast<const char*>(std::memchr(p, '\n', size_t(end - p)));
    const char* stop = lf ? lf : end;
    line_.append(p, qsizetype(stop - p));
    p = lf ? lf + 1 : end;
    if (line_.size() > kMaxHeaderLine)
        Fail(QStringLiteral("Out of memory")); // what libcurl reports for an oversized line
    if (!lf)
        return false;
    // All header lines of an answer, interim answers before it included,
    // counted with their line ends, as libcurl counts them.
    headerBytes_ += line_.size() + 1;
    if (headerBytes_ > kMaxHeaderBytes)
        Fail(QStringLiteral("Too large response headers: %1 > %2").arg(headerBytes_).arg(kMaxHeaderBytes));
    if (line_.endsWith('\r'))
        line_.chop(1);
    return true;
}

const char* THttpResponseParser::Consume(const char* p, const char* end)
{
    switch (stage_) {
    case Stage::StatusLine: {
        const bool complete = TakeLine(p, end);
        // Anything but "HTTP/" at the start is an HTTP/0.9 answer, which
        // libcurl refuses.
        const qsizetype n = std::min<qsizetype>(line_.size(), 5);
        if (qstrnicmp(line_.constData(), "HTTP/", n) != 0)
            Fail(QStringLiteral("Received HTTP/0.9 when not allowed"));
        if (complete) {
            StatusLineDone(); // libcurl reports the status of such a line too
            RefuseNulByte();
            line_.clear();
        }
        return p;
    }
    case Stage::Headers:
    case Stage::Trailer:
        if (TakeLine(p, end)) {
            if (stage_ == Stage::Trailer) {
                if (line_.isEmpty())
                    stage_ = Stage::Done;
            } else if (line_.isEmpty()) {
                HeadersDone();
            } else {
                RefuseNulByte();
                Header(line_);
            }
            line_.clear();
        }
        return p;
    case Stage::Body: {
        qint64 take = end - p;
        if (contentLength_ >= 0)
            take = std::min(take, contentLength_ - answer_->Received());
        answer_->Append(p, take);
        if (contentLength_ >= 0 && answer_->Received() >= contentLength_)
            stage_ = Stage::Done;
        return p + take;
    }
    case Stage::ChunkSize:
        for (; p < end; ++p) {
            if (std::isxdigit(static_cast<unsigned char>(*p))) {
                if (chunkDigits_.size() >= kMaxChunkSizeDigits)
                    Fail(QStringLiteral("Too long hexadecimal number in chunked-encoding"));
                chunkDigits_ += *p;
                continue;
            }
            bool ok = false;
            chunkLeft_ = chunkDigits_.toLongLong(&ok, 16);
            if (chunkDigits_.isEmpty() || !ok || chunkLeft_ < 0)
                Fail(QStringLiteral("Illegal or missing hexadecimal sequence in chunked-encoding"));
            chunkDigits_.clear();
            stage_ = Stage::ChunkLineEnd; // extensions and blanks up to the line's end are skipped
            return p;
        }
        return p;
    case Stage::ChunkLineEnd:
        for (; p < end; ++p) {
            if (*p == '\n') {
                stage_ = chunkLeft_ == 0 ? Stage::Trailer : Stage::ChunkData;
                return p + 1;
            }
        }
        return p;
    case Stage::ChunkData: {
        const qint64 take = std::min<qint64>(end - p, chunkLeft_);
        answer_->Append(p, take);
        chunkLeft_ -= take;
        if (chunkLeft_ == 0)
            stage_ = Stage::ChunkDataEnd;
        return p + take;
    }
    case Stage::ChunkDataEnd:
        // CR LF (or LF) after a chunk's data, nothing else.
        if (*p == '\n')
            stage_ = Stage::ChunkSize;
        else if (*p != '\r')
            Fail(QStringLiteral("Malformed encoding found in chunked-encoding"));
        return p + 1;
    case Stage::Done:
        break;
    }
    return end;
}

// A NUL inside the status line or a header line: libcurl refuses the answer.
void THttpResponseParser::RefuseNulByte()
{
    if (std::memchr(line_.constData(), 0, size_t(line_.size())))
        Fail(QStringLiteral("Nul byte in header"));
}

void THttpResponseParser::StatusLineDone()
{
    // The status line as libcurl reads it: version digit, '.', digit,
    // one blank, a code of three digits ("HTTP/2 200" and "HTTP/3 200"
    // as well).
    int major = 0, minor = 0, code = 0;
    char separator = 0, digit4 = 0;
    char twoOrThree[2];
    int fields = std::sscanf(line_.constData(), " HTTP/%1d.%1d%c%3d%c", &major, &minor, &separator, &code, &digit4);
    if (fields == 1 && major >= 2 && std::sscanf(line_.constData(), " HTTP/%1[23] %d", twoOrThree, &code) == 2) {
        fields = 4;
        separator = ' ';
        major = 2;
        minor = 0;
    } else if (std::isdigit(static_cast<unsigned char>(digit4)) || (fields >= 4 && code < 100)) {
        Fail(QStringLiteral("Unsupported response code in HTTP response"));
    }
    if (fields < 4 || separator != ' ')
        Fail(QStringLiteral("Unsupported HTTP version in response"));
    const int version = major * 10 + minor;
    if (version != 10 && version != 11 && version != 20)
        Fail(QStringLiteral("Unsupported HTTP version (%1.%2) in response").arg(major).arg(minor));
    status_ = code;
    statusLine_ = line_.trimmed();
    contentLength_ = -1;
    chunked_ = false;
    location_.clear();
    answer_->Restart();
    stage_ = Stage::Headers;
}

bool THttpResponseParser::Bodyless() const
{
    return (status_ >= 100 && status_ < 200) || status_ == 204 || status_ == 304;
}

void THttpResponseParser::Header(const QByteArray& line)
{
    if (StartsWithNoCase(line, "Content-Length:")) {
        if (Bodyless())
            return;
        const QByteArray value = line.mid(15);
        const char* text = value.constData();
        while (*text == ' ' || *text == '\t')
            ++text;
        char* stop = nullptr;
        errno = 0;
        const long long length = *text == '-' ? -1 : std::strtoll(text, &stop, 10);
        if (length < 0 || stop == text)
            Fail(QStringLiteral("Invalid Content-Length: value"));
        if (errno != ERANGE) // a length too large for a number: read until the server closes
            contentLength_ = length;
    } else if (StartsWithNoCase(line, "Transfer-Encoding:")) {
        for (const QByteArray& coding : line.mid(18).split(','))
            if (coding.trimmed().compare("chunked", Qt::CaseInsensitive) == 0)
                chunked_ = true;
    } else if (status_ >= 300 && status_ < 400 && location_.isEmpty() && StartsWithNoCase(line, "Location:")) {
        location_ = HeaderValue(line, 9);
    }
}

void THttpResponseParser::HeadersDone()
{
    if (status_ >= 100 && status_ < 200 && status_ != 101) {
        stage_ = Stage::StatusLine; // an interim answer: the real one follows
        return;
    }
    if (follow_ && !location_.isEmpty()) {
        redirect_ = location_; // the connection closes; its body is not needed
        stage_ = Stage::Done;
        return;
    }
    if (Bodyless()) {
        stage_ = Stage::Done;
    } else if (chunked_) {
        contentLength_ = -1;
        stage_ = Stage::ChunkSize;
    } else if (contentLength_ == 0) {
        stage_ = Stage::Done;
    } else {
        if (contentLength_ > 0)
            answer_->ExpectLength(contentLength_);
        stage_ = Stage::Body;
    }
}

void THttpResponseParser::End()
{
    if (stage_ == Stage::StatusLine)
        Fail(QStringLiteral("Empty reply from server"));
    if (stage_ == Stage::Headers) {
        HeadersDone();
        if (stage_ == Stage::StatusLine)
            Fail(QStringLiteral("Empty reply from server"));
        if (stage_ == Stage::Done)
            return;
    }
    if (stage_ == Stage::Body && (contentLength_ < 0 || answer_->Received() >= contentLength_))
        return;
    if (stage_ == Stage::Body)
        Fail(QStringLiteral("transfer closed with %1 bytes remaining to read")
                 .arg(contentLength_ - answer_->Received()));
    Fail(QStringLiteral("transfer closed with outstanding read data remaining"));
}
