// The small grids' adapter: the program's row numbers (header row 0, data rows, a totals row)
// on the view, and which cursor moves reach the window.

#include "core/small_grid.h"
#include "support/small_grid_clicks.h"

#include <QSignalSpy>
#include <QTest>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <optional>

namespace fenvara::testing {
namespace {

using ::testing::ElementsAre;

// A grid of three columns with a header, `data_rows` data rows and, when asked, a totals row.
class small_grid_test : public ::testing::Test {
protected:
    // Rebuilds the grid from scratch on each call: clear_rows keeps only the header row, so row 0
    // takes the header texts and append_row numbers the data rows from 1. Column 2's header is
    // never written, which the empty-header check relies on, and column 0 is given width 0. Column
    // 0 of data row i holds i*5+5, so rows 1 and 2 read 10 and 15.
    void fill(int data_rows, bool totals) {
        grid.clear_rows();
        grid.set_column_count(3);
        grid.set_cell(0, 0, QStringLiteral("编号"));
        grid.set_cell(0, 1, QStringLiteral("名称"));
        grid.set_column_width(0, 0);
        grid.set_column_width(1, 80);
        grid.set_column_width(2, 80);
        for (int i = 1; i <= data_rows; ++i) {
            const int row = grid.append_row();
            grid.set_cell(row, 0, QString::number(i * 5 + 5));
            grid.set_cell(row, 1, QStringLiteral("r%1").arg(i));
        }
        // When asked for, the totals row comes after the data rows and gets its label in column 1.
        if (totals) {
            grid.set_cell(grid.append_totals_row(), 1, QStringLiteral("合计："));
        }
    }

    // Clicks and key presses in the tests below go to this shown widget; the assertion stops the
    // test if the window is never exposed.
    void SetUp() override {
        grid.resize(300, 300);
        grid.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
    }

