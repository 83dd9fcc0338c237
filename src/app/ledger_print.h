#pragma once

class QPrinter;

namespace fenvara {

struct app_context;
class ledger_grid;

// Draws the ledger grid as a table on A4 pages: the header row on every page, the rows, and the
// totals row after the last one. Hidden columns are left out.
void render_ledger_grid(const ledger_grid& grid, QPrinter& printer);

// The print preview of the ledger grid, run modally.
void preview_ledger_grid(app_context& ctx);
// Prints the ledger grid on the printer the user chooses.
void print_ledger_grid(app_context& ctx);

} // namespace fenvara
