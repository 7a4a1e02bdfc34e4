#include "core/menu/MenuExport.h"

namespace {

const QString kLineEnd = QStringLiteral("\r\n");

QString literal(const MenuColumn& column, const QString& value)
{
    if (value.isEmpty())
        return QStringLiteral("NULL");
    if (column.numeric && IsMenuNumber(value))
        return value.trimmed();
    QString quoted = value;
    quoted.replace(u'\'', QStringLiteral("''"));
    return u'\'' + quoted + u'\'';
}

} // namespace

QString MenuInsertStatement(const MenuEntry& entry)
{
    QStringList names;
    QStringList values;
    for (const MenuColumn& c : MenuColumns()) {
        names << c.name;
        values << literal(c, entry[c.field]);
    }
    return QStringLiteral("insert into system_menu (%1) values (%2);")
        .arg(names.join(QStringLiteral(", ")), values.join(QStringLiteral(", ")));
}

QString MenuInsertScript(const MenuEntries& entries, const QList<int>& order)
{
    QString out;
    bool ampersand = false;
    for (int i : order) {
        for (const QString& v : entries[i].values)
            ampersand = ampersand || v.contains(u'&');
    }
    if (ampersand)
        out += QStringLiteral("-- 值中含有 \"&\": 在 SQL*Plus 中执行前请先执行 set define off") + kLineEnd;
    for (int i : order)
        out += MenuInsertStatement(entries[i]) + kLineEnd;
    out += QStringLiteral("commit;") + kLineEnd;
    return out;
}
