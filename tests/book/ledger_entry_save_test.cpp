// The save of the entry window: its refusals in their order, the balance tests, and the ledger row
// written together with its card payment row.

#include "app/main_window.h"
#include "app/rollup_menu.h"
#include "entry_fixture.h"
#include "support/amount_magnitudes.h"
#include "support/refusals.h"

#include <gmock/gmock.h>
#include <tuple>

namespace fenvara::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::UnorderedElementsAreArray;

const QString icbc = QStringLiteral("工行");
const QString ccb = QStringLiteral("建行");
const QString card_1 = QStringLiteral("6222-1");
const QString card_2 = QStringLiteral("6222-2");

// ann's book with two cards of one bank on file; each test writes its own rows.
class entry_save : public entry_book {
protected:
    void SetUp() override {
        entry_book::SetUp();
        add_bank_card(icbc, card_1);
        add_bank_card(icbc, card_2);
        add_bank_card(ccb, QStringLiteral("4367-1"));
        ASSERT_TRUE(program.execute(
            QStringLiteral("insert into [支出科目表] ([支出科目]) values ('餐饮')")));
        ASSERT_TRUE(program.execute(
            QStringLiteral("insert into [收入科目表] ([收入科目]) values ('工资')")));
    }

    // Opens the window on the row with the note, or for adding when there is none.
    entry_form open_for(const QString& stored_note) {
        return stored_note.isEmpty() ? open_for_adding() : open_on_note(stored_note);
    }

    // The card payment rows, without the deposits.
    std::vector<QStringList> card_payment_rows() {
        std::vector<QStringList> rows;
        for (const QStringList& row : bank_rows()) {
            if (row[6] == card_kind) {
                rows.push_back(row);
            }
        }
        return rows;
    }

    std::vector<QStringList> ledger_rows_with_note(const QString& note) {
        std::vector<QStringList> rows;
        for (const QStringList& row : ledger_rows()) {
            if (row[10] == note) {
                rows.push_back(row);
            }
        }
        return rows;
    }
};

// ---------------------------------------------------------------------------------------------
// Refusals, each in its place in the order: an entry that would also fail every later test is
// refused with the first message only.

struct refusal_case {
    const char* name;
    typed_entry entry;
    QString message;
    const char* focus;
    QString income_after; // the income box after the refusal
};

void PrintTo(const refusal_case& c, std::ostream* os) {
    *os << c.name;
}

class refused_entry : public entry_save, public ::testing::WithParamInterface<refusal_case> {};

TEST_P(refused_entry, shows_its_message_sets_the_focus_and_writes_nothing) {
    const refusal_case& c = GetParam();
    // Ten in cash and ten on the first card.
    write_book({{cash_kind, 10, 0, QStringLiteral("wage")}});
    deposit(card_1, 10);
    const auto ledger_before = ledger_rows();
    const auto bank_before = bank_rows();

    entry_form form = open_for_adding();
    form.enter(c.entry);
    program.ui.expect_message(c.message);
    form.click_save();

    EXPECT_THAT(program.ui.shown_texts(), ElementsAre(c.message));
    EXPECT_TRUE(form.has_focus(form.control<QWidget>(c.focus)))
        << "the focus is on " << form.focus_name();
    EXPECT_EQ(form.income()->text(), c.income_after);
    EXPECT_EQ(ledger_rows(), ledger_before);
    EXPECT_EQ(bank_rows(), bank_before);
    EXPECT_EQ(grid().row_count(), 2);
}

