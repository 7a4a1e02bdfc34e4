/*
 * Places the text of each whole-file pane at a path built from its package and public type, or
 * from its mapper namespace, and compares it with the file on disk. PlanProjectFiles runs first.
 * It builds each relative path, rejects two panes aiming at one file and paths that links lead
 * outside the storage directory, and records each file's bytes and state. WriteProjectFiles then
 * re-reads every file it will write and creates missing folders. It passes the set to WriteFileSet
 * with a callback that checks each file once more, and removes the folders it made if the write
 * fails. A second path names pane texts for export into one folder.
 */
#include "core/generator/ProjectWriter.h"

#include "core/base/AppError.h"
#include "core/base/FileSet.h"
#include "core/generator/GenerationSettings.h"
#include "core/generator/Naming.h"
#include "core/generator/PackageRule.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>

#include <optional>

namespace {

// A dotted Java name: identifiers only, so a name from an edited pane can
// never climb out of the storage directory or name an absolute path.
const QString kIdentifier = QStringLiteral("[A-Za-z_$][A-Za-z0-9_$]*");
// Whitespace around the dots is accepted, as in "com . demo.dao". Compact strips it before the
// name is used.
const QString kDottedName = QStringLiteral("%1(?:\\s*\\.\\s*%1)*").arg(kIdentifier);

const QRegularExpression& PackagePattern()
{
    // MultilineOption lets ^ match at the start of any line, so a package statement after a header
    // comment is found. The first match wins.
    static const QRegularExpression re(QStringLiteral("^\\s*package\\s+(%1)\\s*;").arg(kDottedName),
                                       QRegularExpression::MultilineOption);
    return re;
}

// The first public type declared at the start of a line is the file's
// top-level type: nested types come after it.
const QRegularExpression& PublicTypePattern()
{
    // A line must start with public, optionally followed by modifiers, for it to count. A
    // package-private type or an indented nested public type that comes earlier can still match
    // only if it starts with public.
    static const QRegularExpression re(
        QStringLiteral("^\\s*public\\s+(?:(?:abstract|final|sealed|non-sealed|strictfp)\\s+)*"
                       "(?:class|interface|enum|record|@interface)\\s+(%1)")
            .arg(kIdentifier),
        QRegularExpression::MultilineOption);
    return re;
}

const QRegularExpression& NamespacePattern()
{
    // The pattern has no line anchor, so the first <mapper element anywhere that has a
    // double-quoted namespace attribute supplies the name.
    static const QRegularExpression re(
        QStringLiteral("<mapper\\s[^>]*namespace\\s*=\\s*\"\\s*(%1)\\s*\"").arg(kDottedName));
    return re;
}

QString Compact(QString dotted)
{
    // For example, "com . demo" becomes "com.demo"; the identifier pattern leaves nothing but
    // whitespace and dots between the parts.
    dotted.remove(QRegularExpression(QStringLiteral("\\s")));
    return dotted;
}

// The folders of `package` below `basePackage`, "/"-separated, ending in "/"
// unless empty.
QString FoldersBelow(const QString& package, const QString& basePackage, const QString& paneCaption)
{
    QString rest;
    // Example: package com.demo.service.impl under base com.demo leaves "service.impl" and returns
    // "service/impl/". The added dot stops com.demox from counting as below com.demo.
    if (basePackage.isEmpty())
        rest = package;
    else if (package == basePackage)
        rest.clear();
    else if (package.startsWith(basePackage + QLatin1Char('.')))
        rest = package.mid(basePackage.size() + 1);
    else
        throw AppError(QStringLiteral("%1 面板的包 %2 不在存储目录的包 %3 之下, 无法确定文件的位置.")
                           .arg(paneCaption, package, basePackage));
    // Only dots become slashes; an empty rest gives an empty string, so the file lands directly in
    // the base folder.
    return rest.isEmpty() ? QString() : rest.replace(QLatin1Char('.'), QLatin1Char('/')) + QLatin1Char('/');
}

QString Native(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

// Where a path really leads: every link on the way followed, also a link
// whose target does not exist (yet).
QString ResolvedPath(const QString& path)
{
    QString current = QFileInfo(path).absoluteFilePath();
    // The loop follows at most 40 link hops; a longer chain or a loop of links falls out of it and
    // returns the last path reached.
    for (int hops = 0; hops < 40; ++hops) {
        const QFileInfo info(current);
        if (info.isSymLink()) {
            current = QFileInfo(info.symLinkTarget()).absoluteFilePath();
            continue;
        }
        if (info.exists())
            return info.canonicalFilePath();
        // Not there yet: the folder above, resolved, and this name.
        const QString above = info.absolutePath();
        // This stops the recursion once a path has no parent of its own.
        if (above == current)
            return current;
        // The nearest existing ancestor is resolved first, and the missing names are added back
        // one level per call.
        return QDir(ResolvedPath(above)).filePath(info.fileName());
    }
    return current; // a loop of links: left to the write to fail
}

bool IsInside(const QString& path, const QString& root)
{
    // The root is compared with a trailing slash, so "/src/mainx" is not counted as inside
    // "/src/main".
    return path == root || path.startsWith(root.endsWith(QLatin1Char('/')) ? root : root + QLatin1Char('/'));
}

// The file as it is now: its bytes, or null when there is none.
std::optional<QByteArray> CurrentBytes(const QString& path)
{
    const QFileInfo info(path);
    if (!info.exists())
        return std::nullopt;
    QFile f(path);
    if (!info.isFile() || !f.open(QIODevice::ReadOnly))
        return QByteArray("\0<unreadable>", 13);
    return f.readAll();
}

} // namespace

QString JavaFilePath(const QString& text, const QString& basePackage, const QString& paneCaption)
{
    const QRegularExpressionMatch package = PackagePattern().match(text);
    if (!package.hasMatch())
        throw AppError(QStringLiteral("%1 面板的文本没有 package 语句, 无法确定文件的位置.").arg(paneCaption));
    const QRegularExpressionMatch type = PublicTypePattern().match(text);
    if (!type.hasMatch())
        throw AppError(QStringLiteral("%1 面板的文本没有 public 类或接口, 无法确定文件名.").arg(paneCaption));
    // Example: package com.demo.entity, type UserEntity and base com.demo give
    // "entity/UserEntity.java".
    return FoldersBelow(Compact(package.captured(1)), basePackage, paneCaption) + type.captured(1)
        + QStringLiteral(".java");
}

QString MapperFilePath(const QString& text, const QString& basePackage, const QString& paneCaption)
{
    const QRegularExpressionMatch ns = NamespacePattern().match(text);
    if (!ns.hasMatch())
        throw AppError(
            QStringLiteral("%1 面板的文本没有 <mapper namespace=\"…\">, 无法确定文件的位置.").arg(paneCaption));
    const QString name = Compact(ns.captured(1));
    // Example: namespace com.demo.dao.UserDao gives package com.demo.dao and file UserDao.xml. A
    // name without a dot gives dot -1, so mid(0) keeps the whole name and the package is empty;
    // that is accepted only with an empty base.
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    const QString package = dot < 0 ? QString() : name.left(dot);
    if (package.isEmpty() && !basePackage.isEmpty())
        throw AppError(QStringLiteral("%1 面板的 namespace %2 不在存储目录的包 %3 之下, 无法确定文件的位置.")
                           .arg(paneCaption, name, basePackage));
    return FoldersBelow(package, basePackage, paneCaption) + name.mid(dot + 1) + QStringLiteral(".xml");
}

bool SameButRunDate(const QByteArray& onDisk, const QByteArray& generated)
{
    // An exact match skips the line-by-line pass.
    if (onDisk == generated)
        return true;
    // Splitting on LF alone leaves any CR at the end of each line, so both sides keep their
    // endings for the comparison.
    const QList<QByteArray> a = onDisk.split('\n');
    const QList<QByteArray> b = generated.split('\n');
    // A different number of lines is always a real change.
    if (a.size() != b.size())
        return false;
    static const QRegularExpression stamp(QStringLiteral("\\d{4}-\\d{2}-\\d{2} \\d{2}:\\d{2}"));
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (a[i] == b[i])
            continue;
        // Only the first kRunDateLines lines (indexes 0 to 11) may differ; any differing line past
        // them ends the check.
        if (i >= kRunDateLines)
            return false;
        QString x = QString::fromUtf8(a[i]);
        QString y = QString::fromUtf8(b[i]);
        // A differing line must contain a stamp and must read the same once every stamp on both
        // sides becomes "#". Two header lines that differ only in their yyyy-MM-dd HH:mm value
        // therefore match.
        if (!x.contains(stamp) || x.replace(stamp, QStringLiteral("#")) != y.replace(stamp, QStringLiteral("#")))
            return false;
    }
    return true;
}

