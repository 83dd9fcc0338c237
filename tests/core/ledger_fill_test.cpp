/*
 * Tests that fill the ledger grid from a user's book. Rows go in through test_program, either by
 * add_ledger_row or by raw SQL. Then refresh_ledger, or open_ledger_for_current_user followed by
 * fill_ledger_grid, fills the grid. The assertions read grid columns, the totals row, the [结余]
 * kept in [现金表] and the login state. Two parameterized suites check running balances case by case
 * and where each grid_mode leaves the cursor. Other tests cover exact cent sums, values out of
 * range, same-day ordering, layout-only fills, the entry window link and the administrator's
 * views.
 */
#include "core/entry_window_link.h"
#include "core/ledger_grid.h"
#include "core/ledger_view.h"
#include "support/book_fixture.h"

#include <QDate>
#include <QTableView>
#include <algorithm>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <numeric>
#include <random>

namespace fenvara::testing {
namespace {

using ::testing::ElementsAreArray;

// The two payment kinds; the cases below expect only cash rows to carry a running balance.
const QString cash = QStringLiteral("现金消费");
const QString card = QStringLiteral("刷卡消费");

// One row to write; write_book supplies its date.
struct book_row {
    QString kind;
    float income;
    float expense;
};

// A program logged in as ann whose book holds the rows, one a day in the order given.
class ledger_fill : public ::testing::Test {
protected:
    void SetUp() override {
        start_with_users(program, {QStringLiteral("ann"), QStringLiteral("bo")},
                         QStringLiteral("ann"));
    }

    // Each row is dated one day after the one before, from 2026-01-01, so the date order of the
    // book is the order given. Passing "bo" writes another operator's rows into the same shared
    // table.
    void write_book(const std::vector<book_row>& rows, const QString& operator_name = "ann") {
        QDate day(2026, 1, 1);
        for (const book_row& row : rows) {
            program.add_ledger_row(QStringLiteral("收支表"), day.toString(Qt::ISODate), row.kind,
                                   row.income, row.expense, operator_name);
            day = day.addDays(1);
        }
    }

    // Dereferences ctx().grid without a check, so the program must already have a grid.
    ledger_grid& grid() { return *program.ctx().grid; }

    // Reads the totals row cell by cell, in the layout noted on balance_case::totals.
    QStringList totals() {
        QStringList cells;
        for (int c = 0; c < ledger_grid::totals_column_count; ++c) {
            cells << grid().total_text(c);
        }
        return cells;
    }

    // Indexes [0][0], so the operator must already have a row in the shared [现金表]. That row is the
    // one provisioning makes for each user.
    QString stored_cash_balance(const QString& operator_name = "ann") {
        return program.query(QStringLiteral("select [结余] from [现金表] where [操作员]=?"),
                             {operator_name})[0][0];
    }

