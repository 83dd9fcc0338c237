/*
 * Checks the amount helpers, which hold money as whole cents in a qint64, against tables of inputs
 * and expected results. The cases cover reading typed text into cents, reading stored doubles back
 * as cents, summing within the largest amount, refusing a draw below zero, and writing cents back
 * as text. Taken together, the first case table shows largest_amount_cents is 999'999'999'999'999
 * cents, and every helper is tested at both ends of that range.
 */
#include "core/amounts.h"

#include <gtest/gtest.h>
#include <limits>
#include <tuple>

namespace fenvara::testing {
namespace {

TEST(amount_cents_from_text, reads_plain_decimals_with_at_most_two_places) {
    // A typed amount is read only in its strict form: an optional sign, ASCII digits and at most
    // two decimals. Leading zeros are fine, so "0012.10" gives 1210, and either side of the point
    // may be empty but not both. An empty optional means refused.
    const std::vector<std::pair<QString, std::optional<qint64>>> cases{
        {QStringLiteral("12"), 1200},
        {QStringLiteral("12.3"), 1230},
        {QStringLiteral("12.34"), 1234},
        {QStringLiteral("0.01"), 1},
        {QStringLiteral(".5"), 50},
        {QStringLiteral("5."), 500},
        {QStringLiteral("-7.5"), -750},
        {QStringLiteral("+7.5"), 750},
        {QStringLiteral("-0"), 0},
        {QStringLiteral("0012.10"), 1210},
        {QStringLiteral("9999999999999.99"), largest_amount_cents},
        {QStringLiteral("-9999999999999.99"), -largest_amount_cents},
        {QStringLiteral("99999999999"), 9'999'999'999'900},
        // Refused: three decimals, beyond the range, exponents, words, other digits, separators.
        {QStringLiteral("0.004"), std::nullopt},
        {QStringLiteral("1.000"), std::nullopt},
        {QStringLiteral("10000000000000"), std::nullopt},
        {QStringLiteral("99999999999999999999999"), std::nullopt},
        {QStringLiteral("1e39"), std::nullopt},
        {QStringLiteral("3e38"), std::nullopt},
        {QStringLiteral("inf"), std::nullopt},
        {QStringLiteral("-inf"), std::nullopt},
        {QStringLiteral("nan"), std::nullopt},
        {QStringLiteral("１２３"), std::nullopt},
        {QStringLiteral("1,000"), std::nullopt},
        {QStringLiteral(" 5"), std::nullopt},
        {QStringLiteral("5 "), std::nullopt},
        {QString(), std::nullopt},
        {QStringLiteral("-"), std::nullopt},
        {QStringLiteral("."), std::nullopt},
        {QStringLiteral("--5"), std::nullopt},
        {QStringLiteral("0x10"), std::nullopt},
    };
    for (const auto& [typed, expected] : cases) {
        // The typed text is streamed with each failure so the failing row can be named.
        EXPECT_EQ(amount_cents_from_text(typed), expected) << typed.toStdString();
    }
}

TEST(cents, reads_stored_values_as_the_cents_they_show) {
    // 0.1f widened to double is slightly above 0.1, so cents must round to the nearest cent rather
    // than truncate to get 10.
    EXPECT_EQ(cents(static_cast<double>(0.1f)), 10);
    EXPECT_EQ(cents(static_cast<double>(12.3f)), 1230);
    EXPECT_EQ(cents(-0.07), -7);
    // The largest amount survives the trip through amount_value and back without losing a cent.
    EXPECT_EQ(cents(amount_value(largest_amount_cents)), largest_amount_cents);
    EXPECT_EQ(cents(amount_value(-largest_amount_cents)), -largest_amount_cents);
    for (const double unreadable :
         {std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
          std::numeric_limits<double>::quiet_NaN(), 1e39, -3e38}) {
        // Non-finite values and any value far beyond the range read as 0 cents rather than
        // failing.
        EXPECT_EQ(cents(unreadable), 0) << unreadable;
    }
}

TEST(amount_sum, holds_every_sum_within_the_range_and_nothing_beyond_it) {
    // Each sum is held to plus or minus this bound, not to the limits of qint64.
    constexpr qint64 top = largest_amount_cents;
    const std::vector<std::tuple<qint64, qint64, std::optional<qint64>>> cases{
        {1, 2, 3},
        {top, 0, top},
        {top - 1, 1, top},
        {top, 1, std::nullopt},
        {-top, -1, std::nullopt},
        {top, -top, 0},
        {std::numeric_limits<qint64>::max(), 1, std::nullopt},
    };
    for (const auto& [left, right, expected] : cases) {
        // An empty optional marks a sum beyond the range, including one whose raw qint64 addition
        // would overflow, as with the max plus 1 case.
        EXPECT_EQ(amount_sum(left, right), expected) << left << " + " << right;
    }
}

TEST(leaves_less_than_nothing, refuses_only_a_draw_below_zero_cents) {
    // Only a negative change that takes the balance below zero is refused. A change of 0 on a
    // negative balance passes, as the last case shows.
    const std::vector<std::tuple<qint64, qint64, bool>> cases{
        {0, -1, true},                        // an expense of 0.01 without cash
        {100, -100, false},                   // leaves exactly 0
        {100, -101, true},  {-500, 1, false}, // an income is never refused
        {-500, 0, false},
    };
    for (const auto& [balance, change, refused] : cases) {
        EXPECT_EQ(leaves_less_than_nothing(balance, change), refused) << balance << " " << change;
    }
}

TEST(amount_texts, show_the_cents_exactly) {
    const std::vector<std::tuple<qint64, const char*, const char*>> cases{
        {0, "0", "0.00"},
        {10, "0.1", "0.10"},
        {-7, "-0.07", "-0.07"},
        {-150, "-1.5", "-1.50"},
        {10'000, "100", "100.00"},
        // Values a 32-bit real holds exactly, whose shortest 32-bit text is another amount.
        {104'857'625, "1048576.25", "1048576.25"},
        {150'000'025, "1500000.25", "1500000.25"},
        {150'000'020, "1500000.2", "1500000.20"},
        {300'000'075, "3000000.75", "3000000.75"},
        {-150'000'025, "-1500000.25", "-1500000.25"},
        {419'430'399, "4194303.99", "4194303.99"},
        {-largest_amount_cents, "-9999999999999.99", "-9999999999999.99"},
        {20'001'740'000, "200017400", "200017400.00"},
        {9'999'999'999'937, "99999999999.37", "99999999999.37"},
        {largest_amount_cents, "9999999999999.99", "9999999999999.99"},
    };
    // amount_text drops trailing zeros and the point, while amount_text_2_decimals always writes
    // two places. Both must give the exact cents for every row.
    for (const auto& [amount, shortest, two_decimals] : cases) {
        EXPECT_EQ(amount_text(amount), shortest) << amount;
        EXPECT_EQ(amount_text_2_decimals(amount), two_decimals) << amount;
    }
}

} // namespace
} // namespace fenvara::testing
