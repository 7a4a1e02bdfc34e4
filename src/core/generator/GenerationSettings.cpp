#include "core/generator/GenerationSettings.h"

#include "core/frame/SettingsFile.h"
#include "core/generator/Naming.h"
#include "core/generator/PackageRule.h"

namespace {
const QString kCode = QStringLiteral("Code");
} // namespace

void DeriveKeyState(const ColumnRows& rows, KeyState& key)
{
    key.isKey = false;
    key.EntityIDType.clear();
    key.KeyList.clear();
    for (const ColumnConfig& row : rows) {
        if (IsIdColumn(row.FieldName)) {
            key.isKey = true;
            key.EntityIDType = KeyJavaTypeOf(row.FieldType);
        }
        key.KeyList << AsciiUpper(row.FieldName);
    }
    key.PanelIDVisible = !key.isKey;
}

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
