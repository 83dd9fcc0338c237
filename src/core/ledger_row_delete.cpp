#include "ledger_row_delete.h"

#include "core/amounts.h"
#include "core/app_context.h"
#include "core/card_payment_rows.h"
#include "core/ledger_grid.h"
#include "core/ledger_view.h"
#include "platform/number_text.h"
#include "platform/row_id.h"
#include "platform/sql_identifier.h"

namespace fenvara {

void delete_current_ledger_row(app_context& ctx) {
    if (is_administrator(ctx.login)) {
        ctx.ui.message_box(QStringLiteral("【系统管理员】不可以删除记录！"));
        return;
    }
    const ledger_grid& grid = *ctx.grid;
    const int row = grid.cursor_row();
    ctx.login.mode = grid_mode::remove;
    ctx.login.remembered_grid_row = row;

    card_payment_key card_row;
    card_row.date = grid.cell_text(row, 0);
    const QString kind = grid.cell_text(row, 1);
    card_row.card = grid.cell_text(row, 8);
    card_row.bank = grid.cell_text(row, 11);
    const std::optional<qint64> id = read_row_id(grid.cell_text(row, 10));
    card_row.withdrawal = cents(read_number(grid.cell_text(row, 5)));

    if (is_bank_mirror_kind(kind)) {
        ctx.ui.message_box(QStringLiteral(
            "删除 [存款] 或 [取款] 记录请从 主菜单 [银行信息] 选择 [银行存取款] 进行操作！"));
        return;
    }
    if (!id) {
        ctx.ui.message_box(QStringLiteral("请选择要删除的行！"));
        return;
    }
    if (ctx.ui.message_box(QStringLiteral("已经选择了一条记录，是否真的要删除该数据？"),
                           box_style::yes_no_question,
                           QStringLiteral("删除记录")) != box_answer::yes) {
        return;
    }

    // A row deleted meanwhile (in another window, since the grid was filled) is no row deleted
    // now: its card payment row, if any, went with it, and another card payment's row that
    // agrees in every value must stay. A row of another operator (the shared table shows in a
    // query's result) is no row of this login's to delete, and so is not found either.
    transaction pair(ctx.数据库连接1);
    const bool deleted =
        pair.started() &&
        ctx.数据库连接1.execute(
            QStringLiteral("delete from %1 where [编号]=? and [操作员]=? and [消费方式]<>'存款' "
                           "and [消费方式]<>'取款'")
                .arg(quote_identifier(ctx.login.tables.ledger)),
            {*id, ctx.login.operator_name}) &&
        ctx.数据库连接1.changes() > 0 &&
        (kind != card_payment_kind || delete_one_card_payment_row(ctx, card_row)) && pair.commit();
    if (!deleted) {
        pair.rollback();
        ctx.ui.message_box(QStringLiteral("删除失败！"));
        return;
    }
    ctx.ui.message_box(QStringLiteral("删除成功！"));
    refresh_ledger(ctx);
    ctx.login.entry_window_open = false;
    ctx.login.remembered_grid_row = 0;
}

} // namespace fenvara
