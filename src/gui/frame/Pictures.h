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

// The tile colours of the ribbon's command icons, by the kind of command.
namespace CommandColor {
inline const QColor Blue(0x2f, 0x6e, 0xc0);   // generate, modify
inline const QColor Green(0x3a, 0x96, 0x4b);  // new, start, expand
inline const QColor Orange(0xe0, 0x83, 0x1f); // clear, cancel
inline const QColor Red(0xc8, 0x3a, 0x30);    // exit, delete, stop
inline const QColor Purple(0x7a, 0x4d, 0xb0); // load test
inline const QColor Teal(0x1f, 0x8f, 0x96);   // data source, read, save
inline const QColor Grey(0x80, 0x80, 0x80);   // ellipsis
} // namespace CommandColor

} // namespace Pictures

// An animated busy picture (a ring of dots turning). Start with speed 100 for
// normal speed; it stops when hidden or with Stop().
class BusyAnimation : public QWidget {
    Q_OBJECT
public:
    explicit BusyAnimation(QWidget* parent = nullptr);
    void Start(int speedPercent = 100);
    void Stop();
    QSize sizeHint() const override { return QSize(32, 32); }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QTimer* timer_;
    int frame_ = 0;
};
