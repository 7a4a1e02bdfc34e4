#pragma once
// One row of the target application's menu table system_menu, as the menu
// editor reads and writes it, and the description of its fourteen columns.
//
// Every value is held as text, as the user sees and types it: the Oracle
// driver hands NUMBER columns over as text and the editors edit text. An
// empty text stands for NULL (Oracle makes no difference between the two for
// VARCHAR2 either). Numbers read from SQLite are turned into the same text
// Oracle would give ("12", "-1", "1.5").

#include <QList>
#include <QString>
#include <QVariant>

#include <array>

// The columns in table order; the values of MenuEntry are indexed by them.
enum class MenuField {
    ID,
    SID,
    TYPE,
    COLID,
    MENU,
    URL,
    ICO,
    POWER,
    WRITE,
    MENUGROUPID,
    MENUGROUPNAME,
    DESCRIPTION,
    DELFLAG,
    DIRICO
};
inline constexpr int MenuFieldCount = 14;

struct MenuColumn {
    MenuField field;
    QString name;  // column name in system_menu
    QString label; // display label (tree header)
    bool numeric;  // NUMBER column; otherwise VARCHAR2 of `length`
    int length;    // declared length of a text column, 0 for numbers
    bool checkBox; // shown as a check box: 1 ticked, anything else clear
};

// The fourteen columns in table order.
const QList<MenuColumn>& MenuColumns();
const MenuColumn& MenuColumnOf(MenuField field);

// The tree's columns from left to right (目录图标 before 删除标记).
const QList<MenuField>& MenuTreeFields();

struct MenuEntry {
    std::array<QString, MenuFieldCount> values;

    const QString& operator[](MenuField f) const { return values[static_cast<int>(f)]; }
    QString& operator[](MenuField f) { return values[static_cast<int>(f)]; }
    bool operator==(const MenuEntry&) const = default;

    // The defaults of an appended entry: DELFLAG, POWER and WRITE 0.
    static MenuEntry NewEntry();
};
using MenuEntries = QList<MenuEntry>;

// A value read from either driver as the editor's text: NULL becomes empty,
// numbers their plain decimal text.
QString MenuValueText(const QVariant& value);

// The text that identifies an ID or SID value: "12", "012" and "12.0" all
// name the same entry. Texts that are not numbers are compared trimmed.
QString MenuKeyText(const QString& value);

// Whether a check-box column's value counts as ticked (exactly 1).
bool MenuFlagTicked(const QString& value);

// Whether `text` is a number Oracle accepts as a NUMBER literal
// (optional sign, digits, optional decimal point and fraction).
bool IsMenuNumber(const QString& text);
