// The wait window and the progress window.

#include "GuiTestSupport.h"
#include "gui/frame/ScreenCursor.h"
#include "gui/frame/TFm_Progress.h"
#include "gui/frame/TFm_Wait.h"
#include "gui/frame/WindowPlacement.h"

#include <QDialog>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

// Each private slot runs as one test case, and cleanup runs after each of them.
class WaitProgressTest : public QObject {
    Q_OBJECT

private slots:
    // Puts shared state back after every test: any progress window left open is hidden, pending
    // events are processed so queued closes finish, the cursor is reset to the arrow and no main
    // window is registered. Without this, a test that fails midway would leave its window, cursor
    // or main window to the next test.
    void cleanup()
    {
        TFm_Progress::HideProgress();
        Settle();
        ScreenCursor::Set(Qt::ArrowCursor);
        SetMainWindowWidget(nullptr);
    }

    // The wait window is visible at once, 312x60 with the default text and a LoadImage child, and
    // the cursor is the wait cursor. It closes itself when events are next processed. The QPointer
    // turns null once the window is deleted, which is how the test sees that it is gone.
    void waitWindowGoesAtTheNextEventProcessing()
    {
        QPointer<TFm_Wait> w = TFm_Wait::Execute();
        QVERIFY(w->isVisible());
        QCOMPARE(w->size(), QSize(312, 60));
        QCOMPARE(w->LabelInfo->text(), QStringLiteral("正在加载数据,请稍后......"));
        QVERIFY(w->findChild<QWidget*>("LoadImage"));
        QCOMPARE(ScreenCursor::Get(), Qt::WaitCursor);
        Settle();
        QVERIFY(w.isNull());
        QCOMPARE(ScreenCursor::Get(), Qt::ArrowCursor);

        // A text passed to Execute replaces the default text, and the window closes in the same
        // way.
        QPointer<TFm_Wait> custom = TFm_Wait::Execute(QStringLiteral("正在加载表信息,请稍后......"));
        QCOMPARE(custom->LabelInfo->text(), QStringLiteral("正在加载表信息,请稍后......"));
        Settle();
        QVERIFY(custom.isNull());
    }

    // Nested waits: however they close, the cursor ends as it was before the first.
    void nestedWaitsRestoreTheirCursors()
    {
        // Starting from the cross cursor makes restoring the previous cursor look different from
        // resetting it to the arrow.
        ScreenCursor::Set(Qt::CrossCursor);
        TFm_Wait::Execute(QStringLiteral("a"));
        TFm_Wait::Execute(QStringLiteral("b"));
        QCOMPARE(ScreenCursor::Get(), Qt::WaitCursor);
        Settle(); // queued closes: oldest first
        QVERIFY(TFm_Wait::OpenWindows().isEmpty());
        // Even though the second wait saw the wait cursor when it opened, the cursor ends as the
        // cross.
        QCOMPARE(ScreenCursor::Get(), Qt::CrossCursor);

        QPointer<TFm_Wait> outer = TFm_Wait::Execute(QStringLiteral("a"));
        QPointer<TFm_Wait> inner = TFm_Wait::Execute(QStringLiteral("b"));
        inner->close(); // newest first
        // The outer window may already be gone or hidden here, so it is closed only if it is still
        // shown. Either way the cursor must end as the cross.
        if (outer && outer->isVisible()) {
            QCOMPARE(ScreenCursor::Get(), Qt::WaitCursor);
            outer->close();
        }
        QCOMPARE(ScreenCursor::Get(), Qt::CrossCursor);
        // Processing the queued closes afterwards must not change the cursor again.
        Settle();
        QCOMPARE(ScreenCursor::Get(), Qt::CrossCursor);
    }

    // Each row gives the progress step expected for a bar maximum. Within a band the step climbs
    // to 99, then drops at 10000 (to 50) and at 20000 (to 40). Small maximums, zero included,
    // still get a step of 1.
    void changePor_data()
    {
        QTest::addColumn<int>("maximum");
        QTest::addColumn<int>("por");
        QTest::newRow("generation run") << 9 << 1;
        QTest::newRow("zero") << 0 << 1;
        QTest::newRow("199") << 199 << 1;
        QTest::newRow("9999") << 9999 << 99;
        QTest::newRow("10000") << 10000 << 50;
        QTest::newRow("15000") << 15000 << 75;
        QTest::newRow("19999") << 19999 << 99;
        QTest::newRow("20000") << 20000 << 40;
    }

    void changePor()
    {
        QFETCH(int, maximum);
        QFETCH(int, por);
        QCOMPARE(TFm_Progress::ChangePorFor(maximum), por);
    }

