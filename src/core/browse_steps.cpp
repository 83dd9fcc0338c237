/*
 * Moves the ledger grid's cursor by one of four steps, after first putting the grid in browse mode
 * and turning away the administrator who has no book. When the login's entry_window_browse flag is
 * set, the row the cursor lands on is loaded into the entry window. Row 0 is the header, so data
 * rows run from 1 to row_count()−1.
 */
#include "browse_steps.h"

#include "core/app_context.h"
#include "core/ledger_grid.h"
#include "core/ledger_view.h"

namespace fenvara {

bool refuse_administrator_query(app_context& ctx) {
    if (!administrator_without_a_book(ctx.login)) {
        return false;
    }
    ctx.ui.message_box(QStringLiteral("【系统管理员】不可以进行查询操作！"));
    return true;
}

void run_browse_step(app_context& ctx, browse_step step) {
    // The mode is set before the refusal check, so even a refused step leaves the grid in browse
    // mode.
    ctx.login.mode = grid_mode::browse;
    if (refuse_administrator_query(ctx)) {
        return;
    }
    ledger_grid& grid = *ctx.grid;
    const int current = grid.cursor_row();
    const int last = grid.row_count() - 1;
    switch (step) {
    case browse_step::first:
        // On an empty grid there is no row 1: the cursor stays on the header row.
        grid.set_cursor(last >= 1 ? 1 : 0);
        break;
    case browse_step::previous:
        // Row 1 is the first data row, and 0 is the header or no cursor at all; stepping back from
        // either does nothing and loads nothing.
        if (current <= 1) {
            return;
        }
        grid.set_cursor(current - 1);
        break;
    case browse_step::next:
        // On an empty grid last is 0, so a cursor at 0 stays put. With 3 data rows, last is 3, and
        // next from row 3 returns early.
        if (current == last) {
            return;
        }
        grid.set_cursor(current + 1);
        break;
    case browse_step::last:
        grid.set_cursor(last);
        break;
    }
    if (ctx.login.entry_window_browse) {
        load_ledger_row_into_entry_window(ctx);
    }
}

} // namespace fenvara
