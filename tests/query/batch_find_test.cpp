// Batch find, modify and delete: fields filled, rows ticked, the run clicked, the book read.

#include "batch_fixture.h"
#include "book/entry_window.h"
#include "core/ledger_grid.h"
#include "core/ledger_view.h"
#include "support/amount_magnitudes.h"
#include "support/date_picking.h"

#include <QDateEdit>
#include <QLabel>
#include <QMetaObject>
#include <QPointer>
#include <functional>
#include <gmock/gmock.h>

namespace fenvara::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

// ann's book with one row of bo's; only ann's cash rows are ever listed.
const std::vector<ledger_row> book{
    {"2026-01-05", "现金消费", "工资", "", 100, 0, "P张三S"},
    {"2026-01-10", "现金消费", "", "餐饮", 0, 25.5f, "午餐"},
    {"2026-01-20", "现金消费", "奖金", "", 0.1f, 0, "P李四S"},
    {"2026-02-01", "刷卡消费", "", "购物", 0, 300, "P超市"},
    {"2026-02-15", "存款", "", "", 0, 50, ""},
    {"2026-03-01", "现金消费", "工资", "", 80, 0, "x P王五"},
    {"2026-01-07", "现金消费", "工资", "", 999, 0, "P张三S", {}, {}, "bo"},
};

const QStringList every_cash_row{"P张三S", "午餐", "P李四S", "x P王五"};

using fill_step = std::function<void(batch_window&)>;

fill_step type(QLineEdit* batch_window::*box, const char* text) {
    return [=](batch_window& window) {
        type_text(window.*box, QString::fromUtf8(text));
    };
}

fill_step type(QComboBox* batch_window::*combo, const char* text) {
    return [=](batch_window& window) {
        type_text((window.*combo)->lineEdit(), QString::fromUtf8(text));
    };
}

fill_step steps(std::vector<fill_step> all) {
    return [all = std::move(all)](batch_window& window) {
        for (const fill_step& step : all) {
            step(window);
        }
    };
}

struct find_case {
    const char* name;
    fill_step fill;
    QStringList listed;
};

void PrintTo(const find_case& c, std::ostream* os) {
    *os << c.name;
}

class batch_find : public batch_fixture, public ::testing::WithParamInterface<find_case> {};

TEST_P(batch_find, lists_the_operators_cash_rows_that_meet_every_field) {
    add_rows(book);
    batch_window* window = open_find_mode(QStringLiteral("批量删除"));
    ASSERT_NE(window, nullptr);
    GetParam().fill(*window);
    click(window->按钮_查找);
    EXPECT_THAT(item_texts(*window->选择列表框1), ElementsAreArray(GetParam().listed));
    EXPECT_EQ(window->透明标签_记录数量->text(), QString::number(GetParam().listed.size()));
    for (int i = 0; i < window->选择列表框1->count(); ++i) {
        EXPECT_EQ(window->选择列表框1->item(i)->checkState(), Qt::Unchecked);
    }
}

INSTANTIATE_TEST_SUITE_P(
    fields, batch_find,
    ::testing::Values(
        find_case{"nothing_filled", [](batch_window&) {}, every_cash_row},
        find_case{"start_date_included",
                  type(&batch_window::编辑框_开始日期, "2026-01-10"),
                  {"午餐", "P李四S", "x P王五"}},
        find_case{"end_date_included",
                  type(&batch_window::编辑框_结束日期, "2026-01-10"),
                  {"P张三S", "午餐"}},
        find_case{"income_category_contains",
                  type(&batch_window::组合框_收入科目1, "工"),
                  {"P张三S", "x P王五"}},
        find_case{"expense_category_without_its_spaces",
                  type(&batch_window::组合框_支出科目, "餐 饮"),
                  {"午餐"}},
        find_case{"prefix_contained_and_cut_only_at_the_start",
                  steps({type(&batch_window::编辑框_说明前辍1, "P"),
                         type(&batch_window::编辑框_说明后辍1, "S")}),
                  {"张三", "李四", "x P王五"}},
        find_case{"the_suffix_alone_is_no_condition",
                  type(&batch_window::编辑框_说明后辍1, "S"),
                  {"P张三", "午餐", "P李四", "x P王五"}},
        find_case{
            "income_equal_to_a_stored_tenth", type(&batch_window::编辑框_收入1, "0.1"), {"P李四S"}},
        find_case{"expense_equal", type(&batch_window::编辑框_支出, "25.5"), {"午餐"}},
        find_case{"fields_hold_together",
                  steps({type(&batch_window::编辑框_开始日期, "2026-01-06"),
                         type(&batch_window::组合框_收入科目1, "工")}),
                  {"x P王五"}}),
    [](const auto& info) { return std::string(info.param.name); });

// The income as the ledger grid shows it, typed into the find, finds its row.
class batch_find_by_amount : public batch_fixture,
                             public ::testing::WithParamInterface<amount_magnitude> {};

