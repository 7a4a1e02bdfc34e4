#include "generator/Placeholders.h"

#include "frame/AppError.h"

namespace {
constexpr char16_t kOpen = u'\u00AB';  // «
constexpr char16_t kClose = u'\u00BB'; // »
} // namespace

Placeholders& Placeholders::Set(const QString& name, const QString& value)
{
    values_.insert(name, value);
    return *this;
}

const QString* Placeholders::Find(const QString& name) const
{
    for (const Placeholders* map = this; map; map = map->parent_) {
        const auto it = map->values_.constFind(name);
        if (it != map->values_.constEnd())
            return &it.value();
    }
    return nullptr;
}

bool Placeholders::Has(const QString& name) const
{
    return Find(name) != nullptr;
}

const QString& Placeholders::Value(const QString& name) const
{
    const QString* value = Find(name);
    if (!value)
        throw AppError(QStringLiteral("Unknown template placeholder «%1».").arg(name));
    return *value;
}

QString Placeholders::Fill(const QString& line) const
{
    qsizetype open = line.indexOf(QChar(kOpen));
    if (open < 0)
        return line;
    QString result;
    result.reserve(line.size() + 32);
    qsizetype from = 0;
    while (open >= 0) {
        const qsizetype close = line.indexOf(QChar(kClose), open + 1);
        if (close < 0)
            throw AppError(QStringLiteral("Unclosed template placeholder in line: %1").arg(line));
        result += QStringView(line).mid(from, open - from);
        result += Value(line.mid(open + 1, close - open - 1));
        from = close + 1;
        open = line.indexOf(QChar(kOpen), from);
    }
    result += QStringView(line).mid(from);
    return result;
}

QStringList Placeholders::Fill(const QStringList& lines) const
{
    QStringList result;
    result.reserve(lines.size());
    for (const QString& line : lines)
        result << Fill(line);
    return result;
}
