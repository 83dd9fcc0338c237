#include "platform/number_text.h"
#include "support/qt_printers.h"

#include <gtest/gtest.h>
#include <utility>

namespace fenvara::testing {
namespace {

struct float_text {
    float value;
    const char* text;
};

void PrintTo(const float_text& c, std::ostream* os) {
    *os << c.text;
}

class number_text_of_float : public ::testing::TestWithParam<float_text> {};

TEST_P(number_text_of_float, is_the_shortest_plain_text_of_the_32_bit_value) {
    EXPECT_EQ(number_text(GetParam().value), GetParam().text);
    // What is shown reads back as the very same amount.
    EXPECT_EQ(static_cast<float>(read_number(number_text(GetParam().value))),
              GetParam().value + 0.0f);
}

INSTANTIATE_TEST_SUITE_P(
    cases, number_text_of_float,
    ::testing::Values(float_text{0.1f, "0.1"}, float_text{100000000.0f, "100000000"},
                      float_text{-0.0f, "0"}, float_text{1.5f, "1.5"}, float_text{100.1f, "100.1"},
                      float_text{-2.75f, "-2.75"}, float_text{123456.79f, "123456.79"},
                      float_text{0.0000001f, "0.0000001"}, float_text{16777216.0f, "16777216"}));

// A 64-bit real is written as itself, even where a 32-bit real happens to hold it exactly; only a
// 32-bit real that an earlier version stored widened is written as the 32-bit real was typed.
TEST(number_text_of_double, is_the_value_itself_or_a_widened_32_bit_real_as_written) {
    const std::pair<double, const char*> cases[] = {
        {static_cast<double>(0.1f), "0.1"},
        {static_cast<double>(100.1f), "100.1"},
        {static_cast<double>(123456.79f), "123456.79"},
        {0.1, "0.1"},
        {-0.0, "0"},
        {1500000.25, "1500000.25"},
        {-1500000.25, "-1500000.25"},
        {3000000.75, "3000000.75"},
        {1234567936.0, "1234567936"},
        {9999999999999.99, "9999999999999.99"},
    };
    for (const auto& [value, text] : cases) {
        EXPECT_EQ(number_text(value), text) << text;
    }
}

TEST(read_number, reads_a_number_and_anything_else_as_zero) {
    const std::pair<const char*, double> cases[] = {
        {"", 0.0},
        {"abc", 0.0},
        {" 12.5 ", 12.5},
        {"-3.25", -3.25},
        // An amount that is not a finite number would poison every total it enters.
        {"nan", 0.0},
        {"inf", 0.0},
        {"-inf", 0.0},
        {"1e999", 0.0},
    };
    for (const auto& [text, value] : cases) {
        EXPECT_EQ(read_number(QString::fromUtf8(text)), value) << text;
    }
}

} // namespace
} // namespace fenvara::testing