ProjectPlan PlanProjectFiles(const CodePanes& panes, const QString& mode, const QString& basePackage,
                             const QString& storageDir)
{
    // Both directory checks come before any pane is read, so a bad directory fails even when the
    // panes are empty.
    if (storageDir.trimmed().isEmpty())
        throw AppError(QStringLiteral("尚未设置存储目录: 请先在 存储目录 中选择项目的源代码目录."));
    if (!HasJavaFolders(storageDir))
        throw AppError(QStringLiteral("%1\n%2").arg(kInvalidDirectoryMessage, Native(storageDir)));

    ProjectPlan plan;
    plan.dir = storageDir;
    const QDir root(storageDir);
    // The root is made canonical so that IsInside compares it with the canonical output of
    // ResolvedPath.
    const QString resolvedRoot = QFileInfo(storageDir).canonicalFilePath();
    for (const PaneInfo* pane : ProjectPanes(mode)) {
        const PaneInfo& info = *pane;
        const QString caption = QString::fromUtf8(info.label);
        // info.pane is a pointer to member that selects which PaneText of CodePanes this entry
        // reads.
        const QString& text = (panes.*info.pane).Text();
        if (text.trimmed().isEmpty())
            throw AppError(QStringLiteral("%1 面板是空的: 请先生成代码.").arg(caption));
        ProjectFile file;
        file.pane = QString::fromLatin1(info.objectName);
        // The pane's kind alone chooses between the namespace rule and the package-and-type rule.
        file.relativePath = info.kind == PaneFileKind::Mapper ? MapperFilePath(text, basePackage, caption)
                                                              : JavaFilePath(text, basePackage, caption);
        // Each path is compared with the panes placed before it, so the error names the earlier
        // pane first.
        for (const ProjectFile& other : plan.files) {
            if (other.relativePath == file.relativePath)
                throw AppError(
                    QStringLiteral("%1 面板与 %2 面板会写入同一个文件 %3.")
                        .arg(QString::fromUtf8(FindPane(other.pane)->label), caption, Native(file.relativePath)));
        }
        file.path = root.filePath(file.relativePath);
        // A linked package folder or file must not send the file out of the
        // storage directory without a word.
        const QString resolved = ResolvedPath(file.path);
        // This also catches a file that does not exist yet but whose folder is a link leading
        // elsewhere.
        if (!IsInside(resolved, resolvedRoot))
            throw AppError(QStringLiteral("文件 \"%1\" 实际指向存储目录之外的 \"%2\" (经由链接), 没有写入任何文件.")
                               .arg(Native(file.path), Native(resolved)));
        // These UTF-8 bytes are what both the comparison and the later write use.
        file.bytes = text.toUtf8();
        const QFileInfo onDisk(file.path);
        if (onDisk.exists()) {
            QFile f(file.path);
            if (!onDisk.isFile())
                throw AppError(QStringLiteral("无法写入文件 \"%1\": 同名的不是文件").arg(Native(file.path)));
            if (!f.open(QIODevice::ReadOnly))
                throw AppError(QStringLiteral("无法读取文件 \"%1\": %2").arg(Native(file.path), f.errorString()));
            // The bytes read here are kept so that WriteProjectFiles can detect a later edit.
            file.onDisk = f.readAll();
            // A path with nothing on it keeps the default state New.
            file.state = SameButRunDate(file.onDisk, file.bytes) ? ProjectFileState::Same : ProjectFileState::Differs;
        }
        plan.files << file;
    }
    return plan;
}