INSTANTIATE_TEST_SUITE_P(
    in_order, refused_entry,
    ::testing::Values(
        refusal_case{"without_amounts",
                     {.income = "", .expense = "", .note = ""},
                     no_amount,
                     "编辑框_收入",
                     ""},
        refusal_case{"without_categories_or_description",
                     {.kind = card_kind, .expense = "5", .note = ""},
                     no_description,
                     "编辑框_说明",
                     ""},
        // A category alone describes the entry.
        refusal_case{"a_card_entry_without_bank_and_card",
                     {.kind = card_kind, .expense = "5", .expense_category = "餐饮"},
                     no_bank_no_card,
                     "组合框_银行",
                     ""},
        refusal_case{"a_card_entry_without_bank",
                     {.kind = card_kind, .card = card_1, .expense = "5", .income_category = "工资"},
                     no_bank,
                     "组合框_银行",
                     ""},
        refusal_case{"a_card_entry_without_card",
                     {.kind = card_kind, .bank = icbc, .expense = "5", .note = "lunch"},
                     no_card,
                     "组合框_卡号",
                     ""},
        // The card list holds ten characters, the book's 银行 eight: never cut, refused.
        refusal_case{"a_bank_name_longer_than_the_book_holds",
                     {.kind = card_kind,
                      .bank = "中国农业银行北京分行",
                      .card = card_1,
                      .expense = "5",
                      .note = "lunch"},
                     QStringLiteral("银行名称【中国农业银行北京分行】超过8个字，收支表中记不下！"),
                     "组合框_银行",
                     ""},
        // From here on the empty income has become "0", and stays so.
        // No focus is set: it stays on the button clicked.
        refusal_case{"a_cash_expense_beyond_the_cash",
                     {.expense = "10.01", .note = "lunch"},
                     cash_short,
                     "按钮_保存",
                     "0"},
        refusal_case{
            "a_card_expense_beyond_the_card",
            {.kind = card_kind, .bank = icbc, .card = card_1, .expense = "10.01", .note = "lunch"},
            card_short,
            "编辑框_支出",
            "0"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(entry_save, a_cash_sum_that_cannot_be_read_ends_the_save) {
    write_book({{cash_kind, 10, 0, "wage"}});
    entry_form form = open_for_adding();
    ASSERT_TRUE(program.execute(QStringLiteral("alter table [收支表] rename to [收支表_moved]")));

    form.enter({.expense = "1", .note = "bus"});
    program.ui.expect_message(QStringLiteral("打开数据库失败！"));
    form.click_save();

    EXPECT_EQ(program.query(QStringLiteral("select count(*) from [收支表_moved]"))[0][0], "1");
    EXPECT_EQ(form.note()->text(), "bus");
}

// The cash of the entry cash test is the sum of 结余 over the operator's rows of every kind but
// card payments; a row without a kind is not counted. Here it is 10 − 5 = 5.
struct cash_sum_case {
    const char* name;
    const char* expense;
    bool passes;
};

void PrintTo(const cash_sum_case& c, std::ostream* os) {
    *os << c.name;
}

class cash_sum : public entry_save, public ::testing::WithParamInterface<cash_sum_case> {};

TEST_P(cash_sum, counts_every_kind_but_card_payments_and_rows_without_one) {
    const cash_sum_case& c = GetParam();
    ASSERT_TRUE(program.execute(
        QStringLiteral("insert into [收支表] ([日期],[收入],[支出],[结余],[操作员],[说明]) "
                       "values ('2026-12-01',100,0,100,'ann','no kind')")));
    write_book({{cash_kind, 10, 0, "wage"},
                {QStringLiteral("存款"), 0, 5, "into the bank"},
                {card_kind, 500, 0, "refund", card_1, icbc},
                {cash_kind, 1000, 0, "bo's wage", {}, {}, bo}});

    entry_form form = open_for_adding();
    form.enter({.expense = c.expense, .note = "rent"});
    program.ui.expect_message(c.passes ? added : cash_short);
    form.click_save();

    EXPECT_TRUE(program.ui.all_used());
    EXPECT_EQ(ledger_rows_with_note("rent").size(), c.passes ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(edges, cash_sum,
                         ::testing::Values(cash_sum_case{"an_expense_of_the_whole_cash", "5", true},
                                           cash_sum_case{"a_cent_more", "5.01", false}),
                         [](const auto& info) { return std::string(info.param.name); });

// A cash sum beyond the range of amounts cannot be tested against: the cash test refuses the save,
// before the range test would (which puts the focus on the income box).
TEST_F(entry_save, a_cash_sum_beyond_the_range_refuses_the_save) {
    for (int i = 0; i < 2; ++i) {
        ASSERT_TRUE(program.execute(
            QStringLiteral("insert into [收支表] ([日期],[消费方式],[收入],[支出],[结余],[操作员],"
                           "[说明]) values ('2026-12-01',?,?,0,?,?,'wage')"),
            {cash_kind, real64{9999999999999.99}, real64{9999999999999.99}, ann}));
    }
    const auto ledger_before = ledger_rows();
    entry_form form = open_for_adding();
    form.enter({.expense = "1", .note = "bus"});
    program.ui.expect_message(QStringLiteral("金额合计超出范围！"));
    form.click_save();
    EXPECT_TRUE(program.ui.all_used());
    EXPECT_TRUE(form.has_focus(form.control<QWidget>("按钮_保存")))
        << "the focus is on " << form.focus_name();
    EXPECT_EQ(ledger_rows(), ledger_before);
}

// ---------------------------------------------------------------------------------------------
// Balance tests, in whole cents, against the account that the entry draws from.

struct deposit_row {
    QString card;
    float amount;
    QString operator_name = ann;
};

struct balance_case {
    const char* name;
    std::vector<seed_row> book;
    std::vector<deposit_row> deposits;
    QString stored_note; // the row modified; none for an add
    typed_entry entry;
    bool passes;
};

void PrintTo(const balance_case& c, std::ostream* os) {
    *os << c.name;
}

class balance_test : public entry_save, public ::testing::WithParamInterface<balance_case> {};

TEST_P(balance_test, passes_to_the_cent_and_refuses_one_cent_more) {
    const balance_case& c = GetParam();
    for (const deposit_row& row : c.deposits) {
        deposit(row.card, row.amount, row.operator_name);
    }
    write_book(c.book);
    const auto ledger_before = ledger_rows();
    const auto bank_before = bank_rows();
    const bool modify = !c.stored_note.isEmpty();

    entry_form form = open_for(c.stored_note);
    form.enter(c.entry);
    const QString kind = form.kind()->currentText();
    const QString refusal = kind == card_kind ? card_short : cash_short;
    program.ui.expect_message(c.passes ? (modify ? modified : added) : refusal);
    form.click_save();

    if (!c.passes) {
        EXPECT_EQ(ledger_rows(), ledger_before);
        EXPECT_EQ(bank_rows(), bank_before);
        return;
    }
    const QString note = modify ? c.stored_note : *c.entry.note;
    const auto saved = ledger_rows_with_note(note);
    ASSERT_EQ(saved.size(), 1u);
    EXPECT_EQ(saved[0][1], kind);
    EXPECT_EQ(saved[0][5], c.entry.expense.value_or("0"));
}

const seed_row wage_of_100_1{cash_kind, 100.1f, 0, "wage"};

INSTANTIATE_TEST_SUITE_P(
    edges, balance_test,
    ::testing::Values(
        balance_case{"cash_expense_equal_to_the_cash",
                     {wage_of_100_1},
                     {},
                     "",
                     {.expense = "100.1", .note = "rent"},
                     true},
        balance_case{"cash_expense_a_cent_beyond_the_cash",
                     {wage_of_100_1},
                     {},
                     "",
                     {.expense = "100.11", .note = "rent"},
                     false},
        balance_case{"cash_of_another_operator_does_not_count",
                     {{cash_kind, 10, 0, "wage"}, {cash_kind, 1000, 0, "bo's wage", {}, {}, bo}},
                     {},
                     "",
                     {.expense = "10.01", .note = "rent"},
                     false},
        balance_case{"card_payments_are_not_cash",
                     {{cash_kind, 10, 0, "wage"}, {card_kind, 500, 0, "refund", card_1, icbc}},
                     {},
                     "",
                     {.expense = "10.01", .note = "rent"},
                     false},
        balance_case{"cash_expense_of_a_cent_without_cash",
                     {},
                     {},
                     "",
                     {.expense = "0.01", .note = "gum"},
                     false},
        balance_case{
            "card_expense_of_a_cent_on_an_empty_card",
            {},
            {{card_1, 0}},
            "",
            {.kind = card_kind, .bank = icbc, .card = card_1, .expense = "0.01", .note = "gum"},
            false},
        balance_case{"an_income_passes_whatever_the_cash",
                     {{cash_kind, 0, 30, "debt"}},
                     {},
                     "",
                     {.income = "5", .note = "gift"},
                     true},
        balance_case{
            "card_expense_equal_to_the_card",
            {},
            {{card_1, 100.1f}},
            "",
            {.kind = card_kind, .bank = icbc, .card = card_1, .expense = "100.1", .note = "tv"},
            true},
        balance_case{
            "card_expense_a_cent_beyond_the_card",
            {},
            {{card_1, 100.1f}},
            "",
            {.kind = card_kind, .bank = icbc, .card = card_1, .expense = "100.11", .note = "tv"},
            false},
        // bo put 100 on the card and ann paid 30 with it: 70 are left for anyone.
        balance_case{
            "every_operators_rows_of_the_card_count",
            {{card_kind, 0, 30, "shoes", card_1, icbc}},
            {{card_1, 100, bo}},
            "",
            {.kind = card_kind, .bank = icbc, .card = card_1, .expense = "70", .note = "tv"},
            true},
        balance_case{
            "every_operators_rows_of_the_card_count_to_the_cent",
            {{card_kind, 0, 30, "shoes", card_1, icbc}},
            {{card_1, 100, bo}},
            "",
            {.kind = card_kind, .bank = icbc, .card = card_1, .expense = "70.01", .note = "tv"},
            false},
        // ann put 100 on the card and bo spent it: the card holds nothing for ann either.
        balance_case{
            "another_operators_card_payments_drain_the_card",
            {{card_kind, 0, 100, "bo's tv", card_1, icbc, bo}},
            {{card_1, 100}},
            "",
            {.kind = card_kind, .bank = icbc, .card = card_1, .expense = "0.01", .note = "tv"},
            false},
        balance_case{
            "another_card_does_not_count",
            {},
            {{card_1, 10}, {card_2, 1000}},
            "",
            {.kind = card_kind, .bank = icbc, .card = card_1, .expense = "10.01", .note = "tv"},
            false},
        // 60 of income and a stored expense of 50 leave 10 in cash: the expense may grow by 10.
        balance_case{"a_cash_expense_grows_by_the_cash",
                     {{cash_kind, 60, 0, "wage"}, {cash_kind, 0, 50, "rent"}},
                     {},
                     "rent",
                     {.expense = "60"},
                     true},
        balance_case{"a_cash_expense_grows_a_cent_beyond_the_cash",
                     {{cash_kind, 60, 0, "wage"}, {cash_kind, 0, 50, "rent"}},
                     {},
                     "rent",
                     {.expense = "60.01"},
                     false},
        balance_case{"a_card_payment_grows_by_the_card",
                     {{card_kind, 0, 50, "tv", card_1, icbc}},
                     {{card_1, 100}},
                     "tv",
                     {.expense = "100"},
                     true},
        balance_case{"a_card_payment_grows_a_cent_beyond_the_card",
                     {{card_kind, 0, 50, "tv", card_1, icbc}},
                     {{card_1, 100}},
                     "tv",
                     {.expense = "100.01"},
                     false},
        // Moved to another card, the payment is tested against that card in full.
        balance_case{"a_card_payment_moved_to_another_card",
                     {{card_kind, 0, 50, "tv", card_1, icbc}},
                     {{card_1, 100}, {card_2, 20}},
                     "tv",
                     {.card = card_2, .expense = "20"},
                     true},
        balance_case{"a_card_payment_moved_to_another_card_a_cent_beyond_it",
                     {{card_kind, 0, 50, "tv", card_1, icbc}},
                     {{card_1, 100}, {card_2, 20}},
                     "tv",
                     {.card = card_2, .expense = "20.01"},
                     false},
        // A cash expense paid by card instead: the card pays it all, the cash gives nothing back.
        balance_case{"cash_to_card_is_tested_against_the_card",
                     {{cash_kind, 100, 0, "wage"}, {cash_kind, 0, 50, "rent"}},
                     {{card_1, 30}},
                     "rent",
                     {.kind = card_kind, .bank = icbc, .card = card_1, .expense = "30"},
                     true},
        balance_case{"cash_to_card_a_cent_beyond_the_card",
                     {{cash_kind, 100, 0, "wage"}, {cash_kind, 0, 50, "rent"}},
                     {{card_1, 30}},
                     "rent",
                     {.kind = card_kind, .bank = icbc, .card = card_1, .expense = "30.01"},
                     false},
        // A card payment paid in cash instead: the cash pays it all, the card gives nothing back.
        balance_case{"card_to_cash_is_tested_against_the_cash",
                     {{cash_kind, 10, 0, "wage"}, {card_kind, 0, 50, "tv", card_1, icbc}},
                     {{card_1, 100}},
                     "tv",
                     {.kind = cash_kind, .expense = "10"},
                     true},
        balance_case{"card_to_cash_a_cent_beyond_the_cash",
                     {{cash_kind, 10, 0, "wage"}, {card_kind, 0, 50, "tv", card_1, icbc}},
                     {{card_1, 100}},
                     "tv",
                     {.kind = cash_kind, .expense = "10.01"},
                     false}),
    [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------------------------
// A card payment takes only its expense from its card, whatever income was typed before the kind
// was chosen: the income box is emptied on the choice, the card is tested against the expense
// alone and loses exactly that, and the cash keeps what it had. In both table modes.

struct typed_income_case {
    const char* name;
    table_mode mode;
    float card_holds; // put on the card by ann
    bool modify; // a cash income of 200 turned into the card payment; else 50 typed, then added
    const char* expense;
    bool passes;
    const char* card_after;
    const char* cash_after; // the ledger's cash balance
};

void PrintTo(const typed_income_case& c, std::ostream* os) {
    *os << c.name;
}

class typed_income_on_card : public entry_book,
                             public ::testing::WithParamInterface<typed_income_case> {
protected:
    void SetUp() override {
        set_table_mode(program, GetParam().mode);
        entry_book::SetUp();
    }

    const table_names& tables() { return program.login().tables; }

    std::vector<QStringList> rows_of(const QString& table, const char* columns) {
        return program.query(QStringLiteral("select %1 from \"%2\" order by [编号]")
                                 .arg(QString::fromUtf8(columns), table));
    }

    QString card_balance() {
        return program.query(
            QStringLiteral("select coalesce(sum([结余]),0) from \"%1\" where [卡号]=?")
                .arg(tables().bank_movements),
            {card_1})[0][0];
    }
};

TEST_P(typed_income_on_card, takes_the_expense_alone_from_the_card) {
    const typed_income_case& c = GetParam();
    const char* ledger_columns = "[消费方式],[收入],[支出],[结余],[说明]";
    const char* bank_columns = "[存款],[取款],[结余],[说明],[操作员]";
    program.add_ledger_row(tables().ledger, QStringLiteral("2026-12-01"), cash_kind, 100, 0, ann,
                           QStringLiteral("wage"));
    if (c.modify) {
        program.add_ledger_row(tables().ledger, QStringLiteral("2026-12-02"), cash_kind, 200, 0,
                               ann, QStringLiteral("gift"));
    }
    if (c.card_holds != 0) {
        ASSERT_TRUE(program.execute(
            QStringLiteral(
                "insert into \"%1\" ([日期],[银行],[卡号],[存款],[结余],[说明],[操作员]) "
                "values ('2026-11-01',?,?,?,?,'现金存入',?)")
                .arg(tables().bank_movements),
            {icbc, card_1, real32{c.card_holds}, real32{c.card_holds}, ann}));
    }
    show_book();
    const auto ledger_before = rows_of(tables().ledger, ledger_columns);
    const auto bank_before = rows_of(tables().bank_movements, bank_columns);

    entry_form form = c.modify ? open_on_note("gift") : open_for_adding();
    if (!c.modify) {
        form.type_income("50");
    }
    entry_form::choose(form.kind(), card_kind);
    EXPECT_EQ(form.income()->text(), "");
    form.enter({.bank = icbc, .card = card_1, .expense = c.expense, .note = "tv"});
    program.ui.expect_message(!c.passes ? card_short : c.modify ? modified : added);
    form.click_save();

    EXPECT_TRUE(program.ui.all_used());
    EXPECT_EQ(card_balance(), c.card_after);
    EXPECT_EQ(grid().total_text(6), c.cash_after);
    if (!c.passes) {
        EXPECT_TRUE(form.has_focus(form.expense())) << "the focus is on " << form.focus_name();
        EXPECT_EQ(rows_of(tables().ledger, ledger_columns), ledger_before);
        EXPECT_EQ(rows_of(tables().bank_movements, bank_columns), bank_before);
        return;
    }
    const QString expense = QString::fromUtf8(c.expense);
    EXPECT_THAT(rows_of(tables().ledger, ledger_columns),
                ElementsAre(QStringList{cash_kind, "100", "0", "100", "wage"},
                            QStringList{card_kind, "0", expense, "-" + expense, "tv"}));
    EXPECT_THAT(rows_of(tables().bank_movements, bank_columns),
                ElementsAre(QStringList{"100", "", "100", "现金存入", ann},
                            QStringList{"", expense, "-" + expense, card_kind, ann}));
}

INSTANTIATE_TEST_SUITE_P(
    cases, typed_income_on_card,
    ::testing::Values(
        typed_income_case{"add_on_a_card_holding_100", table_mode::shared, 100, false, "30", true,
                          "70", "100"},
        typed_income_case{"add_on_an_empty_card", table_mode::shared, 0, false, "20", false, "0",
                          "100"},
        // The 50 typed would have covered the difference.
        typed_income_case{"add_of_a_cent_beyond_the_card", table_mode::shared, 100, false, "100.01",
                          false, "100", "100"},
        typed_income_case{"add_per_user", table_mode::per_user, 100, false, "30", true, "70",
                          "100"},
        typed_income_case{"add_on_an_empty_card_per_user", table_mode::per_user, 0, false, "20",
                          false, "0", "100"},
        // The income of 200 leaves the cash: the entry is a card payment now, and nothing more.
        typed_income_case{"cash_income_into_a_card_payment_on_an_empty_card", table_mode::shared, 0,
                          true, "30", false, "0", "300"},
        typed_income_case{"cash_income_into_a_card_payment_on_a_card_holding_100",
                          table_mode::shared, 100, true, "30", true, "70", "100"},
        typed_income_case{"cash_income_into_a_card_payment_per_user", table_mode::per_user, 100,
                          true, "30", true, "70", "100"},
        typed_income_case{"cash_income_into_a_card_payment_on_an_empty_card_per_user",
                          table_mode::per_user, 0, true, "30", false, "0", "300"}),
    [](const auto& info) { return std::string(info.param.name); });

// An income the box did not take (set by a screen reader while the box was disabled, or typed
// with the kind typed instead of chosen) is refused on a card payment; an income of nothing is
// none.
struct card_income_case {
    const char* name;
    bool kind_chosen; // else typed, which leaves the income box as it was
    QString income;
    bool passes;
    const char* focus;
};

void PrintTo(const card_income_case& c, std::ostream* os) {
    *os << c.name;
}

class card_income : public entry_save, public ::testing::WithParamInterface<card_income_case> {};

const QString card_takes_no_income = QStringLiteral(
    "【刷卡消费】不能有收入！请重新选择消费方式【刷卡消费】清空收入，或改为【现金消费】！");

TEST_P(card_income, is_refused_unless_it_is_nothing) {
    const card_income_case& c = GetParam();
    deposit(card_1, 100);
    show_book();
    const auto ledger_before = ledger_rows();
    const auto bank_before = bank_rows();
    entry_form form = open_for_adding();
    if (c.kind_chosen) {
        entry_form::choose(form.kind(), card_kind);
        form.income()->setText(c.income);
        form.enter({.bank = icbc, .card = card_1});
    } else {
        // The bank boxes stay disabled without the choice: a screen reader sets them.
        form.type_income(c.income);
        entry_form::retype(form.kind(), card_kind);
        form.bank()->setEditText(icbc);
        form.card()->setEditText(card_1);
    }
    form.enter({.expense = "10", .note = "tv"});

    program.ui.expect_message(c.passes ? added : card_takes_no_income);
    form.click_save();

    EXPECT_TRUE(program.ui.all_used());
    if (c.passes) {
        EXPECT_THAT(card_payment_rows(),
                    ElementsAre(QStringList{today, icbc, card_1, "", "10", "-10", card_kind, ann}));
        return;
    }
    EXPECT_TRUE(form.has_focus(form.control<QWidget>(c.focus)))
        << "the focus is on " << form.focus_name();
    EXPECT_EQ(ledger_rows(), ledger_before);
    EXPECT_EQ(bank_rows(), bank_before);
}

INSTANTIATE_TEST_SUITE_P(
    texts, card_income,
    ::testing::Values(
        card_income_case{"set_while_the_box_is_disabled", true, "50", false, "组合框_消费方式"},
        card_income_case{"a_negative_one", true, "-50", false, "组合框_消费方式"},
        card_income_case{"no_amount", true, "abc", false, "组合框_消费方式"},
        card_income_case{"typed_with_the_kind_typed", false, "50", false, "编辑框_收入"},
        card_income_case{"nothing_written_with_decimals", true, "0.00", true, ""},
        card_income_case{"nothing_typed_with_the_kind_typed", false, "0", true, ""}),
    [](const auto& info) { return std::string(info.param.name); });

// A card payment stored by an older run with an income, whose card row took income minus
// expense, is shown with that income. It is saved again only once the person has emptied the
// income (choosing the kind again), and its card row then takes the expense alone; the card test
// takes the old card row out as it stands.
TEST_F(entry_save, a_card_payment_stored_with_an_income_is_saved_again_only_without_it) {
    deposit(card_1, 100);
    write_book({{card_kind, 50, 30, "old tv", card_1, icbc}});
    const int row = grid_row_with_note("old tv");
    EXPECT_EQ(grid().cell_text(row, 4), "50");
    EXPECT_EQ(grid().total_text(4), "50");
    const auto ledger_before = ledger_rows();
    const auto bank_before = bank_rows();
    entry_form form = open_on_row(row);
    EXPECT_EQ(form.income()->text(), "50");
    EXPECT_FALSE(form.income()->isEnabled());

    form.type_expense("40");
    program.ui.expect_message(card_takes_no_income);
    form.click_save();
    EXPECT_TRUE(form.has_focus(form.kind())) << "the focus is on " << form.focus_name();
    EXPECT_EQ(ledger_rows(), ledger_before);
    EXPECT_EQ(bank_rows(), bank_before);

    // The card holds 100 + 20: without the old row's 20 it covers 100, not a cent more.
    entry_form::choose(form.kind(), card_kind);
    EXPECT_EQ(form.income()->text(), "");
    form.type_expense("100.01");
    program.ui.expect_message(card_short);
    form.click_save();
    EXPECT_EQ(bank_rows(), bank_before);

    form.type_expense("100");
    program.ui.expect_message(modified);
    form.click_save();

    EXPECT_TRUE(program.ui.all_used());
    EXPECT_THAT(ledger_rows(), ElementsAre(QStringList{"2026-12-01", card_kind, "", "", "0", "100",
                                                       "-100", ann, icbc, card_1, "old tv"}));
    EXPECT_THAT(card_payment_rows(), ElementsAre(QStringList{"2026-12-01", icbc, card_1, "0", "100",
                                                             "-100", card_kind, ann}));
    EXPECT_EQ(program.query(QStringLiteral("select sum([结余]) from [银行表]"))[0][0], "0");
}

// A ledger card payment that lost its card row (the bank movement table cleared alone) gets one
// again on its next modify, tested against the card in full.
TEST_F(entry_save, a_card_payment_without_its_card_row_gets_one_on_a_modify) {
    write_book({{card_kind, 0, 30, "tv", card_1, icbc}});
    ASSERT_TRUE(program.execute(QStringLiteral("delete from [银行表]")));
    deposit(card_1, 40);
    entry_form form = open_on_note("tv");

    form.type_expense("40.01");
    program.ui.expect_message(card_short);
    form.click_save();
    form.type_expense("40");
    program.ui.expect_message(modified);
    form.click_save();

    EXPECT_TRUE(program.ui.all_used());
    EXPECT_THAT(card_payment_rows(), ElementsAre(QStringList{"2026-12-01", icbc, card_1, "", "40",
                                                             "-40", card_kind, ann}));
}

// Deposits and withdrawals are the deposit window's: a row of their kind written here would move
// no money and could not be deleted. Typed, or loaded from the grid by the roll-up menu's browse
// items while the window adds, they are refused.
struct mirror_case {
    const char* name;
    QString kind;
    int browse_item; // of the roll-up menu, onto the mirror row; none (-1) when typed
};

void PrintTo(const mirror_case& c, std::ostream* os) {
    *os << c.name;
}

class mirror_kind_added : public entry_save, public ::testing::WithParamInterface<mirror_case> {};

const QString bank_row_not_added = QStringLiteral(
    " [存款] 或 [取款] 记录不能添加，请从 主菜单 [银行信息] 选择 [银行存取款] 进行存取款操作！");

TEST_P(mirror_kind_added, is_refused_and_nothing_is_written) {
    const mirror_case& c = GetParam();
    deposit(card_1, 100);
    // The mirror row alone in the book, so that the browse item lands on it.
    const bool deposit_row = c.kind == QStringLiteral("存款");
    write_book(
        {{c.kind, deposit_row ? 0.0f : 20.0f, deposit_row ? 20.0f : 0.0f, "mirror", card_1, icbc}});
    const auto ledger_before = ledger_rows();
    const auto bank_before = bank_rows();
    entry_form form = open_for_adding();
    if (c.browse_item >= 0) {
        program.window().run_rollup_menu_item(rollup_menu::browse_group, c.browse_item);
        ASSERT_EQ(form.kind()->currentText(), c.kind);
        ASSERT_EQ(form.save()->text(), "添加");
    } else {
        form.enter({.kind = c.kind, .expense = "20", .note = "typed"});
    }

    program.ui.expect_message(bank_row_not_added);
    form.click_save();

    EXPECT_TRUE(program.ui.all_used());
    EXPECT_TRUE(form.has_focus(form.kind())) << "the focus is on " << form.focus_name();
    EXPECT_EQ(ledger_rows(), ledger_before);
    EXPECT_EQ(bank_rows(), bank_before);
}

INSTANTIATE_TEST_SUITE_P(
    kinds, mirror_kind_added,
    ::testing::Values(mirror_case{"deposit_typed", "存款", -1},
                      mirror_case{"withdrawal_typed", "取款", -1},
                      mirror_case{"deposit_loaded_by_the_last_item", "存款", 3},
                      mirror_case{"withdrawal_loaded_by_the_first_item", "取款", 0}),
    [](const auto& info) { return std::string(info.param.name); });

// A modify writes the row the window loaded, by its 编号 taken whole: one beyond 2^53 is not its
// neighbour, and another operator's row beside it in the shared book stays as it is.
class neighbouring_number : public entry_save, public ::testing::WithParamInterface<const char*> {};

TEST_P(neighbouring_number, is_not_the_row_modified) {
    const QString neighbour_operator = QString::fromUtf8(GetParam());
    constexpr qint64 two_to_53 = qint64{1} << 53;
    for (const auto& [id, operator_name, note] :
         {std::tuple{two_to_53, neighbour_operator, QStringLiteral("neighbour")},
          std::tuple{two_to_53 + 1, ann, QStringLiteral("mine")}}) {
        ASSERT_TRUE(program.execute(
            QStringLiteral("insert into [收支表] ([编号],[日期],[消费方式],[收入],[支出],[结余],"
                           "[操作员],[说明]) values (?,'2026-12-01',?,10,0,10,?,?)"),
            {id, cash_kind, operator_name, note}));
    }
    show_book();
    entry_form form = open_on_note("mine");
    EXPECT_EQ(form.id()->text(), QString::number(two_to_53 + 1));

    form.type_income("12");
    program.ui.expect_message(modified);
    form.click_save();

    EXPECT_TRUE(program.ui.all_used());
    EXPECT_THAT(
        program.query(
            QStringLiteral("select [编号],[收入],[操作员],[说明] from [收支表] order by [编号]")),
        ElementsAre(QStringList{QString::number(two_to_53), "10", neighbour_operator, "neighbour"},
                    QStringList{QString::number(two_to_53 + 1), "12", ann, "mine"}));
}

INSTANTIATE_TEST_SUITE_P(owners, neighbouring_number, ::testing::Values("ann", "bo"),
                         [](const auto& info) { return std::string(info.param); });

// ---------------------------------------------------------------------------------------------
// The amounts are read on save, whatever set the boxes' texts: here they are set as a screen
// reader sets them, past the boxes' validators. A text that is no amount of whole cents is refused
// before any test of the balance, naming its box, with nothing written; so is an entry that would
// take a total or the balance of the book out of the range that it holds.

struct door_case {
    const char* name;
    QString income;
    QString expense;
    std::optional<QStringList> stored; // 收入, 支出 and 结余 as written; none: refused
    const char* focus = "编辑框_收入";
    std::vector<seed_row> book = {wage_of_100_1};
    typed_entry entry = {.note = "x"};
    // Said of a refused entry; the box in focus names the amount that cannot be read, unless set.
    QString refusal = {};
};

const QString unreadable_income = QStringLiteral("收入不是有效的金额！");
const QString unreadable_expense = QStringLiteral("支出不是有效的金额！");
const QString out_of_range = QStringLiteral("金额合计超出范围！");

void PrintTo(const door_case& c, std::ostream* os) {
    *os << c.name;
}

class amount_at_the_door : public entry_save, public ::testing::WithParamInterface<door_case> {};

TEST_P(amount_at_the_door, is_written_to_the_cent_or_refused) {
    const door_case& c = GetParam();
    deposit(card_1, -5);
    write_book(c.book);
    const auto ledger_before = ledger_rows();
    const auto bank_before = bank_rows();

    entry_form form = open_for_adding();
    form.enter(c.entry);
    form.income()->setText(c.income);
    form.expense()->setText(c.expense);
    const QString refusal = !c.refusal.isEmpty()                          ? c.refusal
                            : QString::fromUtf8(c.focus) == "编辑框_收入" ? unreadable_income
                                                                          : unreadable_expense;
    program.ui.expect_message(c.stored ? added : refusal);
    form.click_save();

    EXPECT_TRUE(program.ui.all_used());
    if (!c.stored) {
        EXPECT_TRUE(form.has_focus(form.control<QWidget>(c.focus)))
            << "the focus is on " << form.focus_name();
        EXPECT_EQ(ledger_rows(), ledger_before);
        EXPECT_EQ(bank_rows(), bank_before);
        return;
    }
    const auto saved = ledger_rows_with_note("x");
    ASSERT_EQ(saved.size(), 1u);
    EXPECT_EQ(saved[0].mid(4, 3), *c.stored);
}

const std::vector<seed_row> no_cash = {{cash_kind, 0, 5, "debt"}};

INSTANTIATE_TEST_SUITE_P(
    texts, amount_at_the_door,
    ::testing::Values(
        door_case{"two_decimals", "12.34", "", QStringList{"12.34", "0", "12.34"}},
        door_case{"beyond_32_bits", "99999999999", "",
                  QStringList{"99999999999", "0", "99999999999"}},
        // Alone in the book: with any more cash the balance would leave the range.
        door_case{"the_largest_amount",
                  "9999999999999.99",
                  "",
                  QStringList{"9999999999999.99", "0", "9999999999999.99"},
                  "编辑框_收入",
                  {}},
        door_case{"minus_zero", "-0", "", QStringList{"0", "0", "0"}},
        door_case{"an_expense_of_a_cent", "", "0.01", QStringList{"0", "0.01", "-0.01"}},
        door_case{"three_decimals", "0.004", "", std::nullopt},
        door_case{"an_expense_of_three_decimals_without_cash", "", "0.004", std::nullopt,
                  "编辑框_支出", no_cash},
        door_case{"an_expense_of_three_decimals_on_an_overdrawn_card",
                  "",
                  "0.004",
                  std::nullopt,
                  "编辑框_支出",
                  {},
                  {.kind = card_kind, .bank = icbc, .card = card_1, .note = "x"}},
        door_case{"an_exponent", "1e39", "", std::nullopt},
        door_case{"infinity", "inf", "", std::nullopt},
        door_case{"minus_infinity", "", "-inf", std::nullopt, "编辑框_支出"},
        door_case{"not_a_number", "nan", "", std::nullopt},
        door_case{"full_width_digits", "１２３", "", std::nullopt},
        door_case{"a_thousands_separator", "1,000", "", std::nullopt},
        door_case{"blanks", " 5 ", "", std::nullopt},
        door_case{"beyond_the_range", "10000000000000", "", std::nullopt},
        // A sign typed on the way to a number and left there.
        door_case{"a_lone_minus", "-", "", std::nullopt},
        door_case{"a_lone_point_as_the_expense", "", ".", std::nullopt, "编辑框_支出"},
        door_case{"a_net_amount_beyond_the_range",
                  "9999999999999.99",
                  "-0.01",
                  std::nullopt,
                  "编辑框_支出",
                  {},
                  {.note = "x"},
                  out_of_range},
        // The book's income would come to more than the largest amount.
        door_case{"the_largest_amount_beside_a_wage",
                  "9999999999999.99",
                  "",
                  std::nullopt,
                  "编辑框_收入",
                  {wage_of_100_1},
                  {.note = "x"},
                  out_of_range}),
    [](const auto& info) { return std::string(info.param.name); });

// What is typed is what is saved: a third decimal is never taken, so it never meets a refusal.
TEST_F(entry_save, an_amount_typed_with_a_third_decimal_is_saved_to_the_cent) {
    write_book({wage_of_100_1});
    entry_form form = open_for_adding();
    form.enter({.income = "1.234", .note = "x"});
    EXPECT_EQ(form.net()->text(), "1.23");
    program.ui.expect_message(added);
    form.click_save();
    EXPECT_TRUE(program.ui.all_used());
    EXPECT_EQ(ledger_rows_with_note("x")[0].mid(4, 3), (QStringList{"1.23", "0", "1.23"}));
}

// A modify takes the stored row out of the book's totals before it puts the new one in: the
// largest amount, alone in the book, can be changed.
TEST_F(entry_save, a_modify_of_the_largest_amount_stays_within_the_range) {
    ASSERT_TRUE(program.execute(
        QStringLiteral("insert into [收支表] ([日期],[消费方式],[收入],[支出],[结余],[操作员],"
                       "[说明]) values ('2026-12-01',?,?,0,?,?,'wage')"),
        {cash_kind, real64{9999999999999.99}, real64{9999999999999.99}, ann}));
    show_book();
    entry_form form = open_on_note("wage");
    form.type_income(QStringLiteral("9999999999999.98"));
    program.ui.expect_message(modified);
    form.click_save();
    EXPECT_TRUE(program.ui.all_used());
    EXPECT_EQ(ledger_rows_with_note("wage")[0].mid(4, 3),
              (QStringList{"9999999999999.98", "0", "9999999999999.98"}));
    EXPECT_EQ(grid().total_text(4), "9999999999999.98");
}

// The read-only 日期 and 操作员 boxes and the hidden 编号 box only show what the window keeps. A
// screen reader can still set their texts; whatever they hold, the row is the operator's own, on
// the day picked, and a modify changes the row the window loaded.
TEST_F(entry_save, what_the_read_only_and_hidden_boxes_hold_changes_nothing_written) {
    write_book({{cash_kind, 200, 0, "bo's wage", {}, {}, bo}, {cash_kind, 100, 0, "wage"}});
    const QString bo_key =
        program.query(QStringLiteral("select [编号] from [收支表] where [操作员]=?"), {bo})[0][0];
    {
        entry_form form = open_for_adding();
        form.pick_date(QDate(2026, 12, 3));
        for (const QString& date : {QStringLiteral("garbage!!"), QStringLiteral("2026-01-05")}) {
            form.enter({.income = "5", .note = date});
            form.date()->setText(date);
            form.operator_box()->setText(bo);
            form.id()->setText(bo_key);
            program.ui.expect_message(added);
            form.click_save();
        }
        form.click(form.back());
    }
    entry_form form = open_on_note("wage");
    form.date()->setText(QStringLiteral("2020-01-01"));
    form.operator_box()->setText(bo);
    form.id()->setText(bo_key);
    form.enter({.income = "0.01"});
    program.ui.expect_message(modified);
    form.click_save();

    EXPECT_TRUE(program.ui.all_used());
    EXPECT_THAT(ledger_rows(), ElementsAre(QStringList{"2026-12-01", cash_kind, "", "", "200", "0",
                                                       "200", bo, "", "", "bo's wage"},
                                           QStringList{"2026-12-01", cash_kind, "", "", "0.01", "0",
                                                       "0.01", ann, "", "", "wage"},
                                           QStringList{"2026-12-03", cash_kind, "", "", "5", "0",
                                                       "5", ann, "", "", "garbage!!"},
                                           QStringList{"2026-12-03", cash_kind, "", "", "5", "0",
                                                       "5", ann, "", "", "2026-01-05"}));
}

TEST_F(entry_save, the_administrator_saves_nothing) {
    write_book({{cash_kind, 100, 0, "wage"}});
    const auto ledger_before = ledger_rows();
    entry_form added_form = open_for_adding();
    added_form.enter({.income = "5", .note = "x"});
    program.login().operator_name = administrator_name;
    program.ui.expect_message(administrator_may_not_add);
    added_form.click_save();
    added_form.click(added_form.back());

    program.login().operator_name = ann;
    entry_form modified_form = open_on_note("wage");
    modified_form.enter({.income = "5"});
    program.login().operator_name = administrator_name;
    program.ui.expect_message(administrator_may_not_modify);
    modified_form.click_save();

    EXPECT_TRUE(program.ui.all_used());
    EXPECT_EQ(ledger_rows(), ledger_before);
}

TEST_F(entry_save, a_modify_compares_amounts_by_their_cents) {
    // A row written as 32-bit reals, shown as 100.1, is unchanged when saved as shown.
    write_book({wage_of_100_1});
    {
        entry_form form = open_on_note("wage");
        program.ui.expect_message(unchanged);
        form.click_save();
        form.click(form.back());
    }
    // A cent more on an amount beyond 32 bits is a change.
    ASSERT_TRUE(program.execute(
        QStringLiteral("update [收支表] set [收入]=?, [结余]=? where [说明]='wage'"),
        {real64{99999999999.37}, real64{99999999999.37}}));
    show_book();
    entry_form form = open_on_note("wage");
    EXPECT_EQ(form.income()->text(), "99999999999.37");
    form.type_income(QStringLiteral("99999999999.38"));
    program.ui.expect_message(modified);
    form.click_save();

    EXPECT_TRUE(program.ui.all_used());
    EXPECT_EQ(ledger_rows_with_note("wage")[0].mid(4, 3),
              (QStringList{"99999999999.38", "0", "99999999999.38"}));
}

// An amount of any magnitude is shown as its cents in the grid, the totals row and the loaded
// boxes, so saving the row as loaded finds it unchanged and writes nothing.
class amount_on_screen : public entry_save, public ::testing::WithParamInterface<amount_magnitude> {
protected:
    void write_income(const QString& date, const sql_value& amount, const QString& note) {
        ASSERT_TRUE(program.execute(
            QStringLiteral("insert into [收支表] ([日期],[消费方式],[收入科目],[支出科目],[收入],"
                           "[支出],[结余],[操作员],[说明]) values (?,?,'','',?,?,?,?,?)"),
            {date, cash_kind, amount, real64{0}, amount, ann, note}));
    }
};

TEST_P(amount_on_screen, shows_its_cents_and_saved_as_loaded_is_unchanged) {
    const amount_magnitude& c = GetParam();
    write_income(QStringLiteral("2026-12-01"), c.stored, QStringLiteral("big"));
    show_book();
    const int row = grid_row_with_note(QStringLiteral("big"));
    EXPECT_EQ(grid().cell_text(row, 4), c.shown);
    EXPECT_EQ(grid().cell_text(row, 6), c.shown);
    EXPECT_EQ(grid().total_text(4), c.shown);
    EXPECT_EQ(grid().total_text(6), c.shown);

    // A negative income is saved only onto a cash sum that covers it.
    if (c.cents < 0) {
        write_income(QStringLiteral("2026-11-01"), real64{-static_cast<double>(c.cents) / 100},
                     QStringLiteral("cover"));
        show_book();
    }
    const std::vector<QStringList> before = ledger_rows();
    entry_form form = open_on_note(QStringLiteral("big"));
    EXPECT_EQ(form.income()->text(), c.shown);
    EXPECT_EQ(form.expense()->text(), "0");
    EXPECT_EQ(form.net()->text(), c.shown);
    program.ui.expect_message(unchanged);
    form.click_save();

    EXPECT_TRUE(program.ui.all_used());
    EXPECT_EQ(ledger_rows(), before);
    EXPECT_EQ(grid().cell_text(grid_row_with_note(QStringLiteral("big")), 4), c.shown);
}

INSTANTIATE_TEST_SUITE_P(magnitudes, amount_on_screen, ::testing::ValuesIn(amount_magnitudes),
                         [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------------------------
// Adding.

TEST_F(entry_save, an_add_writes_the_row_clears_the_entry_and_shows_the_row_in_the_grid) {
    write_book({{cash_kind, 10, 0, "wage"}});
    entry_form form = open_for_adding();

    form.enter({.income = "12.5", .income_category = "工资", .note = "bonus"});
    program.ui.expect_message(added);
    form.click_save();

    EXPECT_THAT(ledger_rows_with_note("bonus"),
                ElementsAre(QStringList{today, cash_kind, "工资", "", "12.5", "0", "12.5", ann, "",
                                        "", "bonus"}));
    EXPECT_TRUE(bank_rows().empty());
    for (QLineEdit* box : {form.income(), form.expense(), form.net(), form.note()}) {
        EXPECT_EQ(box->text(), "") << box->objectName().toStdString();
    }
    for (QComboBox* box :
         {form.income_category(), form.expense_category(), form.bank(), form.card()}) {
        EXPECT_EQ(box->currentText(), "") << box->objectName().toStdString();
    }
    EXPECT_EQ(form.date()->text(), today);
    EXPECT_EQ(form.kind()->currentText(), cash_kind);
    EXPECT_EQ(form.operator_box()->text(), ann);
    EXPECT_EQ(form.save()->text(), "添加");
    EXPECT_TRUE(form.window.isVisible());
    ASSERT_EQ(grid().row_count(), 3);
    EXPECT_EQ(grid().cursor_row(), 2);
    EXPECT_EQ(grid().cell_text(2, 7), "bonus");

    // Ready for the next entry at once.
    form.enter({.expense = "2", .note = "bus"});
    program.ui.expect_message(added);
    form.click_save();
    EXPECT_EQ(ledger_rows().size(), 3u);
    EXPECT_EQ(grid().cell_text(grid().cursor_row(), 7), "bus");
}

TEST_F(entry_save, a_note_typed_longer_than_its_column_is_cut_and_saved) {
    entry_form form = open_for_adding();
    form.enter({.income = "1", .note = QString(41, u'x')});
    program.ui.expect_message(added);
    form.click_save();
    EXPECT_EQ(ledger_rows_with_note(QString(40, u'x')).size(), 1u);
}

TEST_F(entry_save, a_card_entry_is_added_with_its_card_payment_row) {
    deposit(card_1, 100);
    show_book();
    entry_form form = open_for_adding();
    form.pick_date(QDate(2026, 12, 10));
    form.enter({.kind = card_kind,
                .bank = icbc,
                .card = card_1,
                .expense = "12.34",
                .expense_category = "餐饮",
                .note = "dinner"});

    program.ui.expect_message(added);
    form.click_save();

    EXPECT_THAT(ledger_rows(),
                ElementsAre(QStringList{"2026-12-10", card_kind, "", "餐饮", "0", "12.34", "-12.34",
                                        ann, icbc, card_1, "dinner"}));
    // 存款 is left empty.
    EXPECT_THAT(card_payment_rows(), ElementsAre(QStringList{"2026-12-10", icbc, card_1, "",
                                                             "12.34", "-12.34", card_kind, ann}));
    EXPECT_EQ(form.date()->text(), "2026-12-10");
    EXPECT_EQ(form.kind()->currentText(), card_kind);
    EXPECT_EQ(form.bank()->currentText(), "");
    EXPECT_EQ(form.card()->currentText(), "");
    EXPECT_EQ(form.income()->text(), "");
    EXPECT_EQ(grid().cell_text(grid().cursor_row(), 7), "dinner");
}

TEST_F(entry_save, a_card_of_another_bank_is_saved_as_typed) {
    deposit(card_1, 100);
    entry_form form = open_for_adding();
    form.enter({.kind = card_kind, .bank = ccb, .card = card_1, .expense = "8", .note = "taxi"});

    program.ui.expect_message(added);
    form.click_save();

    const auto saved = ledger_rows_with_note("taxi");
    ASSERT_EQ(saved.size(), 1u);
    EXPECT_EQ(saved[0][8], ccb);
    EXPECT_EQ(saved[0][9], card_1);
    EXPECT_THAT(card_payment_rows(),
                ElementsAre(QStringList{today, ccb, card_1, "", "8", "-8", card_kind, ann}));
}

TEST_F(entry_save, a_payment_kind_of_its_own_is_saved_without_a_balance_test_or_card_row) {
    entry_form form = open_for_adding();
    form.enter({.kind = QStringLiteral("红包"), .expense = "1000", .note = "wedding"});

    program.ui.expect_message(added);
    form.click_save();

    const auto saved = ledger_rows_with_note("wedding");
    ASSERT_EQ(saved.size(), 1u);
    EXPECT_EQ(saved[0][1], "红包");
    EXPECT_EQ(saved[0][6], "-1000");
    EXPECT_TRUE(bank_rows().empty());
}

// ---------------------------------------------------------------------------------------------
// Modifying.

TEST_F(entry_save, a_modify_rewrites_the_row_and_the_window_shows_it_again) {
    write_book({{cash_kind, 100, 0, "wage"}, {cash_kind, 0, 30, "lunch"}});
    entry_form form = open_on_note("lunch");
    ASSERT_EQ(form.row_label()->text(), "2");

    form.enter({.expense = "25", .expense_category = "餐饮", .note = "late lunch"});
    program.ui.expect_message(modified);
    form.click_save();

    EXPECT_THAT(ledger_rows_with_note("late lunch"),
                ElementsAre(QStringList{"2026-12-01", cash_kind, "", "餐饮", "0", "25", "-25", ann,
                                        "", "", "late lunch"}));
    EXPECT_EQ(ledger_rows().size(), 2u);
    EXPECT_EQ(grid().cursor_row(), 2);
    EXPECT_EQ(grid().cell_text(2, 5), "25");
    EXPECT_EQ(grid().cell_text(2, 6), "75");
    EXPECT_EQ(form.row_label()->text(), "2");
    EXPECT_EQ(form.note()->text(), "late lunch");
    EXPECT_EQ(form.expense()->text(), "25");
    EXPECT_EQ(form.net()->text(), "-25");
    EXPECT_EQ(form.save()->text(), "修改");
}

// A ledger card payment and its card payment row stay a pair through every change of kind.
struct pairing_case {
    const char* name;
    std::vector<seed_row> book;
    QString stored_note;
    typed_entry entry;
    std::vector<QStringList> card_rows_after;
};

void PrintTo(const pairing_case& c, std::ostream* os) {
    *os << c.name;
}

class kind_change : public entry_save, public ::testing::WithParamInterface<pairing_case> {};

TEST_P(kind_change, keeps_one_card_payment_row_per_card_payment) {
    const pairing_case& c = GetParam();
    deposit(card_1, 500);
    write_book(c.book);

    entry_form form = open_on_note(c.stored_note);
    form.enter(c.entry);
    program.ui.expect_message(modified);
    form.click_save();

    // Two equal card rows cannot be told apart: which of them changed does not matter.
    EXPECT_THAT(card_payment_rows(), UnorderedElementsAreArray(c.card_rows_after));
    EXPECT_EQ(bank_rows().size(), c.card_rows_after.size() + 1) << "the deposit is kept";
}

const QString first_day = QStringLiteral("2026-12-01");
const QStringList twin_card_row{first_day, icbc, card_1, "", "50", "-50", card_kind, ann};
const std::vector<seed_row> twin_card_payments{{card_kind, 0, 50, "tv", card_1, icbc},
                                               {card_kind, 0, 50, "twin", card_1, icbc}};

INSTANTIATE_TEST_SUITE_P(
    payment_kinds, kind_change,
    ::testing::Values(pairing_case{"cash_to_card_adds_the_card_row",
                                   {{cash_kind, 100, 0, "wage"}, {cash_kind, 0, 20, "rent"}},
                                   "rent",
                                   {.kind = card_kind, .bank = icbc, .card = card_1},
                                   {{first_day, icbc, card_1, "", "20", "-20", card_kind, ann}}},
                      pairing_case{"card_to_cash_deletes_one_of_two_equal_card_rows",
                                   twin_card_payments,
                                   "tv",
                                   {.kind = cash_kind, .expense = "0"},
                                   {twin_card_row}},
                      pairing_case{"card_to_a_kind_of_its_own_deletes_the_card_row",
                                   twin_card_payments,
                                   "tv",
                                   {.kind = QStringLiteral("网购")},
                                   {twin_card_row}},
                      // 存款 becomes 0; 结余 takes the entry's net amount.
                      pairing_case{"card_to_card_updates_one_of_two_equal_card_rows",
                                   twin_card_payments,
                                   "tv",
                                   {.expense = "40"},
                                   {{first_day, icbc, card_1, "0", "40", "-40", card_kind, ann},
                                    twin_card_row}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(entry_save, a_card_payment_moved_to_another_day_takes_its_card_row_along) {
    deposit(card_1, 500);
    write_book({{card_kind, 0, 50, "tv", card_1, icbc}});
    entry_form form = open_on_note("tv");
    form.pick_date(QDate(2026, 12, 5));

    program.ui.expect_message(modified);
    form.click_save();

    EXPECT_THAT(card_payment_rows(), ElementsAre(QStringList{"2026-12-05", icbc, card_1, "0", "50",
                                                             "-50", card_kind, ann}));
}

// ---------------------------------------------------------------------------------------------
// Modify refusals.

struct modify_refusal_case {
    const char* name;
    seed_row stored;
    typed_entry entry;
    QString message;
};

void PrintTo(const modify_refusal_case& c, std::ostream* os) {
    *os << c.name;
}

class refused_modify : public entry_save,
                       public ::testing::WithParamInterface<modify_refusal_case> {};

TEST_P(refused_modify, says_why_and_writes_nothing) {
    const modify_refusal_case& c = GetParam();
    write_book({{cash_kind, 100, 0, "wage"}, c.stored});
    const auto ledger_before = ledger_rows();
    entry_form form = open_on_note(c.stored.note);

    form.enter(c.entry);
    program.ui.expect_message(c.message);
    form.click_save();

    EXPECT_EQ(ledger_rows(), ledger_before);
    EXPECT_TRUE(bank_rows().empty());
}

INSTANTIATE_TEST_SUITE_P(
    rows, refused_modify,
    ::testing::Values(modify_refusal_case{"a_deposit_row",
                                          {QStringLiteral("存款"), 0, 20, "to card"},
                                          {.expense = "10"},
                                          bank_row_refused},
                      modify_refusal_case{"a_withdrawal_row_whose_kind_box_was_changed",
                                          {QStringLiteral("取款"), 20, 0, "from card"},
                                          {.kind = cash_kind, .income = "30"},
                                          bank_row_refused},
                      modify_refusal_case{"a_cash_row_typed_into_a_withdrawal",
                                          {cash_kind, 0, 20, "rent"},
                                          {.kind = QStringLiteral("取款")},
                                          bank_row_refused},
                      modify_refusal_case{
                          "an_unchanged_row", {cash_kind, 0, 20, "rent"}, {}, unchanged},
                      // What the grid shows of an amount reads back as the stored 32-bit value.
                      modify_refusal_case{"an_unchanged_row_of_an_amount_with_decimals",
                                          {cash_kind, 0, 12.3f, "rent"},
                                          {},
                                          unchanged},
                      modify_refusal_case{"a_row_changed_back_to_what_it_was",
                                          {cash_kind, 0, 20, "rent"},
                                          {.expense = "20.00", .note = "rent"},
                                          unchanged}),
    [](const auto& info) { return std::string(info.param.name); });

// Any one box changed is a change worth writing.
struct single_change_case {
    const char* name;
    QString stored_note;
    typed_entry entry;
    int column; // of the ledger row that takes the change
    QString written;
};

void PrintTo(const single_change_case& c, std::ostream* os) {
    *os << c.name;
}

class single_change : public entry_save,
                      public ::testing::WithParamInterface<single_change_case> {};

TEST_P(single_change, is_written) {
    const single_change_case& c = GetParam();
    deposit(card_1, 500);
    deposit(card_2, 500);
    write_book({{cash_kind, 100, 0, "wage"},
                {cash_kind, 0, 20, "rent"},
                {card_kind, 0, 50, "tv", card_1, icbc}});
    const auto before = ledger_rows();
    entry_form form = open_on_note(c.stored_note);

    form.enter(c.entry);
    program.ui.expect_message(modified);
    form.click_save();

    const auto after = ledger_rows();
    ASSERT_EQ(after.size(), before.size());
    for (std::size_t row = 0; row < after.size(); ++row) {
        if (before[row][10] == c.stored_note) {
            EXPECT_EQ(after[row][c.column], c.written);
        } else {
            EXPECT_EQ(after[row], before[row]);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    boxes, single_change,
    ::testing::Values(
        single_change_case{"kind", "rent", {.kind = QStringLiteral("网购")}, 1, "网购"},
        single_change_case{"income_category", "rent", {.income_category = "工资"}, 2, "工资"},
        single_change_case{"expense_category", "rent", {.expense_category = "餐饮"}, 3, "餐饮"},
        single_change_case{"income", "rent", {.income = "20"}, 4, "20"},
        single_change_case{"expense", "rent", {.expense = "19.99"}, 5, "19.99"},
        single_change_case{"bank", "tv", {.bank = ccb, .card = card_1}, 8, ccb},
        single_change_case{"card", "tv", {.card = card_2}, 9, card_2},
        single_change_case{"note", "rent", {.note = "rent!"}, 10, "rent!"}),
    [](const auto& info) { return std::string(info.param.name); });

// A row deleted meanwhile, or one that became another operator's, is not the row the window
// loaded any more.
TEST_F(entry_save, a_row_that_is_gone_or_anothers_cannot_be_modified) {
    for (const QString& meanwhile :
         {QStringLiteral("delete from [收支表] where [说明]='rent'"),
          QStringLiteral("update [收支表] set [操作员]='bo' where [说明]='rent'")}) {
        ASSERT_TRUE(program.execute(QStringLiteral("delete from [收支表]")));
        write_book({{cash_kind, 100, 0, "wage"}, {cash_kind, 0, 20, "rent"}});
        entry_form form = open_on_note("rent");
        ASSERT_TRUE(program.execute(meanwhile));
        const auto ledger_before = ledger_rows();

        form.enter({.note = "rent again"});
        program.ui.expect_message(no_record_found);
        form.click_save();

        EXPECT_TRUE(program.ui.all_used()) << meanwhile.toStdString();
        EXPECT_EQ(ledger_rows(), ledger_before) << meanwhile.toStdString();
        form.click(form.back());
        finish_closing();
    }
}

// ---------------------------------------------------------------------------------------------
// The ledger row and its card payment row are one unit: when either statement fails, neither is
// written.

struct failure_case {
    const char* name;
    std::vector<seed_row> book;
    QString stored_note; // none for an add
    typed_entry entry;
    QString sabotage; // run after the window opened, if any
    QString message;
};

void PrintTo(const failure_case& c, std::ostream* os) {
    *os << c.name;
}

class failed_write : public entry_save, public ::testing::WithParamInterface<failure_case> {};

TEST_P(failed_write, changes_nothing) {
    const failure_case& c = GetParam();
    deposit(card_1, 500);
    write_book(c.book);
    const auto ledger_before = ledger_rows();
    const auto bank_before = bank_rows();
    entry_form form = open_for(c.stored_note);
    if (!c.sabotage.isEmpty()) {
        ASSERT_TRUE(program.execute(c.sabotage))
            << program.ctx().数据库连接1.last_error().toStdString();
    }

    form.enter(c.entry);
    const QString typed_note = form.note()->text();
    const int grid_rows = grid().row_count();
    program.ui.expect_message(c.message);
    form.click_save();

    EXPECT_EQ(ledger_rows(), ledger_before);
    if (!c.sabotage.startsWith(QStringLiteral("drop"))) {
        EXPECT_EQ(bank_rows(), bank_before);
    }
    EXPECT_EQ(form.note()->text(), typed_note) << "the window is not cleared";
    EXPECT_EQ(grid().row_count(), grid_rows);
}

QString refuse_on(const char* table, const char* event) {
    return refusing_trigger(QString::fromUtf8(table), QString::fromLatin1(event));
}

QString refuse_on_bank_rows(const char* event) {
    return refuse_on("银行表", event);
}

INSTANTIATE_TEST_SUITE_P(
    statements, failed_write,
    ::testing::Values(
        // The card's sums cannot be read: the save is refused before anything is written.
        failure_case{
            "add_with_the_bank_movement_table_gone",
            {},
            "",
            {.kind = card_kind, .bank = icbc, .card = card_1, .expense = "5", .note = "tv"},
            QStringLiteral("drop table [银行表]"),
            QStringLiteral("打开数据库失败！")},
        failure_case{
            "add_whose_card_row_is_refused",
            {},
            "",
            {.kind = card_kind, .bank = icbc, .card = card_1, .expense = "10", .note = "tv"},
            refuse_on_bank_rows("insert"),
            add_failed},
        failure_case{
            "add_whose_ledger_row_is_refused",
            {},
            "",
            {.kind = card_kind, .bank = icbc, .card = card_1, .expense = "10", .note = "tv"},
            refuse_on("收支表", "insert"),
            add_failed},
        failure_case{"card_to_card_whose_card_row_update_is_refused",
                     {{card_kind, 0, 50, "tv", card_1, icbc}},
                     "tv",
                     {.expense = "40"},
                     refuse_on_bank_rows("update"),
                     modify_failed},
        failure_case{"card_to_cash_whose_card_row_delete_is_refused",
                     {{cash_kind, 100, 0, "wage"}, {card_kind, 0, 50, "tv", card_1, icbc}},
                     "tv",
                     {.kind = cash_kind},
                     refuse_on_bank_rows("delete"),
                     modify_failed},
        failure_case{"cash_to_card_whose_card_row_is_refused",
                     {{cash_kind, 100, 0, "wage"}, {cash_kind, 0, 50, "rent"}},
                     "rent",
                     {.kind = card_kind, .bank = icbc, .card = card_1},
                     refuse_on_bank_rows("insert"),
                     modify_failed},
        failure_case{"modify_whose_ledger_row_is_refused",
                     {{card_kind, 0, 50, "tv", card_1, icbc}},
                     "tv",
                     {.expense = "40"},
                     refuse_on("收支表", "update"),
                     modify_failed}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace fenvara::testing
