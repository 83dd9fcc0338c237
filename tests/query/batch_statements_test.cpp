// The listed text of a found note and the date and amount texts the batch find accepts.

#include "query/batch_statements.h"

#include <gtest/gtest.h>

namespace fenvara::testing {
namespace {

struct cut_case {
    const char* note;
    const char* prefix;
    const char* suffix;
    const char* listed;
};

void PrintTo(const cut_case& c, std::ostream* os) {
    *os << c.note;
}

class batch_item_texts : public ::testing::TestWithParam<cut_case> {};

TEST_P(batch_item_texts, cut_the_prefix_and_suffix_only_at_the_ends) {
    const cut_case& c = GetParam();
    EXPECT_EQ(batch_item_text(QString::fromUtf8(c.note), QString::fromUtf8(c.prefix),
                              QString::fromUtf8(c.suffix)),
              QString::fromUtf8(c.listed));
}

INSTANTIATE_TEST_SUITE_P(
    notes, batch_item_texts,
    ::testing::Values(
        cut_case{"前张三后", "前", "后", "张三"}, cut_case{"张三", "", "", "张三"},
        cut_case{"工资张三", "工资", "", "张三"}, cut_case{"张三奖金", "", "奖金", "张三"},
        // A prefix or suffix inside the note stays where it is.
        cut_case{"张工资三", "工资", "", "张工资三"}, cut_case{"张奖金三", "", "奖金", "张奖金三"},
        cut_case{"A张三", "工资", "", "A张三"},
        // Only one prefix is cut, and a suffix that repeats is cut once.
        cut_case{"工资工资张三", "工资", "", "工资张三"}, cut_case{"张三后后", "", "后", "张三后"},
        // Prefix and suffix never share characters.
        cut_case{"ABA", "AB", "BA", "A"}, cut_case{"前后", "前后", "后", ""},
        cut_case{"后", "", "后", ""}, cut_case{"前", "前", "前", ""},
        cut_case{"", "前", "后", ""}));

TEST(batch_date_values, only_a_valid_date_text_counts) {
    EXPECT_EQ(batch_date_value(QStringLiteral("2026-03-07")), QStringLiteral("2026-03-07"));
    EXPECT_EQ(batch_date_value(QStringLiteral("2024-02-29")), QStringLiteral("2024-02-29"));
    for (const char* text : {"", "2026-3-7", "2026-02-30", "2026-13-01", " 2026-03-07",
                             "2026-03-07 ", "20260307", "2026/03/07", "2026-03-0"}) {
        EXPECT_EQ(batch_date_value(QString::fromUtf8(text)), std::nullopt) << text;
    }
}

} // namespace
} // namespace fenvara::testing