    test_program program;
};

struct balance_case {
    const char* name;
    std::vector<book_row> book;
    // One expected column-6 cell per book row, with "" where the row carries no balance.
    QStringList balances;
    QStringList totals; // 合计, rows, -, -, income, expense, balance
};

// Makes a failing case print its name instead of its bytes.
void PrintTo(const balance_case& c, std::ostream* os) {
    *os << c.name;
}

class running_balance : public ledger_fill, public ::testing::WithParamInterface<balance_case> {};

TEST_P(running_balance, follows_the_cash_rows_and_is_stored_as_the_cash_balance) {
    const balance_case& c = GetParam();
    write_book(c.book);
    refresh_ledger(program.ctx());

    EXPECT_THAT(program.grid_column(6), ElementsAreArray(c.balances));
    EXPECT_THAT(totals(), ElementsAreArray(c.totals));
    // The balance kept for the operator must equal the balance cell of the totals row.
    EXPECT_EQ(stored_cash_balance(), c.totals[6]);
    EXPECT_EQ(program.login().loaded_row_count, static_cast<int>(c.book.size()));
    EXPECT_TRUE(program.login().grid_built);
}

// 0.1f is not exactly a tenth. The expected balances 0.1 … 1 therefore require the ten additions
// to show no float drift.
std::vector<book_row> ten_incomes_of_a_tenth() {
    return std::vector<book_row>(10, book_row{cash, 0.1f, 0.0f});
}

// In the second case the balances run 100, blank for the card row, then 100 − 20 = 85. The card
// row's income of 5 enters the income total (105) but not the balance. Its expense of 30 enters
// neither the expense total (20) nor the balance. The first case shows the same: its card expense
// of 50 leaves the expense total at 0. An empty book shows only totals of 0.
INSTANTIATE_TEST_SUITE_P(
    books, running_balance,
    ::testing::Values(balance_case{"card_payments_only",
                                   {{card, 0, 50}, {card, 10, 0}},
                                   {"", ""},
                                   {"合计", "2", "", "", "10", "0", "0"}},
                      balance_case{"a_card_payment_between_cash_rows",
                                   {{cash, 100, 0}, {card, 5, 30}, {cash, 0, 20}},
                                   {"100", "", "85"},
                                   {"合计", "3", "", "", "105", "20", "85"}},
                      balance_case{
                          "ten_incomes_of_a_tenth",
                          ten_incomes_of_a_tenth(),
                          {"0.1", "0.2", "0.3", "0.4", "0.5", "0.6", "0.7", "0.8", "0.9", "1"},
                          {"合计", "10", "", "", "1", "0", "1"}},
                      balance_case{"an_empty_book", {}, {}, {"合计", "0", "", "", "0", "0", "0"}}),
    [](const auto& info) { return std::string(info.param.name); });

// Amounts written as the exact doubles of their cents, in one statement: n + 0.37 yuan for n from
// 1 to count, each with its net amount.
void write_incomes(test_program& program, int count) {
    // A recursive CTE counts i from 1 to count and inserts all rows in one statement. Row i gets
    // (i*100+37)/100.0 as both income and [结余], computed as a double, so i = 1 gives 1.37.
    ASSERT_TRUE(program.execute(
        QStringLiteral(
            "with recursive n(i) as (select 1 union all select i + 1 from n where i < ?) "
            "insert into [收支表] ([日期],[消费方式],[收入],[支出],[结余],[操作员]) "
            "select '2026-01-01', '现金消费', (i * 100 + 37) / 100.0, 0, "
            "(i * 100 + 37) / 100.0, 'ann' from n"),
        {qint64{count}}));
}

TEST_F(ledger_fill, totals_and_balance_of_a_long_book_are_exact_to_the_cent) {
    // 20,000 incomes of n + 0.37: 200,010,000 + 7,400 yuan.
    write_incomes(program, 20'000);
    // A later-dated expense of 0.1f gives 200017400 − 0.1 = 200017399.9. That shows a float amount
    // in cents summed with 20,000 doubles without drift.
    program.add_ledger_row(QStringLiteral("收支表"), "2026-01-02", cash, 0, 0.1f, "ann");
    refresh_ledger(program.ctx());

    EXPECT_THAT(totals(),
                ElementsAreArray({"合计", "20001", "", "", "200017400", "0.1", "200017399.9"}));
    EXPECT_EQ(program.grid_column(6).back(), "200017399.9");
    EXPECT_EQ(stored_cash_balance(), "200017399.9");
}

// 99999999999.37 is past the 32-bit integer range and past float precision. Every digit must
// survive in the cell and in the totals.
TEST_F(ledger_fill, amounts_beyond_32_bits_are_shown_and_summed_as_written) {
    ASSERT_TRUE(program.execute(
        QStringLiteral("insert into [收支表] ([日期],[消费方式],[收入],[支出],[结余],[操作员]) "
                       "values ('2026-01-01','现金消费',?,0,?,'ann')"),
        {real64{99999999999.37}, real64{99999999999.37}}));
    refresh_ledger(program.ctx());
    EXPECT_THAT(program.grid_column(4), ElementsAreArray({"99999999999.37"}));
    EXPECT_THAT(totals(),
                ElementsAreArray({"合计", "1", "", "", "99999999999.37", "0", "99999999999.37"}));
}

TEST_F(ledger_fill, a_stored_value_that_is_no_amount_counts_as_0) {
    write_book({{cash, 100, 0}});
    // The values go in as SQL literals. 1e39 lies beyond the float range and ±9e999 beyond the
    // double range. Each row is expected to show income 0 and to leave the balance at 100.
    for (const char* unreadable : {"1e39", "-9e999", "9e999"}) {
        ASSERT_TRUE(program.execute(
            QStringLiteral("insert into [收支表] ([日期],[消费方式],[收入],[支出],[结余],[操作员]) "
                           "values ('2026-02-01','现金消费',%1,0,%1,'ann')")
                .arg(QString::fromLatin1(unreadable))));
    }
    refresh_ledger(program.ctx());
    EXPECT_THAT(program.grid_column(4), ElementsAreArray({"100", "0", "0", "0"}));
    EXPECT_THAT(program.grid_column(6), ElementsAreArray({"100", "100", "100", "100"}));
    EXPECT_THAT(totals(), ElementsAreArray({"合计", "4", "", "", "100", "0", "100"}));
    EXPECT_EQ(stored_cash_balance(), "100");
}

TEST_F(ledger_fill, totals_beyond_the_range_of_amounts_are_said_and_never_stored) {
    write_book({{cash, 100, 0}});
    refresh_ledger(program.ctx());
    ASSERT_EQ(stored_cash_balance(), "100");
    for (int i = 0; i < 2; ++i) {
        ASSERT_TRUE(program.execute(
            QStringLiteral("insert into [收支表] ([日期],[消费方式],[收入],[支出],[结余],[操作员]) "
                           "values ('2026-02-01','现金消费',?,0,?,'ann')"),
            {real64{5e12}, real64{5e12}}));
    }
    // The message must be expected before the refresh that shows it. all_used then checks that it
    // was shown.
    program.ui.expect_message(QStringLiteral("金额合计超出范围！"));
    refresh_ledger(program.ctx());

    EXPECT_TRUE(program.ui.all_used());
    // The first 5e12 row gives 5000000000100. The second would reach 10000000000100, which is
    // refused: its balance cell is blank, the totals leave income, expense and balance blank, and
    // [现金表] keeps 100.
    EXPECT_THAT(program.grid_column(6), ElementsAreArray({"100", "5000000000100", ""}));
    EXPECT_THAT(totals(), ElementsAreArray({"合计", "3", "", "", "", "", ""}));
    EXPECT_EQ(stored_cash_balance(), "100");
}

TEST_F(ledger_fill, a_days_income_comes_before_its_expenses) {
    // The expense is added before the income of the same day. The grid still puts the income
    // first, giving 50 then 50 − 30 = 20 rather than −30 then 20.
    program.add_ledger_row(QStringLiteral("收支表"), "2026-03-01", cash, 0, 30, "ann");
    program.add_ledger_row(QStringLiteral("收支表"), "2026-03-01", cash, 50, 0, "ann");
    refresh_ledger(program.ctx());
    EXPECT_THAT(program.grid_column(6), ElementsAreArray({"50", "20"}));
}

// A book whose rows were added far from date order, as a restore or a batch add leaves them, fills
// the same grid as the book added day by day: the same rows in the same places, the same running
// balances and totals. Each row differs from every other in date or amount, so no tie leaves the
// order to the order of adding; the key (编号) is left out, as it follows the order of adding.
TEST_F(ledger_fill, rows_added_out_of_date_order_fill_the_same_grid_as_rows_added_in_order) {
    constexpr int count = 300;
    const auto fill_book = [this](const std::vector<int>& adding_order) {
        program.execute(QStringLiteral("delete from [收支表]"));
        for (const int i : adding_order) {
            // i / 3 puts three rows on each day, so 300 rows span 100 days.
            const QString date = QDate(2026, 1, 1).addDays(i / 3).toString(Qt::ISODate);
            const float income = i % 7 == 0 ? static_cast<float>(100 + i) : 0.0f;
            const float expense = i % 7 == 0 ? 0.0f : static_cast<float>(i % 11) + 0.25f * (i % 3);
            // Every fourth row is a card row. The last argument puts i into column 7, so the
            // comparison sees which row sits in each place.
            program.add_ledger_row(QStringLiteral("收支表"), date, i % 4 == 0 ? card : cash, income,
                                   expense, "ann", QString::number(i));
        }
        refresh_ledger(program.ctx());
        std::vector<QStringList> shown;
        // Column 9 is left out as well, since every row is ann's.
        for (const int column : {0, 1, 4, 5, 6, 7}) {
            shown.push_back(program.grid_column(column));
        }
        shown.push_back(totals());
        return shown;
    };
    std::vector<int> in_order(count);
    std::iota(in_order.begin(), in_order.end(), 0);
    std::vector<int> shuffled = in_order;
    // A fixed seed keeps the shuffled order the same on every run.
    std::shuffle(shuffled.begin(), shuffled.end(), std::mt19937(21));
    std::vector<int> backwards(in_order.rbegin(), in_order.rend());

    const std::vector<QStringList> expected = fill_book(in_order);
    // Checks that the book filled all 300 rows, so the comparisons below are not between empty
    // grids.
    ASSERT_EQ(expected[0].size(), count);
    EXPECT_EQ(fill_book(shuffled), expected) << "shuffled";
    EXPECT_EQ(fill_book(backwards), expected) << "backwards";
}

TEST_F(ledger_fill, shows_the_grid_cells_in_their_columns) {
    program.add_ledger_row(QStringLiteral("收支表"), "2026-03-01", cash, 12.5f, 0, "ann",
                           QStringLiteral("工资"));
    refresh_ledger(program.ctx());
    // Row 0 is the header row, so the single book row sits at row 1.
    ASSERT_EQ(grid().row_count(), 2);
    EXPECT_EQ(grid().cell_text(0, 10), "编号");
    EXPECT_EQ(grid().cell_text(1, 0), "2026-03-01");
    EXPECT_EQ(grid().cell_text(1, 1), cash);
    EXPECT_EQ(grid().cell_text(1, 4), "12.5");
    EXPECT_EQ(grid().cell_text(1, 5), "0");
    EXPECT_EQ(grid().cell_text(1, 7), "工资");
    EXPECT_EQ(grid().cell_text(1, 9), "ann");
    EXPECT_EQ(grid().cell_text(1, 10), "10");
    // The key and the bank stay hidden.
    EXPECT_TRUE(program.window().高级表格1->isColumnHidden(10));
    EXPECT_TRUE(program.window().高级表格1->isColumnHidden(11));
}

TEST_F(ledger_fill, another_operators_rows_stay_out_of_the_book) {
    write_book({{cash, 100, 0}});
    write_book({{cash, 7, 0}}, "bo");
    refresh_ledger(program.ctx());
    // Only ann's row is loaded; bo's income of 7 stays out of the book.
    EXPECT_THAT(program.grid_column(9), ElementsAreArray({"ann"}));
}

TEST_F(ledger_fill, only_the_default_view_writes_the_cash_table) {
    write_book({{cash, 100, 0}, {cash, 0, 40}});
    refresh_ledger(program.ctx());
    ASSERT_EQ(stored_cash_balance(), "60");

    // A filtered view that drops the expense row, so its balance (100) differs from the kept
    // balance (60).
    program.ctx().记录集1.open(
        QStringLiteral("SELECT * FROM [收支表] WHERE [操作员]='ann' AND [支出]=0"));
    program.login().grid_built = false;
    // A full fill, since the second argument is false, unlike the layout-only fill further down.
    fill_ledger_grid(program.ctx(), false);

    EXPECT_THAT(program.grid_column(6), ElementsAreArray({"100"}));
    // The filtered fill leaves the 60 from the default view in place.
    EXPECT_EQ(stored_cash_balance(), "60");
}

struct cursor_case {
    const char* name;
    grid_mode mode;
    int remembered_row;
    // Book rows written. Because row 0 is the header, the last book row has this same index.
    int rows;
    int cursor;
};

void PrintTo(const cursor_case& c, std::ostream* os) {
    *os << c.name;
}

class cursor_after_fill : public ledger_fill, public ::testing::WithParamInterface<cursor_case> {};

TEST_P(cursor_after_fill, stands_where_the_grid_mode_puts_it) {
    const cursor_case& c = GetParam();
    write_book(std::vector<book_row>(static_cast<std::size_t>(c.rows), book_row{cash, 1, 0}));
    program.login().mode = c.mode;
    program.login().remembered_grid_row = c.remembered_row;
    refresh_ledger(program.ctx());
    EXPECT_EQ(grid().cursor_row(), c.cursor);
}

// remove keeps the remembered row while it is within the view: 3 of 4 stays 3. Past the view it
// goes to 1: 5 of 4 gives 1. modify on 0 stays on the header, while 9 of 4 goes to the last row,
// 4. browse, add and none go to the last row whatever is remembered.
INSTANTIATE_TEST_SUITE_P(
    modes, cursor_after_fill,
    ::testing::Values(
        cursor_case{"browse_goes_to_the_last_row", grid_mode::browse, 2, 5, 5},
        cursor_case{"browse_on_an_empty_view_stays_on_the_header", grid_mode::browse, 0, 0, 0},
        cursor_case{"add_goes_to_the_last_row", grid_mode::add, 1, 3, 3},
        cursor_case{"before_any_command_goes_to_the_last_row", grid_mode::none, 0, 2, 2},
        cursor_case{"delete_keeps_the_row_number", grid_mode::remove, 3, 4, 3},
        cursor_case{"delete_of_the_last_row_goes_to_row_1", grid_mode::remove, 5, 4, 1},
        cursor_case{"modify_without_a_remembered_row_goes_to_the_header", grid_mode::modify, 0, 4,
                    0},
        cursor_case{"a_row_far_beyond_the_view_goes_to_the_last_row", grid_mode::modify, 9, 4, 4}),
    [](const auto& info) { return std::string(info.param.name); });

// Stands in for the entry window: records what the ledger view writes into it.
class recorded_entry_window final : public entry_window_link {
public:
    void set_row_label(const QString& text) override { row_label = text; }
    void show_row(const ledger_row_texts& row) override { shown.push_back(row); }
    // Ignored; the tests only record labels and rows.
    void set_up_again() override {}

    // Starts as "unset", so a test can tell a label set to "" from no call at all.
    QString row_label = QStringLiteral("unset");
    std::vector<ledger_row_texts> shown;
};

TEST_F(ledger_fill, an_open_entry_window_is_reloaded_from_the_cursor_row) {
    write_book({{cash, 100, 0}, {cash, 0.1f, 0.3f}, {cash, 5, 0}});
    recorded_entry_window entry;
    program.ctx().entry_window = &entry;
    program.login().entry_window_open = true;
    program.login().mode = grid_mode::remove;
    // Row 2 of 3 is within the view, so remove keeps the cursor on the second book row.
    program.login().remembered_grid_row = 2;

    refresh_ledger(program.ctx());

    ASSERT_EQ(entry.shown.size(), 1u);
    EXPECT_EQ(entry.row_label, "2");
    EXPECT_EQ(entry.shown[0].date, "2026-01-02");
    EXPECT_EQ(entry.shown[0].income, "0.1");
    EXPECT_EQ(entry.shown[0].expense, "0.3");
    // 0.1 − 0.3 is shown as −0.2, with no float residue.
    EXPECT_EQ(entry.shown[0].net_amount, "-0.2");
    EXPECT_EQ(entry.shown[0].id, "15");
    // Loading the entry window turns remove into modify and keeps the remembered row.
    EXPECT_EQ(program.login().mode, grid_mode::modify);
    EXPECT_EQ(program.login().remembered_grid_row, 2);
    // Cleared before entry leaves scope, so the context keeps no pointer to a destroyed object.
    program.ctx().entry_window = nullptr;
}

TEST_F(ledger_fill, the_header_row_loads_its_titles_into_the_entry_window) {
    write_book({{cash, 1, 0}});
    recorded_entry_window entry;
    program.ctx().entry_window = &entry;
    program.login().entry_window_open = true;
    program.login().mode = grid_mode::modify;
    // Row 0 is the header, so the entry window receives the column titles.
    program.login().remembered_grid_row = 0;

    refresh_ledger(program.ctx());

    ASSERT_EQ(entry.shown.size(), 1u);
    EXPECT_EQ(entry.shown[0].id, "编号");
    EXPECT_EQ(entry.shown[0].date, "日期");
    program.ctx().entry_window = nullptr;
}

TEST_F(ledger_fill, an_empty_view_while_changing_rows_says_so_and_leaves_the_grid_unbuilt) {
    recorded_entry_window entry;
    program.ctx().entry_window = &entry;
    program.login().entry_window_open = true;
    program.login().mode = grid_mode::modify;
    program.ui.expect_message(QStringLiteral("没有查到您要的记录！"));

    refresh_ledger(program.ctx());

    // The label is cleared to "", not left "unset", and no row is shown.
    EXPECT_EQ(entry.row_label, "");
    EXPECT_TRUE(entry.shown.empty());
    EXPECT_FALSE(program.login().grid_built);
    program.ctx().entry_window = nullptr;
}

TEST_F(ledger_fill, a_layout_only_fill_changes_widths_and_nothing_else) {
    write_book({{cash, 100, 0}, {cash, 0, 1}});
    refresh_ledger(program.ctx());
    // Row 1 is chosen so that the layout-only fill can be seen to keep it.
    grid().set_cursor(1);
    program.add_ledger_row(QStringLiteral("收支表"), "2027-01-01", cash, 9, 0, "ann");
    program.window().resize(1400, 500);

    open_ledger_for_current_user(program.ctx());
    // After a new row and a wider window, a layout-only fill keeps 3 grid rows, cursor 1 and a
    // count of 2. Only column 7 changes: it gets the window width minus the rollup menu width
    // minus 863.
    fill_ledger_grid(program.ctx(), true);

    EXPECT_EQ(grid().row_count(), 3);
    EXPECT_EQ(grid().cursor_row(), 1);
    EXPECT_EQ(grid().total_text(1), "2");
    EXPECT_EQ(grid().column_width(7), 1400 - program.window().rollup_menu_width() - 863);
}

TEST(ledger_fill_for_the_administrator, shared_mode_shows_every_operators_rows) {
    test_program program;
    start_with_users(program, {QStringLiteral("ann"), QStringLiteral("bo")}, QStringLiteral("ann"));
    program.add_ledger_row(QStringLiteral("收支表"), "2026-01-01", cash, 10, 0, "ann");
    program.add_ledger_row(QStringLiteral("收支表"), "2026-01-02", cash, 20, 0, "bo");
    program.discard();
    // The users are set up as ann, then the program is discarded and restarted as the
    // administrator.
    program.start_logged_in(admin, admin_password);

    EXPECT_EQ(program.ctx().grid->row_count(), 3);
    // Row 2 is bo's later-dated row.
    EXPECT_EQ(program.ctx().grid->cell_text(2, 9), "bo");
    // The administrator has no cash row, so the refresh changes no one's cash balance.
    refresh_ledger(program.ctx());
    EXPECT_THAT(program.query(QStringLiteral("select [操作员],[结余] from [现金表]")),
                ::testing::UnorderedElementsAre(QStringList{"ann", "0"}, QStringList{"bo", "0"}));
}

// Each book is within its range; together they go beyond it. The administrator's view only shows
// the sums, whatever 64 bits hold, while each operator's own view stays held to the range.
TEST(ledger_fill_for_the_administrator, shows_the_totals_of_books_that_together_go_beyond_one) {
    test_program program;
    start_with_users(program, {QStringLiteral("ann"), QStringLiteral("bo")}, QStringLiteral("ann"));
    // Each book holds 6e12. Together they make 1.2e13, beyond the sum that the earlier test
    // refuses for one operator.
    for (const QString& who : {QStringLiteral("ann"), QStringLiteral("bo")}) {
        ASSERT_TRUE(program.execute(
            QStringLiteral("insert into [收支表] ([日期],[消费方式],[收入],[支出],[结余],[操作员]) "
                           "values ('2026-01-01','现金消费',?,0,?,?)"),
            {real64{6e12}, real64{6e12}, who}));
    }
    program.discard();
    program.start_logged_in(admin, admin_password);

    // No out-of-range message is expected for the administrator's sums.
    EXPECT_TRUE(program.ui.shown().empty());
    ledger_grid& grid = *program.ctx().grid;
    EXPECT_EQ(grid.total_text(1), "2");
    EXPECT_EQ(grid.total_text(4), "12000000000000");
    EXPECT_EQ(grid.total_text(5), "0");
    EXPECT_EQ(grid.total_text(6), "12000000000000");
    EXPECT_EQ(grid.cell_text(2, 6), "12000000000000");
    EXPECT_THAT(program.query(QStringLiteral("select [操作员],[结余] from [现金表]")),
                ::testing::UnorderedElementsAre(QStringList{"ann", "0"}, QStringList{"bo", "0"}));
}

TEST(ledger_fill_for_the_administrator, per_user_mode_shows_no_rows) {
    test_program program;
    // The per-user mode must be written before start_with_users provisions tables.
    program.write_settings(QStringLiteral("[tables]\nmode=per-user\n"));
    start_with_users(program, {QStringLiteral("ann")}, admin);
    refresh_ledger(program.ctx());
    // Only the header row is left; no book row is loaded.
    EXPECT_EQ(program.ctx().grid->row_count(), 1);
    EXPECT_EQ(program.ctx().grid->total_text(1), "0");
    EXPECT_EQ(program.login().loaded_row_count, 0);
}

} // namespace
} // namespace fenvara::testing
