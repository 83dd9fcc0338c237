#include "form_controls.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>

namespace fenvara {

QLabel* add_label(QWidget* parent, const QString& caption, const QRect& place) {
    auto* label = new QLabel(caption, parent);
    label->setGeometry(place);
    label->setAttribute(Qt::WA_TranslucentBackground);
    return label;
}

QComboBox* add_editable_combo(QWidget* parent, const QString& name, const QRect& place) {
    auto* combo = add_control<QComboBox>(parent, name, place);
    combo->setEditable(true);
    combo->setInsertPolicy(QComboBox::NoInsert);
    combo->setCompleter(nullptr);
    return combo;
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
    if (auto* combo = qobject_cast<QComboBox*>(control); combo != nullptr && combo->isEditable()) {
        combo->lineEdit()->setAccessibleName(name);
    }
}

void accept_decimals_only(QLineEdit* box) {
    static const QRegularExpression decimal(QStringLiteral(R"(-?[0-9]{0,12}(\.[0-9]{0,6})?)"));
    box->setValidator(new QRegularExpressionValidator(decimal, box));
}

} // namespace fenvara
