// The deposit window as a person uses it: opened from the menu 银行信息, banks and cards chosen,
// amounts typed, the action labels clicked; then the bank movement table, the mirror rows in the
// book, the cash table and the grid are checked.

#include "banks/deposit_window.h"
#include "core/ledger_view.h"
#include "core/small_grid.h"
#include "support/accessibility.h"
#include "support/amount_magnitudes.h"
#include "support/book_fixture.h"
#include "support/menu_items.h"
#include "support/qt_printers.h"
#include "support/small_grid_clicks.h"
#include "support/typing.h"
#include "support/window_form.h"

#include <QAbstractItemView>
#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <functional>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <ostream>

namespace fenvara::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

const QString ann = QStringLiteral("ann");
const QString bo = QStringLiteral("bo");
const QString icbc = QStringLiteral("工行");
const QString ccb = QStringLiteral("建行");
const QString today = QStringLiteral("2026-12-14");

// Wraps the modal deposit window so tests can reach its controls by object name. Every accessor
// calls find on each use, so a control is looked up afresh each time it is read rather than held
// between steps.
class deposit_form : public window_form {
public:
    using window_form::window_form;

    // The grid is dereferenced without a check, so a renamed grid fails inside find rather than
    // here. Row 0 is the header, rows 1 to data_row_count() are movements, and the last row is the
    // totals row.
    small_grid& grid() const { return *find<small_grid>("高级表格1"); }
    QComboBox* bank() const { return find<QComboBox>("组合框_银行"); }
    QComboBox* card() const { return find<QComboBox>("组合框_卡号"); }
    QComboBox* deposit_type() const { return find<QComboBox>("组合框_存款类别"); }
    QComboBox* withdrawal_type() const { return find<QComboBox>("组合框_取款类别"); }
    QLineEdit* deposit() const { return find<QLineEdit>("编辑框_存款"); }
    QLineEdit* withdrawal() const { return find<QLineEdit>("编辑框_取款"); }
    QLineEdit* initial_value() const { return find<QLineEdit>("编辑框_初始值"); }
    QLineEdit* balance() const { return find<QLineEdit>("编辑框_结余"); }

    // The window's actions are plain labels that react to a left mouse click, so a click is sent
    // to the label found under that object name.
    void click(const char* label) const { QTest::mouseClick(find<QLabel>(label), Qt::LeftButton); }
    // Opens the list, moves to the item and presses Enter.
    static void choose(QComboBox* combo, const QString& text) {
        // Only an exact, case-sensitive match counts. "工 行" or a trailing blank would not be found
        // here, whereas retype takes such text as typed.
        const int index = combo->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
        // ASSERT_GE returns from choose alone. The calling test goes on after a missing item, with
        // the failure already recorded.
        ASSERT_GE(index, 0) << text.toStdString();
        // The popup is opened and the view's current index is set before Return is pressed. This
        // lets the combo box's own activation signals fire, as they do for a user, instead of
        // setting the current index directly.
        combo->showPopup();
        QAbstractItemView* list = combo->view();
        list->setCurrentIndex(combo->model()->index(index, combo->modelColumn()));
        QTest::keyClick(list, Qt::Key_Return);
    }
    // Collects every item text in list order. Tests use it to check which banks or cards the
    // window filled in.
    static QStringList items(const QComboBox* combo) {
        QStringList texts;
        for (int i = 0; i < combo->count(); ++i) {
            texts << combo->itemText(i);
        }
        return texts;
    }
    // Bank, card, deposit, withdrawal and balance boxes.
    QStringList boxes() const {
        // The order is bank, card, deposit, withdrawal, balance, and every expectation on boxes()
        // lists the texts in this order. The initial-value box is left out.
        return {bank()->currentText(), card()->currentText(), deposit()->text(),
                withdrawal()->text(), balance()->text()};
    }
    // One column of the data rows.
    QStringList column(int column) const {
        QStringList texts;
        // Rows run from 1 to data_row_count(), so the header at row 0 and the totals row after the
        // data are both skipped.
        for (int row = 1; row <= grid().data_row_count(); ++row) {
            texts << grid().cell_text(row, column);
        }
        return texts;
    }
};

// ann's book holds a cash income of 500; the card 6222 of 工行 has ann's initial value of 300 and
// bo's withdrawal of 50; the card 6223 ann's initial value of 100.1.
class deposit_test : public ::testing::Test {
protected:
    // Every test built on deposit_test runs in shared-table mode unless a subclass calls
    // start(true) instead.
    void SetUp() override { start(false); }

    void start(bool per_user) {
        // In per-user mode every table name gets the operator's name as a prefix through m_prefix.
        // All later SQL therefore goes through table() so the same test body reaches the right
        // tables in either mode.
        set_table_mode(program, per_user ? table_mode::per_user : table_mode::shared);
        start_with_users(program, {ann, bo}, ann);
        m_prefix = per_user ? ann : QString();
        // Three cards in 银行信息表: one under 建行 and two under 工行. This is why choosing 工行 later lists
        // 6222 and 6223, and why 4367 starts with no movements.
        for (const auto& [bank, card] :
             std::vector<std::pair<QString, QString>>{{ccb, QStringLiteral("4367")},
                                                      {icbc, QStringLiteral("6222")},
                                                      {icbc, QStringLiteral("6223")}}) {
            ASSERT_TRUE(
                program.execute(QStringLiteral("insert into \"%1\" ([银行],[卡号]) values (?,?)")
                                    .arg(table("银行信息表")),
                                {bank, card}));
        }
        // The single cash income of 500 is the cash every test starts from. For example, a deposit
        // of 200 from the cash account leaves 500 − 200 = 300.
        program.add_ledger_row(table("收支表"), QStringLiteral("2026-12-01"),
                               QStringLiteral("现金消费"), 500, 0, ann, QStringLiteral("wage"));
        // 6222 gets ann's initial value of 300 and bo's withdrawal of 50, an earlier-dated row.
        // The card's balance is 300 − 50 = 250, while ann's grid lists only the 300.
        move(QStringLiteral("2026-12-02"), icbc, QStringLiteral("6222"), 300, 0, 300,
             QStringLiteral("初始值"), ann);
        move(QStringLiteral("2026-11-30"), icbc, QStringLiteral("6222"), 0, 50, -50,
             QStringLiteral("取款到外帐户"), bo);
        // The 100.1 goes through a 32-bit real, as the window's older rows did. The grid still
        // shows it as 100.1 and the totals add it to 300, giving 400.1.
        move(QStringLiteral("2026-12-03"), icbc, QStringLiteral("6223"), 100.1f, 0, 100.1f,
             QStringLiteral("初始值"), ann);
        // The rows above were written straight into the tables. The refresh brings the cash table
        // in line with the book, so cash_of_ann reads 500 before any window opens.
        refresh_ledger(program.ctx());
    }

    // Turns a bare table name into the name used in the current mode, for example "ann收支表" in
    // per-user mode and "收支表" in shared mode.
    QString table(const char* plain) const { return m_prefix + QString::fromUtf8(plain); }

    // The net amount is passed in rather than derived from in and out, so a fixture can store any
    // balance. All three amounts are bound as 32-bit reals.
    void move(const QString& date, const QString& bank, const QString& card, float in, float out,
              float net, const QString& note, const QString& operator_name) {
        ASSERT_TRUE(program.execute(
            QStringLiteral("insert into \"%1\" ([日期],[银行],[卡号],[存款],[取款],[结余],[说明],"
                           "[操作员]) values (?,?,?,?,?,?,?,?)")
                .arg(table("银行表")),
            {date, bank, card, real32{in}, real32{out}, real32{net}, note, operator_name}));
    }

    // The rows written today, which the window writes.
    std::vector<QStringList> new_bank_rows() {
        // Only rows dated with today's constant are selected, and the fixture never uses that
        // date, so the result holds exactly the movements the window wrote. Ordering by 编号 keeps
        // them in write order.
        return program.query(
            QStringLiteral("select [日期],[银行],[卡号],[存款],[取款],[结余],[说明],[操作员] "
                           "from \"%1\" where [日期]=? order by [编号]")
                .arg(table("银行表")),
            {today});
    }
    std::vector<QStringList> new_ledger_rows() {
        // The same filter on the book: the mirror rows the window adds for cash-side movements,
        // with columns in the order the record cases list them.
        return program.query(
            QStringLiteral(
                "select [日期],[消费方式],[收入],[支出],[结余],[银行],[卡号],[操作员],"
                "[说明],[收入科目],[支出科目] from \"%1\" where [日期]=? order by [编号]")
                .arg(table("收支表")),
            {today});
    }
    QString cash_of_ann() {
        // Takes the first row and first column without a check. The cash table is expected to hold
        // exactly one row for ann.
        return program.query(QStringLiteral("select [结余] from \"%1\" where [操作员]='ann'")
                                 .arg(table("现金表")))[0][0];
    }