QList<DiffLine> ProjectFileDiff(const ProjectFile& file)
{
    const QString name = file.relativePath;
    return UnifiedDiff(QString::fromUtf8(file.onDisk), QString::fromUtf8(file.bytes),
                       file.state == ProjectFileState::New ? QStringLiteral("/dev/null") : QStringLiteral("a/") + name,
                       QStringLiteral("b/") + name);
}

bool WillWrite(const ProjectFile& file)
{
    return file.state == ProjectFileState::New || (file.state == ProjectFileState::Differs && file.overwrite);
}

ProjectWriteResult WriteProjectFiles(const ProjectPlan& plan)
{
    ProjectWriteResult result;
    QList<FileText> files;
    for (const ProjectFile& f : plan.files) {
        // Same files are only counted; they are never written or re-checked.
        if (f.state == ProjectFileState::Same) {
            ++result.same;
            continue;
        }
        if (!WillWrite(f)) {
            ++result.skipped;
            continue;
        }
        // The file must still be what the plan compared (the user may have
        // saved it in the IDE while choosing), and replaceable.
        const QFileInfo info(f.path);
        const bool exists = info.exists();
        if (exists && !info.isFile())
            throw AppError(QStringLiteral("无法写入文件 \"%1\": 同名的不是文件").arg(Native(f.path)));
        // A file planned as New that now exists, or a planned existing file that is now gone,
        // counts as changed.
        bool changed = exists != (f.state != ProjectFileState::New);
        if (!changed && exists) {
            QFile current(f.path);
            // A file that can no longer be read also counts as changed.
            changed = !current.open(QIODevice::ReadOnly) || current.readAll() != f.onDisk;
        }
        if (changed)
            throw AppError(QStringLiteral("文件 \"%1\" 在比较之后被改动过, 没有写入任何文件. 请重新写入项目.")
                               .arg(Native(f.path)));
        // Only an existing file can be read-only; a new file is not tested.
        if (exists && IsReadOnlyFile(info))
            throw AppError(QStringLiteral("无法写入文件 \"%1\": 文件只读").arg(Native(f.path)));
        files << FileText{f.relativePath, f.bytes};
        // The count is taken before anything is written, but a failed write throws, so a partial
        // count is never returned.
        ++result.written;
    }
    // When nothing is to be written, no folder is made and WriteFileSet is not called.
    if (files.isEmpty())
        return result;

    // Folders a file needs (service/impl, or a package the user added) are
    // made first and taken away again when the write fails.
    const QDir root(plan.dir);
    QStringList made;
    for (const FileText& f : files) {
        // This walks up from the file's folder, collecting each missing ancestor outermost first.
        // For example, a missing service/impl yields service and then impl.
        QString folder = QFileInfo(root.filePath(f.name)).absolutePath();
        QStringList missing;
        while (!QFileInfo::exists(folder)) {
            missing.prepend(folder);
            folder = QFileInfo(folder).absolutePath();
        }
        for (const QString& m : missing) {
            // On the first failure, every folder made so far for any file is removed innermost
            // first, and then the error is raised.
            if (!QDir().mkdir(m)) {
                for (auto it = made.crbegin(); it != made.crend(); ++it)
                    QDir().rmdir(*it);
                throw AppError(QStringLiteral("无法创建目录 \"%1\".").arg(Native(m)));
            }
            made << m;
        }
    }
    // Each file is compared once more after every temporary file is
    // written, right before it is put in place: an edit saved meanwhile (in
    // the IDE) is never overwritten.
    QList<const ProjectFile*> written;
    // This list is built with the same filter and order as files, so an index into files is also
    // an index into written.
    for (const ProjectFile& f : plan.files)
        if (f.state != ProjectFileState::Same && WillWrite(f))
            written << &f;
    const auto unchanged = [&written](qsizetype i, const QString&) {
        const ProjectFile& f = *written[i];
        const std::optional<QByteArray> now = CurrentBytes(f.path);
        // A New file must still be absent, and an existing one must hold exactly the bytes
        // recorded by the plan.
        const bool same = f.state == ProjectFileState::New ? !now.has_value() : (now && *now == f.onDisk);
        if (!same)
            throw AppError(QStringLiteral("文件 \"%1\" 在比较之后被改动过, 没有写入任何文件. 请重新写入项目.")
                               .arg(Native(f.path)));
    };
    try {
        // The callback is called as WriteFileSet proceeds; an AppError thrown from it takes the
        // same path as a failed write.
        WriteFileSet(plan.dir, files, unchanged);
    } catch (const AppError&) {
        // Folders are removed in reverse order of creation, so each one is empty when rmdir
        // reaches it.
        for (auto it = made.crbegin(); it != made.crend(); ++it)
            QDir().rmdir(*it);
        throw;
    }
    return result;
}

