#pragma once

#include <QString>
#include <QtGlobal>
#include <cmath>
#include <optional>

namespace fenvara {

// The largest amount a box accepts, in cents (just under 10^13 yuan). Every whole number of cents
// up to it has an exact double, so amount_value(c) read back by cents() gives c again.
inline constexpr qint64 largest_amount_cents = 999'999'999'999'999;

// A stored amount in whole cents. Values written as 32-bit reals read as the cents they show
// (0.1f, stored as 0.100000001490116, reads as 10); a value that is not a finite number of the
// book's range (Inf, NaN, a 1e39 from an older run) reads as 0, so it never enters a balance.
inline qint64 cents(double amount) {
    if (!std::isfinite(amount) ||
        std::abs(amount) > static_cast<double>(largest_amount_cents) / 100.0) {
        return 0;
    }
    return std::llround(amount * 100.0);
}

// The exact double of a whole number of cents: how every amount is written to the database.
inline double amount_value(qint64 amount_cents) {
    return static_cast<double>(amount_cents) / 100.0;
}

// An amount typed into a box, in cents: an optional sign, ASCII digits, at most two decimals,
// within largest_amount_cents. Anything else (three decimals, an exponent, full-width digits, a
// thousands separator, inf, nan, blanks, an empty text) gives nothing. The caller removes the
// blanks its window removes before asking.
std::optional<qint64> amount_cents_from_text(const QString& text);

// Whether an account that holds balance would hold less than nothing after the change, in the
// whole cents the user sees. Rounded once, after the change: balance and change rounded apart
// would let most of a cent too much pass (a balance of 0.006 and a draw of 0.014 are one cent
// each).
inline bool leaves_less_than_nothing(double balance, double change) {
    return cents(balance + change) < 0;
}

// A typed amount is compared as the 32-bit real it would be stored as: the box shows 12.3 for a
// stored 12.3000002, and writing it back would change nothing.
inline bool amounts_equal(float stored, double typed) {
    return std::abs(stored - static_cast<float>(typed)) <= 1e-7f;
}

} // namespace fenvara
