#pragma once

#include <QRect>
#include <QString>
#include <functional>

class QComboBox;
class QDateEdit;
class QEvent;
class QLabel;
class QLineEdit;
class QObject;
class QPushButton;
class QWidget;

namespace fenvara {

// The building blocks of the task windows, placed at their design positions. Every control
// carries its name as objectName, so tests and readers find it by the name the windows use.

// A fixed caption on a transparent background.
QLabel* add_label(QWidget* parent, const QString& caption, const QRect& place);
// The same, for a label that code or tests look up by its name.
QLabel* add_named_label(QWidget* parent, const QString& name, const QString& caption,
                        const QRect& place);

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

// A date box that opens a calendar and shows the date as YYYY-MM-DD.
QDateEdit* add_date_picker(QWidget* parent, const QString& name, const QRect& place);

// Runs write when the picker's date changes and when a day is picked in its calendar, also the day
// it already shows (today, right after opening; again, after the box it fills was cleared), which
// changes no date.
void on_date_picked(QDateEdit* picker, const QObject* context, const std::function<void()>& write);

// A button that Enter in a field never presses.
QPushButton* add_button(QWidget* parent, const QString& name, const QString& caption,
                        const QRect& place);

// Names a control for screen readers. An editable combo box is read through its edit line, which
// takes the name too: the desktop bridge reads a combo that holds text by that text alone.
void name_for_readers(QWidget* control, const QString& name);

template <typename Control>
Control* add_named_control(QWidget* parent, const QString& name, const QString& reader_name,
                           const QRect& place) {
    auto* control = add_control<Control>(parent, name, place);
    name_for_readers(control, reader_name);
    return control;
}

// A label's caption as a reader announces the control it labels: without its trailing colons.
QString reader_name_of(const QString& caption);

// Puts the caption's label at its place and names the control after it.
template <typename Control>
Control* add_labelled(QWidget* parent, const QString& caption, const QRect& label_place,
                      Control* control) {
    add_label(parent, caption, label_place);
    name_for_readers(control, reader_name_of(caption));
    return control;
}

// A key press of Enter, on the main keyboard or the keypad.
bool is_enter_key(const QEvent* event);

// A password box: every typed character shows as "*", not as the style's own dot.
void mask_with_asterisks(QLineEdit* box);

} // namespace fenvara
