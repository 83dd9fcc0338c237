#pragma once

#include "platform/record_set.h"
#include "platform/sql_value.h"

#include <QString>
#include <QtGlobal>
#include <cmath>
#include <limits>
#include <optional>

namespace fenvara {

// The largest amount a box accepts, in cents (just under 10^13 yuan). Every whole number of cents
// up to it has an exact double, so amount_value(c) read back by cents() gives c again.
inline constexpr qint64 largest_amount_cents = 999'999'999'999'999;

// Whether a stored amount is a finite number of the book's range.
inline bool is_book_amount(double amount) {
    return std::isfinite(amount) &&
           std::abs(amount) <= static_cast<double>(largest_amount_cents) / 100.0;
}

// A stored amount in whole cents. Values written as 32-bit reals read as the cents they show
// (0.1f, stored as 0.100000001490116, reads as 10); a value that is not a finite number of the
// book's range (Inf, NaN, a 1e39 from an older run) reads as 0, so it never enters a balance.
inline qint64 cents(double amount) {
    if (!is_book_amount(amount)) {
        return 0;
    }
    return std::llround(amount * 100.0);
}

// The exact double of a whole number of cents: how every amount is written to the database.
inline double amount_value(qint64 amount_cents) {
    return static_cast<double>(amount_cents) / 100.0;
}

// Whether an amount may carry a sign. A deposit or a withdrawal is a sum moved one way, the way
// its action names: it takes none.
enum class amount_sign { allowed, none };

// An amount typed into a box, in cents: an optional sign (where the rule allows one), ASCII
// digits, at most two decimals, within largest_amount_cents. Anything else (three decimals, an
// exponent, full-width digits, a thousands separator, inf, nan, blanks, an empty text) gives
// nothing. The caller removes the blanks its window removes before asking.
std::optional<qint64> amount_cents_from_text(const QString& text,
                                             amount_sign sign = amount_sign::allowed);

// How an amount in whole cents is bound to a statement: as its exact double, never through a
// 32-bit real, so that 99999999999 stays 99999999999.
inline real64 amount_param(qint64 amount_cents) {
    return real64{amount_value(amount_cents)};
}

// A stored amount field of the current row, in whole cents (see cents()).
inline qint64 read_cents(const record_set& rows, const QString& field) {
    return cents(rows.read_double(field));
}

// The sum of two amounts in whole cents when it is itself an amount of the book's range; nothing
// when it is not. Totals and balances are summed only this way, so no sum ever wraps, and every
// balance written back reads again as the cents it holds.
inline std::optional<qint64> amount_sum(qint64 left, qint64 right) {
    qint64 sum = 0;
    if (__builtin_add_overflow(left, right, &sum) || sum > largest_amount_cents ||
        sum < -largest_amount_cents) {
        return std::nullopt;
    }
    return sum;
}

// The sum of two amounts in whole cents for a view that only shows it, whose sum is neither
// stored nor tested: whenever 64 bits hold it. Many books or many cards, each within the range
// of amounts, may together go beyond that range. The one value whose negation 64 bits cannot hold
// counts as beyond them, so a total may always be taken from another.
inline std::optional<qint64> shown_sum(qint64 left, qint64 right) {
    qint64 sum = 0;
    if (__builtin_add_overflow(left, right, &sum) || sum == std::numeric_limits<qint64>::min()) {
        return std::nullopt;
    }
    return sum;
}

// The sum of one amount field over every row of an open record set, read from its first row;
// nothing when a partial sum leaves the book's range.
std::optional<qint64> sum_of_cents(record_set& rows, const QString& field);

// Said when a total or a balance would leave the range of amounts that the book holds.
inline const QString amount_sum_out_of_range = QStringLiteral("金额合计超出范围！");

// Whether a change that takes money out leaves an account below nothing. A change that brings
// money in (or none) never does, however low the balance; an expense that leaves exactly 0
// passes.
inline bool leaves_less_than_nothing(qint64 balance, qint64 change) {
    return change < 0 && balance + change < 0;
}

// An amount as the grids and boxes show it, exactly its cents: a plain decimal text without
// separators and without trailing zeros ("1500000.25", "1500000.2", "100", "-0.05").
QString amount_text(qint64 amount_cents);

// An amount with exactly two decimals, from its cents, with no rounding on the way.
QString amount_text_2_decimals(qint64 amount_cents);

// What a window previews while two amount boxes are typed: the first less the second, each box
// read by amount_cents_from_text as the save reads it and an empty box counting 0. Empty when a
// box holds what the save would refuse (a lone sign on the way to a number, a text set past the
// box's validator) or when the difference leaves the book's range: no preview shows a value that
// the save would not write.
QString amount_difference_text(const QString& minuend, const QString& subtrahend);

} // namespace fenvara
