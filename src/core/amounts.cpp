#include "amounts.h"

namespace fenvara {

std::optional<qint64> amount_cents_from_text(const QString& text) {
    qsizetype at = 0;
    bool negative = false;
    if (at < text.size() && (text[at] == u'-' || text[at] == u'+')) {
        negative = text[at] == u'-';
        ++at;
    }
    qint64 whole = 0;
    int whole_digits = 0;
    // Stops before an overflow can happen: 16 digits are already beyond the largest amount.
    while (at < text.size() && text[at] >= u'0' && text[at] <= u'9' && whole_digits < 16) {
        whole = whole * 10 + (text[at].unicode() - u'0');
        ++whole_digits;
        ++at;
    }
    qint64 fraction = 0;
    int fraction_digits = 0;
    if (at < text.size() && text[at] == u'.') {
        ++at;
        while (at < text.size() && text[at] >= u'0' && text[at] <= u'9' && fraction_digits < 3) {
            fraction = fraction * 10 + (text[at].unicode() - u'0');
            ++fraction_digits;
            ++at;
        }
    }
    if (at != text.size() || whole_digits + fraction_digits == 0 || fraction_digits > 2) {
        return std::nullopt;
    }
    for (int d = fraction_digits; d < 2; ++d) {
        fraction *= 10;
    }
    if (whole > largest_amount_cents / 100) {
        return std::nullopt;
    }
    const qint64 amount = whole * 100 + fraction;
    if (amount > largest_amount_cents) {
        return std::nullopt;
    }
    return negative ? -amount : amount;
}

} // namespace fenvara
