#pragma once

// Amounts across magnitudes as a book holds them, with the text that every grid and box shows for
// each: exactly its cents, without trailing zeros.

#include "platform/sql_value.h"

#include <QtGlobal>
#include <ostream>
#include <vector>

namespace fenvara::testing {

struct amount_magnitude {
    const char* name;
    sql_value stored;
    qint64 cents;
    const char* shown;
};

inline void PrintTo(const amount_magnitude& c, std::ostream* os) {
    *os << c.name;
}

// From 2^20 to 2^22 yuan a 32-bit real holds the quarters exactly, and the shortest 32-bit text of
// such a value rounds it to another amount (1500000.25 to 1500000.2, 3000000.75 to 3000000.8).
inline const std::vector<amount_magnitude> amount_magnitudes{
    {"a_32_bit_real_of_an_earlier_version", real32{0.1f}, 10, "0.1"},
    {"whole", real64{100}, 10'000, "100"},
    {"two_to_the_20th_and_a_quarter", real64{1048576.25}, 104'857'625, "1048576.25"},
    {"a_million_and_a_half_and_a_quarter", real64{1500000.25}, 150'000'025, "1500000.25"},
    {"a_trailing_zero_is_dropped", real64{1500000.2}, 150'000'020, "1500000.2"},
    {"three_million_and_three_quarters", real64{3000000.75}, 300'000'075, "3000000.75"},
    {"a_cent_under_two_to_the_22nd", real64{4194303.99}, 419'430'399, "4194303.99"},
    {"negative", real64{-1500000.25}, -150'000'025, "-1500000.25"},
    {"the_largest", real64{9999999999999.99}, 999'999'999'999'999, "9999999999999.99"},
};

} // namespace fenvara::testing
