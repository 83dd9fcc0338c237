#include "pressable_label.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFocusRect>

namespace fenvara {

namespace {

const char* const pressable = "pressable_for_readers";

// Posted, as a button's animated click is: the handler may open a modal message box, and whoever
// asked for the press (a tool through the accessibility bridge, the key event) is done first. A
// label deleted meanwhile (a 返回 that closed its window) gets nothing more.
void click_in_the_middle(QWidget& label) {
    const QPointF middle = QRectF(label.rect()).center();
    const QPointF global = label.mapToGlobal(middle);
    for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        // Owned by the event queue.
        QCoreApplication::postEvent(
            &label,
            new QMouseEvent(type, middle, middle, global, Qt::LeftButton,
                            type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                            Qt::NoModifier));
    }
}

bool is_press_key(const QKeyEvent& key) {
    const Qt::KeyboardModifiers others = key.modifiers() & ~Qt::KeypadModifier;
    return others == Qt::NoModifier && !key.isAutoRepeat() &&
           (key.key() == Qt::Key_Space || key.key() == Qt::Key_Return ||
            key.key() == Qt::Key_Enter);
}

// Presses the label on Space and Enter and draws the focus frame over what the label paints.
class keyboard_press final : public QObject {
public:
    explicit keyboard_press(QLabel& label) : QObject(&label) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* label = qobject_cast<QLabel*>(watched);
        if (label == nullptr) {
            return false;
        }
        if (event->type() == QEvent::KeyPress && is_press_key(*static_cast<QKeyEvent*>(event))) {
            click_in_the_middle(*label);
            return true;
        }
        if (event->type() == QEvent::Paint && label->hasFocus()) {
            // The label paints itself first (its own handler, past this filter), then the frame.
            static_cast<QObject*>(label)->event(event);
            QPainter painter(label);
            QStyleOptionFocusRect frame;
            frame.initFrom(label);
            frame.backgroundColor = label->palette().color(label->backgroundRole());
            label->style()->drawPrimitive(QStyle::PE_FrameFocusRect, &frame, &painter, label);
            return true;
        }
        return false;
    }
};

class pressable_label_access final : public QAccessibleWidget {
public:
    explicit pressable_label_access(QLabel* label)
        : QAccessibleWidget(label, QAccessible::Button) {}

    QStringList actionNames() const override { return {pressAction()}; }

    void doAction(const QString& action) override {
        if (action != pressAction()) {
            return;
        }
        click_in_the_middle(*widget());
    }

    QStringList keyBindingsForAction(const QString&) const override { return {}; }
};

QAccessibleInterface* pressable_label_factory(const QString&, QObject* object) {
    auto* label = qobject_cast<QLabel*>(object);
    if (label == nullptr || !label->property(pressable).toBool()) {
        return nullptr;
    }
    // Owned by Qt's cache of accessible interfaces, which deletes it with the label.
    return new pressable_label_access(label);
}

} // namespace

void make_pressable_for_readers(QLabel& label) {
    // Installed once for the whole program, at the first label that needs it.
    static const bool installed = [] {
        QAccessible::installFactory(&pressable_label_factory);
        return true;
    }();
    Q_UNUSED(installed);
    label.setProperty(pressable, true);
    // An interface made before the label was marked (when its caption was set) stays cached;
    // dropped, the next query makes the button.
    if (QAccessibleInterface* made = QAccessible::queryAccessibleInterface(&label);
        made != nullptr && made->role() != QAccessible::Button) {
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(made));
    }
}

void make_pressable_by_keyboard(QLabel& label) {
    label.setFocusPolicy(Qt::StrongFocus);
    // Owned by the label.
    label.installEventFilter(new keyboard_press(label));
}

} // namespace fenvara
