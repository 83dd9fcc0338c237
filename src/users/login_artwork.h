#pragma once

#include <QPixmap>

namespace fenvara {

// The login window's background: the title and the captions of the two input fields.
QPixmap login_artwork();
// The picture of the log-in button, the word 确定.
QPixmap confirm_button_picture();
// The picture of the cancel button, a cross.
QPixmap cross_button_picture();

} // namespace fenvara
