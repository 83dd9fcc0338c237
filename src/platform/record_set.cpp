#include "record_set.h"

#include "connection.h"
#include "number_text.h"
#include "sql_dialect.h"
#include "sql_identifier.h"

#include <cmath>
#include <sqlcipher/sqlite3.h>

namespace fenvara {

bool record_set::open(const QString& query, const sql_params& params) {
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
    int rc = SQLITE_ROW;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        for (int i = 0; i < columns; ++i) {
            switch (sqlite3_column_type(stmt, i)) {
            case SQLITE_INTEGER:
                m_cells.emplace_back(static_cast<qint64>(sqlite3_column_int64(stmt, i)));
                break;
            case SQLITE_FLOAT:
                m_cells.emplace_back(sqlite3_column_double(stmt, i));
                break;
            case SQLITE_NULL:
                m_cells.emplace_back(std::monostate{});
                break;
            default: {
                const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, i));
                m_cells.emplace_back(QString::fromUtf8(text, sqlite3_column_bytes(stmt, i)));
            }
            }
        }
        ++m_row_count;
    }
    if (rc != SQLITE_DONE) {
        close();
        return false;
    }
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
    m_cells.clear();
    m_row_count = 0;
    m_row = 0;
}

int record_set::field_index(const QString& name) const {
    return static_cast<int>(m_fields.indexOf(name));
}

const record_set::cell* record_set::current(int field) const {
    if (field < 0 || field >= field_count() || m_row >= m_row_count) {
        return nullptr;
    }
    return &m_cells[static_cast<std::size_t>(m_row) * m_fields.size() + field];
}

QString record_set::read_text(int field) const {
    const cell* value = current(field);
    if (value == nullptr) {
        return {};
    }
    if (const auto* text = std::get_if<QString>(value)) {
        return *text;
    }
    if (const auto* number = std::get_if<qint64>(value)) {
        return QString::number(*number);
    }
    if (const auto* real = std::get_if<double>(value)) {
        return number_text(*real);
    }
    return {};
}

float record_set::read_real(int field) const {
    const cell* value = current(field);
    float number = 0.0f;
    if (value == nullptr) {
        return number;
    }
    if (const auto* real = std::get_if<double>(value)) {
        number = static_cast<float>(*real);
    } else if (const auto* whole = std::get_if<qint64>(value)) {
        number = static_cast<float>(*whole);
    } else if (const auto* text = std::get_if<QString>(value)) {
        number = text->toFloat();
    }
    // A stored infinity, or a real too large for 32 bits, must not run into a balance.
    return std::isfinite(number) ? number : 0.0f;
}

qint64 record_set::read_int(int field) const {
    const cell* value = current(field);
    if (value == nullptr) {
        return 0;
    }
    if (const auto* number = std::get_if<qint64>(value)) {
        return *number;
    }
    if (const auto* real = std::get_if<double>(value)) {
        return static_cast<qint64>(*real);
    }
    if (const auto* text = std::get_if<QString>(value)) {
        return text->toLongLong();
    }
    return 0;
}

} // namespace fenvara
