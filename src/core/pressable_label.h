#pragma once

class QLabel;

namespace fenvara {

// A label that acts as a button on a click is announced as a button and offers the press action,
// so that a screen reader or any other assistive tool can work it without a mouse: the press
// clicks the middle of the label, as the mouse does, and reaches the same handler.
void make_pressable_for_readers(QLabel& label);

} // namespace fenvara
