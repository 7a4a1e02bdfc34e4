#include "core/menu/MenuEntry.h"

#include <QMetaType>

namespace {

QList<MenuColumn> makeColumns()
{
    using F = MenuField;
    return {
        {F::ID, QStringLiteral("ID"), QStringLiteral("ID"), true, 0, false},
        {F::SID, QStringLiteral("SID"), QStringLiteral("PID"), true, 0, false},
        {F::TYPE, QStringLiteral("TYPE"), QStringLiteral("类型"), false, 10, false},
        {F::COLID, QStringLiteral("COLID"), QStringLiteral("序列"), true, 0, false},
        {F::MENU, QStringLiteral("MENU"), QStringLiteral("菜单名称"), false, 50, false},
        {F::URL, QStringLiteral("URL"), QStringLiteral("地址"), false, 1000, false},
        {F::ICO, QStringLiteral("ICO"), QStringLiteral("图标"), false, 1000, false},
        {F::POWER, QStringLiteral("POWER"), QStringLiteral("访问权限"), true, 0, true},
        {F::WRITE, QStringLiteral("WRITE"), QStringLiteral("写入权限"), true, 0, true},
        {F::MENUGROUPID, QStringLiteral("MENUGROUPID"), QStringLiteral("组ID"), true, 0, false},
        {F::MENUGROUPNAME, QStringLiteral("MENUGROUPNAME"), QStringLiteral("组名称"), false, 50, false},
        {F::DESCRIPTION, QStringLiteral("DESCRIPTION"), QStringLiteral("描述"), false, 200, false},
        {F::DELFLAG, QStringLiteral("DELFLAG"), QStringLiteral("删除标记"), true, 0, true},
        {F::DIRICO, QStringLiteral("DIRICO"), QStringLiteral("目录图标"), false, 1000, false},
    };
}

} // namespace

const QList<MenuColumn>& MenuColumns()
{
    static const QList<MenuColumn> columns = makeColumns();
    return columns;
}

const MenuColumn& MenuColumnOf(MenuField field)
{
    return MenuColumns().at(static_cast<int>(field));
}

const QList<MenuField>& MenuTreeFields()
{
    using F = MenuField;
    static const QList<MenuField> fields = {
        F::ID,    F::SID,   F::TYPE,        F::COLID,         F::MENU,        F::URL,    F::ICO,
        F::POWER, F::WRITE, F::MENUGROUPID, F::MENUGROUPNAME, F::DESCRIPTION, F::DIRICO, F::DELFLAG};
    return fields;
}

MenuEntry MenuEntry::NewEntry()
{
    MenuEntry e;
    e[MenuField::DELFLAG] = QStringLiteral("0");
    e[MenuField::POWER] = QStringLiteral("0");
    e[MenuField::WRITE] = QStringLiteral("0");
    return e;
}

QString MenuValueText(const QVariant& value)
{
    if (!value.isValid() || value.isNull())
        return QString();
    switch (value.metaType().id()) {
    case QMetaType::Double:
    case QMetaType::Float: {
        const double d = value.toDouble();
        if (d == static_cast<double>(static_cast<qlonglong>(d)) && d > -9.0e15 && d < 9.0e15)
            return QString::number(static_cast<qlonglong>(d));
        return QString::number(d, 'g', 17);
    }
    default:
        return value.toString();
    }
}

bool IsMenuNumber(const QString& text)
{
    const QString t = text.trimmed();
    qsizetype i = 0;
    if (i < t.size() && (t[i] == u'+' || t[i] == u'-'))
        ++i;
    qsizetype digits = 0;
    bool point = false;
    for (; i < t.size(); ++i) {
        const QChar c = t[i];
        if (c >= u'0' && c <= u'9')
            ++digits;
        else if (c == u'.' && !point)
            point = true;
        else
            return false;
    }
    return digits > 0;
}

QString MenuKeyText(const QString& value)
{
    const QString t = value.trimmed();
    if (!IsMenuNumber(t))
        return t;
    bool ok = false;
    const qlonglong n = t.toLongLong(&ok);
    if (ok)
        return QString::number(n);
    // "12.0", "+7" or a number beyond 64 bits: strip what does not change the value.
    QString s = t;
    bool negative = false;
    if (s.startsWith(u'+') || s.startsWith(u'-')) {
        negative = s.startsWith(u'-');
        s.remove(0, 1);
    }
    if (s.contains(u'.')) {
        while (s.endsWith(u'0'))
            s.chop(1);
        if (s.endsWith(u'.'))
            s.chop(1);
    }
    while (s.size() > 1 && s.startsWith(u'0') && s.at(1) != u'.')
        s.remove(0, 1);
    if (s.isEmpty() || s == u"0" || s.startsWith(u'.'))
        s.prepend(u'0');
    if (s == u"0")
        return s;
    return negative ? u'-' + s : s;
}

bool MenuFlagTicked(const QString& value)
{
    return MenuKeyText(value) == u"1";
}
