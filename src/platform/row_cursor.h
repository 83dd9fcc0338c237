#pragma once

#include "connection.h"
#include "sql_value.h"

#include <QString>
#include <QStringList>
#include <optional>

namespace fenvara {

// What a field of the current row holds as stored; none for NULL and for a field that is not there.
enum class stored_type { none, integer, real, text, blob };

// The rows of one query, one at a time: for a pass over a table too large to hold at once (a
// restore reads a book of a million rows). Unlike a record set nothing is kept but the current
// row, and the statement stays open until the cursor is closed or goes. A NULL field, or a field
// that is not there, reads as "" or 0.
class row_cursor {
public:
    bool open(connection& db, const QString& query, const sql_params& params = {});
    // Steps to the next row, the first one after the open; false after the last row or on an
    // error (failed() tells which).
    bool next();
    bool failed() const { return m_failed; }
    void close();

    // -1 when the result has no such column.
    int field_index(const QString& name) const { return m_fields.indexOf(name); }
    stored_type type_of(int field) const;
    QString read_text(int field) const;
    // The text of a field exactly as stored; nothing for bytes stored as a blob, or for a text
    // whose bytes are no valid UTF-8, which read_text would decode into other characters.
    std::optional<QString> read_stored_text(int field) const;
    // The stored value in full: an amount written as the exact double of its cents reads back as
    // exactly that double.
    double read_double(int field) const;

private:
    prepared_statement m_statement;
    QStringList m_fields;
    bool m_failed = false;
};

// One statement prepared once and run many times with new values, as a long run of inserts needs:
// preparing it again for every row costs more than the insert.
class repeated_statement {
public:
    bool prepare(connection& db, const QString& statement);
    // Runs the statement with the values; false when the database refuses it or the values do not
    // match its placeholders one for one.
    bool run(const sql_params& params);

private:
    prepared_statement m_statement;
};

} // namespace fenvara
