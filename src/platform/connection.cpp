#include "connection.h"

#include "sql_dialect.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <sqlcipher/sqlite3.h>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace fenvara {

bool bind_all(sqlite3_stmt* stmt, const sql_params& params) {
    if (std::cmp_not_equal(params.size(), sqlite3_bind_parameter_count(stmt))) {
        return false;
    }
    int index = 1;
    for (const sql_value& value : params) {
        int rc = SQLITE_OK;
        if (std::holds_alternative<std::nullptr_t>(value)) {
            rc = sqlite3_bind_null(stmt, index);
        } else if (const auto* number = std::get_if<qint64>(&value)) {
            rc = sqlite3_bind_int64(stmt, index, *number);
        } else if (const auto* amount = std::get_if<real32>(&value)) {
            rc = sqlite3_bind_double(stmt, index, static_cast<double>(amount->value));
        } else if (const auto* exact = std::get_if<real64>(&value)) {
            rc = sqlite3_bind_double(stmt, index, exact->value);
        } else {
            const QByteArray utf8 = std::get<QString>(value).toUtf8();
            rc = sqlite3_bind_text(stmt, index, utf8.constData(), static_cast<int>(utf8.size()),
                                   SQLITE_TRANSIENT);
        }
        if (rc != SQLITE_OK) {
            return false;
        }
        ++index;
    }
    return true;
}

namespace {

// The statements of the text as SQLite would read them one after the other, each without its
// closing semicolon. SQLite's own reading of where a statement ends (sqlite3_complete) finds them,
// and nothing of the text is prepared: a pragma takes effect as it is prepared, so a text that is
// refused must not be. Only a semicolon at which SQLite would end a statement counts, so one inside
// a quoted text, a comment or a trigger's body is no end.
std::vector<std::string_view> statements_of(std::string_view text) {
    std::vector<std::string_view> statements;
    std::string prefix;
    std::size_t start = 0;
    for (std::size_t semicolon = text.find(';'); semicolon != std::string_view::npos;
         semicolon = text.find(';', semicolon + 1)) {
        prefix.assign(text.substr(0, semicolon + 1));
        if (sqlite3_complete(prefix.c_str()) != 0) {
            statements.push_back(text.substr(start, semicolon - start));
            start = semicolon + 1;
        }
    }
    statements.push_back(text.substr(start));
    return statements;
}

// Whether a statement of statements_of is only blanks and comments: then, and only then, does a
// semicolon before it leave SQLite at the start of a statement still. A comment left open at the
// end is one that SQLite reads to the end, as it does when it prepares.
bool is_empty_statement(std::string_view statement) {
    for (const std::string_view closing : {std::string_view(), std::string_view("*/")}) {
        std::string probe(";");
        probe.append(statement).append(closing);
        if (sqlite3_complete(probe.c_str()) != 0) {
            return true;
        }
    }
    return false;
}

// How many statements of the text are not empty ones.
std::ptrdiff_t statements_in(std::string_view text) {
    if (text.find_first_not_of(" \t\r\n") == std::string_view::npos) {
        return 0;
    }
    return std::ranges::count_if(statements_of(text), [](std::string_view statement) {
        return !is_empty_statement(statement);
    });
}

bool set_key(sqlite3* db, const QString& password) {
    const QByteArray key = password.toUtf8();
    return sqlite3_key(db, key.constData(), static_cast<int>(key.size())) == SQLITE_OK;
}

} // namespace

connection::~connection() {
    close();
}

bool connection::fail(const QString& what) {
    m_last_error = what;
    if (m_db != nullptr) {
        m_last_error += QStringLiteral(": ") + QString::fromUtf8(sqlite3_errmsg(m_db));
    }
    return false;
}

bool connection::open(const QString& path, const QString& password) {
    close();
    m_last_error.clear();
    const QFileInfo info(path);
    // SQLite takes an empty file for an empty database under any key, and would turn it into one.
    // Every database file of the program was made keyed, so an empty file is none of them.
    if (info.isFile() && info.size() == 0) {
        return fail(QStringLiteral("empty file"));
    }
    const QByteArray file = info.absoluteFilePath().toUtf8();
    // A connection is used only by the thread that opened it (the program has no other), so
    // SQLite need not lock it on every call: a large read makes millions of them.
    if (sqlite3_open_v2(file.constData(), &m_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX,
                        nullptr) != SQLITE_OK) {
        fail(QStringLiteral("open"));
        close();
        return false;
    }
    // The key is accepted blindly; only the first read tells a wrong password or a file that is
    // not a database, so read the schema once here and call that the open.
    if (!set_key(m_db, password) || !run(QStringLiteral("SELECT count(*) FROM sqlite_master")) ||
        !run(catalogue_view_statement())) {
        fail(QStringLiteral("key"));
        close();
        return false;
    }
    return true;
}

