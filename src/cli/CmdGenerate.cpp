// quorvane-cli generate: one generation run without windows; the
// pane texts are written to files in the output directory.
#include "CliCommands.h"
#include "CliSupport.h"
#include "GenerateInput.h"
#include "RunHeap.h"
#include "core/base/AppError.h"
#include "core/base/AppPaths.h"
#include "core/base/FileSet.h"
#include "core/base/SettingsFile.h"
#include "core/generator/GenerationRun.h"
#include "core/generator/PackageRule.h"
#include "core/generator/ProjectWriter.h"
#include "core/generator/TableReader.h"
#include "core/generator/TemplateStore.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryFile>
#include <QTimeZone>

#include <cstdlib>

namespace {

// Printed only for --help; bad usage prints a one-line error through UsageError instead.
const char kGenerateUsage[] =
    "usage: quorvane-cli generate --columns FILE.json --out DIR [--table NAME] [--mode master|detail]\n"
    "                             [--class PREFIX] [--package PKG] [--author TEXT] [--date \"YYYY-MM-DD HH:MM\"]\n"
    "                             [--key NAME] [--velmora] [--templates DIR] [--settings FILE.ini]\n"
    "       quorvane-cli generate --store FILE.db --table NAME --out DIR [same options]\n"
    "       quorvane-cli generate ... --into SRCDIR [--overwrite]   (instead of or besides --out)\n"
    "\n"
    "With --into the classes and the mapper go into the project's source directory SRCDIR (the one\n"
    "holding action, service, entity and dao), placed by package and named after their types; the\n"
    "package defaults to the one SRCDIR gives. A file that exists with other content is not\n"
    "replaced (exit 1) unless --overwrite. --templates DIR replaces built-in .tmpl files by the\n"
    "files of the same name in DIR. --class and --package are needed (--into gives the package),\n"
    "and --key for a table without an ID column: without them the code could not compile. The base\n"
    "action's methods that the page scripts call (key ActionMethods of section Code, default\n"
    "exportExcel,importExcel) are read from the settings file, as the window reads them.\n";

// "YYYY-MM-DD HH:MM" exactly, and a real date and time. The text is a
// wall-clock reading taken as it stands: it is held in UTC so that a time the
// local zone skips at a daylight-saving change is neither refused nor moved.
bool ParseRunDate(const QString& text, QDateTime& moment)
{
    // The shape is fixed before parsing: exactly 16 characters with a space at index 10, so a
    // one-digit month or hour, a trailing space or seconds are refused here.
    if (text.size() != 16 || text.at(10) != QLatin1Char(' '))
        return false;
    const QDate day = QDate::fromString(text.left(10), QStringLiteral("yyyy-MM-dd"));
    const QTime time = QTime::fromString(text.mid(11), QStringLiteral("HH:mm"));
    if (!day.isValid() || !time.isValid())
        return false;
    moment = QDateTime(day, time, QTimeZone::utc());
    // Formatting the moment back must give the input exactly; text that the two parsers accepted
    // but that differs from the formatted form is refused.
    return FormatRunDate(moment) == text;
}

// The output directory must take every pane's file before the run changes
// anything (the store's write-backs). Nothing is created here, so a refused
// run leaves no directory behind: an existing directory must take a new file
// and have no folder or read-only file in place of one of the set; a missing
// one must have a writable folder above it.
bool CheckOutputDir(const QString& dir, QString& error)
{
    const QFileInfo info(dir);
    if (!info.exists()) {
        // Climbs through missing parents one level at a time, so for a path whose last two levels
        // are missing, the folder two levels up is the one tested; isRoot ends the climb on a path
        // whose root does not exist.
        QFileInfo above(info.absolutePath());
        while (!above.exists() && !above.isRoot())
            above = QFileInfo(above.absolutePath());
        // A file in the way, or a folder without write permission, refuses the command with exit 2
        // before generation starts.
        if (!above.isDir() || !above.isWritable()) {
            error = QStringLiteral("cannot create the output directory %1").arg(dir);
            return false;
        }
        return true;
    }
    if (!info.isDir()) {
        error = QStringLiteral("cannot create the output directory %1: a file of that name is in the way").arg(dir);
        return false;
    }
    // A file is actually created, not only the permission bits read; QTemporaryFile deletes it
    // when probe leaves scope, and the X pattern keeps it from clashing with an existing name.
    QTemporaryFile probe(QDir(dir).filePath(QStringLiteral(".quorvane-XXXXXX")));
    if (!probe.open()) {
        error = QStringLiteral("cannot write into the output directory %1: %2").arg(dir, probe.errorString());
        return false;
    }
    // Only names from AllPanes are checked, so other files in the directory do not matter.
    for (const PaneInfo& info : AllPanes()) {
        const QFileInfo file(QDir(dir).filePath(QLatin1String(info.fileName)));
        if (file.exists() && (!file.isFile() || IsReadOnlyFile(file))) {
            error = QStringLiteral("cannot replace %1: %2")
                        .arg(file.filePath(),
                             file.isFile() ? QStringLiteral("it is read-only") : QStringLiteral("it is not a file"));
            return false;
        }
    }
    return true;
}

// Writes the panes as one set: all files or none (see WriteFileSet).
bool WritePanes(const QString& dir, const CodePanes& panes, QString& error)
{
    // names follows AllPanes order, the same order as the index bytesOf receives, so names[i] and
    // pane i are the same entry.
    QStringList names;
    for (const PaneInfo& info : AllPanes())
        names << QLatin1String(info.fileName);
    // Each pane becomes UTF-8 just before its file is written: the bytes of
    // a large table's panes are never all held at once.
    const auto bytesOf = [&panes](qsizetype i, QByteArray& buffer) {
        // AllPanes gives each pane as a pointer to a member of CodePanes; panes.* selects that
        // member of this run's panes.
        buffer = (panes.*AllPanes()[size_t(i)].pane).Text().toUtf8();
    };
    try {
        // An AppError from WriteFileSet becomes the message in error and a false result; the
        // caller then rolls back the store.
        WriteFileSet(dir, names, bytesOf);
    } catch (const AppError& e) {
        error = e.message();
        return false;
    }
    return true;
}

// The project's files: one line per file, then the counts. Returns the
// number of differing files left unwritten, or -1 (message in `error`).
int WriteIntoProject(const CodePanes& panes, const GenerationSettings& settings, const QString& into, bool overwrite,
                     QString& error)
{
    try {
        // PlanProjectFiles works out each file's place under into from the mode and package; every
        // file gets the same overwrite choice before WriteProjectFiles runs.
        ProjectPlan plan = PlanProjectFiles(panes, settings.FEditType, settings.FPackage, into);
        for (ProjectFile& f : plan.files)
            f.overwrite = overwrite;
        const ProjectWriteResult result = WriteProjectFiles(plan);
        // After the write, one line is printed per file by its state: new, unchanged, or
        // differing, the last marked as replaced or skipped according to its overwrite flag.
        for (const ProjectFile& f : plan.files) {
            const QString name = QDir::toNativeSeparators(f.relativePath);
            switch (f.state) {
            case ProjectFileState::New:
                Out(QStringLiteral("写入 %1\n").arg(name));
                break;
            case ProjectFileState::Same:
                Out(QStringLiteral("相同 %1\n").arg(name));
                break;
            case ProjectFileState::Differs:
                Out(f.overwrite ? QStringLiteral("覆盖 %1\n").arg(name)
                                : QStringLiteral("跳过 %1 (与现有文件不同)\n").arg(name));
                break;
            }
        }
        Out(ProjectSummary(result) + QLatin1Char('\n'));
        // skipped counts the differing files that were kept; the caller ends with exit 1 when it
        // is above zero.
        return result.skipped;
    } catch (const AppError& e) {
        error = e.message();
        return -1;
    }
}

} // namespace

