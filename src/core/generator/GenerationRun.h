#pragma once
// The generation run (BuilderCodeEvent without its windows): refuses a run
// without rows or without a chosen key, then calls the ten generators of the
// mode in their fixed order, reporting progress after each numbered step.
// An exception from a generator ends the run and propagates; the panes keep
// whatever the generators before it (and it, so far) wrote.

#include "core/generator/Generator.h"

#include <QDateTime>
#include <QList>

#include <functional>

inline const QString kNoKeyMessage = QStringLiteral("您尚未选择主键.");
inline const QString kNoKeyCaption = QStringLiteral("提示...");
// What the desktop program also needs before it runs: a class-name prefix and
// a package (from a checked storage directory). Without them every name
// would come out broken ("public class Entity", "package .entity;").
inline const QString kNoClassNameMessage = QStringLiteral("您尚未填写类名前缀.");
inline const QString kNoPackageMessage =
    QStringLiteral("您尚未选择存储目录 (src 下含 action、service、entity、dao 四个文件夹的目录), 包名为空.");
inline const QString kGeneratingStatus = QStringLiteral("正在生成代码......");
inline const QString kGeneratedStatus = QStringLiteral("代码生成完成.");

// One numbered step: its generators, in the order of the panes they write
// (one, or two for the last step: edit page, then form page).
struct GenerationStep {
    int number;
    QList<NamedGenerator> generators;
};

// A chosen key that names no column of the rows: %1 the key as entered.
inline const QString kKeyNotAColumnMessage = QStringLiteral("您尚未选择主键. (表中没有名为 %1 的列)");

// The steps of a mode ("0" master, "1" detail), from the panes' generators
// (AllPanes); empty for any other value.
const QList<GenerationStep>& StepsForMode(const QString& mode);

enum class RunOutcome {
    NothingLoaded, // no rows: nothing happens, nothing is shown
    NoKeyChosen,   // key panel visible and no key: show kNoKeyMessage, focus the chooser
    UnknownMode,   // a mode other than "0"/"1": nothing generated, show UnknownModeMessage
    KeyNotAColumn, // the chosen key names no column: show kKeyNotAColumnMessage, focus the chooser
    NoClassName,   // no class-name prefix: show kNoClassNameMessage
    NoPackage,     // no package: show kNoPackageMessage
    Declined,      // the caller's own check (RunProgress::proceed) stopped it before it started
    Done,
};

// The error text of a run refused for its mode.
QString UnknownModeMessage(const QString& mode);

// The note of a run that left the write-backs of these columns alone,
// because someone else changed their rows during the run.
QString WriteBacksLeftAloneMessage(const QStringList& fieldNames);

using Clock = std::function<QDateTime()>;
QDateTime SystemClock(); // the local time now

// The setting a run of the desktop program lacks, if any (class-name prefix
// first, then the package).
enum class MissingRunSetting { None, ClassName, Package };
MissingRunSetting MissingSetting(const GenerationSettings& settings);

// A name the generated code uses unquoted (in Java, SQL, EL, the pages and
// file names): an ASCII letter, then ASCII letters, digits and underscores,
// and neither it lower-cased nor with its first letter lowered a Java
// keyword. Oracle's unquoted names are a wider set ($, #, national letters);
// such a table or column cannot be generated from.
bool IsPlainIdentifier(const QString& name);
// A plain identifier that is no Oracle reserved word either (such a table or
// column only exists quoted): the table, the key and the column names.
bool IsPlainSqlName(const QString& name);

// The message refusing the first name of a run that is not a plain
// identifier: the table, the class-name prefix, the chosen key (when the key
// panel is shown) and every column name, in that order; empty when all are
// plain (an empty table or prefix passes). Every front end refuses a run
// through it before anything is written (RunGeneration does).
QString GenerationNameProblem(const GenerationSettings& settings, const KeyState& key, const ColumnRows& rows);

struct RunProgress {
    std::function<void(int maximum)> started; // after the refusals, before step 1
    std::function<void(int step)> stepDone;   // after each numbered step
    // After the run's own refusals, before anything changes: false stops the
    // run (RunOutcome::Declined).
    std::function<bool()> proceed = {};
};

// The column a chosen key names, as the generators compare it (the row's
// FieldName upper-cased). The key is matched as a table name is: an unquoted
// name upper-cased, a name in double quotes as written; empty when no row
// is named so.
QString MatchKeyColumn(const QString& keyText, const ColumnRows& rows);

// Runs the generators of ctx.Settings.FEditType with the class-name prefix
// FEditClassName; sets ctx.Date from `clock` first. Refused before anything
// changes, in this order: no rows, no key chosen, an unknown mode, a control
// character (below), a chosen key that names no column, no class-name prefix,
// no package, then the caller's own check. A chosen key that names a column is
// set to the column's upper-cased name in ctx.Key.KeyText for the run. A control character in
// a column's name or type, the table name, the class-name prefix, the
// package or a chosen key throws AppError before anything changes. The page generators'
// write-backs reach ctx.Writer as changes of the rows as the run found them
// (ColumnRowWriter::StoreChange); the rows a writer left alone because they
// were changed meanwhile are named in ctx.WriteBacksLeftAlone.
RunOutcome RunGeneration(GeneratorContext& ctx, const Clock& clock = SystemClock, const RunProgress& progress = {});
// The same run over a given list of steps (RunGeneration passes StepsForMode);
// an empty list is refused as UnknownMode, before progress starts.
RunOutcome RunGenerationSteps(GeneratorContext& ctx, const QList<GenerationStep>& steps, const Clock& clock,
                              const RunProgress& progress);
