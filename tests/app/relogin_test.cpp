// 重新登录 with task windows open: the windows of the login that ends close, as their own 返回
// closes them, before the new operator can use them.

#include "app/main_window.h"
#include "app/rollup_menu.h"
#include "book/entry_window.h"
#include "core/ledger_view.h"
#include "query/batch_window.h"
#include "support/book_fixture.h"
#include "support/qt_printers.h"
#include "support/test_program.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QToolBar>
#include <functional>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <vector>

namespace fenvara::testing {
namespace {

// Opens one task window through the main window, as a person would.
struct opener {
    // The name labels the instance in test output. open performs the clicks that open the window.
    const char* name;
    std::function<void(test_program&)> open;
};

void PrintTo(const opener& o, std::ostream* os) {
    *os << o.name;
}

void menu_item(test_program& program, const QString& caption) {
    // Actions are found by object name anywhere under the main window. A miss ends only this
    // helper, through ASSERT.
    auto* item = program.window().findChild<QAction*>(caption);
    ASSERT_NE(item, nullptr) << caption.toStdString();
    item->trigger();
}

void toolbar_button(test_program& program, const QString& caption) {
    // The lookup is restricted to the children of the 工具条1 toolbar.
    auto* action = program.window().工具条1->findChild<QAction*>(caption);
    ASSERT_NE(action, nullptr) << caption.toStdString();
    action->trigger();
}

std::vector<QPointer<QDialog>> open_windows(test_program& program) {
    std::vector<QPointer<QDialog>> windows;
    // Only visible dialogs that are direct children of the main window count. Hidden leftovers are
    // not counted, so exactly one means the window just opened.
    for (QDialog* window : program.window().findChildren<QDialog*>(Qt::FindDirectChildrenOnly)) {
        if (window->isVisible()) {
            // A QPointer is kept so later checks can see the dialog being deleted.
            windows.emplace_back(window);
        }
    }
    return windows;
}

class re_login_with_a_window_open : public ::testing::TestWithParam<opener> {
protected:
    void SetUp() override {
        start_with_users(program, {QStringLiteral("carol"), QStringLiteral("alice")},
                         QStringLiteral("carol"));
        // alice's book is not empty: a view left in grid mode 修改 finds a row to show.
        for (const QString& who : {QStringLiteral("carol"), QStringLiteral("alice")}) {
            // One row each is dated 2026-12-01 with 100 of income and a note made from the
            // operator's name followed by "'s".
            add_ledger_rows(program, {{QStringLiteral("2026-12-01"),
                                       QStringLiteral("现金消费"),
                                       {},
                                       {},
                                       100,
                                       0,
                                       who + QStringLiteral("'s"),
                                       nullptr,
                                       nullptr,
                                       who}});
        }
        refresh_ledger(program.ctx());
        program.window().show();
    }