    // Hours appear only from 3600 seconds up, minutes once hours or minutes are nonzero, and
    // seconds always. For example, 123 gives 2 minutes 3 seconds. Whole days are dropped, so 86405
    // shows only 5 seconds.
    void elapsedText_data()
    {
        QTest::addColumn<qint64>("seconds");
        QTest::addColumn<QString>("text");
        QTest::newRow("start") << qint64(0) << QStringLiteral("耗时:0秒");
        QTest::newRow("seconds") << qint64(7) << QStringLiteral("耗时:7秒");
        QTest::newRow("minutes") << qint64(123) << QStringLiteral("耗时:2分3秒");
        QTest::newRow("59:59") << qint64(3599) << QStringLiteral("耗时:59分59秒");
        QTest::newRow("one hour") << qint64(3600) << QStringLiteral("耗时:1小时0分0秒");
        QTest::newRow("1:00:05") << qint64(3605) << QStringLiteral("耗时:1小时0分5秒");
        QTest::newRow("hours wrap at a day") << qint64(86405) << QStringLiteral("耗时:5秒");
    }

    void elapsedText()
    {
        QFETCH(qint64, seconds);
        QFETCH(QString, text);
        QCOMPARE(TFm_Progress::ElapsedText(seconds), text);
    }

    // With no progress window, every static operation does nothing: none creates a window or
    // changes the cursor.
    void operationsWithoutWindowDoNothing()
    {
        QVERIFY(!Fm_Progress);
        TFm_Progress::UpdatePosition(5);
        TFm_Progress::UpdateMax(5);
        TFm_Progress::ReSetMax(5);
        TFm_Progress::SetLabelInfo(QStringLiteral("x"));
        TFm_Progress::HideProgress();
        QVERIFY(!Fm_Progress);
        QCOMPARE(ScreenCursor::Get(), Qt::ArrowCursor);
    }

