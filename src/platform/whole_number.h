#pragma once

#include <QtGlobal>
#include <cmath>
#include <limits>

namespace fenvara {

// A stored real as a whole number, read the way the database's own CAST(x AS INTEGER) reads it:
// the fraction is cut off, a real beyond the 64-bit range gives the nearest end of the range, and
// NaN gives 0. A plain conversion of a real outside the range is undefined, and a file written by
// another program may hold any real.
inline qint64 whole_number_of(double real) {
    constexpr double two_to_63 = 9223372036854775808.0;
    if (std::isnan(real)) {
        return 0;
    }
    if (real <= -two_to_63) {
        return std::numeric_limits<qint64>::min();
    }
    if (real >= two_to_63) {
        return std::numeric_limits<qint64>::max();
    }
    return static_cast<qint64>(real);
}

} // namespace fenvara
