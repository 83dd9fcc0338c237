/*
 * Tests the period views. period_start_date is checked for each kind of period over chosen dates,
 * and the rollup menu's query group is checked end to end. The query_group fixture logs in ann
 * with rows of hers on both sides of each period start, plus one row of bo's on the same day as
 * today. Clicking items in that group must show ann's rows from the period's start onward, with no
 * end date, and must remember the item and leave the grid in browse mode. Further tests cover the
 * order of rows within a day, the cash balance written by the whole-book view, the item that opens
 * the query window, and the administrator in shared and per-user table modes.
 */
#include "app/period_views.h"
#include "app/rollup_menu.h"
#include "core/ledger_grid.h"
#include "support/book_fixture.h"

#include <QDialog>
#include <QTest>
#include <QToolButton>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <tuple>

namespace fenvara::testing {
namespace {

using ::testing::ElementsAreArray;

// One case of the parameterised test: a display name, the period kind, the day taken as today, and
// the expected start date as text.
struct start_case {
    const char* name;
    period view;
    QDate today;
    QString start;
};

// Lets gtest print a case by its name rather than by its bytes.
void PrintTo(const start_case& c, std::ostream* os) {
    *os << c.name;
}

class period_start : public ::testing::TestWithParam<start_case> {};

TEST_P(period_start, is_the_first_day_of_the_period_that_holds_today) {
    const start_case& c = GetParam();
    EXPECT_EQ(period_start_date(c.view, c.today), c.start);
}

// Weeks start on Sunday. 2026-12-19 is a Saturday and maps back to Sunday 12-13. Saturday
// 2027-01-02 maps back into the previous year, to 2026-12-27. Quarters start in January, April,
// July and October.
INSTANTIATE_TEST_SUITE_P(
    days, period_start,
    ::testing::Values(
        start_case{"today", period::today, QDate(2026, 12, 14), "2026-12-14"},
        start_case{"a_week_from_its_sunday", period::week, QDate(2026, 12, 13), "2026-12-13"},
        start_case{"a_week_seen_on_saturday", period::week, QDate(2026, 12, 19), "2026-12-13"},
        start_case{"a_week_that_began_last_year", period::week, QDate(2027, 1, 2), "2026-12-27"},
        start_case{"a_week_that_began_last_month", period::week, QDate(2026, 12, 1), "2026-11-29"},
        start_case{"a_month", period::month, QDate(2026, 12, 14), "2026-12-01"},
        start_case{"a_quarter_in_may", period::quarter, QDate(2026, 5, 20), "2026-04-01"},
        start_case{"a_quarter_in_december", period::quarter, QDate(2026, 12, 31), "2026-10-01"},
        start_case{"a_year_on_its_first_day", period::year, QDate(2026, 1, 1), "2026-01-01"}),
    [](const auto& info) { return std::string(info.param.name); });

// A program logged in as ann on Monday 14 December 2026, whose book holds rows around it.
class query_group : public ::testing::Test {
protected:
    void SetUp() override {
        start_with_users(program, {QStringLiteral("ann"), QStringLiteral("bo")},
                         QStringLiteral("ann"));
        // Seven rows of ann's, each with 10 of income. 2027-01-05 lies after today, so it shows in
        // every view that has no end date.
        for (const char* date : {"2025-12-31", "2026-01-01", "2026-10-01", "2026-12-01",
                                 "2026-12-13", "2026-12-14", "2027-01-05"}) {
            program.add_ledger_row(QStringLiteral("收支表"), QString::fromLatin1(date),
                                   QStringLiteral("现金消费"), 10, 0, "ann");
        }
        // bo's row falls on today's date. It must never appear, since ann is the operator.
        program.add_ledger_row(QStringLiteral("收支表"), "2026-12-14", QStringLiteral("现金消费"),
                               99, 0, "bo");
    }

    void click(int group, int item) {
        program.window().卷帘式菜单1->setCurrentIndex(group);
        QTest::mouseClick(program.window().卷帘式菜单1->item_button(group, item), Qt::LeftButton);
    }

