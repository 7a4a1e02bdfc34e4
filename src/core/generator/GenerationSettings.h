#pragma once
// The state a generator window keeps for one table: its settings, the key
// state derived by a table read, and the run state the master entity
// generator leaves for the generators after it.

#include "core/generator/ColumnConfig.h"

class SettingsFile;

#include <QString>
#include <QStringList>

// Mode values of FEditType.
inline const QString kMasterMode = QStringLiteral("0");
inline const QString kDetailMode = QStringLiteral("1");

// The base action's export and import of the grid, as the page scripts
// exportExcel and importExcel call them unless a team names its own.
inline const QString kDefaultActionMethods = QStringLiteral("exportExcel,importExcel");

struct GenerationSettings {
    QString FEditType = kMasterMode; // "0" master, "1" detail, anything else: no generator runs
    QString FEditUser;               // author, for the header comment
    QString FEditTable;              // table name exactly as entered
    QStringList FEditTables;         // tables of the connected Oracle user
    QString FEditClassName;          // class-name prefix exactly as entered
    QString FEditPath;               // storage directory (only used to derive FPackage)
    QString FPackage;                // Java base package
    // The base action's methods that the application's page scripts call
    // besides the generated pages' own (key ActionMethods of section Code):
    // names separated by commas; added to every action's allowed methods.
    QString FActionMethods = kDefaultActionMethods;
};

// Key state: derived by every table read, never stored.
struct KeyState {
    bool isKey = false;          // the table has a column whose upper-cased name is "ID"
    QString EntityIDType;        // Java type of the entity key ("BigDecimal", "String" or chosen)
    QStringList KeyList;         // the key chooser's list: upper-cased column names in table order
    QString KeyText;             // the key chooser's text («KEY»); changed only by the user
    bool PanelIDVisible = false; // hidden before the first read, then exactly when !isKey
};

// Run state: set by the master entity generator, cleared by a table read.
struct RunState {
    QString ExistsField;  // FieldName of the (last) row with Validate_NotRepeat set
    QString DelflagField; // "delflag" when the table has a DELFLAG column
};

// Derives the key state from stored rows, as a read of stored rows does:
// isKey, EntityIDType, the chooser's list and the panel visibility. The
// chooser's text is kept.
void DeriveKeyState(const ColumnRows& rows, KeyState& key);

// Starts a table read: clears isKey, EntityIDType and the run state.
void ResetForTableRead(KeyState& key, RunState& run);

// Section Code of the settings file: Package (the storage directory FEditPath),
// ClassName, TableName, Author. Loading reads them in that order (a missing
// key reads as empty) and derives FPackage by the package rule, without
// checking the directory; saving writes the four keys in the same order.
// ActionMethods is read too (kDefaultActionMethods when missing) but never
// written: the team sets it in the file.
void LoadCodeSettings(const SettingsFile& file, GenerationSettings& settings);
void SaveCodeSettings(const SettingsFile& file, const GenerationSettings& settings);

// What the user chose for one table: its class-name prefix and, for a table
// without an ID column, its key column. A prefix or key is typed for one
// table and must never be used for another, so each table keeps its own in
// section CodeTables of the settings file (keys "<TABLE>.ClassName" and
// "<TABLE>.Key", the table name as Oracle knows it, every character other
// than an ASCII letter, digit, "_" or "$" percent-encoded).
struct TableChoices {
    QString ClassName;
    QString Key;
    bool HasClassName = false; // the key is present (an empty prefix may be stored)
};
TableChoices LoadTableChoices(const SettingsFile& file, const QString& table);
void SaveTableChoices(const SettingsFile& file, const QString& table, const QString& className, const QString& key);

// Before a window reads `table`: the choices of the table it shows
// (`shownTable`, empty before its first read) are kept for that table, and
// the window's prefix and key become those of `table`. `prefixTable` is the
// table the prefix was typed or loaded for (empty: not known). The prefix
// stays when it was typed for `table`, or for no known table and `table`
// has none stored; otherwise it is `table`'s stored prefix or empty. The key
// stays on a read of the shown table; another table's key is its stored key
// or empty. Returns true when a non-empty prefix was put aside.
bool SwitchTableChoices(const SettingsFile& file, GenerationSettings& settings, KeyState& key,
                        const QString& shownTable, const QString& prefixTable, const QString& table);
