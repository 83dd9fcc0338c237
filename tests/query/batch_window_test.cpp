// The batch window's menu items, its two layouts, the name list and batch add.

#include "batch_fixture.h"
#include "core/ledger_grid.h"
#include "support/accessibility.h"

#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QMetaObject>
#include <QPointer>
#include <gmock/gmock.h>

namespace fenvara::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

// One menu item, by its object name, and the exact message the administrator must get on
// triggering it.
struct refusal_case {
    const char* item;
    const char* refusal;
};

// Names each case by its menu item in the test output.
void PrintTo(const refusal_case& c, std::ostream* os) {
    *os << c.item;
}

// Runs once for each batch menu item, each time on a program logged in as the administrator rather
// than as ann.
class batch_menu_for_the_administrator : public ::testing::TestWithParam<refusal_case> {};

TEST_P(batch_menu_for_the_administrator, refuses_and_opens_no_window) {
    // The fixture logs in as ann, so this test builds its own program to log in as the
    // administrator.
    test_program program;
    program.start_logged_in(admin, admin_password);
    // The message is expected before the trigger; all_used then shows that it was shown and that
    // nothing else was asked.
    program.ui.expect_message(QString::fromUtf8(GetParam().refusal));
    // The action is found by an object name equal to its caption.
    program.window().findChild<QAction*>(QString::fromUtf8(GetParam().item))->trigger();
    EXPECT_TRUE(program.ui.all_used());
    // A refusal leaves no batch window behind, modal or modeless.
    EXPECT_EQ(program.window().findChild<batch_window*>(), nullptr);
}

// Each of the three items has its own refusal text.
INSTANTIATE_TEST_SUITE_P(
    items, batch_menu_for_the_administrator,
    ::testing::Values(refusal_case{"批量添加", "【系统管理员】不能批量添加信息！"},
                      refusal_case{"批量修改", "【系统管理员】不能批量修改信息！"},
                      refusal_case{"批量删除", "【系统管理员】不能批量删除信息！"}));

// The menu item that opens a find mode, the title the window must carry and the caption its action
// button takes in that mode.
struct layout_case {
    const char* item;
    const char* title;
    const char* action;
};

void PrintTo(const layout_case& c, std::ostream* os) {
    *os << c.item;
}

// Joins the ann fixture to a parameter, so both find modes share one test body.
class batch_find_layouts : public batch_fixture,
                           public ::testing::WithParamInterface<layout_case> {};

TEST_P(batch_find_layouts, open_modeless_with_the_find_layout_in_place) {
    // 工资 is inserted twice. Both rows must show as separate items, told apart by their 编号 in the
    // item data, as checked below.
    add_categories(QStringLiteral("收入科目表"), QStringLiteral("收入科目"), {"工资", "工资"});
    add_categories(QStringLiteral("支出科目表"), QStringLiteral("支出科目"), {"餐饮"});
    batch_window* window = open_find_mode(QString::fromUtf8(GetParam().item));
    ASSERT_NE(window, nullptr);
    // Find modes are modeless and owned by the main window; the add mode, by contrast, is modal
    // and has no owner.
    EXPECT_EQ(window->parent(), &program.window());
    EXPECT_FALSE(window->isModal());
    EXPECT_EQ(window->windowTitle(), QString::fromUtf8(GetParam().title));
    // The login records the open mode as the window title, so the mode can be read without the
    // window.
    EXPECT_EQ(program.login().batch_window_mode, window->windowTitle());
    EXPECT_EQ(window->按钮_添加->text(), QString::fromUtf8(GetParam().action));
    EXPECT_EQ(window->按钮_确定->text(), "全选");
    EXPECT_FALSE(window->分组框1->isVisible());
    EXPECT_TRUE(window->分组框2->isVisible());
    EXPECT_FALSE(window->组合框_名称列表->isVisible());
    EXPECT_TRUE(window->选择列表框1->isVisible());
    EXPECT_TRUE(window->按钮_查找->isVisible());
    // The find layout moves the tick list and the second group box to these positions.
    EXPECT_EQ(window->选择列表框1->geometry().topLeft(), QPoint(330, 16));
    EXPECT_EQ(window->分组框2->geometry().topLeft(), QPoint(4, 0));
    EXPECT_EQ(window->组合框_消费方式1->currentText(), "现金消费");
    EXPECT_EQ(window->组合框_消费方式1->count(), 1);
    // Each category row is an item with its own 编号; none is chosen.
    EXPECT_EQ(window->组合框_收入科目1->count(), 2);
    EXPECT_NE(window->组合框_收入科目1->itemData(0), window->组合框_收入科目1->itemData(1));
    EXPECT_EQ(window->组合框_收入科目1->currentText(), "");
    EXPECT_EQ(window->组合框_支出科目->count(), 1);
    EXPECT_EQ(window->组合框_支出科目->currentText(), "");
    // Every control must carry an object name, since these tests find controls by name.
    EXPECT_THAT(nameless_controls(*window), IsEmpty());

    // 全选 and 全清 take turns, also on an empty list.
    click(window->按钮_确定);
    // On an empty tick list the first click still turns 全选 into 全清, and the second click turns it
    // back.
    EXPECT_EQ(window->按钮_确定->text(), "全清");
    click(window->按钮_确定);
    EXPECT_EQ(window->按钮_确定->text(), "全选");

    // The QPointer turns null once the window is deleted. Flushing DeferredDelete events makes a
    // deleteLater take effect before the check.
    const QPointer<batch_window> watched(window);
    click(window->按钮_返回);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(watched.isNull());
}

