#pragma once
// The program's pictures, drawn in code so that they scale and need no files:
// the busy animation, the dialog and progress backgrounds, the database
// picture, the product logo and the ribbon's command icons.

#include <QColor>
#include <QIcon>
#include <QPixmap>
#include <QWidget>

class QTimer;

namespace Pictures {

// Product logo: a tile with a stylised Q and the product name beside it.
QPixmap Logo(int height = 64);
// A database cylinder with the caption "Oracle" for the data-source dialog.
QPixmap DatabaseImage(QSize size = QSize(75, 64));
// The small picture at the right of a dialog's header band.
QPixmap HeaderImage(QSize size = QSize(75, 64));
// Soft gradient backgrounds for the dialog body and the progress window.
QPixmap Background(QSize size, QColor top, QColor bottom);
// A command icon: a rounded tile in `color` with `glyph` on it.
QIcon CommandIcon(const QString& glyph, QColor color);

} // namespace Pictures

// An animated busy picture (a ring of dots turning). Start with speed 100 for
// normal speed; it stops when hidden or with Stop().
class BusyAnimation : public QWidget {
    Q_OBJECT
public:
    explicit BusyAnimation(QWidget* parent = nullptr);
    void Start(int speedPercent = 100);
    void Stop();
    bool IsRunning() const;
    QSize sizeHint() const override { return QSize(32, 32); }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QTimer* timer_;
    int frame_ = 0;
};
