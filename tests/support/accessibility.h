#pragma once

#include <QStringList>

class QWidget;

namespace fenvara::testing {

// What a screen reader would announce as nameless in this window: the window itself when it has
// no accessible name, and every focusable or clickable control below it whose accessible name,
// as the accessibility bridge reads it, is empty. A combo box counts as named only by a name of its
// own or a label, never by the text it happens to hold. Each entry is the control's objectName and
// its class. Parts that belong to a composite control (the edit line of a combo box, a view's
// viewport and scroll bars) are read through their owner and left out.
QStringList nameless_controls(QWidget& window);

} // namespace fenvara::testing
