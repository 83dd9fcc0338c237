// The combined query window as a person uses it: conditions typed and chosen, 查询 clicked, the
// main window's ledger grid read.

#include "app/main_window.h"
#include "book/entry_window.h"
#include "core/ledger_grid.h"
#include "core/ledger_view.h"
#include "query/query_window.h"
#include "support/book_fixture.h"
#include "support/date_picking.h"
#include "support/typing.h"

#include <QAbstractItemView>
#include <QAction>
#include <QCalendarWidget>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTest>
#include <QToolBar>
#include <functional>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace fenvara::testing {
namespace {

using ::testing::Each;
using ::testing::ElementsAreArray;

// The shared ledger table, used by add_rows when no other table is named.
const QString ledger = QStringLiteral("收支表");

// Every item text of a combo, in list order.
QStringList items(const QComboBox& combo) {
    QStringList texts;
    for (int i = 0; i < combo.count(); ++i) {
        texts << combo.itemText(i);
    }
    return texts;
}

// The open query window, worked through its controls by name.
class query_form {
public:
    explicit query_form(query_window* window) : m_window(window) {}

    query_window* window() const { return m_window; }

    // A missing control is reported by name but still returned as null, so the calling step fails
    // where it uses it.
    template <typename Control> Control* find(const QString& name) const {
        auto* control = m_window->findChild<Control*>(name);
        EXPECT_NE(control, nullptr) << name.toStdString();
        return control;
    }

    // The box a person types into: an edit box, or the edit part of a combo.
    QLineEdit* box(const QString& name) const {
        // An editable combo answers for its name with its line edit; otherwise the name must
        // belong to a line edit.
        if (auto* combo = m_window->findChild<QComboBox*>(name)) {
            return combo->lineEdit();
        }
        return find<QLineEdit>(name);
    }

    void type(const QString& name, const QString& text) const { type_text(box(name), text); }
    QString text(const QString& name) const { return box(name)->text(); }
    // A double click on a box is how the window clears that box and the fields tied to it, as the
    // clearer cases show.
    void double_click(const QString& name) const { QTest::mouseDClick(box(name), Qt::LeftButton); }

    // Picks an item with the arrow keys, as in a drop-down list; each step counts as a choice.
    void choose(const QString& name, const QString& item) const {
        // Each arrow key step changes the current index and so fires the same signals as a user's
        // choice; for 组合框_银行 that refills the card list. The loop stops after count + 1 steps at
        // most, so an item that cannot be reached fails the assert below instead of looping.
        auto* combo = find<QComboBox>(name);
        const int target = combo->findText(item);
        ASSERT_GE(target, 0) << item.toStdString();
        for (int step = 0; step <= combo->count() && combo->currentIndex() != target; ++step) {
            QTest::keyClick(combo, combo->currentIndex() < target ? Qt::Key_Down : Qt::Key_Up);
        }
        ASSERT_EQ(combo->currentIndex(), target);
    }

    // Clicks a radio button on its round mark.
    void tick(const QString& name) const {
        auto* button = find<QRadioButton>(name);
        // x = 6 hits the round mark at the left of the button.
        QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(6, button->height() / 2));
        ASSERT_TRUE(button->isChecked()) << name.toStdString();
    }

    void run() const {
        QTest::mouseClick(find<QPushButton>(QStringLiteral("按钮_查询")), Qt::LeftButton);
    }

private:
    // Turns null once the window is deleted, so a closed window is never used through the form.
    QPointer<query_window> m_window;
};

// A program logged in as ann (bo is the other operator) with a query window open on it.
class query_window_fixture : public ::testing::Test {
protected:
    // Two operators exist, and ann is the one logged in.
    void SetUp() override { start_with_users(program, {"ann", "bo"}, "ann"); }

    void add_rows(const std::vector<ledger_row>& rows, const QString& table = ledger) {
        add_ledger_rows(program, rows, table);
    }

    // Adds a bank and card row to 银行信息表, the table the bank and card lists are read from.
    void add_card(const QString& bank, const QString& number) {
        ASSERT_TRUE(
            program.execute(QStringLiteral("insert into [银行信息表] ([银行],[卡号]) values (?,?)"),
                            {bank, number}));
    }

    // open_query_window makes the window a child of the main window, where it is then found by its
    // object name.
    query_form open() {
        open_query_window(program.ctx(), &program.window());
        auto* window = program.window().findChild<query_window*>(QStringLiteral("query_window"));
        EXPECT_NE(window, nullptr);
        return query_form(window);
    }

    // The main window's ledger grid, where query results land.
    ledger_grid& grid() { return *program.ctx().grid; }

    // ann's balance as stored in the cash table, not as the grid shows it.
    QString stored_cash_balance() { return program.cash_balance(QStringLiteral("ann")); }

    test_program program;
};

