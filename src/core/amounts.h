#pragma once

#include <QtGlobal>
#include <cmath>

namespace fenvara {

// Balances are compared in whole cents: what the user sees is what is tested, so an expense
// equal to a balance of 100.1 passes and one cent more is refused.
inline qint64 cents(double amount) {
    return std::llround(amount * 100.0);
}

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
