// Takes pictures of the windows for a person to look at:
//   xvfb-run -a -s "-screen 0 1366x768x24" build/gui_screens OUTDIR
// The main window fills the screen: the screen's size (1024x768, 1366x768,
// ...) is the size of the pictures.
// Runs on the demo database in a temporary application folder: the generator
// window after reading T_USER and generating its code (code-grid,
// code-entity, code-service), its find bar (code-find), the folder dialog of
// 存储目录 (folder-dialog) and after reading T_ORDER (code-key), the menu
// editor on the demo menu (menu), an entry being edited (menu-edit) and its
// question on deleting 移动端, an
// entry with entries below it (menu-delete), the windows list (windows-list) and the
// frame's own windows, with Qt's own texts in Chinese. No Oracle server is
// needed.

#include "Screens.h"
#include "core/base/AppPaths.h"
#include "core/base/SettingsFile.h"
#include "core/frame/DataModule.h"
#include "core/frame/DemoMode.h"
#include "gui/app/ChildWindows.h"
#include "gui/app/Startup.h"
#include "gui/app/TFm_Main.h"
#include "gui/frame/MessageBoxes.h"
#include "gui/frame/TFm_Config.h"
#include "gui/frame/TFm_Progress.h"
#include "gui/frame/TFm_Wait.h"
#include "gui/frame/WindowPlacement.h"
#include "gui/generator/CodePane.h"
#include "gui/generator/ColumnGrid.h"
#include "gui/generator/ColumnGridModel.h"
#include "gui/generator/FindBar.h"
#include "gui/generator/GeneratorBar.h"
#include "gui/generator/TFm_Code.h"
#include "gui/loadtest/RunStatsPublisher.h"
#include "gui/menu/MenuTreeModel.h"
#include "gui/menu/MenuTreeView.h"
#include "gui/menu/TFm_Menu.h"
#include "gui/widgets/Ribbon.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QToolButton>

