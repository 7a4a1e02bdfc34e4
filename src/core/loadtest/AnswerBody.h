#pragma once
// The body of one HTTP answer as a client receives it, piece by piece: at
// most `limit` bytes are kept and the rest only counted, or in find-only mode
// nothing is kept and the kept part is only searched for a text. Shared by
// the HTTP clients so that they cut and search answers alike.

#include <QByteArray>
#include <QtGlobal>

class TAnswerBody {
public:
    TAnswerBody(qint64 limit, bool findOnly, const QByteArray& findText)
        : limit_(qMax<qint64>(0, limit)), findOnly_(findOnly), findText_(findText)
    {
    }

    // A new answer begins (the previous one was a redirect or informational):
    // forget what came before.
    void Restart();
    // The answer announced its length: room for the kept part at once, since
    // growing step by step would need up to twice the memory.
    void ExpectLength(qint64 length);
    // Takes the next `size` bytes of the body. Throws std::bad_alloc when
    // they cannot be kept.
    void Append(const char* data, qint64 size);

    // Bytes of this answer's body received so far, dropped ones included.
    qint64 Received() const { return received_; }
    // Bytes received beyond the limit and thrown away.
    qint64 Dropped() const { return received_ - qMin(received_, limit_); }
    // The kept body, or in find-only mode the text when found, else empty.
    QByteArray Take();

private:
    qint64 limit_;
    bool findOnly_;
    QByteArray findText_;
    QByteArray body_;
    // Find-only: the last bytes looked at (one less than the text), so that
    // a match across two pieces is found.
    QByteArray tail_;
    bool found_ = false;
    qint64 received_ = 0;
};
