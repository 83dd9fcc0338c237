/*
 * Runs the program in a folder of its own holding a copy of the archive named by
 * FENVARA_FIXTURE_ARCHIVE, as Data/Tolvik.fv. create loads that folder's settings and builds the
 * context on the fake os and the scripted ui, then the main window on that context; start calls
 * start_application, creating first only when no context exists. So write_settings must come
 * before the first create or start. Logins go through handlers queued on ui, and the helpers read
 * and write the book through the context's connection or a connection of their own.
 */
#include "test_program.h"

#include "app/startup.h"
#include "core/ledger_grid.h"
#include "core/program_files.h"
#include "core/schema.h"
#include "core/spaces.h"
#include "platform/archive_origin.h"
#include "platform/password_hash.h"
#include "platform/paths.h"
#include "platform/record_set.h"
#include "platform/settings.h"
#include "platform/zip_archive.h"
#include "support/archives.h"
#include "support/typing.h"
#include "users/login_window.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace fenvara::testing {

namespace {

// Reads record_count rows forward from where the set stands, each field as text, then closes the
// set; no rows gives an empty vector.
std::vector<QStringList> all_rows(record_set& rows) {
    std::vector<QStringList> result;
    for (int i = 0; i < rows.record_count(); ++i) {
        QStringList row;
        for (int field = 0; field < rows.field_count(); ++field) {
            row << rows.read_text(field);
        }
        result.push_back(row);
        rows.move_next();
    }
    rows.close();
    return result;
}

} // namespace

test_program::test_program() {
    EXPECT_TRUE(m_folder.isValid());
    QDir(run_folder()).mkpath(QStringLiteral("Data"));
    EXPECT_TRUE(QFile::copy(QStringLiteral(FENVARA_FIXTURE_ARCHIVE), path("Data/Tolvik.fv")));
}

test_program::~test_program() {
    // The window was built on a reference to the context, so it goes first.
    m_window.reset();
    m_ctx.reset();
}

QString test_program::path(const QString& relative) const {
    return QDir(run_folder()).filePath(relative);
}