QString ProjectSummary(const ProjectWriteResult& result)
{
    return QStringLiteral("写入 %1, 相同 %2, 跳过 %3").arg(result.written).arg(result.same).arg(result.skipped);
}

namespace {

// A file name of the export folder itself, whatever the prefix or a pane's
// type or namespace holds: separators, drive colons, characters no file
// system takes and control characters become "_", and a name made only of
// dots or starting with one gets a "_" in front, so no name leads out of
// the folder or hides there.
QString PlainFileName(QString name)
{
    for (QChar& c : name) {
        // Control characters, DEL, path separators, the drive colon and wildcard characters all
        // become "_".
        if (c.unicode() < 0x20 || c.unicode() == 0x7F || QStringLiteral("/\\:*?\"<>|").contains(c))
            c = QLatin1Char('_');
    }
    // A leading dot gets "_" in front: ".." becomes "_.." and ".x" becomes "_.x".
    if (name.startsWith(QLatin1Char('.')))
        name.prepend(QLatin1Char('_'));
    return name;
}

QString PrefixedExportName(const PaneInfo& pane, const QString& className)
{
    const QString plain = QLatin1String(pane.fileName);
    // Example: class " User " and pane file list.jsp give "user-list.jsp"; an empty class name
    // leaves "list.jsp".
    const QString prefix = AsciiLower(className.trimmed());
    return prefix.isEmpty() ? plain : prefix + QLatin1Char('-') + plain;
}

} // namespace

