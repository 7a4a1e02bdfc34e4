/*
 * Each picture is painted with QPainter onto a pixmap of the requested size, so it scales with the
 * given height or size. HeaderImage reuses Logo but copies only its square tile. BusyAnimation
 * keeps a frame counter that a QTimer advances through twelve steps, and paintEvent fades each dot
 * by how far it lags behind that counter.
 */
#include "Pictures.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>

#include <cmath>

namespace Pictures {

QPixmap Logo(int height)
{
    const int h = height;
    // The name sits to the right of the square tile, hence four heights of width: at 64 the pixmap
    // is 256×64 with a 60×60 tile and the name starting at x 72.
    const int w = h * 4;
    QPixmap pm(w, h);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 0, h, h);
    g.setColorAt(0, QColor(0x2b, 0x6c, 0xc4));
    g.setColorAt(1, QColor(0x13, 0x3e, 0x7c));
    p.setBrush(g);
    p.setPen(Qt::NoPen);
    p.drawRoundedRect(QRectF(2, 2, h - 4, h - 4), h / 6.0, h / 6.0);
    QFont f;
    f.setBold(true);
    f.setPixelSize(int(h * 0.62));
    p.setFont(f);
    p.setPen(Qt::white);
    p.drawText(QRect(0, 0, h, h), Qt::AlignCenter, QStringLiteral("Q"));
    f.setPixelSize(int(h * 0.42));
    p.setFont(f);
    p.setPen(QColor(0x1f, 0x4e, 0x8c));
    p.drawText(QRect(h + h / 8, 0, w - h, h), Qt::AlignVCenter | Qt::AlignLeft, QStringLiteral("Quorvane"));
    return pm;
}

QPixmap DatabaseImage(QSize size)
{
    QPixmap pm(size);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    // The cylinder is 0.55 of the height wide and leaves the bottom strip for the caption: at
    // 75×64, cw is 35.2, the body runs 42 pixels from y 6 and each ellipse is 12.3 high.
    const qreal cw = size.height() * 0.55;
    const QRectF body((size.width() - cw) / 2, 6, cw, size.height() - 22);
    const qreal eh = cw * 0.35;
    QLinearGradient g(body.left(), 0, body.right(), 0);
    g.setColorAt(0, QColor(0xb0, 0x1e, 0x1e));
    g.setColorAt(0.5, QColor(0xe8, 0x4a, 0x3a));
    g.setColorAt(1, QColor(0x9a, 0x16, 0x16));
    QPainterPath path;
    path.moveTo(body.left(), body.top() + eh / 2);
    path.lineTo(body.left(), body.bottom() - eh / 2);
    // Down the left side, round the lower half-ellipse, up the right side and over the top back;
    // arcTo takes degrees, whereas drawArc below takes sixteenths of a degree.
    path.arcTo(QRectF(body.left(), body.bottom() - eh, cw, eh), 180, 180);
    path.lineTo(body.right(), body.top() + eh / 2);
    path.arcTo(QRectF(body.left(), body.top(), cw, eh), 0, 180);
    p.setPen(QPen(QColor(0x70, 0x10, 0x10), 1));
    p.setBrush(g);
    p.drawPath(path);
    p.setBrush(QColor(0xf4, 0x8a, 0x7a));
    p.drawEllipse(QRectF(body.left(), body.top(), cw, eh));
    p.setPen(QPen(QColor(255, 255, 255, 140), 1));
    for (int i = 1; i <= 2; ++i) {
        // Band lines at one and two thirds of the straight part of the body.
        const qreal y = body.top() + i * (body.height() - eh) / 3.0;
        p.drawArc(QRectF(body.left(), y, cw, eh), 180 * 16, 180 * 16);
    }
    QFont f;
    f.setBold(true);
    f.setPixelSize(11);
    p.setFont(f);
    p.setPen(QColor(0xb0, 0x1e, 0x1e));
    p.drawText(QRect(0, size.height() - 15, size.width(), 15), Qt::AlignCenter, QStringLiteral("Oracle"));
    return pm;
}

QPixmap HeaderImage(QSize size)
{
    QPixmap pm(size);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    // At 75×64 the logo is 48 high, and only its 48×48 tile is copied, at x 13 and 8 pixels down.
    const QPixmap logo = Logo(size.height() - 16);
    const QRect tile(0, 0, logo.height(), logo.height());
    p.drawPixmap(QPoint((size.width() - tile.width()) / 2, 8), logo, tile);
    return pm;
}

QPixmap Background(QSize size, QColor top, QColor bottom)
{
    QPixmap pm(size);
    QPainter p(&pm);
    QLinearGradient g(0, 0, 0, size.height());
    g.setColorAt(0, top);
    g.setColorAt(1, bottom);
    p.fillRect(pm.rect(), g);
    return pm;
}

QIcon CommandIcon(const QString& glyph, QColor color)
{
    QIcon icon;
    // One pixmap at 16 and one at 32 pixels, so small and large buttons each get a sharp picture.
    for (int s : {16, 32}) {
        QPixmap pm(s, s);
        pm.fill(Qt::transparent);
        QPainter p(&pm);
        p.setRenderHint(QPainter::Antialiasing);
        QLinearGradient g(0, 0, 0, s);
        g.setColorAt(0, color.lighter(135));
        g.setColorAt(1, color);
        p.setPen(QPen(color.darker(140), 1));
        p.setBrush(g);
        p.drawRoundedRect(QRectF(0.5, 0.5, s - 1, s - 1), s / 5.0, s / 5.0);
        QFont f;
        f.setBold(true);
        f.setPixelSize(int(s * 0.62));
        p.setFont(f);
        p.setPen(Qt::white);
        p.drawText(QRect(0, 0, s, s), Qt::AlignCenter, glyph);
        icon.addPixmap(pm);
    }
    return icon;
}

} // namespace Pictures

BusyAnimation::BusyAnimation(QWidget* parent) : QWidget(parent), timer_(new QTimer(this))
{
    setFixedSize(32, 32);
    connect(timer_, &QTimer::timeout, this, [this] {
        frame_ = (frame_ + 1) % 12;
        update();
    });
}

void BusyAnimation::Start(int speedPercent)
{
    // The interval is inversely proportional to the speed: 80 ms at 100, 40 at 200, 160 at 50; a
    // speed of 0 or less counts as 1, and the interval never drops under 10 ms.
    timer_->start(qMax(10, 80 * 100 / qMax(1, speedPercent)));
}

void BusyAnimation::Stop()
{
    timer_->stop();
}

void BusyAnimation::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QPointF c(width() / 2.0, height() / 2.0);
    const qreal r = qMin(width(), height()) / 2.0 - 4;
    for (int i = 0; i < 12; ++i) {
        // `age` is how many steps this dot trails the current frame: the current dot is opaque and
        // each step back loses 18 of alpha, down to 57 at age 11; dots sit 30 degrees apart.
        const int age = (frame_ - i + 12) % 12;
        QColor col(0x2b, 0x6c, 0xc4);
        col.setAlpha(255 - age * 18);
        const qreal a = i * M_PI / 6.0;
        p.setPen(Qt::NoPen);
        p.setBrush(col);
        p.drawEllipse(QPointF(c.x() + r * std::cos(a), c.y() + r * std::sin(a)), 2.6, 2.6);
    }
}
