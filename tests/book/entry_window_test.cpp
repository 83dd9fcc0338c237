// The entry window as a person uses it: how it opens, what its boxes do, and how it follows the
// ledger grid.

#include "entry_fixture.h"

#include <algorithm>
#include <gmock/gmock.h>

namespace fenvara::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// The banks on file; 工行 has two cards and 建行 has one.
const QString icbc = QStringLiteral("工行");
const QString ccb = QStringLiteral("建行");

// ann's book of three rows, one a day, with her categories and bank cards on file.
class entry_window_use : public entry_book {
protected:
    // The ledger gets three rows: wage, a cash income of 100; shoes, a card payment of 20 on
    // 6222-1; and lunch, a cash expense of 30. They are grid rows 1 to 3.
    void SetUp() override {
        entry_book::SetUp();
        for (const char* category : {"工资", "奖金"}) {
            ASSERT_TRUE(
                program.execute(QStringLiteral("insert into [收入科目表] ([收入科目]) values (?)"),
                                {QString::fromUtf8(category)}));
        }
        for (const char* category : {"餐饮", "交通"}) {
            ASSERT_TRUE(
                program.execute(QStringLiteral("insert into [支出科目表] ([支出科目]) values (?)"),
                                {QString::fromUtf8(category)}));
        }
        add_bank_card(icbc, QStringLiteral("6222-1"));
        add_bank_card(ccb, QStringLiteral("4367-1"));
        add_bank_card(icbc, QStringLiteral("6222-2"));
        write_book({{cash_kind, 100, 0, "wage", {}, {}, ann, "2026-12-01"},
                    {card_kind, 0, 20, "shoes", "6222-1", icbc, ann, "2026-12-02"},
                    {cash_kind, 0, 30, "lunch", {}, {}, ann, "2026-12-03"}});
    }

    // Index 10 is 说明 in ledger_rows' column order.
    QStringList ledger_notes() {
        QStringList notes;
        for (const QStringList& row : ledger_rows()) {
            notes << row[10];
        }
        return notes;
    }

    // The boxes in the order of the grid's columns.
    static QStringList shown(const entry_form& form) {
        return {form.date()->text(),
                form.kind()->currentText(),
                form.income_category()->currentText(),
                form.expense_category()->currentText(),
                form.income()->text(),
                form.expense()->text(),
                form.net()->text(),
                form.note()->text(),
                form.card()->currentText(),
                form.operator_box()->text(),
                form.bank()->currentText()};
    }

    // Counts the entry windows under the main window; 1 means it was reused, not opened a second
    // time.
    int entry_windows() {
        return static_cast<int>(program.window().findChildren<entry_window*>().size());
    }
};

TEST_F(entry_window_use, add_mode_opens_ready_for_a_cash_entry_of_today) {
    // One minute before midnight, the day shown is still 2027-02-03.
    program.os.clock = QDateTime(QDate(2027, 2, 3), QTime(23, 59));
    entry_form form = open_for_adding();

    EXPECT_EQ(form.window.windowTitle(), "收支信息录入");
    EXPECT_EQ(form.save()->text(), "添加");
    EXPECT_FALSE(form.navigation()->isVisible());
    EXPECT_THAT(shown(form),
                ElementsAre("2027-02-03", cash_kind, "", "", "", "", "", "", "", ann, ""));
    EXPECT_EQ(form.id()->text(), "");
    EXPECT_FALSE(form.bank()->isEnabled());
    EXPECT_FALSE(form.card()->isEnabled());
    EXPECT_TRUE(form.income()->isEnabled());
    EXPECT_TRUE(form.kind()->isEnabled());
    EXPECT_THAT(entry_form::items(form.kind()), ElementsAre(cash_kind, card_kind));
    // The item data is 1 for cash and 2 for card.
    EXPECT_EQ(form.kind()->itemData(0).toInt(), 1);
    EXPECT_EQ(form.kind()->itemData(1).toInt(), 2);
    EXPECT_THAT(entry_form::items(form.income_category()), ElementsAre("工资", "奖金"));
    EXPECT_THAT(entry_form::items(form.expense_category()), ElementsAre("餐饮", "交通"));
    // 工行 appears once even though it has two cards.
    EXPECT_THAT(entry_form::items(form.bank()), ElementsAre(icbc, ccb));
    EXPECT_THAT(entry_form::items(form.card()), IsEmpty());
    EXPECT_TRUE(program.login().entry_window_open);
    EXPECT_TRUE(program.login().entry_window_browse);
}

