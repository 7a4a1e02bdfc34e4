#include "generator/GenerationSettings.h"

#include "generator/Naming.h"

void DeriveKeyState(const ColumnRows& rows, KeyState& key)
{
    key.isKey = false;
    key.EntityIDType.clear();
    key.KeyList.clear();
    for (const ColumnConfig& row : rows) {
        const QString upper = AsciiUpper(row.FieldName);
        if (upper == QLatin1String("ID")) {
            key.isKey = true;
            key.EntityIDType = row.FieldType == QLatin1String("NUMBER") ? QStringLiteral("BigDecimal")
                                                                         : QStringLiteral("String");
        }
        key.KeyList << upper;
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
