/*
 * Reads a whole query result into memory. open prepares the translated statement on the attached
 * connection, steps it to the end, and copies each row into a record_rows cell by cell according
 * to the column's stored type. Only a clean finish moves those rows into the set and marks it
 * open. The statement is held only for the length of open. The table openers build their query
 * from quoted identifiers. Sorting puts the current row back at the first place, and handing the
 * rows over leaves the set closed.
 */
#include "record_set.h"

#include "connection.h"
#include "sql_dialect.h"
#include "sql_identifier.h"

#include <sqlcipher/sqlite3.h>

namespace fenvara {

bool record_set::open(const QString& query, const sql_params& params) {
    // Closing first means a failed open leaves no field names or rows from an earlier result.
    close();
    if (m_db == nullptr) {
        return false;
    }
    const prepared_statement prepared = m_db->prepare(translate_statement(query).sql, params);
    if (!prepared) {
        return false;
    }
    sqlite3_stmt* const stmt = prepared.get();
    const int columns = sqlite3_column_count(stmt);
    for (int i = 0; i < columns; ++i) {
        m_fields << QString::fromUtf8(sqlite3_column_name(stmt, i));
    }
    // Rows are gathered here and moved in only after SQLITE_DONE, so an error partway through
    // leaves m_rows empty rather than half filled.
    record_rows rows(columns);
    int rc = SQLITE_ROW;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        rows.begin_row();
        for (int i = 0; i < columns; ++i) {
            switch (sqlite3_column_type(stmt, i)) {
            case SQLITE_INTEGER:
                rows.append_integer(static_cast<qint64>(sqlite3_column_int64(stmt, i)));
                break;
            case SQLITE_FLOAT:
                rows.append_real(sqlite3_column_double(stmt, i));
                break;
            case SQLITE_NULL:
                rows.append_null();
                break;
            // Any other type, text or blob, is taken as the bytes SQLite gives as text;
            // sqlite3_column_text is called before sqlite3_column_bytes so that the count is of
            // those bytes.
            default: {
                const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, i));
                rows.append_utf8(text, sqlite3_column_bytes(stmt, i));
            }
            }
        }
    }
    if (rc != SQLITE_DONE) {
        // This drops the field names already read from the statement.
        close();
        return false;
    }
    m_rows = std::move(rows);
    m_open = true;
    return true;
}

bool record_set::open_table(const QString& table_name) {
    return open(QStringLiteral("SELECT * FROM ") + quote_identifier(table_name));
}

bool record_set::open_sorted(const QString& table_name, const QString& column) {
    return open(QStringLiteral("SELECT * FROM %1 ORDER BY %2 ASC")
                    .arg(quote_identifier(table_name), quote_identifier(column)));
}

void record_set::close() {
    m_open = false;
    m_fields.clear();
    m_rows = record_rows();
    m_row = 0;
}

void record_set::sort_rows(const std::vector<std::pair<QString, bool>>& fields_descending) {
    std::vector<record_rows::sort_key> keys;
    for (const auto& [name, descending] : fields_descending) {
        keys.push_back({field_index(name), descending});
    }
    m_rows.sort(keys);
    // A sort changes which stored row each place shows, so the current place returns to the first.
    m_row = 0;
}

record_rows record_set::take_rows() {
    // The move must come before close, which replaces m_rows with an empty set.
    record_rows rows = std::move(m_rows);
    close();
    return rows;
}

int record_set::field_index(const QString& name) const {
    return static_cast<int>(m_fields.indexOf(name));
}

} // namespace fenvara