    // Every test's steps run inside the on_modal callback, because the window is modal and
    // trigger_menu_item only returns after it closes. Messages the steps expect must be queued
    // before the click that raises them.
    void work(const std::function<void(deposit_form&)>& steps) {
        bool opened = false;
        // The callback gets the live dialog when the window named deposit_window is shown. A
        // deposit_form is built around it for the steps.
        program.ui.on_modal(QStringLiteral("deposit_window"), [&](QDialog& window) {
            opened = true;
            deposit_form form(window);
            steps(form);
            // Every session ends with a click on 透明标签7, after the test's own steps.
            form.click("透明标签7");
        });
        // ASSERT_NO_FATAL_FAILURE turns a fatal failure inside the menu helper or the modal
        // callback into a stop of this helper, while the test itself goes on.
        ASSERT_NO_FATAL_FAILURE(trigger_menu_item(program, QStringLiteral("银行存取款")));
        // Guards against the menu item not opening the window at all. Without this check every
        // step inside the callback would be silently skipped and the test would pass.
        EXPECT_TRUE(opened);
    }

    test_program program;

private:
    // Empty in shared mode, the operator's name in per-user mode; set in start and read by
    // table().
    QString m_prefix;
};

// Opens the window on the fixture. The grid shows only the current operator's two movements, and
// its totals row counts and sums them.
TEST_F(deposit_test, opens_on_the_operators_movements_with_a_total_row) {
    work([&](deposit_form& form) {
        EXPECT_EQ(form.window.windowTitle(), "银行存取款");
        // Every control of the window is expected to carry an object name, which the find-based
        // accessors and tab_to rely on.
        EXPECT_THAT(nameless_controls(form.window), IsEmpty());
        small_grid& grid = form.grid();
        // Column 1 is the date column. bo's earlier row on 6222 is absent, so only the two
        // movements of the operator appear before the totals row.
        EXPECT_THAT(grid_column_texts(grid, 1),
                    ElementsAre("日期", "2026-12-02", "2026-12-03", "合计："));
        EXPECT_EQ(grid.cell_text(0, 0), "编号");
        EXPECT_EQ(grid.cell_text(0, 8), "操作员");
        // Columns 0 and 8 (编号 and 操作员) have zero width while still holding their header texts.
        EXPECT_EQ(grid.column_width(0), 0);
        EXPECT_EQ(grid.column_width(3), 190);
        EXPECT_EQ(grid.column_width(8), 0);
        EXPECT_THAT(form.column(7), ElementsAre("初始值", "初始值"));
        EXPECT_THAT(form.column(8), ElementsAre("", ""));
        // The totals row is the last row of the grid, one past the last data row.
        const int totals = grid.row_count() - 1;
        EXPECT_TRUE(grid.has_totals_row());
        EXPECT_EQ(grid.cell_text(totals, 0), "");
        // Columns 2 and 3 of the totals row hold the count of data rows, 2, instead of a sum.
        EXPECT_EQ(grid.cell_text(totals, 2), "2");
        EXPECT_EQ(grid.cell_text(totals, 3), "2");
        // Deposits sum to 300 + 100.1 = 400.1. Column 6 shows the same sum with two decimals,
        // "400.10", so the two columns format totals differently.
        EXPECT_EQ(grid.cell_text(totals, 4), "400.1");
        EXPECT_EQ(grid.cell_text(totals, 5), "0");
        EXPECT_EQ(grid.cell_text(totals, 6), "400.10");
        // The cursor starts on the totals row, column 1. The delete test "the_total_row" relies on
        // this start, since it deletes without moving the cursor.
        EXPECT_EQ(grid.cursor_row(), totals);
        EXPECT_EQ(grid.cursor_column(), 1);
        EXPECT_THAT(form.boxes(), ElementsAre("", "", "", "", ""));
        EXPECT_EQ(form.find<QDateEdit>("日期框_存取款日期")->date(), QDate(2026, 12, 14));
        // Each bank appears once, although 工行 has two cards in 银行信息表.
        EXPECT_THAT(deposit_form::items(form.bank()), ElementsAre(icbc, ccb));
        EXPECT_EQ(form.bank()->itemData(0).toInt(), 15);
        EXPECT_THAT(deposit_form::items(form.deposit_type()),
                    ElementsAre("现金户存入", "外帐户存入"));
        EXPECT_THAT(deposit_form::items(form.withdrawal_type()),
                    ElementsAre("取款到现金户", "取款到外帐户"));
        // Neither type box has a choice at first, so a deposit or withdrawal needs its type chosen
        // before it can be recorded.
        EXPECT_EQ(form.deposit_type()->currentText(), "");
        EXPECT_EQ(form.withdrawal_type()->currentText(), "");
        // The bank box takes 10 characters, matching 银行表's bank field. The book holds only 8,
        // which the long-bank record cases rely on.
        EXPECT_EQ(form.bank()->lineEdit()->maxLength(), 10);
        EXPECT_EQ(form.card()->lineEdit()->maxLength(), 20);
    });
}

// A click on a data row fills the boxes and the date from that row. A click on the totals row (row
// 3 here, after two data rows) or on the header empties the boxes again.
TEST_F(deposit_test, a_click_on_a_row_shows_it_and_on_the_header_or_total_row_clears_the_boxes) {
    work([&](deposit_form& form) {
        click_grid_row(form.grid(), 1);
        EXPECT_THAT(form.boxes(), ElementsAre(icbc, "6222", "300", "0", "300"));
        EXPECT_EQ(form.find<QDateEdit>("日期框_存取款日期")->date(), QDate(2026, 12, 2));
        click_grid_row(form.grid(), 3);
        EXPECT_THAT(form.boxes(), ElementsAre("", "", "", "", ""));
        // Row 2 is clicked first so that the boxes are filled. The header click must then clear
        // them, rather than leaving them empty from before.
        click_grid_row(form.grid(), 2);
        click_grid_header(form.grid());
        EXPECT_THAT(form.boxes(), ElementsAre("", "", "", "", ""));
    });
}

// A movement of any magnitude is shown as its cents in the grid, the totals row and the boxes of
// the row clicked.
class deposit_amount_on_screen : public deposit_test,
                                 public ::testing::WithParamInterface<amount_magnitude> {};

// Replaces every movement with one carrying the magnitude's stored value. The grid then has a
// single data row, and row 2 is its totals row.
TEST_P(deposit_amount_on_screen, shows_its_cents) {
    const amount_magnitude& c = GetParam();
    // The unprefixed table name works only because this suite runs in shared mode.
    ASSERT_TRUE(program.execute(QStringLiteral("delete from [银行表]")));
    ASSERT_TRUE(program.execute(
        QStringLiteral("insert into [银行表] ([日期],[银行],[卡号],[存款],[取款],[结余],[说明],"
                       "[操作员]) values ('2026-12-02',?,'6222',?,?,?,'现金户存入',?)"),
        {icbc, c.stored, real64{0}, c.stored, ann}));
    work([&](deposit_form& form) {
        // Deposit column 4 and balance column 6 both show the value to the cent, as does the
        // totals row.
        EXPECT_THAT(form.column(4), ElementsAre(c.shown));
        EXPECT_THAT(form.column(6), ElementsAre(c.shown));
        EXPECT_EQ(form.grid().cell_text(2, 4), c.shown);
        click_grid_row(form.grid(), 1);
        // The withdrawal box shows "0" for the zero bound here, as an amount rather than an empty
        // box.
        EXPECT_THAT(form.boxes(), ElementsAre(icbc, "6222", c.shown, "0", c.shown));
    });
}

