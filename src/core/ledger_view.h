#pragma once

#include <QString>

namespace fenvara {

struct app_context;

// The note column (说明) takes what the window leaves beside the other columns, but never less than
// it has in the narrowest window: a wider window never shows a narrower note.
inline constexpr int note_column = 7;
inline constexpr int note_width_in_narrow_window = 175;

// A view that was to show a row finds none; so does a save whose row is gone.
inline const QString no_record_found = QStringLiteral("没有查到您要的记录！");

// Lets the grid's rows go ahead of a view that the next fill will show in full (the grid is not
// built), so that the old rows and the new are never held at once.
void release_ledger_rows(app_context& ctx);

// Opens the operator's default ledger view on the shared record set: the operator's rows by date,
// a day's larger net amounts first; every operator's rows for the administrator in shared table
// mode; nothing for the administrator in per-user table mode.
void open_ledger_for_current_user(app_context& ctx);

// The same view, with the administrator test made by the caller (the login tests the name as
// typed).
void open_ledger_view(app_context& ctx, bool administrator);

// Fills the ledger grid and the totals grid from the view open on the shared record set, or only
// lays out the columns while the grid is built. default_view says whether the open view is the
// operator's default ledger view: only then is the running balance stored as the cash balance.
void fill_ledger_grid(app_context& ctx, bool default_view);

// How every write path ends: the default view reopened and the grids rebuilt in full.
void refresh_ledger(app_context& ctx);

// Copies the ledger grid's cursor row into the open entry window.
void load_ledger_row_into_entry_window(app_context& ctx);

} // namespace fenvara
