/*
 * Checks that stored_password_hash removes blanks, including the full-width blank, before hashing,
 * and stores nothing for text longer than ten characters. Each stored_case pairs what was typed
 * with the text that must open the resulting hash, or with an empty QString when the hash itself
 * must be empty.
 */
#include "platform/password_hash.h"
#include "users/stored_password.h"

#include <gtest/gtest.h>

namespace fenvara {
namespace {

struct stored_case {
    const char* name;
    QString typed;
    QString opened_by; // "" when nothing may be stored
};

void PrintTo(const stored_case& c, std::ostream* os) {
    *os << c.name;
}

class stored_password : public ::testing::TestWithParam<stored_case> {};

// The column keeps a hash, so the 10 characters are counted on the text before hashing.
TEST_P(stored_password, hashes_the_text_without_spaces_up_to_ten_characters) {
    const stored_case& c = GetParam();
    const QString hash = stored_password_hash(c.typed, hash_cost::minimal);
    // An empty opened_by marks text that is too long: the function must then return an empty
    // QString instead of a hash.
    if (c.opened_by.isEmpty()) {
        EXPECT_EQ(hash, QString());
        return;
    }
    EXPECT_TRUE(verify_password(hash, c.opened_by));
    // The typed text with its blanks must not open the hash, so the blanks were taken out before
    // hashing and not kept.
    EXPECT_FALSE(verify_password(hash, c.typed));
}

INSTANTIATE_TEST_SUITE_P(
    cases, stored_password,
    ::testing::Values(stored_case{"ten_characters_with_spaces", " 0123 45678 9", "0123456789"},
                      stored_case{"a_full_width_blank", "密\u3000码", "密码"},
                      stored_case{"eleven_characters", "01234567890", ""},
                      stored_case{"eleven_chinese_characters", "一二三四五六七八九十壹", ""}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace fenvara