struct modify_opening_case {
    const char* name;
    int row;
    bool by_double_click; // else a click on the row and the toolbar's 修改帐目
    // In the same order as shown().
    QStringList boxes;
    bool card_payment;
};

void PrintTo(const modify_opening_case& c, std::ostream* os) {
    *os << c.name;
}

class modify_opening : public entry_window_use,
                       public ::testing::WithParamInterface<modify_opening_case> {};

TEST_P(modify_opening, shows_the_grid_row_ready_for_changing) {
    const modify_opening_case& c = GetParam();
    if (c.by_double_click) {
        double_click_grid_row(c.row);
    } else {
        click_grid_row(c.row);
        toolbar(QStringLiteral("修改帐目"));
    }
    entry_form form = this->form();

    EXPECT_EQ(form.window.windowTitle(), "收支信息修改");
    EXPECT_EQ(form.save()->text(), "修改");
    EXPECT_TRUE(form.navigation()->isVisible());
    EXPECT_TRUE(form.kind()->isEnabled());
    EXPECT_THAT(shown(form), ::testing::ElementsAreArray(c.boxes));
    // The row's 编号 is in grid column 10; the window holds it in a hidden box.
    EXPECT_EQ(form.id()->text(), grid().cell_text(c.row, 10));
    EXPECT_FALSE(form.id()->isVisible());
    EXPECT_EQ(form.row_label()->text(), QString::number(c.row));
    // A loaded card payment enables the bank and card boxes and disables income and its category;
    // a cash row does the opposite.
    EXPECT_EQ(form.bank()->isEnabled(), c.card_payment);
    EXPECT_EQ(form.card()->isEnabled(), c.card_payment);
    EXPECT_EQ(form.income()->isEnabled(), !c.card_payment);
    EXPECT_EQ(form.income_category()->isEnabled(), !c.card_payment);
    // The lists are those of the tables; the loaded texts stay.
    EXPECT_THAT(entry_form::items(form.kind()), ElementsAre(cash_kind, card_kind));
    EXPECT_THAT(entry_form::items(form.bank()), ElementsAre(icbc, ccb));
}

INSTANTIATE_TEST_SUITE_P(
    rows, modify_opening,
    ::testing::Values(modify_opening_case{"a_card_payment_by_double_click",
                                          2,
                                          true,
                                          {"2026-12-02", card_kind, "", "", "0", "20", "-20",
                                           "shoes", "6222-1", ann, icbc},
                                          true},
                      modify_opening_case{
                          "a_cash_income_from_the_toolbar",
                          1,
                          false,
                          {"2026-12-01", cash_kind, "", "", "100", "0", "100", "wage", "", ann, ""},
                          false}),
    [](const auto& info) { return std::string(info.param.name); });

// Asked for again while it is open, the one entry window comes back set up afresh in the mode
// now asked for.
struct asked_again_case {
    const char* name;
    QString first;  // the note of the row modified, or empty for adding
    QString second; // likewise
    // What the description box holds after the second opening.
    QString note_shown;
};

void PrintTo(const asked_again_case& c, std::ostream* os) {
    *os << c.name;
}

class asked_again : public entry_window_use,
                    public ::testing::WithParamInterface<asked_again_case> {};

