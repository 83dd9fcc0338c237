/*
 * Draws the program icon at run time: a gold coin with a bold yen sign, painted once for each size
 * from 16 to 64 pixels. At 16 pixels the border is 1.5 wide (16/16 + 0.5) and the sign 10 pixels
 * high (16*5/8).
 */
#include "pictures.h"

#include <QPainter>
#include <QRadialGradient>

namespace fenvara {

QIcon program_icon() {
    QIcon icon;
    for (const int size : {16, 24, 32, 48, 64}) {
        QPixmap picture(size, size);
        picture.fill(Qt::transparent);
        QPainter painter(&picture);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF coin(1, 1, size - 2, size - 2);
        QRadialGradient gold(coin.center() * 0.8, size * 0.7);
        gold.setColorAt(0, QColor(255, 226, 120));
        gold.setColorAt(1, QColor(204, 140, 20));
        painter.setBrush(gold);
        painter.setPen(QPen(QColor(150, 95, 10), size / 16.0 + 0.5));
        painter.drawEllipse(coin);
        QFont font = painter.font();
        font.setBold(true);
        font.setPixelSize(size * 5 / 8);
        painter.setFont(font);
        painter.setPen(QColor(120, 60, 0));
        painter.drawText(coin, Qt::AlignCenter, QStringLiteral("¥"));
        icon.addPixmap(picture);
    }
    return icon;
}

} // namespace fenvara