// ann's book, written out of date order, one row a day, and one row of bo's. The 03-01 row was
// written without bank and card, as rows that do not come from the entry window may be.
const std::vector<ledger_row> book{
    {"2026-03-20", "取款", "", "", 200, 0, "ATM", QStringLiteral("工行"), QStringLiteral("6333")},
    {"2026-01-05", "现金消费", "工资", "", 100, 0, "一月 工资", QString(), QString()},
    {"2026-01-10", "现金消费", "", "餐饮", 0, 25.5f, "", QString(), QString()},
    {"2026-01-20", "现金消费", "工资", "", 80, 0, "一月工资", QString(), QString()},
    {"2026-02-01", "刷卡消费", "", "购物", 0, 300, "超市", QStringLiteral("工行"),
     QStringLiteral("6222")},
    {"2026-02-15", "存款", "", "", 0, 50, "", QStringLiteral("农行"), QStringLiteral("9559")},
    {"2026-03-01", "现金消费", "奖金", "", 0.1f, 0, "O'Brien 的礼物", nullptr, nullptr},
    {"2026-01-07", "现金消费", "工资", "", 999, 0, "工资", QString(), QString(), "bo"},
};

// ann's seven dates in date order. bo's 2026-01-07 row never shows, since the query lists only the
// logged-in operator's rows.
const QStringList all_of_anns_rows{"2026-01-05", "2026-01-10", "2026-01-20", "2026-02-01",
                                   "2026-02-15", "2026-03-01", "2026-03-20"};

// A test name, the steps that fill the window, and the dates the grid must show, in order.
struct query_case {
    const char* name;
    std::function<void(const query_form&)> fill;
    QStringList dates;
};

void PrintTo(const query_case& c, std::ostream* os) {
    *os << c.name;
}

class combined_query : public query_window_fixture,
                       public ::testing::WithParamInterface<query_case> {};

// Each case fills the window through its steps, runs the query and reads the date column.
TEST_P(combined_query, shows_the_operators_rows_that_meet_every_condition) {
    add_rows(book);
    const query_form form = open();
    GetParam().fill(form);
    form.run();
    EXPECT_THAT(program.grid_column(0), ElementsAreArray(GetParam().dates));
}

// The conditions are written as the operator would fill them.
const auto type = [](const char* name, const char* text) {
    // Builds a step that types the text into the named box.
    return [=](const query_form& form) {
        form.type(QString::fromUtf8(name), QString::fromUtf8(text));
    };
};

// Joins steps into one, run in the order given.
std::function<void(const query_form&)>
steps(std::vector<std::function<void(const query_form&)>> all) {
    return [all = std::move(all)](const query_form& form) {
        for (const auto& step : all) {
            step(form);
        }
    };
}

// Builds a step that picks an item of a combo with the arrow keys.
const auto choose = [](const char* name, const char* item) {
    return [=](const query_form& form) {
        form.choose(QString::fromUtf8(name), QString::fromUtf8(item));
    };
};

// Builds a step that clicks a radio button.
const auto tick = [](const char* name) {
    return [=](const query_form& form) {
        form.tick(QString::fromUtf8(name));
    };
};

