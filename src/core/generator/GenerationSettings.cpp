/*
 * Reads and writes the generator's settings file and derives each table read's key state. Section
 * Code holds the window's own settings, while section CodeTables keeps one prefix and one key per
 * table, under keys built by tableKey. DeriveKeyState and ResetForTableRead rebuild the key and
 * run state around a read. SwitchTableChoices uses LoadTableChoices and SaveTableChoices to hand
 * the prefix and key over from the shown table to the next one, so it must run before the read.
 */
#include "core/generator/GenerationSettings.h"

#include "core/base/SettingsFile.h"
#include "core/generator/ColumnStore.h"
#include "core/generator/Naming.h"
#include "core/generator/PackageRule.h"

namespace {
const QString kCode = QStringLiteral("Code");
const QString kCodeTables = QStringLiteral("CodeTables");

QString tableKey(const QString& table, const char* field)
{
    // The canonical name is percent-encoded with "_" and "$" kept as they are, so a space becomes
    // "%20"; the result is plain ASCII, which makes fromLatin1 exact.
    const QByteArray name = CanonicalTableName(table).toUtf8().toPercentEncoding("_$");
    return QString::fromLatin1(name) + QLatin1Char('.') + QLatin1String(field);
}
} // namespace

void DeriveKeyState(const ColumnRows& rows, KeyState& key)
{
    key.isKey = false;
    key.EntityIDType.clear();
    key.KeyList.clear();
    // Every column joins KeyList upper-cased, and when several rows pass IsIdColumn the last one's
    // type becomes EntityIDType.
    for (const ColumnConfig& row : rows) {
        if (IsIdColumn(row.FieldName)) {
            key.isKey = true;
            key.EntityIDType = KeyJavaTypeOf(row.FieldType);
        }
        key.KeyList << AsciiUpper(row.FieldName);
    }
    key.PanelIDVisible = !key.isKey;
}

// KeyList, KeyText and PanelIDVisible are left as they are; DeriveKeyState replaces the list and
// the visibility after the read.
void ResetForTableRead(KeyState& key, RunState& run)
{
    key.isKey = false;
    key.EntityIDType.clear();
    run.ExistsField.clear();
    run.DelflagField.clear();
}

void LoadCodeSettings(const SettingsFile& file, GenerationSettings& settings)
{
    settings.FEditPath = file.ReadString(kCode, QStringLiteral("Package"), QString());
    settings.FEditClassName = file.ReadString(kCode, QStringLiteral("ClassName"), QString());
    settings.FEditTable = file.ReadString(kCode, QStringLiteral("TableName"), QString());
    settings.FEditUser = file.ReadString(kCode, QStringLiteral("Author"), QString());
    // FPackage is never stored: it is derived from the directory on each load, and
    // SaveCodeSettings writes neither it nor ActionMethods.
    settings.FPackage = PackageRule(settings.FEditPath);
    settings.FActionMethods = file.ReadString(kCode, QStringLiteral("ActionMethods"), kDefaultActionMethods);
}

void SaveCodeSettings(const SettingsFile& file, const GenerationSettings& settings)
{
    file.WriteString(kCode, QStringLiteral("Package"), settings.FEditPath);
    file.WriteString(kCode, QStringLiteral("ClassName"), settings.FEditClassName);
    file.WriteString(kCode, QStringLiteral("TableName"), settings.FEditTable);
    file.WriteString(kCode, QStringLiteral("Author"), settings.FEditUser);
}

TableChoices LoadTableChoices(const SettingsFile& file, const QString& table)
{
    TableChoices c;
    if (CanonicalTableName(table).isEmpty())
        return c;
    // A default no file holds tells a missing key from an empty one.
    const QString missing(QChar(0x1));
    const QString className = file.ReadString(kCodeTables, tableKey(table, "ClassName"), missing);
    // Only a missing key returns the sentinel, so a stored empty prefix still counts as present.
    c.HasClassName = className != missing;
    if (c.HasClassName)
        c.ClassName = className;
    // The key has no sentinel, so a missing key and an empty key both read as empty.
    c.Key = file.ReadString(kCodeTables, tableKey(table, "Key"), QString());
    return c;
}

void SaveTableChoices(const SettingsFile& file, const QString& table, const QString& className, const QString& key)
{
    if (CanonicalTableName(table).isEmpty())
        return;
    file.WriteString(kCodeTables, tableKey(table, "ClassName"), className);
    file.WriteString(kCodeTables, tableKey(table, "Key"), key);
}

bool SwitchTableChoices(const SettingsFile& file, GenerationSettings& settings, KeyState& key,
                        const QString& shownTable, const QString& prefixTable, const QString& table)
{
    const QString next = CanonicalTableName(table);
    const QString shown = CanonicalTableName(shownTable);
    const QString typedFor = CanonicalTableName(prefixTable);
    if (next == shown && (typedFor.isEmpty() || typedFor == next))
        return false;
    if (!shown.isEmpty() && shown != next) {
        const TableChoices kept = LoadTableChoices(file, shown);
        // The shown table keeps the window's prefix only when the prefix was typed for it;
        // otherwise it keeps its stored prefix, or empty when it has none.
        SaveTableChoices(file, shown, typedFor == shown ? settings.FEditClassName : kept.ClassName, key.KeyText);
    }
    const TableChoices stored = LoadTableChoices(file, next);
    bool putAside = false;
    if (typedFor == next) {
        // typed for this very table: it stays
    } else if (stored.HasClassName) {
        // Example: "Order" was typed for T1, and T2 has "Item" stored; switching to T2 sets the
        // prefix to "Item" and returns true.
        putAside = !settings.FEditClassName.isEmpty() && settings.FEditClassName != stored.ClassName;
        settings.FEditClassName = stored.ClassName;
    } else if (!typedFor.isEmpty()) {
        putAside = !settings.FEditClassName.isEmpty();
        settings.FEditClassName.clear();
    }
    // Reading the shown table again keeps the key the user typed.
    if (shown != next)
        key.KeyText = stored.Key;
    return putAside;
}
