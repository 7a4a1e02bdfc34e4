#include "ReadTableRun.h"

#include "CliSupport.h"

#include "frame/AppError.h"
#include "frame/ConnectionSettings.h"
#include "frame/SettingsFile.h"
#include "generator/TableReader.h"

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
        case '\\': out += QStringLiteral("\\\\"); break;
        case '\t': out += QStringLiteral("\\t"); break;
        case '\r': out += QStringLiteral("\\r"); break;
        case '\n': out += QStringLiteral("\\n"); break;
        default: out += c;
        }
    }
    return out;
}

} // namespace

int ReadTableAndPrint(const QString& table, const SettingsFile& settings)
{
    const QString owner = LoadConnectionSettings(settings).User;
    GenerationSettings code;
    KeyState key;
    RunState run;
    ColumnRows rows;
    try {
        LoadCodeSettings(settings, code);
        code.FEditTable = table;
        TableReader reader(code, key, run, rows, settings);
        reader.ReadFieldsEvent(owner);
    } catch (const ELocalStoreError& e) {
        // The local store file is locked, read-only or full.
        Err(QStringLiteral("quorvane-cli: %1\n").arg(e.message()));
        return 2;
    } catch (const AppError& e) {
        Err(QStringLiteral("quorvane-cli: %1\n").arg(e.message()));
        return 1;
    }
    if (rows.isEmpty())
        Err(QStringLiteral("quorvane-cli: table %1 of owner %2 has no columns\n").arg(table, owner));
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
    const QString owner = settings.ReadString(QStringLiteral("System"), QStringLiteral("User"), QString());
    GenerationSettings code;
    KeyState key;
    RunState run;
    ColumnRows rows;
    TableSyncChanges changes;
    try {
        LoadCodeSettings(settings, code);
        code.FEditTable = table;
        TableReader reader(code, key, run, rows, settings);
        changes = reader.SyncTableColumns(owner, dryRun);
    } catch (const ELocalStoreError& e) {
        Err(QStringLiteral("quorvane-cli: %1\n").arg(e.message()));
        return 2;
    } catch (const AppError& e) {
        Err(QStringLiteral("quorvane-cli: %1\n").arg(e.message()));
        return 1;
    }
    QString text;
    for (const QString& line : changes.Lines())
        text += Escaped(line) + QLatin1Char('\n');
    Out(text);
    return 0;
}
