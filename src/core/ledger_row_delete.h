#pragma once

namespace fenvara {

struct app_context;

// Deletes the ledger grid's cursor row, with its card payment row when it is a card payment,
// after the user confirms; both go or neither does.
void delete_current_ledger_row(app_context& ctx);

} // namespace fenvara
