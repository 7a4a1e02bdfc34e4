/*
 * Writes the subcommands' text as UTF-8 and parses their options. Out keeps going after a failed
 * write or flush of stdout and only records the errno in a file-level variable. StdoutFailure
 * flushes once more and turns the recorded code into a message, so a command checks once, at its
 * end. CliArgs reads the argument list once into ordered name/value pairs and positionals, which
 * its getters then scan.
 */
#include "CliSupport.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

// Only the first failure is kept; later ones do not replace its reason.
int gStdoutError = 0; // errno of the first failed write to stdout

void NoteStdoutError()
{
    if (gStdoutError == 0)
        gStdoutError = errno ? errno : EIO;
}

} // namespace

void Out(const QString& text)
{
    const QByteArray bytes = text.toUtf8();
    // errno is cleared before each call so that a code left by an earlier call is not taken as
    // this one's reason.
    errno = 0;
    if (std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout) != size_t(bytes.size()))
        NoteStdoutError();
    errno = 0;
    if (std::fflush(stdout) != 0)
        NoteStdoutError();
}

QString StdoutFailure()
{
    errno = 0;
    if (std::fflush(stdout) != 0 || std::ferror(stdout))
        NoteStdoutError();
    return gStdoutError ? QString::fromLocal8Bit(std::strerror(gStdoutError)) : QString();
}

void Err(const QString& text)
{
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stderr);
    std::fflush(stderr);
}

int UsageError(const QString& message)
{
    Err(QStringLiteral("quorvane-cli: ") + message + QLatin1Char('\n'));
    return 2;
}

CliArgs::CliArgs(const QStringList& args, const QStringList& valueOptions, const QStringList& flagOptions)
{
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        // After a bare "--" every argument is positional, even one that starts with "--".
        if (a == QLatin1String("--")) {
            positional_ += args.mid(i + 1);
            break;
        }
        if (!a.startsWith(QLatin1String("--"))) {
            positional_ << a;
            continue;
        }
        const QString name = a.mid(2);
        if (flagOptions.contains(name)) {
            options_.append({name, QString()});
        } else if (valueOptions.contains(name)) {
            if (i + 1 >= args.size()) {
                error_ = QStringLiteral("option %1 needs a value").arg(a);
                return;
            }
            // The next argument is taken as the value even if it starts with "--", so "--out
            // --help" sets out to "--help".
            options_.append({name, args[++i]});
        } else {
            error_ = QStringLiteral("unknown option %1").arg(a);
            return;
        }
    }
}

bool CliArgs::has(const QString& name) const
{
    for (const auto& o : options_)
        if (o.first == name)
            return true;
    return false;
}

QString CliArgs::value(const QString& name, const QString& def) const
{
    QString result = def;
    for (const auto& o : options_)
        if (o.first == name)
            result = o.second; // the last one wins
    return result;
}

QStringList CliArgs::values(const QString& name) const
{
    QStringList result;
    for (const auto& o : options_)
        if (o.first == name)
            result << o.second;
    return result;
}
