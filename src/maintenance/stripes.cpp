/*
 * Places six overlapping stripe labels, each 388 by 14, one every 10 pixels down from top.
 */
#include "stripes.h"

#include "core/form_controls.h"

#include <QWidget>

namespace fenvara {

void add_stripes(QWidget& window, int top) {
    const QString stripe(24, QChar(0xFF3C));
    add_named_label(&window, QStringLiteral("透明标签1"), stripe, QRect(0, top, 388, 14));
    // i = 9 sits at top + 10, i = 13 at top + 50.
    for (int i = 9; i <= 13; ++i) {
        add_named_label(&window, QStringLiteral("透明标签%1").arg(i), stripe,
                        QRect(0, top + 10 * (i - 8), 388, 14));
    }
}

} // namespace fenvara
