#include "core/spaces.h"

#include <gtest/gtest.h>

namespace fenvara::testing {
namespace {

TEST(remove_all_spaces, removes_every_blank_and_zero_width_character_anywhere) {
    const std::vector<std::pair<QString, QString>> cases{
        {QStringLiteral(" 工 资 "), QStringLiteral("工资")},
        // What a Chinese input method types for a blank.
        {QStringLiteral("工\u3000资"), QStringLiteral("工资")},
        {QStringLiteral("\u3000 a\u3000n n "), QStringLiteral("ann")},
        {QStringLiteral("\u3000\u3000"), QString()},
        {QStringLiteral("a\tb\r\n"), QStringLiteral("ab")},
        {QStringLiteral("b\u00A0o\u2003b"), QStringLiteral("bob")},
        // Invisible characters that would make a second name look like the first.
        {QStringLiteral("b\u200Bo\u200Cb\u200D"), QStringLiteral("bob")},
        {QStringLiteral("\uFEFFbob"), QStringLiteral("bob")},
        // Other characters stay.
        {QStringLiteral("a-b_c·d"), QStringLiteral("a-b_c·d")},
    };
    for (const auto& [typed, cleaned] : cases) {
        EXPECT_EQ(remove_all_spaces(typed), cleaned) << typed.toStdString();
    }
}

} // namespace
} // namespace fenvara::testing
