/*
 * Classifies columns by name and maps database field types to Java type names for the generators.
 * Column roles depend only on the name, matched without regard to ASCII case. Type names must
 * match exactly, and a type with no mapping gives the literal placeholder text in place of a Java
 * type.
 */
#include "ColumnConfig.h"

#include "core/generator/Naming.h"

namespace {

// `name` equals the upper-case ASCII `upper` once its ASCII letters are
// upper-cased; compared in place (called for every row by several generators).
bool AsciiUpperEquals(const QString& name, QLatin1StringView upper)
{
    // Unequal lengths settle it at once; only a to z are upper-cased, so "RowVer" matches ROWVER
    // while a name with a non-ASCII letter never matches.
    if (name.size() != upper.size())
        return false;
    for (qsizetype i = 0; i < name.size(); ++i) {
        char16_t c = name[i].unicode();
        if (c >= u'a' && c <= u'z')
            c = char16_t(c - 32);
        if (c != upper[i].unicode())
            return false;
    }
    return true;
}

} // namespace

ColumnRole ColumnRoleOf(const QString& columnName)
{
    if (AsciiUpperEquals(columnName, QLatin1StringView("ID")))
        return ColumnRole::Id;
    if (AsciiUpperEquals(columnName, QLatin1StringView("DELFLAG")))
        return ColumnRole::Delflag;
    if (AsciiUpperEquals(columnName, QLatin1StringView("ROWTIME")))
        return ColumnRole::RowTime;
    if (AsciiUpperEquals(columnName, QLatin1StringView("ROWVER")))
        return ColumnRole::RowVer;
    return ColumnRole::Other;
}

QString KeyJavaTypeOf(const QString& fieldType)
{
    // Every type other than NUMBER, DATE included, gives String for a key.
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
    // The detail variant differs only for CHAR, which gets the placeholder in place of String.
    if (fieldType == QLatin1String("CHAR"))
        return QStringLiteral("<人工定义>");
    return JavaTypeOf(fieldType);
}

bool SameColumnValues(const ColumnConfig& a, const ColumnConfig& b)
{
    // True only when all sixteen listed fields are equal, compared by value one by one.
    return a.ID == b.ID && a.TableName == b.TableName && a.FieldName == b.FieldName && a.FieldType == b.FieldType
        && a.Field == b.Field && a.Title == b.Title && a.Import == b.Import && a.Export == b.Export
        && a.Search == b.Search && a.Validate_NotRepeat == b.Validate_NotRepeat
        && a.Validate_NotNull == b.Validate_NotNull && a.Validate_Length == b.Validate_Length
        && a.Validate_Email == b.Validate_Email && a.List_Out == b.List_Out && a.List_FixOut == b.List_FixOut
        && a.Edit_Out == b.Edit_Out;
}
