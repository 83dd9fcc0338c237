/*
 * Exercises the main window. It checks the menu bar's order and the greeting in the status bar,
 * including elapsed time and operator names holding % or markup. It also checks each way the about
 * window closes, and minimising with and without a tray. The main_window_layout fixture logs ann
 * in with two ledger rows, fills the grid and shows the window. Several layout tests then add a
 * row straight to the book. Whether that row shows tells a mere refit of the columns apart from a
 * rerun of the grid's query. Column 7 is the note column, whose width is derived from the window
 * width.
 */
#include "app/about_window.h"
#include "app/rollup_menu.h"
#include "core/ledger_grid.h"
#include "core/ledger_view.h"
#include "support/accessibility.h"
#include "support/book_fixture.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QMenuBar>
#include <QScrollBar>
#include <QTableView>
#include <QTest>
#include <QToolButton>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace fenvara::testing {
namespace {

using ::testing::ElementsAreArray;

TEST(main_window, has_its_menus_in_their_order_with_the_later_windows_disabled) {
    test_program program;
    program.create();
    QStringList menus;
    QStringList items;
    // Menus and their items are flattened in menu-bar order, with separators written as "-". A
    // disabled item would carry "(x)", which no expected text has.
    for (QAction* menu : program.window().menuBar()->actions()) {
        menus << menu->text();
        for (QAction* item : menu->menu()->actions()) {
            items << (item->isSeparator() ? QStringLiteral("-")
                                          : item->text() + (item->isEnabled() ? "" : "(x)"));
        }
    }
    EXPECT_THAT(menus, ElementsAreArray(
                           {"系统设置", "登录设置", "银行信息", "科目录入", "批量操作", "帮助"}));
    EXPECT_THAT(items, ElementsAreArray({"用户设置", "-", "初始现金户", "-", "备份数据库",
                                         "恢复数据库", "-", "初始化数据", "重新登录", "修改密码",
                                         "银行类别", "银行存取款", "收入科目", "支出科目",
                                         "批量添加", "批量修改", "批量删除", "帮助主题", "关于"}));
    EXPECT_EQ(program.window().windowTitle(), "FenvaraV2003");
}

TEST(main_window, the_greeting_counts_the_time_used) {
    test_program program;
    program.start_logged_in(admin, admin_password);
    // Each call to update_status_greeting counts one second. For example, 3661 calls give 1 hour,
    // 1 minute and 1 second, shown as "1 时 1 分 1 秒".
    const std::vector<std::pair<int, QString>> cases{
        {1, "0 时 0 分 1 秒"},      {59, "0 时 0 分 59 秒"},  {60, "0 时 1 分 0 秒"},
        {3599, "0 时 59 分 59 秒"}, {3661, "1 时 1 分 1 秒"},
    };
    // ticks carries over between cases, so each case adds only the calls needed to reach its own
    // count. After 59 calls, one more gives 60, which is shown as 1 minute and 0 seconds.
    int ticks = 0;
    for (const auto& [after, used] : cases) {
        for (; ticks < after; ++ticks) {
            program.window().update_status_greeting();
        }
        EXPECT_EQ(program.window().状态条1_文本->text(),
                  "  嗨！【系统管理员】您好，欢迎您的登录，感谢您使用[Fenvara]软件！登录时间：" +
                      program.login().start_time_text + "  已用时： " + used);
    }
}

TEST(main_window, the_greeting_keeps_a_percent_sign_in_a_name_as_text) {
    test_program program;
    // %1 is a QString::arg placeholder. The expected text shows the name survives literally rather
    // than being substituted, after one call's worth of time.
    start_with_users(program, {QStringLiteral("a%1b")}, QStringLiteral("a%1b"));
    program.window().update_status_greeting();
    EXPECT_EQ(program.window().状态条1_文本->text(),
              "  嗨！【a%1b】您好，欢迎您的登录，感谢您使用[Fenvara]软件！登录时间：" +
                  program.login().start_time_text + "  已用时： 0 时 0 分 1 秒");
}

TEST(main_window, the_greeting_shows_a_name_that_looks_like_markup_as_it_stands) {
    test_program program;
    start_with_users(program, {QStringLiteral("<u>u</u>")}, QStringLiteral("<u>u</u>"));
    program.window().update_status_greeting();
    const QLabel* greeting = program.window().状态条1_文本;
    // Either form shows the tags as characters. The label may be plain text, or it may be auto
    // text that Qt would not take for rich text.
    EXPECT_TRUE(greeting->textFormat() == Qt::PlainText ||
                (greeting->textFormat() == Qt::AutoText && !Qt::mightBeRichText(greeting->text())));
    EXPECT_TRUE(greeting->text().contains(QStringLiteral("【<u>u</u>】")));
}

TEST(main_window, each_part_of_the_about_window_closes_it) {
    test_program program;
    program.create();
    // Each pass opens a fresh about window and closes it through a different one of its four
    // parts.
    for (int part = 0; part < 4; ++part) {
        program.window().关于->trigger();
        auto* about = program.window().findChild<about_window*>();
        ASSERT_NE(about, nullptr);
        // The window must be parented to the main window, which is also what lets findChild locate
        // it.
        EXPECT_EQ(about->parent(), &program.window());
        const QPointer<about_window> watched(about);
        QLabel* const parts[] = {about->图片框1, about->透明标签1, about->透明标签2, about->标签1};
        // Only a click ends it.
        QTest::keyClick(about, Qt::Key_Escape);
        ASSERT_FALSE(watched.isNull()) << "part " << part;
        EXPECT_TRUE(about->isVisible());
        QTest::mouseClick(parts[part], Qt::LeftButton, {}, QPoint(2, 2));
        // The closed window is deleted through a deferred delete, which happens only when those
        // posted events are flushed. Only then does the QPointer turn null.
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(watched.isNull()) << "part " << part;
    }
}

// Esc is refused, so without a mouse the window closes through the press of its 关闭 part.
TEST(main_window, the_about_window_closes_on_the_press_of_its_close_part) {
    test_program program;
    program.create();
    program.window().关于->trigger();
    auto* about = program.window().findChild<about_window*>();
    ASSERT_NE(about, nullptr);
    const QPointer<about_window> watched(about);
    // The 标签1 part must present itself to accessibility as a button named 关闭 that has a press
    // action.
    QAccessibleInterface* part = QAccessible::queryAccessibleInterface(about->标签1);
    ASSERT_NE(part, nullptr);
    EXPECT_EQ(part->role(), QAccessible::Button);
    EXPECT_EQ(part->text(QAccessible::Name), QStringLiteral("关闭"));
    ASSERT_NE(part->actionInterface(), nullptr);
    part->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    // The first flush delivers what the press posted. The second runs the deferred delete.
    QApplication::sendPostedEvents();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(watched.isNull());
}

// The 关闭 part is the window's one stop of Tab; Space closes the window.
TEST(main_window, the_about_window_closes_on_space_at_its_close_part) {
    test_program program;
    program.create();
    program.window().关于->trigger();
    auto* about = program.window().findChild<about_window*>();
    ASSERT_NE(about, nullptr);
    const QPointer<about_window> watched(about);
    // tab_to has to reach 标签1 by Tab before Space is pressed on it.
    ASSERT_TRUE(tab_to(*about, QStringLiteral("标签1")));
    QTest::keyClick(about->标签1, Qt::Key_Space);
    QApplication::sendPostedEvents();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(watched.isNull());
}

class main_window_layout : public ::testing::Test {
protected:
    void SetUp() override {
        start_with_users(program, {QStringLiteral("ann")}, QStringLiteral("ann"));
        // The two rows fall in November and December, so month views and the default view hold
        // different rows.
        program.add_ledger_row(QStringLiteral("收支表"), "2026-11-30", QStringLiteral("现金消费"),
                               10, 0, "ann");
        program.add_ledger_row(QStringLiteral("收支表"), "2026-12-02", QStringLiteral("现金消费"),
                               20, 0, "ann");
        refresh_ledger(program.ctx());
        program.window().show();
    }
    ledger_grid& grid() { return *program.ctx().grid; }
    test_program program;
};

TEST_F(main_window_layout, a_narrow_window_snaps_to_its_design_width_without_reloading) {
    program.window().resize(1200, 500);
    // This row is added after the grid was filled, so it appears only if something reruns the
    // query.
    program.add_ledger_row(QStringLiteral("收支表"), "2026-12-03", QStringLiteral("现金消费"), 1, 0,
                           "ann");
    program.window().resize(600, 500);
    // Narrowed below its design width, the window snaps back to 769, and the note column takes its
    // narrow-window width of 175.
    EXPECT_EQ(program.window().width(), 769);
    EXPECT_EQ(grid().column_width(7), 175);
    // A count of 3 is what the two seeded rows give; compare the month-view test below, where one
    // loaded row gives 2. The added row did not load.
    EXPECT_EQ(grid().row_count(), 3);
}

TEST_F(main_window_layout, widening_the_default_view_only_fits_the_columns) {
    program.add_ledger_row(QStringLiteral("收支表"), "2026-12-03", QStringLiteral("现金消费"), 1, 0,
                           "ann");
    program.window().resize(1300, 500);
    EXPECT_EQ(grid().row_count(), 3);
    // Only the note column absorbs the extra width: window width minus the rollup menu minus 863.
    // The grid itself spans the window minus the rollup menu minus 12.
    EXPECT_EQ(grid().column_width(7), 1300 - program.window().rollup_menu_width() - 863);
    EXPECT_EQ(program.window().高级表格1->width(),
              1300 - program.window().rollup_menu_width() - 12);
}

// The note keeps its narrow-window width until the window leaves it more, then grows with the
// window: never narrower in a wider window, and no jump on the way.
TEST_F(main_window_layout, the_note_column_never_narrows_as_the_window_widens) {
    // The note width works out as the larger of 175 and (window width minus others). At others+175
    // it is still 175, at others+176 it becomes 176, and at others+300 it becomes 300.
    const int others = program.window().rollup_menu_width() + 863;
    const std::vector<std::pair<int, int>> window_and_note{
        {769, 175},          {900, 175},          {others - 1, 175},
        {others, 175},       {others + 1, 175},   {others + 40, 175},
        {others + 175, 175}, {others + 176, 176}, {others + 300, 300}};
    for (const auto& [window_width, note_width] : window_and_note) {
        program.window().resize(window_width, 500);
        EXPECT_EQ(grid().column_width(7), note_width) << "window " << window_width;
    }
}

// Where a column of each grid starts, seen from the main window.
int column_left(QTableView& view, int column) {
    // columnViewportPosition already reflects the horizontal scroll. Mapping to the view and
    // adding the view's x gives a position in the parent, so the two grids can be compared there.
    return view.viewport()->mapTo(&view, QPoint(view.columnViewportPosition(column), 0)).x() +
           view.x();
}

TEST_F(main_window_layout, the_totals_stay_under_their_columns_when_the_grid_scrolls_sideways) {
    QTableView& ledger = *program.window().高级表格1;
    QTableView& totals = *program.window().高级表格_尾;
    ASSERT_EQ(program.window().width(), 769);
    // Without a scroll range, the scrolled cases below would test nothing.
    ASSERT_GT(ledger.horizontalScrollBar()->maximum(), 0) << "the grid is wider than the window";

    const auto expect_aligned = [&](const char* when) {
        // Only the columns the totals grid has are compared, both for left edge and for width.
        for (int column = 0; column < ledger_grid::totals_column_count; ++column) {
            EXPECT_EQ(column_left(totals, column), column_left(ledger, column))
                << when << ", column " << column;
            EXPECT_EQ(totals.columnWidth(column), ledger.columnWidth(column))
                << when << ", column " << column;
        }
    };
    expect_aligned("unscrolled");
    ledger.horizontalScrollBar()->setValue(2);
    expect_aligned("scrolled by two columns");
    // A section resized by hand in the ledger must carry over to the totals grid's width.
    ledger.horizontalHeader()->resizeSection(2, 150);
    expect_aligned("a column widened by hand");
    ledger.horizontalScrollBar()->setValue(ledger.horizontalScrollBar()->maximum());
    expect_aligned("scrolled to the end");
    program.window().resize(820, 500);
    // The window is widened while scrolled to the end. The scroll must still be above 0, so
    // alignment is checked in a scrolled state.
    ASSERT_GT(ledger.horizontalScrollBar()->value(), 0);
    expect_aligned("the window widened while scrolled");
    ledger.horizontalScrollBar()->setValue(0);
    expect_aligned("scrolled back");
}

// A row written behind the view's back shows whether a resize ran the view's query again.
TEST_F(main_window_layout, widening_a_built_month_view_only_fits_the_columns) {
    program.window().卷帘式菜单1->setCurrentIndex(rollup_menu::query_group);
    // Item 3 of the query group is the month view. On a December today only the 2026-12-02 row is
    // in it.
    QTest::mouseClick(program.window().卷帘式菜单1->item_button(rollup_menu::query_group, 3),
                      Qt::LeftButton);
    ASSERT_EQ(grid().row_count(), 2);
    program.add_ledger_row(QStringLiteral("收支表"), "2026-12-03", QStringLiteral("现金消费"), 1, 0,
                           "ann");
    // At each width the note follows max(width − rollup − 863, 175), while the row count stays at
    // 2.
    for (const int width : {1250, 1258, 1300}) {
        program.window().resize(width, 500);
        EXPECT_EQ(grid().row_count(), 2) << "window " << width;
        EXPECT_EQ(grid().column_width(7),
                  std::max(width - program.window().rollup_menu_width() - 863, 175));
    }
    // loaded_row_count is still 1 and the grid is still marked built, so no resize reran the month
    // query despite the added 12-03 row.
    EXPECT_EQ(program.login().loaded_row_count, 1);
    EXPECT_TRUE(program.login().grid_built);
}

TEST_F(main_window_layout, widening_an_unbuilt_grid_runs_the_chosen_month_view_again) {
    program.window().卷帘式菜单1->setCurrentIndex(rollup_menu::query_group);
    QTest::mouseClick(program.window().卷帘式菜单1->item_button(rollup_menu::query_group, 3),
                      Qt::LeftButton);
    program.add_ledger_row(QStringLiteral("收支表"), "2026-12-03", QStringLiteral("现金消费"), 1, 0,
                           "ann");
    program.add_ledger_row(QStringLiteral("收支表"), "2026-11-01", QStringLiteral("现金消费"), 1, 0,
                           "ann");
    // As every change of the view leaves the grid until its next fill.
    program.login().grid_built = false;
    program.window().resize(1250, 500);
    EXPECT_THAT(program.grid_column(0), ElementsAreArray({"2026-12-02", "2026-12-03"}));
    EXPECT_TRUE(program.login().grid_built);
}

TEST_F(main_window_layout, a_minimise_keeps_the_state_before_it) {
    program.window().showMaximized();
    // Whatever state value maximising records must survive the minimise that follows it.
    EXPECT_EQ(program.login().remembered_window_state, 3);
    program.window().showMinimized();
    EXPECT_EQ(program.login().remembered_window_state, 3);
    // Without a tray a minimise stays an ordinary one.
    EXPECT_TRUE(program.window().isVisible());
}

TEST_F(main_window_layout, with_a_tray_a_minimise_hides_into_it_and_a_click_restores_the_state) {
    // With a tray, each pass starts from a normal or a maximised window. A minimise must hide the
    // window and show the tray icon. A Trigger on the icon must bring back the state from before
    // the minimise.
    program.os.tray = true;
    for (const bool maximised : {false, true}) {
        if (maximised) {
            program.window().showMaximized();
        } else {
            program.window().showNormal();
        }
        program.window().showMinimized();
        // Lets the window-state change from the minimise be handled before visibility is checked.
        QApplication::processEvents();
        EXPECT_FALSE(program.window().isVisible());
        EXPECT_TRUE(program.window().托盘图标->isVisible());
        program.window().handle_tray_icon(QSystemTrayIcon::Trigger);
        EXPECT_TRUE(program.window().isVisible());
        EXPECT_EQ(program.window().isMaximized(), maximised);
    }
}

} // namespace
} // namespace fenvara::testing