// Work runs in a fixed order: options, replacement templates, settings, input rows, output check,
// generation, store write-backs, files, commit. Every step up to the generation returns before any
// file or the store changes. Once the write-backs are held, a failed file write rolls them back,
// and the commit comes only after every file is written.
int CmdGenerate(const QStringList& args)
{
    const CliArgs cli(args,
                      {QStringLiteral("columns"), QStringLiteral("store"), QStringLiteral("out"),
                       QStringLiteral("table"), QStringLiteral("mode"), QStringLiteral("class"),
                       QStringLiteral("package"), QStringLiteral("author"), QStringLiteral("date"),
                       QStringLiteral("key"), QStringLiteral("into"), QStringLiteral("templates"),
                       QStringLiteral("settings")},
                      {QStringLiteral("velmora"), QStringLiteral("overwrite"), QStringLiteral("help")});
    if (!cli.ok())
        return UsageError(cli.error());
    if (cli.has(QStringLiteral("help"))) {
        Out(QString::fromLatin1(kGenerateUsage));
        return 0;
    }
    if (!cli.positional().isEmpty())
        return UsageError(QStringLiteral("generate takes no argument %1").arg(cli.positional().first()));
    const bool fromJson = cli.has(QStringLiteral("columns"));
    const bool fromStore = cli.has(QStringLiteral("store"));
    // Equal flags mean that both sources or neither were given.
    if (fromJson == fromStore)
        return UsageError(QStringLiteral("generate needs exactly one of --columns FILE.json or --store FILE.db"));
    if (fromStore && !cli.has(QStringLiteral("table")))
        return UsageError(QStringLiteral("generate --store needs --table NAME"));
    const QString outDir = cli.value(QStringLiteral("out"));
    const QString intoDir = cli.value(QStringLiteral("into"));
    if (outDir.isEmpty() && intoDir.isEmpty())
        return UsageError(QStringLiteral("generate needs --out DIR or --into SRCDIR"));
    if (cli.has(QStringLiteral("overwrite")) && intoDir.isEmpty())
        return UsageError(QStringLiteral("--overwrite goes with --into SRCDIR"));
    // Checked up front so that a wrong project path fails before templates load or rows are read.
    if (!intoDir.isEmpty() && !HasJavaFolders(intoDir))
        return UsageError(QStringLiteral("--into %1 is not a source directory: it must hold the folders action, "
                                         "service, entity and dao")
                              .arg(intoDir));

    // A broken replacement template stops the command before anything is
    // generated or written.
    std::shared_ptr<const TemplateSet> templates;
    if (cli.has(QStringLiteral("templates"))) {
        const QString dir = cli.value(QStringLiteral("templates"));
        if (!QFileInfo(dir).isDir())
            return UsageError(QStringLiteral("--templates %1 is not a folder").arg(dir));
        try {
            // LoadTemplateSet throws AppError for a template it refuses; that ends the command
            // with exit 2.
            templates = LoadTemplateSet(dir);
        } catch (const AppError& e) {
            return UsageError(e.message());
        }
    }

    GenerationSettings settings;
    // master is the default; any word other than master or detail is refused.
    const QString mode = cli.value(QStringLiteral("mode"), QStringLiteral("master"));
    if (mode == QLatin1String("master"))
        settings.FEditType = kMasterMode;
    else if (mode == QLatin1String("detail"))
        settings.FEditType = kDetailMode;
    else
        return UsageError(QStringLiteral("--mode must be master or detail, not %1").arg(mode));
    settings.FEditTable = cli.value(QStringLiteral("table"));
    settings.FEditClassName = cli.value(QStringLiteral("class"));
    settings.FPackage = cli.value(QStringLiteral("package"));
    // Without --package, --into gives it as the storage directory does in the window.
    if (!cli.has(QStringLiteral("package")) && !intoDir.isEmpty())
        settings.FPackage = PackageRule(QDir::toNativeSeparators(QFileInfo(intoDir).absoluteFilePath()));
    settings.FEditUser = cli.value(QStringLiteral("author"));
    // --settings names another settings file for this read only; when the key is absent,
    // kDefaultActionMethods applies.
    settings.FActionMethods =
        SettingsFile(cli.value(QStringLiteral("settings"), SettingsFilePath()))
            .ReadString(QStringLiteral("Code"), QStringLiteral("ActionMethods"), kDefaultActionMethods);

    Clock clock = SystemClock;
    if (cli.has(QStringLiteral("date"))) {
        QDateTime moment;
        if (!ParseRunDate(cli.value(QStringLiteral("date")), moment))
            return UsageError(QStringLiteral("--date must be a date and time as YYYY-MM-DD HH:MM, not %1")
                                  .arg(cli.value(QStringLiteral("date"))));
        // The lambda captures the parsed moment by value, so every read of the clock during the
        // run gets that same moment.
        clock = [moment] { return moment; };
    }

    PrepareHeapForRun();
    GenerateRows input;
    QString error;
    // Exactly one source is read, chosen by the flags checked above; a read failure is bad input
    // with exit 2.
    const bool read = fromJson ? ReadColumnsJson(cli.value(QStringLiteral("columns")), input, error)
                               : ReadStoreRows(cli.value(QStringLiteral("store")), settings.FEditTable, input, error);
    if (!read)
        return UsageError(error);
    // Checked after the rows are read but before generation, so a refused directory costs no run
    // and leaves the store untouched.
    if (!outDir.isEmpty() && !CheckOutputDir(outDir, error))
        return UsageError(error);

    // Key state as a read of stored rows derives it; --key is the chooser's text.
    KeyState key;
    // Key state comes from the rows first; --key then sets only KeyText, which is empty when the
    // option is absent.
    DeriveKeyState(input.rows, key);
    key.KeyText = cli.value(QStringLiteral("key"));
    RunState run;
    CodePanes panes;
    GeneratorContext ctx(input.rows, settings, key, run, panes);
    // input.writer may be null; each later step that uses it checks it first.
    ctx.Writer = input.writer.get();
    ctx.Velmora = cli.has(QStringLiteral("velmora"));
    ctx.Templates = templates.get();
    // A non-empty NoPidWarning text is printed as a warning and does not stop the command.
    if (const QString noPid = NoPidWarning(settings.FEditType, ctx.Rows, settings.FEditTable); !noPid.isEmpty())
        Err(QStringLiteral("quorvane-cli: warning: %1\n").arg(noPid));

    try {
        // Outcomes the window would also refuse map to exit 1; a --key that names no column and an
        // unknown mode are bad input and map to 2.
        switch (RunGeneration(ctx, clock)) {
        case RunOutcome::NothingLoaded:
            Err(QStringLiteral("quorvane-cli: no column rows to generate from\n"));
            return 1;
        case RunOutcome::NoKeyChosen:
            Err(kNoKeyMessage + QLatin1Char('\n'));
            return 1;
        case RunOutcome::KeyNotAColumn:
            Err(kKeyNotAColumnMessage.arg(cli.value(QStringLiteral("key"))) + QLatin1Char('\n'));
            return 2;
        case RunOutcome::NoClassName:
            Err(kNoClassNameMessage + QStringLiteral(" (--class PREFIX)\n"));
            return 1;
        case RunOutcome::NoPackage:
            Err(kNoPackageMessage + QStringLiteral(" (--package PKG, or --into SRCDIR)\n"));
            return 1;
        case RunOutcome::UnknownMode:
            Err(UnknownModeMessage(settings.FEditType) + QLatin1Char('\n'));
            return 2;
        case RunOutcome::Declined: // the command line sets no check of its own
            return 1;
        case RunOutcome::Done:
            break;
        }
    } catch (const AppError& e) {
        // An AppError during generation is reported with exit 2; no file has been written at this
        // point.
        return UsageError(QStringLiteral("generation failed: %1").arg(e.message()));
    }

    // The write-backs are stored in a transaction that commits only once
    // every file is written, so a failure changes neither files nor store.
    QStringList leftAlone;
    if (input.writer) {
        try {
            // StoreHeld returns the columns whose stored rows changed during the run; they are
            // reported only at the end, and a throw here comes before any file is written.
            leftAlone = input.writer->StoreHeld();
        } catch (const AppError& e) {
            return UsageError(QStringLiteral("cannot store the write-backs in %1: %2")
                                  .arg(cli.value(QStringLiteral("store")), e.message()));
        }
    }
    // WritePanes writes all files or none, so after the rollback both the directory and the store
    // are as before.
    if (!outDir.isEmpty() && !WritePanes(outDir, panes, error)) {
        if (input.writer)
            input.writer->Rollback();
        return UsageError(error);
    }
    int unwritten = 0;
    if (!intoDir.isEmpty()) {
        unwritten = WriteIntoProject(panes, settings, intoDir, cli.has(QStringLiteral("overwrite")), error);
        // A negative count means the project write failed; the --out files stay written, so their
        // line is still printed before the error.
        if (unwritten < 0) {
            if (input.writer)
                input.writer->Rollback();
            if (!outDir.isEmpty())
                Out(QStringLiteral("wrote %1 files to %2\n")
                        .arg(AllPanes().size())
                        .arg(QDir::toNativeSeparators(outDir)));
            return UsageError(error);
        }
    }
    if (input.writer) {
        try {
            // The commit comes last: if it fails, the files already exist, the message says so,
            // and the exit is 2.
            input.writer->Commit();
        } catch (const AppError& e) {
            return UsageError(QStringLiteral("the files are written, but storing the write-backs in %1 failed: %2")
                                  .arg(cli.value(QStringLiteral("store")), e.message()));
        }
    }
    if (!outDir.isEmpty())
        Out(QStringLiteral("wrote %1 files to %2\n").arg(AllPanes().size()).arg(QDir::toNativeSeparators(outDir)));
    // Columns left alone are reported only after the commit and do not change the exit code.
    for (const QString& field : std::as_const(leftAlone))
        Err(QStringLiteral("quorvane-cli: the row of column %1 was changed in %2 during the run; its write-back "
                           "was left alone\n")
                .arg(field, cli.value(QStringLiteral("store"))));
    // Differing files left unwritten end the command with exit 1, even though everything else was
    // written and committed.
    if (unwritten > 0) {
        Err(QStringLiteral("quorvane-cli: %1 of the files differ from those in %2 and were not written; "
                           "--overwrite replaces them\n")
                .arg(unwritten)
                .arg(QDir::toNativeSeparators(intoDir)));
        return 1;
    }
    return 0;
}
