// The toolbar and the ledger grid commands.

#include "book/entry_window.h"
#include "core/amounts.h"
#include "core/browse_steps.h"
#include "core/card_payment_rows.h"
#include "core/ledger_grid.h"
#include "core/ledger_view.h"
#include "platform/sql_identifier.h"
#include "support/book_fixture.h"

#include <QAction>
#include <QComboBox>
#include <QDialog>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QToolBar>
#include <functional>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace fenvara::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

const QString cash = QStringLiteral("现金消费");
const QString card = QStringLiteral("刷卡消费");
const QString deposit = QStringLiteral("存款");
const QString withdrawal = QStringLiteral("取款");
const QString ann = QStringLiteral("ann");
const QString bo = QStringLiteral("bo");

const QString confirm_delete = QStringLiteral("已经选择了一条记录，是否真的要删除该数据？");
const QString deleted = QStringLiteral("删除成功！");
const QString nothing_found = QStringLiteral("没有查到您要的记录！");
const QString choose_a_row_to_modify = QStringLiteral("请选择要修改的行！");

// Looks the command up by object name among the toolbar's children, so every toolbar action must
// carry its caption as its object name. ASSERT_NE in a void helper returns at once, so a missing
// caption fails the test and triggers nothing.
void trigger(test_program& program, const QString& caption) {
    QAction* action = program.window().工具条1->findChild<QAction*>(caption);
    ASSERT_NE(action, nullptr) << caption.toStdString();
    action->trigger();
}

// Yields nullptr while no entry window is a child of the main window; the tests use that to prove
// that a command opened nothing.
entry_window* open_entry_window(test_program& program) {
    return program.window().findChild<entry_window*>(QStringLiteral("entry_window"));
}

// Grid rows count from 1 for data, with 0 as the header row, while the view's model counts data
// rows from 0; grid row 2, for example, is model row 1. The point is the centre of the row's first
// cell.
QPoint row_centre(test_program& program, int row) {
    QTableView& view = *program.window().高级表格1;
    return view.visualRect(view.model()->index(row - 1, 0)).center();
}

// A click on a data row puts the cursor there, as it does for a person.
void click_row(test_program& program, int row) {
    QTest::mouseClick(program.window().高级表格1->viewport(), Qt::LeftButton, {},
                      row_centre(program, row));
}

// A double click reaches a widget as a press and release followed by the double-click event; Qt
// Test's mouseDClick on a widget sends only the last, so the click comes first.
void double_click_row(test_program& program, int row) {
    click_row(program, row);
    QTest::mouseDClick(program.window().高级表格1->viewport(), Qt::LeftButton, {},
                       row_centre(program, row));
}

// With no data rows the viewport's centre lies under no row, so the double click reaches the grid
// with nothing under it.
void double_click_empty_grid(test_program& program) {
    QTest::mouseDClick(program.window().高级表格1->viewport(), Qt::LeftButton, {},
                       program.window().高级表格1->viewport()->rect().center());
}

// The header has its own viewport, so the double click is sent there, 10 pixels into the first
// section and halfway down, and never reaches the table's viewport.
void double_click_header(test_program& program) {
    QHeaderView& header = *program.window().高级表格1->horizontalHeader();
    QTest::mouseDClick(header.viewport(), Qt::LeftButton, {},
                       QPoint(header.sectionViewportPosition(0) + 10, header.height() / 2));
}

// A program logged in as ann, with bo as a second user, its main window shown.
class toolbar_commands : public ::testing::Test {
protected:
    // Runs in the shared table mode, which the tests that write the literal table [收支表] depend on.
    void SetUp() override { start_as(ann); }

    // The settings are written before the start so that the start reads the per-user mode. The
    // window is shown because visualRect, and so the row clicks, need a laid-out view.
    void start_as(const QString& user, table_mode mode = table_mode::shared) {
        if (mode == table_mode::per_user) {
            program.write_settings(QStringLiteral("[tables]\nmode=per-user\n"));
        }
        start_with_users(program, {ann, bo}, user);
        program.window().show();
    }

    // A row of ann's book, in the ledger table of the table mode.
    void add_row(const QString& date, const QString& kind, float income, float expense,
                 const QString& note, const QString& card_number = {}, const QString& bank = {}) {
        // 编号 is left out, so the database numbers the row and ledger_rows, ordered by 编号, lists
        // rows in insertion order. 结余 is income minus expense: income 10 and expense 0 store 10,
        // income 0 and expense 3 store -3. The table name comes from the login, so the row lands
        // in ann's table in either table mode.
        ASSERT_TRUE(program.execute(
            QStringLiteral("insert into %1 ([日期],[消费方式],[说明],[收入],[支出],[结余],[卡号],"
                           "[操作员],[银行]) values (?,?,?,?,?,?,?,?,?)")
                .arg(quote_identifier(program.login().tables.ledger)),
            {date, kind, note, real32{income}, real32{expense}, real32{income - expense},
             card_number, ann, bank}))
            << program.ctx().数据库连接1.last_error().toStdString();
    }

    // Cash rows of ann, one a day from 2026-01-01, shown in the grid.
    void show_days(int days) {
        // The day is zero-padded to two digits, so day 3 gives 2026-01-03 with income 3 and the
        // note 第3天. The grid is refreshed once, after all the inserts.
        for (int day = 1; day <= days; ++day) {
            add_row(QStringLiteral("2026-01-%1").arg(day, 2, 10, QChar(u'0')), cash,
                    static_cast<float>(day), 0, QStringLiteral("第%1天").arg(day));
        }
        refresh_ledger(program.ctx());
    }

    ledger_grid& grid() { return *program.ctx().grid; }

