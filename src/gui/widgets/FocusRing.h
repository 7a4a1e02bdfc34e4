#pragma once
// The ring that shows where the keyboard focus is: a two-pixel frame in the
// colour scheme's focus colour over the edge of the control that has the
// focus, whatever kind of control it is (ribbon buttons, buttons, text and
// combo boxes, spin boxes, check boxes, grids, trees, code panes) and
// whatever the style draws itself; on a tab bar it rings the current tab.
//
// One ring serves the whole program (Install). It follows the focus from
// window to window: a frame widget laid over the control in the control's
// window (or child window), stacked just above the control's branch, cut to
// what of the control is in view; mouse events go through it. Popups (menus,
// a combo box's list) show their own highlight and get no ring.

#include <QColor>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QRect>

class QWidget;

class FocusRing : public QObject {
    Q_OBJECT
public:
    // Starts the ring for the application; later calls return the same ring.
    static FocusRing* Install();
    // The ring, or null before Install.
    static FocusRing* Instance();

    void SetColor(const QColor& color);
    QColor Color() const { return color_; }
    // The control the ring is around (null when it shows none), and the
    // ring's outer edge in that control's coordinates.
    QWidget* Target() const { return target_; }
    QRect RingRect() const;

    static constexpr int Width = 2;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    FocusRing();
    void follow(QWidget* focus);
    void place();
    void hideFrame();

    QPointer<QWidget> target_;
    QList<QPointer<QWidget>> watched_;
    QPointer<QWidget> frame_;
    QColor color_;
    bool placePending_ = false;
};
