#pragma once
// Small helpers shared by the subcommands: output and option parsing.

#include <QString>
#include <QStringList>

#include <optional>

// Writes UTF-8 text to stdout / stderr (no line break added).
void Out(const QString& text);
void Err(const QString& text);
// The system's reason when a write or flush of stdout failed (a full disk, a
// closed pipe), else empty. main() ends the command with exit 2 then: output
// that did not arrive is no success.
QString StdoutFailure();

// Prints "quorvane-cli: <message>" on stderr and returns 2.
int UsageError(const QString& message);

// A minimal "--name value" / "--flag" parser over one subcommand's arguments.
class CliArgs {
public:
    // `valueOptions` take one value; `flagOptions` take none. Anything else
    // that starts with "--" is an error; the rest are positional.
    CliArgs(const QStringList& args, const QStringList& valueOptions, const QStringList& flagOptions);

    bool ok() const { return error_.isEmpty(); }
    const QString& error() const { return error_; }

    bool has(const QString& name) const;
    QString value(const QString& name, const QString& def = {}) const;
    // All values of an option that may repeat (e.g. --param).
    QStringList values(const QString& name) const;
    const QStringList& positional() const { return positional_; }

private:
    QList<QPair<QString, QString>> options_;
    QStringList positional_;
    QString error_;
};
