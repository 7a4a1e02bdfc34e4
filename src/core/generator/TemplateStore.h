#pragma once
// Template blocks, kept as data in .tmpl files beside the generators and
// compiled in as Qt resources under :/templates/<file>.tmpl.
//
// File format: a line "@@ LABEL" (anything after the label is a comment)
// opens block LABEL; every following line up to the next "@@" line is one
// template line, byte for byte: leading blanks and tabs, trailing blanks and
// empty lines are kept. Lines are separated by LF (a CR before the LF is
// dropped); a final LF ends the last line and does not add an empty one.
// Lines before the first "@@" line are a comment.
//
// A team may replace built-in files one by one: a folder (TemplateFolder(),
// "templates" beside the settings file) holding a file of the same name, with
// every block of the built-in file. LoadTemplateSet() checks such a folder
// completely before anything uses it, so a broken file stops a run before
// it changes a pane, never half-way through.

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

// The lines of one block: from the template set active on this thread (see
// ScopedTemplateSet) when it replaces `file`, else the built-in one. Throws
// AppError when the file or the block is missing.
QStringList TemplateBlock(const QString& file, const QString& label);

// Every block of `file`, as TemplateBlock answers them: from the active set
// when it replaces the file, else the built-in blocks.
QHash<QString, QStringList> TemplateFileBlocks(const QString& file);

// Parses template text (used for the resource files; exposed for tests).
// Returns label -> lines; a label that occurs twice is an error.
QHash<QString, QStringList> ParseTemplateText(const QString& text, const QString& fileForMessages);

// The built-in template files: names ("entity.tmpl" …) and exact bytes.
QStringList BuiltInTemplateFiles();
QByteArray BuiltInTemplateBytes(const QString& file);

// "templates" beside the executable (AppDir), without a trailing separator.
QString TemplateFolder();

// Replacement template files read from a folder.
class TemplateSet {
public:
    // Blocks of the replaced `file`, or null when the set does not replace it.
    const QHash<QString, QStringList>* Blocks(const QString& file) const;
    // Names of the files this set replaces, sorted.
    QStringList Files() const;
    bool IsEmpty() const { return files_.isEmpty(); }

private:
    friend std::shared_ptr<const TemplateSet> LoadTemplateSet(const QString& dir);
    QHash<QString, QHash<QString, QStringList>> files_;
};

// The largest replacement template file that is read (the built-in ones are
// a few KB).
inline constexpr qint64 kMaxTemplateFileBytes = 4 * 1024 * 1024;

// Reads every .tmpl file of `dir`. A missing folder gives an empty set (the
// built-in output unchanged). Throws AppError on the first broken file, with
// the file, the block and the line: a file name no built-in file has, a
// block line without a label, a block that occurs twice, a block of the
// built-in file that is missing, a block the built-in file does not have, a
// placeholder the block does not know or one left open, text that is not
// UTF-8; and, by its name, an entry that is no regular file or is larger
// than kMaxTemplateFileBytes. A block knows the
// placeholders its built-in form uses; one that uses any also knows the
// run's values («Package», «Class» … «IdType»; the header comment excepted),
// and one that uses a column value («field» …) knows all of them (the «title …» forms included).
std::shared_ptr<const TemplateSet> LoadTemplateSet(const QString& dir);

// While alive, TemplateBlock on this thread answers from `set` first (a null
// or empty set: the built-in files only). Scopes nest.
class ScopedTemplateSet {
public:
    explicit ScopedTemplateSet(const TemplateSet* set);
    ~ScopedTemplateSet();
    ScopedTemplateSet(const ScopedTemplateSet&) = delete;
    ScopedTemplateSet& operator=(const ScopedTemplateSet&) = delete;

private:
    const TemplateSet* previous_;
};

// Built-in files that already exist in `dir` (they would be replaced by an export).
QStringList ExistingTemplateFiles(const QString& dir);
// Writes every built-in file into `dir` (created when missing) as one set:
// all of them or, on a failure, none, with every old file kept.
void ExportBuiltInTemplates(const QString& dir);
