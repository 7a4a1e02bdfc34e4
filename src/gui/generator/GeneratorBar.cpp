#include "GeneratorBar.h"

#include "ProjectCommands.h"

#include "app/Ribbon.h"
#include "app/TFm_Main.h"
#include "frame/Pictures.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QToolButton>

using namespace Pictures::CommandColor;
using Pictures::CommandIcon;

const QString GeneratorBar::FolderDialogTitle = QStringLiteral("选择含有4个Java相关目录.");

GeneratorBar::GeneratorBar(TFm_Main* main)
    : ContextBar(main, TFm_Main::ContextCode, QStringLiteral("RibbonTab3"), QStringLiteral("操作"))
{
    RibbonGroup* op = page()->AddGroup(QStringLiteral("操作"));
    EditType = op->AddRadioGroup(QStringLiteral("EditType"), {{QStringLiteral("以主表方式生成"), QStringLiteral("0")},
                                                              {QStringLiteral("以子表方式生成"), QStringLiteral("1")}});
    op->AddSeparator();
    EditUser = op->AddTextBox(QStringLiteral("EditUser"), QStringLiteral("作者"), 174);
    EditTable = op->AddComboBox(QStringLiteral("EditTable"), QStringLiteral("表名"), 174);
    op->AddSeparator();
    EditClassName = op->AddTextBox(QStringLiteral("EditClassName"), QStringLiteral("类名前缀"), 343);
    EditPath = op->AddTextBox(QStringLiteral("EditPath"), QStringLiteral("存储目录"), 343);
    EditPathEllipsis = EditPath->addAction(CommandIcon(QStringLiteral("…"), Grey), QLineEdit::TrailingPosition);
    EditPathEllipsis->setObjectName(QStringLiteral("EditPathEllipsis"));
    EditPathEllipsis->setText(QStringLiteral("..."));
    ChooseFolder = [main] { return QFileDialog::getExistingDirectory(main, FolderDialogTitle); };
    connect(EditPathEllipsis, &QAction::triggered, this, &GeneratorBar::EditPathButtonClick);
    connect(EditPath, &QLineEdit::editingFinished, this, &GeneratorBar::pathLeft);

    RibbonGroup* other = page()->AddGroup(QStringLiteral("其它"));
    BarLargeButtonReadDataBase = addActionButton(other->AddLargeButton(
        QStringLiteral("BarLargeButtonReadDataBase"), QStringLiteral("读取表信息"), CommandIcon(QStringLiteral("读"), Teal)));
    BarLargeButtonBuilderCode = addActionButton(other->AddLargeButton(
        QStringLiteral("BarLargeButtonBuilderCode"), QStringLiteral("生成代码"), CommandIcon(QStringLiteral("生"), Blue)));
    BarLargeButtonWriteProject = addActionButton(other->AddLargeButton(
        QStringLiteral("BarLargeButtonWriteProject"), QStringLiteral("写入项目"), CommandIcon(QStringLiteral("写"), Green)));
    other->AddSeparator();
    BarButtonClear = addActionButton(other->AddSmallButton(
        QStringLiteral("BarButtonClear"), QStringLiteral("清空表历史"), CommandIcon(QStringLiteral("清"), Orange)));
    BarButtonSync = addActionButton(other->AddSmallButton(
        QStringLiteral("BarButtonSync"), QStringLiteral("同步表结构"), CommandIcon(QStringLiteral("同"), Teal)));
    BarButtonExportAll = addActionButton(other->AddSmallButton(
        QStringLiteral("BarButtonExportAll"), QStringLiteral("导出全部"), CommandIcon(QStringLiteral("导"), Teal)));
    BarButtonQuit = other->AddSmallButton(QStringLiteral("BarButtonQuit"), QStringLiteral("退出当前页"),
                                          CommandIcon(QStringLiteral("退"), Red));
    connect(BarButtonQuit, &QToolButton::clicked, main, &TFm_Main::CloseActiveChild);

    // Not tied to a window: the built-in templates, for the team to adapt.
    QToolButton* exportTemplates = main->AddApplicationMenuCommand(
        QStringLiteral("AppMenuExportTemplates"), QStringLiteral("导出模板"), CommandIcon(QStringLiteral("模"), Teal));
    connect(exportTemplates, &QToolButton::clicked, this, [] { ProjectCommands::ExportTemplates(); });
}

void GeneratorBar::ShowPath(const QString& path)
{
    const QSignalBlocker block(EditPath);
    EditPath->setText(path);
    lastCheckedPath_ = path;
}

void GeneratorBar::pathLeft()
{
    const QString text = EditPath->text();
    if (text == lastCheckedPath_)
        return;
    lastCheckedPath_ = text;
    emit PathEdited(text);
}

void GeneratorBar::EditPathButtonClick()
{
    const QString folder = ChooseFolder ? ChooseFolder() : QString();
    EditPath->setText(QDir::toNativeSeparators(folder));
    pathLeft();
}