// Each magnitude becomes its own test, named after the magnitude's name field.
INSTANTIATE_TEST_SUITE_P(magnitudes, deposit_amount_on_screen,
                         ::testing::ValuesIn(amount_magnitudes),
                         [](const auto& info) { return std::string(info.param.name); });

// The balance box is recalculated as each amount box is retyped. The deposit of 100 less the
// withdrawal of 5 gives 95; the test then expects 15 once an initial value of 20 is typed.
TEST_F(deposit_test, the_balance_box_follows_the_amount_boxes) {
    work([&](deposit_form& form) {
        deposit_form::retype(form.deposit(), QStringLiteral("100"));
        EXPECT_EQ(form.balance()->text(), "100");
        deposit_form::retype(form.withdrawal(), QStringLiteral("5"));
        EXPECT_EQ(form.balance()->text(), "95");
        deposit_form::retype(form.initial_value(), QStringLiteral("20"));
        EXPECT_EQ(form.balance()->text(), "15");
    });
}

// The cards box is filled only from the chosen bank. Choosing a card filters the grid to that
// card, while the balance box takes the card's full balance.
TEST_F(deposit_test, a_chosen_bank_lists_its_cards_and_a_chosen_card_its_movements_and_balance) {
    work([&](deposit_form& form) {
        deposit_form::choose(form.bank(), icbc);
        EXPECT_THAT(deposit_form::items(form.card()), ElementsAre("6222", "6223"));
        deposit_form::choose(form.card(), QStringLiteral("6222"));
        // The grid lists ann's movements of the card; the balance counts bo's too.
        EXPECT_THAT(form.column(6), ElementsAre("300"));
        // 250 is ann's 300 less bo's 50, although the grid above shows only the 300.
        EXPECT_EQ(form.balance()->text(), "250");

        // Typing a bank clears the card list; a double click clears the boxes.
        type_text(form.bank()->lineEdit(), QStringLiteral("x"));
        EXPECT_THAT(deposit_form::items(form.card()), IsEmpty());
        EXPECT_EQ(form.card()->currentText(), "");
        deposit_form::choose(form.bank(), icbc);
        deposit_form::choose(form.card(), QStringLiteral("6223"));
        // A double click on the card box clears both the card and the bank but keeps the two cards
        // in the list. A double click on the bank box, below, clears the bank and the list as
        // well.
        QTest::mouseDClick(form.card()->lineEdit(), Qt::LeftButton);
        EXPECT_EQ(form.card()->currentText(), "");
        EXPECT_EQ(form.bank()->currentText(), "");
        EXPECT_EQ(deposit_form::items(form.card()).size(), 2) << "the card list stays";
        deposit_form::choose(form.bank(), icbc);
        QTest::mouseDClick(form.bank()->lineEdit(), Qt::LeftButton);
        EXPECT_EQ(form.bank()->currentText(), "");
        EXPECT_THAT(deposit_form::items(form.card()), IsEmpty());
    });
}

// Without a mouse: every label that acts is a stop of Tab, and Space or Enter press it.
TEST_F(deposit_test, every_action_label_is_reached_with_tab_and_pressed_with_space_or_enter) {
    // The first loop only checks that each label can be reached with Tab. The rest presses two of
    // them from the keyboard and checks the same messages a mouse click gives.
    work([&](deposit_form& form) {
        for (const char* label : {"透明标签_点我设置初始值", "透明标签_点我存款", "透明标签5",
                                  "透明标签_点我取款", "透明标签6", "透明标签7"}) {
            EXPECT_TRUE(tab_to(form.window, QString::fromUtf8(label))) << label;
        }
        ASSERT_TRUE(tab_to(form.window, QStringLiteral("透明标签_点我存款")));
        program.ui.expect_message(QStringLiteral("请选择发生业务的银行名称？"));
        // Space on 透明标签_点我存款 with no bank chosen raises the missing-bank message. sendPostedEvents
        // lets queued events finish before the expectations are checked.
        QTest::keyClick(form.window.focusWidget(), Qt::Key_Space);
        QCoreApplication::sendPostedEvents();
        EXPECT_TRUE(program.ui.all_used());
        // After that message the focus moves to the bank box, so the user can fill in what was
        // missing.
        EXPECT_EQ(form.window.focusWidget(), form.bank());

        ASSERT_TRUE(tab_to(form.window, QStringLiteral("透明标签5")));
        program.ui.expect_message(QStringLiteral("请选择要删除的行！"));
        // Enter on 透明标签5, the delete label, with the cursor still on the totals row asks for a row
        // to be chosen.
        QTest::keyClick(form.window.focusWidget(), Qt::Key_Return);
        QCoreApplication::sendPostedEvents();
        EXPECT_TRUE(program.ui.all_used());
    });
}

// The administrator is turned away at the menu item, before the window opens, so on_modal is never
// reached here.
TEST_F(deposit_test, the_administrator_is_refused) {
    program.script_login(admin, admin_password);
    // Triggering 重新登录 runs the scripted login as the administrator, so the following menu trigger
    // acts for that user.
    program.window().重新登录->trigger();
    program.ui.expect_message(QStringLiteral("【系统管理员】不可以操作银行存取款业务！"));
    program.window().findChild<QAction*>(QStringLiteral("银行存取款"))->trigger();
    EXPECT_TRUE(program.ui.all_used());
}

// Picks which amount box a case types into and which action label it clicks.
enum class action { deposit, withdrawal, initial_value };

// One attempt to record a movement. It lists the boxes as typed, the messages expected in order
// with their answers, and the rows and cash that should follow.
struct record_case {
    const char* name;
    action kind;
    QString bank;
    QString card;
    QString amount;
    QString deposit_type;
    QString withdrawal_type;
    // Messages are expected in the order listed. A refused case lists only its refusal; a recorded
    // one lists the confirm question and then the success message.
    std::vector<std::pair<QString, box_answer>> messages;
    std::vector<QStringList> bank_rows;   // written today
    std::vector<QStringList> ledger_rows; // written today
    // Cash stays at the fixture's 500 unless the movement passes through the cash account and is
    // recorded.
    QString cash_after = QStringLiteral("500");
    // The amount set past the box's validator, as a screen reader sets it, instead of typed.
    bool set_past_the_box = false;
};

void PrintTo(const record_case& c, std::ostream* os) {
    *os << c.name;
}

class recording : public deposit_test, public ::testing::WithParamInterface<record_case> {};

// Types all boxes, including the type box the action does not use, so that a wrong or missing type
// can be tested. It then clicks the action's label and checks the rows written today and the cash
// that follows.
TEST_P(recording, writes_the_movement_with_its_mirror_row_or_nothing) {
    const record_case& c = GetParam();
    work([&](deposit_form& form) {
        // Every box is retyped, including empty texts, so a case leaves no text from an earlier
        // step.
        deposit_form::retype(form.bank(), c.bank);
        deposit_form::retype(form.card(), c.card);
        deposit_form::retype(form.deposit_type(), c.deposit_type);
        deposit_form::retype(form.withdrawal_type(), c.withdrawal_type);
        QLineEdit* amount = c.kind == action::deposit      ? form.deposit()
                            : c.kind == action::withdrawal ? form.withdrawal()
                                                           : form.initial_value();
        // setText skips the box's validator, so texts a user cannot type, such as a sign, still
        // reach the click.
        if (c.set_past_the_box) {
            amount->setText(c.amount);
        } else {
            deposit_form::retype(amount, c.amount);
        }
        for (const auto& [text, answer] : c.messages) {
            program.ui.expect_message(text, answer);
        }
        form.click(c.kind == action::deposit      ? "透明标签_点我存款"
                   : c.kind == action::withdrawal ? "透明标签_点我取款"
                                                  : "透明标签_点我设置初始值");
        // After a recorded movement the window lists the operator's movements again: the fixture's
        // two plus the new one, all with an empty operator column, and all boxes cleared.
        if (!c.bank_rows.empty()) {
            // The operator's movements again, the boxes cleared.
            EXPECT_THAT(form.column(8), ::testing::Each(""));
            EXPECT_EQ(form.grid().data_row_count(), 3);
            EXPECT_THAT(form.boxes(), ElementsAre("", "", "", "", ""));
        }
    });
    EXPECT_TRUE(program.ui.all_used());
    EXPECT_EQ(new_bank_rows(), c.bank_rows);
    EXPECT_EQ(new_ledger_rows(), c.ledger_rows);
    EXPECT_EQ(cash_of_ann(), c.cash_after);
}