namespace {

void settleFor(int ms = 300)
{
    Screens::SettleFor(ms);
}

// After the window has settled.
void save(QWidget* w, const QString& name)
{
    settleFor();
    Screens::Save(w, name);
}

// Whole screen, for windows that float over others.
void saveScreen(const QString& name)
{
    const QString path = Screens::PicturePath(name);
    QGuiApplication::primaryScreen()->grabWindow(0).save(path);
    printf("%s\n", qPrintable(path));
}

} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QTemporaryDir dir;
    Screens::Start(argc, argv, dir);
    LoadQtTranslations(app);
    // A box here is a fault of the pictures: say so.
    MessageBoxes::SetHandler([](const MessageBoxes::Request& r) {
        fprintf(stderr, "box: %s\n", qPrintable(r.text));
        return false;
    });
    EnterDemoFolder();
    TDBA dba;
    dba.DataModuleCreate();
    ConnectDemoTarget();
    // A source tree with the four Java folders, so the code has a package.
    const QString src = dir.filePath(QStringLiteral("shop/src/com/acme/shop"));
    for (const char* folder : {"action", "service", "entity", "dao"})
        QDir().mkpath(src + QLatin1Char('/') + QLatin1String(folder));
    SettingsFile settings;
    settings.WriteString(QStringLiteral("Code"), QStringLiteral("Author"), QStringLiteral("zhangsan"));
    settings.WriteString(QStringLiteral("Code"), QStringLiteral("ClassName"), QStringLiteral("User"));
    settings.WriteString(QStringLiteral("Code"), QStringLiteral("Package"), QDir::toNativeSeparators(src));

    {
        TFm_Config login;
        login.setWindowTitle(TFm_Config::LoginCaption);
        login.LabelCaption->setText(QStringLiteral("欢迎使用 Quorvane 代码生成器"));
        login.EditUser->setText(QStringLiteral("scott"));
        login.EditPassword->setText(QStringLiteral("tiger"));
        login.EditSID->setText(QStringLiteral("ORCL"));
        login.show();
        login.EditUser->setFocus();
        save(&login, QStringLiteral("login"));
    }

    TFm_Main main;
    RegisterChildWindows(&main);
    main.show();
    main.SetStatusText(TFm_Main::StatusPanel::Package, QStringLiteral("Package: com.acme.shop"));
    save(&main, QStringLiteral("main-start"));

    // 代码生成: read T_USER, then generate its code.
    main.findChild<QToolButton*>(QStringLiteral("BarLargeButtonCode"))->click();
    auto* code = qobject_cast<TFm_Code*>(main.ActiveChild());
    auto* codeBar = main.findChild<GeneratorBar*>();
    if (!code || !codeBar)
        return 1;
    codeBar->EditTable->setEditText(QStringLiteral("T_USER"));
    codeBar->BarLargeButtonReadDataBase->click();
    settleFor();
    code->GridColumn->setCurrentIndex(code->GridModel->index(1, ColumnGridModel::ColTitle));
    save(&main, QStringLiteral("code-grid"));
    // The progress window over the generator window while the run goes: the
    // run lets events through between its steps, so a queued call finds it.
    QTimer::singleShot(0, &main, [] {
        if (!Fm_Progress)
            return;
        settleFor(200);
        saveScreen(QStringLiteral("code-progress"));
    });
    codeBar->BarLargeButtonBuilderCode->click();
    code->PageControl->setCurrentIndex(1);
    save(&main, QStringLiteral("code-entity"));
    code->PageControl->setCurrentIndex(3);
    save(&main, QStringLiteral("code-service"));

    // Ctrl+F in the Entity pane: the find bar, a match selected.
    code->PageControl->setCurrentIndex(1);
    if (CodePane* entity = code->Pane(QStringLiteral("EntityMemo"))) {
        entity->setFocus();
        QTest::keyClick(entity, Qt::Key_F, Qt::ControlModifier);
        QTest::keyClicks(code->FindBarCode->EditFind, QStringLiteral("email"));
        QTest::keyClick(code->FindBarCode->EditFind, Qt::Key_Return);
        QTest::keyClick(code->FindBarCode->EditFind, Qt::Key_Return);
    }
    save(&main, QStringLiteral("code-find"));
    code->FindBarCode->Close();

    // The folder dialog of 存储目录, opened at the directory in the box.
    QTimer::singleShot(800, &main, [] {
        saveScreen(QStringLiteral("folder-dialog"));
        if (QWidget* dialog = QApplication::activeModalWidget())
            dialog->close();
    });
    codeBar->ChooseFolder(codeBar->FolderDialogStart());

    // T_ORDER has no ID column: the key chooser shows above the grid.
    code->PageControl->setCurrentIndex(0);
    codeBar->EditTable->setEditText(QStringLiteral("T_ORDER"));
    codeBar->BarLargeButtonReadDataBase->click();
    code->ComboBoxKey->setEditText(QStringLiteral("ORDER_NO"));
    save(&main, QStringLiteral("code-key"));

    // 菜单配置: the demo menu, all of it shown, one entry chosen.
    main.findChild<QToolButton*>(QStringLiteral("BarLargeButtonMenu"))->click();
    auto* menu = qobject_cast<TFm_Menu*>(main.ActiveChild());
    if (!menu)
        return 1;
    settleFor();
    menu->ActionExpExecute();
    const QModelIndexList users =
        menu->DBTreeList->model()->match(menu->DBTreeList->model()->index(0, 0), Qt::DisplayRole, QStringLiteral("2"),
                                         1, Qt::MatchExactly | Qt::MatchRecursive);
    if (!users.isEmpty())
        menu->DBTreeList->setCurrentIndex(users.first());
    save(&main, QStringLiteral("menu"));

    // 修改 on 用户管理: the form open for editing, a new name typed.
    menu->ActionModifyExecute();
    if (QLineEdit* name = main.findChild<QLineEdit*>(QStringLiteral("EditMENU"))) {
        name->setFocus();
        name->selectAll();
        name->insert(QStringLiteral("用户与权限"));
    }
    save(&main, QStringLiteral("menu-edit"));
    {
        // 取消 asks whether to give up the edit: yes.
        const MessageBoxes::Handler before =
            MessageBoxes::SetHandler([](const MessageBoxes::Request&) { return true; });
        menu->ActionCanelExecute();
        MessageBoxes::SetHandler(before);
    }

    // 删除 on 移动端 (two entries below it): the real question box, taken
    // from the screen and then left with 取消.
    const QModelIndexList mobile =
        menu->DBTreeList->model()->match(menu->DBTreeList->model()->index(0, 0), Qt::DisplayRole, QStringLiteral("30"),
                                         1, Qt::MatchExactly | Qt::MatchRecursive);
    if (mobile.isEmpty())
        return 1;
    menu->DBTreeList->setCurrentIndex(mobile.first());
    settleFor();
    {
        const MessageBoxes::Handler recording = MessageBoxes::SetHandler({});
        QTimer::singleShot(600, &main, [] {
            saveScreen(QStringLiteral("menu-delete"));
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                for (QAbstractButton* b : box->buttons())
                    if (b->text() == QStringLiteral("取消"))
                        b->click();
            }
        });
        menu->ActionDeleteExecute();
        MessageBoxes::SetHandler(recording);
    }
    main.findChild<QToolButton*>(QStringLiteral("BarLargeButtonCreateThread"))->click();
    RunStatsPublisher::Of(&main)->Publish();
    save(&main, QStringLiteral("main-test"));

    // The windows list on tab 配置管理: the open windows, 层叠, 平铺, 全部关闭.
    main.ribbon()->SelectTab(main.RibbonTab1);
    settleFor();
    if (auto* list = main.findChild<QToolButton*>(QStringLiteral("BarButtonWindows"))) {
        QTimer::singleShot(500, &main, [&main] {
            saveScreen(QStringLiteral("windows-list"));
            main.WindowsMenu->close();
        });
        list->showMenu();
    }

    main.ProgressBar->setMaximum(9);
    main.ProgressBar->setValue(4);
    main.ProgressBar->show();
    TFm_Progress::ShowProgress(nullptr, 9, QString(), QString());
    TFm_Progress::UpdatePosition(4);
    settleFor();
    saveScreen(QStringLiteral("progress"));
    TFm_Progress::HideProgress();
    main.ProgressBar->hide();

    TFm_Wait::Execute(QStringLiteral("正在加载数据,请稍后......."));
    QThread::msleep(200);
    saveScreen(QStringLiteral("wait"));
    settleFor();

    main.ShowApplicationMenu(true);
    save(&main, QStringLiteral("main-help"));
    main.ShowApplicationMenu(false);
    for (QAction* a : main.findChildren<QAction*>(QStringLiteral("BarButtonSilver")))
        a->trigger();
    save(&main, QStringLiteral("main-gold"));
    return 0;
}
