#include "accessibility.h"

#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QTest>
#include <QWidget>

namespace fenvara::testing {

namespace {

QString accessible_name(QWidget& widget) {
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(&widget);
    return face != nullptr ? face->text(QAccessible::Name).trimmed() : QString();
}

// A part of a composite control that the accessibility tree reads through its owner.
bool is_inner_part(const QWidget& widget) {
    if (qobject_cast<const QScrollBar*>(&widget) != nullptr) {
        return true;
    }
    // A view's viewport, header and corner widgets.
    if (qobject_cast<const QAbstractScrollArea*>(widget.parent()) != nullptr) {
        return true;
    }
    for (const QObject* up = widget.parent(); up != nullptr; up = up->parent()) {
        if (qobject_cast<const QComboBox*>(up) != nullptr ||
            qobject_cast<const QAbstractSpinBox*>(up) != nullptr) {
            return true;
        }
    }
    return false;
}

// A label with a click handler acts as a button and must be named like one.
bool acts_on_click(const QWidget& widget) {
    return qobject_cast<const QLabel*>(&widget) != nullptr &&
           widget.cursor().shape() == Qt::PointingHandCursor;
}

// The name a person hears for the control. The desktop bridge reads a combo box that holds text
// by that text, so there only a name given to it, or a label that names it, counts; an editable
// combo is focused through its edit line, which must carry the name as well.
QString heard_name(QWidget& widget) {
    auto* combo = qobject_cast<QComboBox*>(&widget);
    if (combo == nullptr) {
        return accessible_name(widget);
    }
    QString name = combo->accessibleName().trimmed();
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(combo);
    if (name.isEmpty() && face != nullptr) {
        const auto labels = face->relations(QAccessible::Label);
        if (!labels.isEmpty()) {
            name = labels.first().first->text(QAccessible::Name).trimmed();
        }
    }
    if (combo->lineEdit() != nullptr && accessible_name(*combo->lineEdit()).isEmpty()) {
        return QString();
    }
    return name;
}

QString describe(const QWidget& widget) {
    return widget.objectName() + QStringLiteral(" (") +
           QString::fromLatin1(widget.metaObject()->className()) + u')';
}

} // namespace

QStringList nameless_controls(QWidget& window) {
    QStringList nameless;
    if (accessible_name(window).isEmpty()) {
        nameless << describe(window);
    }
    const auto children = window.findChildren<QWidget*>();
    for (QWidget* child : children) {
        if (child->isWindow() || is_inner_part(*child)) {
            continue;
        }
        const bool reachable = child->focusPolicy() != Qt::NoFocus || acts_on_click(*child);
        if (reachable && heard_name(*child).isEmpty()) {
            nameless << describe(*child);
        }
    }
    return nameless;
}

bool tab_to(QWidget& window, const QString& object_name) {
    QApplication::setActiveWindow(&window);
    for (int presses = 0; presses < 500; ++presses) {
        QWidget* focus = window.focusWidget();
        if (focus != nullptr && focus->objectName() == object_name) {
            return true;
        }
        QTest::keyClick(focus != nullptr ? focus : &window, Qt::Key_Tab);
    }
    return false;
}

} // namespace fenvara::testing
