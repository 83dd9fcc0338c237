// The reach of a book bounds every running total of the ledger grid in any order of its rows: a
// book within it is summed whole, and one that a row takes beyond it is refused that row.

#include "core/amounts.h"
#include "core/book_reach.h"

#include <gtest/gtest.h>
#include <ostream>
#include <vector>

namespace fenvara::testing {
namespace {

constexpr qint64 most = largest_amount_cents;

struct reach_case {
    const char* name;
    std::vector<ledger_amounts> rows;
    bool within;
};

void PrintTo(const reach_case& c, std::ostream* os) {
    *os << c.name;
}

class reach : public ::testing::TestWithParam<reach_case> {};

TEST_P(reach, holds_every_running_total_within_the_range) {
    book_reach book;
    for (const ledger_amounts& row : GetParam().rows) {
        book.add(row);
    }
    EXPECT_EQ(book.within_range(), GetParam().within);
}

INSTANTIATE_TEST_SUITE_P(
    books, reach,
    ::testing::Values(
        reach_case{"empty", {}, true}, reach_case{"the_largest_income", {{most, 0, false}}, true},
        reach_case{"a_cent_beyond_it", {{most, 0, false}, {1, 0, false}}, false},
        // Income and expense are summed apart: both may reach the largest amount.
        reach_case{"the_largest_income_and_expense", {{most, 0, false}, {0, most, false}}, true},
        // The balance after a negative income and the largest expense falls below the range.
        reach_case{
            "a_negative_income_and_the_largest_expense", {{-1, 0, false}, {0, most, false}}, false},
        // The balance grows by a negative expense as by an income.
        reach_case{"a_negative_expense_beside_the_largest_income",
                   {{most, 0, false}, {0, -1, false}},
                   false},
        // A card payment's expense leaves the cash and its totals untouched.
        reach_case{
            "a_card_payment_beside_the_largest_expense", {{0, most, false}, {0, most, true}}, true},
        reach_case{"a_card_payments_income_counts", {{most, 0, false}, {1, 0, true}}, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(reach_of_a_book, gives_back_what_a_row_took_when_it_is_taken_out) {
    book_reach book;
    book.add({most, 0, false});
    book.add({1, 0, false});
    ASSERT_FALSE(book.within_range());
    book.remove({1, 0, false});
    EXPECT_TRUE(book.within_range());
}

TEST(reach_of_a_book, stays_out_of_range_once_it_left_64_bits) {
    book_reach book;
    std::vector<ledger_amounts> rows(10'000, ledger_amounts{most, 0, false});
    for (const ledger_amounts& row : rows) {
        book.add(row);
    }
    for (const ledger_amounts& row : rows) {
        book.remove(row);
    }
    EXPECT_FALSE(book.within_range());
}

} // namespace
} // namespace fenvara::testing