TEST_P(asked_again, sets_up_the_open_window_in_the_new_mode) {
    const asked_again_case& c = GetParam();
    auto open = [this](const QString& note) {
        return note.isEmpty() ? open_for_adding() : open_on_note(note);
    };
    entry_form first = open(c.first);
    // The typed note has to be replaced or cleared when the window is set up for the second mode.
    first.enter({.kind = card_kind, .bank = icbc, .note = "typed"});
    entry_window* window = open_window();

    entry_form form = open(c.second);

    // The same window object, not a second window.
    ASSERT_EQ(open_window(), window);
    EXPECT_EQ(entry_windows(), 1);
    EXPECT_TRUE(form.window.isVisible());
    const bool modify = !c.second.isEmpty();
    EXPECT_EQ(form.save()->text(), modify ? "修改" : "添加");
    EXPECT_EQ(form.window.windowTitle(), modify ? "收支信息修改" : "收支信息录入");
    EXPECT_EQ(form.navigation()->isVisible(), modify);
    EXPECT_EQ(form.note()->text(), c.note_shown);
    EXPECT_EQ(form.operator_box()->text(), ann);
    EXPECT_TRUE(program.login().entry_window_open);
    if (!modify) {
        // Add mode drops everything typed before and starts from today's cash entry.
        EXPECT_THAT(shown(form),
                    ElementsAre(today, cash_kind, "", "", "", "", "", "", "", ann, ""));
        EXPECT_EQ(form.row_label()->text(), "");
        EXPECT_FALSE(form.bank()->isEnabled());
        EXPECT_TRUE(form.income()->isEnabled());
        EXPECT_THAT(entry_form::items(form.card()), IsEmpty());
    }
}

