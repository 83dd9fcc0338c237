#include "core/action_label.h"
#include "maintenance/clear_data_window.h"
#include "maintenance_fixture.h"
#include "support/accessibility.h"

#include <QAction>
#include <QCheckBox>
#include <QCoreApplication>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <functional>
#include <string>
#include <vector>

namespace fenvara::testing {
namespace {

const QString question =
    QStringLiteral("系统初始化会使数据库记录清空，确定删除请按【确定】键否则请按【取消】键");

// ann's and bob's rows in every table of the table mode.
void fill_books(test_program& program) {
    const bool per_user = program.login().tables_mode == table_mode::per_user;
    for (const QString& user : {ann, bob}) {
        const QString prefix = per_user ? user : QString();
        connection& db = program.ctx().数据库连接1;
        insert_rows(
            db, prefix + QStringLiteral("收支表"),
            {{QStringLiteral("2026-01-01"), QStringLiteral("现金消费"), QString(), QString(),
              QString(), QString(), QString(), real32{10.0F}, real32{0.0F}, real32{10.0F}, user}});
        ASSERT_TRUE(program.execute(
            QStringLiteral("update [%1现金表] set [结余]=10 where [操作员]=?").arg(prefix),
            {user}));
        insert_rows(db, prefix + QStringLiteral("银行表"),
                    {{QStringLiteral("2026-01-01"), QStringLiteral("工行"), QStringLiteral("1"),
                      real32{5.0F}, real32{0.0F}, real32{5.0F}, QStringLiteral("初始值"), user}});
        if (per_user || user == ann) {
            insert_rows(db, prefix + QStringLiteral("银行信息表"),
                        {{QStringLiteral("工行"), user, QString()}});
            insert_rows(db, prefix + QStringLiteral("收入科目表"), {{user}});
            insert_rows(db, prefix + QStringLiteral("支出科目表"), {{user}});
        }
    }
}

// How many rows each of the six tables holds for the user (all rows where there is no operator),
// and the user's cash balance.
QStringList left_for(test_program& program, const QString& user) {
    const QString prefix = program.login().tables_mode == table_mode::per_user ? user : QString();
    QStringList counts;
    for (const QString& table : {QStringLiteral("收支表"), QStringLiteral("银行表")}) {
        counts << program.query(
            QStringLiteral("select count(*) from [%1%2] where [操作员]=?").arg(prefix, table),
            {user})[0][0];
    }
    counts << program.query(
        QStringLiteral("select [结余] from [%1现金表] where [操作员]=?").arg(prefix), {user})[0][0];
    for (const QString& table : {QStringLiteral("银行信息表"), QStringLiteral("收入科目表"),
                                 QStringLiteral("支出科目表")}) {
        counts << program.query(
            QStringLiteral("select count(*) from [%1%2]").arg(prefix, table))[0][0];
    }
    return counts;
}

// ann and bob with filled books (the administrator keeps none), the one given logged in, and the
// clear-data window opened from its menu item; null when it did not open.
clear_data_window* open_clear_data(test_program& program, table_mode mode,
                                   const QString& user = ann) {
    set_table_mode(program, mode);
    start_with_users(program, {ann, bob}, user);
    if (user != admin) {
        fill_books(program);
    }
    program.window().findChild<QAction*>(QStringLiteral("初始化数据"))->trigger();
    return program.window().findChild<clear_data_window*>();
}

class clear_data : public ::testing::Test {
protected:
    void start(table_mode mode, const QString& user = ann) {
        window = open_clear_data(program, mode, user);
        ASSERT_NE(window, nullptr);
    }
    void click(QWidget* control) { QTest::mouseClick(control, Qt::LeftButton); }
    bool window_gone() {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return window.isNull();
    }

