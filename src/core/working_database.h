#pragma once

namespace fenvara {

struct app_context;

// Closes the shared connection, packs the working database into the database archive and deletes
// the working database, but only once the archive holds it.
void pack_working_database(app_context& ctx);

// Creates the user table with its administrator row when the database has none.
void ensure_user_table(app_context& ctx);

} // namespace fenvara
