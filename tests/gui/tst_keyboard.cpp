// Working from the keyboard: the control with the focus shows a ring in the
// colour scheme's focus colour, in both schemes and on every kind of
// control; a grid lets Tab go on at its first and last cell.

#include "DemoDesktop.h"
#include "GuiTestSupport.h"
#include "gui/app/ChildWindows.h"
#include "gui/app/TFm_Main.h"
#include "gui/frame/TFm_Config.h"
#include "gui/generator/ColumnGrid.h"
#include "gui/generator/TFm_Code.h"
#include "gui/menu/TFm_Menu.h"
#include "gui/widgets/FocusRing.h"
#include "gui/widgets/Ribbon.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

#include <memory>

namespace {

// The points just inside the ring's band on each side of `control` (the
// current tab of a tab bar), in the coordinates of its window.
QList<QPoint> ringPoints(QWidget* control)
{
    QRect r = control->rect();
    if (auto* tabs = qobject_cast<QTabBar*>(control))
        r = tabs->tabRect(tabs->currentIndex());
    const QList<QPoint> local = {{r.left(), r.center().y()},
                                 {r.right(), r.center().y()},
                                 {r.center().x(), r.top()},
                                 {r.center().x(), r.bottom()}};
    QList<QPoint> points;
    for (const QPoint& p : local)
        points << control->mapTo(control->window(), p);
    return points;
}

// How many of the four sides of `control` show `color` on screen.
int sidesIn(QWidget* control, const QColor& color)
{
    const QImage shot = control->window()->grab().toImage();
    int n = 0;
    for (const QPoint& p : ringPoints(control))
        n += shot.pixelColor(p) == color;
    return n;
}

} // namespace

class KeyboardTest : public QObject {
    Q_OBJECT

    std::unique_ptr<DemoDesktop> demo;
    std::unique_ptr<ScriptedBoxes> boxes;
    std::unique_ptr<TFm_Main> main;

    template <class W>
    W* find(const char* name) const
    {
        auto* w = main->findChild<W*>(QString::fromLatin1(name));
        if (!w)
            qWarning("no %s", name);
        return w;
    }