    // One grid per test; fill clears it first, so a test may fill it more than once.
    small_grid grid;
};

// Four rows are the header, two data rows and the totals row; data_row_count counts only the two
// in between.
TEST_F(small_grid_test, counts_the_header_as_row_0_and_the_totals_row_last) {
    fill(2, true);

    EXPECT_EQ(grid.row_count(), 4);
    EXPECT_EQ(grid.data_row_count(), 2);
    EXPECT_THAT(grid_column_texts(grid, 1), ElementsAre("名称", "r1", "r2", "合计："));
    // A column whose header was never written has an empty header, not a number.
    EXPECT_EQ(grid.cell_text(0, 2), "");
    EXPECT_EQ(grid.model()->headerData(2, Qt::Horizontal).toString(), "");
    // Outside the grid nothing is read or written.
    grid.set_cell(4, 1, QStringLiteral("x"));
    grid.set_cell(1, 3, QStringLiteral("x"));
    EXPECT_EQ(grid.cell_text(4, 1), "");
    EXPECT_EQ(grid.row_count(), 4);
    // The widths given in fill stay as they were, column 0 included at width 0.
    EXPECT_EQ(grid.column_width(0), 0);
    EXPECT_EQ(grid.column_width(1), 80);
}

// With a totals row present, append_row inserts before it: with one data row the new row is 2, and
// the totals row moves from 2 to 3.
TEST_F(small_grid_test, a_row_appended_after_the_totals_row_goes_before_it) {
    fill(1, true);
    const int row = grid.append_row();
    grid.set_cell(row, 1, QStringLiteral("late"));

    EXPECT_EQ(row, 2);
    EXPECT_THAT(grid_column_texts(grid, 1), ElementsAre("名称", "r1", "late", "合计："));
    // Asking again returns the existing totals row at its new place, 3, instead of adding a second
    // one.
    EXPECT_EQ(grid.append_totals_row(), 3) << "a grid has one totals row";
}

TEST_F(small_grid_test, clearing_keeps_the_header_row_only) {
    fill(3, true);
    grid.place_cursor(2, 1);

    // The cursor stood on data row 2; after clearing it rests on row 0, and the totals row goes
    // with the data rows.
    grid.clear_rows();

    EXPECT_EQ(grid.row_count(), 1);
    EXPECT_FALSE(grid.has_totals_row());
    EXPECT_EQ(grid.cell_text(0, 1), "名称");
    EXPECT_EQ(grid.cursor_row(), 0);
}

// One placement: the row given to place_cursor, the row the cursor must end on, and the data row
// current_data_row must report, which is empty for the header and totals rows.
struct cursor_case {
    const char* name;
    bool totals;
    int placed_row;
    int cursor_row;
    std::optional<int> data_row;
};

void PrintTo(const cursor_case& c, std::ostream* os) {
    *os << c.name;
}

class cursor_placing : public small_grid_test, public ::testing::WithParamInterface<cursor_case> {};

TEST_P(cursor_placing, tells_a_data_row_from_the_header_and_totals_rows_without_a_move_event) {
    const cursor_case& c = GetParam();
    fill(2, c.totals);
    // The spy starts after fill, so only place_cursor could add a signal.
    QSignalSpy moves(&grid, &small_grid::cursor_moved);

    grid.place_cursor(c.placed_row, 1);

    EXPECT_EQ(grid.cursor_row(), c.cursor_row);
    EXPECT_EQ(grid.current_data_row(), c.data_row);
    EXPECT_EQ(moves.count(), 0) << "a fill's own placing is no move of the user";
}

// With two data rows, rows 1 and 2 are data rows and row 3 is the totals row when there is one;
// without totals, row 3 is past the end and the cursor stays on row 0.
INSTANTIATE_TEST_SUITE_P(
    rows, cursor_placing,
    ::testing::Values(cursor_case{"a_data_row", true, 2, 2, 2},
                      cursor_case{"the_totals_row", true, 3, 3, std::nullopt},
                      cursor_case{"the_header_row", true, 0, 0, std::nullopt},
                      cursor_case{"beyond_the_last_row", false, 3, 0, std::nullopt},
                      cursor_case{"the_last_row_without_totals", false, 2, 2, 2}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(small_grid_test, the_users_clicks_move_the_cursor_and_are_announced) {
    fill(2, true);
    // The cursor starts on the totals row, so the click on row 1 is a real change of row.
    grid.place_cursor(3, 1);
    QSignalSpy moves(&grid, &small_grid::cursor_moved);

    click_grid_row(grid, 1);
    EXPECT_EQ(grid.cursor_row(), 1);
    EXPECT_EQ(moves.count(), 1);

    click_grid_row(grid, 3);
    EXPECT_EQ(grid.cursor_row(), 3);
    EXPECT_EQ(grid.current_data_row(), std::nullopt);
    EXPECT_EQ(moves.count(), 2);

    click_grid_header(grid);
    EXPECT_EQ(grid.cursor_row(), 0);
    EXPECT_EQ(moves.count(), 3);

    click_grid_header(grid);
    EXPECT_EQ(moves.count(), 3) << "a click on the header row where the cursor stands is no move";

    // The click on row 2 and the Up key each count as a move, 3 + 2 = 5, and Up from row 2 lands
    // on row 1.
    click_grid_row(grid, 2);
    QTest::keyClick(&grid, Qt::Key_Up);
    EXPECT_EQ(grid.cursor_row(), 1);
    EXPECT_EQ(moves.count(), 5);
}

TEST_F(small_grid_test, refilling_the_rows_is_no_move_of_the_user) {
    fill(2, true);
    click_grid_row(grid, 2);
    QSignalSpy moves(&grid, &small_grid::cursor_moved);

    fill(1, true);
    // After refilling with one data row, row 2 is the totals row; placing the cursor there emits
    // nothing, although the user had last clicked a data row 2.
    grid.place_cursor(2, 0);

    EXPECT_EQ(moves.count(), 0);
    EXPECT_EQ(grid.cursor_row(), 2);
}

TEST_F(small_grid_test, aligns_a_block_of_cells_header_row_included) {
    fill(2, false);
    // The block spans rows 0 to 1 and columns 1 to 2, as the four checks show: its corners take
    // the alignment, while row 2 and column 0 keep the empty default.
    grid.set_alignment(0, 1, 1, 2, Qt::AlignCenter);

    EXPECT_EQ(grid.alignment(0, 1), Qt::AlignCenter);
    EXPECT_EQ(grid.alignment(1, 2), Qt::AlignCenter);
    EXPECT_EQ(grid.alignment(2, 1), Qt::Alignment());
    EXPECT_EQ(grid.alignment(1, 0), Qt::Alignment());
}

} // namespace
} // namespace fenvara::testing