QString ExportFileName(const PaneInfo& pane, const QString& text, const QString& className)
{
    if (pane.kind == PaneFileKind::Mapper) {
        const QRegularExpressionMatch ns = NamespacePattern().match(text);
        if (ns.hasMatch()) {
            const QString name = Compact(ns.captured(1));
            // When there is no dot, lastIndexOf gives -1, so mid(0) keeps the whole name.
            const QString last = name.mid(name.lastIndexOf(QLatin1Char('.')) + 1);
            if (!last.isEmpty())
                return last + QStringLiteral(".xml");
        }
    } else if (pane.kind == PaneFileKind::JavaUnit) {
        const QRegularExpressionMatch type = PublicTypePattern().match(text);
        if (type.hasMatch())
            return type.captured(1) + QStringLiteral(".java");
    }
    // Other panes, and Java or mapper texts whose pattern does not match, use the prefixed name.
    return PrefixedExportName(pane, className);
}

QList<FileText> PaneExportFiles(const CodePanes& panes, const QString& className)
{
    QList<FileText> files;
    QSet<QString> taken;
    for (const PaneInfo& info : AllPanes()) {
        const QString& text = (panes.*info.pane).Text();
        QString name = PlainFileName(ExportFileName(info, text, className));
        // The names are compared in lower case, so two names that differ only in case do not take
        // the same file on a case-insensitive file system.
        if (taken.contains(name.toLower()))
            name = PlainFileName(PrefixedExportName(info, className));
        taken.insert(name.toLower());
        files << FileText{name, text.toUtf8()};
    }
    return files;
}

QStringList ExistingExportFiles(const QString& dir, const CodePanes& panes, const QString& className)
{
    QStringList existing;
    for (const FileText& file : PaneExportFiles(panes, className)) {
        // The names come from PaneExportFiles, so this lists exactly the files that
        // ExportPaneFiles would replace.
        if (QFileInfo::exists(QDir(dir).filePath(file.name)))
            existing << file.name;
    }
    return existing;
}

void ExportPaneFiles(const QString& dir, const CodePanes& panes, const QString& className)
{
    WriteFileSet(dir, PaneExportFiles(panes, className));
}