void connection::close() {
    if (m_db != nullptr) {
        sqlite3_close_v2(m_db);
        m_db = nullptr;
    }
}

void connection::roll_back_open_units() {
    if (m_db != nullptr && sqlite3_get_autocommit(m_db) == 0) {
        run(QStringLiteral("ROLLBACK"));
    }
}

bool connection::in_unit() const {
    return m_db != nullptr && sqlite3_get_autocommit(m_db) == 0;
}

bool connection::holds_lock() const {
    if (m_db == nullptr) {
        return false;
    }
    if (in_unit()) {
        return true;
    }
    for (sqlite3_stmt* statement = sqlite3_next_stmt(m_db, nullptr); statement != nullptr;
         statement = sqlite3_next_stmt(m_db, statement)) {
        if (sqlite3_stmt_busy(statement) != 0) {
            return true;
        }
    }
    return false;
}

bool connection::commits_land_in_main_file() {
    const prepared_statement mode = prepare(QStringLiteral("PRAGMA journal_mode"), {});
    return mode && sqlite3_step(mode.get()) == SQLITE_ROW &&
           QByteArray(reinterpret_cast<const char*>(sqlite3_column_text(mode.get(), 0)))
                   .toLower() != "wal";
}

QString connection::file_path() const {
    const char* path = m_db != nullptr ? sqlite3_db_filename(m_db, "main") : nullptr;
    return path != nullptr ? QString::fromUtf8(path) : QString();
}

int connection::changes() const {
    return m_db != nullptr ? sqlite3_changes(m_db) : 0;
}

int connection::total_changes() const {
    return m_db != nullptr ? sqlite3_total_changes(m_db) : 0;
}

void statement_finalizer::operator()(sqlite3_stmt* statement) const {
    sqlite3_finalize(statement);
}

prepared_statement connection::prepare_unbound(const QString& statement) {
    if (m_db == nullptr) {
        m_last_error = QStringLiteral("not open");
        return {};
    }
    // SQLite ends a statement's text at a NUL, so it would run the part before it: a table name
    // cut short, another table. A statement that holds one is refused whole.
    if (statement.contains(QChar(u'\0'))) {
        m_last_error = QStringLiteral("prepare: the statement holds a NUL");
        return {};
    }
    const QByteArray sql = statement.toUtf8();
    const std::string_view text(sql.constData(), static_cast<std::size_t>(sql.size()));
    // SQLite prepares the first statement alone and hands back the rest unread, so a second
    // statement would silently never run while the first one reported success. The text is
    // judged whole before any of it is prepared.
    if (statements_in(text) > 1) {
        m_last_error = QStringLiteral("prepare: more than one statement");
        return {};
    }
    sqlite3_stmt* raw = nullptr;
    const char* tail = nullptr;
    const int rc =
        sqlite3_prepare_v2(m_db, sql.constData(), static_cast<int>(sql.size()), &raw, &tail);
    prepared_statement stmt(raw);
    if (rc != SQLITE_OK) {
        fail(QStringLiteral("prepare"));
        return {};
    }
    if (!stmt) {
        m_last_error = QStringLiteral("prepare: no statement");
        return {};
    }
    // Where SQLite itself ended the statement, the rest must be as judged above.
    if (tail == nullptr ||
        statements_in(text.substr(static_cast<std::size_t>(tail - sql.constData()))) != 0) {
        m_last_error = QStringLiteral("prepare: more than one statement");
        return {};
    }
    return stmt;
}

prepared_statement connection::prepare(const QString& statement, const sql_params& params) {
    prepared_statement stmt = prepare_unbound(statement);
    if (!stmt) {
        return {};
    }
    const int placeholders = sqlite3_bind_parameter_count(stmt.get());
    if (std::cmp_not_equal(params.size(), placeholders)) {
        m_last_error = QStringLiteral("bind: %1 values for %2 placeholders")
                           .arg(params.size())
                           .arg(placeholders);
        return {};
    }
    if (!bind_all(stmt.get(), params)) {
        fail(QStringLiteral("bind"));
        return {};
    }
    return stmt;
}

bool connection::step_to_end(sqlite3_stmt* statement) {
    int rc = SQLITE_ROW;
    while (rc == SQLITE_ROW) {
        rc = sqlite3_step(statement);
    }
    return rc == SQLITE_DONE || fail(QStringLiteral("step"));
}