// The confirm question repeats the amount as typed, the bank in 【】 and the card in [].
const QString deposit_question_200 =
    QStringLiteral("确认要将 200 元现金存入【工行】卡号为[6222]的帐户吗？");
const std::pair<QString, box_answer> yes_to_deposit_200{deposit_question_200, box_answer::yes};
const QString long_bank = QStringLiteral("中国农业银行北京分行");
// The refusal names the bank and the book's limit of 8 characters.
const QString long_bank_refused =
    QStringLiteral("银行名称【中国农业银行北京分行】超过8个字，收支表中记不下！");

// Each case is its own test, named after the case's name field.
INSTANTIATE_TEST_SUITE_P(
    cases, recording,
    ::testing::Values(
        record_case{"a_deposit_from_the_cash_account",
                    action::deposit,
                    icbc,
                    "6222",
                    "200",
                    "现金户存入",
                    "",
                    {yes_to_deposit_200, {"存款成功！", box_answer::ok}},
                    {{today, icbc, "6222", "200", "0", "200", "现金户存入", ann}},
                    {{today, "存款", "0", "200", "-200", icbc, "6222", ann, "存入银行", "", ""}},
                    "300"},
        record_case{"a_type_and_bank_typed_with_blanks_are_the_same",
                    action::deposit,
                    QStringLiteral("工 行"),
                    "6222",
                    "200",
                    " 现金户存入",
                    "",
                    {yes_to_deposit_200, {"存款成功！", box_answer::ok}},
                    {{today, icbc, "6222", "200", "0", "200", "现金户存入", ann}},
                    {{today, "存款", "0", "200", "-200", icbc, "6222", ann, "存入银行", "", ""}},
                    "300"},
        // The movements hold a bank name of 10 characters, the book's mirror row 8.
        record_case{"a_cash_withdrawal_from_a_bank_longer_than_the_book_holds",
                    action::withdrawal,
                    long_bank,
                    "6222",
                    "20",
                    "",
                    "取款到现金户",
                    {{long_bank_refused, box_answer::ok}},
                    {},
                    {}},
        record_case{"a_deposit_from_outside_keeps_a_long_bank_name_whole",
                    action::deposit,
                    long_bank,
                    "6222",
                    "200",
                    "外帐户存入",
                    "",
                    {{"确认要将 200 元现金存入【中国农业银行北京分行】卡号为[6222]的帐户吗？",
                      box_answer::yes},
                     {"存款成功！", box_answer::ok}},
                    {{today, long_bank, "6222", "200", "0", "200", "外帐户存入", ann}},
                    {}},
        record_case{"a_deposit_beyond_the_cash",
                    action::deposit,
                    icbc,
                    "6222",
                    "500.01",
                    "现金户存入",
                    "",
                    {{"现金余额不足！", box_answer::ok}},
                    {},
                    {}},
        record_case{"a_deposit_from_outside_needs_no_cash",
                    action::deposit,
                    icbc,
                    "6222",
                    "600",
                    "外帐户存入",
                    "取款到现金户",
                    {{"确认要将 600 元现金存入【工行】卡号为[6222]的帐户吗？", box_answer::yes},
                     {"存款成功！", box_answer::ok}},
                    {{today, icbc, "6222", "600", "0", "600", "外帐户存入", ann}},
                    {}},
        record_case{"a_negative_deposit",
                    action::deposit,
                    icbc,
                    "6222",
                    "-5",
                    "外帐户存入",
                    "",
                    {{"请输入要交易的现金数目！", box_answer::ok}},
                    {},
                    {},
                    "500",
                    true},
        record_case{"a_withdrawal_of_the_whole_card_balance_into_cash",
                    action::withdrawal,
                    icbc,
                    "6223",
                    "100.1",
                    "",
                    "取款到现金户",
                    {{"确认要将 100.1 元现金从【工行】卡号为[6223]的帐户取出吗？", box_answer::yes},
                     {"取款成功！", box_answer::ok}},
                    {{today, icbc, "6223", "0", "100.1", "-100.1", "取款到现金户", ann}},
                    {{today, "取款", "100.1", "0", "100.1", icbc, "6223", ann, "银行提现", "", ""}},
                    "600.1"},
        record_case{"a_withdrawal_a_cent_beyond_the_card_balance",
                    action::withdrawal,
                    icbc,
                    "6223",
                    "100.11",
                    "",
                    "取款到外帐户",
                    {{"银行卡中的余额不足！", box_answer::ok}},
                    {},
                    {}},
        record_case{"a_withdrawal_counts_every_operators_movements_of_the_card",
                    action::withdrawal,
                    icbc,
                    "6222",
                    "250.01",
                    "",
                    "取款到外帐户",
                    {{"银行卡中的余额不足！", box_answer::ok}},
                    {},
                    {}},
        record_case{"a_negative_withdrawal",
                    action::withdrawal,
                    icbc,
                    "6222",
                    "-5",
                    "",
                    "取款到现金户",
                    {{"请输入要交易的现金数目！", box_answer::ok}},
                    {},
                    {},
                    "500",
                    true},
        // A deposit and a withdrawal take no sign; their boxes let none be typed.
        record_case{"a_lone_minus_as_the_withdrawal",
                    action::withdrawal,
                    icbc,
                    "6222",
                    "-",
                    "",
                    "取款到现金户",
                    {{"请输入要交易的现金数目！", box_answer::ok}},
                    {},
                    {},
                    "500",
                    true},
        record_case{"a_withdrawal_without_its_type",
                    action::withdrawal,
                    icbc,
                    "6222",
                    "5",
                    "现金户存入",
                    "",
                    {{"请选择取款的类别！", box_answer::ok}},
                    {},
                    {}},
        record_case{
            "a_negative_initial_value",
            action::initial_value,
            ccb,
            "4367",
            "-20",
            "",
            "",
            {{"确认要将 -20 元现金初始值存入【建行】卡号为[4367]的帐户吗？", box_answer::yes},
             {"初始值设置成功！", box_answer::ok}},
            {{today, ccb, "4367", "-20", "0", "-20", "初始值", ann}},
            {}},
        record_case{"no_bank",
                    action::initial_value,
                    "",
                    "4367",
                    "20",
                    "",
                    "",
                    {{"请选择发生业务的银行名称？", box_answer::ok}},
                    {},
                    {}},
        record_case{"no_card",
                    action::deposit,
                    icbc,
                    "",
                    "20",
                    "现金户存入",
                    "",
                    {{"请选择发生业务的卡号号码？", box_answer::ok}},
                    {},
                    {}},
        record_case{"answered_no",
                    action::deposit,
                    icbc,
                    "6222",
                    "200",
                    "现金户存入",
                    "",
                    {{deposit_question_200, box_answer::no}},
                    {},
                    {}},
        // 银行表 holds ten characters of a bank, the book eight: the mirror row cannot be written,
        // so the movement is refused with the reason before the question.
        record_case{"a_bank_too_long_for_the_mirror_row",
                    action::deposit,
                    QStringLiteral("中国工商银行北京分"),
                    "6222",
                    "200",
                    "现金户存入",
                    "",
                    {{"银行名称【中国工商银行北京分】超过8个字，收支表中记不下！", box_answer::ok}},
                    {},
                    {}}),
    [](const auto& info) { return std::string(info.param.name); });

// The card's balance is that of every operator's movements of it: ann put 100.1 on the card 6223
// and bo spent it by card, so the card holds nothing for ann's withdrawal either.
TEST_F(deposit_test, another_operators_card_payments_drain_the_card) {
    // bo's card payment of 100.1 on 6223 brings the card's balance to 100.1 − 100.1 = 0, so even
    // 0.01 is refused.
    move(QStringLiteral("2026-12-05"), icbc, QStringLiteral("6223"), 0, 100.1f, -100.1f,
         QStringLiteral("刷卡消费"), bo);
    work([&](deposit_form& form) {
        deposit_form::choose(form.bank(), icbc);
        deposit_form::choose(form.card(), QStringLiteral("6223"));
        // The balance box shows "0" after the choice, counting bo's payment though the grid lists
        // only ann's movements.
        EXPECT_EQ(form.balance()->text(), "0");
        deposit_form::retype(form.withdrawal_type(), QStringLiteral("取款到外帐户"));
        deposit_form::retype(form.withdrawal(), QStringLiteral("0.01"));
        program.ui.expect_message(QStringLiteral("银行卡中的余额不足！"));
        form.click("透明标签_点我取款");
    });
    EXPECT_TRUE(program.ui.all_used());
    EXPECT_THAT(new_bank_rows(), IsEmpty());
    EXPECT_THAT(new_ledger_rows(), IsEmpty());
}