TEST_P(batch_find_by_amount, the_income_on_screen_finds_its_row) {
    const amount_magnitude& c = GetParam();
    ASSERT_TRUE(program.execute(
        QStringLiteral("insert into [收支表] ([日期],[消费方式],[收入],[支出],[结余],[说明],"
                       "[操作员]) values ('2026-01-05','现金消费',?,?,?,'big','ann')"),
        {c.stored, real64{0}, c.stored}));
    refresh_ledger(program.ctx());
    const QString shown = program.ctx().grid->cell_text(1, 4);
    EXPECT_EQ(shown, c.shown);
    batch_window* window = open_find_mode(QStringLiteral("批量删除"));
    ASSERT_NE(window, nullptr);
    type_text(window->编辑框_收入1, shown);
    click(window->按钮_查找);
    EXPECT_THAT(item_texts(*window->选择列表框1), ElementsAre("big"));
}

INSTANTIATE_TEST_SUITE_P(magnitudes, batch_find_by_amount, ::testing::ValuesIn(amount_magnitudes),
                         [](const auto& info) { return std::string(info.param.name); });

// Notes and categories that hold the characters a LIKE pattern gives a meaning: % (any text),
// _ (any one character) and \ (the escape). A find for text that contains them finds only that
// text, character for character.
const std::vector<ledger_row> pattern_book{
    {"2026-01-01", "现金消费", "工_资", "", 1, 0, "a_b1"},
    {"2026-01-02", "现金消费", "工x资", "", 1, 0, "axb1"},
    {"2026-01-03", "现金消费", "", "", 1, 0, "a%b2"},
    {"2026-01-04", "现金消费", "", "", 1, 0, "azzb2"},
    {"2026-01-05", "现金消费", "", "", 1, 0, "a\\b3"},
    {"2026-01-06", "现金消费", "", "", 1, 0, "ab3"},
};

class batch_find_literally : public batch_fixture,
                             public ::testing::WithParamInterface<find_case> {};

TEST_P(batch_find_literally, lists_only_the_rows_that_contain_the_typed_text) {
    add_rows(pattern_book);
    batch_window* window = open_find_mode(QStringLiteral("批量删除"));
    ASSERT_NE(window, nullptr);
    GetParam().fill(*window);
    click(window->按钮_查找);
    EXPECT_THAT(item_texts(*window->选择列表框1), ElementsAreArray(GetParam().listed));
}

INSTANTIATE_TEST_SUITE_P(
    texts, batch_find_literally,
    ::testing::Values(
        find_case{
            "an_underscore_in_the_prefix", type(&batch_window::编辑框_说明前辍1, "a_b"), {"1"}},
        find_case{"an_underscore_alone", type(&batch_window::编辑框_说明前辍1, "_"), {"a_b1"}},
        find_case{
            "a_percent_sign_in_the_prefix", type(&batch_window::编辑框_说明前辍1, "a%b"), {"2"}},
        find_case{"a_percent_sign_alone", type(&batch_window::编辑框_说明前辍1, "%"), {"a%b2"}},
        find_case{"the_escape_character_in_the_prefix",
                  type(&batch_window::编辑框_说明前辍1, "a\\b"),
                  {"3"}},
        find_case{
            "the_escape_character_alone", type(&batch_window::编辑框_说明前辍1, "\\"), {"a\\b3"}},
        find_case{"the_escape_character_before_a_wildcard",
                  type(&batch_window::编辑框_说明前辍1, "\\%"),
                  {}},
        find_case{"an_underscore_in_a_category",
                  type(&batch_window::组合框_收入科目1, "工_资"),
                  {"a_b1"}},
        find_case{"an_ordinary_text",
                  type(&batch_window::编辑框_说明前辍1, "b"),
                  {"a_b1", "axb1", "a%b2", "azzb2", "a\\b3", "ab3"}}),
    [](const auto& info) { return std::string(info.param.name); });

// 全选 and 删除 after a find for the notes that contain a_b delete that note alone.
TEST_F(batch_fixture, delete_of_the_notes_containing_an_underscore_leaves_the_others) {
    add_rows(pattern_book);
    batch_window* window = open_find_mode(QStringLiteral("批量删除"));
    ASSERT_NE(window, nullptr);
    type_text(window->编辑框_说明前辍1, QStringLiteral("a_b"));
    click(window->按钮_查找);
    click(window->按钮_确定);
    program.ui.expect_message(
        QStringLiteral("您已经选中了 1 条记录，删除请按[确定]键，否则请按[取消]键！"));
    program.ui.expect_message(QStringLiteral("需删除 1 条信息，删除成功 1 条！失败 0 条！"));
    click(window->按钮_添加);
    EXPECT_TRUE(program.ui.all_used());
    EXPECT_THAT(notes(), ElementsAre("axb1", "a%b2", "azzb2", "a\\b3", "ab3"));
}

