/*
 * Checks that read_row_id gives the exact 64-bit id written in a text, with spaces around it
 * allowed. It gives no id for zero, a value past 64 bits, a header title, or anything that is not
 * a plain decimal integer.
 */
#include "platform/row_id.h"
#include "support/qt_printers.h"

#include <gtest/gtest.h>
#include <limits>

namespace fenvara::testing {
namespace {

struct row_id_case {
    const char* name;
    QString text;
    // Empty where the text must name no row.
    std::optional<qint64> id;
};

void PrintTo(const row_id_case& c, std::ostream* os) {
    *os << c.name;
}

class row_id : public ::testing::TestWithParam<row_id_case> {};

TEST_P(row_id, is_read_exactly_or_names_no_row) {
    EXPECT_EQ(read_row_id(GetParam().text), GetParam().id);
}

// Past 2^53 a double no longer holds every integer, so 2^53 + 1 shows whether the text is read as
// an integer or through a real.
constexpr qint64 two_to_53 = qint64{1} << 53;

INSTANTIATE_TEST_SUITE_P(
    texts, row_id,
    ::testing::Values(
        row_id_case{"small", QStringLiteral("7"), 7},
        // A real holds 2^53 + 1 as 2^53: the neighbour's 编号.
        row_id_case{"past_2_to_53", QStringLiteral("9007199254740993"), two_to_53 + 1},
        row_id_case{"largest", QStringLiteral("9223372036854775807"),
                    std::numeric_limits<qint64>::max()},
        row_id_case{"negative", QStringLiteral("-12"), -12},
        row_id_case{"with_spaces", QStringLiteral(" 42 "), 42},
        row_id_case{"past_64_bits", QStringLiteral("9223372036854775808"), std::nullopt},
        row_id_case{"zero", QStringLiteral("0"), std::nullopt},
        row_id_case{"empty", QString(), std::nullopt},
        row_id_case{"header_title", QStringLiteral("编号"), std::nullopt},
        row_id_case{"fraction", QStringLiteral("12.5"), std::nullopt},
        row_id_case{"exponent", QStringLiteral("1e3"), std::nullopt},
        row_id_case{"hex", QStringLiteral("0x10"), std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace fenvara::testing