// A balance stored as 0.006 reads as the one cent it shows; a draw of 0.02 is a cent beyond it.
struct sub_cent_case {
    const char* name;
    action kind;
    QString card;
    QString deposit_type;
    QString withdrawal_type;
    QString refusal;
};

void PrintTo(const sub_cent_case& c, std::ostream* os) {
    *os << c.name;
}

class sub_cent_overdraft : public deposit_test,
                           public ::testing::WithParamInterface<sub_cent_case> {};

TEST_P(sub_cent_overdraft, is_refused) {
    const sub_cent_case& c = GetParam();
    // Card 4367 gets 0.006, which shows as 0.01 to the cent. A withdrawal of 0.02 is one cent
    // beyond that.
    move(QStringLiteral("2026-12-04"), ccb, QStringLiteral("4367"), 0.006f, 0, 0.006f,
         QStringLiteral("初始值"), ann);
    // The cash table is set to 0.006 directly, without a refresh that would recompute it from the
    // book, so a cash deposit of 0.02 meets a cash of one cent.
    ASSERT_TRUE(
        program.execute(QStringLiteral("update \"%1\" set [结余]=0.006 where [操作员]='ann'")
                            .arg(table("现金表"))));
    work([&](deposit_form& form) {
        // The bank follows from the card: 4367 is a 建行 card, 6222 a 工行 card.
        deposit_form::retype(form.bank(), c.card == "4367" ? ccb : icbc);
        deposit_form::retype(form.card(), c.card);
        deposit_form::retype(form.deposit_type(), c.deposit_type);
        deposit_form::retype(form.withdrawal_type(), c.withdrawal_type);
        const bool deposit = c.kind == action::deposit;
        deposit_form::retype(deposit ? form.deposit() : form.withdrawal(), QStringLiteral("0.02"));
        program.ui.expect_message(c.refusal);
        form.click(deposit ? "透明标签_点我存款" : "透明标签_点我取款");
    });
    EXPECT_TRUE(program.ui.all_used());
    EXPECT_THAT(new_bank_rows(), IsEmpty());
    EXPECT_THAT(new_ledger_rows(), IsEmpty());
}

// Both cases expect a refusal and nothing written: one against the card's balance, one against the
// cash.
INSTANTIATE_TEST_SUITE_P(
    cases, sub_cent_overdraft,
    ::testing::Values(sub_cent_case{"a_withdrawal_from_the_card", action::withdrawal, "4367", "",
                                    "取款到外帐户", "银行卡中的余额不足！"},
                      sub_cent_case{"a_deposit_from_the_cash_account", action::deposit, "6222",
                                    "现金户存入", "", "现金余额不足！"}),
    [](const auto& info) { return std::string(info.param.name); });

// A mirror row that would take a total or the balance of the operator's book out of the range
// that the book holds is refused before the question, with the focus on the amount, and nothing is
// written; a movement without a mirror row does not enter the book and is recorded.
struct mirror_range_case {
    const char* name;
    action kind;
    QString card;
    QString type;
    // The book's other rows (beside the fixture's cash income of 500): incomes and expenses.
    double income;
    double expense;
    std::vector<std::pair<QString, box_answer>> messages;
    // The number of movements expected in 银行表 today: 0 when refused, 1 when recorded.
    int written;
};

void PrintTo(const mirror_range_case& c, std::ostream* os) {
    *os << c.name;
}

class mirror_range : public deposit_test,
                     public ::testing::WithParamInterface<mirror_range_case> {};

// Puts the book at the edge of its range with one large row. A 0.01 movement that needs a mirror
// row must then be refused, leaving the book as it was.
TEST_P(mirror_range, refuses_a_mirror_row_beyond_the_books_range) {
    const mirror_range_case& c = GetParam();
    // Written without a refresh, so that the cash table still holds the 500 of the fixture.
    ASSERT_TRUE(program.execute(
        QStringLiteral(
            "insert into \"%1\" ([日期],[消费方式],[说明],[收入],[支出],[结余],[操作员]) "
            "values ('2026-12-05','现金消费','large',?,?,?,'ann')")
            .arg(table("收支表")),
        {real64{c.income}, real64{c.expense}, real64{c.income - c.expense}}));
    // The whole book is captured before the window opens, so a refused case can prove no row was
    // added or changed.
    const std::vector<QStringList> book_before =
        program.query(QStringLiteral("select * from \"%1\" order by [编号]").arg(table("收支表")));
    work([&](deposit_form& form) {
        const bool deposit = c.kind == action::deposit;
        deposit_form::retype(form.bank(), icbc);
        deposit_form::retype(form.card(), c.card);
        deposit_form::retype(deposit ? form.deposit_type() : form.withdrawal_type(), c.type);
        QLineEdit* amount = deposit ? form.deposit() : form.withdrawal();
        deposit_form::retype(amount, QStringLiteral("0.01"));
        for (const auto& [text, answer] : c.messages) {
            program.ui.expect_message(text, answer);
        }
        form.click(deposit ? "透明标签_点我存款" : "透明标签_点我取款");
        if (c.written == 0) {
            // The focus can only be checked while the window is active. When the test's window is
            // not active the check passes on that ground alone.
            EXPECT_TRUE(amount->hasFocus() || !form.window.isActiveWindow());
        }
    });
    EXPECT_TRUE(program.ui.all_used());
    EXPECT_EQ(new_bank_rows().size(), static_cast<std::size_t>(c.written));
    if (c.written == 0) {
        // Only refused cases compare the book. A recorded withdrawal to an external account writes
        // to 银行表 alone.
        EXPECT_EQ(program.query(
                      QStringLiteral("select * from \"%1\" order by [编号]").arg(table("收支表"))),
                  book_before);
    }
}

const std::pair<QString, box_answer> beyond_range{QStringLiteral("金额合计超出范围！"),
                                                  box_answer::ok};

INSTANTIATE_TEST_SUITE_P(
    movements, mirror_range,
    ::testing::Values(
        // With the fixture's 500 the book brings in the most it can hold.
        mirror_range_case{"a_withdrawal_into_the_cash_account",
                          action::withdrawal,
                          "6222",
                          "取款到现金户",
                          9999999999499.99,
                          0,
                          {beyond_range},
                          0},
        mirror_range_case{
            "a_withdrawal_elsewhere_has_no_mirror_row",
            action::withdrawal,
            "6222",
            "取款到外帐户",
            9999999999499.99,
            0,
            {{"确认要将 0.01 元现金从【工行】卡号为[6222]的帐户取出吗？", box_answer::yes},
             {"取款成功！", box_answer::ok}},
            1},
        // The book takes out the most it can hold; the cash table still shows 500.
        mirror_range_case{"a_deposit_from_the_cash_account",
                          action::deposit,
                          "6222",
                          "现金户存入",
                          0,
                          9999999999999.99,
                          {beyond_range},
                          0}),
    [](const auto& info) { return std::string(info.param.name); });

// Every movement enters its card's sums, which are held to the range of amounts whether or not
// the movement has a mirror row: one that would take the card's deposits, withdrawals or balance
// beyond it is refused before the question, with the focus on the amount, and nothing is written.
// The fixture's card 4367 has no movements yet; the operator's movements of all cards together
// may go beyond the range, and the grid still shows their sums.
struct card_step {
    action kind;
    QString amount;
    bool recorded;
};

struct card_range_case {
    const char* name;
    std::vector<card_step> steps;
};

void PrintTo(const card_range_case& c, std::ostream* os) {
    *os << c.name;
}

class card_range : public deposit_test, public ::testing::WithParamInterface<card_range_case> {};

