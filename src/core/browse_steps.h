#pragma once

namespace fenvara {

struct app_context;

// The four browse steps through the ledger grid, shared by the roll-up menu and the entry
// window's buttons.
enum class browse_step { first = 0, previous = 1, next = 2, last = 3 };

// Moves the ledger grid's cursor and, while the entry window is open, loads the row it lands on.
// Tells the administrator without a book of his own that he cannot browse or query; true when
// refused.
bool refuse_administrator_query(app_context& ctx);

void run_browse_step(app_context& ctx, browse_step step);

} // namespace fenvara
