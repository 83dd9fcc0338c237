// Renders the windows to PNG files under the build's snapshots folder, so that their look can be
// reviewed. An artifact, not an assertion.

#include "app/about_window.h"
#include "app/rollup_menu.h"
#include "book/entry_window.h"
#include "core/ledger_view.h"
#include "query/query_window.h"
#include "support/book_fixture.h"
#include "users/login_window.h"

#include <QAction>
#include <QDir>
#include <QTest>
#include <gtest/gtest.h>

namespace fenvara::testing {
namespace {

// Shows the window, waits 20 ms so the event loop can lay it out and paint it, makes the snapshot
// folder and its parents if they are absent, and saves what the window draws as name.png there.
void snapshot(QWidget& window, const QString& name) {
    window.show();
    QTest::qWait(20);
    const QDir folder(QStringLiteral(FENVARA_SNAPSHOT_DIR));
    folder.mkpath(QStringLiteral("."));
    window.grab().save(folder.filePath(name + QStringLiteral(".png")));
}

TEST(snapshots, of_the_windows) {
    test_program program;
    // The handler is registered before start, so the login window the start shows is captured and
    // then answered as the administrator, letting the start go on.
    program.ui.on_modal(QStringLiteral("login_window"), [](QDialog& window) {
        snapshot(window, QStringLiteral("login_window"));
        log_in_through(static_cast<login_window&>(window), admin, admin_password);
    });
    program.start();
    // The administrator adds ann, then the program restarts and ann logs in, so the rows below are
    // entered under ann's account.
    program.add_user(QStringLiteral("ann"), user_password);
    program.restart();
    program.start_logged_in(QStringLiteral("ann"), user_password);
    // Twelve rows: days 1, 5 and 9 (day % 4 == 1) are income of 1200.5, and every other day is an
    // expense of 35.2 × day, so day 2 gives 70.4. Every third day is paid by card, the rest in
    // cash. The day is padded to two digits, so day 3 gives 03.
    for (int day = 1; day <= 12; ++day) {
        program.add_ledger_row(
            QStringLiteral("收支表"), QStringLiteral("2026-03-%1").arg(day, 2, 10, QChar(u'0')),
            day % 3 == 0 ? QStringLiteral("刷卡消费") : QStringLiteral("现金消费"),
            day % 4 == 1 ? 1200.5f : 0.0f, day % 4 == 1 ? 0.0f : 35.2f * day, QStringLiteral("ann"),
            QStringLiteral("午餐与交通"));
    }
    // Refreshed so the grid shows the new rows before the snapshot.
    refresh_ledger(program.ctx());
    program.window().resize(1000, 560);
    snapshot(program.window(), QStringLiteral("main_window"));

    // The login's mode is set to modify before the entry window is opened.
    program.login().mode = grid_mode::modify;
    open_entry_window(program.ctx(), &program.window());
    ASSERT_NE(program.ctx().entry_window, nullptr);
    snapshot(*dynamic_cast<entry_window*>(program.ctx().entry_window),
             QStringLiteral("entry_window"));
    program.ctx().entry_window->set_up_again();
    dynamic_cast<entry_window*>(program.ctx().entry_window)->close();

    // The about window is found as a child of the main window once its menu action has run.
    program.window().关于->trigger();
    auto* about = program.window().findChild<about_window*>();
    ASSERT_NE(about, nullptr);
    snapshot(*about, QStringLiteral("about_window"));
    about->close();

    open_query_window(program.ctx(), &program.window());
    auto* query = program.window().findChild<query_window*>();
    ASSERT_NE(query, nullptr);
    snapshot(*query, QStringLiteral("query_window"));
    query->close();

    // Switches the rollup menu to its second group for a second snapshot of the main window.
    program.window().卷帘式菜单1->setCurrentIndex(1);
    snapshot(program.window(), QStringLiteral("main_window_query_group"));

    // The modal task windows, each opened from its menu item as a person would.
    const std::vector<std::pair<QString, QString>> modal_windows{
        {QStringLiteral("收入科目"), QStringLiteral("income_category_window")},
        {QStringLiteral("支出科目"), QStringLiteral("expense_category_window")},
        {QStringLiteral("银行类别"), QStringLiteral("bank_card_window")},
        {QStringLiteral("银行存取款"), QStringLiteral("deposit_window")},
        {QStringLiteral("初始现金户"), QStringLiteral("cash_initial_window")},
        {QStringLiteral("修改密码"), QStringLiteral("password_window")},
        {QStringLiteral("批量添加"), QStringLiteral("batch_window")},
    };
    for (const auto& [item, window_name] : modal_windows) {
        // Registered under the window's name before its action is triggered. Rejecting ends the
        // modal window, so trigger returns and the loop moves to the next item.
        program.ui.on_modal(window_name, [name = window_name](QDialog& window) {
            snapshot(window, name);
            window.reject();
        });
        // The action is looked up by its object name, the menu text; a missing one is named in the
        // failure.
        auto* action = program.window().findChild<QAction*>(item);
        ASSERT_NE(action, nullptr) << item.toStdString();
        action->trigger();
    }
}

} // namespace
} // namespace fenvara::testing