// Runs each step on card 4367 with external types only, so no step writes a mirror row. Any
// refusal comes from the card's own sums, not from the book's.
TEST_P(card_range, refuses_a_movement_beyond_the_cards_range) {
    const card_range_case& c = GetParam();
    std::size_t recorded = 0;
    work([&](deposit_form& form) {
        for (const card_step& step : c.steps) {
            // All boxes are retyped on each step because a recorded movement clears them, as the
            // recording tests check.
            deposit_form::retype(form.bank(), ccb);
            deposit_form::retype(form.card(), QStringLiteral("4367"));
            deposit_form::retype(form.deposit_type(), QStringLiteral("外帐户存入"));
            deposit_form::retype(form.withdrawal_type(), QStringLiteral("取款到外帐户"));
            QLineEdit* amount = step.kind == action::deposit      ? form.deposit()
                                : step.kind == action::withdrawal ? form.withdrawal()
                                                                  : form.initial_value();
            deposit_form::retype(amount, step.amount);
            if (step.recorded) {
                // The confirm question is built from the amount as typed, then text that depends
                // on the action. A withdrawal's wording ends in 取出吗？ while the others end in 吗？.
                const QString middle =
                    step.kind == action::deposit      ? QStringLiteral(" 元现金存入【")
                    : step.kind == action::withdrawal ? QStringLiteral(" 元现金从【")
                                                      : QStringLiteral(" 元现金初始值存入【");
                const QString end = step.kind == action::withdrawal
                                        ? QStringLiteral("]的帐户取出吗？")
                                        : QStringLiteral("]的帐户吗？");
                program.ui.expect_message(QStringLiteral("确认要将 ") + step.amount + middle + ccb +
                                              QStringLiteral("】卡号为[4367") + end,
                                          box_answer::yes);
                program.ui.expect_message(step.kind == action::deposit      ? "存款成功！"
                                          : step.kind == action::withdrawal ? "取款成功！"
                                                                            : "初始值设置成功！");
                ++recorded;
            } else {
                program.ui.expect_message(QStringLiteral("金额合计超出范围！"));
            }
            form.click(step.kind == action::deposit      ? "透明标签_点我存款"
                       : step.kind == action::withdrawal ? "透明标签_点我取款"
                                                         : "透明标签_点我设置初始值");
            // Every step must consume exactly the messages it queued before the next step queues
            // its own.
            EXPECT_TRUE(program.ui.all_used());
            if (!step.recorded) {
                // A refused step leaves the focus on its amount box, or the window is not active.
                EXPECT_TRUE(amount->hasFocus() || !form.window.isActiveWindow());
            }
        }
    });
    EXPECT_TRUE(program.ui.all_used());
    // Only steps expected to be recorded add rows to 银行表, so the count matches the loop's tally.
    EXPECT_EQ(new_bank_rows().size(), recorded);
    EXPECT_THAT(new_ledger_rows(), IsEmpty());
}

// The largest amount a sum may reach, to the cent.
const QString largest = QStringLiteral("9999999999999.99");

INSTANTIATE_TEST_SUITE_P(
    movements, card_range,
    ::testing::Values(
        card_range_case{"a_second_deposit_from_outside_of_the_largest_amount",
                        {{action::deposit, largest, true}, {action::deposit, "0.01", false}}},
        card_range_case{"two_deposits_that_each_fit",
                        {{action::deposit, "5000000000000", true},
                         {action::deposit, "4999999999999.99", true},
                         {action::deposit, largest, false}}},
        // The balance is back at nothing, but the deposits would sum beyond the range.
        card_range_case{"deposits_beyond_the_range_after_a_withdrawal",
                        {{action::initial_value, largest, true},
                         {action::withdrawal, largest, true},
                         {action::deposit, "0.01", false}}},
        card_range_case{"negative_initial_values_beyond_the_range",
                        {{action::initial_value, "-" + largest, true},
                         {action::initial_value, "-0.01", false}}}),
    [](const auto& info) { return std::string(info.param.name); });

// Tests of the delete label 透明标签5, with helpers that record the cash-side movements whose deletion
// must also remove a mirror row.
class deleting : public deposit_test {
protected:
    // Records a deposit of 100 from the cash account onto 工行 6222.
    void deposit_100(deposit_form& form) {
        deposit_form::retype(form.bank(), icbc);
        deposit_form::retype(form.card(), QStringLiteral("6222"));
        deposit_form::retype(form.deposit_type(), QStringLiteral("现金户存入"));
        deposit_form::retype(form.deposit(), QStringLiteral("100"));
        program.ui.expect_message(
            QStringLiteral("确认要将 100 元现金存入【工行】卡号为[6222]的帐户吗？"),
            box_answer::yes);
        program.ui.expect_message(QStringLiteral("存款成功！"));
        form.click("透明标签_点我存款");
    }

    // Records a withdrawal of 100 into the cash account from 工行 6222.
    void withdraw_100(deposit_form& form) {
        deposit_form::retype(form.bank(), icbc);
        deposit_form::retype(form.card(), QStringLiteral("6222"));
        deposit_form::retype(form.withdrawal_type(), QStringLiteral("取款到现金户"));
        deposit_form::retype(form.withdrawal(), QStringLiteral("100"));
        program.ui.expect_message(
            QStringLiteral("确认要将 100 元现金从【工行】卡号为[6222]的帐户取出吗？"),
            box_answer::yes);
        program.ui.expect_message(QStringLiteral("取款成功！"));
        form.click("透明标签_点我取款");
    }

    // Finds the first grid row with the given 说明 and date. With no match it records a failure and
    // returns 0, the header row, so the following click clears the boxes instead of picking a row.
    int row_with(deposit_form& form, const QString& type, const QString& date) {
        for (int row = 1; row <= form.grid().data_row_count(); ++row) {
            if (form.grid().cell_text(row, 7) == type && form.grid().cell_text(row, 1) == date) {
                return row;
            }
        }
        ADD_FAILURE() << "no row " << type.toStdString();
        return 0;
    }
};

// Two deposits with equal amounts write two equal mirror rows. Deleting one movement must take
// exactly one of them back out.
TEST_F(deleting, one_of_two_equal_movements_takes_exactly_one_mirror_row) {
    work([&](deposit_form& form) {
        deposit_100(form);
        deposit_100(form);
        ASSERT_EQ(new_ledger_rows().size(), 2u);
        // Two deposits of 100 take the cash from 500 to 300. After one is deleted it is 400.
        EXPECT_EQ(cash_of_ann(), "300");

        click_grid_row(form.grid(), row_with(form, QStringLiteral("现金户存入"), today));
        program.ui.expect_message(QStringLiteral("你已经选择了一条记录，是否要删除？"),
                                  box_answer::yes);
        form.click("透明标签5");
        // Four data rows before the delete, three after. The grid is filled again and the boxes
        // cleared.
        EXPECT_EQ(form.grid().data_row_count(), 3);
        EXPECT_THAT(form.boxes(), ElementsAre("", "", "", "", ""));
    });
    EXPECT_EQ(new_bank_rows().size(), 1u);
    EXPECT_EQ(new_ledger_rows().size(), 1u);
    EXPECT_EQ(cash_of_ann(), "400");
    // The book keeps the fixture's income and one mirror row; only one of the two equal rows was
    // removed.
    EXPECT_THAT(program.grid_column(7), ElementsAre("wage", "存入银行"));
}

// A way to place the cursor before deleting, with the message the delete must give instead of
// deleting.
struct refusal_case {
    const char* name;
    std::function<int(deposit_form&, test_program&)> put_cursor; // returns the row clicked
    QString message;
};

void PrintTo(const refusal_case& c, std::ostream* os) {
    *os << c.name;
}

class delete_refusal : public deposit_test, public ::testing::WithParamInterface<refusal_case> {};

// Adds ann's card payment on 6222, then places the cursor and clicks delete. 银行表 must be unchanged
// row for row.
TEST_P(delete_refusal, deletes_nothing) {
    const refusal_case& c = GetParam();
    move(QStringLiteral("2026-12-05"), icbc, QStringLiteral("6222"), 0, 20, -20,
         QStringLiteral("刷卡消费"), ann);
    // The whole table is captured after the extra row, so any deletion, including the card
    // payment's own row, would differ.
    const auto before = program.query(QStringLiteral("select * from [银行表] order by [编号]"));
    work([&](deposit_form& form) {
        c.put_cursor(form, program);
        program.ui.expect_message(c.message);
        form.click("透明标签5");
    });
    EXPECT_EQ(program.query(QStringLiteral("select * from [银行表] order by [编号]")), before);
    EXPECT_TRUE(program.ui.all_used());
}

