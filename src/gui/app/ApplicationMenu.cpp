/*
 * Builds the application menu page, hidden at first, that covers the whole main window: a
 * fixed-width navigation column on the left and the help text with the logo on the right. The page
 * sits in no layout, so Show and Relayout size it to the window and place the logo by hand.
 * AddCommand inserts its buttons into the navigation layout just above 退出. Every navigation button
 * hides the page; 退出 then emits exitClicked.
 */
#include "ApplicationMenu.h"

#include "core/base/AppPaths.h"
#include "gui/frame/Pictures.h"
#include "gui/shell/BarCommand.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Where this copy keeps its files (the user asks where the settings went).
QString DataFoldersHelpText()
{
    // The text names the data layout (installed or portable) and the four folders it uses, so the
    // user can find the settings file.
    const DataFolders folders = CurrentDataFolders();
    return QStringLiteral("文件位置 (%1):\n设置文件: %2\n本地数据库: %3\n演示数据: %4\n团队模板: %5")
        .arg(CurrentDataLayout() == DataLayout::Installed ? QStringLiteral("已安装, 保存在用户目录中")
                                                          : QStringLiteral("便携, 保存在程序目录中"),
             folders.settingsFile, folders.localStore, folders.demoFolder, folders.templatesFolder);
}

} // namespace

