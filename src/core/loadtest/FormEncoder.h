#pragma once
// The form body a request worker posts.
//
// Each field is the line "name=value". In the body the part of a line after
// its first "=" is percent-encoded (UTF-8 bytes, "%" and two upper-case hex
// digits) for: the characters  *<>#%"{}|\^[]`  the blank, every control
// character, every character outside ASCII, and "&", "+" and "=", which sent
// raw would split the value into another field or change it on the server.
// The part before the first "=" (the name) is sent as it stands. The lines are
// joined with "&", blanks and control characters are trimmed from both ends of
// the whole, and the result is single-byte text where a character outside
// ASCII (possible only in a name) becomes "?".

#include <QByteArray>
#include <QString>
#include <QStringList>

// The field lines of one worker: for every name in order, "name=value", where
// the value of the auto-increment parameter (name equal to a non-empty
// `autoName`) is followed by the worker number text.
QStringList BuildFormFields(const QStringList& names, const QStringList& values, const QString& autoName,
                            const QString& number);

// Percent-encodes one value as described above.
QString EncodeFormValue(const QString& value);

// The request body of a list of field lines; no lines give an empty body.
QByteArray EncodeFormBody(const QStringList& fieldLines);