    test_program program;
};

TEST_P(re_login_with_a_window_open, closes_it_before_the_new_operator_works) {
    GetParam().open(program);
    const std::vector<QPointer<QDialog>> before = open_windows(program);
    ASSERT_EQ(before.size(), 1u) << "the window did not open";
    // The whole table is captured to prove that the re-login and the closing windows write
    // nothing.
    const auto rows_before = program.query(QStringLiteral("select * from [收支表]"));

    // The login that 重新登录 opens is scripted to succeed as alice.
    program.script_login(QStringLiteral("alice"), user_password);
    program.window().重新登录->trigger();
    ASSERT_EQ(program.login().operator_name, QStringLiteral("alice"));
    // Closed at once, deleted as Qt deletes a closed window.
    EXPECT_FALSE(before[0]->isVisible());
    // The entry-window pointer and both of its flags must be cleared along with the window.
    EXPECT_EQ(program.ctx().entry_window, nullptr);
    EXPECT_FALSE(program.login().entry_window_open);
    EXPECT_FALSE(program.login().entry_window_browse);
    // Deletion only happens once the deferred deletes are flushed. Then the QPointer turns null.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(before[0].isNull());
    EXPECT_TRUE(program.ui.all_used());
    EXPECT_EQ(program.query(QStringLiteral("select * from [收支表]")), rows_before);
}

TEST_P(re_login_with_a_window_open, a_cancelled_re_login_leaves_it_open) {
    GetParam().open(program);
    const std::vector<QPointer<QDialog>> before = open_windows(program);
    ASSERT_EQ(before.size(), 1u) << "the window did not open";

    // With the login cancelled, carol stays the operator and the window survives even after
    // deferred deletes are flushed.
    program.script_cancel_login();
    program.window().重新登录->trigger();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(program.login().operator_name, QStringLiteral("carol"));
    ASSERT_FALSE(before[0].isNull());
    EXPECT_TRUE(before[0]->isVisible());
}

INSTANTIATE_TEST_SUITE_P(windows, re_login_with_a_window_open,
                         ::testing::Values(opener{"entry_window_adding",
                                                  [](test_program& p) {
                                                      toolbar_button(p, QStringLiteral("添加帐目"));
                                                  }},
                                           opener{"entry_window_modifying",
                                                  [](test_program& p) {
                                                      toolbar_button(p, QStringLiteral("修改帐目"));
                                                  }},
                                           opener{"query_window",
                                                  [](test_program& p) {
                                                      p.window().run_rollup_menu_item(
                                                          rollup_menu::query_group, 0);
                                                  }},
                                           opener{"batch_modify",
                                                  [](test_program& p) {
                                                      menu_item(p, QStringLiteral("批量修改"));
                                                  }},
                                           opener{"batch_delete",
                                                  [](test_program& p) {
                                                      menu_item(p, QStringLiteral("批量删除"));
                                                  }},
                                           opener{"clear_data",
                                                  [](test_program& p) {
                                                      menu_item(p, QStringLiteral("初始化数据"));
                                                  }},
                                           opener{"about",
                                                  [](test_program& p) {
                                                      menu_item(p, QStringLiteral("关于"));
                                                  }}),
                         [](const auto& info) { return std::string(info.param.name); });

// The same login again is a new login too: the window of the first goes.
TEST(re_login, as_the_same_operator_also_closes_the_entry_window) {
    test_program program;
    start_with_users(program, {QStringLiteral("carol")}, QStringLiteral("carol"));
    program.window().show();
    toolbar_button(program, QStringLiteral("添加帐目"));
    ASSERT_NE(program.ctx().entry_window, nullptr);
    // A QPointer on the entry window watches for its deletion across the re-login.
    const QPointer<QDialog> window(dynamic_cast<entry_window*>(program.ctx().entry_window));

    program.script_login(QStringLiteral("carol"), user_password);
    program.window().重新登录->trigger();
    // The flush has to run before the check, because the old window goes through a deferred
    // delete.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(window.isNull());
    EXPECT_EQ(program.ctx().entry_window, nullptr);
}

// An entry window opened after the new login is the new operator's, and a closed window that is
// deleted later takes none of its flags along.
TEST(re_login, the_next_entry_window_writes_as_the_new_operator) {
    test_program program;
    start_with_users(program, {QStringLiteral("carol"), QStringLiteral("alice")},
                     QStringLiteral("carol"));
    program.window().show();
    toolbar_button(program, QStringLiteral("添加帐目"));
    program.script_login(QStringLiteral("alice"), user_password);
    program.window().重新登录->trigger();
    // The new entry window opens before the old one's deferred delete runs. The flag checks after
    // the flush show that deleting the old window cleared none of the new one's state.
    toolbar_button(program, QStringLiteral("添加帐目"));
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    auto* window = dynamic_cast<entry_window*>(program.ctx().entry_window);
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(program.login().entry_window_open);
    EXPECT_EQ(window->编辑框_操作员->text(), QStringLiteral("alice"));

    // The operator box is edited to carol, yet the saved row records alice. The operator written
    // comes from the login, not from the box.
    window->编辑框_操作员->setText(QStringLiteral("carol"));
    window->编辑框_收入->setText(QStringLiteral("50"));
    window->编辑框_说明->setText(QStringLiteral("谁写的"));
    program.ui.expect_message(QStringLiteral("添加成功！"));
    QTest::mouseClick(window->按钮_保存, Qt::LeftButton);
    // This test seeds no rows, so the table's only row is the one just saved.
    EXPECT_THAT(program.query(QStringLiteral("select [操作员],[说明] from [收支表]")),
                ::testing::ElementsAre(QStringList{"alice", "谁写的"}));
}

} // namespace
} // namespace fenvara::testing
