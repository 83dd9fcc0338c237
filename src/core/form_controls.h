#pragma once

#include <QRect>
#include <QString>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

namespace fenvara {

// The building blocks of the task windows, placed at their design positions. Every control
// carries its name as objectName, so tests and readers find it by the name the windows use.

// A fixed caption on a transparent background.
QLabel* add_label(QWidget* parent, const QString& caption, const QRect& place);

template <typename Control>
Control* add_control(QWidget* parent, const QString& name, const QRect& place) {
    auto* control = new Control(parent);
    control->setObjectName(name);
    control->setGeometry(place);
    return control;
}

// An editable drop-down: any text can be typed, and a typed text stays as typed, never
// completed from the list nor added to it.
QComboBox* add_editable_combo(QWidget* parent, const QString& name, const QRect& place);

// A button that Enter in a field never presses.
QPushButton* add_button(QWidget* parent, const QString& name, const QString& caption,
                        const QRect& place);

// Names a control for screen readers. An editable combo box is read through its edit line, which
// takes the name too: the desktop bridge reads a combo that holds text by that text alone.
void name_for_readers(QWidget* control, const QString& name);

// Amounts take only a decimal number as they are typed: digits, one point, a leading minus.
void accept_decimals_only(QLineEdit* box);

} // namespace fenvara
