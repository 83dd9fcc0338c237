#pragma once

#include <QString>
#include <QStringList>

namespace fenvara {

// The files SQLite keeps beside a database while it works on it, named after the database: the
// rollback journal, the write-ahead log and the log's shared index.
QStringList database_companions(const QString& database_path);

// The name of the database that a companion's file name belongs to ("x.mdb" for "x.mdb-wal"), or
// "" when the name is no companion's.
QString database_of_companion(const QString& file_name);

// Removes a database file with its companions. The companions go first: a journal left without its
// database would be rolled into the next file that takes the database's name.
void remove_database_file(const QString& database_path);

} // namespace fenvara
