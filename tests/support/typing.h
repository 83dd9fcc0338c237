#pragma once

#include <QString>

class QWidget;

namespace fenvara::testing {

// Types text into a widget one key event per character, each carrying its text, as a keyboard
// (or an input method) would; Qt Test's keyClicks cannot type Chinese.
void type_text(QWidget* widget, const QString& text);
// Presses Enter on the widget.
void press_enter(QWidget* widget);

} // namespace fenvara::testing
