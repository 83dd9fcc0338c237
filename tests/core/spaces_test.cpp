#include "core/spaces.h"

#include <gtest/gtest.h>
#include <utility>
#include <vector>

namespace fenvara::testing {
namespace {

// The blanks of every cleaned value, as stored texts were cleaned and are found again.
const std::vector<std::pair<QString, QString>> blank_cases{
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

TEST(remove_all_spaces, removes_every_blank_and_zero_width_character_anywhere) {
    for (const auto& [typed, cleaned] : blank_cases) {
        EXPECT_EQ(remove_all_spaces(typed), cleaned) << typed.toStdString();
    }
    // A bank or card stored with another format character is found again as it was stored.
    EXPECT_EQ(remove_all_spaces(QStringLiteral("工\u00AD行")), QStringLiteral("工\u00AD行"));
}

TEST(remove_invisible_characters, removes_every_blank_and_format_character_anywhere) {
    std::vector<std::pair<QString, QString>> cases = blank_cases;
    cases.insert(
        cases.end(),
        {
            // Soft hyphen, word joiner, direction marks, embeddings and isolates, and tag
            // characters beyond the basic plane, taken whole.
            {QStringLiteral("b\u00ADo\u2060b"), QStringLiteral("bob")},
            {QStringLiteral("\u200Eb\u200Fo\u202Ab\u202E\u2066\u2069"), QStringLiteral("bob")},
            {QStringLiteral("bob\U000E0041\U000E007F"), QStringLiteral("bob")},
            // A character beyond the basic plane that shows something stays whole.
            {QStringLiteral("a \U0001F600b"), QStringLiteral("a\U0001F600b")},
            // A lone surrogate is no blank; it is kept, not split from anything.
            {QString(QChar(0xD800)) + QStringLiteral(" x"),
             QString(QChar(0xD800)) + QStringLiteral("x")},
        });
    for (const auto& [typed, cleaned] : cases) {
        EXPECT_EQ(remove_invisible_characters(typed), cleaned) << typed.toStdString();
    }
}

} // namespace
} // namespace fenvara::testing
