#include "ColumnConfig.h"

#include "generator/Naming.h"

ColumnRole ColumnRoleOf(const QString& columnName)
{
    const QString name = AsciiUpper(columnName);
    if (name == QLatin1String("ID"))
        return ColumnRole::Id;
    if (name == QLatin1String("DELFLAG"))
        return ColumnRole::Delflag;
    if (name == QLatin1String("ROWTIME"))
        return ColumnRole::RowTime;
    if (name == QLatin1String("ROWVER"))
        return ColumnRole::RowVer;
    return ColumnRole::Other;
}

QString KeyJavaTypeOf(const QString& fieldType)
{
    return fieldType == QLatin1String("NUMBER") ? QStringLiteral("BigDecimal") : QStringLiteral("String");
}

QString JavaTypeOf(const QString& fieldType)
{
    if (fieldType == QLatin1String("NUMBER"))
        return QStringLiteral("BigDecimal");
    if (fieldType == QLatin1String("DATE"))
        return QStringLiteral("Date");
    if (fieldType == QLatin1String("VARCHAR2") || fieldType == QLatin1String("CHAR"))
        return QStringLiteral("String");
    return QStringLiteral("<人工定义>");
}

QString DetailJavaTypeOf(const QString& fieldType)
{
    if (fieldType == QLatin1String("CHAR"))
        return QStringLiteral("<人工定义>");
    return JavaTypeOf(fieldType);
}