// Bank 工 finds both 工行 rows. 不等于 工行 also lists the 03-01 row whose bank was written null, as if
// its bank were empty. A bank of spaces compared with 不等于 lists only the rows that have a bank. In
// the note, 约等于 keeps inner spaces, so "一月 工资" finds only 01-05, while 等于 drops them and finds
// "一月工资" on 01-20. Both date ends are included. An upper income of 0.1 still holds the 0.1f stored
// on 03-01.
INSTANTIATE_TEST_SUITE_P(
    conditions, combined_query,
    ::testing::Values(
        query_case{"nothing_filled", [](const query_form&) {}, all_of_anns_rows},
        query_case{"bank_contains", type("组合框_银行", "工"), {"2026-02-01", "2026-03-20"}},
        query_case{"bank_differs",
                   steps({type("组合框_银行", "工行"), choose("组合框_银行查询", "不等于")}),
                   {"2026-01-05", "2026-01-10", "2026-01-20", "2026-02-15", "2026-03-01"}},
        query_case{"a_bank_of_spaces_is_filled_and_compares_as_the_empty_text",
                   steps({type("组合框_银行", "  "), choose("组合框_银行查询", "不等于")}),
                   {"2026-02-01", "2026-02-15", "2026-03-20"}},
        query_case{"card_contains", type("组合框_卡号", "622"), {"2026-02-01"}},
        query_case{
            "card_differs",
            steps({type("组合框_卡号", "6222"), choose("组合框_卡号查询", "不等于")}),
            {"2026-01-05", "2026-01-10", "2026-01-20", "2026-02-15", "2026-03-01", "2026-03-20"}},
        query_case{"note_contains_without_an_operator",
                   type("编辑框_说明", "工资"),
                   {"2026-01-05", "2026-01-20"}},
        query_case{"note_contains_keeps_inner_spaces",
                   steps({type("编辑框_说明", "一月 工资"), choose("组合框_说明", "约等于")}),
                   {"2026-01-05"}},
        query_case{"note_equals_without_spaces",
                   steps({type("编辑框_说明", "一月 工资"), choose("组合框_说明", "等于")}),
                   {"2026-01-20"}},
        query_case{"a_quote_in_the_note_is_an_ordinary_character",
                   type("编辑框_说明", "O'Brien"),
                   {"2026-03-01"}},
        query_case{"empty_note_within_a_date_range",
                   steps({choose("组合框_说明", "等于"), type("编辑框_开始日期", "2026-02-01"),
                          type("编辑框_结束日期", "2026-03-31")}),
                   {"2026-02-15"}},
        query_case{"end_date_is_included",
                   type("编辑框_结束日期", "2026-02-01"),
                   {"2026-01-05", "2026-01-10", "2026-01-20", "2026-02-01"}},
        query_case{"start_date_is_included",
                   type("编辑框_开始日期", "2026-02-15"),
                   {"2026-02-15", "2026-03-01", "2026-03-20"}},
        query_case{"income_category_contains",
                   type("组合框_收入科目", "工"),
                   {"2026-01-05", "2026-01-20"}},
        query_case{
            "income_category_differs",
            steps({type("组合框_收入科目", "工资"), choose("组合框_收入科目查询", "不等于")}),
            {"2026-01-10", "2026-02-01", "2026-02-15", "2026-03-01", "2026-03-20"}},
        query_case{"expense_category_contains", type("组合框_支出科目", "餐"), {"2026-01-10"}},
        query_case{
            "expense_category_differs",
            steps({type("组合框_支出科目", "购物"), choose("组合框_支出科目查询", "不等于")}),
            {"2026-01-05", "2026-01-10", "2026-01-20", "2026-02-15", "2026-03-01", "2026-03-20"}},
        query_case{"payment_kind_contains", type("组合框_消费方式", "刷卡"), {"2026-02-01"}},
        query_case{
            "payment_kind_differs",
            steps({choose("组合框_消费方式", "现金消费"), choose("组合框_消费查询", "不等于")}),
            {"2026-02-01", "2026-02-15", "2026-03-20"}},
        query_case{"income_from",
                   steps({tick("单选框_收入大于小于"), type("编辑框_收入小值", "100")}),
                   {"2026-01-05", "2026-03-20"}},
        query_case{"income_to_holds_a_stored_tenth",
                   steps({tick("单选框_收入大于小于"), type("编辑框_收入大值", "0.1")}),
                   {"2026-01-10", "2026-02-01", "2026-02-15", "2026-03-01"}},
        query_case{"income_between",
                   steps({tick("单选框_收入大于小于"), type("编辑框_收入小值", "50"),
                          type("编辑框_收入大值", "150")}),
                   {"2026-01-05", "2026-01-20"}},
        query_case{"income_equal_to_a_tenth",
                   steps({tick("单选框_收入等于"), type("编辑框_收入大值", "0.1")}),
                   {"2026-03-01"}},
        query_case{"expense_from",
                   steps({tick("单选框_支出大于小于"), type("编辑框_支出小值", "50")}),
                   {"2026-02-01", "2026-02-15"}},
        query_case{"expense_to",
                   steps({tick("单选框_支出大于小于"), type("编辑框_支出大值", "25.5")}),
                   {"2026-01-05", "2026-01-10", "2026-01-20", "2026-03-01", "2026-03-20"}},
        query_case{"expense_equal",
                   steps({tick("单选框_支出等于"), type("编辑框_支出大值", "25.5")}),
                   {"2026-01-10"}},
        query_case{"amounts_without_a_radio_button_are_ignored",
                   steps({type("编辑框_收入小值", "100"), type("编辑框_收入大值", "100"),
                          type("编辑框_支出小值", "1"), type("编辑框_支出大值", "1")}),
                   all_of_anns_rows},
        query_case{"the_equal_layout_ignores_the_hidden_lower_box",
                   steps({tick("单选框_收入大于小于"), type("编辑框_收入小值", "150"),
                          tick("单选框_收入等于"), type("编辑框_收入大值", "100")}),
                   {"2026-01-05"}},
        query_case{"conditions_hold_together",
                   steps({type("编辑框_开始日期", "2026-01-06"), type("组合框_消费方式", "现金"),
                          type("组合框_收入科目", "工")}),
                   {"2026-01-20"}}),
    [](const auto& info) { return std::string(info.param.name); });

// Values that hold the characters a LIKE pattern gives a meaning: % (any text), _ (any one
// character) and \ (the escape). Every "contains" finds only the typed text, character for
// character.
const std::vector<ledger_row> pattern_book{
    {"2026-01-01", "现金消费", "工_资", "", 1, 0, "a_b1", QStringLiteral("工_行"), QString()},
    {"2026-01-02", "现金消费", "工x资", "", 1, 0, "axb1", QStringLiteral("工x行"), QString()},
    {"2026-01-03", "现金消费", "", "", 1, 0, "a%b2", QString(), QStringLiteral("62%1")},
    {"2026-01-04", "现金消费", "", "", 1, 0, "azzb2", QString(), QStringLiteral("62001")},
    {"2026-01-05", "现_金", "", "", 1, 0, "a\\b 3", QString(), QString()},
    {"2026-01-06", "现金金", "", "", 1, 0, "ab 3", QString(), QString()},
};

// Runs contains conditions on pattern_book, where each matching row has a twin that a wildcard
// reading of the typed text would also match.
class literal_contains : public query_window_fixture,
                         public ::testing::WithParamInterface<query_case> {};

TEST_P(literal_contains, shows_only_the_rows_that_hold_the_typed_text) {
    add_rows(pattern_book);
    const query_form form = open();
    GetParam().fill(form);
    form.run();
    EXPECT_THAT(program.grid_column(0), ElementsAreArray(GetParam().dates));
}

