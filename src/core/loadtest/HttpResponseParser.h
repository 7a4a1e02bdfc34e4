#pragma once
// Reads one HTTP/1.x answer as its bytes arrive, the way libcurl reads it:
// the status line (interim 1xx answers skipped), the headers, and the body
// by Content-Length, chunked transfer coding or up to the end of the
// connection, with libcurl's limits and error texts. It touches no socket:
// the plain client feeds it what each read returned, a test feeds it bytes.
//
//   THttpResponseParser parser(answer, follow);
//   while (!parser.Done()) {
//       const qsizetype n = read(buffer);
//       if (n == 0) { parser.End(); break; }   // the server closed the connection
//       parser.Feed(buffer, n);
//   }
//   parser.Status(); parser.Location(); answer.Take();
//
// Every refusal throws EHttpError with libcurl's text.

#include "AnswerBody.h"

#include <QByteArray>

class THttpResponseParser {
public:
    // `answer` receives the body. `follow`: a redirect ends the answer after
    // its headers (its target is then in Location()).
    THttpResponseParser(TAnswerBody& answer, bool follow) : answer_(&answer), follow_(follow) { }

    // Takes the next bytes of the connection; bytes after the end of the
    // answer are ignored.
    void Feed(const char* data, qsizetype size);
    // The server closed the connection: the answer is complete unless it
    // announced more.
    void End();
    bool Done() const { return stage_ == Stage::Done; }

    int Status() const { return status_; }
    const QByteArray& StatusLine() const { return statusLine_; }
    // The redirect to follow; empty when the answer is final.
    const QByteArray& Location() const { return redirect_; }
    // The body's length as announced by Content-Length; -1 when none was
    // (or the body is chunked).
    qint64 AnnouncedLength() const { return contentLength_ >= 0 && !chunked_ ? contentLength_ : -1; }

    // libcurl's limits on one header line and on all headers of an answer.
    static constexpr qsizetype kMaxHeaderLine = 100 * 1024;
    static constexpr qsizetype kMaxHeaderBytes = 300 * 1024;

private:
    enum class Stage { StatusLine, Headers, Body, ChunkSize, ChunkLineEnd, ChunkData, ChunkDataEnd, Trailer, Done };

    const char* Consume(const char* p, const char* end);
    bool TakeLine(const char*& p, const char* end);
    void RefuseNulByte();
    void StatusLineDone();
    bool Bodyless() const;
    void Header(const QByteArray& line);
    void HeadersDone();

    TAnswerBody* answer_;
    bool follow_;
    Stage stage_ = Stage::StatusLine;
    QByteArray line_;
    qint64 headerBytes_ = 0;
    int status_ = 0;
    QByteArray statusLine_;
    qint64 contentLength_ = -1;
    bool chunked_ = false;
    QByteArray location_;
    QByteArray redirect_;
    QByteArray chunkDigits_;
    qint64 chunkLeft_ = 0;
};