// 修改 and 删除 share one layout but differ in title and action caption.
INSTANTIATE_TEST_SUITE_P(modes, batch_find_layouts,
                         ::testing::Values(layout_case{"批量修改", "批量修改记录窗口", "修改"},
                                           layout_case{"批量删除", "批量删除记录窗口", "删除"}));

// The modal batch add window, worked by a handler while it is open.
class batch_add : public batch_fixture {
protected:
    // The two income categories go in this order, so index 1 in fill is 奖金, as the written rows
    // show.
    void SetUp() override {
        batch_fixture::SetUp();
        add_categories(QStringLiteral("收入科目表"), QStringLiteral("收入科目"), {"工资", "奖金"});
    }

    // The add window is modal, so its handler must be registered before the trigger. The handler
    // does the work while the dialog runs, then clicks 返回 to end it. all_used checks that the
    // handler ran and that every expected message was shown.
    void run(std::function<void(batch_window&)> work) {
        program.ui.on_modal(QStringLiteral("batch_window"), [work](QDialog& dialog) {
            auto& window = static_cast<batch_window&>(dialog);
            work(window);
            click(window.按钮_返回);
        });
        menu_item(QStringLiteral("批量添加"))->trigger();
        EXPECT_TRUE(program.ui.all_used());
    }

    // In the add layout, 确定 adds the typed name to the name list.
    static void enter_names(batch_window& window, const QStringList& names) {
        for (const QString& name : names) {
            type_text(window.组合框_名称列表->lineEdit(), name);
            click(window.按钮_确定);
        }
    }

    // The fields of one batch: date, category, income, prefix, suffix.
    static void fill(batch_window& window, const QString& income, const QString& prefix = {},
                     const QString& suffix = {}) {
        // A fixed date and the second category give every written row the same known fields.
        window.日期框_日期->setDate(QDate(2026, 3, 7));
        window.组合框_收入科目->setCurrentIndex(1);
        type_text(window.编辑框_收入, income);
        type_text(window.编辑框_说明前辍, prefix);
        type_text(window.编辑框_说明后辍, suffix);
    }
};

