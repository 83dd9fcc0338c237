#include "core/amounts.h"

#include <gtest/gtest.h>
#include <limits>

namespace fenvara::testing {
namespace {

TEST(amount_cents_from_text, reads_plain_decimals_with_at_most_two_places) {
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
        EXPECT_EQ(amount_cents_from_text(typed), expected) << typed.toStdString();
    }
}

TEST(cents, reads_stored_values_as_the_cents_they_show) {
    EXPECT_EQ(cents(static_cast<double>(0.1f)), 10);
    EXPECT_EQ(cents(static_cast<double>(12.3f)), 1230);
    EXPECT_EQ(cents(-0.07), -7);
    EXPECT_EQ(cents(amount_value(largest_amount_cents)), largest_amount_cents);
    EXPECT_EQ(cents(amount_value(-largest_amount_cents)), -largest_amount_cents);
    for (const double unreadable :
         {std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
          std::numeric_limits<double>::quiet_NaN(), 1e39, -3e38}) {
        EXPECT_EQ(cents(unreadable), 0) << unreadable;
    }
}

} // namespace
} // namespace fenvara::testing
