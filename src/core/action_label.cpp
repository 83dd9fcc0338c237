/*
 * Makes a label behave as a button. The constructor sets its look and caption, then hands it to
 * the helpers that make it pressable for screen readers and for the keyboard. A left-button
 * release inside the label runs the handler given to on_click. flip_select_all switches the label
 * between its two captions and reports which one the click chose.
 */
#include "action_label.h"

#include "core/pressable_label.h"

#include <QMouseEvent>

namespace fenvara {

namespace {

const QString select_all = QStringLiteral("点我全选");
const QString clear_all = QStringLiteral("点我全清");

} // namespace

action_label::action_label(QWidget* parent, const QString& name, const QString& caption,
                           const QRect& place, const QString& reader_name)
    : QLabel(parent) {
    setObjectName(name);
    setGeometry(place);
    setAttribute(Qt::WA_TranslucentBackground);
    setAlignment(Qt::AlignCenter);
    setWordWrap(true);
    setCursor(Qt::PointingHandCursor);
    set_caption(caption);
    // set_caption has just made the caption the accessible name, so a given reader name is set
    // after it to replace it.
    if (!reader_name.isEmpty()) {
        setAccessibleName(reader_name);
    }
    make_pressable_for_readers(*this);
    make_pressable_by_keyboard(*this);
}

void action_label::set_caption(const QString& caption) {
    setText(caption);
    setAccessibleName(caption);
}

void action_label::mouseReleaseEvent(QMouseEvent* event) {
    QLabel::mouseReleaseEvent(event);
    // A release outside the label's rect is not a click, because the press was dragged off. With
    // no handler set, nothing runs.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) &&
        m_handler) {
        m_handler();
    }
}

// Example: a select_all caption becomes clear_all and returns true, and the next call goes back
// and returns false. Any other caption is left as it is and gives nullopt.
std::optional<bool> flip_select_all(action_label& label) {
    if (label.text() == select_all) {
        label.set_caption(clear_all);
        return true;
    }
    if (label.text() == clear_all) {
        label.set_caption(select_all);
        return false;
    }
    return std::nullopt;
}

} // namespace fenvara
