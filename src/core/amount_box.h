#pragma once

#include "core/amounts.h"

#include <QValidator>

class QLineEdit;

namespace fenvara {

// What an amount box lets a person type: exactly the texts that the amount reader takes on save
// (amount_cents_from_text), and on the way to one of them the beginnings that one more digit
// completes (an empty box, a lone sign where one is allowed, a point). The rule is asked of the
// reader itself, so the box and the save can never disagree: a text that the box keeps is never
// refused for its form, and a text that the save takes can always be typed.
class amount_validator final : public QValidator {
    Q_OBJECT

public:
    // The sign rule is the one that the box's save reads with.
    explicit amount_validator(QObject* parent, amount_sign sign = amount_sign::allowed);

    State validate(QString& input, int& position) const override;

private:
    amount_sign m_sign;
};

// Gives the box the amount validator under the sign rule of its save. A text set past it (a paste
// is checked, but setText and a screen reader's set-text are not) is still read and refused on
// save.
void accept_amounts_only(QLineEdit* box, amount_sign sign = amount_sign::allowed);

} // namespace fenvara
