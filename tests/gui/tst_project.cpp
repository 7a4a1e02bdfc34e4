// 写入项目, 导出全部 and 导出模板 from the generator window, driven through
// tab 操作 and the application menu as a user drives them.

#include "AccessibleNames.h"
#include "DemoDesktop.h"
#include "GuiTestSupport.h"
#include "core/generator/TemplateStore.h"
#include "gui/app/ChildWindows.h"
#include "gui/app/TFm_Main.h"
#include "gui/generator/CodePane.h"
#include "gui/generator/GeneratorBar.h"
#include "gui/generator/ProjectCommands.h"
#include "gui/generator/ProjectWriteDialog.h"
#include "gui/generator/TFm_Code.h"

#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>
#include <Qsci/qsciscintilla.h>

using MessageBoxes::Kind;

namespace {

// An unreadable or absent file yields the marker text instead of an empty array, so a comparison
// with expected empty content still fails and the failure output shows why.
QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// QVERIFY inside this helper records a failed open as a test failure and returns from the helper
// before anything is written.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

} // namespace

// Each private slot runs against a fresh demo desktop and main window built in init and torn down
// in cleanup, so files written under source and replaced hooks do not carry over from one test to
// the next.
class ProjectCommandsTest : public QObject {
    Q_OBJECT

    std::unique_ptr<DemoDesktop> demo;
    std::unique_ptr<TFm_Main> main;
    std::unique_ptr<ScriptedBoxes> boxes;
    QString source; // a project source tree .../src/com/acme/shop
    // ChooseFiles() and ChooseExportFolder() hand back assignable hooks; init keeps the defaults
    // here and cleanup puts them back so a test's scripted lambda does not reach later tests.
    std::function<bool(QWidget*, ProjectPlan&)> defaultChoose;
    std::function<QString(QWidget*)> defaultFolder;

    // The bar is looked up on each call rather than stored, so it is whatever GeneratorBar the
    // main window holds at that moment.
    GeneratorBar* bar() const { return main->findChild<GeneratorBar*>(); }
    // The button must exist and be enabled before the click. Afterwards the main window is
    // activated again so the next press or key input starts from it rather than from a window the
    // command may have activated.
    void press(QToolButton* button)
    {
        QVERIFY(button);
        QVERIFY(button->isEnabled());
        button->click();
        Settle();
        main->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(main.get()));
    }
    // A generator window on T_USER with class prefix User, generated, its
    // storage directory the source tree.
    TFm_Code* generated()
    {
        main->OpenOrActivateChild(QStringLiteral("TFm_Code"));
        Settle();
        auto* code = qobject_cast<TFm_Code*>(main->ActiveChild());
        if (!code)
            return nullptr;
        // A fixed run time makes every run produce the same text, which is why a second 写入项目 with
        // no edits reports all six files as 相同.
        code->RunClock = [] { return QDateTime(QDate(2026, 12, 13), QTime(10, 20)); };
        bar()->EditPath->setText(source);
        // setText does not emit editingFinished, and the bar takes the storage path only on that
        // signal, so it is emitted by hand.
        emit bar()->EditPath->editingFinished();
        bar()->EditTable->setEditText(QStringLiteral("T_USER"));
        // The database read comes first; code generation for T_USER relies on it.
        press(bar()->BarLargeButtonReadDataBase);
        press(bar()->BarLargeButtonBuilderCode);
        return code;
    }
    // For example, file("dao/UserDao.java") gives ".../web/src/com/acme/shop/dao/UserDao.java".
    QString file(const QString& relative) const { return source + QLatin1Char('/') + relative; }