    test_program program;
};

TEST_F(query_group, each_period_shows_the_rows_from_its_start_on_without_an_end) {
    // Items 1 to 6 run today, week, month, quarter, year and the whole book. Each list is ann's
    // rows dated from that period's start onward.
    const std::vector<std::pair<int, QStringList>> cases{
        {1, {"2026-12-14"}},
        {2, {"2026-12-13", "2026-12-14", "2027-01-05"}},
        {3, {"2026-12-01", "2026-12-13", "2026-12-14", "2027-01-05"}},
        {4, {"2026-10-01", "2026-12-01", "2026-12-13", "2026-12-14", "2027-01-05"}},
        {5, {"2026-01-01", "2026-10-01", "2026-12-01", "2026-12-13", "2026-12-14", "2027-01-05"}},
        {6,
         {"2025-12-31", "2026-01-01", "2026-10-01", "2026-12-01", "2026-12-13", "2026-12-14",
          "2027-01-05"}},
    };
    for (const auto& [item, expected] : cases) {
        click(rollup_menu::query_group, item);
        EXPECT_THAT(program.grid_column(0), ElementsAreArray(expected)) << "item " << item;
        // The menu remembers the clicked item as item + 1. The cursor and the loaded count both
        // equal the number of rows shown.
        EXPECT_EQ(program.window().卷帘式菜单1->item_value(rollup_menu::query_group, item),
                  item + 1);
        EXPECT_EQ(program.login().mode, grid_mode::browse);
        EXPECT_EQ(program.ctx().grid->cursor_row(), static_cast<int>(expected.size()));
        EXPECT_EQ(program.login().loaded_row_count, static_cast<int>(expected.size()));
    }
}

TEST_F(query_group, a_period_view_leaves_the_cash_balance_and_the_whole_book_writes_it) {
    // The cash balance is set to 5 directly in the book, so any write by a view would show.
    program.execute(QStringLiteral("update [现金表] set [结余]=5 where [操作员]='ann'"));
    click(rollup_menu::query_group, 3);
    EXPECT_EQ(program.cash_balance(QStringLiteral("ann")), "5");
    click(rollup_menu::query_group, 6);
    // The whole-book view writes ann's balance as 70, her seven incomes of 10. bo's 99 is not
    // counted.
    EXPECT_EQ(program.cash_balance(QStringLiteral("ann")), "70");
}

TEST(query_group_orders, rows_of_one_day_come_by_net_amount_except_in_the_week) {
    test_program program;
    start_with_users(program, {QStringLiteral("ann")}, QStringLiteral("ann"));
    // Inserted in neither order, so the net-amount order cannot come from the insertion.
    const std::vector<std::tuple<float, float, const char*>> rows{
        {0, 10, "minus10"}, {50, 0, "plus50"}, {0, 3, "minus3"}};
    for (const auto& [income, expense, note] : rows) {
        program.add_ledger_row(QStringLiteral("收支表"), "2026-12-14", QStringLiteral("现金消费"),
                               income, expense, "ann", QString::fromLatin1(note));
    }
    program.add_ledger_row(QStringLiteral("收支表"), "2026-12-01", QStringLiteral("现金消费"), 0, 5,
                           "ann", QStringLiteral("first"));
    struct order_case {
        int item;
        QStringList notes;
        QStringList balances;
    };
    // Within a day, rows come by net amount from highest to lowest. The running balance follows:
    // 50, 47, 37. With the 12-01 expense of 5 first, it runs −5, 45, 42, 32.
    const std::vector<order_case> cases{
        {1, {"plus50", "minus3", "minus10"}, {"50", "47", "37"}},
        {3, {"first", "plus50", "minus3", "minus10"}, {"-5", "45", "42", "32"}},
        {6, {"first", "plus50", "minus3", "minus10"}, {"-5", "45", "42", "32"}},
    };
    for (const order_case& c : cases) {
        program.window().run_rollup_menu_item(rollup_menu::query_group, c.item);
        EXPECT_EQ(program.grid_column(7), c.notes) << "item " << c.item;
        EXPECT_EQ(program.grid_column(6), c.balances) << "item " << c.item;
    }
    // The week has no second key: only the day comes first, and the balance runs in whatever
    // order the day's rows came.
    program.window().run_rollup_menu_item(rollup_menu::query_group, 2);
    EXPECT_THAT(program.grid_column(7),
                ::testing::UnorderedElementsAreArray({"plus50", "minus3", "minus10"}));
    // Whatever the order, the day's last running balance is 50 − 3 − 10 = 37.
    EXPECT_EQ(program.grid_column(6).last(), "37");
}

TEST(query_group_for_the_query_window, opens_it_modeless_and_leaves_the_next_fill_a_full_one) {
    test_program program;
    start_with_users(program, {QStringLiteral("ann")}, QStringLiteral("ann"));
    program.window().卷帘式菜单1->setCurrentIndex(rollup_menu::query_group);
    // Item 0 opens the query window instead of showing a period. It leaves the grid unbuilt, so
    // the next fill is a full one. It also leaves the remembered item at 0, so no resize reruns
    // anything.
    QTest::mouseClick(program.window().卷帘式菜单1->item_button(rollup_menu::query_group, 0),
                      Qt::LeftButton);
    auto* window = program.window().findChild<QDialog*>(QStringLiteral("query_window"));
    ASSERT_NE(window, nullptr);
    EXPECT_FALSE(window->isModal());
    EXPECT_FALSE(program.login().grid_built);
    EXPECT_EQ(program.window().卷帘式菜单1->item_value(rollup_menu::query_group, 0), 0);
}

TEST(query_group_for_the_administrator, shared_mode_sees_every_operators_rows_of_the_period) {
    test_program program;
    start_with_users(program, {QStringLiteral("ann"), QStringLiteral("bo")}, QStringLiteral("ann"));
    program.add_ledger_row(QStringLiteral("收支表"), "2026-12-14", QStringLiteral("现金消费"), 1, 0,
                           "ann");
    program.add_ledger_row(QStringLiteral("收支表"), "2026-12-14", QStringLiteral("现金消费"), 2, 0,
                           "bo");
    // The program is discarded before the administrator starts, so the rows added as ann and bo
    // stay in the book but no login carries over.
    program.discard();
    program.start_logged_in(admin, admin_password);
    program.window().run_rollup_menu_item(rollup_menu::query_group, 1);
    // Both operators' rows of the day count toward row_count, so shared mode does not filter by
    // operator.
    EXPECT_EQ(program.ctx().grid->row_count(), 3);
}

TEST(query_group_for_the_administrator, per_user_mode_refuses_every_item_of_both_groups) {
    test_program program;
    // Per-user mode is set through the settings file before start.
    program.write_settings(QStringLiteral("[tables]\nmode=per-user\n"));
    start_with_users(program, {QStringLiteral("ann")}, admin);
    for (int group : {0, 1}) {
        // Group 0 has 4 items and group 1 has 7. Every one must be refused with the same message.
        const int items = group == 0 ? 4 : 7;
        for (int item = 0; item < items; ++item) {
            // grid_built is set before each item, so the check can tell whether the refusal
            // cleared it.
            program.login().grid_built = true;
            program.ui.expect_message(QStringLiteral("【系统管理员】不可以进行查询操作！"));
            program.window().run_rollup_menu_item(group, item);
            EXPECT_EQ(program.login().mode, grid_mode::browse);
            // The query group empties the flag before it refuses; browsing leaves it.
            EXPECT_EQ(program.login().grid_built, group == 0);
            // A refused view is not remembered, so a resize does not run it later.
            EXPECT_EQ(program.window().卷帘式菜单1->item_value(group, item), 0);
        }
    }
}

} // namespace
} // namespace fenvara::testing