// "工_" finds 工_行 but not 工x行, and "%" finds only the rows that hold a percent sign. "\_" finds
// nothing, as no note holds a backslash followed by an underscore. Typed into the payment kind, "现
// _" loses its space and finds 现_金, not 现金金.
INSTANTIATE_TEST_SUITE_P(
    texts, literal_contains,
    ::testing::Values(
        query_case{"an_underscore_in_the_note", type("编辑框_说明", "a_b"), {"2026-01-01"}},
        query_case{"a_percent_sign_in_the_note", type("编辑框_说明", "%"), {"2026-01-03"}},
        query_case{"the_escape_character_in_the_note_with_its_space",
                   steps({type("编辑框_说明", "\\b 3"), choose("组合框_说明", "约等于")}),
                   {"2026-01-05"}},
        query_case{"the_escape_character_before_a_wildcard", type("编辑框_说明", "\\_"), {}},
        query_case{"an_underscore_in_the_bank", type("组合框_银行", "工_"), {"2026-01-01"}},
        query_case{"a_percent_sign_in_the_card", type("组合框_卡号", "%"), {"2026-01-03"}},
        query_case{
            "an_underscore_in_the_income_category", type("组合框_收入科目", "_资"), {"2026-01-01"}},
        query_case{"an_underscore_in_the_payment_kind_without_spaces",
                   type("组合框_消费方式", "现 _"),
                   {"2026-01-05"}}),
    [](const auto& info) { return std::string(info.param.name); });

// A test name, the steps that fill a bad value, the box that must take focus, and the message
// expected.
struct unreadable_case {
    const char* name;
    std::function<void(const query_form&)> fill;
    const char* box;
    const char* message;
};

void PrintTo(const unreadable_case& c, std::ostream* os) {
    *os << c.name;
}

class unreadable_condition : public query_window_fixture,
                             public ::testing::WithParamInterface<unreadable_case> {};

// A filled box that cannot be read once dropped its condition without a word, and the grid listed
// rows on the wrong side of it. The query is refused instead and the grid keeps what it showed.
TEST_P(unreadable_condition, refuses_the_query_naming_the_box) {
    add_rows(book);
    const query_form form = open();
    // A first query by bank 工 gives the grid a known content to compare against after the refusal.
    form.type(QStringLiteral("组合框_银行"), QStringLiteral("工"));
    form.run();
    const QStringList shown = program.grid_column(0);
    GetParam().fill(form);
    // The box is looked up before the run, so the focus check compares against this very box.
    QWidget* box = form.window()->findChild<QWidget*>(QString::fromUtf8(GetParam().box));
    program.ui.expect_message(QString::fromUtf8(GetParam().message));
    form.run();
    EXPECT_TRUE(program.ui.all_used());
    // The refused box takes focus so that it can be corrected.
    EXPECT_EQ(form.window()->focusWidget(), box);
    EXPECT_EQ(program.grid_column(0), shown);
}

// Set straight into the box, as a screen reader or a paste sets a text past the box's input rules.
const auto set = [](const char* name, const char* text) {
    return [=](const query_form& form) {
        form.window()
            ->findChild<QLineEdit*>(QString::fromUtf8(name))
            ->setText(QString::fromUtf8(text));
    };
};

// Each message is shared by the upper and lower boxes of its amount group.
const char* const bad_income = "收入不是有效的金额！";
const char* const bad_expense = "支出不是有效的金额！";

// Dates must be a real day, written as zero-padded YYYY-MM-DD. A lone "-" or "." passes the box as
// typed but is no amount. Texts set past the validator, such as a third decimal, an exponent or
// full-width digits, are refused too.
INSTANTIATE_TEST_SUITE_P(
    boxes, unreadable_condition,
    ::testing::Values(
        unreadable_case{"a_start_date_without_leading_zeros", set("编辑框_开始日期", "2026-3-1"),
                        "编辑框_开始日期", "开始日期不是有效的日期！请按 YYYY-MM-DD 输入。"},
        unreadable_case{"an_end_date_of_no_day", set("编辑框_结束日期", "2026-02-30"),
                        "编辑框_结束日期", "结束日期不是有效的日期！请按 YYYY-MM-DD 输入。"},
        unreadable_case{"a_lone_minus_in_the_lower_income",
                        steps({tick("单选框_收入大于小于"), type("编辑框_收入小值", "-")}),
                        "编辑框_收入小值", bad_income},
        unreadable_case{"a_lone_point_in_the_upper_income",
                        steps({tick("单选框_收入大于小于"), type("编辑框_收入大值", ".")}),
                        "编辑框_收入大值", bad_income},
        unreadable_case{"three_decimals_in_the_income_equality",
                        steps({tick("单选框_收入等于"), set("编辑框_收入大值", "0.004")}),
                        "编辑框_收入大值", bad_income},
        unreadable_case{"an_exponent_in_the_lower_expense",
                        steps({tick("单选框_支出大于小于"), set("编辑框_支出小值", "1e39")}),
                        "编辑框_支出小值", bad_expense},
        unreadable_case{"full_width_digits_in_the_expense_equality",
                        steps({tick("单选框_支出等于"), set("编辑框_支出大值", "１２３")}),
                        "编辑框_支出大值", bad_expense}),
    [](const auto& info) { return std::string(info.param.name); });