    TFm_Code* openGenerator()
    {
        find<QToolButton>("BarLargeButtonCode")->click();
        Settle();
        // The wait window took the activation with it (no window manager here).
        main->activateWindow();
        if (!QTest::qWaitForWindowActive(main.get()))
            return nullptr;
        return qobject_cast<TFm_Code*>(main->ActiveChild());
    }

private slots:
    void init()
    {
        demo = std::make_unique<DemoDesktop>();
        boxes = std::make_unique<ScriptedBoxes>();
        main = std::make_unique<TFm_Main>();
        RegisterChildWindows(main.get());
        main->resize(1200, 800);
        main->show();
        main->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(main.get()));
    }

    void cleanup()
    {
        main.reset();
        Settle();
        boxes.reset();
        demo.reset();
    }

    void focusShowsARingInBothSchemes()
    {
        TFm_Code* code = openGenerator();
        QVERIFY(code);
        const QList<std::pair<const char*, QWidget*>> controls = {
            {"ribbon button", find<QToolButton>("BarLargeButtonReadDataBase")},
            {"ribbon tabs", main->ribbon()->TabBar()},
            {"text box", find<QLineEdit>("EditUser")},
            {"combo box", find<QComboBox>("EditTable")},
            {"check box", code->CheckBoxVelmo},
            {"grid", code->GridColumn},
            {"window tabs", code->PageControl->tabBar()},
        };
        for (const char* style : {"BarButtonSilver", "BarButtonBlue"}) {
            find<QAction>(style)->trigger();
            const QColor ring = main->ribbon()->FocusColor();
            QCOMPARE(FocusRing::Instance()->Color(), ring);
            for (const auto& [what, control] : controls) {
                QVERIFY2(control && control->isVisible(), what);
                // Elsewhere first: no ring around it.
                QWidget* elsewhere =
                    control == code->GridColumn ? static_cast<QWidget*>(find<QLineEdit>("EditUser")) : code->GridColumn;
                elsewhere->setFocus(Qt::TabFocusReason);
                Settle();
                QVERIFY2(sidesIn(control, ring) == 0, what);
                control->setFocus(Qt::TabFocusReason);
                Settle();
                QVERIFY2(sidesIn(control, ring) == 4, qPrintable(QStringLiteral("%1 in %2").arg(what, style)));
            }
        }

        // A dialog's buttons and boxes show it too.
        TFm_Config dialog(main.get());
        dialog.show();
        dialog.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        const QColor ring = main->ribbon()->FocusColor();
        for (QWidget* control : QList<QWidget*>{dialog.ButtonEnter, dialog.EditUser, dialog.ButtonCancel}) {
            control->setFocus(Qt::TabFocusReason);
            Settle();
            QVERIFY2(sidesIn(control, ring) == 4, qPrintable(control->objectName()));
        }
        dialog.close();

        // So does the button of a message box (its row of buttons is wider
        // than the button: the ring goes round the button alone).
        QMessageBox box(QMessageBox::Critical, QStringLiteral("错误"), QStringLiteral("ID 必须是数字."),
                        QMessageBox::Ok, main.get());
        box.button(QMessageBox::Ok)->setText(QStringLiteral("确定"));
        box.show();
        box.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&box));
        QAbstractButton* ok = box.button(QMessageBox::Ok);
        ok->setFocus(Qt::TabFocusReason);
        Settle();
        QVERIFY2(sidesIn(ok, ring) == 4, "message box button");
    }

    // A command's key works while the focus is in a text box that would
    // take the key for itself (Ctrl+E is "end of line" in a line edit).
    void commandKeysWorkFromTextBoxes()
    {
        find<QToolButton>("BarLargeButtonMenu")->click();
        Settle();
        main->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(main.get()));
        auto* menu = qobject_cast<TFm_Menu*>(main->ActiveChild());
        QVERIFY(menu);
        QVERIFY(menu->ActionModify->isEnabled());
        QVERIFY(!menu->ActionSave->isEnabled());
        auto* findBox = find<QLineEdit>("BarEditFind");
        findBox->setFocus(Qt::TabFocusReason);
        Settle();
        QTest::keyClick(findBox, Qt::Key_E, Qt::ControlModifier);
        Settle();
        QVERIFY(menu->ActionSave->isEnabled()); // editing the entry
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        Settle();
        QVERIFY(!menu->ActionSave->isEnabled());
        // The same from a box of the form, read-only while browsing.
        auto* name = menu->findChild<QLineEdit*>(QStringLiteral("EditMENU"));
        QVERIFY(name && name->isReadOnly());
        name->setFocus(Qt::MouseFocusReason);
        Settle();
        QTest::keyClick(name, Qt::Key_E, Qt::ControlModifier);
        Settle();
        QVERIFY(menu->ActionSave->isEnabled());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        Settle();
    }

    // Tab stays inside a window; F6 goes to the ribbon's tabs and back to
    // where the focus was in the window.
    void f6GoesBetweenTheRibbonAndTheWindow()
    {
        QTest::keyClick(main.get(), Qt::Key_F6); // no window open: the ribbon
        QCOMPARE(QApplication::focusWidget(), main->ribbon()->TabBar());
        TFm_Code* code = openGenerator();
        QVERIFY(code);
        // Nothing chosen in the window yet: its first control Tab reaches.
        main->ribbon()->TabBar()->setFocus(Qt::TabFocusReason);
        QTest::keyClick(main->ribbon()->TabBar(), Qt::Key_F6);
        QWidget* in = QApplication::focusWidget();
        QVERIFY(in && code->isAncestorOf(in) && (in->focusPolicy() & Qt::TabFocus));

        code->CheckBoxVelmo->setFocus(Qt::TabFocusReason);
        QTest::keyClick(code->CheckBoxVelmo, Qt::Key_F6);
        QCOMPARE(QApplication::focusWidget(), main->ribbon()->TabBar());
        QTest::keyClick(main->ribbon()->TabBar(), Qt::Key_Tab); // into tab 操作
        QVERIFY(main->ribbon()->isAncestorOf(QApplication::focusWidget()));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F6);
        QCOMPARE(QApplication::focusWidget(), code->CheckBoxVelmo);
    }

    // Tab moves from cell to cell and leaves the grid after its last cell;
    // Shift+Tab leaves it before its first. The cell stays where it was.
    void gridsLetTabGoOnAtTheirEnds()
    {
        TFm_Code* code = openGenerator();
        QVERIFY(code);
        find<QComboBox>("EditTable")->setEditText(QStringLiteral("T_USER"));
        find<QToolButton>("BarLargeButtonReadDataBase")->click();
        Settle();
        main->activateWindow(); // after the progress window
        QVERIFY(QTest::qWaitForWindowActive(main.get()));
        ColumnGrid* grid = code->GridColumn;
        QAbstractItemModel* model = grid->model();
        QVERIFY(model->rowCount() > 2);
        int lastColumn = model->columnCount() - 1;
        while (grid->isColumnHidden(lastColumn))
            --lastColumn;
        const QModelIndex firstCell = model->index(0, 0);
        const QModelIndex lastCell = model->index(model->rowCount() - 1, lastColumn);

        grid->setFocus(Qt::TabFocusReason);
        grid->setCurrentIndex(model->index(1, lastColumn));
        QTest::keyClick(grid, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), grid);
        QCOMPARE(grid->currentIndex(), model->index(2, 0)); // on to the next row

        struct End {
            QModelIndex cell;
            Qt::Key key;
        } ends[] = {{lastCell, Qt::Key_Tab}, {firstCell, Qt::Key_Backtab}};
        for (const End& end : ends) {
            grid->setFocus(Qt::TabFocusReason);
            grid->setCurrentIndex(end.cell);
            QTest::keyClick(grid, end.key);
            QWidget* now = QApplication::focusWidget();
            QVERIFY2(now && now != grid && !grid->isAncestorOf(now), end.key == Qt::Key_Tab ? "Tab" : "Shift+Tab");
            QCOMPARE(grid->currentIndex(), end.cell);
        }
    }
};

QTEST_MAIN(KeyboardTest)
#include "tst_keyboard.moc"
