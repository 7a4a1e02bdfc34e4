#pragma once
// Writing the generated classes and mapper into the project's source tree
// (the storage directory, FEditPath): each pane that holds a whole file is
// placed by its own package and named after its public type (the mapper
// after the last part of its namespace, beside its DAO). Nothing is ever
// overwritten silently: a plan first compares every file with the one on
// disk, the caller decides per differing file, and the chosen files are
// written as one set through temporary files and renames.
//
//   ProjectPlan plan = PlanProjectFiles(panes, settings.FEditType, settings.FPackage, settings.FEditPath);
//   for (ProjectFile& f : plan.files)
//       if (f.state == ProjectFileState::Differs) f.overwrite = ask(f, ProjectFileDiff(f));
//   ProjectWriteResult done = WriteProjectFiles(plan);   // throws AppError, nothing written
//   show(ProjectSummary(done));                           // "写入 n, 相同 m, 跳过 k"

#include "core/base/FileSet.h"
#include "core/generator/CodePanes.h"
#include "core/generator/TextDiff.h"

#include <QByteArray>
#include <QList>
#include <QString>

enum class ProjectFileState {
    New,     // no file there yet
    Same,    // the file holds exactly these bytes: left alone
    Differs, // the file holds other bytes: written only when chosen
};

struct ProjectFile {
    QString pane;         // the pane's component name, e.g. "EntityMemo"
    QString relativePath; // inside the storage directory, "/"-separated: "entity/UserEntity.java"
    QString path;         // the full path
    QByteArray bytes;     // the pane's text as UTF-8
    QByteArray onDisk;    // the file's bytes when it exists
    ProjectFileState state = ProjectFileState::New;
    bool overwrite = false; // the choice for a differing file (default: skip)
};

struct ProjectPlan {
    QString dir; // the storage directory
    QList<ProjectFile> files;
};

// Where a Java compilation unit goes, relative to the directory of
// `basePackage`: its package's folders below that package and its public
// type's name, e.g. "service/impl/UserServiceImpl.java". Throws AppError
// naming `paneCaption` when the text has no package or public type, or its
// package lies outside `basePackage`.
QString JavaFilePath(const QString& text, const QString& basePackage, const QString& paneCaption);
// The same for a MyBatis mapper, from its namespace: "dao/UserDao.xml".
QString MapperFilePath(const QString& text, const QString& basePackage, const QString& paneCaption);

// Whether a file on disk holds the generated text, but for the run's date
// ("yyyy-MM-dd HH:mm") in the header comment: the lines may differ only in
// such a stamp, and only within the first kRunDateLines lines. Such a file
// counts as the same and keeps its date; a stamp anywhere else is content.
inline constexpr int kRunDateLines = 12;
bool SameButRunDate(const QByteArray& onDisk, const QByteArray& generated);

// Compares the mode's panes (ProjectPanes) with the files under `storageDir` (a file that
// differs only in its run date is the same, SameButRunDate). Throws
// AppError (nothing planned) when the directory is not set or lacks its
// four folders, or a pane is empty or cannot be placed.
ProjectPlan PlanProjectFiles(const CodePanes& panes, const QString& mode, const QString& basePackage,
                             const QString& storageDir);

// The change writing `file` would make to the file on disk.
QList<DiffLine> ProjectFileDiff(const ProjectFile& file);

struct ProjectWriteResult {
    int written = 0; // new files and differing files chosen for overwriting
    int same = 0;
    int skipped = 0; // differing files not chosen
};

// Whether WriteProjectFiles writes this file.
bool WillWrite(const ProjectFile& file);

// Writes every new file and every differing file chosen for overwriting, all
// or none. Throws AppError naming the file and the cause, with every file as
// it was, when a file is read-only or not a file, a file changed on disk
// since the plan compared it, or a write fails (a full disk …).
ProjectWriteResult WriteProjectFiles(const ProjectPlan& plan);

// "写入 n, 相同 m, 跳过 k"
QString ProjectSummary(const ProjectWriteResult& result);

// The name an export gives a pane's text, so that the exports of several
// tables share a folder without overwriting each other: a Java pane is named
// after its public type (UserEntity.java, UserDao.java, UserServiceImpl.java),
// the mapper after its namespace's last part (UserDao.xml), every other pane
// -- and a Java pane or mapper without a type, such as a placeholder text --
// after the class-name prefix in lower case and the pane's plain file name
// (user-spring.xml, user-list.jsp). Without a prefix the plain name
// (list.jsp). A name already taken by an earlier pane of the export falls
// back to the prefixed form.
QString ExportFileName(const PaneInfo& pane, const QString& text, const QString& className);

// Every pane text as the files of an export (names as above), the
// files of them that already exist in `dir`, and the export itself (one set:
// all files or none, see WriteFileSet).
QList<FileText> PaneExportFiles(const CodePanes& panes, const QString& className);
QStringList ExistingExportFiles(const QString& dir, const CodePanes& panes, const QString& className);
void ExportPaneFiles(const QString& dir, const CodePanes& panes, const QString& className);