// The hidden lower box is no condition in the equal layout, nor are the boxes before a radio
// button is clicked: whatever they hold refuses nothing.
TEST_F(query_window_fixture, boxes_that_are_no_condition_are_not_read) {
    add_rows(book);
    const query_form form = open();
    // This is set before any expense radio button is clicked, so the expense boxes are no
    // condition.
    form.window()->findChild<QLineEdit*>(QStringLiteral("编辑框_支出小值"))->setText("-");
    form.tick(QStringLiteral("单选框_收入大于小于"));
    // The equality clicked next hides this lower income box, so its text is not read.
    form.window()->findChild<QLineEdit*>(QStringLiteral("编辑框_收入小值"))->setText("-");
    form.tick(QStringLiteral("单选框_收入等于"));
    form.type(QStringLiteral("编辑框_收入大值"), QStringLiteral("0.1"));
    form.run();
    // Only the equality income = 0.1 applies, and only the 03-01 row meets it.
    EXPECT_THAT(program.grid_column(0), ElementsAreArray({"2026-03-01"}));
}

// Amounts compare by their cents: a tenth written as a 32-bit real long ago and one written as the
// exact double of its cents both equal the typed 0.1, and both lie within a range up to 0.1.
TEST_F(query_window_fixture, amounts_written_either_way_meet_the_same_conditions) {
    // 0.1f is the 32-bit real nearest a tenth, which differs from the double 0.1.
    add_rows({{"2026-04-01", "现金消费", "", "", 0.1f, 0, "old", QString(), QString()}});
    // The second row stores 0.1 as a double, written straight through SQL.
    ASSERT_TRUE(program.execute(
        QStringLiteral("insert into [收支表] ([日期],[消费方式],[收入],[支出],[结余],[操作员],"
                       "[说明]) values ('2026-04-02','现金消费',?,0,?,'ann','new')"),
        {real64{0.1}, real64{0.1}}));
    const query_form form = open();
    form.tick(QStringLiteral("单选框_收入等于"));
    form.type(QStringLiteral("编辑框_收入大值"), QStringLiteral("0.1"));
    form.run();
    // Column 7 is the note.
    EXPECT_THAT(program.grid_column(7), ElementsAreArray({"old", "new"}));

    form.tick(QStringLiteral("单选框_收入大于小于"));
    // The upper box still holds the 0.1 typed for the equality, so the range runs from 0.1 to 0.1,
    // and both rows still fall within it.
    form.type(QStringLiteral("编辑框_收入小值"), QStringLiteral("0.1"));
    form.run();
    EXPECT_THAT(program.grid_column(7), ElementsAreArray({"old", "new"}));
}

TEST_F(query_window_fixture, orders_by_date_only_and_leaves_the_cash_balance_alone) {
    // Two rows on 05-01, with the income written after the expense, then one row on 05-02.
    add_rows({{"2026-05-02", "现金消费", "", "", 7, 0, "", QString(), QString()},
              {"2026-05-01", "现金消费", "", "餐饮", 0, 30, "", QString(), QString()},
              {"2026-05-01", "现金消费", "工资", "", 50, 0, "", QString(), QString()}});
    const query_form form = open();
    form.run();
    // The default view would put the day's income first; the query has no second key, so the
    // rows of a day come in the database's own order.
    EXPECT_THAT(program.grid_column(0),
                ElementsAreArray({"2026-05-01", "2026-05-01", "2026-05-02"}));
    // The running balance ends at 50 − 30 + 7 = 27, whichever order the 05-01 rows take.
    EXPECT_EQ(program.grid_column(6).last(), "27");
    EXPECT_EQ(grid().total_text(6), "27");
    // The query leaves the stored cash balance untouched, at 0.
    EXPECT_EQ(stored_cash_balance(), "0");
}

TEST_F(query_window_fixture, queries_again_and_keeps_an_open_entry_window_in_step) {
    add_rows(book);
    // The ledger is shown before the entry window opens, so that window has a grid to follow.
    refresh_ledger(program.ctx());
    // 修改帐目 opens the entry window and puts the grid in modify mode.
    program.window().工具条1->findChild<QAction*>(QStringLiteral("修改帐目"))->trigger();
    auto* entry = program.window().findChild<entry_window*>(QStringLiteral("entry_window"));
    ASSERT_NE(entry, nullptr);
    ASSERT_EQ(program.login().mode, grid_mode::modify);
    const query_form form = open();

    form.type(QStringLiteral("编辑框_说明"), QStringLiteral("nothing like it"));
    program.ui.expect_message(QStringLiteral("没有查到您要的记录！"));
    form.run();
    // When nothing is found, the grid drops to a single row, as an empty grid has. The entry
    // window's record count is cleared, and the grid counts as not built.
    EXPECT_EQ(grid().row_count(), 1);
    EXPECT_EQ(entry->透明标签_记录数->text(), "");
    EXPECT_FALSE(program.login().grid_built);

    // The same window, a changed condition: the rows found are shown and the entry window
    // follows the cursor again.
    form.double_click(QStringLiteral("编辑框_说明"));
    form.type(QStringLiteral("编辑框_开始日期"), QStringLiteral("2026-02-01"));
    form.run();
    ASSERT_GT(grid().row_count(), 1);
    EXPECT_THAT(program.grid_column(0), Each(::testing::Ge(QStringLiteral("2026-02-01"))));
    EXPECT_EQ(program.login().mode, grid_mode::modify);
    // The cursor sits on a data row, numbered from 1. The entry window shows that row's date and
    // its number.
    const int row = grid().cursor_row();
    ASSERT_GE(row, 1);
    EXPECT_EQ(entry->编辑框_日期->text(), grid().cell_text(row, 0));
    EXPECT_EQ(entry->透明标签_记录数->text(), QString::number(row));
}