TEST_F(batch_add, opens_modal_without_an_owner_in_the_add_layout) {
    run([](batch_window& window) {
        // Unlike the find modes, the add window has no parent.
        EXPECT_EQ(window.parent(), nullptr);
        EXPECT_EQ(window.windowTitle(), "批量添加记录窗口");
        EXPECT_EQ(window.按钮_添加->text(), "添加");
        EXPECT_EQ(window.按钮_确定->text(), "确定");
        EXPECT_TRUE(window.分组框1->isVisible());
        EXPECT_FALSE(window.分组框2->isVisible());
        EXPECT_TRUE(window.组合框_名称列表->isVisible());
        EXPECT_FALSE(window.选择列表框1->isVisible());
        EXPECT_FALSE(window.按钮_查找->isVisible());
        EXPECT_EQ(window.组合框_消费方式->currentText(), "现金消费");
        EXPECT_EQ(window.组合框_消费方式->count(), 1);
        EXPECT_EQ(window.组合框_收入科目->count(), 2);
        EXPECT_EQ(window.组合框_收入科目->currentText(), "");
        // The add layout fixes the window size.
        EXPECT_EQ(window.size(), QSize(584, 326));
        EXPECT_THAT(nameless_controls(window), IsEmpty());
    });
}

TEST_F(batch_add, keeps_each_name_once_without_its_spaces) {
    run([](batch_window& window) {
        // "张 三" is listed as "张三": spaces are removed before a name is kept.
        enter_names(window, {"张 三", "李四"});
        EXPECT_THAT(name_texts(*window.组合框_名称列表), ElementsAre("张三", "李四"));
        EXPECT_EQ(window.透明标签_记录数量->text(), "2");

        // Again, with or without blanks; a name of spaces only; nothing typed.
        for (const char* again : {"张三", " 张　三 ", "   "}) {
            // A full-width space counts as a blank too. Each attempt clears the edit box even when
            // nothing is added.
            type_text(window.组合框_名称列表->lineEdit(), QString::fromUtf8(again));
            click(window.按钮_确定);
            EXPECT_EQ(window.组合框_名称列表->editText(), "");
        }
        // 确定 on an empty box adds nothing.
        click(window.按钮_确定);
        EXPECT_THAT(name_texts(*window.组合框_名称列表), ElementsAre("张三", "李四"));
        EXPECT_EQ(window.透明标签_记录数量->text(), "2");
        // Focus returns to the name box for the next name. When the window is not active, as on a
        // headless run, focus is not checked.
        EXPECT_TRUE(window.组合框_名称列表->lineEdit()->hasFocus() || !window.isActiveWindow());
    });
}

TEST_F(batch_add, writes_one_cash_income_row_per_name_and_refreshes_the_grid) {
    run([this](batch_window& window) {
        enter_names(window, {"N1", "N2"});
        // The prefix "P " and the name N1 give the note "PN1": the prefix's space does not reach
        // the note.
        fill(window, "12.5", "P ", "");
        program.ui.expect_message(QStringLiteral("需处理 2 条信息，成功添加 2 条！失败 0 条！"));
        click(window.按钮_添加);
        // Every field keeps its contents: a second 添加 adds every row again.
        EXPECT_THAT(name_texts(*window.组合框_名称列表), ElementsAre("N1", "N2"));
        EXPECT_EQ(window.编辑框_收入->text(), "12.5");
        program.ui.expect_message(QStringLiteral("需处理 2 条信息，成功添加 2 条！失败 0 条！"));
        click(window.按钮_添加);
    });
    // Each row is a cash income of 12.5 under 奖金, with an expense of 0 and its own balance of
    // 12.5.
    const QStringList first{"2026-03-07", "现金消费", "奖金", "",   "12.5",
                            "0",          "12.5",     "PN1",  "ann"};
    const QStringList second{"2026-03-07", "现金消费", "奖金", "",   "12.5",
                             "0",          "12.5",     "PN2",  "ann"};
    // Each of the two clicks on 添加 writes N1 and then N2, so the rows come in this order.
    EXPECT_THAT(rows(), ElementsAre(first, second, first, second));
    // Four ledger rows plus the totals row; the balance total is 4 × 12.5 = 50.
    EXPECT_EQ(program.ctx().grid->row_count(), 5);
    EXPECT_EQ(program.ctx().grid->total_text(6), "50");
    // The refresh after the run writes ann's balance, also 50, to the cash table.
    EXPECT_EQ(program.cash_balance(QStringLiteral("ann")), "50");
}

