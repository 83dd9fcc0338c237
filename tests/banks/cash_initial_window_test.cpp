// The cash initial window as a person uses it: opened from the menu 系统设置, an amount typed and
// 增加 clicked; then the cash table, the log row in the book and the ledger grid are checked.

#include "banks/cash_initial_window.h"
#include "core/ledger_view.h"
#include "platform/connection.h"
#include "platform/settings.h"
#include "support/accessibility.h"
#include "support/book_fixture.h"
#include "support/menu_items.h"
#include "support/qt_printers.h"
#include "support/refusals.h"
#include "support/typing.h"
#include "support/window_form.h"

#include <QAction>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <functional>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <ostream>

namespace fenvara::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

const QString ann = QStringLiteral("ann");
const QString bo = QStringLiteral("bo");
const QString log_note = QStringLiteral("初始结余设置");

class cash_form : public window_form {
public:
    using window_form::window_form;

    QLineEdit* balance() const { return find<QLineEdit>("编辑框_结余"); }
    QLineEdit* amount() const { return find<QLineEdit>("编辑框_增加的数值"); }
    void click(const char* button) const {
        QTest::mouseClick(find<QPushButton>(button), Qt::LeftButton);
    }
};

// ann's book holds one cash income of 50, so her cash balance is 50 after the login; bo has 7.
class cash_initial_test : public ::testing::Test {
protected:
    void start_as(const QString& user) {
        start_with_users(program, {ann, bo}, user);
        if (user != admin) {
            program.add_ledger_row(QStringLiteral("收支表"), QStringLiteral("2026-12-01"),
                                   QStringLiteral("现金消费"), 50, 0, ann, QStringLiteral("wage"));
            ASSERT_TRUE(program.execute(
                QStringLiteral("update [现金表] set [结余]=7 where [操作员]='bo'")));
            refresh_ledger(program.ctx());
        }
    }

    QString cash_of(const QString& user) {
        const auto rows =
            program.query(QStringLiteral("select [结余] from [现金表] where [操作员]=?"), {user});
        return rows.size() == 1 ? rows[0][0] : QStringLiteral("rows: %1").arg(rows.size());
    }

    std::vector<QStringList> log_rows() {
        return program.query(
            QStringLiteral("select [日期],[收入],[支出],[结余],[操作员],[消费方式],[收入科目],"
                           "[支出科目],[银行],[卡号] from [收支表] where [说明]=? order by [编号]"),
            {log_note});
    }

    void work(const std::function<void(cash_form&)>& steps) {
        bool opened = false;
        program.ui.on_modal(QStringLiteral("cash_initial_window"), [&](QDialog& window) {
            opened = true;
            cash_form form(window);
            steps(form);
            form.click("按钮_返回");
        });
        ASSERT_NO_FATAL_FAILURE(trigger_menu_item(program, QStringLiteral("初始现金户")));
        EXPECT_TRUE(opened);
    }

    test_program program;
};

TEST_F(cash_initial_test, opens_showing_the_operators_cash_balance) {
    start_as(ann);
    ASSERT_TRUE(
        program.execute(QStringLiteral("update [现金表] set [结余]=12.5 where [操作员]='ann'")));
    work([&](cash_form& form) {
        EXPECT_EQ(form.window.windowTitle(), "结余初始数设置");
        EXPECT_THAT(nameless_controls(form.window), IsEmpty());
        EXPECT_EQ(form.balance()->text(), "12.5");
        EXPECT_TRUE(form.balance()->isReadOnly());
        EXPECT_EQ(form.amount()->text(), "");
    });
}

TEST_F(cash_initial_test, the_administrator_is_refused) {
    start_as(admin);
    program.ui.expect_message(QStringLiteral("【系统管理员】不能设置结余初始值！"));
    program.window().findChild<QAction*>(QStringLiteral("初始现金户"))->trigger();
    EXPECT_TRUE(program.ui.all_used());
}

struct increase_case {
    const char* name;
    QString typed;
    QString shown_after; // the balance box
    QString cash_after;  // ann's row of the cash table, after the ledger refresh
    QStringList log_row; // 日期, 收入, 支出, 结余, 操作员, 消费方式, and four empty columns
};

void PrintTo(const increase_case& c, std::ostream* os) {
    *os << c.name;
}

class increasing : public cash_initial_test, public ::testing::WithParamInterface<increase_case> {};

