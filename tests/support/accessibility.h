#pragma once

#include <QStringList>

class QWidget;

namespace fenvara::testing {

// What a screen reader would announce as nameless in this window: the window itself when it has
// no accessible name, and every focusable or clickable control below it whose accessible name,
// as the accessibility bridge reads it, is empty. A combo box counts as named only by a name of its
// own or a label, never by the text it happens to hold, and an editable one only when its edit
// line, where the focus goes, is named too. Other parts of a composite control (a view's viewport
// and scroll bars, a spin box's edit line) are read through their owner and left out. Each entry
// is the control's objectName and its class.
QStringList nameless_controls(QWidget& window);

} // namespace fenvara::testing