// A test name, the names entered, the typed income and the refusal expected.
struct add_refusal_case {
    const char* name;
    QStringList names;
    const char* income;
    const char* refusal;
};

void PrintTo(const add_refusal_case& c, std::ostream* os) {
    *os << c.name;
}

class batch_add_refusals : public batch_add,
                           public ::testing::WithParamInterface<add_refusal_case> {};

// A refusal must write no row at all.
TEST_P(batch_add_refusals, write_nothing) {
    run([this](batch_window& window) {
        enter_names(window, GetParam().names);
        fill(window, QString::fromUtf8(GetParam().income));
        program.ui.expect_message(QString::fromUtf8(GetParam().refusal));
        click(window.按钮_添加);
    });
    EXPECT_THAT(rows(), IsEmpty());
}

// The names check comes first: with no names and no income, the names message is the one shown.
INSTANTIATE_TEST_SUITE_P(checks_in_order, batch_add_refusals,
                         ::testing::Values(
                             add_refusal_case{
                                 "no_names_before_the_income", {}, "", "没有输入信息，不用添加！"},
                             add_refusal_case{"empty_income", {"N1"}, "", "请输入有效的收入傎"},
                             add_refusal_case{"zero_income", {"N1"}, "0.00", "请输入有效的收入傎"}),
                         [](const auto& info) { return std::string(info.param.name); });

// The income box takes no sign, as its save takes none: a typed sign never reaches the box.
TEST_F(batch_add, the_income_box_takes_no_sign) {
    run([](batch_window& window) {
        // The sign is dropped wherever it stands, so each of these texts leaves 5 in the box.
        for (const char* typed : {"-5", "+5", "5-"}) {
            retype(window.编辑框_收入, QString::fromUtf8(typed));
            EXPECT_EQ(window.编辑框_收入->text(), "5") << typed;
        }
    });
}

// The income as a screen reader sets it, past the box's validator: read on 添加 to the cent, or
// refused with nothing written.
struct add_amount_case {
    const char* name;
    const char* income;
    const char* stored; // nullptr: refused
};

void PrintTo(const add_amount_case& c, std::ostream* os) {
    *os << c.name;
}

class batch_add_amounts : public batch_add,
                          public ::testing::WithParamInterface<add_amount_case> {};

TEST_P(batch_add_amounts, are_written_to_the_cent_or_refused) {
    const add_amount_case& c = GetParam();
    run([&](batch_window& window) {
        enter_names(window, {"N1"});
        // fill leaves the income empty. setText then places the text in the box without passing
        // the validator that typed text meets.
        fill(window, {});
        window.编辑框_收入->setText(QString::fromUtf8(c.income));
        program.ui.expect_message(
            c.stored != nullptr ? QStringLiteral("需处理 1 条信息，成功添加 1 条！失败 0 条！")
                                : QStringLiteral("请输入有效的收入傎"));
        click(window.按钮_添加);
    });
    if (c.stored == nullptr) {
        EXPECT_THAT(rows(), IsEmpty());
        return;
    }
    ASSERT_EQ(rows().size(), 1u);
    // Columns 4 to 6 are 收入, 支出 and 结余. They hold the stored income, 0, and a balance equal to the
    // income, since the row is the book's only one.
    EXPECT_EQ(rows()[0].mid(4, 3), (QStringList{c.stored, "0", c.stored}));
}

