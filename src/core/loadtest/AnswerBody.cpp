/*
 * Keeps or searches an answer body piece by piece, counting every byte against the limit.
 */
#include "AnswerBody.h"

#include <algorithm>

void TAnswerBody::Restart()
{
    body_.clear();
    body_.squeeze();
    tail_.clear();
    found_ = false;
    received_ = 0;
}

void TAnswerBody::ExpectLength(qint64 length)
{
    // The reservation is capped at the limit, so a huge announced length never reserves more than
    // will be kept.
    if (!findOnly_ && length > 0)
        body_.reserve(qsizetype(std::min(length, limit_)));
}

void TAnswerBody::Append(const char* data, qint64 size)
{
    // Example: with limit 10 and 8 received, a 5-byte piece keeps 2 and counts all 5.
    const qint64 keep = std::clamp(limit_ - received_, qint64(0), size);
    received_ += size;
    if (keep <= 0)
        return;
    if (!findOnly_) {
        body_.append(data, qsizetype(keep));
    } else if (!found_ && !findText_.isEmpty()) {
        const QByteArray window = tail_ + QByteArray::fromRawData(data, qsizetype(keep));
        found_ = window.contains(findText_);
        // With a one-byte text the tail is empty.
        tail_ = window.right(findText_.size() - 1);
    }
}

QByteArray TAnswerBody::Take()
{
    if (findOnly_)
        return found_ ? findText_ : QByteArray();
    return std::move(body_);
}