    // The dates of ann's stored ledger rows.
    std::vector<QStringList> ledger_rows() {
        // Each result row is a one-element list holding the date.
        return program.query(QStringLiteral("select [日期] from %1 order by [编号]")
                                 .arg(quote_identifier(program.login().tables.ledger)));
    }

    test_program program;
};

// 13 entries means separators at the even positions 0 to 12 and the six commands at the odd
// positions 1 to 11; each command's tooltip must equal its caption.
TEST_F(toolbar_commands, the_toolbar_holds_six_commands_between_separators) {
    const QList<QAction*> entries = program.window().工具条1->actions();
    ASSERT_EQ(entries.size(), 13);
    QStringList captions;
    for (int position = 0; position < entries.size(); ++position) {
        QAction* entry = entries[position];
        EXPECT_EQ(entry->isSeparator(), position % 2 == 0) << position;
        if (!entry->isSeparator()) {
            captions << entry->text();
            EXPECT_EQ(entry->toolTip(), entry->text());
        }
    }
    EXPECT_THAT(captions,
                ElementsAre("添加帐目", "修改帐目", "删除帐目", "打印预览", "打印记录", "退出"));
}

// ---- the administrator ----

struct refused_case {
    // The name becomes the test name and what PrintTo prints; act runs the command; message is the
    // box text that must be shown.
    const char* name;
    std::function<void(test_program&)> act;
    QString message;
};

// Without this gtest would print the parameter as raw bytes, std::function included.
void PrintTo(const refused_case& c, std::ostream* os) {
    *os << c.name;
}

// The empty SetUp keeps the fixture's SetUp from logging ann in, since these tests must add ann's
// rows before the administrator starts.
class administrator_refused : public toolbar_commands,
                              public ::testing::WithParamInterface<refused_case> {
protected:
    // Each test starts its own program: ann's rows first, then the administrator.
    void SetUp() override {}
};

TEST_P(administrator_refused, with_the_message_and_nothing_changed) {
    // The rows are added while ann is logged in because add_row writes to the login's ledger
    // table. After the administrator starts, row_count 3 is the header plus the two rows. The mode
    // and the remembered row are kept so the test can show that the refusal changes neither.
    start_with_users(program, {ann}, ann);
    add_row("2026-01-01", cash, 10, 0, "一");
    add_row("2026-01-02", cash, 0, 3, "二");
    program.discard();
    program.start_logged_in(admin, admin_password);
    program.window().show();
    ASSERT_EQ(grid().row_count(), 3);
    click_row(program, 1);
    const grid_mode mode = program.login().mode;
    const int remembered = program.login().remembered_grid_row;
    // The message is queued before the command runs; all_used then proves that it was shown.
    program.ui.expect_message(GetParam().message);

    GetParam().act(program);

    EXPECT_TRUE(program.ui.all_used());
    EXPECT_EQ(open_entry_window(program), nullptr);
    EXPECT_EQ(program.login().mode, mode);
    EXPECT_EQ(program.login().remembered_grid_row, remembered);
    // Both stored rows are still there, so the refusal wrote nothing.
    EXPECT_EQ(ledger_rows().size(), 2u);
}

// The lambda makes each case's name the test name. The double-click case goes through the same
// click and double click as a person's, and is refused with the same message as modify.
INSTANTIATE_TEST_SUITE_P(
    commands, administrator_refused,
    ::testing::Values(
        refused_case{"add", [](test_program& p) { trigger(p, QStringLiteral("添加帐目")); },
                     QStringLiteral("【系统管理员】不可以添加记录！")},
        refused_case{"modify", [](test_program& p) { trigger(p, QStringLiteral("修改帐目")); },
                     QStringLiteral("【系统管理员】不可以修改记录！")},
        refused_case{"double_click", [](test_program& p) { double_click_row(p, 1); },
                     QStringLiteral("【系统管理员】不可以修改记录！")},
        refused_case{"delete", [](test_program& p) { trigger(p, QStringLiteral("删除帐目")); },
                     QStringLiteral("【系统管理员】不可以删除记录！")}),
    [](const auto& info) { return std::string(info.param.name); });

// Each dialog is rejected as it opens, so both print commands return without printing. Answering
// no to the backup question on exit still ends the program.
TEST_F(toolbar_commands, the_administrator_may_preview_print_and_exit) {
    add_row("2026-01-01", cash, 10, 0, "一");
    program.discard();
    program.start_logged_in(admin, admin_password);
    for (const QString& dialog :
         {QStringLiteral("print_preview"), QStringLiteral("print_dialog")}) {
        program.ui.on_modal(dialog, [](QDialog& window) { window.reject(); });
    }
    trigger(program, QStringLiteral("打印预览"));
    trigger(program, QStringLiteral("打印记录"));
    EXPECT_TRUE(program.ui.all_used());

    program.ui.expect_message(QStringLiteral("是否备份数据库？"), box_answer::no);
    trigger(program, QStringLiteral("退出"));
    EXPECT_TRUE(program.ui.program_ended());
}

// ---- add and modify ----

TEST_F(toolbar_commands, add_opens_the_entry_window_for_a_new_row) {
    // Two days are shown so that the grid has data rows, which add does not need. The window is
    // not modal, its 编号 field stays empty for a new row, and the login's mode becomes add.
    show_days(2);
    trigger(program, QStringLiteral("添加帐目"));
    entry_window* entry = open_entry_window(program);
    ASSERT_NE(entry, nullptr);
    EXPECT_TRUE(entry->isVisible());
    EXPECT_FALSE(entry->isModal());
    EXPECT_EQ(entry->windowTitle(), QStringLiteral("收支信息录入"));
    EXPECT_EQ(entry->编辑框_编号->text(), QString());
    EXPECT_EQ(program.login().mode, grid_mode::add);
}

