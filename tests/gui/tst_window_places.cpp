// The windows come back as they were left: the colour scheme, the place,
// size and maximised state of the main window and of each kind of child
// window, kept in the settings file; a place that is off every screen now
// comes back onto one. On two screens: 1024x768 (the primary) and 1366x768
// to its right.

#include "GuiTestSupport.h"
#include "core/frame/WindowSettings.h"
#include "gui/app/TFm_Main.h"
#include "gui/widgets/FocusRing.h"
#include "gui/widgets/Ribbon.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

const QRect Small(0, 0, 1024, 768);
const QRect Wide(1024, 0, 1366, 768);

// A main window with two kinds of child windows, as the program registers
// them (plain widgets here: only their frames matter).
std::unique_ptr<TFm_Main> start()
{
    auto main = std::make_unique<TFm_Main>();
    for (auto [cls, context, count] :
         {std::tuple{"TFm_Code", main->ContextOf(QStringLiteral("TFm_Code")), ChildCount::Many},
          std::tuple{"TFm_Menu", main->ContextOf(QStringLiteral("TFm_Menu")), ChildCount::AtMostOne}}) {
        main->RegisterChildFactory(
            QString::fromLatin1(cls), [](ChildHost*) { return new QWidget; }, context, count);
    }
    return main;
}

QMdiSubWindow* open(TFm_Main& main, const char* className)
{
    QWidget* child = main.OpenChild(QString::fromLatin1(className));
    Settle();
    return child ? qobject_cast<QMdiSubWindow*>(child->parentWidget()) : nullptr;
}

bool showAndWait(QWidget& w)
{
    w.show();
    return QTest::qWaitForWindowExposed(&w);
}

} // namespace

class WindowPlacesTest : public QObject {
    Q_OBJECT

private slots:
    void cleanup() { Settle(); }

    void theTwoScreensAreThere()
    {
        const QList<QScreen*> screens = QGuiApplication::screens();
        QCOMPARE(screens.size(), 2);
        QCOMPARE(QGuiApplication::primaryScreen()->geometry(), Small);
    }

    void schemeAndPlacesComeBackAfterARestart()
    {
        TempAppDir app;
        ScriptedBoxes boxes; // 确定 to 是否确定退出?
        const QRect onWide(1100, 40, 1200, 600);
        {
            auto main = start();
            QVERIFY(showAndWait(*main));
            main->setGeometry(onWide);
            main->findChild<QAction*>(QStringLiteral("BarButtonSilver"))->trigger();
            QMdiSubWindow* menu = open(*main, "TFm_Menu");
            QVERIFY(menu && menu->isMaximized()); // the first time
            menu->showNormal();
            menu->setGeometry(10, 20, 300, 200);
            QVERIFY(open(*main, "TFm_Code"));
            QVERIFY(main->close());
        }
        {
            auto main = start();
            QCOMPARE(main->CurrentColorScheme(), ColorScheme::Gold);
            QCOMPARE(main->ribbon()->ColorScheme(), QStringLiteral("gold"));
            QCOMPARE(FocusRing::Instance()->Color(), main->ribbon()->FocusColor());
            QVERIFY(main->findChild<QAction*>(QStringLiteral("BarButtonSilver"))->isChecked());
            QVERIFY(showAndWait(*main));
            QCOMPARE(main->geometry(), onWide);
            QMdiSubWindow* menu = open(*main, "TFm_Menu");
            QVERIFY(menu && !menu->isMaximized());
            QCOMPARE(menu->geometry(), QRect(10, 20, 300, 200));
            QMdiSubWindow* code = open(*main, "TFm_Code");
            QVERIFY(code && code->isMaximized());
            // A second window of a kind goes beside the first, not over it.
            code->showNormal();
            code->setGeometry(40, 30, 500, 300);
            code->close();
            Settle();
            QMdiSubWindow* one = open(*main, "TFm_Code");
            QMdiSubWindow* two = open(*main, "TFm_Code");
            QCOMPARE(one->geometry(), QRect(40, 30, 500, 300));
            QCOMPARE(two->geometry(), QRect(68, 58, 500, 300));

            main->showMaximized();
            QTRY_VERIFY(main->isMaximized());
            QVERIFY(main->close());
        }
        {
            auto main = start();
            QVERIFY(showAndWait(*main));
            QVERIFY(main->isMaximized());
            main->showNormal();
            QTRY_COMPARE(main->geometry(), onWide);
        }
        const QString ini = app.iniText();
        QVERIFY2(ini.contains(QStringLiteral("[Window]\nStyle=Gold\n")), qPrintable(ini));
    }

    // A place that no screen shows now (a screen unplugged, a lower
    // resolution) comes back onto the screen, as large as fits.
    void aPlaceOffEveryScreenComesBackOntoOne_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QRect>("shown");
        QTest::newRow("right of both screens") << "5000,100,800,600" << QRect(224, 100, 800, 600);
        QTest::newRow("above them") << "100,-900,640,480" << QRect(100, 0, 640, 480);
        QTest::newRow("1366x768 on the 1024x768 screen") << "0,0,1366,768" << Small;
        QTest::newRow("larger than the wide screen, mostly on it") << "1200,0,1600,900" << Wide;
    }

    void aPlaceOffEveryScreenComesBackOntoOne()
    {
        QFETCH(QString, stored);
        QFETCH(QRect, shown);
        TempAppDir app;
        app.writeIni(QStringLiteral("[Window]\nFm_Main.Geometry=%1\nFm_Main.Maximized=0\n").arg(stored).toUtf8());
        auto main = start();
        QVERIFY(showAndWait(*main));
        // (Never narrower than what the ribbon's widest tab needs.)
        QCOMPARE(main->geometry(), QRect(shown.topLeft(), shown.size().expandedTo(main->minimumSizeHint())));
    }

    // A child window kept larger than the workspace it opens in now fits it.
    void aChildPlaceFitsTheWorkspace()
    {
        TempAppDir app;
        app.writeIni("[Window]\nFm_Main.Geometry=0,0,800,600\nTFm_Menu.Geometry=600,500,2000,1500\n"
                     "TFm_Menu.Maximized=0\n");
        auto main = start();
        QVERIFY(showAndWait(*main));
        QMdiSubWindow* menu = open(*main, "TFm_Menu");
        QVERIFY(menu && !menu->isMaximized());
        QCOMPARE(menu->geometry(), QRect(QPoint(0, 0), main->mdiArea()->viewport()->size()));
    }
};

int main(int argc, char** argv)
{
    // The offscreen platform with two screens side by side.
    QTemporaryDir dir;
    const QString config = dir.filePath(QStringLiteral("screens.json"));
    {
        QFile f(config);
        if (!f.open(QIODevice::WriteOnly))
            return 1;
        f.write(R"({"windowFrameMargins": false, "screens": [
            {"name": "small", "x": 0, "y": 0, "width": 1024, "height": 768, "logicalDpi": 96, "logicalBaseDpi": 96,
             "dpr": 1},
            {"name": "wide", "x": 1024, "y": 0, "width": 1366, "height": 768, "logicalDpi": 96,
             "logicalBaseDpi": 96, "dpr": 1}]})");
    }
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + config.toLocal8Bit());
    QApplication app(argc, argv);
    WindowPlacesTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_window_places.moc"