bool connection::run(const QString& sql, const sql_params& params) {
    const prepared_statement stmt = prepare(sql, params);
    return stmt && step_to_end(stmt.get());
}

bool connection::execute(const QString& statement, const sql_params& params) {
    const translated_statement translated = translate_statement(statement);
    // Prepared, and so checked, before anything runs, the unit included.
    const prepared_statement stmt = prepare(translated.sql, params);
    if (!stmt) {
        return false;
    }
    if (!translated.autonumber) {
        return step_to_end(stmt.get());
    }
    // The table and its counter appear together or not at all.
    transaction all_or_nothing(*this);
    if (!all_or_nothing.started() || !step_to_end(stmt.get())) {
        return false;
    }
    for (const QString& sql : autonumber_statements(*translated.autonumber)) {
        if (!run(sql)) {
            return false;
        }
    }
    return all_or_nothing.commit();
}

bool connection::backup_to(const QString& path, const QString& password) {
    if (m_db == nullptr) {
        m_last_error = QStringLiteral("not open");
        return false;
    }
    if (QFileInfo::exists(path)) {
        m_last_error = QStringLiteral("backup target exists");
        return false;
    }
    const QByteArray file = QFileInfo(path).absoluteFilePath().toUtf8();
    sqlite3* copy = nullptr;
    bool ok = sqlite3_open_v2(file.constData(), &copy, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                              nullptr) == SQLITE_OK &&
              // Keyed before the first page arrives, so every page is written encrypted.
              set_key(copy, password);
    if (ok) {
        sqlite3_backup* backup = sqlite3_backup_init(copy, "main", m_db, "main");
        ok = backup != nullptr && sqlite3_backup_step(backup, -1) == SQLITE_DONE;
        if (!ok) {
            m_last_error = QStringLiteral("backup: ") + QString::fromUtf8(sqlite3_errmsg(copy));
        }
        if (backup != nullptr && sqlite3_backup_finish(backup) != SQLITE_OK) {
            ok = false;
        }
    }
    if (sqlite3_close(copy) != SQLITE_OK) {
        sqlite3_close_v2(copy);
        ok = false;
    }
    if (!ok) {
        QFile::remove(path);
    }
    return ok;
}

bool connection::create_empty(const QString& path, const QString& password) {
    if (QFileInfo::exists(path)) {
        return false;
    }
    sqlite3* db = nullptr;
    const QByteArray file = QFileInfo(path).absoluteFilePath().toUtf8();
    bool ok = sqlite3_open_v2(file.constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                              nullptr) == SQLITE_OK &&
              set_key(db, password) &&
              // Writing the header page is what makes the file a keyed database.
              sqlite3_exec(db, "PRAGMA user_version = 1", nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close_v2(db);
    return ok;
}

transaction::transaction(connection& db) : m_db(db) {
    m_active = m_db.execute(QStringLiteral("SAVEPOINT fenvara_unit"));
}

transaction::~transaction() {
    rollback();
}

void transaction::rollback() {
    // A unit that SQLite already rolled back itself has nothing left to undo; its savepoint is
    // gone with it.
    if (m_active && !m_db.in_unit()) {
        m_active = false;
    }
    if (m_active) {
        m_db.execute(QStringLiteral("ROLLBACK TO fenvara_unit"));
        // The release can fail as the commit did (another reader holds the file): the unit is
        // then ended whole, never left open on the connection.
        if (!m_db.execute(QStringLiteral("RELEASE fenvara_unit"))) {
            m_db.roll_back_open_units();
        }
        m_active = false;
    }
}

read_transaction::read_transaction(connection& db) : m_db(db) {
    if (!m_db.commits_land_in_main_file()) {
        return;
    }
    // BEGIN takes no lock of its own; the first read takes the shared lock, which then lasts
    // until the end. That read also rolls back a journal that an interrupted writer left, so the
    // main file holds every commit and nothing else.
    m_active = m_db.execute(QStringLiteral("BEGIN"));
    if (m_active && !m_db.execute(QStringLiteral("SELECT 1 FROM sqlite_master LIMIT 1"))) {
        end();
    }
}

read_transaction::~read_transaction() {
    end();
}

void read_transaction::end() {
    if (m_active) {
        if (!m_db.execute(QStringLiteral("COMMIT"))) {
            m_db.execute(QStringLiteral("ROLLBACK"));
        }
        m_active = false;
    }
}

bool transaction::commit() {
    if (!m_active) {
        return false;
    }
    m_active = !m_db.execute(QStringLiteral("RELEASE fenvara_unit"));
    return !m_active;
}

} // namespace fenvara
