/*
 * Paints the login window's pictures in code: a 500 by 211 backdrop with a title, a slogan and two
 * field captions, a rounded confirm button, and a round cross button. Each function paints into a
 * fresh pixmap and returns it, so the pictures share no state and can be made in any order.
 */
#include "login_artwork.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace fenvara {

namespace {

void draw_caption(QPainter& painter, const QRect& place, const QString& text, int pixel_size,
                  const QColor& colour, bool bold) {
    QFont font = painter.font();
    font.setPixelSize(pixel_size);
    font.setBold(bold);
    painter.setFont(font);
    painter.setPen(colour);
    painter.drawText(place, Qt::AlignLeft | Qt::AlignVCenter, text);
}

} // namespace

QPixmap login_artwork() {
    QPixmap picture(500, 211);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    // The stops at 0.38 and 0.39 make a near-hard edge about 80 pixels down (0.38 × 211),
    // splitting a dark blue title band from the pale area below.
    QLinearGradient sky(0, 0, 0, 211);
    sky.setColorAt(0, QColor(28, 84, 140));
    sky.setColorAt(0.38, QColor(70, 136, 196));
    sky.setColorAt(0.39, QColor(236, 242, 248));
    sky.setColorAt(1, QColor(210, 224, 238));
    // The gradient covers every pixel, so, unlike the button pictures, the backdrop needs no
    // transparent fill first.
    painter.fillRect(picture.rect(), sky);

    // A few coins stacked at the left of the title band.
    for (int i = 0; i < 3; ++i) {
        // Each coin moves 10 pixels right and 8 up, with tops at y 46, 38 and 30; later coins are
        // drawn over earlier ones.
        const QRectF coin(24 + i * 10, 46 - i * 8, 34, 14);
        painter.setBrush(QColor(240, 196, 70));
        painter.setPen(QPen(QColor(150, 100, 20), 1.2));
        painter.drawEllipse(coin);
    }
    draw_caption(painter, QRect(80, 12, 400, 40), QStringLiteral("Fenvara 家庭理财"), 28, Qt::white,
                 true);
    draw_caption(painter, QRect(82, 50, 400, 22), QStringLiteral("收支有数  家计无忧"), 14,
                 QColor(220, 232, 245), false);

    // The two captions sit 35 pixels apart, at y 88 and y 123, in the pale part below the title
    // band.
    draw_caption(painter, QRect(110, 88, 70, 26), QStringLiteral("用户名："), 15,
                 QColor(30, 50, 80), true);
    draw_caption(painter, QRect(110, 123, 70, 26), QStringLiteral("密　码："), 15,
                 QColor(30, 50, 80), true);
    return picture;
}

QPixmap confirm_button_picture() {
    QPixmap picture(72, 30);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient face(0, 0, 0, 30);
    face.setColorAt(0, QColor(96, 160, 220));
    face.setColorAt(1, QColor(36, 96, 160));
    painter.setBrush(face);
    painter.setPen(QPen(QColor(20, 60, 110), 1));
    // The half-pixel offsets put the 1-pixel pen on pixel centres, so the outline stays sharp
    // inside the 72 by 30 picture.
    painter.drawRoundedRect(QRectF(0.5, 0.5, 71, 29), 6, 6);
    QFont font = painter.font();
    font.setPixelSize(15);
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(picture.rect(), Qt::AlignCenter, QStringLiteral("确定"));
    return picture;
}

QPixmap cross_button_picture() {
    QPixmap picture(24, 24);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(QColor(200, 60, 50));
    painter.setPen(Qt::NoPen);
    painter.drawEllipse(QRectF(1, 1, 22, 22));
    painter.setPen(QPen(Qt::white, 2.6, Qt::SolidLine, Qt::RoundCap));
    // Both strokes run 4.5 pixels either side of the centre (12, 12), so the cross sits in the
    // middle of the 22-pixel disc.
    painter.drawLine(QPointF(7.5, 7.5), QPointF(16.5, 16.5));
    painter.drawLine(QPointF(16.5, 7.5), QPointF(7.5, 16.5));
    return picture;
}

} // namespace fenvara