INSTANTIATE_TEST_SUITE_P(
    cases, delete_refusal,
    ::testing::Values(
        refusal_case{"the_total_row", [](deposit_form&, test_program&) { return 0; },
                     QStringLiteral("请选择要删除的行！")},
        refusal_case{"the_header_row",
                     [](deposit_form& form, test_program&) {
                         click_grid_header(form.grid());
                         return 0;
                     },
                     QStringLiteral("请选择要删除的行！")},
        refusal_case{"a_card_payment_row",
                     [](deposit_form& form, test_program&) {
                         // With the card payment added, row 3 holds it. Card payments are to be
                         // deleted from 收支表 instead.
                         click_grid_row(form.grid(), 3);
                         return 3;
                     },
                     QStringLiteral("请从[收支表]中选择要删除的刷卡消费记录进行删除！")},
        // After a card test the grid lists bo's movement of the card too.
        refusal_case{
            "another_operators_movement",
            [](deposit_form& form, test_program& program) {
                // An answered-no withdrawal leaves the grid on card 6222. That view also lists
                // bo's row, found at row 2 with its −50 balance.
                deposit_form::retype(form.bank(), icbc);
                deposit_form::retype(form.card(), QStringLiteral("6222"));
                deposit_form::retype(form.withdrawal_type(), QStringLiteral("取款到外帐户"));
                deposit_form::retype(form.withdrawal(), QStringLiteral("1"));
                program.ui.expect_message(
                    QStringLiteral("确认要将 1 元现金从【工行】卡号为[6222]的帐户取出吗？"),
                    box_answer::no);
                form.click("透明标签_点我取款");
                click_grid_row(form.grid(), 2);
                EXPECT_EQ(form.grid().cell_text(2, 6), "-50");
                return 2;
            },
            QStringLiteral("该记录不是您录入的，不能删除！")}),
    [](const auto& info) { return std::string(info.param.name); });

// Deleting row 1, the initial value of 300, removes only that movement. An initial value has no
// mirror row, so the book must be left unchanged.
TEST_F(deleting, an_initial_value_goes_without_touching_the_book) {
    const auto ledger_before = program.query(QStringLiteral("select * from [收支表]"));
    work([&](deposit_form& form) {
        click_grid_row(form.grid(), 1);
        program.ui.expect_message(QStringLiteral("你已经选择了一条记录，是否要删除？"),
                                  box_answer::yes);
        form.click("透明标签5");
        // Only card 6223's 100.1 is left in the grid.
        EXPECT_THAT(form.column(6), ElementsAre("100.1"));
    });
    EXPECT_EQ(program.query(QStringLiteral("select * from [收支表]")), ledger_before);
    // The fixture's three movements less the one deleted.
    EXPECT_EQ(program.query(QStringLiteral("select count(*) from [银行表]"))[0][0], "2");
}

// A row deleted outside the window between the click and the delete gets the message for no row
// chosen, and the grid keeps its two rows.
TEST_F(deleting, a_row_gone_meanwhile_is_no_row_to_delete) {
    work([&](deposit_form& form) {
        click_grid_row(form.grid(), 1);
        ASSERT_TRUE(program.execute(QStringLiteral("delete from [银行表] where [编号]=10")));
        program.ui.expect_message(QStringLiteral("请选择要删除的行！"));
        form.click("透明标签5");
        EXPECT_EQ(form.grid().data_row_count(), 2) << "the grid is not filled again";
    });
    // Two rows remain: the one deleted by the statement above, and nothing by the window.
    EXPECT_EQ(program.query(QStringLiteral("select count(*) from [银行表]"))[0][0], "2");
}

// Answering no to the delete question leaves all three fixture movements.
TEST_F(deleting, answered_no_deletes_nothing) {
    work([&](deposit_form& form) {
        click_grid_row(form.grid(), 1);
        program.ui.expect_message(QStringLiteral("你已经选择了一条记录，是否要删除？"),
                                  box_answer::no);
        form.click("透明标签5");
    });
    EXPECT_EQ(program.query(QStringLiteral("select count(*) from [银行表]"))[0][0], "3");
}

// A cash-side movement goes with its mirror row, and without it where the book no longer holds
// one (初始化数据 of 收支表 alone, or a restore of 银行表 alone).
struct mirrored_delete_case {
    const char* name;
    action kind;
    bool book_cleared;
    QString cash_after_record;
    QString cash_after_delete;
};

void PrintTo(const mirrored_delete_case& c, std::ostream* os) {
    *os << c.name;
}

class mirrored_delete : public deleting,
                        public ::testing::WithParamInterface<mirrored_delete_case> {};

// Records a cash-side movement of 100, optionally empties the book, then deletes the movement from
// the grid. Both today's movement and its mirror row must be gone.
TEST_P(mirrored_delete, takes_the_movement_and_its_mirror_row_where_one_exists) {
    const mirrored_delete_case& c = GetParam();
    const bool deposit = c.kind == action::deposit;
    const QString type = deposit ? QStringLiteral("现金户存入") : QStringLiteral("取款到现金户");
    work([&](deposit_form& form) {
        if (deposit) {
            deposit_100(form);
        } else {
            withdraw_100(form);
        }
        ASSERT_EQ(new_ledger_rows().size(), 1u);
        // Column 8 is 说明: a deposit's mirror row says 存入银行, a withdrawal's 银行提现.
        EXPECT_EQ(new_ledger_rows()[0][8], deposit ? "存入银行" : "银行提现");
        EXPECT_EQ(cash_of_ann(), c.cash_after_record);
        if (c.book_cleared) {
            // Emptying the whole book also removes the fixture's income of 500. This is why the
            // cleared cases expect a cash of 0 after the delete.
            ASSERT_TRUE(program.execute(QStringLiteral("delete from [收支表]")));
        }
        click_grid_row(form.grid(), row_with(form, type, today));
        program.ui.expect_message(QStringLiteral("你已经选择了一条记录，是否要删除？"),
                                  box_answer::yes);
        form.click("透明标签5");
        // Back to the fixture's two data rows after the delete.
        EXPECT_EQ(form.grid().data_row_count(), 2);
    });
    EXPECT_TRUE(program.ui.all_used());
    EXPECT_THAT(new_bank_rows(), IsEmpty());
    EXPECT_THAT(new_ledger_rows(), IsEmpty());
    EXPECT_EQ(cash_of_ann(), c.cash_after_delete);
}

INSTANTIATE_TEST_SUITE_P(
    cases, mirrored_delete,
    ::testing::Values(
        mirrored_delete_case{"a_deposit_from_cash", action::deposit, false, "400", "500"},
        mirrored_delete_case{"a_withdrawal_into_cash", action::withdrawal, false, "600", "500"},
        mirrored_delete_case{"a_deposit_whose_mirror_row_was_cleared", action::deposit, true, "400",
                             "0"},
        mirrored_delete_case{"a_withdrawal_whose_mirror_row_was_cleared", action::withdrawal, true,
                             "600", "0"}),
    [](const auto& info) { return std::string(info.param.name); });

// A statement that fails keeps the movement and its mirror row together and says so.
TEST_F(deleting, a_failing_delete_keeps_both_rows_and_says_it_failed) {
    // Each case blocks deletes on one table and names the message expected when that table's
    // delete fails.
    const std::vector<std::pair<QString, QString>> cases{
        {QStringLiteral("银行表"), QStringLiteral("删除失败！")},
        {QStringLiteral("收支表"), QStringLiteral("收支表删除记录更新失败")},
    };
    // Each case runs its own window session. The cleanup at the end of the loop drops the trigger
    // and today's rows so the next case starts from the fixture.
    for (const auto& [table, message] : cases) {
        SCOPED_TRACE(table.toStdString());
        work([&](deposit_form& form) {
            deposit_100(form);
            // The trigger aborts every delete on the named table. The other table's delete must
            // then not stand either, since both rows are still counted after the window closes.
            ASSERT_TRUE(
                program.execute(QStringLiteral("create trigger [kept] before delete on [%1] "
                                               "begin select raise(abort, 'kept'); end")
                                    .arg(table)));
            click_grid_row(form.grid(), row_with(form, QStringLiteral("现金户存入"), today));
            program.ui.expect_message(QStringLiteral("你已经选择了一条记录，是否要删除？"),
                                      box_answer::yes);
            program.ui.expect_message(message);
            form.click("透明标签5");
        });
        EXPECT_TRUE(program.ui.all_used());
        EXPECT_EQ(new_bank_rows().size(), 1u);
        EXPECT_EQ(new_ledger_rows().size(), 1u);
        ASSERT_TRUE(program.execute(QStringLiteral("drop trigger [kept]")));
        ASSERT_TRUE(
            program.execute(QStringLiteral("delete from [银行表] where [日期]=?"), {today}));
        ASSERT_TRUE(
            program.execute(QStringLiteral("delete from [收支表] where [日期]=?"), {today}));
        // The rows were removed outside the window, so the cash table is brought back in line with
        // the book before the next case.
        refresh_ledger(program.ctx());
    }
}

