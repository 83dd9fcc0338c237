/*
 * Draws the program's pictures with QPainter onto transparent pixmaps instead of loading them from
 * files: a coin icon at five sizes, 34-pixel toolbar pictures, 32-pixel roll-up pictures, and the
 * about window's banner. Each public function makes its pixmap, turns on antialiasing, and hands
 * the painter to a private routine that switches on the enum. The private routines draw at fixed
 * pixel coordinates that assume those pixmap sizes. draw_page is shared by four toolbar pictures,
 * and draw_arrow and draw_calendar serve the roll-up pictures.
 */
#include "pictures.h"

#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

namespace fenvara {

QIcon program_icon() {
    QIcon icon;
    // Each size becomes its own pixmap in one QIcon, so Qt can take the nearest drawn size instead
    // of scaling a single picture.
    for (const int size : {16, 24, 32, 48, 64}) {
        QPixmap picture(size, size);
        // A new QPixmap's contents are uninitialised, so it is cleared first.
        picture.fill(Qt::transparent);
        QPainter painter(&picture);
        painter.setRenderHint(QPainter::Antialiasing);
        // The 1-pixel inset keeps the outline's stroke inside the pixmap.
        const QRectF coin(1, 1, size - 2, size - 2);
        // Scaling the centre by 0.8 moves the highlight towards the top left; at size 32 the
        // centre (16, 16) becomes (12.8, 12.8) and the radius is 22.4.
        QRadialGradient gold(coin.center() * 0.8, size * 0.7);
        gold.setColorAt(0, QColor(255, 226, 120));
        gold.setColorAt(1, QColor(204, 140, 20));
        painter.setBrush(gold);
        // The outline thickens with the size: 1.5 at 16 pixels and 4.5 at 64.
        painter.setPen(QPen(QColor(150, 95, 10), size / 16.0 + 0.5));
        painter.drawEllipse(coin);
        QFont font = painter.font();
        font.setBold(true);
        // Integer arithmetic: size 24 gives 15 pixels and size 16 gives 10.
        font.setPixelSize(size * 5 / 8);
        painter.setFont(font);
        painter.setPen(QColor(120, 60, 0));
        painter.drawText(coin, Qt::AlignCenter, QStringLiteral("¥"));
        icon.addPixmap(picture);
    }
    return icon;
}

namespace {

void draw_page(QPainter& painter) {
    painter.setPen(QPen(QColor(90, 90, 90), 1.5));
    painter.setBrush(Qt::white);
    painter.drawRect(QRectF(7, 4, 20, 26));
    painter.setPen(QPen(QColor(150, 170, 200), 1.5));
    // Four ruled lines, at y 10, 14, 18 and 22.
    for (int y = 10; y <= 22; y += 4) {
        painter.drawLine(QPointF(10, y), QPointF(24, y));
    }
}

void draw_toolbar_picture(QPainter& painter, toolbar_picture picture) {
    switch (picture) {
    case toolbar_picture::add:
        draw_page(painter);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(40, 150, 60));
        // The two bars cross in a plus sign at the lower right, past the page's right edge at x
        // 27.
        painter.drawRect(QRectF(22, 16, 5, 15));
        painter.drawRect(QRectF(17, 21, 15, 5));
        break;
    case toolbar_picture::modify: {
        draw_page(painter);
        painter.setPen(QPen(QColor(60, 60, 60), 1));
        painter.setBrush(QColor(240, 190, 50));
        QPainterPath pencil;
        pencil.moveTo(14, 30);
        pencil.lineTo(15, 24);
        pencil.lineTo(28, 11);
        pencil.lineTo(32, 15);
        pencil.lineTo(19, 28);
        pencil.closeSubpath();
        painter.drawPath(pencil);
        break;
    }
    case toolbar_picture::remove:
        draw_page(painter);
        painter.setPen(QPen(QColor(200, 40, 40), 4, Qt::SolidLine, Qt::RoundCap));
        painter.drawLine(QPointF(18, 18), QPointF(30, 30));
        painter.drawLine(QPointF(30, 18), QPointF(18, 30));
        break;
    case toolbar_picture::preview:
        draw_page(painter);
        painter.setPen(QPen(QColor(40, 70, 130), 3));
        painter.setBrush(QColor(200, 225, 250, 200));
        painter.drawEllipse(QRectF(14, 13, 12, 12));
        painter.drawLine(QPointF(25, 24), QPointF(31, 31));
        break;
    case toolbar_picture::print:
        painter.setPen(QPen(QColor(70, 70, 70), 1.5));
        painter.setBrush(Qt::white);
        // Paper, printer body and output sheet are drawn in that order, so each later shape covers
        // the one before.
        painter.drawRect(QRectF(10, 4, 14, 10));
        painter.setBrush(QColor(120, 130, 145));
        painter.drawRoundedRect(QRectF(4, 13, 26, 12), 2, 2);
        painter.setBrush(Qt::white);
        painter.drawRect(QRectF(9, 21, 16, 10));
        break;
    case toolbar_picture::exit:
        painter.setPen(QPen(QColor(110, 70, 30), 1.5));
        painter.setBrush(QColor(180, 120, 60));
        painter.drawRect(QRectF(6, 4, 14, 26));
        painter.setPen(QPen(QColor(200, 40, 40), 3, Qt::SolidLine, Qt::RoundCap));
        // The three strokes meet at (31, 17) to make an arrow pointing out of the door.
        painter.drawLine(QPointF(16, 17), QPointF(31, 17));
        painter.drawLine(QPointF(26, 12), QPointF(31, 17));
        painter.drawLine(QPointF(26, 22), QPointF(31, 17));
        break;
    }
}

} // namespace

