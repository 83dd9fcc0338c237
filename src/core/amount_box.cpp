#include "amount_box.h"

#include "core/amounts.h"

#include <QLineEdit>

namespace fenvara {

QValidator::State amount_validator::validate(QString& input, int& /*position*/) const {
    if (amount_cents_from_text(input)) {
        return Acceptable;
    }
    // A text that the reader refuses can only grow into one that it takes when it holds no digit
    // yet: more digits never mend three decimals, a 14th integer digit or a stray character.
    if (amount_cents_from_text(input + u'0')) {
        return Intermediate;
    }
    return Invalid;
}

void accept_amounts_only(QLineEdit* box) {
    box->setValidator(new amount_validator(box));
}

} // namespace fenvara