// Rows written now hold the exact double of their cents, older ones a 32-bit real; a find for
// the amount lists both.
TEST_F(batch_fixture, an_amount_finds_rows_written_exactly_and_as_32_bit_reals) {
    add_rows(book);
    ASSERT_TRUE(program.execute(
        QStringLiteral(
            "insert into [收支表] ([日期],[消费方式],[收入],[支出],[结余],[说明],[操作员]) "
            "values ('2026-01-21','现金消费',?,0,?,'exact','ann')"),
        {real64{0.1}, real64{0.1}}));
    batch_window* window = open_find_mode(QStringLiteral("批量删除"));
    ASSERT_NE(window, nullptr);
    type_text(window->编辑框_收入1, QStringLiteral("0.1"));
    click(window->按钮_查找);
    EXPECT_THAT(item_texts(*window->选择列表框1), ElementsAre("P李四S", "exact"));
}

struct unreadable_case {
    const char* name;
    const char* mode;
    QLineEdit* batch_window::*box;
    const char* text;
    const char* message;
};

void PrintTo(const unreadable_case& c, std::ostream* os) {
    *os << c.name;
}

class batch_unreadable_box : public batch_fixture,
                             public ::testing::WithParamInterface<unreadable_case> {};

// A condition that cannot be read was once dropped without a word: the find then listed the rows
// on the wrong side of it, and 全选 + 删除 deleted them.
TEST_P(batch_unreadable_box, refuses_the_find_and_the_run_naming_the_box) {
    const unreadable_case& c = GetParam();
    add_rows(book);
    batch_window* window = open_find_mode(QString::fromUtf8(c.mode));
    ASSERT_NE(window, nullptr);
    click(window->按钮_查找);
    click(window->按钮_确定);
    QLineEdit* box = window->*c.box;
    type_text(box, QString::fromUtf8(c.text));

    program.ui.expect_message(QString::fromUtf8(c.message));
    click(window->按钮_查找);
    EXPECT_TRUE(program.ui.all_used());
    EXPECT_EQ(window->focusWidget(), box);
    // The list of the last find stays, ticks and all.
    EXPECT_THAT(item_texts(*window->选择列表框1), ElementsAreArray(every_cash_row));
    EXPECT_EQ(window->选择列表框1->item(0)->checkState(), Qt::Checked);

    window->按钮_查找->setFocus();
    program.ui.expect_message(QString::fromUtf8(c.message));
    click(window->按钮_添加);
    EXPECT_TRUE(program.ui.all_used());
    EXPECT_EQ(window->focusWidget(), box);
    std::vector<QStringList> expected;
    for (const ledger_row& row : book) {
        expected.push_back(QStringList{row.date});
    }
    EXPECT_EQ(program.query(QStringLiteral("select [日期] from [收支表] order by [编号]")),
              expected);
}

const char* const bad_start = "开始日期不是有效的日期！请按 YYYY-MM-DD 输入。";
const char* const bad_end = "结束日期不是有效的日期！请按 YYYY-MM-DD 输入。";
const char* const bad_income = "收入不是有效的金额！";
const char* const bad_expense = "支出不是有效的金额！";

