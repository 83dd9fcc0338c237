#pragma once

#include <QString>

namespace fenvara {

struct app_context;

// The working database that this run opened; before start-up has found it, the file that the
// program's own spelling names.
QString working_database_file(const app_context& ctx);

// Closes the shared connection, packs the working database into the database archive and deletes
// the working database, but only once the archive holds it; the working folder goes too when
// nothing else is in it.
void pack_working_database(app_context& ctx);

// Creates the user table with its administrator row when the database has none.
void ensure_user_table(app_context& ctx);

} // namespace fenvara
