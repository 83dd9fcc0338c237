/*
 * Creates the task windows' controls at fixed positions under object names, and names them for
 * screen readers. add_labelled pairs a caption's label with its control through reader_name_of.
 * on_date_picked connects a date picker so that picking a day in its calendar runs the writer even
 * when the date does not change.
 */
#include "form_controls.h"

#include <QCalendarWidget>
#include <QComboBox>
#include <QDateEdit>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace fenvara {

QLabel* add_label(QWidget* parent, const QString& caption, const QRect& place) {
    auto* label = new QLabel(caption, parent);
    label->setGeometry(place);
    // The parent's background shows through behind the caption.
    label->setAttribute(Qt::WA_TranslucentBackground);
    return label;
}

QLabel* add_named_label(QWidget* parent, const QString& name, const QString& caption,
                        const QRect& place) {
    QLabel* label = add_label(parent, caption, place);
    label->setObjectName(name);
    return label;
}

QComboBox* add_editable_combo(QWidget* parent, const QString& name, const QRect& place) {
    auto* combo = add_control<QComboBox>(parent, name, place);
    combo->setEditable(true);
    // NoInsert and the missing completer keep a typed text out of the list and stop it from being
    // completed.
    combo->setInsertPolicy(QComboBox::NoInsert);
    combo->setCompleter(nullptr);
    return combo;
}

QDateEdit* add_date_picker(QWidget* parent, const QString& name, const QRect& place) {
    auto* box = add_control<QDateEdit>(parent, name, place);
    box->setCalendarPopup(true);
    box->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    return box;
}

void on_date_picked(QDateEdit* picker, const QObject* context, const std::function<void()>& write) {
    // All three connections use context, so they end when it is destroyed. Picking a new day can
    // reach write more than once, through dateChanged and through the calendar's own signals.
    QObject::connect(picker, &QDateEdit::dateChanged, context, write);
    QCalendarWidget* calendar = picker->calendarWidget();
    QObject::connect(calendar, &QCalendarWidget::clicked, context, write);
    QObject::connect(calendar, &QCalendarWidget::activated, context, write);
}

QPushButton* add_button(QWidget* parent, const QString& name, const QString& caption,
                        const QRect& place) {
    auto* button = add_control<QPushButton>(parent, name, place);
    button->setText(caption);
    button->setAutoDefault(false);
    return button;
}

void name_for_readers(QWidget* control, const QString& name) {
    control->setAccessibleName(name);
    // Only an editable combo has a line edit to name; for any other control, setting the
    // accessible name is all.
    if (auto* combo = qobject_cast<QComboBox*>(control); combo != nullptr && combo->isEditable()) {
        combo->lineEdit()->setAccessibleName(name);
    }
}

QString reader_name_of(const QString& caption) {
    QString name = caption;
    // Strips any run of trailing ASCII or full-width colons: "卡号：" gives "卡号", and "Date::" gives
    // "Date".
    while (name.endsWith(u':') || name.endsWith(u'：')) {
        name.chop(1);
    }
    return name;
}

bool is_enter_key(const QEvent* event) {
    if (event->type() != QEvent::KeyPress) {
        return false;
    }
    // The cast relies on the KeyPress check above.
    const int key = static_cast<const QKeyEvent*>(event)->key();
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

void mask_with_asterisks(QLineEdit* box) {
    box->setEchoMode(QLineEdit::Password);
    // The style property takes a character code; 42 is '*'.
    box->setStyleSheet(QStringLiteral("lineedit-password-character: 42;"));
}

} // namespace fenvara
