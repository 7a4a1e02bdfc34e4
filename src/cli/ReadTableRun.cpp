#include "ReadTableRun.h"

#include "CliSupport.h"

#include "frame/AppError.h"
#include "frame/SettingsFile.h"
#include "generator/TableReader.h"

int ReadTableAndPrint(const QString& table, const SettingsFile& settings)
{
    const QString owner = settings.ReadString(QStringLiteral("System"), QStringLiteral("User"), QString());
    GenerationSettings code;
    KeyState key;
    RunState run;
    ColumnRows rows;
    try {
        LoadCodeSettings(settings, code);
        code.FEditTable = table;
        TableReader reader(code, key, run, rows, settings);
        reader.ReadFieldsEvent(owner);
    } catch (const AppError& e) {
        Err(QStringLiteral("quorvane-cli: %1\n").arg(e.message()));
        return 1;
    }
    if (rows.isEmpty())
        Err(QStringLiteral("quorvane-cli: table %1 of owner %2 has no columns\n").arg(table, owner));
    QString text;
    for (const ColumnConfig& r : rows) {
        text += QStringList{r.FieldName, r.FieldType, r.Title,
                            r.Validate_Length ? QString::number(*r.Validate_Length) : QString(),
                            r.Validate_NotNull ? QStringLiteral("1") : QStringLiteral("0")}
                    .join(QLatin1Char('\t'))
              + QLatin1Char('\n');
    }
    Out(text);
    return 0;
}
