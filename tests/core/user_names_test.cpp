#include "core/ignorable_code_points.h"
#include "core/user_names.h"

#include <gtest/gtest.h>
#include <optional>
#include <utility>
#include <vector>

namespace fenvara::testing {
namespace {

struct name_case {
    const char* name;
    QString typed;
    std::optional<user_name_fault> fault;
    QString stored = {}; // the stored form of a name that is taken
    table_mode mode = table_mode::shared;
};

// The one rule on names: what each name is stored as, or why it is refused.
TEST(user_names, are_stored_without_what_shows_nothing_and_refused_when_nothing_shows) {
    const QString bob = QStringLiteral("Bob");
    const std::vector<name_case> cases{
        // Each shows as Bob and is Bob: emoji and text variation selectors, the combining
        // grapheme joiner, a Mongolian variation selector, a variation selector beyond the basic
        // plane, a Hangul filler amid the letters.
        {"an_emoji_variation_selector", QStringLiteral("Bob\uFE0F"), {}, bob},
        {"a_text_variation_selector", QStringLiteral("B\uFE0Eob"), {}, bob},
        {"a_combining_grapheme_joiner", QStringLiteral("Bob\u034F"), {}, bob},
        {"a_mongolian_variation_selector", QStringLiteral("Bob\u180B"), {}, bob},
        {"a_supplementary_variation_selector", QStringLiteral("Bo\U000E0100b"), {}, bob},
        {"a_hangul_filler_amid_the_letters", QStringLiteral("B\u3164o\uFFA0b\u1160"), {}, bob},
        {"a_shorthand_format_control", QStringLiteral("Bob\U0001BCA0"), {}, bob},
        {"blanks_and_format_characters", QStringLiteral(" B\u00ADo\u2060b\u3000"), {}, bob},
        // Nothing that shows.
        {"a_lone_combining_mark", QStringLiteral("\u0301"), user_name_fault::no_visible_character},
        {"combining_marks_only", QStringLiteral("\u0301\u0308\u20DD"),
         user_name_fault::no_visible_character},
        {"a_hangul_filler", QStringLiteral("\u3164"), user_name_fault::no_visible_character},
        {"a_hangul_choseong_filler", QStringLiteral("\u115F"),
         user_name_fault::no_visible_character},
        {"a_half_width_hangul_filler", QStringLiteral("\uFFA0"),
         user_name_fault::no_visible_character},
        {"a_braille_blank", QStringLiteral("\u2800"), user_name_fault::no_visible_character},
        {"a_variation_selector", QStringLiteral("\uFE0F"), user_name_fault::no_visible_character},
        {"blanks_marks_and_fillers", QStringLiteral(" \u2800\u0301\u3164 "),
         user_name_fault::no_visible_character},
        {"a_private_use_character", QStringLiteral("\uE000"),
         user_name_fault::no_visible_character},
        // Empty as the accounts window tests its boxes, with its own message.
        {"blanks_only", QStringLiteral(" \u3000"), user_name_fault::empty},
        {"a_soft_hyphen_only", QStringLiteral("\u00AD"), user_name_fault::empty},
        {"a_control_character", QStringLiteral("a\u0007"), user_name_fault::control_character},
        // The fillers go before the reserved prefix is tested.
        {"sqlite_after_a_filler_per_user",
         QStringLiteral("\u3164sqlite_x"),
         user_name_fault::reserved_table_name,
         {},
         table_mode::per_user},
        {"sqlite_in_capitals_per_user",
         QStringLiteral("SQLITE_x"),
         user_name_fault::reserved_table_name,
         {},
         table_mode::per_user},
        {"sqlite_shared", QStringLiteral("SQLITE_x"), {}, QStringLiteral("SQLITE_x")},
        // What shows is taken: letters, digits, punctuation, symbols, an accent on its letter.
        {"a_chinese_name", QStringLiteral("张三"), {}, QStringLiteral("张三")},
        {"an_accent_on_its_letter", QStringLiteral("Re\u0301ne"), {}, QStringLiteral("Re\u0301ne")},
        {"a_digit", QStringLiteral("7"), {}, QStringLiteral("7")},
        {"a_punctuation_mark", QStringLiteral("_"), {}, QStringLiteral("_")},
        {"a_symbol", QStringLiteral("\u263A"), {}, QStringLiteral("\u263A")},
        {"a_braille_pattern_with_dots", QStringLiteral("\u2801"), {}, QStringLiteral("\u2801")},
        {"an_emoji_with_its_selector",
         QStringLiteral("\u2764\uFE0F"),
         {},
         QStringLiteral("\u2764")},
    };
    for (const name_case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(user_name_fault_of(c.typed, c.mode), c.fault);
        if (!c.fault) {
            EXPECT_EQ(stored_user_name(c.typed), c.stored);
            EXPECT_EQ(user_name_identity(c.typed), user_name_identity(c.stored));
        }
    }
    EXPECT_EQ(user_name_identity(QStringLiteral("Bob\uFE0F")), user_name_identity(bob));
}

// Held names are kept as they are; only the operator names that SQLite keeps tables for are
// refused, and only where each user has tables of his own.
TEST(user_names, reserve_the_tables_of_sqlite_names_in_per_user_mode_only) {
    for (const QString& name :
         {QStringLiteral("sqlite_x"), QStringLiteral("SQLite_"), QStringLiteral("SQLITE_x")}) {
        EXPECT_TRUE(names_reserved_tables(name, table_mode::per_user)) << name.toStdString();
        EXPECT_FALSE(names_reserved_tables(name, table_mode::shared)) << name.toStdString();
    }
    for (const QString& name : {QStringLiteral("sqlitex"), QStringLiteral("x_sqlite_"),
                                QStringLiteral("\u2060sqlite_x"), QStringLiteral("sqlite")}) {
        EXPECT_FALSE(names_reserved_tables(name, table_mode::per_user)) << name.toStdString();
    }
}

// The edges of the property's ranges, where an off-by-one would show.
TEST(default_ignorable_code_points, are_exactly_the_listed_ranges) {
    const std::vector<std::pair<char32_t, bool>> cases{
        {0x0000, false},  {0x00AC, false},  {0x00AD, true},   {0x00AE, false},   {0x034E, false},
        {0x034F, true},   {0x0350, false},  {0x061C, true},   {0x115E, false},   {0x115F, true},
        {0x1160, true},   {0x1161, false},  {0x17B4, true},   {0x17B5, true},    {0x17B6, false},
        {0x180A, false},  {0x180B, true},   {0x180F, true},   {0x1810, false},   {0x200A, false},
        {0x200B, true},   {0x200F, true},   {0x2010, false},  {0x2029, false},   {0x202A, true},
        {0x202E, true},   {0x202F, false},  {0x205F, false},  {0x2060, true},    {0x206F, true},
        {0x2070, false},  {0x2800, false},  {0x3163, false},  {0x3164, true},    {0x3165, false},
        {0xFDFF, false},  {0xFE00, true},   {0xFE0F, true},   {0xFE10, false},   {0xFEFF, true},
        {0xFF9F, false},  {0xFFA0, true},   {0xFFA1, false},  {0xFFEF, false},   {0xFFF0, true},
        {0xFFF8, true},   {0xFFF9, false},  {0x1BC9F, false}, {0x1BCA0, true},   {0x1BCA3, true},
        {0x1BCA4, false}, {0x1D172, false}, {0x1D173, true},  {0x1D17A, true},   {0x1D17B, false},
        {0xDFFFF, false}, {0xE0000, true},  {0xE0001, true},  {0xE007F, true},   {0xE0100, true},
        {0xE01EF, true},  {0xE0FFF, true},  {0xE1000, false}, {0x10FFFF, false},
    };
    for (const auto& [code, ignorable] : cases) {
        EXPECT_EQ(is_default_ignorable(code), ignorable) << std::hex << static_cast<unsigned>(code);
    }
}

} // namespace
} // namespace fenvara::testing
