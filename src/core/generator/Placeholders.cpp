#include "generator/Placeholders.h"

#include "frame/AppError.h"

#include <algorithm>

namespace {
constexpr char16_t kOpen = u'\u00AB';  // «
constexpr char16_t kClose = u'\u00BB'; // »
} // namespace

Placeholders& Placeholders::Set(const QString& name, const QString& value)
{
    for (auto& entry : values_) {
        if (entry.first == name) {
            entry.second = value;
            return *this;
        }
    }
    values_.emplace_back(name, value);
    return *this;
}

const QString* Placeholders::Find(QStringView name) const
{
    for (const Placeholders* map = this; map; map = map->parent_) {
        for (const auto& entry : map->values_) {
            // Many names have the same length («field», «Field», «title»,
            // «Class» …): the first character settles most of them cheaply.
            if (entry.first.size() == name.size() && (name.isEmpty() || entry.first.front() == name.front()) &&
                QStringView(entry.first) == name)
                return &entry.second;
        }
    }
    return nullptr;
}

bool Placeholders::Has(QStringView name) const
{
    return Find(name) != nullptr;
}

const QString& Placeholders::Value(QStringView name) const
{
    const QString* value = Find(name);
    if (!value)
        throw AppError(QStringLiteral("Unknown template placeholder «%1».").arg(name));
    return *value;
}

QString Placeholders::Fill(const QString& line) const
{
    if (!line.contains(QChar(kOpen)))
        return line; // shared, no copy
    QString result;
    AppendFilled(result, line);
    return result;
}

void Placeholders::AppendFilled(QString& out, const QString& line) const
{
    qsizetype open = line.indexOf(QChar(kOpen));
    if (open < 0) {
        out += line;
        return;
    }
    // First pass: resolve every placeholder and size the result exactly.
    struct Piece {
        qsizetype from, length; // literal text before the placeholder
        const QString* value;
    };
    Piece pieces[16];
    std::vector<Piece> more;
    qsizetype count = 0, size = 0, from = 0;
    while (open >= 0) {
        const qsizetype close = line.indexOf(QChar(kClose), open + 1);
        if (close < 0)
            throw AppError(QStringLiteral("Unclosed template placeholder in line: %1").arg(line));
        const Piece piece{from, open - from, &Value(QStringView(line).mid(open + 1, close - open - 1))};
        if (count < 16)
            pieces[count] = piece;
        else
            more.push_back(piece);
        ++count;
        size += piece.length + piece.value->size();
        from = close + 1;
        open = line.indexOf(QChar(kOpen), from);
    }
    size += line.size() - from;
    // Room for this line on top of what `out` holds; the growth of `out`
    // itself stays geometric (reserve only when the capacity is short).
    if (out.capacity() - out.size() < size)
        out.reserve(std::max(out.size() + size, out.capacity() * 2));
    const QStringView view(line);
    for (qsizetype i = 0; i < count; ++i) {
        const Piece& piece = i < 16 ? pieces[i] : more[size_t(i - 16)];
        out += view.mid(piece.from, piece.length);
        out += *piece.value;
    }
    out += view.mid(from);
}

QStringList Placeholders::Fill(const QStringList& lines) const
{
    QStringList result;
    result.reserve(lines.size());
    for (const QString& line : lines)
        result << Fill(line);
    return result;
}
