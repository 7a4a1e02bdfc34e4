#pragma once
// The wait window: a borderless splash with a busy animation and one line of
// text, shown just before the UI thread blocks for a moment (connecting,
// opening a child window, reading a table).
//
// Execute shows a new window and queues its close: the window goes away the
// next time the program processes events, i.e. once the caller's blocking work
// is over or as soon as it opens a message box. Callers never close it.

#include <QList>
#include <QString>
#include <QWidget>

class QFrame;
class QLabel;
class BusyAnimation;

class TFm_Wait : public QWidget {
    Q_OBJECT
public:
    // Shows a new wait window with `AMsg` (the designed text when empty).
    // The pointer is only valid until events are next processed.
    static TFm_Wait* Execute(const QString& AMsg = QString());

    // Wait windows currently shown, oldest first.
    static const QList<TFm_Wait*>& OpenWindows();

    QFrame* WaitPanel = nullptr;
    BusyAnimation* LoadImage = nullptr;
    QLabel* LabelInfo = nullptr;

    // The screen cursor in force when this window was shown.
    Qt::CursorShape FCursor = Qt::ArrowCursor;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    TFm_Wait();
    ~TFm_Wait() override;
    void restoreCursor();
    bool restored_ = false;
};
