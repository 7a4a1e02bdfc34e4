#pragma once
// The demo database: a catalogue database (CatalogueDatabase.h) filled with
// what a small Struts web shop would show through the program's statements,
// so every window can be used, tried and tested without an Oracle server.
//
// Owner DEMO (the settings key System/User of demo mode) with
//   T_USER        ID, NAME, EMAIL, BIRTHDAY, REMARK (CLOB), DELFLAG, ROWTIME, ROWVER
//   T_ORDER       ORDER_NO, CUSTOMER, AMOUNT, CREATED       (no ID column)
//   T_ORDER_ITEM  ID, ORDER_NO, PRODUCT, QTY, PRICE
//   SYSTEM_MENU   its own columns, commented with the menu editor's labels
// all four listed in user_tables; system_menu holds sixteen entries of three
// types, two levels deep, one of them under a parent that does not exist;
// v$session holds 12 INACTIVE and 3 ACTIVE sessions, v$parameter processes = 300.

#include <QSqlDatabase>
#include <QString>

inline const QString DemoOwner = QStringLiteral("DEMO");
// The demo folder beside the executable, and the files in it.
inline const QString DemoFolderName = QStringLiteral("demo");
inline const QString DemoCatalogueFileName = QStringLiteral("DemoCatalogue.db");

// Fills a freshly created catalogue database with the demo content, in one
// transaction. Throws AppError.
void FillDemoCatalogue(QSqlDatabase db);

// Opens the demo database in `file` under `connectionName`, creating and
// filling it when the file is missing or empty; an existing demo file is
// used as it stands (menu entries edited in an earlier run stay). Throws
// AppError naming the file.
QSqlDatabase OpenDemoCatalogue(const QString& connectionName, const QString& file);
