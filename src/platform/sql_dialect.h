#pragma once

#include <QString>
#include <QStringList>
#include <optional>

namespace fenvara {

// The program writes its statements in the dialect of its original database (COUNTER(seed, step)
// autonumbers, varchar(n) limits, the MSysObjects catalogue, bracketed names). This is the one
// place that turns that dialect into SQLite's.

inline const QString autonumber_table = QStringLiteral("fenvara_autonumber");

struct autonumber_column {
    QString table;
    QString column;
    qint64 seed = 1;
    qint64 step = 1;
};

struct translated_statement {
    QString sql;
    // Set for a CREATE TABLE with a COUNTER column: the counter that the table needs.
    std::optional<autonumber_column> autonumber;
};

// Rewrites CREATE TABLE statements; every other statement passes unchanged, since SQLite reads
// bracketed names, count(*), like and the rest of what the program writes.
translated_statement translate_statement(const QString& statement);

// The statements that give a freshly created table its autonumber: a counter row and two AFTER
// INSERT triggers. A number is never handed out twice, not even after a delete.
QStringList autonumber_statements(const autonumber_column& counter);

// The per-connection view that answers catalogue queries: one row per ordinary table, type 1 and
// flags 0, without SQLite's own tables and the counter table.
QString catalogue_view_statement();

} // namespace fenvara
