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

// Presses Tab in the shown window, from its focus widget, until the focus comes to the control
// with this object name; true when it did within a few hundred presses (a grid takes one Tab per
// cell). The window must be shown; the focus is left on the control.
bool tab_to(QWidget& window, const QString& object_name);

} // namespace fenvara::testing