TEST_P(increasing, raises_the_balance_and_logs_the_amount_in_the_book) {
    const increase_case& c = GetParam();
    start_as(ann);
    work([&](cash_form& form) {
        type_text(form.amount(), c.typed);
        program.ui.expect_message(QStringLiteral("增加成功"));
        form.click("按钮_增加");
        EXPECT_EQ(form.balance()->text(), c.shown_after);
        EXPECT_EQ(form.amount()->text(), c.typed) << "the amount box keeps its text";
    });
    EXPECT_EQ(cash_of(ann), c.cash_after);
    EXPECT_EQ(cash_of(bo), "7");
    EXPECT_THAT(log_rows(), ElementsAre(c.log_row));
    // The ledger grid was refreshed: the log row is on it, with the running balance.
    EXPECT_THAT(program.grid_column(7), ElementsAre("wage", log_note));
    EXPECT_EQ(program.grid_column(6).last(), c.cash_after);
}

INSTANTIATE_TEST_SUITE_P(
    amounts, increasing,
    ::testing::Values(
        increase_case{"a_positive_amount",
                      "100.25",
                      "150.25",
                      "150.25",
                      {"2026-12-14", "100.25", "0", "100.25", "ann", "现金消费", "", "", "", ""}},
        increase_case{"a_negative_amount",
                      "-30",
                      "20",
                      "20",
                      {"2026-12-14", "0", "30", "-30", "ann", "现金消费", "", "", "", ""}},
        increase_case{"zero",
                      "0",
                      "50",
                      "50",
                      {"2026-12-14", "0", "0", "0", "ann", "现金消费", "", "", "", ""}},
        increase_case{
            "beyond_32_bits",
            "99999999999",
            "100000000049",
            "100000000049",
            {"2026-12-14", "99999999999", "0", "99999999999", "ann", "现金消费", "", "", "", ""}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(cash_initial_test, an_empty_amount_is_refused_with_the_focus_on_it) {
    start_as(ann);
    work([&](cash_form& form) {
        program.ui.expect_message(QStringLiteral("增加的数值为零！"));
        form.click("按钮_增加");
        EXPECT_EQ(form.window.focusWidget(), form.amount());
        EXPECT_EQ(form.balance()->text(), "50");
    });
    EXPECT_EQ(cash_of(ann), "50");
    EXPECT_THAT(log_rows(), IsEmpty());
}

// The amount as a screen reader sets it, past the box's validator, is read on 增加: a text that is
// no amount of whole cents, or a balance that would leave the book's range, changes nothing.
TEST_F(cash_initial_test, an_amount_that_is_no_amount_of_whole_cents_is_refused) {
    start_as(ann);
    const QString no_amount = QStringLiteral("增加数不是有效的金额！");
    const std::vector<std::pair<const char*, QString>> cases{
        {"0.004", no_amount},
        {"1e39", no_amount},
        {"inf", no_amount},
        {"-inf", no_amount},
        {"nan", no_amount},
        {"１２３", no_amount},
        {"1,000", no_amount},
        {" 5", no_amount},
        {"10000000000000", no_amount},
        {"-", no_amount},
        {"9999999999999.99", QStringLiteral("金额合计超出范围！")},
    };
    work([&](cash_form& form) {
        for (const auto& [text, message] : cases) {
            form.amount()->setText(QString::fromUtf8(text));
            program.ui.expect_message(message);
            form.click("按钮_增加");
            EXPECT_EQ(form.window.focusWidget(), form.amount()) << text;
        }
    });
    EXPECT_TRUE(program.ui.all_used());
    EXPECT_EQ(cash_of(ann), "50");
    EXPECT_THAT(log_rows(), IsEmpty());
}

// The log row enters the book: an increase that the cash balance holds is still refused when the
// book's income would then come to more than the largest amount, which the grid could not sum.
TEST_F(cash_initial_test, an_increase_that_takes_the_books_income_out_of_range_is_refused) {
    start_as(ann);
    ASSERT_TRUE(program.execute(
        QStringLiteral("insert into [收支表] ([日期],[消费方式],[收入],[支出],[结余],[操作员],"
                       "[说明]) values ('2026-12-02','现金消费',?,?,0,'ann','both ways')"),
        {real64{9999999999949.89}, real64{9999999999949.89}}));
    refresh_ledger(program.ctx());
    ASSERT_EQ(cash_of(ann), "50");
    work([&](cash_form& form) {
        window_form::retype(form.amount(), QStringLiteral("0.1"));
        program.ui.expect_message(QStringLiteral("增加成功"));
        form.click("按钮_增加");
        window_form::retype(form.amount(), QStringLiteral("0.01"));
        program.ui.expect_message(QStringLiteral("金额合计超出范围！"));
        form.click("按钮_增加");
        EXPECT_EQ(form.window.focusWidget(), form.amount());
    });
    EXPECT_TRUE(program.ui.all_used());
    EXPECT_EQ(cash_of(ann), "50.1");
    EXPECT_EQ(log_rows().size(), 1u);
}

// The balance and its log row go together: when either write fails, neither is made.
struct failure_case {
    const char* name;
    QString sabotage;
};

void PrintTo(const failure_case& c, std::ostream* os) {
    *os << c.name;
}

class failed_increase : public cash_initial_test,
                        public ::testing::WithParamInterface<failure_case> {};

TEST_P(failed_increase, changes_nothing_and_says_so) {
    start_as(ann);
    ASSERT_TRUE(program.execute(GetParam().sabotage));
    const QStringList grid_notes = program.grid_column(7);
    work([&](cash_form& form) {
        type_text(form.amount(), QStringLiteral("100"));
        program.ui.expect_message(QStringLiteral("增加失败"));
        form.click("按钮_增加");
        EXPECT_EQ(form.balance()->text(), "50");
    });
    EXPECT_EQ(cash_of(ann), "50");
    EXPECT_THAT(log_rows(), IsEmpty());
    EXPECT_EQ(program.grid_column(7), grid_notes);
}

INSTANTIATE_TEST_SUITE_P(
    writes, failed_increase,
    ::testing::Values(
        failure_case{"the_log_row_refused",
                     refusing_trigger(QStringLiteral("收支表"), QStringLiteral("insert"))},
        failure_case{"the_cash_update_refused",
                     refusing_trigger(QStringLiteral("现金表"), QStringLiteral("update"))}),
    [](const auto& info) { return std::string(info.param.name); });

// A cash table that cannot be read (another program holds the file) is no operator without a cash
// row: nothing is written, and no second row appears.
TEST_F(cash_initial_test, a_cash_table_that_cannot_be_read_changes_nothing) {
    start_as(ann);
    connection other;
    ASSERT_TRUE(other.open(program.ctx().working_database_path, settings::default_password));
    work([&](cash_form& form) {
        type_text(form.amount(), QStringLiteral("100"));
        ASSERT_TRUE(other.execute(QStringLiteral("BEGIN EXCLUSIVE")));
        program.ui.expect_message(QStringLiteral("增加失败"));
        form.click("按钮_增加");
        ASSERT_TRUE(other.execute(QStringLiteral("ROLLBACK")));
    });
    EXPECT_TRUE(program.ui.all_used());
    EXPECT_EQ(program.query(QStringLiteral("select [结余] from [现金表] where [操作员]='ann'")),
              (std::vector<QStringList>{{"50"}}));
    EXPECT_THAT(log_rows(), IsEmpty());
}

TEST_F(cash_initial_test, an_operator_without_a_cash_row_gets_one) {
    start_as(ann);
    ASSERT_TRUE(program.execute(QStringLiteral("delete from [现金表] where [操作员]='ann'")));
    work([&](cash_form& form) {
        EXPECT_EQ(form.balance()->text(), "0");
        type_text(form.amount(), QStringLiteral("100"));
        program.ui.expect_message(QStringLiteral("增加成功"));
        form.click("按钮_增加");
        EXPECT_EQ(form.balance()->text(), "100");
    });
    // The refresh then writes the book's running balance, which holds the log row.
    EXPECT_EQ(cash_of(ann), "150");
    EXPECT_EQ(log_rows().size(), 1u);
}

TEST_F(cash_initial_test, in_per_user_table_mode_the_operators_own_tables_change) {
    program.write_settings(QStringLiteral("[tables]\nmode=per-user\n"));
    start_with_users(program, {ann, bo}, ann);
    work([&](cash_form& form) {
        type_text(form.amount(), QStringLiteral("8"));
        program.ui.expect_message(QStringLiteral("增加成功"));
        form.click("按钮_增加");
    });
    EXPECT_EQ(program.query(QStringLiteral("select [结余] from [ann现金表]")),
              std::vector<QStringList>{{"8"}});
    EXPECT_EQ(program.query(QStringLiteral("select [说明] from [ann收支表]")),
              std::vector<QStringList>{{log_note}});
    EXPECT_EQ(program.query(QStringLiteral("select [结余] from [bo现金表]")),
              std::vector<QStringList>{{"0"}});
}

} // namespace
} // namespace fenvara::testing
