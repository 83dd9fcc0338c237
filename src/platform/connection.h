#pragma once

#include "sql_value.h"

#include <QString>
#include <memory>

struct sqlite3;
struct sqlite3_stmt;

namespace fenvara {

struct statement_finalizer {
    void operator()(sqlite3_stmt* statement) const;
};
// A prepared statement, finalized when its owner goes.
using prepared_statement = std::unique_ptr<sqlite3_stmt, statement_finalizer>;

// Binds the values to the statement's parameters in order; false when one is refused, or when
// there are more or fewer values than the statement has placeholders: SQLite would run a missing
// value as NULL and refuse a surplus one only after the others were bound.
bool bind_all(sqlite3_stmt* statement, const sql_params& params);

// A connection to the encrypted database file. The file is never created here: a missing file,
// a wrong database password or a file that is not a database is a failed open.
class connection {
public:
    connection() = default;
    ~connection();
    connection(const connection&) = delete;
    connection& operator=(const connection&) = delete;

    bool open(const QString& path, const QString& password);
    // Runs one statement; false when the database refuses it (a table that exists, a text longer
    // than its column, a missing table), and, before anything of it runs, when the text holds more
    // than one statement or the values do not match its placeholders one for one.
    bool execute(const QString& statement, const sql_params& params = {});
    void close();
    // Undoes every unit still open on the connection (a long run that an exit interrupted), so that
    // nothing half done is copied, packed or left behind.
    void roll_back_open_units();

    bool is_open() const { return m_db != nullptr; }
    // Whether a unit is open on the connection. After a full disk, an I/O error or a lack of
    // memory SQLite may end the unit by itself, rolled back whole: every later statement would then
    // take effect on its own.
    bool in_unit() const;
    // Whether the connection holds a lock on its file: a unit is open, or a statement has begun
    // giving rows and has not been reset. While it does, no other descriptor of the file may be
    // closed in this process: on Linux that close drops every lock the process holds on the file.
    bool holds_lock() const;
    // Whether every commit is in the main file once it ends: not so in write-ahead mode (where the
    // connection also keeps a lock on the file for as long as it is open), nor when the mode
    // cannot be read.
    bool commits_land_in_main_file();
    // The full path of the open database file; empty when none is open.
    QString file_path() const;
    // Why the last open or statement failed; for tests and diagnostics, never shown to users.
    const QString& last_error() const { return m_last_error; }
    // How many rows the last INSERT, UPDATE or DELETE changed.
    int changes() const;
    // How many rows every INSERT, UPDATE or DELETE of this connection has changed since it opened:
    // a reading of the database taken at one count still holds while the count has not moved.
    int total_changes() const;

    // A statement prepared from the program's dialect with its values bound, or empty (and
    // last_error) when the database refuses it or it holds a NUL, where SQLite
    // would end it, when the text holds more than one statement
    // (blanks, comments and empty statements may follow the first), or when the values do not
    // match its placeholders one for one.
    prepared_statement prepare(const QString& statement, const sql_params& params);
    // The same, with no values bound yet, for a caller that binds them for each run (bind_all).
    prepared_statement prepare_unbound(const QString& statement);

    // Copies the open database, page by page through SQLite's online backup, into a new file at
    // path keyed with the password: a consistent snapshot even while this connection writes,
    // encrypted as the original is. False (and nothing left at path) when it cannot be made; an
    // existing file at path is never overwritten.
    bool backup_to(const QString& path, const QString& password);

    // Makes a new, empty database file keyed with the password. Only the build tool and tests make
    // database files; the program itself never does.
    static bool create_empty(const QString& path, const QString& password);

private:
    bool fail(const QString& what);
    bool run(const QString& sql, const sql_params& params = {});
    bool step_to_end(sqlite3_stmt* statement);

    sqlite3* m_db = nullptr;
    QString m_last_error;
};

// Keeps a group of statements all-or-nothing: rolled back unless commit() succeeds.
class transaction {
public:
    explicit transaction(connection& db);
    ~transaction();
    transaction(const transaction&) = delete;
    transaction& operator=(const transaction&) = delete;

    bool started() const { return m_active; }
    // Whether the unit is still open: false once it was committed, rolled back, or ended by SQLite
    // itself after a failed statement. A long run checks it before each write, so that nothing it
    // writes takes effect outside the unit.
    bool still_open() const { return m_active && m_db.in_unit(); }
    bool commit();
    // Undoes the unit now rather than at the end of the scope, before anything is shown.
    void rollback();

private:
    connection& m_db;
    bool m_active = false;
};

// Holds the database file unchanged while it lives: a read transaction, which no writer can commit
// past. Only in a rollback journal mode (SQLite's default, the program's own) is the main file
// alone then the whole database; a database in write-ahead mode keeps committed pages beside it,
// so there the transaction is not started.
class read_transaction {
public:
    explicit read_transaction(connection& db);
    ~read_transaction();
    read_transaction(const read_transaction&) = delete;
    read_transaction& operator=(const read_transaction&) = delete;

    bool started() const { return m_active; }

private:
    void end();

    connection& m_db;
    bool m_active = false;
};

} // namespace fenvara