// Up to 13 integer digits and 2 decimals are taken, so 9999999999999.99 is the largest amount and
// 10000000000000 is refused. Any sign, blank, exponent, separator, full-width digit or third
// decimal refuses the text.
INSTANTIATE_TEST_SUITE_P(
    texts, batch_add_amounts,
    ::testing::Values(add_amount_case{"a_cent", "0.01", "0.01"},
                      add_amount_case{"beyond_32_bits", "99999999999", "99999999999"},
                      add_amount_case{"the_largest_amount", "9999999999999.99", "9999999999999.99"},
                      add_amount_case{"an_exponent", "1e39", nullptr},
                      add_amount_case{"three_decimals", "0.004", nullptr},
                      add_amount_case{"infinity", "inf", nullptr},
                      add_amount_case{"not_a_number", "nan", nullptr},
                      add_amount_case{"full_width_digits", "１２３", nullptr},
                      add_amount_case{"a_thousands_separator", "1,000", nullptr},
                      add_amount_case{"blanks", " 5", nullptr},
                      add_amount_case{"minus_zero", "-0", nullptr},
                      add_amount_case{"a_minus_sign", "-5", nullptr},
                      add_amount_case{"a_sign_only", "-", nullptr},
                      add_amount_case{"a_plus_sign", "+5", nullptr},
                      add_amount_case{"beyond_the_range", "10000000000000", nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

// A row that would take a total or the balance of the operator's book out of the range that the
// book holds is not written and counts as failed; no row beyond the range is ever written, so the
// refresh sums the book whole and writes its balance to the cash table.
struct add_range_case {
    const char* name;
    std::vector<ledger_row> book;
    int written;
    const char* balance; // of the cash table and the totals row afterwards
};

void PrintTo(const add_range_case& c, std::ostream* os) {
    *os << c.name;
}

// Runs the range cases on the batch add fixture.
class batch_add_range : public batch_add, public ::testing::WithParamInterface<add_range_case> {};

TEST_P(batch_add_range, writes_only_the_rows_that_keep_the_book_in_range) {
    const add_range_case& c = GetParam();
    // The book is written before the window opens, so its rows count from the first name on.
    add_rows(c.book);
    run([&](batch_window& window) {
        enter_names(window, {"N1", "N2"});
        // N1 and N2 each ask for the largest amount, so at most one of them can fit.
        fill(window, "9999999999999.99");
        program.ui.expect_message(QStringLiteral("需处理 2 条信息，成功添加 %1 条！失败 %2 条！")
                                      .arg(c.written)
                                      .arg(2 - c.written));
        click(window.按钮_添加);
    });
    // Only this run's rows are collected, as note:income, leaving the book's own rows out.
    QStringList written;
    for (const QStringList& row : rows()) {
        if (row[7] == "N1" || row[7] == "N2") {
            written << row[7] + ":" + row[4];
        }
    }
    EXPECT_EQ(written, c.written == 1 ? QStringList{"N1:9999999999999.99"} : QStringList{});
    EXPECT_EQ(program.cash_balance(QStringLiteral("ann")), c.balance);
    EXPECT_EQ(program.ctx().grid->total_text(6), c.balance);
}

// With an empty book, N1 takes the balance to 9999999999999.99 and N2 would double it. With a book
// of 0.01, either row would take it to 10000000000000.00, so neither is written and the balance
// stays 0.01. bo's row of 5 lies outside ann's book, so that book acts as empty.
INSTANTIATE_TEST_SUITE_P(
    books, batch_add_range,
    ::testing::Values(
        add_range_case{"an_empty_book_takes_the_first_only", {}, 1, "9999999999999.99"},
        add_range_case{"a_book_with_a_cent_takes_neither",
                       {{"2026-01-05", "现金消费", "", "", 0.01f, 0, "cent"}},
                       0,
                       "0.01"},
        // Another operator's rows are another book.
        add_range_case{"the_rows_of_another_operator_do_not_count",
                       {{"2026-01-05", "现金消费", "", "", 5, 0, "b", {}, {}, "bo"}},
                       1,
                       "9999999999999.99"}),
    [](const auto& info) { return std::string(info.param.name); });

// What another window writes while the run processes events between its rows counts for the rows
// after it: the second name's row would take the book beyond its range by then.
TEST_F(batch_add, a_row_written_elsewhere_during_the_run_counts_for_the_rows_after_it) {
    run([this](batch_window& window) {
        enter_names(window, {"N1", "N2"});
        fill(window, "1");
        // Queued twice: the run processes the events before its first row, then before its second.
        QMetaObject::invokeMethod(
            &window,
            [this, &window] {
                // Queued from inside the first handler, this runs only at the next round of event
                // processing, that is, between N1's row and N2's.
                QMetaObject::invokeMethod(
                    &window,
                    [this] {
                        // The row is added with no amounts and then set to 9999999999998.99. After
                        // N1's 1 the book then holds exactly 9999999999999.99, and N2's 1 would go
                        // beyond it.
                        add_rows({{"2026-01-05", "现金消费", "", "", 0, 0, "elsewhere"}});
                        ASSERT_TRUE(
                            program.execute(QStringLiteral("update [收支表] set [收入]=?,[结余]=? "
                                                           "where [说明]='elsewhere'"),
                                            {real64{9999999999998.99}, real64{9999999999998.99}}));
                    },
                    Qt::QueuedConnection);
            },
            Qt::QueuedConnection);
        program.ui.expect_message(QStringLiteral("需处理 2 条信息，成功添加 1 条！失败 1 条！"));
        click(window.按钮_添加);
    });
    // N1 was written before the other row, and N2 was refused.
    EXPECT_THAT(notes(), ElementsAre("N1", "elsewhere"));
    EXPECT_EQ(program.cash_balance(QStringLiteral("ann")), "9999999999999.99");
}

TEST_F(batch_add, counts_a_row_that_the_book_refuses_and_goes_on) {
    run([this](batch_window& window) {
        // The note column holds 40 characters: the long name's row is refused.
        enter_names(window, {"N1", QString(39, u'长'), "N3"});
        // With prefix P and suffix S, the long name's note has 1 + 39 + 1 = 41 characters, one
        // more than the column holds.
        fill(window, "1", "P", "S");
        program.ui.expect_message(QStringLiteral("需处理 3 条信息，成功添加 2 条！失败 1 条！"));
        click(window.按钮_添加);
    });
    // The run carries on after the refused row, so N3 is still written.
    EXPECT_THAT(notes(), ElementsAre("PN1S", "PN3S"));
}

TEST_F(batch_add, ignores_the_buttons_the_close_box_and_esc_during_a_run) {
    run([this](batch_window& window) {
        enter_names(window, {"N1", "N2"});
        fill(window, "1");
        // Clicked while the run processes the window's events between its rows.
        QMetaObject::invokeMethod(
            &window,
            [&window] {
                // None of these may act while the run is busy: no name is added, no second run
                // starts and the window does not close.
                type_text(window.组合框_名称列表->lineEdit(), "N3");
                click(window.按钮_确定);
                click(window.按钮_添加);
                click(window.按钮_返回);
                window.close();
                QTest::keyClick(&window, Qt::Key_Escape);
            },
            Qt::QueuedConnection);
        program.ui.expect_message(QStringLiteral("需处理 2 条信息，成功添加 2 条！失败 0 条！"));
        click(window.按钮_添加);
        // After the run the window is still open and no longer busy.
        EXPECT_TRUE(window.isVisible());
        EXPECT_FALSE(window.busy());
        // N3, typed during the run, was never added.
        EXPECT_THAT(name_texts(*window.组合框_名称列表), ElementsAre("N1", "N2"));
    });
    EXPECT_THAT(notes(), ElementsAre("N1", "N2"));
}

TEST_F(batch_add, stops_when_the_program_ends_during_the_run) {
    run([this](batch_window& window) {
        enter_names(window, {"N1", "N2", "N3"});
        fill(window, "1");
        // The end of the program is handled at the run's first event processing, before any row is
        // written.
        QMetaObject::invokeMethod(
            &window, [this] { program.ui.end_program(0); }, Qt::QueuedConnection);
        // No refresh and no result box follow: the book is closed by then.
        click(window.按钮_添加);
        // The end request was carried out during the run.
        EXPECT_TRUE(program.ui.program_ended());
        program.ui.start_over();
    });
    // The end came before the first row, so none of the three rows was written.
    EXPECT_THAT(rows(), IsEmpty());
}

} // namespace
} // namespace fenvara::testing