QIcon toolbar_icon(toolbar_picture picture) {
    QPixmap pixmap(34, 34);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    draw_toolbar_picture(painter, picture);
    return QIcon(pixmap);
}

namespace {

void draw_arrow(QPainter& painter, bool up, bool to_edge) {
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(40, 110, 190));
    QPainterPath arrow;
    // Going up, the tip is at y 6 and the stem fills y 18 to 26; going down, the tip is at y 26
    // and the stem fills y 6 to 14.
    const double tip = up ? 6 : 26;
    const double base = up ? 18 : 14;
    arrow.moveTo(16, tip);
    arrow.lineTo(27, base);
    arrow.lineTo(5, base);
    arrow.closeSubpath();
    painter.drawPath(arrow);
    painter.drawRect(QRectF(12, up ? 18 : 6, 8, 8));
    // The edge bar sits above an up arrow (y 2) or below a down arrow (y 27).
    if (to_edge) {
        painter.setBrush(QColor(20, 60, 120));
        painter.drawRect(QRectF(5, up ? 2 : 27, 22, 3));
    }
}

void draw_calendar(QPainter& painter, const QString& mark) {
    painter.setPen(QPen(QColor(90, 90, 90), 1.2));
    painter.setBrush(Qt::white);
    painter.drawRoundedRect(QRectF(3, 5, 26, 24), 3, 3);
    painter.setBrush(QColor(200, 60, 50));
    // The red strip covers the top 7 pixels, and the mark is centred in the 17 pixels below it.
    painter.drawRect(QRectF(3, 5, 26, 7));
    QFont font = painter.font();
    font.setPixelSize(14);
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(QColor(40, 40, 40));
    painter.drawText(QRectF(3, 12, 26, 17), Qt::AlignCenter, mark);
}

void draw_rollup_picture(QPainter& painter, rollup_picture picture) {
    switch (picture) {
    case rollup_picture::first:
        draw_arrow(painter, true, true);
        break;
    case rollup_picture::previous:
        draw_arrow(painter, true, false);
        break;
    case rollup_picture::next:
        draw_arrow(painter, false, false);
        break;
    case rollup_picture::last:
        draw_arrow(painter, false, true);
        break;
    case rollup_picture::query:
        painter.setPen(QPen(QColor(40, 70, 130), 3.5));
        painter.setBrush(QColor(200, 225, 250));
        painter.drawEllipse(QRectF(4, 4, 17, 17));
        painter.drawLine(QPointF(19, 19), QPointF(28, 28));
        break;
    case rollup_picture::day:
        draw_calendar(painter, QStringLiteral("日"));
        break;
    case rollup_picture::week:
        draw_calendar(painter, QStringLiteral("周"));
        break;
    case rollup_picture::month:
        draw_calendar(painter, QStringLiteral("月"));
        break;
    case rollup_picture::quarter:
        draw_calendar(painter, QStringLiteral("季"));
        break;
    case rollup_picture::year:
        draw_calendar(painter, QStringLiteral("年"));
        break;
    case rollup_picture::all:
        draw_calendar(painter, QStringLiteral("全"));
        break;
    }
}

} // namespace

QIcon rollup_icon(rollup_picture picture) {
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    draw_rollup_picture(painter, picture);
    return QIcon(pixmap);
}

QPixmap about_banner(const QSize& size) {
    // This pixmap is not cleared to transparent; the gradient fill next covers all of it.
    QPixmap banner(size);
    QPainter painter(&banner);
    painter.setRenderHint(QPainter::Antialiasing);
    // The gradient runs diagonally from the top-left corner to the bottom-right one.
    QLinearGradient sky(0, 0, size.width(), size.height());
    sky.setColorAt(0, QColor(28, 84, 140));
    sky.setColorAt(1, QColor(86, 150, 206));
    painter.fillRect(banner.rect(), sky);
    // The coin sits in a 52-pixel square ending at x 70, and both lines of text start right of it
    // at x 84 or 86.
    program_icon().paint(&painter, QRect(18, 18, 52, 52));
    QFont font = painter.font();
    font.setPixelSize(26);
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(QRect(84, 14, size.width() - 90, 36), Qt::AlignLeft | Qt::AlignVCenter,
                     QStringLiteral("Fenvara 家庭理财"));
    font.setPixelSize(13);
    font.setBold(false);
    painter.setFont(font);
    painter.setPen(QColor(220, 232, 245));
    painter.drawText(QRect(86, 50, size.width() - 90, 24), Qt::AlignLeft | Qt::AlignVCenter,
                     QStringLiteral("个人收支记帐 · 现金与银行卡"));
    return banner;
}

} // namespace fenvara
