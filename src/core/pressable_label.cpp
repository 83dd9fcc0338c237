#include "pressable_label.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QCoreApplication>
#include <QLabel>
#include <QMouseEvent>

namespace fenvara {

namespace {

const char* const pressable = "pressable_for_readers";

class pressable_label_access final : public QAccessibleWidget {
public:
    explicit pressable_label_access(QLabel* label)
        : QAccessibleWidget(label, QAccessible::Button) {}

    QStringList actionNames() const override { return {pressAction()}; }

    void doAction(const QString& action) override {
        if (action != pressAction()) {
            return;
        }
        // Posted, as a button's animated click is: the handler may open a modal message box,
        // and the tool that asked for the press waits for its answer until the press returns.
        // A label deleted meanwhile (a 返回 that closed its window) gets nothing more.
        QWidget* label = widget();
        const QPointF middle = QRectF(label->rect()).center();
        const QPointF global = label->mapToGlobal(middle);
        for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
            // Owned by the event queue.
            QCoreApplication::postEvent(
                label,
                new QMouseEvent(type, middle, middle, global, Qt::LeftButton,
                                type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                                Qt::NoModifier));
        }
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

} // namespace fenvara
