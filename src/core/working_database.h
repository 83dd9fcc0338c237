#pragma once

#include <QString>

namespace fenvara {

struct app_context;

// The working database that this run opened; before start-up has found it, the file that the
// program's own spelling names.
QString working_database_file(const app_context& ctx);

// Unpacks the working database from the database archive and records beside it what it came from.
// False when nothing was unpacked.
bool unpack_working_database_from_archive(app_context& ctx);

// Whether a working database left behind by an earlier run came from the database archive as it
// lies there now: its record names this very archive. False without a record (one left by an
// earlier version of the program) and when the archive cannot be read.
bool archive_is_origin_of_working_database(const app_context& ctx);

// Removes the record of what the working database came from.
void forget_working_database_origin(const app_context& ctx);

// Closes the shared connection, packs the working database into the database archive and deletes
// the working database, but only once the archive holds it; the working folder goes too when
// nothing else is in it. A pack that fails is said, and the working database stays for the next
// start.
void pack_working_database(app_context& ctx);

// Creates the user table with its administrator row when the database has none.
void ensure_user_table(app_context& ctx);

} // namespace fenvara
