// Every control of the main window and the data-source dialog is reachable
// by its caption through the accessibility interfaces (what AT-SPI reads).

#include "AccessibleNames.h"
#include "GuiTestSupport.h"
#include "gui/app/TFm_Main.h"
#include "gui/frame/TFm_Config.h"
#include "gui/widgets/Ribbon.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>

class AccessibilityTest : public QObject {
    Q_OBJECT

private slots:
    void mainWindowControlsCarryTheirCaptions()
    {
        TempAppDir app;
        TFm_Main main;
        // all contextual tabs shown, so hidden pages count as well
        for (int c : {main.ContextOf(QStringLiteral("TFm_Code")), main.ContextOf(QStringLiteral("TFm_Menu")),
                      main.ContextOf(QStringLiteral("TFm_Test"))})
            main.ribbon()->ActivateContext(c);
        const QStringList problems = UnnamedControls(&main);
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(u'\n')));
        // the ones the end-to-end test presses
        auto* code = main.findChild<QToolButton*>(QStringLiteral("BarLargeButtonCode"));
        QVERIFY(code);
        QCOMPARE(AccessibleName(code), QStringLiteral("代码生成"));
        // the button of 存储目录 that opens the folder dialog
        auto* path = main.findChild<QLineEdit*>(QStringLiteral("EditPath"));
        QVERIFY(path);
        QStringList inner;
        for (QToolButton* b : path->findChildren<QToolButton*>())
            inner << AccessibleName(b);
        QVERIFY2(inner.contains(QStringLiteral("选择目录")), qPrintable(inner.join(u',')));
        // 表名 keeps its caption as its name once a table name is typed.
        auto* table = main.findChild<QComboBox*>(QStringLiteral("EditTable"));
        QVERIFY(table);
        table->setEditText(QStringLiteral("T_USER"));
        QCOMPARE(AccessibleName(table->lineEdit()), QStringLiteral("表名"));
    }

    void dataSourceDialogBoxesAreNamedByTheirLabels()
    {
        TempAppDir app;
        TFm_Config dlg(nullptr);
        const QStringList problems = UnnamedControls(&dlg);
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(u'\n')));
        QCOMPARE(AccessibleName(dlg.EditUser), QStringLiteral("帐号:"));
    }
};

QTEST_MAIN(AccessibilityTest)
#include "tst_accessibility.moc"