TEST_F(query_window_fixture, a_missing_ledger_table_gives_an_empty_grid) {
    add_rows(book);
    refresh_ledger(program.ctx());
    // Eight rows: ann's seven plus the grid's extra row.
    ASSERT_EQ(grid().row_count(), 8);
    const query_form form = open();
    // The login now names a table that does not exist.
    program.login().tables.ledger = QStringLiteral("收支表_gone");
    form.run();
    // The failed read leaves an empty grid with its single row and a total of 0, and the grid
    // counts as built.
    EXPECT_EQ(grid().row_count(), 1);
    EXPECT_EQ(grid().total_text(1), "0");
    EXPECT_TRUE(program.login().grid_built);
}

TEST(query_window_for_the_administrator, shared_mode_shows_every_operators_rows) {
    test_program program;
    // Rows of both operators are written in ann's program. That program is then discarded, and the
    // administrator logs in on the same book.
    start_with_users(program, {"ann", "bo"}, "ann");
    program.add_ledger_row(ledger, "2026-01-02", "现金消费", 10, 0, "ann");
    program.add_ledger_row(ledger, "2026-01-01", "现金消费", 20, 0, "bo");
    program.discard();
    program.start_logged_in(admin, admin_password);
    // The login showed these rows already; from an emptied grid only the query can bring them.
    program.ctx().grid->rows().set_rows({});

    open_query_window(program.ctx(), &program.window());
    auto* window = program.window().findChild<query_window*>();
    ASSERT_NE(window, nullptr);
    QTest::mouseClick(window->按钮_查询, Qt::LeftButton);

    // Both operators' rows plus the grid's extra row, in date order: bo's 01-01 row comes before
    // ann's 01-02.
    ASSERT_EQ(program.ctx().grid->row_count(), 3);
    // Column 9 is the operator.
    EXPECT_EQ(program.ctx().grid->cell_text(1, 9), "bo");
    EXPECT_EQ(program.ctx().grid->cell_text(2, 9), "ann");
}

TEST(query_window_per_user_tables, reads_the_operators_own_ledger_table) {
    test_program program;
    // The per-user mode gives each operator a ledger table named after them, here ann收支表.
    program.write_settings(QStringLiteral("[tables]\nmode=per-user\n"));
    start_with_users(program, {"ann"}, "ann");
    program.add_ledger_row(QStringLiteral("ann收支表"), "2026-01-02", "现金消费", 10, 0, "ann");

    open_query_window(program.ctx(), &program.window());
    auto* window = program.window().findChild<query_window*>();
    ASSERT_NE(window, nullptr);
    QTest::mouseClick(window->按钮_查询, Qt::LeftButton);

    // The single row of ann收支表 plus the grid's extra row.
    ASSERT_EQ(program.ctx().grid->row_count(), 2);
    EXPECT_EQ(program.ctx().grid->cell_text(1, 0), "2026-01-02");
}

// Categories and banks are listed once each, in the order first written. The card list stays empty
// until a bank is chosen. It then lists every card of that bank, including 6222 twice, as written.
TEST_F(query_window_fixture, lists_each_category_and_bank_once_and_every_card_of_a_bank) {
    for (const char* name : {"工资", "奖金", "工资"}) {
        program.execute(QStringLiteral("insert into [收入科目表] ([收入科目]) values (?)"),
                        {QString::fromUtf8(name)});
    }
    for (const char* name : {"餐饮", "餐饮", "购物"}) {
        program.execute(QStringLiteral("insert into [支出科目表] ([支出科目]) values (?)"),
                        {QString::fromUtf8(name)});
    }
    add_card(QStringLiteral("工行"), "6222");
    add_card(QStringLiteral("农行"), "9559");
    add_card(QStringLiteral("工行"), "6333");
    add_card(QStringLiteral("工行"), "6222");

    const query_form form = open();
    EXPECT_THAT(items(*form.find<QComboBox>("组合框_收入科目")),
                ElementsAreArray({"工资", "奖金"}));
    EXPECT_THAT(items(*form.find<QComboBox>("组合框_支出科目")),
                ElementsAreArray({"餐饮", "购物"}));
    EXPECT_THAT(items(*form.find<QComboBox>("组合框_银行")), ElementsAreArray({"工行", "农行"}));
    EXPECT_EQ(form.find<QComboBox>("组合框_卡号")->count(), 0);

    form.choose(QStringLiteral("组合框_银行"), QStringLiteral("工行"));
    EXPECT_THAT(items(*form.find<QComboBox>("组合框_卡号")),
                ElementsAreArray({"6222", "6333", "6222"}));
    form.choose(QStringLiteral("组合框_银行"), QStringLiteral("农行"));
    EXPECT_THAT(items(*form.find<QComboBox>("组合框_卡号")), ElementsAreArray({"9559"}));
}