void test_program::write_settings(const QString& ini_text) {
    QFile file(path(QStringLiteral("Fenvara.ini")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(ini_text.toUtf8());
}

void test_program::create() {
    // The old window is dropped before the context it refers to is replaced.
    m_window.reset();
    m_ctx = std::make_unique<app_context>(run_folder(), load_settings(run_folder()), os, ui);
    // Hashes that verify like the program's own at a fraction of the work.
    m_ctx->password_hash_cost = hash_cost::minimal;
    m_window = std::make_unique<main_window>(*m_ctx);
}

void test_program::start() {
    if (!m_ctx) {
        create();
    }
    start_application(*m_ctx);
}

void test_program::start_logged_in(const QString& name, const QString& password) {
    script_login(name, password);
    start();
    ASSERT_FALSE(ui.program_ended());
    // The operator is compared with the name as remove_all_spaces gives it.
    ASSERT_EQ(login().operator_name, remove_all_spaces(name));
}

void test_program::seed_users(const std::vector<std::pair<QString, QString>>& users_and_passwords) {
    // Writes the archive's database into Data/FV-tlk, and the users below go into that copy, not
    // into the archive.
    write_database_of(path(QStringLiteral("Data/Tolvik.fv")), path(QStringLiteral("Data/FV-tlk")));
    // Recorded as that run's unpack recorded it: the archive is still the one the book came from.
    const std::optional<archive_origin> origin = working_database_origin(
        path(QStringLiteral("Data/Tolvik.fv")), program_files::working_database_name());
    ASSERT_TRUE(origin);
    ASSERT_TRUE(
        write_archive_origin(resolve_path(run_folder(), program_files::working_origin), *origin));
    connection db;
    ASSERT_TRUE(
        db.open(path(QStringLiteral("Data/FV-tlk/Tolvik.mdb")), settings::default_password));
    // The administrator row goes in first with the default password, then each given user. Every
    // hash uses the minimal cost, as create sets for the program.
    ASSERT_TRUE(db.execute(user_table_create_statement()));
    const QString insert = QStringLiteral("insert into [用户表] ([用户名],[密码]) values (?,?)");
    ASSERT_TRUE(db.execute(insert, {administrator_name, hash_password(settings::default_password,
                                                                      hash_cost::minimal)}));
    for (const auto& [name, password] : users_and_passwords) {
        ASSERT_TRUE(db.execute(insert, {name, hash_password(password, hash_cost::minimal)}));
    }
}

void test_program::discard() {
    m_window.reset();
    m_ctx.reset();
}

void test_program::restart() {
    discard();
    // start_over forgets the recorded end, so program_ended is false for the next start; queued
    // messages and handlers stay.
    ui.start_over();
}

void test_program::script_login(const QString& name, const QString& password) {
    // Queues a handler for the next opening of login_window; through log_in_through, it types the
    // name and password and clicks 图形按钮1.
    ui.on_modal(QStringLiteral("login_window"), [name, password](QDialog& window) {
        log_in_through(static_cast<login_window&>(window), name, password);
    });
}

void test_program::script_cancel_login() {
    ui.on_modal(QStringLiteral("login_window"), [](QDialog& window) {
        QTest::mouseClick(static_cast<login_window&>(window).图形按钮2, Qt::LeftButton);
    });
}

bool test_program::execute(const QString& statement, const sql_params& params) {
    return m_ctx->数据库连接1.execute(statement, params);
}

std::vector<QStringList> test_program::query(const QString& statement, const sql_params& params) {
    record_set rows;
    // Reads through the program's own connection, so the query sees what the running program has
    // written.
    rows.attach(m_ctx->数据库连接1);
    EXPECT_TRUE(rows.open(statement, params)) << m_ctx->数据库连接1.last_error().toStdString();
    return all_rows(rows);
}

QString test_program::cash_balance(const QString& operator_name) {
    const std::vector<QStringList> rows =
        query(QStringLiteral("select [结余] from [现金表] where [操作员]=?"), {operator_name});
    // Returns an empty string when the operator has no row; otherwise, the first row's balance as
    // text.
    return rows.empty() ? QString() : rows[0][0];
}

void test_program::add_user(const QString& name, const QString& password) {
    ASSERT_TRUE(execute(QStringLiteral("insert into [用户表] ([用户名],[密码]) values (?,?)"),
                        {name, hash_password(password, hash_cost::minimal)}));
}

void test_program::add_ledger_row(const QString& table, const QString& date, const QString& kind,
                                  float income, float expense, const QString& operator_name,
                                  const QString& note) {
    // Every number is stored as a 32-bit real, and the balance is income minus expense computed in
    // float.
    ASSERT_TRUE(execute(QStringLiteral("insert into \"%1\" ([日期],[消费方式],[说明],[收入],[支出],"
                                       "[结余],[操作员]) values (?,?,?,?,?,?,?)")
                            .arg(table),
                        {date, kind, note, real32{income}, real32{expense},
                         real32{income - expense}, operator_name}))
        << m_ctx->数据库连接1.last_error().toStdString();
}

void log_in_through(login_window& window, const QString& name, const QString& password) {
    type_text(window.组合框_用户名->lineEdit(), name);
    type_text(window.编辑框1, password);
    QTest::mouseClick(window.图形按钮1, Qt::LeftButton);
}

std::vector<QStringList> query_file(const QString& database, const QString& statement) {
    connection db;
    // Opens a connection of its own with the default password, for a database file the program has
    // not opened.
    EXPECT_TRUE(db.open(database, settings::default_password)) << db.last_error().toStdString();
    record_set rows;
    rows.attach(db);
    EXPECT_TRUE(rows.open(statement)) << db.last_error().toStdString();
    return all_rows(rows);
}

QStringList test_program::grid_column(int column) {
    const ledger_grid& grid = *m_ctx->grid;
    QStringList cells;
    // Row 0 is the header row, so cells start at row 1 and run to the last row.
    for (int row = 1; row < grid.row_count(); ++row) {
        cells << grid.cell_text(row, column);
    }
    return cells;
}

} // namespace fenvara::testing
