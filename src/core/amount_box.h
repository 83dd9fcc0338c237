#pragma once

#include <QValidator>

class QLineEdit;

namespace fenvara {

// What an amount box lets a person type: exactly the texts that the amount reader takes on save
// (amount_cents_from_text), and on the way to one of them the beginnings that one more digit
// completes (an empty box, a lone sign, a point). The rule is asked of the reader itself, so the
// box and the save can never disagree: a text that the box keeps is never refused for its form,
// and a text that the save takes can always be typed.
class amount_validator final : public QValidator {
    Q_OBJECT

public:
    using QValidator::QValidator;

    State validate(QString& input, int& position) const override;
};

// Gives the box the amount validator. A text set past it (a paste is checked, but setText and a
// screen reader's set-text are not) is still read and refused on save.
void accept_amounts_only(QLineEdit* box);

} // namespace fenvara