// A pair found by its amounts' cents: rows written as 32-bit reals before still pair up, and so
// do amounts beyond what 32 bits hold.
class old_and_large_pairs : public deleting,
                            public ::testing::WithParamInterface<std::pair<sql_value, sql_value>> {
};

// Writes a movement and its mirror row by hand with the given amounts, then deletes the movement
// through the window. The mirror row must be found and deleted with it.
TEST_P(old_and_large_pairs, are_deleted_together) {
    // The first value is the amount, the second its negation as the mirror row's balance.
    const auto& [amount, negative] = GetParam();
    const QString day = QStringLiteral("2026-12-06");
    ASSERT_TRUE(program.execute(
        QStringLiteral("insert into [银行表] ([日期],[银行],[卡号],[存款],[取款],[结余],[说明],"
                       "[操作员]) values (?,?,'6223',?,0,?,'现金户存入','ann')"),
        {day, icbc, amount, amount}));
    ASSERT_TRUE(program.execute(
        QStringLiteral("insert into [收支表] ([日期],[消费方式],[收入],[支出],[结余],[银行],[卡号],"
                       "[操作员],[说明]) values (?,'存款',0,?,?,?,'6223','ann','存入银行')"),
        {day, amount, negative, icbc}));
    // The cash table is rebuilt from the book with the hand-written mirror row included.
    refresh_ledger(program.ctx());
    work([&](deposit_form& form) {
        click_grid_row(form.grid(), row_with(form, QStringLiteral("现金户存入"), day));
        program.ui.expect_message(QStringLiteral("你已经选择了一条记录，是否要删除？"),
                                  box_answer::yes);
        form.click("透明标签5");
    });
    EXPECT_TRUE(program.ui.all_used());
    EXPECT_EQ(
        program.query(QStringLiteral("select count(*) from [银行表] where [日期]=?"), {day})[0][0],
        "0");
    // The book keeps only the fixture's income, so the mirror row went with the movement, and the
    // cash is back at 500.
    EXPECT_THAT(program.grid_column(7), ElementsAre("wage"));
    EXPECT_EQ(cash_of_ann(), "500");
}

// One pair is a 32-bit 100.1, the other a 64-bit 99999999999.37, larger than 32-bit reals hold to
// the cent.
INSTANTIATE_TEST_SUITE_P(amounts, old_and_large_pairs,
                         ::testing::Values(std::pair<sql_value, sql_value>{real32{100.1f},
                                                                           real32{-100.1f}},
                                           std::pair<sql_value, sql_value>{
                                               real64{99999999999.37}, real64{-99999999999.37}}));

// The amount as a screen reader sets it, past the box's validator: read on the click to the cent,
// or refused with nothing written.
struct deposit_amount_case {
    const char* name;
    const char* typed;
    // A null stored value marks a case that must be refused.
    const char* stored; // nullptr: refused
};

void PrintTo(const deposit_amount_case& c, std::ostream* os) {
    *os << c.name;
}

class deposit_amounts : public deposit_test,
                        public ::testing::WithParamInterface<deposit_amount_case> {};

// Sets the deposit text past the validator and clicks deposit. An accepted text is confirmed with
// the text itself in the question and stored as the expected value.
TEST_P(deposit_amounts, are_written_to_the_cent_or_refused) {
    const deposit_amount_case& c = GetParam();
    const QString typed = QString::fromUtf8(c.typed);
    work([&](deposit_form& form) {
        deposit_form::retype(form.bank(), icbc);
        deposit_form::retype(form.card(), QStringLiteral("6222"));
        deposit_form::retype(form.deposit_type(), QStringLiteral("外帐户存入"));
        // setText, not retype, so texts the validator would block reach the click.
        form.deposit()->setText(typed);
        if (c.stored != nullptr) {
            program.ui.expect_message(
                QStringLiteral("确认要将 ") + typed +
                    QStringLiteral(" 元现金存入【工行】卡号为[6222]的帐户吗？"),
                box_answer::yes);
            program.ui.expect_message(QStringLiteral("存款成功！"));
        } else {
            program.ui.expect_message(QStringLiteral("请输入要交易的现金数目！"));
        }
        form.click("透明标签_点我存款");
        if (c.stored == nullptr) {
            // A refused amount leaves the focus on the deposit box, or the window is not active.
            EXPECT_TRUE(form.deposit()->hasFocus() || !form.window.isActiveWindow());
        }
    });
    EXPECT_TRUE(program.ui.all_used());
    if (c.stored == nullptr) {
        EXPECT_THAT(new_bank_rows(), IsEmpty());
        return;
    }
    const QString stored = QString::fromUtf8(c.stored);
    // A stored deposit is written as the deposit and the balance, with a withdrawal of 0.
    EXPECT_THAT(new_bank_rows(), ElementsAre(QStringList{today, icbc, "6222", stored, "0", stored,
                                                         "外帐户存入", ann}));
}

INSTANTIATE_TEST_SUITE_P(
    texts, deposit_amounts,
    ::testing::Values(deposit_amount_case{"two_decimals", "12.34", "12.34"},
                      deposit_amount_case{"beyond_32_bits", "99999999999", "99999999999"},
                      // A deposit takes no sign, as its box does not.
                      deposit_amount_case{"minus_zero", "-0", nullptr},
                      deposit_amount_case{"a_plus_sign", "+5", nullptr},
                      deposit_amount_case{"three_decimals", "0.004", nullptr},
                      deposit_amount_case{"below_nothing_by_less_than_half_a_cent", "-0.004",
                                          nullptr},
                      deposit_amount_case{"an_exponent", "1e39", nullptr},
                      deposit_amount_case{"infinity", "inf", nullptr},
                      deposit_amount_case{"minus_infinity", "-inf", nullptr},
                      deposit_amount_case{"not_a_number", "nan", nullptr},
                      deposit_amount_case{"full_width_digits", "１２３", nullptr},
                      deposit_amount_case{"a_thousands_separator", "1,000", nullptr},
                      deposit_amount_case{"blanks", " 5", nullptr},
                      deposit_amount_case{"empty", "", nullptr},
                      deposit_amount_case{"beyond_the_range", "10000000000000", nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

// Runs the same fixture with tables prefixed by the operator's name.
class per_user_deposit : public deposit_test {
protected:
    void SetUp() override { start(true); }
};

// The window must read and write the operator's own tables. The fixture's two movements appear,
// and a cash deposit of 200 lands in the prefixed 银行表 and 收支表 with the cash at 300.
TEST_F(per_user_deposit, writes_the_operators_own_tables) {
    work([&](deposit_form& form) {
        EXPECT_EQ(form.grid().data_row_count(), 2);
        deposit_form::retype(form.bank(), icbc);
        deposit_form::retype(form.card(), QStringLiteral("6222"));
        deposit_form::retype(form.deposit_type(), QStringLiteral("现金户存入"));
        deposit_form::retype(form.deposit(), QStringLiteral("200"));
        program.ui.expect_message(deposit_question_200, box_answer::yes);
        program.ui.expect_message(QStringLiteral("存款成功！"));
        form.click("透明标签_点我存款");
    });
    EXPECT_EQ(new_bank_rows().size(), 1u);
    EXPECT_EQ(new_ledger_rows().size(), 1u);
    EXPECT_EQ(cash_of_ann(), "300");
}

} // namespace
} // namespace fenvara::testing