ApplicationMenu::ApplicationMenu(QWidget* window) : QObject(window), window_(window)
{
    setObjectName(QStringLiteral("ApplicationMenu"));
    page_ = new QWidget(window);
    page_->setObjectName(QStringLiteral("HelpPage"));
    page_->setAutoFillBackground(true);
    // The rules select widgets by object name, so HelpPage, HelpNav and their buttons must keep
    // the names set here for the gradient and the checked look to apply.
    page_->setStyleSheet(
        QStringLiteral("#HelpPage { background: white; }"
                       "#HelpNav { background: qlineargradient(x1:0,y1:0,x2:0,y2:1, stop:0 #2b5797, stop:1 #1d3f70); }"
                       "#HelpNav QToolButton { color: white; border: none; padding: 8px 16px; text-align: left; }"
                       "#HelpNav QToolButton:hover { background: #3d6db5; }"
                       "#HelpNav QToolButton:checked { background: #f7f9fc; color: #1d3f70; }"));
    auto* h = new QHBoxLayout(page_);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(0);

    auto* nav = new QWidget(page_);
    nav->setObjectName(QStringLiteral("HelpNav"));
    // A plain QWidget paints no style-sheet background without WA_StyledBackground, so the
    // navigation gradient depends on this line.
    nav->setAttribute(Qt::WA_StyledBackground, true);
    nav->setFixedWidth(150);
    auto* nv = new QVBoxLayout(nav);
    nv->setContentsMargins(0, 8, 0, 8);
    nv->setSpacing(2);
    auto* back = new QToolButton(nav);
    back->setObjectName(QStringLiteral("HelpBack"));
    back->setText(QStringLiteral("←"));
    connect(back, &QToolButton::clicked, this, [this] { Show(false); });
    auto* pageTab = new QToolButton(nav);
    pageTab->setObjectName(QStringLiteral("HelpPageTab"));
    pageTab->setText(QStringLiteral("帮助"));
    pageTab->setCheckable(true);
    pageTab->setChecked(true);
    pageTab->setToolButtonStyle(Qt::ToolButtonTextOnly);
    pageTab->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    auto* exit = new QToolButton(nav);
    exit->setObjectName(QStringLiteral("AppMenuExit"));
    // Caption and icon come from the shared exit command; "caption" is stored as a property as on
    // the other command buttons.
    const BarCommand exitCommand = ExitCommand("AppMenuExit");
    exit->setText(exitCommand.text());
    exit->setProperty("caption", exitCommand.text());
    exit->setIcon(exitCommand.icon());
    exit->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    exit->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // The page is hidden before the signal is emitted, so receivers always find the menu closed.
    connect(exit, &QToolButton::clicked, this, [this] {
        Show(false);
        emit exitClicked();
    });
    nv->addWidget(back, 0, Qt::AlignLeft);
    nv->addWidget(pageTab);
    nv->addWidget(exit);
    // nav_ is kept before the stretch is added, so the layout ends with 退出 and the stretch. With
    // no commands added, count() is 4 and AddCommand inserts at 2, between 帮助 and 退出.
    nav_ = nv;
    nv->addStretch();
    h->addWidget(nav);

    auto* content = new QWidget(page_);
    content->setObjectName(QStringLiteral("HelpContent"));
    auto* cv = new QVBoxLayout(content);
    cv->setContentsMargins(32, 24, 32, 24);
    auto* title = new QLabel(QStringLiteral("帮助"), content);
    // The title takes the window's font at 22 pixels, so it follows the window's family.
    QFont tf = window->font();
    tf.setPixelSize(22);
    title->setFont(tf);
    title->setStyleSheet(QStringLiteral("color: #1d3f70;"));
    auto* text = new QLabel(
        QStringLiteral(
            "Quorvane 代码生成器\n\n"
            "窗口\n"
            "数据源 (配置管理): Oracle 的地址、端口、服务名、用户和密码; 连接后即可读取表. 演示模式 (quorvane --demo) "
            "使用自带的演示数据库.\n"
            "代码生成: 选择表名后 读取表信息, 在表格中调整列的选项 (标题、查询、列表、主键等), 选择类名前缀和存储目录 "
            "(src 下含 action、service、entity、dao 四个文件夹的目录, 缺少时可创建), 然后 生成代码; "
            "各层代码在各自的页中, "
            "可修改、查找, 写入项目 逐个文件比较后写入存储目录, 导出全部 写到另一个文件夹.\n"
            "菜单配置 (窗口 菜单管理): 以树形维护 system_menu 表: 新建、修改、删除、保存、取消, 导出SQL "
            "写出所选菜单及其下级.\n"
            "压力测试: 历史计划中保存、另存为、新建计划; 启动线程 以所设线程数提交请求, "
            "结果区显示计数、耗时分布和错误分布; "
            "导出结果 写出 CSV, 导出 Locust 脚本 写出可由 Locust 运行的脚本.\n"
            "窗口 (配置管理): 在打开的窗口之间切换, 层叠、平铺、全部关闭.\n\n"
            "键盘\n"
            "F5 读取表信息; Ctrl+G 生成代码; Ctrl+S 保存 (写入项目、保存计划、保存菜单); Ctrl+N 新建; Ctrl+E 修改; "
            "Ctrl+Enter 启动线程; Esc 停止线程或取消编辑; Ctrl+F 查找, F3 / Shift+F3 下一个 / 上一个; "
            "Ctrl+Tab 或 Ctrl+F6 下一个窗口 (Ctrl+Shift+Tab 上一个), 在表格或代码中 Ctrl+Tab 离开它; "
            "Tab / Shift+Tab 在窗口中的输入框之间移动, 有焦点的控件带一圈彩色边框; "
            "F6 在功能区和当前窗口之间切换 (功能区的标签页用 ← → 选择); "
            "表格中 Tab 逐格移动, 在最后一格 (Shift+Tab 在第一格) 离开表格; "
            "菜单管理 编辑时 Tab 经过各字段后到 保存 和 取消, 再回到第一个字段. "
            "每个按钮的提示中写有它的快捷键. 样式 (蓝色 / 金色) 和各窗口的位置、大小在下次启动时保持.\n\n%1")
            .arg(DataFoldersHelpText()),
        content);
    text->setWordWrap(true);
    text->setObjectName(QStringLiteral("HelpText"));
    // Selectable text lets the user copy the folder paths.
    text->setTextInteractionFlags(Qt::TextSelectableByMouse);
    cv->addWidget(title);
    cv->addWidget(text);
    cv->addStretch();
    h->addWidget(content, 1);

    // The logo is placed by hand in the page's bottom-right corner.
    logo_ = new QLabel(page_);
    logo_->setObjectName(QStringLiteral("ImageLogo"));
    logo_->setPixmap(Pictures::Logo(64));
    logo_->resize(logo_->pixmap().size());
    // The page stays hidden until Show(true).
    page_->hide();
}

void ApplicationMenu::Relayout()
{
    // The page is a child of the window, so (0, 0) is the window's top-left corner and the page
    // covers it exactly.
    page_->setGeometry(0, 0, window_->width(), window_->height());
    // Places the logo flush with the page's bottom-right corner; this must follow the page's
    // resize above.
    logo_->move(page_->width() - logo_->width(), page_->height() - logo_->height());
}

QToolButton* ApplicationMenu::AddCommand(const QString& name, const QString& caption, const QIcon& icon)
{
    // The button's parent is the navigation widget, the widget that owns nav_.
    auto* button = new QToolButton(nav_->parentWidget());
    button->setObjectName(name);
    button->setText(caption);
    button->setAccessibleName(caption);
    button->setProperty("caption", caption);
    button->setIcon(icon);
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Connected first, so hiding runs before any slot the caller connects to clicked afterwards.
    connect(button, &QToolButton::clicked, this, [this] { Show(false); });
    nav_->insertWidget(nav_->count() - 2, button); // above 退出 and the stretch
    return button;
}

void ApplicationMenu::Show(bool show)
{
    if (show) {
        Relayout();
        // Raising puts the page above the window's other children before it is shown.
        page_->raise();
        page_->show();
    } else {
        page_->hide();
    }
}
