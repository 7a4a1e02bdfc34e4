#pragma once
// Menu entries as Oracle insert statements, so that a menu built on one
// database can be carried to another:
//
//   insert into system_menu (ID, SID, ..., DIRICO) values (1, -1, 'sys', ..., NULL);
//
// one statement per line (CR LF), the values as literals (text quoted with
// inner quotes doubled, numbers as they stand, NULL for an empty value), and
// a final "commit;". Values that hold an '&' get a comment line first: SQL*Plus
// reads '&' as the start of a substitution variable unless "set define off".

#include "core/menu/MenuEntry.h"

#include <QList>
#include <QString>

// The statement that inserts one entry (without line end).
QString MenuInsertStatement(const MenuEntry& entry);

// The statements for entries[i] for every i of `order`, in that order, then "commit;".
QString MenuInsertScript(const MenuEntries& entries, const QList<int>& order);
