/*
 * Builds the main window's fixed toolbar and routes its clicks to the ledger commands.
 * make_toolbar walks the button table and gives each action a lambda that calls
 * run_toolbar_command with that button's position. run_toolbar_command then switches on the
 * position. Add and modify turn the administrator away. Otherwise they store the grid mode in the
 * shared login state and open the entry window. Modify also needs a data row under the grid
 * cursor. The grid's double click goes through the same modify path.
 */
#include "toolbar.h"

#include "app/ledger_print.h"
#include "app/pictures.h"
#include "app/startup.h"
#include "book/entry_window.h"
#include "core/app_context.h"
#include "core/ledger_grid.h"
#include "core/ledger_row_delete.h"
#include "platform/row_id.h"

#include <QToolBar>
#include <array>

namespace fenvara {

namespace {

struct toolbar_button {
    int position;
    const char16_t* caption;
    toolbar_picture picture;
};

// Each position is odd because every button follows a separator. Six separators before the buttons
// and one after them give thirteen entries, with buttons at 1, 3, 5, 7, 9 and 11.
// run_toolbar_command switches on these same numbers, so a new button needs a matching case there.
constexpr std::array<toolbar_button, 6> buttons{{
    {1, u"添加帐目", toolbar_picture::add},
    {3, u"修改帐目", toolbar_picture::modify},
    {5, u"删除帐目", toolbar_picture::remove},
    {7, u"打印预览", toolbar_picture::preview},
    {9, u"打印记录", toolbar_picture::print},
    {11, u"退出", toolbar_picture::exit},
}};

void add_entry(app_context& ctx, QWidget& owner) {
    if (is_administrator(ctx.login)) {
        ctx.ui.message_box(administrator_may_not_add);
        return;
    }
    // The mode is written into ctx.login before the window opens, and it stays there after the
    // call returns.
    ctx.login.mode = grid_mode::add;
    open_entry_window(ctx, &owner);
}

void modify_entry(app_context& ctx, QWidget& owner) {
    if (is_administrator(ctx.login)) {
        ctx.ui.message_box(administrator_may_not_modify);
        return;
    }
    const ledger_grid& grid = *ctx.grid;
    // The header row's cell holds the title, which names no row: no data row under the cursor.
    if (!read_row_id(grid.cell_text(grid.cursor_row(), 10))) {
        ctx.ui.message_box(QStringLiteral("请选择要修改的行！"));
        return;
    }
    ctx.login.mode = grid_mode::modify;
    open_entry_window(ctx, &owner);
}

} // namespace

QToolBar* make_toolbar(app_context& ctx, QWidget& owner) {
    auto* bar = new QToolBar(&owner);
    bar->setObjectName(QStringLiteral("工具条1"));
    bar->setAccessibleName(QStringLiteral("工具条"));
    bar->setMovable(false);
    bar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    bar->setIconSize(QSize(34, 34));
    for (const toolbar_button& button : buttons) {
        bar->addSeparator();
        const QString caption = QString::fromUtf16(button.caption);
        QAction* action = bar->addAction(toolbar_icon(button.picture), caption);
        action->setObjectName(caption);
        action->setToolTip(caption);
        const int position = button.position;
        // The lambda holds ctx and owner by reference, so both must outlive the action. With owner
        // as the context object, Qt drops the connection when owner is destroyed.
        QObject::connect(action, &QAction::triggered, &owner,
                         [&ctx, &owner, position] { run_toolbar_command(ctx, owner, position); });
    }
    bar->addSeparator();
    return bar;
}

void run_toolbar_command(app_context& ctx, QWidget& owner, int position) {
    switch (position) {
    case 1:
        add_entry(ctx, owner);
        break;
    case 3:
        modify_entry(ctx, owner);
        break;
    case 5:
        delete_current_ledger_row(ctx);
        break;
    case 7:
        preview_ledger_grid(ctx);
        break;
    case 9:
        print_ledger_grid(ctx);
        break;
    case 11:
        exit_application(ctx);
        break;
    default:
        break;
    }
}

// Going through position 3 gives a double click the same administrator and selected-row checks as
// the modify button.
void open_entry_window_on_current_row(app_context& ctx, QWidget& owner) {
    run_toolbar_command(ctx, owner, 3);
}

} // namespace fenvara
