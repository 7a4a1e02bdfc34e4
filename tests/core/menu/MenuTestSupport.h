#pragma once
// Menu entries for the tests, written as the user would see them.

#include "core/menu/MenuEntry.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>

#include <initializer_list>
#include <ostream>
#include <utility>

inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

inline void PrintTo(const MenuEntry& e, std::ostream* os)
{
    *os << '{';
    for (const QString& v : e.values)
        *os << v.toStdString() << '|';
    *os << '}';
}

// An entry with ID, SID, TYPE, COLID and MENU; further columns as pairs.
inline MenuEntry Menu(const QString& id, const QString& sid, const QString& type, const QString& colid,
                      const QString& menu, std::initializer_list<std::pair<MenuField, QString>> more = {})
{
    MenuEntry e;
    e[MenuField::ID] = id;
    e[MenuField::SID] = sid;
    e[MenuField::TYPE] = type;
    e[MenuField::COLID] = colid;
    e[MenuField::MENU] = menu;
    for (const auto& [f, v] : more)
        e[f] = v;
    return e;
}

// The rows of system_menu as entries, in ID order, read without the code under test.
inline MenuEntries StoredMenus(QSqlDatabase db)
{
    MenuEntries out;
    QSqlQuery q(db);
    q.exec(QStringLiteral("select ID, SID, TYPE, COLID, MENU, URL, ICO, POWER, WRITE, MENUGROUPID, MENUGROUPNAME,"
                          " DESCRIPTION, DELFLAG, DIRICO from system_menu order by ID"));
    while (q.next()) {
        MenuEntry e;
        for (int f = 0; f < MenuFieldCount; ++f)
            e.values[f] = MenuValueText(q.value(f));
        out << e;
    }
    return out;
}

inline QStringList Ids(const MenuEntries& entries)
{
    QStringList ids;
    for (const MenuEntry& e : entries)
        ids << e[MenuField::ID];
    return ids;
}
