#pragma once

#include "app/main_window.h"
#include "core/app_context.h"
#include "platform/sql_value.h"
#include "support/fake_os_services.h"
#include "support/scripted_prompts.h"

#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>
#include <vector>

namespace fenvara {
class login_window;
}

namespace fenvara::testing {

// One whole program instance in a temporary run folder that holds the empty database archive the
// build makes: settings, scripted prompts, a fake operating system, the context and the main
// window, built as main() builds them.
class test_program {
public:
    test_program();
    ~test_program();
    test_program(const test_program&) = delete;
    test_program& operator=(const test_program&) = delete;

    QString run_folder() const { return m_folder.path(); }
    // The run folder followed by a path written with forward slashes, spelled exactly.
    QString path(const QString& relative) const;
    void write_settings(const QString& ini_text);

    // Builds the context and the main window from the run folder's settings.
    void create();
    // create() when needed, then the start-up; the login must have been scripted.
    void start();
    // Starts and logs in through the login window.
    void start_logged_in(const QString& name, const QString& password);
    // Before the first start: a working database whose user table holds the administrator and
    // these users, as an earlier run of the program would have left it.
    void seed_users(const std::vector<std::pair<QString, QString>>& users_and_passwords);
    // Ends this instance as a killed process would: nothing packed, nothing closed in order.
    void discard();
    // After the program ended: a new instance in the same run folder can be started.
    void restart();

    // Scripts the next modal login window: the name is typed, the password typed, 确定 clicked.
    void script_login(const QString& name, const QString& password);
    void script_cancel_login();

    app_context& ctx() { return *m_ctx; }
    main_window& window() { return *m_window; }
    login_state& login() { return m_ctx->login; }

    // Direct access to the open working database, for arranging and checking rows.
    bool execute(const QString& statement, const sql_params& params = {});
    std::vector<QStringList> query(const QString& statement, const sql_params& params = {});
    // The 结余 that the cash table holds for the operator as text; empty when it holds no row.
    QString cash_balance(const QString& operator_name);

    // One column of the ledger grid's data rows, top to bottom (header and totals left out).
    QStringList grid_column(int column);
    void add_user(const QString& name, const QString& password);
    // A ledger row as the entry window writes it: 结余 is income minus expense.
    void add_ledger_row(const QString& table, const QString& date, const QString& kind,
                        float income, float expense, const QString& operator_name,
                        const QString& note = {});

    scripted_prompts ui;
    fake_os_services os;

private:
    QTemporaryDir m_folder;
    std::unique_ptr<app_context> m_ctx;
    std::unique_ptr<main_window> m_window;
};

// Types into the login window's boxes and clicks 确定.
void log_in_through(login_window& window, const QString& name, const QString& password);

// The rows of a query on a database file that is not open in any program instance.
std::vector<QStringList> query_file(const QString& database, const QString& statement);

} // namespace fenvara::testing
