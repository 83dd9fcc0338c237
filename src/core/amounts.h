#pragma once

#include <QtGlobal>
#include <cmath>

namespace fenvara {

// Balances are compared in whole cents: what the user sees is what is tested, so an expense
// equal to a balance of 100.1 passes and one cent more is refused.
inline qint64 cents(double amount) {
    return std::llround(amount * 100.0);
}

// A typed amount is compared as the 32-bit real it would be stored as: the box shows 12.3 for a
// stored 12.3000002, and writing it back would change nothing.
inline bool amounts_equal(float stored, double typed) {
    return std::abs(stored - static_cast<float>(typed)) <= 1e-7f;
}

} // namespace fenvara