private slots:
    void init()
    {
        // The [Code] section supplies the author "tester" that the template test expects in the
        // header, and the class name User behind names such as UserService.java.
        demo = std::make_unique<DemoDesktop>(
            DemoDesktop::Options{.settings = DemoDesktop::Settings + "[Code]\r\nAuthor=tester\r\nClassName=User\r\n"});
        source = demo->app.dir.filePath(QStringLiteral("web/src/com/acme/shop"));
        // The four package folders exist before any write, so the write tests start from a tree
        // with a place for each generated file.
        for (const char* folder : {"action", "service", "entity", "dao"})
            QVERIFY(QDir().mkpath(source + QLatin1Char('/') + QLatin1String(folder)));
        boxes = std::make_unique<ScriptedBoxes>();
        // Defaults are captured before the main window is built and before any test replaces them.
        defaultChoose = ProjectCommands::ChooseFiles();
        defaultFolder = ProjectCommands::ChooseExportFolder();
        main = std::make_unique<TFm_Main>();
        RegisterChildWindows(main.get());
        main->show();
        main->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(main.get()));
    }

    void cleanup()
    {
        // The main window goes first and Settle processes the pending deletions, so no window can
        // still call a hook while the defaults are being restored.
        main.reset();
        Settle();
        ProjectCommands::ChooseFiles() = defaultChoose;
        ProjectCommands::ChooseExportFolder() = defaultFolder;
        boxes.reset();
        demo.reset();
    }

    void writeProjectThenSameThenChoosePerFile()
    {
        TFm_Code* code = generated();
        QVERIFY(code);
        QCOMPARE(bar()->BarLargeButtonWriteProject->text(), QStringLiteral("写入项目"));
        int dialogs = 0;
        // The hook counts its calls and declines; dialogs staying 0 shows that no dialog is
        // offered while nothing on disk differs.
        ProjectCommands::ChooseFiles() = [&](QWidget*, ProjectPlan&) { return ++dialogs, false; };

        press(bar()->BarLargeButtonWriteProject);
        QCOMPARE(boxes->shown.size(), 1);
        QCOMPARE(boxes->shown[0].kind, Kind::Information);
        QCOMPARE(boxes->shown[0].text, QStringLiteral("写入 6, 相同 0, 跳过 0"));
        QCOMPARE(dialogs, 0);
        QCOMPARE(readFile(file("service/impl/UserServiceImpl.java")),
                 code->Pane("ServiceImplMemo")->PaneText().toUtf8());

        press(bar()->BarLargeButtonWriteProject);
        QCOMPARE(boxes->shown.last().text, QStringLiteral("写入 0, 相同 6, 跳过 0"));
        QCOMPARE(dialogs, 0);

        // An edit in the Service pane: the dialog lists it as 不同 with 跳过 chosen.
        CodePane* service = code->Pane("ServiceMemo");
        service->SetPaneText(service->PaneText() + QStringLiteral("\r\n// 团队的改动"));
        const QByteArray before = readFile(file("service/UserService.java"));
        QString choice;
        QString diff;
        ProjectCommands::ChooseFiles() = [&](QWidget* parent, ProjectPlan& plan) {
            ++dialogs;
            ProjectWriteDialog dialog(plan, parent);
            QTableWidget* list = dialog.FileList;
            // Row 2 must be the edited service file marked 不同 and row 0 a 相同 file; any other
            // layout makes the hook decline, which the checks on choice and the summary then
            // report.
            if (list->rowCount() != 6 || list->item(2, 0)->text() != QStringLiteral("service/UserService.java")
                || list->item(2, 1)->text() != QStringLiteral("不同")
                || list->item(0, 1)->text() != QStringLiteral("相同"))
                return false;
            // Every control in the dialog must carry an accessible name; the names missing one are
            // printed before the hook declines.
            const QStringList unnamed = UnnamedControls(&dialog);
            if (!unnamed.isEmpty()) {
                qWarning() << unnamed;
                return false;
            }
            choice = dialog.Choice(2)->currentText();
            diff = dialog.DiffView->text(); // the differing file is shown first
            if (dialogs == 3)
                dialog.Choice(2)->setCurrentText(ProjectWriteDialog::Overwrite);
            dialog.ButtonWrite->click();
            // Only an accepted dialog lets the write go on; the default 跳过 leaves the file
            // untouched, giving 0 written, 5 same and 1 skipped.
            return dialog.result() == QDialog::Accepted;
        };
        press(bar()->BarLargeButtonWriteProject);
        QCOMPARE(dialogs, 1);
        QCOMPARE(choice, QStringLiteral("跳过"));
        QVERIFY2(diff.startsWith(QStringLiteral("--- a/service/UserService.java\n+++ b/service/UserService.java\n@@ ")),
                 qPrintable(diff));
        QVERIFY(diff.endsWith(QStringLiteral("+// 团队的改动\n")));
        QCOMPARE(boxes->shown.last().text, QStringLiteral("写入 0, 相同 5, 跳过 1"));
        QCOMPARE(readFile(file("service/UserService.java")), before);

        // Cancelled: nothing written, no summary.
        const int shown = int(boxes->shown.size());
        // A hook returning false stands for a cancelled dialog: the shown count must not grow.
        ProjectCommands::ChooseFiles() = [&](QWidget*, ProjectPlan&) { return ++dialogs, false; };
        press(bar()->BarLargeButtonWriteProject);
        QCOMPARE(boxes->shown.size(), shown);
        QCOMPARE(readFile(file("service/UserService.java")), before);

        // 覆盖 chosen.
        ProjectCommands::ChooseFiles() = [&](QWidget* parent, ProjectPlan& plan) {
            ProjectWriteDialog dialog(plan, parent);
            // Switching row 2 to 覆盖 is the only change, so exactly one file is written and it
            // matches the edited pane.
            dialog.Choice(2)->setCurrentText(ProjectWriteDialog::Overwrite);
            dialog.ButtonWrite->click();
            return dialog.result() == QDialog::Accepted;
        };
        press(bar()->BarLargeButtonWriteProject);
        QCOMPARE(boxes->shown.last().text, QStringLiteral("写入 1, 相同 5, 跳过 0"));
        QCOMPARE(readFile(file("service/UserService.java")), service->PaneText().toUtf8());
    }

    void writeProjectErrorsLeaveFilesAsTheyWere()
    {
        // No run yet: a clear message, nothing written.
        main->OpenOrActivateChild(QStringLiteral("TFm_Code"));
        Settle();
        bar()->EditPath->setText(source);
        emit bar()->EditPath->editingFinished();
        // Without a generation run the Entity pane is empty, and the write is refused with an
        // error naming it.
        press(bar()->BarLargeButtonWriteProject);
        QCOMPARE(boxes->shown.last().kind, Kind::Error);
        QCOMPARE(boxes->shown.last().text, QStringLiteral("Entity 面板是空的: 请先生成代码."));
        main->CloseActiveChild();
        Settle();

        // A read-only file among the ones to replace: named, every file kept.
        TFm_Code* code = generated();
        QVERIFY(code);
        press(bar()->BarLargeButtonWriteProject);
        // Both the entity and dao panes are edited so that both files differ from disk; the dao
        // file is then made read-only.
        for (const char* pane : {"EntityMemo", "DaoMemo"})
            code->Pane(pane)->SetPaneText(code->Pane(pane)->PaneText() + QStringLiteral("\r\n// x"));
        const QByteArray entity = readFile(file("entity/UserEntity.java"));
        QFile::setPermissions(file("dao/UserDao.java"), QFileDevice::ReadOwner);
        // This hook accepts without a dialog and marks every listed file for overwriting.
        ProjectCommands::ChooseFiles() = [](QWidget*, ProjectPlan& plan) {
            for (ProjectFile& f : plan.files)
                f.overwrite = true;
            return true;
        };
        press(bar()->BarLargeButtonWriteProject);
        QCOMPARE(boxes->shown.last().kind, Kind::Error);
        QCOMPARE(
            boxes->shown.last().text,
            QStringLiteral("无法写入文件 \"%1\": 文件只读").arg(QDir::toNativeSeparators(file("dao/UserDao.java"))));
        // The entity file was also marked for overwriting and differs, yet it keeps its earlier
        // bytes once the dao file cannot be written.
        QCOMPARE(readFile(file("entity/UserEntity.java")), entity);
        // Write permission is given back so the file is writable again after the test.
        QFile::setPermissions(file("dao/UserDao.java"), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }

    void brokenTemplateStopsTheRunBeforeAnyPaneChanges()
    {
        // The template is written before generated() runs, so the very first run reads it.
        const QString folder = TemplateFolder();
        QVERIFY(QDir().mkpath(folder));
        writeFile(folder + QStringLiteral("/header.tmpl"), "@@ HEADER\n/**\n * «Writer»\n */\n");
        TFm_Code* code = generated();
        QVERIFY(code);
        QCOMPARE(boxes->shown.size(), 1);
        QCOMPARE(boxes->shown[0].kind, Kind::Error);
        QCOMPARE(boxes->shown[0].text,
                 QStringLiteral("模板文件 \"%1\" 第 3 行, 块 HEADER: 未知的占位符 «Writer»")
                     .arg(QDir::toNativeSeparators(folder + QStringLiteral("/header.tmpl"))));
        // The pane is still empty, so the failure stopped the run before any output reached a
        // pane.
        QVERIFY(code->Pane("EntityMemo")->PaneText().isEmpty());
        QVERIFY(main->StatusText(TFm_Main::StatusPanel::Text) != kGeneratingStatus);

        // Mended, the next run uses it.
        writeFile(folder + QStringLiteral("/header.tmpl"), "@@ HEADER\n/**\n * «Author» (Acme)\n */\n");
        press(bar()->BarLargeButtonBuilderCode);
        QVERIFY(code->Pane("EntityMemo")
                    ->PaneText()
                    .startsWith(QStringLiteral("/**\r\n * tester (Acme)\r\n */\r\npackage com.acme.shop.entity;")));
    }

    void exportAllAsksBeforeReplacing()
    {
        TFm_Code* code = generated();
        QVERIFY(code);
        const QString out = demo->app.dir.filePath(QStringLiteral("export"));
        // The chooser always answers the same folder, so the second and third exports find the
        // files the first one left.
        ProjectCommands::ChooseExportFolder() = [&](QWidget*) { return out; };
        press(bar()->BarButtonExportAll);
        // Eleven files go straight into the folder, without the package subfolders that 写入项目 uses.
        QCOMPARE(boxes->shown.last().text, QStringLiteral("已导出 11 个文件到 %1.").arg(QDir::toNativeSeparators(out)));
        QCOMPARE(readFile(out + QStringLiteral("/UserEntity.java")), code->Pane("EntityMemo")->PaneText().toUtf8());
        QCOMPARE(readFile(out + QStringLiteral("/user-list.jsp")), code->Pane("ListMemo")->PaneText().toUtf8());
        QCOMPARE(QDir(out).entryList(QDir::Files).size(), 11);

        code->Pane("ListMemo")->SetPaneText(QStringLiteral("changed"));
        // A No to the replace question must leave user-list.jsp with its earlier content; the Yes
        // that follows writes "changed".
        boxes->answers = {false};
        press(bar()->BarButtonExportAll);
        QCOMPARE(boxes->shown.last().kind, Kind::Question);
        QVERIFY(boxes->shown.last().text.startsWith(
            QStringLiteral("目录 %1 中已有这些文件:\n    UserEntity.java\n").arg(QDir::toNativeSeparators(out))));
        QVERIFY(readFile(out + QStringLiteral("/user-list.jsp")) != "changed");
        boxes->answers = {true};
        press(bar()->BarButtonExportAll);
        QCOMPARE(readFile(out + QStringLiteral("/user-list.jsp")), QByteArray("changed"));
    }

    void exportTemplatesFromTheApplicationMenu()
    {
        auto* command = main->findChild<QToolButton*>(QStringLiteral("AppMenuExportTemplates"));
        QVERIFY(command);
        QCOMPARE(command->text(), QStringLiteral("导出模板"));
        // The command is only visible while the application menu is open, and press requires it to
        // be enabled.
        main->ShowApplicationMenu(true);
        QVERIFY(command->isVisible());
        press(command);
        QVERIFY(!main->HelpPage()->isVisible());
        const QString folder = TemplateFolder();
        // The folder must hold exactly the built-in set; the message counts nine templates.
        QCOMPARE(ExistingTemplateFiles(folder), BuiltInTemplateFiles());
        QCOMPARE(boxes->shown.last().kind, Kind::Information);
        QVERIFY(boxes->shown.last().text.startsWith(
            QStringLiteral("已将 9 个内置模板导出到 %1.").arg(QDir::toNativeSeparators(folder))));

        writeFile(folder + QStringLiteral("/entity.tmpl"), "team's own");
        // Declining the replace question keeps the team's own entity.tmpl byte for byte.
        boxes->answers = {false};
        main->ShowApplicationMenu(true);
        press(command);
        QCOMPARE(boxes->shown.last().kind, Kind::Question);
        QCOMPARE(readFile(folder + QStringLiteral("/entity.tmpl")), QByteArray("team's own"));
    }

    // QUORVANE_SCREENSHOTS=DIR: the diff dialog as a user sees it, for a person to look at.
    void diffDialogScreenshot()
    {
        // Without the variable the test is skipped, so ordinary runs write no images.
        const QString dir = qEnvironmentVariable("QUORVANE_SCREENSHOTS");
        if (dir.isEmpty())
            QSKIP("set QUORVANE_SCREENSHOTS=DIR to save the screenshot");
        TFm_Code* code = generated();
        QVERIFY(code);
        main->grab().save(dir + QStringLiteral("/generator-ribbon.png"));
        press(bar()->BarLargeButtonWriteProject);
        CodePane* entity = code->Pane("EntityMemo");
        QString text = entity->PaneText();
        // The edit gives the Entity file a diff to show in the dialog.
        text.replace(QStringLiteral("implements TEntity<"), QStringLiteral("extends BaseEntity implements TEntity<"));
        entity->SetPaneText(text + QStringLiteral("\r\n// 团队的改动"));
        ProjectCommands::ChooseFiles() = [&](QWidget* parent, ProjectPlan& plan) {
            ProjectWriteDialog dialog(plan, parent);
            dialog.show();
            // The short wait lets the shown dialog lay out and paint before it is grabbed.
            QTest::qWait(300);
            dialog.grab().save(dir + QStringLiteral("/project-write-dialog.png"));
            // Declining the dialog writes nothing; the test checks only that the image was saved.
            return false;
        };
        press(bar()->BarLargeButtonWriteProject);
        QVERIFY(QFile::exists(dir + QStringLiteral("/project-write-dialog.png")));
    }
};

// QTEST_MAIN creates the application and runs each private slot in order, calling init before it
// and cleanup after it.
QTEST_MAIN(ProjectCommandsTest)
#include "tst_project.moc"
