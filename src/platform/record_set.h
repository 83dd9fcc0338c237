#pragma once

#include "record_rows.h"
#include "sql_value.h"

#include <QString>
#include <QStringList>

namespace fenvara {

class connection;

// The rows of one query or table. Open reads every row and finalizes the statement, so the record
// count is exact at once and no read lock outlives the open. A NULL field reads as "" or 0, and so
// does a field that is not there or a read beyond the last row.
class record_set {
public:
    void attach(connection& db) { m_db = &db; }

    bool open(const QString& query, const sql_params& params = {});
    bool open_table(const QString& table_name);
    // The whole table in ascending order of one column.
    bool open_sorted(const QString& table_name, const QString& column);
    void close();

    bool is_open() const { return m_open; }
    int record_count() const { return m_rows.row_count(); }
    int field_count() const { return static_cast<int>(m_fields.size()); }
    QString field_name(int index) const { return m_fields.value(index); }
    // -1 when the result has no such column.
    int field_index(const QString& name) const;

    void move_first() { m_row = 0; }
    void move_next() {
        if (m_row < record_count()) {
            ++m_row;
        }
    }

    QString read_text(int field) const { return m_rows.text(m_row, field); }
    QString read_text(const QString& field) const { return read_text(field_index(field)); }
    float read_real(int field) const { return m_rows.real(m_row, field); }
    float read_real(const QString& field) const { return read_real(field_index(field)); }
    double read_double(int field) const { return m_rows.number(m_row, field); }
    double read_double(const QString& field) const { return read_double(field_index(field)); }
    qint64 read_int(int field) const { return m_rows.integer(m_row, field); }
    qint64 read_int(const QString& field) const { return read_int(field_index(field)); }

    // Puts the open rows in the order of the fields (see record_rows::sort); a field that is not
    // there is passed over. The first row is then current.
    void sort_rows(const std::vector<std::pair<QString, bool>>& fields_descending);

    // Hands the rows over to a reader that keeps them (the ledger grid), so that they are held
    // once; the record set is closed afterwards.
    record_rows take_rows();

private:
    connection* m_db = nullptr;
    bool m_open = false;
    QStringList m_fields;
    record_rows m_rows;
    int m_row = 0;
};

} // namespace fenvara
