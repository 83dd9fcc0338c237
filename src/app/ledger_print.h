#pragma once

class QPrinter;

namespace fenvara {

struct app_context;
class ledger_grid;

// Draws the ledger grid as a table on the printer's paper and orientation: the header row on
// every page, the rows, and the totals row after the last one, on the pages of the printer's
// range. Hidden columns are left out. Amounts, dates, card numbers and names print whole; only
// the note and, on a narrow page, the category names are cut with a mark, and where even the
// whole texts do not fit the page all text is drawn smaller.
void render_ledger_grid(const ledger_grid& grid, QPrinter& printer);

// The print preview of the ledger grid, run modally.
void preview_ledger_grid(app_context& ctx);
// Prints the ledger grid on the printer, paper and pages the user chooses.
void print_ledger_grid(app_context& ctx);

} // namespace fenvara
