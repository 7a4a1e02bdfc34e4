// Rows of `generate --columns`: a JSON array of sys_column-shaped objects.
#include "GenerateInput.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QJsonValue>

#include <cmath>
#include <limits>

namespace {

struct FieldError {
    QString text;
};

// A column file is small; anything near this is a mistake (or /dev/zero).
constexpr qint64 kMaxInputBytes = qint64(256) * 1024 * 1024;

// Reads the whole file, refusing one larger than kMaxInputBytes without
// reading further.
bool ReadBounded(QFile& file, QByteArray& data, QString& error)
{
    constexpr qint64 kChunk = 1024 * 1024;
    while (true) {
        const QByteArray chunk = file.read(kChunk);
        if (chunk.isEmpty()) {
            if (file.error() != QFileDevice::NoError) {
                error = QStringLiteral("cannot read %1: %2").arg(file.fileName(), file.errorString());
                return false;
            }
            return true;
        }
        if (data.size() + chunk.size() > kMaxInputBytes) {
            error = QStringLiteral("%1 is larger than %2 MB; a column file is far smaller")
                        .arg(file.fileName())
                        .arg(kMaxInputBytes / (1024 * 1024));
            return false;
        }
        data += chunk;
    }
}

// The text with each control character shown as "?", for a one-line message.
QString Printable(QString text)
{
    for (QChar& c : text) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7F || c.category() == QChar::Other_Control)
            c = QLatin1Char('?');
    }
    return text;
}

// A column name becomes a Java identifier and a SQL column name: a control
// character in it is always a broken input.
bool HasControlCharacter(const QString& text)
{
    for (const QChar c : text) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7F || c.category() == QChar::Other_Control)
            return true;
    }
    return false;
}

QString TextField(const QJsonObject& o, const char* name)
{
    const QJsonValue v = o.value(QLatin1String(name));
    if (v.isUndefined() || v.isNull())
        return {};
    if (!v.isString())
        throw FieldError{QStringLiteral("%1 must be a string").arg(QLatin1String(name))};
    return v.toString();
}

bool IsInteger(double d)
{
    return std::isfinite(d) && d == std::floor(d);
}

bool FlagField(const QJsonObject& o, const char* name)
{
    const QJsonValue v = o.value(QLatin1String(name));
    if (v.isUndefined() || v.isNull())
        return false;
    if (v.isBool())
        return v.toBool();
    // The store keeps flags as 0/1; accept those too.
    if (v.isDouble() && (v.toDouble() == 0 || v.toDouble() == 1))
        return v.toDouble() == 1;
    throw FieldError{QStringLiteral("%1 must be true, false, 0 or 1").arg(QLatin1String(name))};
}

std::optional<int> LengthField(const QJsonObject& o)
{
    const QJsonValue v = o.value(QLatin1String("Validate_Length"));
    if (v.isUndefined() || v.isNull())
        return std::nullopt;
    const double d = v.toDouble(std::nan(""));
    if (!v.isDouble() || !IsInteger(d) || d < std::numeric_limits<int>::min() || d > std::numeric_limits<int>::max())
        throw FieldError{QStringLiteral("Validate_Length must be an integer or null")};
    return int(d);
}

ColumnConfig RowOf(const QJsonObject& o)
{
    ColumnConfig row;
    const QJsonValue name = o.value(QLatin1String("FieldName"));
    if (!name.isString())
        throw FieldError{QStringLiteral("FieldName is missing or not a string")};
    row.FieldName = name.toString();
    if (HasControlCharacter(row.FieldName))
        throw FieldError{QStringLiteral("FieldName \"%1\" holds a control character").arg(Printable(row.FieldName))};
    row.FieldType = TextField(o, "FieldType");
    row.Title = TextField(o, "Title");
    row.TableName = TextField(o, "TableName");
    const QJsonValue id = o.value(QLatin1String("ID"));
    if (!id.isUndefined() && !id.isNull()) {
        if (!id.isDouble() || !IsInteger(id.toDouble()))
            throw FieldError{QStringLiteral("ID must be an integer")};
        row.ID = qint64(id.toDouble());
    }
    row.Field = FlagField(o, "Field");
    row.Import = FlagField(o, "Import");
    row.Export = FlagField(o, "Export");
    row.Search = FlagField(o, "Search");
    row.Validate_NotRepeat = FlagField(o, "Validate_NotRepeat");
    row.Validate_NotNull = FlagField(o, "Validate_NotNull");
    row.Validate_Length = LengthField(o);
    row.Validate_Email = FlagField(o, "Validate_Email");
    row.List_Out = FlagField(o, "List_Out");
    row.List_FixOut = FlagField(o, "List_FixOut");
    row.Edit_Out = FlagField(o, "Edit_Out");
    return row;
}

} // namespace

bool ReadColumnsJson(const QString& path, GenerateRows& out, QString& error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        error = QStringLiteral("cannot read %1: %2").arg(path, file.errorString());
        return false;
    }
    QByteArray data;
    if (!ReadBounded(file, data, error))
        return false;
    QJsonParseError parseError;
    const QJsonDocument doc = QJsonDocument::fromJson(data, &parseError);
    if (parseError.error != QJsonParseError::NoError) {
        error = QStringLiteral("%1 is not valid JSON: %2 at offset %3")
                    .arg(path, parseError.errorString())
                    .arg(parseError.offset);
        return false;
    }
    if (!doc.isArray()) {
        error = QStringLiteral("%1 must hold a JSON array of column objects").arg(path);
        return false;
    }
    const QJsonArray array = doc.array();
    out.rows.clear();
    out.rows.reserve(array.size());
    out.writer.reset();
    for (qsizetype i = 0; i < array.size(); ++i) {
        if (!array[i].isObject()) {
            error = QStringLiteral("%1: column %2 is not a JSON object").arg(path).arg(i + 1);
            return false;
        }
        try {
            out.rows << RowOf(array[i].toObject());
        } catch (const FieldError& e) {
            error = QStringLiteral("%1: column %2: %3").arg(path).arg(i + 1).arg(e.text);
            return false;
        }
    }
    return true;
}