// rows is how many days are shown before the command runs.
struct no_row_case {
    const char* name;
    int rows;
    std::function<void(test_program&)> act;
};

void PrintTo(const no_row_case& c, std::ostream* os) {
    *os << c.name;
}

class modify_without_a_data_row : public toolbar_commands,
                                  public ::testing::WithParamInterface<no_row_case> {};

// The grid mode is read before the command so the test can show that the refusal leaves it alone.
TEST_P(modify_without_a_data_row, asks_for_a_row_and_opens_nothing) {
    show_days(GetParam().rows);
    const grid_mode mode = program.login().mode;
    program.ui.expect_message(choose_a_row_to_modify);

    GetParam().act(program);

    EXPECT_TRUE(program.ui.all_used());
    EXPECT_EQ(open_entry_window(program), nullptr);
    EXPECT_EQ(program.login().mode, mode);
}

INSTANTIATE_TEST_SUITE_P(
    grids, modify_without_a_data_row,
    ::testing::Values(no_row_case{"toolbar_on_an_empty_grid", 0,
                                  [](test_program& p) {
                                      trigger(p, QStringLiteral("修改帐目"));
                                  }},
                      no_row_case{"toolbar_on_the_header_row", 3,
                                  [](test_program& p) {
                                      // The cursor is put on the header row directly, as a click
                                      // on the header does not move it there.
                                      p.ctx().grid->set_cursor(0);
                                      trigger(p, QStringLiteral("修改帐目"));
                                  }},
                      no_row_case{"double_click_on_an_empty_grid", 0, double_click_empty_grid},
                      no_row_case{"double_click_on_the_header_row", 3, double_click_header}),
    [](const auto& info) { return std::string(info.param.name); });

// double_click picks the way the command is reached: true for a double click on the row, false for
// a click followed by the toolbar command.
struct modify_case {
    const char* name;
    QString kind;
    bool double_click;
};

void PrintTo(const modify_case& c, std::ostream* os) {
    *os << c.name;
}

class modify_opens_the_entry_window : public toolbar_commands,
                                      public ::testing::WithParamInterface<modify_case> {};

TEST_P(modify_opens_the_entry_window, on_the_row_under_the_cursor) {
    const modify_case& c = GetParam();
    // Row 2 carries the kind under test, with a card number and bank, and is flanked by cash rows.
    // Column 10 of the grid holds 编号, read before the command so it can be compared with what the
    // entry window loads.
    add_row("2026-01-01", cash, 100, 0, "一");
    add_row("2026-01-02", c.kind, 0, 40, "二", "6222001", "工商银行");
    add_row("2026-01-03", cash, 0, 5, "三");
    refresh_ledger(program.ctx());
    const QString id = grid().cell_text(2, 10);

    if (c.double_click) {
        double_click_row(program, 2);
    } else {
        click_row(program, 2);
        trigger(program, QStringLiteral("修改帐目"));
    }

    entry_window* entry = open_entry_window(program);
    ASSERT_NE(entry, nullptr);
    EXPECT_TRUE(entry->isVisible());
    // Modify gives the window a different title from add. The record label shows the grid row
    // number, 2 here.
    EXPECT_EQ(entry->windowTitle(), QStringLiteral("收支信息修改"));
    EXPECT_EQ(entry->编辑框_编号->text(), id);
    EXPECT_EQ(entry->组合框_消费方式->currentText(), c.kind);
    EXPECT_EQ(entry->编辑框_说明->text(), QStringLiteral("二"));
    EXPECT_EQ(entry->透明标签_记录数->text(), QStringLiteral("2"));
    EXPECT_EQ(program.login().mode, grid_mode::modify);
}

