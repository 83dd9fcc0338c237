#include "amount_box.h"

#include <QLineEdit>

namespace fenvara {

amount_validator::amount_validator(QObject* parent, amount_sign sign)
    : QValidator(parent), m_sign(sign) {
}

QValidator::State amount_validator::validate(QString& input, int& /*position*/) const {
    if (amount_cents_from_text(input, m_sign)) {
        return Acceptable;
    }
    // A text that the reader refuses can only grow into one that it takes when it holds no digit
    // yet: more digits never mend three decimals, a 14th integer digit or a stray character.
    if (amount_cents_from_text(input + u'0', m_sign)) {
        return Intermediate;
    }
    return Invalid;
}

void accept_amounts_only(QLineEdit* box, amount_sign sign) {
    box->setValidator(new amount_validator(box, sign));
}

} // namespace fenvara
