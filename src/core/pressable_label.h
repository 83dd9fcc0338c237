#pragma once

class QLabel;

namespace fenvara {

// A label that acts as a button on a click is announced as a button and offers the press action,
// so that a screen reader or any other assistive tool can work it without a mouse: the press
// clicks the middle of the label, as the mouse does, and reaches the same handler.
void make_pressable_for_readers(QLabel& label);

// The same label worked without a mouse: it takes the focus with Tab (and a click), shows a focus
// frame while it has it, and Space or Enter press it as a click in its middle does. Its look is
// otherwise unchanged.
void make_pressable_by_keyboard(QLabel& label);

} // namespace fenvara