INSTANTIATE_TEST_SUITE_P(
    kinds, modify_opens_the_entry_window,
    ::testing::Values(modify_case{"cash_row_from_the_toolbar", cash, false},
                      modify_case{"card_payment_by_double_click", card, true},
                      modify_case{"deposit_row_from_the_toolbar", deposit, false},
                      modify_case{"withdrawal_row_by_double_click", withdrawal, true}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- delete ----

struct refused_delete_case {
    const char* name;
    QString kind; // of row 2; empty: the cursor stands on the header row
    QString message;
};

void PrintTo(const refused_delete_case& c, std::ostream* os) {
    *os << c.name;
}

class delete_refused : public toolbar_commands,
                       public ::testing::WithParamInterface<refused_delete_case> {};

// A refused delete still sets the mode to remove and remembers the cursor row. row_count 4 is the
// header plus the three stored rows.
TEST_P(delete_refused, deletes_nothing_and_keeps_the_grid_mode_and_row) {
    const refused_delete_case& c = GetParam();
    add_row("2026-01-01", cash, 100, 0, "一");
    // The header-row case still needs a row 2, so it stores a cash row there.
    add_row("2026-01-02", c.kind.isEmpty() ? cash : c.kind, 50, 0, "二", "6222001", "工商银行");
    add_row("2026-01-03", cash, 0, 5, "三");
    refresh_ledger(program.ctx());
    // An empty kind puts the cursor on the header row, 0, and not on row 2.
    const int row = c.kind.isEmpty() ? 0 : 2;
    grid().set_cursor(row);
    program.ui.expect_message(c.message);

    trigger(program, QStringLiteral("删除帐目"));

    EXPECT_TRUE(program.ui.all_used());
    EXPECT_EQ(program.login().mode, grid_mode::remove);
    EXPECT_EQ(program.login().remembered_grid_row, row);
    EXPECT_EQ(ledger_rows().size(), 3u);
    EXPECT_EQ(grid().row_count(), 4);
}

INSTANTIATE_TEST_SUITE_P(
    rows, delete_refused,
    ::testing::Values(
        refused_delete_case{"deposit", deposit,
                            QStringLiteral("删除 [存款] 或 [取款] 记录请从 主菜单 [银行信息] 选择 "
                                           "[银行存取款] 进行操作！")},
        refused_delete_case{"withdrawal", withdrawal,
                            QStringLiteral("删除 [存款] 或 [取款] 记录请从 主菜单 [银行信息] 选择 "
                                           "[银行存取款] 进行操作！")},
        refused_delete_case{"header_row", {}, QStringLiteral("请选择要删除的行！")}),
    [](const auto& info) { return std::string(info.param.name); });

// Answering no leaves everything as it was before the delete except the mode, which is remove, and
// the remembered row, which is the clicked row 2.
TEST_F(toolbar_commands, no_to_the_confirmation_deletes_nothing) {
    show_days(3);
    click_row(program, 2);
    program.ui.expect_message(confirm_delete, box_answer::no);

    trigger(program, QStringLiteral("删除帐目"));

    // Exactly one box is shown: the yes/no question titled 删除记录, with no success message after it.
    ASSERT_EQ(program.ui.shown().size(), 1u);
    EXPECT_EQ(program.ui.shown()[0].style, box_style::yes_no_question);
    EXPECT_EQ(program.ui.shown()[0].title, QStringLiteral("删除记录"));
    EXPECT_EQ(ledger_rows().size(), 3u);
    EXPECT_EQ(grid().cursor_row(), 2);
    EXPECT_EQ(program.login().mode, grid_mode::remove);
    EXPECT_EQ(program.login().remembered_grid_row, 2);
}

// deleted_row is the grid row clicked, cursor_after is where the cursor is after the refill, and
// dates_after lists the stored dates in grid order.
struct delete_case {
    const char* name;
    int rows;
    int deleted_row;
    int cursor_after;
    QStringList dates_after;
};

void PrintTo(const delete_case& c, std::ostream* os) {
    *os << c.name;
}

class delete_a_row : public toolbar_commands, public ::testing::WithParamInterface<delete_case> {};

// After the delete the grid is refilled and the cursor goes back to the same row number if that
// row still exists, else to row 1. With 5 rows, deleting row 2 leaves 4 rows and the cursor on row
// 2, the former row 3; deleting row 5 leaves no row 5, so the cursor goes to row 1.
TEST_P(delete_a_row, refreshes_the_grid_and_puts_the_cursor_back_on_the_row_number) {
    const delete_case& c = GetParam();
    show_days(c.rows);
    click_row(program, c.deleted_row);
    program.ui.expect_message(confirm_delete, box_answer::yes);
    program.ui.expect_message(deleted);
    // Deleting the only row leaves an empty book, and the refill then reports that nothing was
    // found.
    if (c.dates_after.isEmpty()) {
        program.ui.expect_message(nothing_found);
    }

    trigger(program, QStringLiteral("删除帐目"));

    EXPECT_TRUE(program.ui.all_used());
    EXPECT_THAT(program.grid_column(0), ElementsAreArray(c.dates_after));
    // Total cell 1 holds the count of data rows.
    EXPECT_EQ(grid().total_text(1), QString::number(c.dates_after.size()));
    EXPECT_EQ(grid().cursor_row(), c.cursor_after);
    std::vector<QStringList> stored;
    for (const QString& date : c.dates_after) {
        stored.push_back({date});
    }
    EXPECT_EQ(ledger_rows(), stored);
    // A completed delete resets the remembered row to 0.
    EXPECT_EQ(program.login().remembered_grid_row, 0);
}

INSTANTIATE_TEST_SUITE_P(
    rows, delete_a_row,
    ::testing::Values(
        delete_case{"row_2_of_5_leaves_the_former_row_3_under_the_cursor",
                    5,
                    2,
                    2,
                    {"2026-01-01", "2026-01-03", "2026-01-04", "2026-01-05"}},
        delete_case{
            "the_first_of_5", 5, 1, 1, {"2026-01-02", "2026-01-03", "2026-01-04", "2026-01-05"}},
        delete_case{"the_last_of_5_goes_to_row_1",
                    5,
                    5,
                    1,
                    {"2026-01-01", "2026-01-02", "2026-01-03", "2026-01-04"}},
        delete_case{"the_only_row_leaves_an_empty_book", 1, 1, 0, {}}),
    [](const auto& info) { return std::string(info.param.name); });

// The query shows only ann's rows from 2026-01-03 on, so the grid holds the header plus 03, 04 and
// 05. grid_built is cleared so that the fill rebuilds the grid from that record set.
TEST_F(toolbar_commands, a_delete_while_a_period_view_is_shown_returns_to_the_default_view) {
    show_days(5);
    program.ctx().记录集1.open(
        QStringLiteral("SELECT * FROM [收支表] WHERE [操作员]=? AND [日期]>=? ORDER BY [日期]"),
        {ann, QStringLiteral("2026-01-03")});
    program.login().grid_built = false;
    fill_ledger_grid(program.ctx(), false);
    ASSERT_EQ(grid().row_count(), 4);
    click_row(program, 2); // 2026-01-04
    program.ui.expect_message(confirm_delete, box_answer::yes);
    program.ui.expect_message(deleted);

    trigger(program, QStringLiteral("删除帐目"));

    // The refill after the delete shows all of ann's rows, not the period, and the cursor keeps
    // row number 2, which now holds 2026-01-02.
    EXPECT_THAT(program.grid_column(0),
                ElementsAre("2026-01-01", "2026-01-02", "2026-01-03", "2026-01-05"));
    EXPECT_EQ(grid().cursor_row(), 2);
}

// Row 2 is double clicked so the entry window opens in modify mode on that row.
TEST_F(toolbar_commands, a_delete_from_the_entry_window_shows_the_row_the_cursor_lands_on) {
    show_days(4);
    double_click_row(program, 2);
    entry_window* entry = open_entry_window(program);
    ASSERT_NE(entry, nullptr);
    // The 编号 values are read before the delete, because the refill moves each row up by one.
    const QString former_row_3 = grid().cell_text(3, 10);
    const QString former_row_4 = grid().cell_text(4, 10);
    program.ui.expect_message(confirm_delete, box_answer::yes);
    program.ui.expect_message(deleted);

    QTest::mouseClick(entry->按钮_删除, Qt::LeftButton);

    EXPECT_TRUE(program.ui.all_used());
    ASSERT_EQ(open_entry_window(program), entry);
    // The cursor stays on row 2, which now holds the former row 3, and the window shows that row.
    // Afterwards the login no longer counts the window as open and the remembered row is 0.
    EXPECT_EQ(entry->编辑框_编号->text(), former_row_3);
    EXPECT_EQ(entry->透明标签_记录数->text(), QStringLiteral("2"));
    EXPECT_FALSE(program.login().entry_window_open);
    EXPECT_EQ(program.login().remembered_grid_row, 0);

    // The browse steps still follow the grid; a later fill no longer reloads the window.
    run_browse_step(program.ctx(), browse_step::next);
    // The next step moves to row 3, the former row 4, and loads it.
    EXPECT_EQ(entry->编辑框_编号->text(), former_row_4);
    entry->编辑框_说明->setText(QStringLiteral("正在修改"));
    // The note typed into the window survives the refresh, so the fill did not reload the window.
    refresh_ledger(program.ctx());
    EXPECT_EQ(entry->编辑框_说明->text(), QStringLiteral("正在修改"));
}

// ---- 编号 beyond what a real holds ----

// bo's row 2^53 and ann's row 2^53 + 1 in the shared ledger table, as a database from elsewhere
// may number them: read through a real, ann's 编号 names bo's row.
constexpr qint64 bos_row = qint64{1} << 53;
// 2^53 + 1 is the first integer that a 64-bit double cannot hold; it rounds to 2^53, which is bo's
// 编号.
constexpr qint64 anns_row = bos_row + 1;

struct row_id_case {
    const char* name;
    bool every_operator; // the grid shows a query over the whole table rather than ann's book
    int cursor;          // the grid row under the cursor
    QStringList messages_after_the_confirmation;
    std::vector<QStringList> rows_left; // 编号 and 操作员 of the stored rows
};

void PrintTo(const row_id_case& c, std::ostream* os) {
    *os << c.name;
}

class rows_past_2_to_53 : public toolbar_commands,
                          public ::testing::WithParamInterface<row_id_case> {
protected:
    // The fixture's SetUp logs ann in first, in the shared mode, whose ledger table is [收支表]. The
    // whole-table query, ordered by 编号, puts bo's row at grid row 1 and ann's at row 2; ann's own
    // book shows only her row, at row 1.
    void SetUp() override {
        toolbar_commands::SetUp();
        add_numbered_row(bos_row, bo, QStringLiteral("bo的"));
        add_numbered_row(anns_row, ann, QStringLiteral("ann的"));
        if (GetParam().every_operator) {
            // As a query's result may show the shared table's rows of more than one operator.
            ASSERT_TRUE(program.ctx().记录集1.open(
                QStringLiteral("SELECT * FROM [收支表] ORDER BY [编号]")));
            program.login().grid_built = false;
            fill_ledger_grid(program.ctx(), false);
        } else {
            refresh_ledger(program.ctx());
        }
        // The cursor is set directly so each case can stand on bo's row or ann's.
        grid().set_cursor(GetParam().cursor);
    }

    // 编号 is given explicitly, and the table name is the shared one, which is why this fixture
    // keeps the shared mode.
    void add_numbered_row(qint64 id, const QString& operator_name, const QString& note) {
        ASSERT_TRUE(program.execute(
            QStringLiteral("insert into [收支表] ([编号],[日期],[消费方式],[说明],[收入],[支出],"
                           "[结余],[操作员]) values (?,?,?,?,?,?,?,?)"),
            {id, QStringLiteral("2026-01-01"), cash, note, real32{0}, real32{5}, real32{-5},
             operator_name}))
            << program.ctx().数据库连接1.last_error().toStdString();
    }

    std::vector<QStringList> stored_rows() {
        return program.query(
            QStringLiteral("select [编号],[操作员] from [收支表] order by [编号]"));
    }
};

// The expected rows hold 编号 as decimal text, the way the query returns it.
const QStringList bos_stored{QString::number(bos_row), bo};
const QStringList anns_stored{QString::number(anns_row), ann};

// The delete takes exactly the row under the cursor, and only when it is the operator's own.
TEST_P(rows_past_2_to_53, the_delete_takes_exactly_the_operators_row_under_the_cursor) {
    const row_id_case& c = GetParam();
    program.ui.expect_message(confirm_delete, box_answer::yes);
    for (const QString& message : c.messages_after_the_confirmation) {
        program.ui.expect_message(message);
    }

    trigger(program, QStringLiteral("删除帐目"));

    EXPECT_TRUE(program.ui.all_used());
    EXPECT_EQ(stored_rows(), c.rows_left);
}

// The entry window opens on exactly the row under the cursor.
TEST_P(rows_past_2_to_53, modify_loads_exactly_the_row_under_the_cursor) {
    // Column 10 is 编号 and column 7 is the note; each is read from the grid row under the cursor.
    const QString id = grid().cell_text(GetParam().cursor, 10);
    const QString note = grid().cell_text(GetParam().cursor, 7);

    trigger(program, QStringLiteral("修改帐目"));

    entry_window* entry = open_entry_window(program);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->编辑框_编号->text(), id);
    EXPECT_EQ(entry->编辑框_说明->text(), note);
}

// Row 1 in ann's own book and row 2 in the whole-table query are both ann's row; row 1 in the
// whole-table query is bo's.
INSTANTIATE_TEST_SUITE_P(
    cursors, rows_past_2_to_53,
    ::testing::Values(
        row_id_case{"own_row_in_the_own_book", false, 1, {deleted, nothing_found}, {bos_stored}},
        row_id_case{
            "own_row_among_every_operators", true, 2, {deleted, nothing_found}, {bos_stored}},
        // Nothing is written and the grid stays as it was.
        row_id_case{"another_operators_row",
                    true,
                    1,
                    {QStringLiteral("删除失败！")},
                    {bos_stored, anns_stored}}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- card payments ----

const QString card_number = QStringLiteral("6222020200112233");
const QString bank_name = QStringLiteral("工商银行");

// Each card payment test runs once per table mode, because the ledger and bank movement tables
// differ between the modes.
struct mode_case {
    const char* name;
    table_mode mode;
};

void PrintTo(const mode_case& c, std::ostream* os) {
    *os << c.name;
}

class card_payment_delete : public toolbar_commands,
                            public ::testing::WithParamInterface<mode_case> {
protected:
    // This replaces the fixture's SetUp rather than calling it, so the program starts once, in the
    // case's mode.
    void SetUp() override { start_as(ann, GetParam().mode); }

    // The amount goes to 取款 with 存款 at 0, so 结余 is its negative: 12.3 stores -12.3.
    void add_bank_row(const QString& date, float amount, const QString& note,
                      const QString& operator_name) {
        ASSERT_TRUE(program.execute(
            QStringLiteral("insert into %1 ([日期],[银行],[卡号],[存款],[取款],[结余],[说明],"
                           "[操作员]) values (?,?,?,?,?,?,?,?)")
                .arg(quote_identifier(program.login().tables.bank_movements)),
            {date, bank_name, card_number, real32{0}, real32{amount}, real32{-amount}, note,
             operator_name}));
    }

    // A card payment as the entry window writes it: the ledger row and its card payment row.
    void add_card_payment(const QString& date, float amount, const QString& note) {
        // The ledger row takes the card kind with the card number and bank; the key then repeats
        // the date, bank, card and amount, in cents, for the matching bank movement row.
        add_row(date, card, 0, amount, note, card_number, bank_name);
        card_payment_key key;
        key.date = date;
        key.bank = bank_name;
        key.card = card_number;
        key.withdrawal = cents(amount);
        ASSERT_TRUE(insert_card_payment_row(program.ctx(), key));
    }

    // Rows come in insertion order, so the look-alikes added first come first.
    std::vector<QStringList> bank_rows() {
        return program.query(
            QStringLiteral("select [日期],[取款],[说明],[操作员] from %1 order by [编号]")
                .arg(quote_identifier(program.login().tables.bank_movements)));
    }
};

// One look-alike is bo's, with the card kind as its note; the other is ann's, with another note;
// both share the card payment's date, bank, card and amount. The card payment sorts after the
// 2026-02-01 cash row, so it is grid row 2.
TEST_P(card_payment_delete, takes_its_card_payment_row_and_leaves_the_look_alikes) {
    // The look-alikes come first, so that a match by fewer values would take one of them.
    add_bank_row("2026-02-03", 12.3f, card, bo);
    add_bank_row("2026-02-03", 12.3f, QStringLiteral("取款到现金户"), ann);
    add_row("2026-02-01", cash, 500, 0, "工资");
    add_card_payment("2026-02-03", 12.3f, "超市");
    refresh_ledger(program.ctx());
    click_row(program, 2);
    program.ui.expect_message(confirm_delete, box_answer::yes);
    program.ui.expect_message(deleted);

    trigger(program, QStringLiteral("删除帐目"));

    EXPECT_THAT(ledger_rows(), ElementsAre(QStringList{"2026-02-01"}));
    EXPECT_THAT(bank_rows(), ElementsAre(QStringList{"2026-02-03", "12.3", card, bo},
                                         QStringList{"2026-02-03", "12.3",
                                                     QStringLiteral("取款到现金户"), ann}));
}

TEST_P(card_payment_delete, of_two_equal_card_payments_takes_one_card_payment_row) {
    add_card_payment("2026-02-03", 40, "加油");
    add_card_payment("2026-02-03", 40, "加油");
    refresh_ledger(program.ctx());
    // Each pass deletes row 1 and must take one ledger row and one bank row, leaving one of each
    // after the first pass and none after the second. The second pass empties the book, so
    // nothing-found follows.
    for (std::size_t left = 1; left <= 2; ++left) {
        click_row(program, 1);
        program.ui.expect_message(confirm_delete, box_answer::yes);
        program.ui.expect_message(deleted);
        if (left == 2) {
            program.ui.expect_message(nothing_found);
        }
        trigger(program, QStringLiteral("删除帐目"));
        EXPECT_EQ(ledger_rows().size(), 2 - left);
        EXPECT_EQ(bank_rows().size(), 2 - left);
    }
}

// The withdrawal is read back from the grid's text: a text that rounded the amount would miss
// the card payment row and leave it behind.
TEST_P(card_payment_delete, of_an_amount_a_32_bit_text_would_round_takes_its_card_payment_row) {
    // 1500000.25 has nine significant digits and is exact in a float, since floats near 1.5
    // million are 0.125 apart; a text with seven significant digits would read back 1500000 and
    // match no bank row.
    add_card_payment("2026-02-03", 1500000.25f, "电脑");
    refresh_ledger(program.ctx());
    click_row(program, 1);
    program.ui.expect_message(confirm_delete, box_answer::yes);
    program.ui.expect_message(deleted);
    program.ui.expect_message(nothing_found);

    trigger(program, QStringLiteral("删除帐目"));

    EXPECT_TRUE(program.ui.all_used());
    EXPECT_TRUE(ledger_rows().empty());
    EXPECT_TRUE(bank_rows().empty());
}

// The grid still shows a card payment that was deleted since it was filled, with its card
// payment row; a look-alike card payment and its card payment row stay.
TEST_P(card_payment_delete, of_a_row_gone_meanwhile_fails_and_deletes_nothing) {
    // Two identical card payments are stored and shown; then, behind the grid's back, the ledger
    // row under the cursor and the bank row with the lowest 编号, the first one inserted, are
    // deleted.
    add_card_payment("2026-02-03", 40, "加油");
    add_card_payment("2026-02-03", 40, "加油");
    refresh_ledger(program.ctx());
    click_row(program, 1);
    const qint64 gone = grid().cell_text(1, 10).toLongLong();
    ASSERT_TRUE(program.execute(QStringLiteral("delete from %1 where [编号]=?")
                                    .arg(quote_identifier(program.login().tables.ledger)),
                                {gone}));
    ASSERT_TRUE(
        program.execute(QStringLiteral("delete from %1 where [编号]=(select min([编号]) from %1)")
                            .arg(quote_identifier(program.login().tables.bank_movements))));
    program.ui.expect_message(confirm_delete, box_answer::yes);
    // The delete must fail rather than fall back to the remaining look-alike, whose ledger and
    // bank rows both stay.
    program.ui.expect_message(QStringLiteral("删除失败！"));

    trigger(program, QStringLiteral("删除帐目"));

    EXPECT_TRUE(program.ui.all_used());
    EXPECT_EQ(ledger_rows().size(), 1u);
    EXPECT_EQ(bank_rows().size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(modes, card_payment_delete,
                         ::testing::Values(mode_case{"shared", table_mode::shared},
                                           mode_case{"per_user", table_mode::per_user}),
                         [](const auto& info) { return std::string(info.param.name); });

struct failed_pair_case {
    const char* name;
    QString kind;
    bool deleted;
};

void PrintTo(const failed_pair_case& c, std::ostream* os) {
    *os << c.name;
}

class delete_without_a_bank_movement_table
    : public toolbar_commands,
      public ::testing::WithParamInterface<failed_pair_case> {};

// Dropping [银行表], the shared mode's bank movement table, makes a card payment's delete fail and
// keep both rows, while a cash row, which needs no bank row, is still deleted.
TEST_P(delete_without_a_bank_movement_table, fails_only_for_a_card_payment_and_then_keeps_both) {
    const failed_pair_case& c = GetParam();
    add_row("2026-02-01", cash, 500, 0, "工资");
    add_row("2026-02-02", c.kind, 0, 30, "二", card_number, bank_name);
    refresh_ledger(program.ctx());
    ASSERT_TRUE(program.execute(QStringLiteral("drop table [银行表]")));
    click_row(program, 2);
    program.ui.expect_message(confirm_delete, box_answer::yes);
    program.ui.expect_message(c.deleted ? deleted : QStringLiteral("删除失败！"));

    trigger(program, QStringLiteral("删除帐目"));

    EXPECT_TRUE(program.ui.all_used());
    const QStringList dates_left =
        c.deleted ? QStringList{"2026-02-01"} : QStringList{"2026-02-01", "2026-02-02"};
    EXPECT_THAT(program.grid_column(0), ElementsAreArray(dates_left));

    // What the delete left must be what the next run finds: no change is left pending.
    program.ui.expect_message(QStringLiteral("是否备份数据库？"), box_answer::no);
    trigger(program, QStringLiteral("退出"));
    ASSERT_TRUE(program.ui.program_ended());
    // The program is restarted and ann logs in again; the grid must show the same dates as before
    // the exit.
    program.restart();
    program.start_logged_in(ann, user_password);
    EXPECT_THAT(program.grid_column(0), ElementsAreArray(dates_left));
}

INSTANTIATE_TEST_SUITE_P(kinds, delete_without_a_bank_movement_table,
                         ::testing::Values(failed_pair_case{"card_payment", card, false},
                                           failed_pair_case{"cash_row", cash, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- browse steps ----

struct browse_case {
    // moved tells whether the step loads the open entry window with the row under the cursor.
    const char* name;
    browse_step step;
    int rows;
    int cursor_before;
    int cursor_after;
    bool moved; // the entry window is reloaded
};

void PrintTo(const browse_case& c, std::ostream* os) {
    *os << c.name;
}

class browse_steps : public toolbar_commands, public ::testing::WithParamInterface<browse_case> {};

// Add opens the window with an empty 编号 and the mode add; the cursor is then set directly before
// the step runs.
TEST_P(browse_steps, move_the_cursor_and_reload_the_open_entry_window) {
    const browse_case& c = GetParam();
    show_days(c.rows);
    trigger(program, QStringLiteral("添加帐目"));
    entry_window* entry = open_entry_window(program);
    ASSERT_NE(entry, nullptr);
    grid().set_cursor(c.cursor_before);

    run_browse_step(program.ctx(), c.step);

    EXPECT_EQ(grid().cursor_row(), c.cursor_after);
    if (c.moved) {
        // The header row loads its titles: 编号 receives "编号".
        EXPECT_EQ(entry->编辑框_编号->text(), grid().cell_text(c.cursor_after, 10));
        // A reload sets the record label to the grid row number, the mode to modify and the
        // remembered row to the new cursor row.
        EXPECT_EQ(entry->透明标签_记录数->text(), QString::number(c.cursor_after));
        EXPECT_EQ(program.login().mode, grid_mode::modify);
        EXPECT_EQ(program.login().remembered_grid_row, c.cursor_after);
    } else {
        // Even a step that does not move turns the mode from add to browse, and leaves the window
        // as it was.
        EXPECT_EQ(entry->编辑框_编号->text(), QString());
        EXPECT_EQ(program.login().mode, grid_mode::browse);
    }
}

// First and last on an empty grid count as moves: the cursor stays on row 0 and the window loads
// the header row.
INSTANTIATE_TEST_SUITE_P(
    steps, browse_steps,
    ::testing::Values(
        browse_case{"first_from_the_last_row", browse_step::first, 5, 5, 1, true},
        browse_case{"first_on_an_empty_grid_stays_on_the_header", browse_step::first, 0, 0, 0,
                    true},
        browse_case{"previous_from_row_3", browse_step::previous, 5, 3, 2, true},
        browse_case{"previous_on_row_1_does_nothing", browse_step::previous, 5, 1, 1, false},
        browse_case{"previous_on_the_header_does_nothing", browse_step::previous, 5, 0, 0, false},
        browse_case{"next_from_row_2", browse_step::next, 5, 2, 3, true},
        browse_case{"next_from_the_header_goes_to_row_1", browse_step::next, 5, 0, 1, true},
        browse_case{"next_on_the_last_row_does_nothing", browse_step::next, 5, 5, 5, false},
        browse_case{"next_on_an_empty_grid_does_nothing", browse_step::next, 0, 0, 0, false},
        browse_case{"last_from_row_1", browse_step::last, 5, 1, 5, true},
        browse_case{"last_on_an_empty_grid_loads_the_header", browse_step::last, 0, 0, 0, true}),
    [](const auto& info) { return std::string(info.param.name); });

// The remembered row is set to 2 beforehand, to show that a step with no entry window open leaves
// it alone while the cursor moves to row 1.
TEST_F(toolbar_commands, without_the_entry_window_a_browse_step_only_moves_the_cursor) {
    show_days(3);
    program.login().remembered_grid_row = 2;
    run_browse_step(program.ctx(), browse_step::first);
    EXPECT_EQ(grid().cursor_row(), 1);
    EXPECT_EQ(program.login().mode, grid_mode::browse);
    EXPECT_EQ(program.login().remembered_grid_row, 2);
}

// The administrator logs in with only ann as a user, in the per-user table mode.
TEST(browse_steps_for_the_administrator, are_refused_in_per_user_table_mode) {
    test_program program;
    program.write_settings(QStringLiteral("[tables]\nmode=per-user\n"));
    start_with_users(program, {ann}, admin);
    for (const browse_step step :
         {browse_step::first, browse_step::previous, browse_step::next, browse_step::last}) {
        // The mode is set to modify before each step, so each step shows on its own that the
        // refusal resets it to browse and leaves the cursor on the header.
        program.login().mode = grid_mode::modify;
        program.ui.expect_message(QStringLiteral("【系统管理员】不可以进行查询操作！"));
        run_browse_step(program.ctx(), step);
        EXPECT_TRUE(program.ui.all_used());
        EXPECT_EQ(program.login().mode, grid_mode::browse);
        EXPECT_EQ(program.ctx().grid->cursor_row(), 0);
    }
}

// ---- exit ----

TEST(toolbar_exit, runs_the_exit_steps) {
    // An empty book skips the backup question; with rows shown, yes to the backup is followed by
    // its success message.
    for (const bool rows_shown : {true, false}) {
        SCOPED_TRACE(rows_shown ? "rows shown" : "empty book");
        test_program program;
        start_with_users(program, {ann}, ann);
        if (rows_shown) {
            // The row is written straight into [收支表], the shared ledger table, with ann as its
            // 操作员.
            program.add_ledger_row(QStringLiteral("收支表"), "2026-01-01", cash, 100, 0, ann);
            refresh_ledger(program.ctx());
            program.ui.expect_message(QStringLiteral("是否备份数据库？"), box_answer::yes);
            program.ui.expect_message(QStringLiteral("备份数据成功！"));
        }

        trigger(program, QStringLiteral("退出"));

        EXPECT_TRUE(program.ui.all_used());
        if (rows_shown) {
            ASSERT_EQ(program.ui.shown().size(), 2u);
            EXPECT_EQ(program.ui.shown()[0].title, QStringLiteral("备份数据库"));
            EXPECT_EQ(program.ui.shown()[0].style, box_style::yes_no_question);
        }
        // Each exit ends the program with code 0, leaves no file at the given data path and hides
        // the tray icon.
        EXPECT_TRUE(program.ui.program_ended());
        EXPECT_EQ(program.ui.exit_code(), 0);
        EXPECT_FALSE(QFile::exists(program.path(QStringLiteral("Data/FV-tlk/Tolvik.mdb"))));
        EXPECT_FALSE(program.window().托盘图标->isVisible());
    }
}

} // namespace
} // namespace fenvara::testing