    test_program program;
    QPointer<clear_data_window> window;
};

TEST_F(clear_data, all_six_tables_in_either_mode_clear_the_operators_share) {
    for (const table_mode mode : {table_mode::shared, table_mode::per_user}) {
        SCOPED_TRACE(mode == table_mode::shared ? "shared" : "per-user");
        test_program program;
        QPointer window = open_clear_data(program, mode);
        ASSERT_NE(window, nullptr);
        EXPECT_TRUE(nameless_controls(*window).isEmpty())
            << nameless_controls(*window).join(", ").toStdString();
        const QStringList users_before = program.query("select [用户名] from [用户表]")[0];

        QTest::mouseClick(window->透明标签_点我全选, Qt::LeftButton);
        program.ui.expect_message(question, box_answer::ok);
        program.ui.expect_message(QStringLiteral("数据已经全部初始化！"));
        QTest::mouseClick(window->透明标签_点我恢复, Qt::LeftButton);

        ASSERT_TRUE(program.ui.all_used());
        const auto& asked = program.ui.shown()[0];
        EXPECT_EQ(asked.style, box_style::ok_cancel_question);
        EXPECT_EQ(asked.default_button, box_default::second);
        EXPECT_FALSE(asked.title.has_value());
        EXPECT_EQ(left_for(program, ann), (QStringList{"0", "0", "0", "0", "0", "0"}));
        // Cards and categories are one set for all users in shared table mode.
        const QStringList bob_left = mode == table_mode::shared
                                         ? QStringList{"1", "1", "10", "0", "0", "0"}
                                         : QStringList{"1", "1", "10", "1", "1", "1"};
        EXPECT_EQ(left_for(program, bob), bob_left);
        EXPECT_EQ(program.query("select [用户名] from [用户表]")[0], users_before);
        EXPECT_EQ(program.ctx().grid->row_count(), 1); // the header row only
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(window.isNull());
    }
}

TEST_F(clear_data, refusals_and_cancel_leave_every_table_and_the_window_as_they_were) {
    struct refusal {
        const char* name;
        QString user;
        bool tick;
        std::vector<std::pair<QString, box_answer>> messages;
    };
    const std::vector<refusal> cases{
        {"nothing ticked", ann, false, {{"请选择要删除数据的表！", box_answer::ok}}},
        {"administrator, nothing ticked",
         admin,
         false,
         {{"请选择要删除数据的表！", box_answer::ok}}},
        {"administrator", admin, true, {{"【系统管理员】不能初始化系统数据", box_answer::ok}}},
        {"cancel", ann, true, {{question, box_answer::cancel}}},
    };
    for (const refusal& c : cases) {
        SCOPED_TRACE(c.name);
        test_program program;
        start_with_users(program, {ann, bob}, c.user);
        if (c.user != admin) {
            fill_books(program);
        }
        program.window().findChild<QAction*>(QStringLiteral("初始化数据"))->trigger();
        QPointer window = program.window().findChild<clear_data_window*>();
        ASSERT_NE(window, nullptr);
        window->选择框_收支表->setChecked(c.tick);
        for (const auto& [text, answer] : c.messages) {
            program.ui.expect_message(text, answer);
        }
        QTest::mouseClick(window->透明标签_点我恢复, Qt::LeftButton);
        EXPECT_TRUE(program.ui.all_used());
        EXPECT_TRUE(window->isVisible());
        EXPECT_EQ(window->busy_tag(), QString());
        if (c.user != admin) {
            EXPECT_EQ(left_for(program, ann), (QStringList{"1", "1", "10", "1", "1", "1"}));
        }
    }
}

// 重新登录 while the question is open, as a screen reader triggers it over a modal box. The new
// login closes the window, which is still there when the question returns (an event loop deletes
// it later): it clears nothing of either user, says nothing more and is gone. Two guards keep it
// so, and each one holds alone, which the last two cases show: the new login ends the question,
// which answers Cancel whatever was going to be pressed, and the window reads after the question
// whether its login has ended.
TEST_F(clear_data, a_new_login_amid_the_question_clears_nothing_and_closes_the_window) {
    struct relogin_case {
        const char* name;
        // What happens while the question is open, before it is answered OK.
        std::function<void(test_program&)> meanwhile;
        QString operator_after;
    };
    const auto log_in_bob = [](test_program& program) {
        program.script_login(bob, user_password);
        program.window().重新登录->trigger();
        EXPECT_EQ(program.login().operator_name, bob);
    };
    const std::vector<relogin_case> cases{
        {"a_new_login", log_in_bob, bob},
        // Only the question's own end keeps bob's tables: the window misses that its login ended.
        {"a_new_login_that_the_window_misses",
         [&log_in_bob](test_program& program) {
             log_in_bob(program);
             --program.login().login_count;
         },
         bob},
        // Only the window's own reading keeps ann's: her login ends without ending the question.
        {"an_end_of_the_login_that_the_question_misses",
         [](test_program& program) { ++program.login().login_count; }, ann},
    };
    for (const table_mode mode : {table_mode::shared, table_mode::per_user}) {
        for (const relogin_case& c : cases) {
            SCOPED_TRACE(std::string(mode == table_mode::shared ? "shared " : "per-user ") +
                         c.name);
            test_program program;
            QPointer window = open_clear_data(program, mode);
            ASSERT_NE(window, nullptr);
            const QStringList ann_before = left_for(program, ann);
            const QStringList bob_before = left_for(program, bob);

            QTest::mouseClick(window->透明标签_点我全选, Qt::LeftButton);
            program.ui.expect_message(question, box_answer::ok,
                                      [&program, &c] { c.meanwhile(program); });
            QTest::mouseClick(window->透明标签_点我恢复, Qt::LeftButton);

            EXPECT_TRUE(program.ui.all_used());
            EXPECT_EQ(program.ui.shown_texts(), std::vector<QString>{question});
            EXPECT_EQ(program.login().operator_name, c.operator_after);
            EXPECT_EQ(left_for(program, ann), ann_before);
            EXPECT_EQ(left_for(program, bob), bob_before);
            ASSERT_FALSE(window.isNull());
            EXPECT_FALSE(window->isVisible());
            EXPECT_EQ(window->busy_tag(), QString());
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            EXPECT_TRUE(window.isNull());
        }
    }
}

// The tables cleared are those ticked when 点我删除数据 was pressed: boxes changed while the
// question is open (through a screen reader, say) change nothing.
TEST_F(clear_data, boxes_changed_during_the_question_change_nothing) {
    struct tick_case {
        const char* name;
        bool all_at_the_press;
        QStringList ann_left;
    };
    const std::vector<tick_case> cases{
        // Only the ledger asked about; the other five ticked meanwhile.
        {"ticked meanwhile", false, {"0", "1", "0", "1", "1", "1"}},
        // All six asked about; all unticked meanwhile.
        {"unticked meanwhile", true, {"0", "0", "0", "0", "0", "0"}},
    };
    for (const tick_case& c : cases) {
        SCOPED_TRACE(c.name);
        test_program program;
        QPointer window = open_clear_data(program, table_mode::shared);
        ASSERT_NE(window, nullptr);
        if (c.all_at_the_press) {
            QTest::mouseClick(window->透明标签_点我全选, Qt::LeftButton);
        } else {
            window->选择框_收支表->setChecked(true);
        }
        program.ui.expect_message(question, box_answer::ok, [&window, &c] {
            for (QCheckBox* box : window->findChildren<QCheckBox*>()) {
                box->setChecked(!c.all_at_the_press);
            }
        });
        program.ui.expect_message(QStringLiteral("数据已经全部初始化！"));
        QTest::mouseClick(window->透明标签_点我恢复, Qt::LeftButton);
        EXPECT_TRUE(program.ui.all_used());
        EXPECT_EQ(left_for(program, ann), c.ann_left);
    }
}

TEST_F(clear_data, a_statement_that_fails_does_not_stop_the_others) {
    start(table_mode::shared);
    ASSERT_TRUE(program.execute("drop table [银行信息表]"));
    window->选择框_银行信息表->setChecked(true);
    window->选择框_收支表->setChecked(true);
    program.ui.expect_message(question, box_answer::ok);
    program.ui.expect_message(QStringLiteral("数据已经部分初始化！"));
    click(window->透明标签_点我恢复);
    EXPECT_TRUE(program.ui.all_used());
    EXPECT_TRUE(program.query("select * from [收支表] where [操作员]='ann'").empty());
    EXPECT_TRUE(window_gone());
}

TEST_F(clear_data, the_cash_box_alone_zeroes_the_balance_that_the_refresh_then_rewrites) {
    start(table_mode::shared);
    window->选择框_现金表->setChecked(true);
    program.ui.expect_message(question, box_answer::ok);
    program.ui.expect_message(QStringLiteral("数据已经全部初始化！"));
    click(window->透明标签_点我恢复);
    // The ledger refresh stores the running balance of ann's one row of 10 again.
    EXPECT_EQ(left_for(program, ann), (QStringList{"1", "1", "10", "1", "1", "1"}));
}

TEST_F(clear_data, the_toggle_ticks_and_unticks_all_and_back_closes) {
    start(table_mode::shared);
    const auto ticked = [this] {
        int count = 0;
        for (QCheckBox* box : window->findChildren<QCheckBox*>()) {
            count += box->isChecked() ? 1 : 0;
        }
        return count;
    };
    click(window->透明标签_点我全选);
    EXPECT_EQ(ticked(), 6);
    EXPECT_EQ(window->透明标签_点我全选->text(), QStringLiteral("点我全清"));
    EXPECT_EQ(window->透明标签_点我全选->accessibleName(), QStringLiteral("点我全清"));
    click(window->透明标签_点我全选);
    EXPECT_EQ(ticked(), 0);
    EXPECT_EQ(window->透明标签_点我全选->text(), QStringLiteral("点我全选"));
    click(window->按钮_返回);
    EXPECT_TRUE(window_gone());
    EXPECT_TRUE(program.ui.shown().empty());
}

// Without a mouse: Tab reaches both labels that act, and Space presses them.
TEST_F(clear_data, the_labels_are_reached_with_tab_and_pressed_with_space) {
    start(table_mode::shared);
    window->show();
    ASSERT_TRUE(tab_to(*window, QStringLiteral("透明标签_点我恢复")));
    ASSERT_TRUE(tab_to(*window, QStringLiteral("透明标签_点我全选")));
    QTest::keyClick(window->focusWidget(), Qt::Key_Space);
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(window->透明标签_点我全选->text(), QStringLiteral("点我全清"));
    int ticked = 0;
    for (QCheckBox* box : window->findChildren<QCheckBox*>()) {
        ticked += box->isChecked() ? 1 : 0;
    }
    EXPECT_EQ(ticked, 6);
}

} // namespace
} // namespace fenvara::testing
