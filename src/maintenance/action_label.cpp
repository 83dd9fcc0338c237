/*
 * Styles a label as a click target: set_caption keeps the shown text and accessible name equal,
 * and a left-button release inside the label runs the handler given to on_click, if one is set.
 */
#include "action_label.h"

#include "core/pressable_label.h"

#include <QMouseEvent>

namespace fenvara {

action_label::action_label(QWidget* parent, const QString& name, const QString& caption,
                           const QRect& place)
    : QLabel(parent) {
    setObjectName(name);
    setGeometry(place);
    setAttribute(Qt::WA_TranslucentBackground);
    setAlignment(Qt::AlignCenter);
    setWordWrap(true);
    setCursor(Qt::PointingHandCursor);
    // Goes through set_caption so the accessible name is set from the start.
    set_caption(caption);
    make_pressable_for_readers(*this);
}

void action_label::set_caption(const QString& caption) {
    setText(caption);
    setAccessibleName(caption);
}

void action_label::mouseReleaseEvent(QMouseEvent* event) {
    QLabel::mouseReleaseEvent(event);
    // A release dragged outside the label does not count as a click.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) &&
        m_handler) {
        m_handler();
    }
}

} // namespace fenvara