INSTANTIATE_TEST_SUITE_P(
    boxes, batch_unreadable_box,
    ::testing::Values(unreadable_case{"a_start_date_without_leading_zeros", "批量删除",
                                      &batch_window::编辑框_开始日期, "2026-3-1", bad_start},
                      unreadable_case{"a_start_date_without_leading_zeros_in_modify", "批量修改",
                                      &batch_window::编辑框_开始日期, "2026-3-1", bad_start},
                      unreadable_case{"an_end_date_that_does_not_exist", "批量删除",
                                      &batch_window::编辑框_结束日期, "2026-02-30", bad_end},
                      unreadable_case{"an_end_date_with_slashes", "批量修改",
                                      &batch_window::编辑框_结束日期, "2026/03/31", bad_end},
                      // The amount boxes keep only what can become an amount; texts that no
                      // typing gives are set past them in the batch_modify test below.
                      unreadable_case{"an_income_that_is_a_point_only", "批量删除",
                                      &batch_window::编辑框_收入1, ".", bad_income},
                      unreadable_case{"an_income_that_is_a_plus_only", "批量修改",
                                      &batch_window::编辑框_收入1, "+", bad_income},
                      unreadable_case{"an_expense_that_is_a_sign_only", "批量修改",
                                      &batch_window::编辑框_支出, "-", bad_expense},
                      unreadable_case{"an_expense_of_a_sign_and_a_point", "批量删除",
                                      &batch_window::编辑框_支出, "-.", bad_expense}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(batch_fixture, the_date_boxes_write_their_date_text_into_the_fields) {
    batch_window* window = open_find_mode(QStringLiteral("批量修改"));
    ASSERT_NE(window, nullptr);
    window->日期框_开始日期->setDate(QDate(2026, 3, 7));
    window->日期框_结束日期->setDate(QDate(2026, 11, 25));
    EXPECT_EQ(window->编辑框_开始日期->text(), "2026-03-07");
    EXPECT_EQ(window->编辑框_结束日期->text(), "2026-11-25");
    // Only what can still become a date text can be typed.
    retype(window->编辑框_开始日期, QStringLiteral("2026年3月"));
    EXPECT_EQ(window->编辑框_开始日期->text(), "2026");
}

// The pickers open on today while the boxes are empty; picking the day they show must still write
// it.
TEST_F(batch_fixture, a_picked_date_is_written_also_when_the_picker_already_shows_it) {
    program.os.clock = QDateTime(QDate(2027, 2, 3), QTime(9, 0));
    batch_window* window = open_find_mode(QStringLiteral("批量修改"));
    ASSERT_NE(window, nullptr);
    program.window().show();
    window->show();
    for (const auto& [picker, box] :
         {std::pair{window->日期框_开始日期, window->编辑框_开始日期},
          std::pair{window->日期框_结束日期, window->编辑框_结束日期}}) {
        ASSERT_EQ(box->text(), "");
        pick_date(picker, QDate(2027, 2, 3));
        EXPECT_EQ(box->text(), "2027-02-03") << box->objectName().toStdString();
    }
}

struct refusal_case {
    const char* item;
    const char* empty_list;
    const char* nothing_ticked;
};

void PrintTo(const refusal_case& c, std::ostream* os) {
    *os << c.item;
}

class batch_run_refusals : public batch_fixture,
                           public ::testing::WithParamInterface<refusal_case> {};

TEST_P(batch_run_refusals, come_in_order_and_change_nothing) {
    add_rows(book);
    batch_window* window = open_find_mode(QString::fromUtf8(GetParam().item));
    ASSERT_NE(window, nullptr);
    program.ui.expect_message(QString::fromUtf8(GetParam().empty_list));
    click(window->按钮_添加);

    click(window->按钮_查找);
    program.ui.expect_message(QString::fromUtf8(GetParam().nothing_ticked));
    click(window->按钮_添加);
    EXPECT_TRUE(program.ui.all_used());
    EXPECT_EQ(rows().size(), book.size());
}

INSTANTIATE_TEST_SUITE_P(
    modes, batch_run_refusals,
    ::testing::Values(refusal_case{"批量修改", "没有要修改的项目！", "请选择要修改的项目！"},
                      refusal_case{"批量删除", "没有要删除的项目！", "请选择要删除的项目！"}));

class batch_modify : public batch_fixture {
protected:
    void SetUp() override {
        batch_fixture::SetUp();
        add_rows(book);
        window = open_find_mode(QStringLiteral("批量修改"));
        ASSERT_NE(window, nullptr);
    }

    void modify(int ticked, const QString& result) {
        program.ui.expect_message(QStringLiteral("您已经选中了 %1 条记录，修改请按[确定]键，"
                                                 "否则请按[取消]键！")
                                      .arg(ticked));
        program.ui.expect_message(result);
        click(window->按钮_添加);
        EXPECT_TRUE(program.ui.all_used());
    }

    batch_window* window = nullptr;
};

TEST_F(batch_modify, writes_the_start_date_but_never_the_end_date) {
    type_text(window->编辑框_开始日期, QStringLiteral("2026-01-06"));
    type_text(window->编辑框_结束日期, QStringLiteral("2026-02-28"));
    click(window->按钮_查找);
    ASSERT_THAT(item_texts(*window->选择列表框1), ElementsAre("午餐", "P李四S"));
    click(window->按钮_确定);
    EXPECT_EQ(window->按钮_确定->text(), "全清");
    modify(2, QStringLiteral("需修改 2 条信息，修改成功 2 条！失败 0 条！"));

    const std::vector<QStringList> now = rows();
    EXPECT_EQ(now[1], (QStringList{"2026-01-06", "现金消费", "", "餐饮", "0", "25.5", "-25.5",
                                   "午餐", "ann"}));
    EXPECT_EQ(now[2], (QStringList{"2026-01-06", "现金消费", "奖金", "", "0.1", "0", "0.1",
                                   "P李四S", "ann"}));
    EXPECT_EQ(now[0][0], "2026-01-05");
    // The new find uses the fields as they are; the caption of 按钮_确定 stays.
    EXPECT_THAT(item_texts(*window->选择列表框1), ElementsAre("午餐", "P李四S"));
    EXPECT_EQ(window->按钮_确定->text(), "全清");
    EXPECT_EQ(program.ctx().grid->cell_text(2, 0), "2026-01-06");
}

TEST_F(batch_modify, a_new_income_keeps_the_rows_net_amount) {
    click(window->按钮_查找);
    tick(*window->选择列表框1, {"午餐"});
    type_text(window->编辑框_收入1, QStringLiteral("200"));
    modify(1, QStringLiteral("需修改 1 条信息，修改成功 1 条！失败 0 条！"));
    EXPECT_EQ(rows()[1], (QStringList{"2026-01-10", "现金消费", "", "餐饮", "200", "25.5", "174.5",
                                      "午餐", "ann"}));
    EXPECT_THAT(item_texts(*window->选择列表框1), ElementsAre("午餐"));
}

TEST_F(batch_modify, both_amounts_and_the_categories_as_typed) {
    click(window->按钮_查找);
    tick(*window->选择列表框1, {"P张三S"});
    type_text(window->编辑框_收入1, QStringLiteral("0.1"));
    type_text(window->编辑框_支出, QStringLiteral("0.3"));
    type_text(window->组合框_收入科目1->lineEdit(), QStringLiteral("奖金"));
    type_text(window->组合框_支出科目->lineEdit(), QStringLiteral("杂项"));
    modify(1, QStringLiteral("需修改 1 条信息，修改成功 1 条！失败 0 条！"));
    // The net amount is the difference in whole cents, written as the exact double of its cents.
    EXPECT_EQ(rows()[0], (QStringList{"2026-01-05", "现金消费", "奖金", "杂项", "0.1", "0.3",
                                      "-0.2", "P张三S", "ann"}));
}

TEST_F(batch_modify, a_stored_32_bit_amount_counts_by_its_cents) {
    click(window->按钮_查找);
    tick(*window->选择列表框1, {"P李四S"});
    type_text(window->编辑框_支出, QStringLiteral("0.3"));
    modify(1, QStringLiteral("需修改 1 条信息，修改成功 1 条！失败 0 条！"));
    // The stored income, written as the 32-bit 0.1, is 10 cents.
    EXPECT_EQ(rows()[2].mid(4, 3), (QStringList{"0.1", "0.3", "-0.2"}));
}

// An amount set past the box's validator, as a screen reader sets it, is read before the run and
// refused with the focus on its box; no row changes.
TEST_F(batch_modify, an_amount_that_is_no_amount_of_whole_cents_is_refused) {
    click(window->按钮_查找);
    tick(*window->选择列表框1, {"午餐", "P李四S"});
    const std::vector<QStringList> before = rows();
    for (const char* text : {"1e39", "3e38", "-3e38", "0.004", "inf", "nan", "１２３", "1,000",
                             " 5", "10000000000000"}) {
        for (const auto& [box, message] :
             {std::pair{window->编辑框_收入1, QStringLiteral("收入不是有效的金额！")},
              std::pair{window->编辑框_支出, QStringLiteral("支出不是有效的金额！")}}) {
            box->setText(QString::fromUtf8(text));
            program.ui.expect_message(message);
            click(window->按钮_添加);
            EXPECT_TRUE(program.ui.all_used()) << text;
            EXPECT_TRUE(box->hasFocus() || !window->isActiveWindow()) << text;
            box->clear();
        }
    }
    EXPECT_EQ(rows(), before);
}

TEST_F(batch_modify, replaces_the_prefix_and_suffix_of_the_ticked_notes) {
    type_text(window->编辑框_说明前辍1, QStringLiteral("P"));
    type_text(window->编辑框_说明后辍1, QStringLiteral("S"));
    click(window->按钮_查找);
    ASSERT_THAT(item_texts(*window->选择列表框1), ElementsAre("张三", "李四", "x P王五"));
    tick(*window->选择列表框1, {"张三", "x P王五"});
    retype(window->编辑框_说明前辍1, QStringLiteral("B "));
    modify(2, QStringLiteral("需修改 2 条信息，修改成功 2 条！失败 0 条！"));
    EXPECT_THAT(notes(),
                ElementsAre("B张三S", "午餐", "P李四S", "P超市", "", "Bx P王五S", "P张三S"));
    EXPECT_THAT(item_texts(*window->选择列表框1), ElementsAre("张三", "x P王五"));
}

TEST_F(batch_modify, cancel_changes_nothing) {
    type_text(window->编辑框_说明前辍1, QStringLiteral("P"));
    click(window->按钮_查找);
    click(window->按钮_确定);
    type_text(window->编辑框_开始日期, QStringLiteral("2027-01-01"));
    program.ui.expect_message(
        QStringLiteral("您已经选中了 3 条记录，修改请按[确定]键，否则请按[取消]键！"),
        box_answer::cancel);
    const std::vector<QStringList> before = rows();
    click(window->按钮_添加);
    EXPECT_TRUE(program.ui.all_used());
    EXPECT_EQ(rows(), before);
    EXPECT_EQ(program.ui.shown().back().title, "修改提示");
}

// A run reports success only for rows changed as asked: a date box edited during the run into a
// date that cannot be read changes none of the rows that follow.
TEST_F(batch_modify, a_date_made_unreadable_during_the_run_leaves_the_rows_that_follow) {
    click(window->按钮_查找);
    click(window->按钮_确定);
    type_text(window->编辑框_开始日期, QStringLiteral("2026-04-01"));
    // The run processes the window's events before each row; the edit comes before the second.
    QMetaObject::invokeMethod(
        window,
        [this] {
            QMetaObject::invokeMethod(
                window, [this] { window->编辑框_开始日期->setText(QStringLiteral("2026-4-1")); },
                Qt::QueuedConnection);
        },
        Qt::QueuedConnection);
    program.ui.expect_message(
        QStringLiteral("您已经选中了 4 条记录，修改请按[确定]键，否则请按[取消]键！"));
    program.ui.expect_message(QStringLiteral("需修改 4 条信息，修改成功 1 条！失败 3 条！"));
    // The find that follows the run is refused as well.
    program.ui.expect_message(QStringLiteral("开始日期不是有效的日期！请按 YYYY-MM-DD 输入。"));
    click(window->按钮_添加);
    EXPECT_TRUE(program.ui.all_used());
    EXPECT_EQ(program.query(QStringLiteral("select [日期] from [收支表] where [日期]='2026-04-01'"))
                  .size(),
              1u);
    EXPECT_TRUE(
        program.query(QStringLiteral("select * from [收支表] where [日期]='2026-4-1'")).empty());
}

// A row whose new amounts would take a total or the balance of the operator's book out of the
// range that the book holds is not written and counts as failed; a row written counts for the rows
// after it. No row beyond the range is ever written, so the refresh sums the book whole and writes
// its balance to the cash table.
struct modify_range_case {
    const char* name;
    std::vector<ledger_row> book;
    const char* income; // the new amounts; "" leaves the stored one
    const char* expense;
    QStringList changed; // the notes of the rows written
    const char* balance; // of the cash table and the totals row afterwards
};

void PrintTo(const modify_range_case& c, std::ostream* os) {
    *os << c.name;
}

class batch_modify_range : public batch_fixture,
                           public ::testing::WithParamInterface<modify_range_case> {};

TEST_P(batch_modify_range, writes_only_the_rows_that_keep_the_book_in_range) {
    const modify_range_case& c = GetParam();
    add_rows(c.book);
    batch_window* window = open_find_mode(QStringLiteral("批量修改"));
    ASSERT_NE(window, nullptr);
    click(window->按钮_查找);
    click(window->按钮_确定);
    const int ticked = window->选择列表框1->count();
    const std::vector<QStringList> before = rows();
    type_text(window->编辑框_收入1, QString::fromUtf8(c.income));
    type_text(window->编辑框_支出, QString::fromUtf8(c.expense));

    program.ui.expect_message(
        QStringLiteral("您已经选中了 %1 条记录，修改请按[确定]键，否则请按[取消]键！").arg(ticked));
    program.ui.expect_message(QStringLiteral("需修改 %1 条信息，修改成功 %2 条！失败 %3 条！")
                                  .arg(ticked)
                                  .arg(c.changed.size())
                                  .arg(ticked - c.changed.size()));
    click(window->按钮_添加);
    EXPECT_TRUE(program.ui.all_used());

    const std::vector<QStringList> after = rows();
    ASSERT_EQ(after.size(), before.size());
    QStringList changed;
    for (std::size_t i = 0; i < after.size(); ++i) {
        if (after[i] != before[i]) {
            changed << after[i][7];
        }
    }
    EXPECT_EQ(changed, c.changed);
    EXPECT_EQ(program.cash_balance(QStringLiteral("ann")), c.balance);
    EXPECT_EQ(program.ctx().grid->total_text(6), c.balance);
}

INSTANTIATE_TEST_SUITE_P(
    books, batch_modify_range,
    ::testing::Values(
        // Each row would bring in the most the book holds beside what the others bring in.
        modify_range_case{"the_largest_income_beside_other_incomes",
                          {{"2026-01-05", "现金消费", "", "", 100, 0, "A"},
                           {"2026-01-10", "现金消费", "", "", 0, 25.5f, "B"},
                           {"2026-01-20", "现金消费", "", "", 80, 0, "C"},
                           {"2026-01-25", "现金消费", "", "", 0.25f, 0, "D"}},
                          "9999999999999.99",
                          "",
                          {},
                          "154.75"},
        // The first row written takes up the room that the second would need.
        modify_range_case{"a_row_written_counts_for_the_rows_after_it",
                          {{"2026-01-05", "现金消费", "", "", 1, 0, "A"},
                           {"2026-01-10", "现金消费", "", "", 1, 0, "B"}},
                          "9999999999998.99",
                          "",
                          {"A"},
                          "9999999999999.99"},
        // The expenses are held apart from the incomes: the row that had only an expense takes
        // the largest one, the row with an income would take it beside the other's.
        modify_range_case{"the_largest_expense",
                          {{"2026-01-05", "现金消费", "", "", 10, 0, "A"},
                           {"2026-01-10", "现金消费", "", "", 0, 1, "B"}},
                          "",
                          "9999999999999.99",
                          {"B"},
                          "-9999999999989.99"},
        // Another operator's rows are another book.
        modify_range_case{"the_rows_of_another_operator_do_not_count",
                          {{"2026-01-05", "现金消费", "", "", 1, 0, "A"},
                           {"2026-01-07", "现金消费", "", "", 5, 0, "X", {}, {}, "bo"}},
                          "9999999999999.99",
                          "",
                          {"A"},
                          "9999999999999.99"}),
    [](const auto& info) { return std::string(info.param.name); });

// The run lets the entry window work between its rows; a save there takes the book near its range
// after the first row was changed. The second row is tested against the book as it stands then,
// not as it stood when the run began: it would take the book beyond its range, and is refused.
TEST_F(batch_fixture, a_save_in_the_entry_window_during_a_modify_run_counts_for_the_rows_after_it) {
    add_rows({{"2026-01-05", "现金消费", "", "", 1, 0, "A"},
              {"2026-01-10", "现金消费", "", "", 1, 0, "B"}});
    batch_window* window = open_find_mode(QStringLiteral("批量修改"));
    ASSERT_NE(window, nullptr);
    click(window->按钮_查找);
    click(window->按钮_确定);
    type_text(window->编辑框_收入1, QStringLiteral("1000"));
    program.window().findChild<QAction*>(QStringLiteral("添加帐目"))->trigger();
    auto* entry = dynamic_cast<entry_window*>(program.ctx().entry_window);
    ASSERT_NE(entry, nullptr);
    // With A at 1000 the book brings in 1001: the entry brings it to the most it holds.
    type_text(entry->编辑框_收入, QStringLiteral("9999999998998.99"));
    type_text(entry->编辑框_说明, QStringLiteral("E"));
    // Queued twice: the run processes the events before its first row, then before its second.
    QMetaObject::invokeMethod(
        window,
        [entry] {
            QMetaObject::invokeMethod(
                entry, [entry] { click(entry->按钮_保存); }, Qt::QueuedConnection);
        },
        Qt::QueuedConnection);

    program.ui.expect_message(
        QStringLiteral("您已经选中了 2 条记录，修改请按[确定]键，否则请按[取消]键！"));
    program.ui.expect_message(QStringLiteral("添加成功！"));
    program.ui.expect_message(QStringLiteral("需修改 2 条信息，修改成功 1 条！失败 1 条！"));
    click(window->按钮_添加);
    EXPECT_TRUE(program.ui.all_used());

    EXPECT_THAT(program.query(QStringLiteral("select [说明],[收入] from [收支表] "
                                             "where [操作员]='ann' order by [编号]")),
                ElementsAre(QStringList{"A", "1000"}, QStringList{"B", "1"},
                            QStringList{"E", "9999999998998.99"}));
    EXPECT_EQ(program.cash_balance(QStringLiteral("ann")), "9999999999999.99");
    EXPECT_EQ(program.ctx().grid->total_text(6), "9999999999999.99");
}

struct meanwhile_case {
    const char* item;
    const char* statement;
    const char* question;
    const char* result;
};

void PrintTo(const meanwhile_case& c, std::ostream* os) {
    *os << c.item;
}

class batch_rows_changed_meanwhile : public batch_fixture,
                                     public ::testing::WithParamInterface<meanwhile_case> {};

// Between the find and the run one listed row is deleted, one becomes a card payment and one is
// handed to bo: only the fourth is still ann's cash row.
TEST_P(batch_rows_changed_meanwhile, are_left_alone_and_counted_as_failures) {
    add_rows(book);
    batch_window* window = open_find_mode(QString::fromUtf8(GetParam().item));
    ASSERT_NE(window, nullptr);
    click(window->按钮_查找);
    click(window->按钮_确定);
    ASSERT_TRUE(program.execute(QStringLiteral("delete from [收支表] where [说明]='午餐'")));
    ASSERT_TRUE(program.execute(
        QStringLiteral("update [收支表] set [消费方式]='刷卡消费' where [说明]='P李四S'")));
    ASSERT_TRUE(program.execute(
        QStringLiteral("update [收支表] set [操作员]='bo' where [说明]='x P王五'")));
    const std::vector<QStringList> before = rows();
    type_text(window->编辑框_说明后辍1, QStringLiteral("T"));

    program.ui.expect_message(QString::fromUtf8(GetParam().question));
    program.ui.expect_message(QString::fromUtf8(GetParam().result));
    click(window->按钮_添加);
    EXPECT_TRUE(program.ui.all_used());

    const std::vector<QStringList> after = rows();
    ASSERT_EQ(after.size(), before.size() - (GetParam().statement[0] == 'd' ? 1 : 0));
    // The card payment, bo's row and the rows never listed are as they were.
    for (const QStringList& row : before) {
        if (row[7] != "P张三S" || row[8] != "ann") {
            EXPECT_THAT(after, ::testing::Contains(row));
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    runs, batch_rows_changed_meanwhile,
    ::testing::Values(meanwhile_case{"批量修改", "update",
                                     "您已经选中了 4 条记录，修改请按[确定]键，否则请按[取消]键！",
                                     "需修改 4 条信息，修改成功 1 条！失败 3 条！"},
                      meanwhile_case{"批量删除", "delete",
                                     "您已经选中了 4 条记录，删除请按[确定]键，否则请按[取消]键！",
                                     "需删除 4 条信息，删除成功 1 条！失败 3 条！"}));

TEST_F(batch_fixture, a_re_login_closes_the_window_with_its_list) {
    add_rows(book);
    for (const QString& mode : {QStringLiteral("批量删除"), QStringLiteral("批量修改")}) {
        batch_window* window = open_find_mode(mode);
        ASSERT_NE(window, nullptr);
        click(window->按钮_查找);
        click(window->按钮_确定);
        const QPointer<batch_window> watched(window);
        program.script_login(QStringLiteral("bo"), user_password);
        program.window().重新登录->trigger();
        ASSERT_EQ(program.login().operator_name, "bo");
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(watched.isNull()) << mode.toStdString();
        EXPECT_TRUE(program.ui.all_used());
        EXPECT_EQ(rows().size(), book.size());
    }
}

TEST_F(batch_fixture, delete_of_every_listed_row_leaves_an_empty_list) {
    add_rows(book);
    batch_window* window = open_find_mode(QStringLiteral("批量删除"));
    ASSERT_NE(window, nullptr);
    click(window->按钮_查找);
    click(window->按钮_确定);
    program.ui.expect_message(
        QStringLiteral("您已经选中了 4 条记录，删除请按[确定]键，否则请按[取消]键！"));
    program.ui.expect_message(QStringLiteral("需删除 4 条信息，删除成功 4 条！失败 0 条！"));
    click(window->按钮_添加);
    EXPECT_TRUE(program.ui.all_used());
    EXPECT_EQ(program.ui.shown()[0].title, "删除提示");
    EXPECT_EQ(program.ui.shown()[0].style, box_style::ok_cancel_question);
    EXPECT_EQ(window->选择列表框1->count(), 0);
    EXPECT_EQ(window->透明标签_记录数量->text(), "0");
    EXPECT_THAT(notes(), ElementsAre("P超市", "", "P张三S"));
    // The grid shows what is left of ann's book.
    EXPECT_EQ(program.ctx().grid->row_count(), 3);
}

TEST_F(batch_fixture, a_delete_run_ignores_the_buttons_and_the_close_box) {
    add_rows(book);
    batch_window* window = open_find_mode(QStringLiteral("批量删除"));
    ASSERT_NE(window, nullptr);
    click(window->按钮_查找);
    tick(*window->选择列表框1, {"午餐"});
    QMetaObject::invokeMethod(
        window,
        [window] {
            click(window->按钮_查找);
            click(window->按钮_确定);
            click(window->按钮_添加);
            click(window->按钮_返回);
            window->close();
        },
        Qt::QueuedConnection);
    const QPointer<batch_window> watched(window);
    program.ui.expect_message(
        QStringLiteral("您已经选中了 1 条记录，删除请按[确定]键，否则请按[取消]键！"));
    program.ui.expect_message(QStringLiteral("需删除 1 条信息，删除成功 1 条！失败 0 条！"));
    click(window->按钮_添加);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_FALSE(watched.isNull());
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->按钮_确定->text(), "全选");
    EXPECT_THAT(notes(), ElementsAre("P张三S", "P李四S", "P超市", "", "x P王五", "P张三S"));
}

TEST_F(batch_fixture, a_re_login_during_a_run_stops_it_and_closes_the_window) {
    add_rows(book);
    batch_window* window = open_find_mode(QStringLiteral("批量删除"));
    ASSERT_NE(window, nullptr);
    click(window->按钮_查找);
    tick(*window->选择列表框1, {"午餐", "P李四S"});
    const QPointer<batch_window> watched(window);
    program.script_login(QStringLiteral("bo"), user_password);
    QMetaObject::invokeMethod(
        window, [this] { program.window().重新登录->trigger(); }, Qt::QueuedConnection);
    // No count follows: the run stopped before its first row, and the new operator is told
    // nothing of the last one's rows.
    program.ui.expect_message(
        QStringLiteral("您已经选中了 2 条记录，删除请按[确定]键，否则请按[取消]键！"));
    click(window->按钮_添加);
    EXPECT_TRUE(program.ui.all_used());
    EXPECT_EQ(program.login().operator_name, "bo");
    EXPECT_EQ(rows().size(), book.size());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(watched.isNull());
}

TEST(batch_per_user_tables, work_on_the_operators_own_ledger_table) {
    test_program program;
    program.write_settings(QStringLiteral("[tables]\nmode=per-user\n"));
    start_with_users(program, {"ann"}, "ann");
    program.add_ledger_row(QStringLiteral("ann收支表"), "2026-01-02", "现金消费", 10, 0, "ann",
                           QStringLiteral("甲"));
    program.add_ledger_row(QStringLiteral("ann收支表"), "2026-01-03", "现金消费", 20, 0, "ann",
                           QStringLiteral("乙"));
    program.window().findChild<QAction*>(QStringLiteral("批量删除"))->trigger();
    auto* window = program.window().findChild<batch_window*>();
    ASSERT_NE(window, nullptr);
    click(window->按钮_查找);
    ASSERT_THAT(item_texts(*window->选择列表框1), ElementsAre("甲", "乙"));
    tick(*window->选择列表框1, {"甲"});
    program.ui.expect_message(
        QStringLiteral("您已经选中了 1 条记录，删除请按[确定]键，否则请按[取消]键！"));
    program.ui.expect_message(QStringLiteral("需删除 1 条信息，删除成功 1 条！失败 0 条！"));
    click(window->按钮_添加);
    EXPECT_THAT(program.query(QStringLiteral("select [说明] from [ann收支表]")),
                ElementsAre(QStringList{"乙"}));
    EXPECT_EQ(program.ctx().grid->row_count(), 2);
}

} // namespace
} // namespace fenvara::testing