TEST_F(query_window_fixture, starts_with_every_value_empty_and_every_operator_on_contains) {
    const query_form form = open();
    EXPECT_EQ(form.window()->windowTitle(), "综合查询窗口");
    EXPECT_THAT(items(*form.find<QComboBox>("组合框_消费方式")),
                ElementsAreArray({"现金消费", "刷卡消费", "存款", "取款"}));
    EXPECT_THAT(items(*form.find<QComboBox>("组合框_说明")), ElementsAreArray({"等于", "约等于"}));
    // Every value box starts empty, including the payment kind, whose list has items.
    for (const char* name : {"组合框_消费方式", "组合框_说明", "组合框_收入科目", "组合框_支出科目",
                             "组合框_银行", "组合框_卡号"}) {
        EXPECT_EQ(form.text(QString::fromUtf8(name)), "") << name;
    }
    for (const char* name : {"组合框_收入科目查询", "组合框_支出科目查询", "组合框_银行查询",
                             "组合框_卡号查询", "组合框_消费查询"}) {
        auto* chooser = form.find<QComboBox>(QString::fromUtf8(name));
        EXPECT_THAT(items(*chooser), ElementsAreArray({"约等于", "不等于"})) << name;
        // Every operator chooser starts on 约等于.
        EXPECT_EQ(chooser->currentIndex(), 0) << name;
    }
}

// A group's two radio buttons, its label and its lower box, with the label's three captions:
// before any click, in the range layout and in the equal layout.
struct layout_case {
    const char* name;
    const char* range_button;
    const char* equal_button;
    const char* label;
    const char* lower_box;
    const char* design_caption;
    const char* range_caption;
    const char* equal_caption;
};

void PrintTo(const layout_case& c, std::ostream* os) {
    *os << c.name;
}

class amount_layout_switch : public query_window_fixture,
                             public ::testing::WithParamInterface<layout_case> {};

TEST_P(amount_layout_switch, sets_the_label_and_hides_the_lower_box_for_an_equality) {
    const layout_case& c = GetParam();
    const query_form form = open();
    auto* label = form.find<QLabel>(QString::fromUtf8(c.label));
    auto* lower = form.find<QLineEdit>(QString::fromUtf8(c.lower_box));
    // Before any click, the label shows both forms.
    EXPECT_EQ(label->text(), QString::fromUtf8(c.design_caption));
    EXPECT_FALSE(lower->isHidden());

    form.tick(QString::fromUtf8(c.equal_button));
    EXPECT_EQ(label->text(), QString::fromUtf8(c.equal_caption));
    // The equal layout uses only the upper box.
    EXPECT_TRUE(lower->isHidden());

    form.tick(QString::fromUtf8(c.range_button));
    EXPECT_EQ(label->text(), QString::fromUtf8(c.range_caption));
    EXPECT_FALSE(lower->isHidden());
}

INSTANTIATE_TEST_SUITE_P(
    groups, amount_layout_switch,
    ::testing::Values(layout_case{"income", "单选框_收入大于小于", "单选框_收入等于",
                                  "透明标签_收入", "编辑框_收入小值", "≤ 收入 ≤  ＝", "  ≤ 收入 ≤",
                                  "     收入 ＝"},
                      layout_case{"expense", "单选框_支出大于小于", "单选框_支出等于",
                                  "透明标签_支出", "编辑框_支出小值", "≤ 支出 ≤  ＝", "  ≤ 支出 ≤",
                                  "     支出 ＝"}),
    [](const auto& info) { return std::string(info.param.name); });

// Setting a picker's date writes it into its box as YYYY-MM-DD text.
TEST_F(query_window_fixture, a_picked_date_is_written_as_date_text) {
    const query_form form = open();
    form.find<QDateEdit>("日期框_开始日期")->setDate(QDate(2009, 3, 7));
    form.find<QDateEdit>("日期框_结束日期")->setDate(QDate(2010, 11, 25));
    EXPECT_EQ(form.text("编辑框_开始日期"), "2009-03-07");
    EXPECT_EQ(form.text("编辑框_结束日期"), "2010-11-25");
}

// One character more than the ledger column holds is typed; the box keeps what a row can hold.
// The bank box also looks up cards in the card table, whose bank names take 10 characters.
TEST_F(query_window_fixture, each_box_takes_no_more_than_its_column_holds) {
    const std::vector<std::pair<const char*, int>> widths{
        {"编辑框_开始日期", 10}, {"编辑框_结束日期", 10}, {"组合框_收入科目", 10},
        {"组合框_支出科目", 10}, {"组合框_银行", 10},     {"组合框_卡号", 20},
        {"组合框_消费方式", 8},  {"编辑框_说明", 40}};
    const query_form form = open();
    for (const auto& [name, width] : widths) {
        // One 9 too many is typed, so the box must cut the text to its width.
        form.type(QString::fromUtf8(name), QString(width + 1, u'9'));
        EXPECT_EQ(form.text(QString::fromUtf8(name)), QString(width, u'9')) << name;
    }
}

// The picker opens on today while its box is empty; picking the day it shows must still write it.
TEST_F(query_window_fixture, a_picked_date_is_written_also_when_the_picker_already_shows_it) {
    // The test clock makes 2027-02-03 today, the day the picker opens on.
    program.os.clock = QDateTime(QDate(2027, 2, 3), QTime(9, 0));
    const query_form form = open();
    // Both windows are shown so that the picker's calendar can pop up and be clicked.
    program.window().show();
    form.window()->show();
    for (const char* name : {"开始日期", "结束日期"}) {
        const QString box = QStringLiteral("编辑框_") + QString::fromUtf8(name);
        auto* picker = form.find<QDateEdit>(QStringLiteral("日期框_") + QString::fromUtf8(name));
        pick_date(picker, QDate(2027, 2, 3));
        EXPECT_EQ(form.text(box), "2027-02-03") << name;

        // Clearing the box leaves the picker on the same day, so the second pick changes no date
        // and the box must still be written.
        form.double_click(box);
        ASSERT_EQ(form.text(box), "");
        pick_date(picker, QDate(2027, 2, 3));
        EXPECT_EQ(form.text(box), "2027-02-03") << name << ", picked again after clearing";
    }
}

