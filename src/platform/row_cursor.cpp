/*
 * Reads a query one row at a time, and runs one prepared statement again and again.
 * row_cursor::open prepares the translated query and keeps its column names. next steps the
 * statement; at the end or on an error it drops the statement, after which every reader returns an
 * empty or zero value. Each reader checks the field against the list of names before asking SQLite
 * about the current row. repeated_statement resets and rebinds the statement before each run, then
 * steps it until it stops giving rows.
 */
#include "row_cursor.h"

#include "sql_dialect.h"

#include <QByteArrayView>
#include <sqlcipher/sqlite3.h>

namespace fenvara {

bool row_cursor::open(connection& db, const QString& query, const sql_params& params) {
    // close also clears the names and the failed flag, so a reopened cursor carries nothing over
    // from the last pass.
    close();
    m_statement = db.prepare(translate_statement(query).sql, params);
    if (!m_statement) {
        return false;
    }
    const int columns = sqlite3_column_count(m_statement.get());
    for (int i = 0; i < columns; ++i) {
        m_fields << QString::fromUtf8(sqlite3_column_name(m_statement.get(), i));
    }
    return true;
}

bool row_cursor::next() {
    if (!m_statement) {
        return false;
    }
    const int rc = sqlite3_step(m_statement.get());
    if (rc == SQLITE_ROW) {
        return true;
    }
    // Any step result other than SQLITE_DONE, such as a busy or locked database, counts as failed.
    m_failed = rc != SQLITE_DONE;
    // Finished: nothing of the statement is held any longer, no read lock either.
    m_statement.reset();
    return false;
}

void row_cursor::close() {
    m_statement.reset();
    m_fields.clear();
    m_failed = false;
}

stored_type row_cursor::type_of(int field) const {
    // The names were taken from sqlite3_column_count, so this bound is the statement's own column
    // range.
    if (!m_statement || field < 0 || field >= m_fields.size()) {
        return stored_type::none;
    }
    switch (sqlite3_column_type(m_statement.get(), field)) {
    case SQLITE_INTEGER:
        return stored_type::integer;
    case SQLITE_FLOAT:
        return stored_type::real;
    case SQLITE_TEXT:
        return stored_type::text;
    case SQLITE_BLOB:
        return stored_type::blob;
    default:
        return stored_type::none;
    }
}

QString row_cursor::read_text(int field) const {
    if (!m_statement || field < 0 || field >= m_fields.size() ||
        sqlite3_column_type(m_statement.get(), field) == SQLITE_NULL) {
        return {};
    }
    // A number is returned in SQLite's text form, for example an integer 42 reads as "42".
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(m_statement.get(), field));
    return QString::fromUtf8(text, sqlite3_column_bytes(m_statement.get(), field));
}

std::optional<QString> row_cursor::read_stored_text(int field) const {
    switch (type_of(field)) {
    case stored_type::none:
        // A NULL, a missing field or a finished cursor reads as an empty text, not as nothing.
        return QString();
    case stored_type::blob:
        return std::nullopt;
    case stored_type::integer:
    case stored_type::real:
    case stored_type::text:
        break;
    }
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(m_statement.get(), field));
    const QByteArrayView bytes(text, sqlite3_column_bytes(m_statement.get(), field));
    // The bytes are checked first because fromUtf8 would quietly put replacement characters in
    // place of invalid ones.
    if (!bytes.isValidUtf8()) {
        return std::nullopt;
    }
    return QString::fromUtf8(bytes);
}

double row_cursor::read_double(int field) const {
    if (!m_statement || field < 0 || field >= m_fields.size()) {
        return 0.0;
    }
    // SQLite converts text or integer to a double itself; a NULL gives 0.0.
    return sqlite3_column_double(m_statement.get(), field);
}

bool repeated_statement::prepare(connection& db, const QString& statement) {
    m_statement = db.prepare_unbound(translate_statement(statement).sql);
    return static_cast<bool>(m_statement);
}

bool repeated_statement::run(const sql_params& params) {
    sqlite3_stmt* const stmt = m_statement.get();
    if (stmt == nullptr) {
        return false;
    }
    // The reset comes before the bind because a statement left mid-step cannot take new values,
    // and the clear drops the previous run's values.
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
    if (!bind_all(stmt, params)) {
        return false;
    }
    int rc = SQLITE_ROW;
    // Steps through any rows the statement returns until it reaches done or an error.
    while (rc == SQLITE_ROW) {
        rc = sqlite3_step(stmt);
    }
    // Reset at once, so that the statement holds no lock between runs.
    sqlite3_reset(stmt);
    // rc holds the last step's result, not the reset's.
    return rc == SQLITE_DONE;
}

} // namespace fenvara