    void progressRun()
    {
        QWidget parent;
        auto* button = new QPushButton(QStringLiteral("run"), &parent);
        parent.resize(200, 100);
        parent.show();
        SetMainWindowWidget(&parent);
        QSignalSpy clicks(button, &QPushButton::clicked);

        // Empty label and title texts fall back to the defaults checked below. The step of 75
        // matches the changePor row for 15000.
        TFm_Progress::ShowProgress(&parent, 15000, QString(), QString());
        TFm_Progress* w = Fm_Progress;
        QVERIFY(w && w->isVisible());
        QVERIFY(w->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        QVERIFY(!w->windowFlags().testFlag(Qt::WindowCloseButtonHint));
        QCOMPARE(w->windowTitle(), QStringLiteral("处理中..."));
        QCOMPARE(w->LabelInfo->text(), QStringLiteral("请稍候, 正在处理中..."));
        QCOMPARE(w->LabelTimer->text(), QStringLiteral("耗时:0秒"));
        QCOMPARE(w->ProgressBarShow->width(), 402);
        QCOMPARE(w->FChangePor, 75);
        QVERIFY(w->FisOnShow);
        QVERIFY(w->Timer->isActive());
        // The parent stops repainting while the run lasts.
        QVERIFY(!parent.updatesEnabled());
        QCOMPARE(ScreenCursor::Get(), Qt::WaitCursor);

        // 75 and 150 reach the bar but 100 does not, so the step of 75 limits which positions are
        // shown.
        TFm_Progress::UpdatePosition(75);
        QCOMPARE(w->ProgressBarShow->value(), 75);
        TFm_Progress::UpdatePosition(100);
        QCOMPARE(w->ProgressBarShow->value(), 75);
        TFm_Progress::UpdatePosition(150);
        QCOMPARE(w->ProgressBarShow->value(), 150);
        // UpdateMax keeps the current value and recomputes the step (20000 gives 40). ReSetMax
        // also sets the value back to 0 (9 gives step 1).
        TFm_Progress::UpdateMax(20000);
        QCOMPARE(w->ProgressBarShow->maximum(), 20000);
        QCOMPARE(w->ProgressBarShow->value(), 150);
        QCOMPARE(w->FChangePor, 40);
        TFm_Progress::ReSetMax(9);
        QCOMPARE(w->ProgressBarShow->value(), 0);
        QCOMPARE(w->FChangePor, 1);
        TFm_Progress::SetLabelInfo(QStringLiteral("第二步"));
        QCOMPARE(w->LabelInfo->text(), QStringLiteral("第二步"));

        // Mouse input to the other windows is swallowed during the run ...
        QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(clicks.count(), 0);
        // ... but a modal box shown meanwhile can still be clicked.
        {
            // The box is scoped so it is destroyed before the run goes on.
            QDialog box;
            box.setWindowModality(Qt::ApplicationModal);
            auto* ok = new QPushButton(QStringLiteral("OK"), &box);
            int okClicks = 0;
            connect(ok, &QPushButton::clicked, [&okClicks] { ++okClicks; });
            box.show();
            QVERIFY(QTest::qWaitForWindowExposed(&box));
            QTest::mouseClick(ok, Qt::LeftButton);
            QCOMPARE(okClicks, 1);
        }

        // A second ShowProgress reuses the window and starts over.
        TFm_Progress::UpdatePosition(5);
        TFm_Progress::ShowProgress(&parent, 9, QStringLiteral("标签"), QStringLiteral("标题"));
        // The same pointer shows the window was reused rather than replaced.
        QCOMPARE(Fm_Progress, w);
        QCOMPARE(w->ProgressBarShow->value(), 0);
        QCOMPARE(w->windowTitle(), QStringLiteral("标题"));
        QCOMPARE(w->LabelInfo->text(), QStringLiteral("标签"));

        // It cannot be closed but through HideProgress.
        w->close();
        // A plain close is refused, so the window stays visible.
        QVERIFY(w->isVisible());

        // HideProgress undoes every effect of the run: the global pointer is cleared, repainting
        // comes back, the cursor returns to the arrow and clicks reach the button again.
        TFm_Progress::HideProgress();
        QVERIFY(!Fm_Progress);
        QVERIFY(parent.updatesEnabled());
        QCOMPARE(ScreenCursor::Get(), Qt::ArrowCursor);
        QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(clicks.count(), 1);
    }

    // The guard takes the window down on every way out of a run: an
    // exception, an early hide, a move to another guard.
    void progressGuardHidesTheWindowOnAnException()
    {
        QWidget parent;
        parent.show();
        QPointer<TFm_Progress> shown;
        try {
            // The guard's destructor runs while the exception unwinds and hides the window.
            // Deletion is deferred, so the QPointer turns null only after Settle.
            const ProgressGuard progress = TFm_Progress::Show(&parent, 9, QString(), QString());
            shown = Fm_Progress;
            QVERIFY(shown && shown->isVisible());
            QVERIFY(!parent.updatesEnabled());
            throw std::runtime_error("generator failed");
        } catch (const std::runtime_error&) {
        }
        Settle();
        QVERIFY(!Fm_Progress);
        QVERIFY(shown.isNull());
        QVERIFY(parent.updatesEnabled());

        ProgressGuard outer;
        {
            ProgressGuard inner = TFm_Progress::Show(nullptr, 9, QString(), QString());
            // The window must survive the end of this scope: after the move, destroying inner does
            // not hide it, and outer now owns it.
            outer = std::move(inner);
        }
        QVERIFY(Fm_Progress);
        // Hiding through the guard takes effect at once, without processing events.
        outer.hide();
        QVERIFY(!Fm_Progress);
        TFm_Progress::ShowProgress(nullptr, 9, QString(), QString());
        outer.hide(); // once hidden the guard leaves a later window alone
        QVERIFY(Fm_Progress);
    }

    void timerTickShowsElapsedTime()
    {
        TFm_Progress::ShowProgress(nullptr, 9, QString(), QString());
        // Moving the start time back by 3599 seconds and calling the tick slot directly avoids
        // waiting for the timer. The text matches ElapsedText for 3599.
        Fm_Progress->FStartTime = QDateTime::currentDateTime().addSecs(-3599);
        Fm_Progress->TimerTimer();
        QCOMPARE(Fm_Progress->LabelTimer->text(), QStringLiteral("耗时:59分59秒"));
    }

    void minimisedApplicationKeepsTheWindowHidden()
    {
        QWidget main;
        main.show();
        main.setWindowState(Qt::WindowMinimized);
        SetMainWindowWidget(&main);
        // With the main window minimised, the progress window is created but stays hidden, and
        // updates still reach the bar (step 1 for maximum 9).
        TFm_Progress::ShowProgress(nullptr, 9, QString(), QString());
        QVERIFY(Fm_Progress);
        QVERIFY(!Fm_Progress->isVisible());
        TFm_Progress::UpdatePosition(3);
        QCOMPARE(Fm_Progress->ProgressBarShow->value(), 3);
    }
};

QTEST_MAIN(WaitProgressTest)
#include "tst_wait_progress.moc"
