#include "ColumnConfig.h"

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
