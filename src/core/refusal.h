#pragma once

#include "platform/prompts.h"

#include <QString>
#include <QWidget>

namespace fenvara {

// An input refused: the message, then the focus on the field that needs correcting.
inline void refuse(prompts& ui, const QString& message, QWidget* field) {
    ui.message_box(message);
    field->setFocus();
}

} // namespace fenvara
