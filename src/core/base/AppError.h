#pragma once
// Failures are exceptions carrying the text the user sees; the window layer
// shows them through its message-box seam, the command line prints them.

#include <QByteArray>
#include <QString>

#include <exception>

class AppError : public std::exception {
public:
    explicit AppError(QString message) : message_(std::move(message)), utf8_(message_.toUtf8()) { }
    const QString& message() const noexcept { return message_; }
    const char* what() const noexcept override { return utf8_.constData(); }

private:
    QString message_;
    QByteArray utf8_;
};

// A text that is not a number where one was required (a port, a digit pair).
class EConvertError : public AppError {
public:
    using AppError::AppError;
};

// The password cipher met a stored form of the wrong size.
class EAESError : public AppError {
public:
    using AppError::AppError;
};
