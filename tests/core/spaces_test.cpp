#include "core/spaces.h"

#include <gtest/gtest.h>

namespace fenvara::testing {
namespace {

TEST(remove_all_spaces, removes_ascii_and_full_width_blanks_anywhere) {
    const std::vector<std::pair<QString, QString>> cases{
        {QStringLiteral(" 工 资 "), QStringLiteral("工资")},
        // What a Chinese input method types for a blank.
        {QStringLiteral("工\u3000资"), QStringLiteral("工资")},
        {QStringLiteral("\u3000 a\u3000n n "), QStringLiteral("ann")},
        {QStringLiteral("\u3000\u3000"), QString()},
        // Other characters stay, tabs included.
        {QStringLiteral("a\tb"), QStringLiteral("a\tb")},
    };
    for (const auto& [typed, cleaned] : cases) {
        EXPECT_EQ(remove_all_spaces(typed), cleaned) << typed.toStdString();
    }
}

} // namespace
} // namespace fenvara::testing
