#include "ReadTableRun.h"

#include "CliSupport.h"
#include "core/base/AppError.h"
#include "core/base/SettingsFile.h"
#include "core/frame/ConnectionSettings.h"
#include "core/generator/TableReader.h"

namespace {

// A field as one cell of a tab-separated line: backslash, TAB, CR and LF
// are written as \\, \t, \r and \n, so a comment with a line break or a tab
// cannot shift the columns or split the row.
QString Escaped(const QString& field)
{
    QString out;
    out.reserve(field.size());
    for (const QChar c : field) {
        switch (c.unicode()) {
        case '\\':
            out += QStringLiteral("\\\\");
            break;
        case '\t':
            out += QStringLiteral("\\t");
            break;
        case '\r':
            out += QStringLiteral("\\r");
            break;
        case '\n':
            out += QStringLiteral("\\n");
            break;
        default:
            out += c;
        }
    }
    return out;
}

} // namespace

namespace {

// Runs one table operation of the reader with section Code of the settings
// file and the owner of section System; a local store failure exits 2, any
// other refusal 1, as the desktop program would show it.
template <typename Operation>
int WithTableReader(const QString& table, const SettingsFile& settings, ColumnRows& rows, Operation operation)
{
    const QString owner = LoadConnectionSettings(settings).User;
    GenerationSettings code;
    KeyState key;
    RunState run;
    try {
        LoadCodeSettings(settings, code);
        code.FEditTable = table;
        TableReader reader(code, key, run, rows, settings);
        operation(reader, owner);
    } catch (const ELocalFileError& e) {
        // The local store or the settings file is locked, read-only or full.
        Err(QStringLiteral("quorvane-cli: %1\n").arg(e.message()));
        return 2;
    } catch (const AppError& e) {
        Err(QStringLiteral("quorvane-cli: %1\n").arg(e.message()));
        return 1;
    }
    return 0;
}

} // namespace

int ReadTableAndPrint(const QString& table, const SettingsFile& settings)
{
    ColumnRows rows;
    QString owner;
    const int status = WithTableReader(table, settings, rows, [&](TableReader& reader, const QString& user) {
        owner = user;
        reader.ReadFieldsEvent(user);
    });
    if (status != 0)
        return status;
    if (rows.isEmpty()) {
        // No rows: refused as generate refuses a table without rows.
        Err(QStringLiteral("quorvane-cli: table %1 of owner %2 has no columns\n").arg(table, owner));
        return 1;
    }
    QString text;
    for (const ColumnConfig& r : rows) {
        text += QStringList{Escaped(r.FieldName), Escaped(r.FieldType), Escaped(r.Title),
                            r.Validate_Length ? QString::number(*r.Validate_Length) : QString(),
                            r.Validate_NotNull ? QStringLiteral("1") : QStringLiteral("0")}
                    .join(QLatin1Char('\t'))
            + QLatin1Char('\n');
    }
    Out(text);
    return 0;
}

int SyncTableAndPrint(const QString& table, const SettingsFile& settings, bool dryRun)
{
    ColumnRows rows;
    TableSyncChanges changes;
    const int status = WithTableReader(table, settings, rows, [&](TableReader& reader, const QString& owner) {
        changes = reader.SyncTableColumns(owner, dryRun);
    });
    if (status != 0)
        return status;
    QString text;
    for (const QString& line : changes.Lines())
        text += Escaped(line) + QLatin1Char('\n');
    Out(text);
    return 0;
}