INSTANTIATE_TEST_SUITE_P(
    modes, asked_again,
    ::testing::Values(asked_again_case{"add_then_modify", "", "lunch", "lunch"},
                      asked_again_case{"modify_then_add", "shoes", "", ""},
                      asked_again_case{"modify_then_another_row", "shoes", "wage", "wage"},
                      asked_again_case{"add_then_add", "", "", ""}),
    [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------------------------
// The payment kind and the bank boxes.

// A card payment brings nothing in: the income typed before is emptied where the person sees it.
TEST_F(entry_window_use, a_card_payment_empties_a_typed_income_and_takes_no_more) {
    entry_form form = open_for_adding();
    form.type_income("5");
    form.type_expense("2");

    entry_form::choose(form.kind(), card_kind);

    EXPECT_EQ(form.income()->text(), "");
    EXPECT_FALSE(form.income()->isEnabled());
    // With income emptied the net is 0 - 2.
    EXPECT_EQ(form.net()->text(), "-2");
    EXPECT_TRUE(form.bank()->isEnabled());
    EXPECT_TRUE(form.card()->isEnabled());
    // Only income is disabled by choosing card payment; the income category stays enabled in add
    // mode.
    EXPECT_TRUE(form.income_category()->isEnabled());
}

TEST_F(entry_window_use, cash_empties_bank_card_and_card_list) {
    entry_form form = open_for_adding();
    form.enter({.kind = card_kind, .bank = icbc, .card = "6222-2"});
    ASSERT_EQ(form.card()->currentText(), "6222-2");

    // Going back to cash empties the bank and card but keeps the bank list.
    entry_form::choose(form.kind(), cash_kind);

    EXPECT_EQ(form.bank()->currentText(), "");
    EXPECT_EQ(form.card()->currentText(), "");
    EXPECT_THAT(entry_form::items(form.card()), IsEmpty());
    EXPECT_THAT(entry_form::items(form.bank()), ElementsAre(icbc, ccb));
    EXPECT_FALSE(form.bank()->isEnabled());
    EXPECT_FALSE(form.card()->isEnabled());
    EXPECT_TRUE(form.income()->isEnabled());
}

TEST_F(entry_window_use, a_chosen_bank_lists_its_cards_and_typing_a_bank_empties_them) {
    entry_form form = open_for_adding();
    entry_form::choose(form.kind(), card_kind);

    entry_form::choose(form.bank(), icbc);
    EXPECT_THAT(entry_form::items(form.card()), ElementsAre("6222-1", "6222-2"));
    // Choosing a bank fills the card list but selects no card.
    EXPECT_EQ(form.card()->currentText(), "");

    entry_form::choose(form.card(), "6222-2");
    entry_form::choose(form.bank(), ccb);
    EXPECT_THAT(entry_form::items(form.card()), ElementsAre("4367-1"));
    EXPECT_EQ(form.card()->currentText(), "");

    entry_form::choose(form.card(), "4367-1");
    type_text(form.bank()->lineEdit(), QStringLiteral("银"));
    // 建行银 matches no bank, so the card list empties.
    EXPECT_EQ(form.bank()->currentText(), ccb + QStringLiteral("银"));
    EXPECT_EQ(form.card()->currentText(), "");
    EXPECT_THAT(entry_form::items(form.card()), IsEmpty());
}

struct clearing_case {
    const char* name;
    const char* control;
    // The object names of the boxes that must end up empty.
    std::vector<const char*> emptied;
};

void PrintTo(const clearing_case& c, std::ostream* os) {
    *os << c.name;
}

class double_click_clearing : public entry_window_use,
                              public ::testing::WithParamInterface<clearing_case> {};

TEST_P(double_click_clearing, empties_its_box) {
    const clearing_case& c = GetParam();
    entry_form form = open_for_adding();
    form.enter({.kind = card_kind,
                .bank = icbc,
                .card = "6222-1",
                .income_category = "奖金",
                .expense_category = "交通",
                .note = "bus"});
    auto* control = form.control<QWidget>(c.control);
    auto* combo = qobject_cast<QComboBox*>(control);
    // For a combo, the double-click goes to its line edit.
    QWidget* box = combo != nullptr ? combo->lineEdit() : control;

    QTest::mouseDClick(box, Qt::LeftButton, {}, box->rect().center());

    QStringList left;
    // Each of the five filled boxes must be empty if and only if it is listed in emptied.
    for (QWidget* other :
         {static_cast<QWidget*>(form.bank()), static_cast<QWidget*>(form.card()),
          static_cast<QWidget*>(form.income_category()),
          static_cast<QWidget*>(form.expense_category()), static_cast<QWidget*>(form.note())}) {
        const auto* other_combo = qobject_cast<QComboBox*>(other);
        const QString text = other_combo != nullptr ? other_combo->currentText()
                                                    : static_cast<QLineEdit*>(other)->text();
        const bool emptied =
            std::find_if(c.emptied.begin(), c.emptied.end(), [other](const char* name) {
                return other->objectName() == QString::fromUtf8(name);
            }) != c.emptied.end();
        EXPECT_EQ(text.isEmpty(), emptied) << other->objectName().toStdString();
    }
    // Clearing the bank also empties the card list.
    if (control == form.bank()) {
        EXPECT_THAT(entry_form::items(form.card()), IsEmpty());
    }
}

INSTANTIATE_TEST_SUITE_P(
    boxes, double_click_clearing,
    ::testing::Values(
        clearing_case{"bank_with_its_card", "组合框_银行", {"组合框_银行", "组合框_卡号"}},
        clearing_case{"income_category", "组合框_收入科目", {"组合框_收入科目"}},
        clearing_case{"expense_category", "组合框_支出科目", {"组合框_支出科目"}},
        clearing_case{"description", "编辑框_说明", {"编辑框_说明"}}),
    [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------------------------
// The amounts.

struct net_case {
    const char* name;
    QString income;
    QString expense;
    QString net;
};

void PrintTo(const net_case& c, std::ostream* os) {
    *os << c.name;
}

class net_amount : public entry_window_use, public ::testing::WithParamInterface<net_case> {};

TEST_P(net_amount, is_income_minus_expense_as_typed) {
    const net_case& c = GetParam();
    entry_form form = open_for_adding();
    form.type_income(c.income);
    form.type_expense(c.expense);
    EXPECT_EQ(form.net()->text(), c.net);
}

// 0.1 - 0.3 shows -0.2, not a float remainder. 1.234 keeps 1.23, because the third decimal is not
// taken.
INSTANTIATE_TEST_SUITE_P(
    amounts, net_amount,
    ::testing::Values(net_case{"income_only", "12.5", "", "12.5"},
                      net_case{"expense_only", "", "20", "-20"},
                      net_case{"without_binary_noise", "0.1", "0.3", "-0.2"},
                      net_case{"even", "100", "100", "0"},
                      net_case{"a_negative_income", "-5", "", "-5"},
                      net_case{"a_third_decimal_is_not_taken", "1.234", "", "1.23"},
                      // What the save would refuse shows no net amount.
                      net_case{"a_lone_minus_shows_nothing", "-", "7", ""},
                      net_case{"beyond_the_range_shows_nothing", "9999999999999.99", "-0.01", ""}),
    [](const auto& info) { return std::string(info.param.name); });

struct box_limit_case {
    const char* name;
    // The object name of a line edit or of a combo.
    const char* box;
    int column_width;
};

void PrintTo(const box_limit_case& c, std::ostream* os) {
    *os << c.name;
}

class box_limit : public entry_window_use, public ::testing::WithParamInterface<box_limit_case> {};

// One character more than the column holds is typed; the box keeps what the column can store.
TEST_P(box_limit, takes_no_more_than_its_column_holds) {
    const box_limit_case& c = GetParam();
    entry_form form = open_for_adding();
    // Card payment first, so that the bank and card boxes are enabled.
    entry_form::choose(form.kind(), card_kind);
    auto* control = form.control<QWidget>(c.box);
    auto* combo = qobject_cast<QComboBox*>(control);
    QLineEdit* box = combo != nullptr ? combo->lineEdit() : qobject_cast<QLineEdit*>(control);
    ASSERT_NE(box, nullptr);
    // column_width + 1 copies of 账.
    entry_form::retype(box, QString(c.column_width + 1, u'账'));
    EXPECT_EQ(box->text(), QString(c.column_width, u'账'));
}

INSTANTIATE_TEST_SUITE_P(boxes, box_limit,
                         ::testing::Values(box_limit_case{"payment_kind", "组合框_消费方式", 8},
                                           box_limit_case{"income_category", "组合框_收入科目", 10},
                                           box_limit_case{"expense_category", "组合框_支出科目",
                                                          10},
                                           // As wide as the card list: a chosen bank is
                                           // never cut; the save refuses what the book
                                           // cannot hold.
                                           box_limit_case{"bank", "组合框_银行", 10},
                                           box_limit_case{"card", "组合框_卡号", 20},
                                           box_limit_case{"note", "编辑框_说明", 40}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------------------------
// The date.

TEST_F(entry_window_use, the_date_changes_through_the_picker_only) {
    entry_form form = open_for_adding();
    // Typing into the text is ignored, so it still shows today.
    type_text(form.date(), QStringLiteral("2020"));
    EXPECT_EQ(form.date()->text(), today);

    form.pick_date(QDate(2026, 12, 10));
    EXPECT_EQ(form.date()->text(), "2026-12-10");
    form.pick_date(QDate(2027, 1, 2));
    EXPECT_EQ(form.date()->text(), "2027-01-02");
}

// The date text also changes without the picker (a row loaded, the window set up again); a day
// picked afterwards must still be taken, even the one the picker held before.
TEST_F(entry_window_use, a_day_picked_is_taken_whatever_the_picker_held_before) {
    entry_form form = open_on_note("wage");
    // Picks 12-10 before moving to the next row, so that the same day picked again below is
    // already what the picker holds.
    form.pick_date(QDate(2026, 12, 10));
    entry_form::click(form.next());
    ASSERT_EQ(form.date()->text(), "2026-12-02");

    form.pick_date(QDate(2026, 12, 10));
    EXPECT_EQ(form.date()->text(), "2026-12-10");

    // Setting the window up again for adding also resets the date text to today.
    toolbar(QStringLiteral("添加帐目"));
    ASSERT_EQ(form.date()->text(), today);
    form.pick_date(QDate(2026, 12, 10));
    EXPECT_EQ(form.date()->text(), "2026-12-10");
}

// ---------------------------------------------------------------------------------------------
// Following the ledger grid.

struct browse_case {
    const char* name;
    int from;
    const char* button;
    int to; // the row shown afterwards; the same row when nothing moves
    // False for the edge rows, where the button leaves the cursor and the window alone.
    bool moves;
};

void PrintTo(const browse_case& c, std::ostream* os) {
    *os << c.name;
}

class browse_button : public entry_window_use, public ::testing::WithParamInterface<browse_case> {};

TEST_P(browse_button, moves_the_grid_cursor_and_loads_the_row) {
    const browse_case& c = GetParam();
    entry_form form = open_on_row(c.from);
    // On rows that do not move, the typed note stays, showing that the row was not reloaded.
    form.type_note("typed");
    // Indexed by grid row; index 0 is the header and is never read.
    const QStringList notes{"", "wage", "shoes", "lunch"};

    entry_form::click(form.control<QPushButton>(c.button));

    EXPECT_EQ(grid().cursor_row(), c.to);
    EXPECT_EQ(form.row_label()->text(), QString::number(c.to));
    EXPECT_EQ(form.note()->text(), c.moves ? notes[c.to] : QStringLiteral("typed"));
    if (c.moves) {
        EXPECT_EQ(form.id()->text(), grid().cell_text(c.to, 10));
        // Row 2, shoes, is the only card payment.
        EXPECT_EQ(form.bank()->isEnabled(), c.to == 2);
    }
}

INSTANTIATE_TEST_SUITE_P(
    steps, browse_button,
    ::testing::Values(browse_case{"first", 3, "按钮_首记录", 1, true},
                      browse_case{"previous", 3, "按钮_上一记录", 2, true},
                      browse_case{"previous_on_the_first_row", 1, "按钮_上一记录", 1, false},
                      browse_case{"next", 1, "按钮_下一记录", 2, true},
                      browse_case{"next_on_the_last_row", 3, "按钮_下一记录", 3, false},
                      browse_case{"last", 1, "按钮_尾记录", 3, true}),
    [](const auto& info) { return std::string(info.param.name); });

struct delete_case {
    const char* name;
    QString opened_on; // the note of the row modified, or empty for adding
    box_answer answer;
    QStringList notes_left;
    QString note_shown;
    int row_shown;
};

void PrintTo(const delete_case& c, std::ostream* os) {
    *os << c.name;
}

class delete_button : public entry_window_use, public ::testing::WithParamInterface<delete_case> {};

TEST_P(delete_button, deletes_the_grid_row_and_shows_where_the_cursor_lands) {
    const delete_case& c = GetParam();
    const bool modify = !c.opened_on.isEmpty();
    entry_form form = modify ? open_on_note(c.opened_on) : open_for_adding();
    // What is being typed is not what gets deleted.
    form.enter({.income = "5", .note = "typed"});

    // The success message is queued only when the answer is yes.
    program.ui.expect_message(delete_question, c.answer);
    if (c.answer == box_answer::yes) {
        program.ui.expect_message(deleted);
    }
    entry_form::click(form.remove());

    EXPECT_EQ(ledger_notes(), c.notes_left);
    EXPECT_EQ(form.note()->text(), c.note_shown);
    EXPECT_EQ(form.row_label()->text(), QString::number(c.row_shown));
    EXPECT_EQ(grid().cursor_row(), c.row_shown);
    // The window stays in the mode it was opened in.
    EXPECT_EQ(form.save()->text(), modify ? "修改" : "添加");
    // Card payment rows go with their ledger rows.
    EXPECT_EQ(bank_rows().size(), c.notes_left.contains("shoes") ? 1u : 0u);

    // The browse buttons keep loading the window.
    entry_form::click(form.first());
    EXPECT_EQ(form.note()->text(), c.notes_left[0]);
}

// In modify mode shoes, row 2, goes and lunch moves up into row 2. Answering no keeps every row
// and leaves the typed note.
INSTANTIATE_TEST_SUITE_P(
    modes, delete_button,
    ::testing::Values(
        // The grid's cursor stands on its last row after the login.
        delete_case{"add_mode_deletes_the_grid_row_not_the_entry",
                    "",
                    box_answer::yes,
                    {"wage", "shoes"},
                    "wage",
                    1},
        delete_case{"modify_mode_deletes_the_row_shown",
                    "shoes",
                    box_answer::yes,
                    {"wage", "lunch"},
                    "lunch",
                    2},
        delete_case{
            "no_deletes_nothing", "shoes", box_answer::no, {"wage", "shoes", "lunch"}, "typed", 2}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(entry_window_use, returning_closes_the_window_and_clears_its_flags) {
    entry_form form = open_on_note("shoes");

    entry_form::click(form.back());
    // Lets the closed window be deleted before its pointer and count are checked.
    finish_closing();

    EXPECT_EQ(program.ctx().entry_window, nullptr);
    EXPECT_EQ(entry_windows(), 0);
    EXPECT_FALSE(program.login().entry_window_open);
    EXPECT_FALSE(program.login().entry_window_browse);

    // Opening again builds a new window in add mode and sets the flags again.
    entry_form again = open_for_adding();
    EXPECT_EQ(entry_windows(), 1);
    EXPECT_EQ(again.save()->text(), "添加");
    EXPECT_TRUE(program.login().entry_window_open);
    EXPECT_TRUE(program.login().entry_window_browse);
}

} // namespace
} // namespace fenvara::testing
