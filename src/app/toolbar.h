#pragma once

class QToolBar;
class QWidget;

namespace fenvara {

struct app_context;

// 工具条1: thirteen entries, a separator at every even position and a picture button with its
// caption at every odd one. A click runs run_toolbar_command with the button's position.
QToolBar* make_toolbar(app_context& ctx, QWidget& owner);

// 1 add, 3 modify, 5 delete, 7 print preview, 9 print, 11 exit; any other position does nothing.
void run_toolbar_command(app_context& ctx, QWidget& owner, int position);

// The ledger grid's double click: the modify command on the cursor row.
void open_entry_window_on_current_row(app_context& ctx, QWidget& owner);

} // namespace fenvara