// A value for every box, typed before each clearer case.
const std::vector<std::pair<QString, QString>> every_field{{"编辑框_开始日期", "2026-01-01"},
                                                           {"编辑框_结束日期", "2026-12-31"},
                                                           {"组合框_收入科目", "工资"},
                                                           {"组合框_支出科目", "餐饮"},
                                                           {"组合框_银行", "工行"},
                                                           {"组合框_卡号", "6222"},
                                                           {"组合框_消费方式", "存款"},
                                                           {"编辑框_收入小值", "1"},
                                                           {"编辑框_收入大值", "2"},
                                                           {"编辑框_支出小值", "3"},
                                                           {"编辑框_支出大值", "4"},
                                                           {"组合框_说明", "等于"},
                                                           {"编辑框_说明", "午饭"}};

// The box that is double-clicked, and every box that must be empty afterwards.
struct clearer_case {
    const char* double_clicked;
    std::vector<const char*> cleared;
};

void PrintTo(const clearer_case& c, std::ostream* os) {
    *os << c.double_clicked;
}

class double_click_clearer : public query_window_fixture,
                             public ::testing::WithParamInterface<clearer_case> {};

TEST_P(double_click_clearer, empties_its_fields_and_no_other) {
    const clearer_case& c = GetParam();
    const query_form form = open();
    for (const auto& [name, text] : every_field) {
        form.type(name, text);
    }
    form.double_click(QString::fromUtf8(c.double_clicked));
    for (const auto& [name, text] : every_field) {
        // Whether this field is among those the case expects to be cleared.
        const bool cleared = std::find_if(c.cleared.begin(), c.cleared.end(), [&](const char* n) {
                                 return name == QString::fromUtf8(n);
                             }) != c.cleared.end();
        EXPECT_EQ(form.text(name), cleared ? QString() : text) << name.toStdString();
    }
}

// Each box clears itself. 银行 also clears 卡号, and the note and its operator clear each other. Cases
// are named by their index.
INSTANTIATE_TEST_SUITE_P(
    fields, double_click_clearer,
    ::testing::Values(clearer_case{"编辑框_开始日期", {"编辑框_开始日期"}},
                      clearer_case{"编辑框_结束日期", {"编辑框_结束日期"}},
                      clearer_case{"组合框_收入科目", {"组合框_收入科目"}},
                      clearer_case{"组合框_支出科目", {"组合框_支出科目"}},
                      clearer_case{"组合框_银行", {"组合框_银行", "组合框_卡号"}},
                      clearer_case{"组合框_卡号", {"组合框_卡号"}},
                      clearer_case{"组合框_消费方式", {"组合框_消费方式"}},
                      clearer_case{"编辑框_收入小值", {"编辑框_收入小值"}},
                      clearer_case{"编辑框_收入大值", {"编辑框_收入大值"}},
                      clearer_case{"编辑框_支出小值", {"编辑框_支出小值"}},
                      clearer_case{"编辑框_支出大值", {"编辑框_支出大值"}},
                      clearer_case{"组合框_说明", {"组合框_说明", "编辑框_说明"}},
                      clearer_case{"编辑框_说明", {"编辑框_说明", "组合框_说明"}}),
    [](const auto& info) { return std::to_string(info.index); });

TEST_F(query_window_fixture, clearing_the_bank_keeps_the_card_list) {
    add_card(QStringLiteral("工行"), "6222");
    add_card(QStringLiteral("工行"), "6333");
    const query_form form = open();
    form.choose(QStringLiteral("组合框_银行"), QStringLiteral("工行"));
    form.choose(QStringLiteral("组合框_卡号"), QStringLiteral("6333"));
    // 不等于 is chosen to check that the bank's operator survives the clear.
    form.choose(QStringLiteral("组合框_银行查询"), QStringLiteral("不等于"));

    form.double_click(QStringLiteral("组合框_银行"));

    EXPECT_EQ(form.text("组合框_银行"), "");
    EXPECT_EQ(form.text("组合框_卡号"), "");
    // The card list filled for 工行 stays after the bank is cleared.
    EXPECT_THAT(items(*form.find<QComboBox>("组合框_卡号")), ElementsAreArray({"6222", "6333"}));
    EXPECT_EQ(form.text("组合框_银行查询"), "不等于");
}

TEST_F(query_window_fixture, returning_closes_the_window_and_keeps_the_grid) {
    add_rows(book);
    const query_form form = open();
    form.type(QStringLiteral("组合框_银行"), QStringLiteral("工"));
    form.run();
    const QPointer<query_window> window = form.window();

    // 返回 closes the window, which is deleted once DeferredDelete events run.
    QTest::mouseClick(window->按钮_返回, Qt::LeftButton);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    EXPECT_TRUE(window.isNull());
    // The grid keeps the result of the last query.
    EXPECT_THAT(program.grid_column(0), ElementsAreArray({"2026-02-01", "2026-03-20"}));
}

} // namespace
} // namespace fenvara::testing
