/*
 * Turns typed amounts into whole cents and whole cents back into text, and sums cents within the
 * book's range. The parser reads the sign, the integer digits and at most two decimals by hand.
 * The writers use only integer division. Every sum and difference here goes through amount_sum, so
 * no total leaves the range.
 */
#include "amounts.h"

namespace fenvara {

std::optional<qint64> amount_cents_from_text(const QString& text, amount_sign sign) {
    qsizetype at = 0;
    bool negative = false;
    // Where no sign is allowed, one is a stray character like any other.
    if (sign == amount_sign::allowed && at < text.size() &&
        (text[at] == u'-' || text[at] == u'+')) {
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
        // At most three decimals are read. A third one sets fraction_digits to 3 and is refused
        // below. A fourth is left unread and fails the end check.
        while (at < text.size() && text[at] >= u'0' && text[at] <= u'9' && fraction_digits < 3) {
            fraction = fraction * 10 + (text[at].unicode() - u'0');
            ++fraction_digits;
            ++at;
        }
    }
    // Refuses leftover characters and a text with no digit at all ("", "-", "+", ".").
    if (at != text.size() || whole_digits + fraction_digits == 0 || fraction_digits > 2) {
        return std::nullopt;
    }
    // Scales to cents: "1.5" reads fraction 5 with one digit and becomes 50, and "7" keeps 0.
    for (int d = fraction_digits; d < 2; ++d) {
        fraction *= 10;
    }
    // Checked before multiplying, so whole * 100 cannot overflow. Sixteen nines exceed
    // 9'999'999'999'999 and are refused here.
    if (whole > largest_amount_cents / 100) {
        return std::nullopt;
    }
    const qint64 amount = whole * 100 + fraction;
    if (amount > largest_amount_cents) {
        return std::nullopt;
    }
    return negative ? -amount : amount;
}

std::optional<qint64> sum_of_cents(record_set& rows, const QString& field) {
    const int position = rows.field_index(field);
    qint64 total = 0;
    rows.move_first();
    // The walk starts from the first row wherever the set was left. The first partial sum out of
    // range ends it with nothing.
    for (int i = 0; i < rows.record_count(); ++i) {
        const std::optional<qint64> sum = amount_sum(total, cents(rows.read_double(position)));
        if (!sum) {
            return std::nullopt;
        }
        total = *sum;
        rows.move_next();
    }
    return total;
}

QString amount_text(qint64 amount_cents) {
    // Written from the whole cents by integer steps: no real, whose shortest text could name
    // another amount, stands between the cents and the text.
    const quint64 magnitude = amount_cents < 0 ? 0 - static_cast<quint64>(amount_cents)
                                               : static_cast<quint64>(amount_cents);
    QString text = amount_cents < 0 ? QStringLiteral("-") : QString();
    text += QString::number(magnitude / 100);
    const quint64 fraction = magnitude % 100;
    if (fraction != 0) {
        const QString digits = QStringLiteral("%1").arg(fraction, 2, 10, QChar(u'0'));
        // Example: 25 cents adds ".25", 20 adds ".2", and 5 adds ".05".
        text += u'.' + (fraction % 10 == 0 ? digits.left(1) : digits);
    }
    return text;
}

QString amount_text_2_decimals(qint64 amount_cents) {
    // Division truncates toward zero: -105 gives whole -1 and fraction -5, both turned positive
    // and shown as "-1.05". For -5 the whole is 0, so the sign is taken from amount_cents, giving
    // "-0.05".
    const qint64 whole = amount_cents / 100;
    const qint64 fraction = amount_cents % 100;
    const QString sign = amount_cents < 0 ? QStringLiteral("-") : QString();
    return sign + QString::number(whole < 0 ? -whole : whole) + u'.' +
           QStringLiteral("%1").arg(fraction < 0 ? -fraction : fraction, 2, 10, QChar(u'0'));
}

QString amount_difference_text(const QString& minuend, const QString& subtrahend) {
    const auto read = [](const QString& text) {
        return text.isEmpty() ? std::optional<qint64>(0) : amount_cents_from_text(text);
    };
    const std::optional<qint64> left = read(minuend);
    const std::optional<qint64> right = read(subtrahend);
    // Negating right is always possible within the range. The sum goes through amount_sum, so a
    // difference beyond the range gives an empty text.
    const std::optional<qint64> difference =
        left && right ? amount_sum(*left, -*right) : std::nullopt;
    return difference ? amount_text(*difference) : QString();
}

} // namespace fenvara
