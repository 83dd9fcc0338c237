#include "ledger_view.h"

#include "core/app_context.h"
#include "core/card_payment_rows.h"
#include "core/entry_window_link.h"
#include "core/ledger_grid.h"
#include "core/main_frame.h"
#include "platform/number_text.h"
#include "platform/sql_identifier.h"

#include <algorithm>
#include <array>

namespace fenvara {

namespace {

int note_column_width(const app_context& ctx) {
    const int left = ctx.frame->client_width() - ctx.frame->rollup_menu_width() - 863;
    return std::max(left, note_width_in_narrow_window);
}

void lay_out_columns(app_context& ctx) {
    ledger_grid& grid = *ctx.grid;
    const std::array<int, 11> widths{100, 70, 70, 70, 90, 90, 100, note_column_width(ctx),
                                     170, 70, 0};
    for (int column = 0; column < static_cast<int>(widths.size()); ++column) {
        grid.set_column_width(column, widths[static_cast<std::size_t>(column)]);
    }
    grid.rows().set_header_alignment(Qt::AlignCenter);
    grid.set_totals_alignment(Qt::AlignCenter);
    grid.set_column_width(11, 0);
}

struct fill_result {
    std::vector<ledger_grid_row> rows;
    float income_total = 0.0f;
    float expense_total = 0.0f;
    float balance = 0.0f;
};

fill_result read_view(record_set& view) {
    fill_result result;
    const int count = view.record_count();
    result.rows.reserve(static_cast<std::size_t>(count));
    const int date = view.field_index(QStringLiteral("日期"));
    const int kind = view.field_index(QStringLiteral("消费方式"));
    const int income_category = view.field_index(QStringLiteral("收入科目"));
    const int expense_category = view.field_index(QStringLiteral("支出科目"));
    const int income = view.field_index(QStringLiteral("收入"));
    const int expense = view.field_index(QStringLiteral("支出"));
    const int note = view.field_index(QStringLiteral("说明"));
    const int card = view.field_index(QStringLiteral("卡号"));
    const int operator_name = view.field_index(QStringLiteral("操作员"));
    const int id = view.field_index(QStringLiteral("编号"));
    const int bank = view.field_index(QStringLiteral("银行"));

    view.move_first();
    for (int i = 0; i < count; ++i) {
        ledger_grid_row row;
        row.date = view.read_text(date);
        row.kind = view.read_text(kind);
        row.income_category = view.read_text(income_category);
        row.expense_category = view.read_text(expense_category);
        row.income = view.read_real(income);
        result.income_total += row.income;
        row.expense = view.read_real(expense);
        // A card payment leaves the cash untouched: its expense counts neither in the expense
        // total nor in the balance, and the row shows no balance.
        if (row.kind != card_payment_kind) {
            result.expense_total += row.expense;
            // Each balance is the exact running sum taken to 2 decimals, never a sum of values
            // already rounded, so no error builds up from row to row.
            result.balance = to_2_decimals(result.income_total - result.expense_total);
            row.balance = result.balance;
        }
        row.note = view.read_text(note);
        row.card = view.read_text(card);
        row.operator_name = view.read_text(operator_name);
        row.id = view.read_int(id);
        row.bank = view.read_text(bank);
        result.rows.push_back(std::move(row));
        view.move_next();
    }
    return result;
}

void place_cursor(app_context& ctx, int count) {
    ledger_grid& grid = *ctx.grid;
    const grid_mode mode = ctx.login.mode;
    if (mode != grid_mode::modify && mode != grid_mode::remove) {
        grid.set_cursor(count);
        return;
    }
    const int remembered = ctx.login.remembered_grid_row;
    if (remembered <= count) {
        grid.set_cursor(remembered);
    } else if (remembered == count + 1) {
        // The remembered row was the last one and the view has lost a row.
        grid.set_cursor(1);
    } else {
        grid.set_cursor(count);
    }
    if (ctx.login.entry_window_open) {
        load_ledger_row_into_entry_window(ctx);
    }
}

} // namespace

void open_ledger_view(app_context& ctx, bool administrator) {
    const QString table = quote_identifier(ctx.login.tables.ledger);
    const QString order = QStringLiteral(" ORDER BY [日期] ASC, [结余] DESC");
    if (!administrator) {
        ctx.记录集1.open(QStringLiteral("SELECT * FROM ") + table +
                             QStringLiteral(" WHERE [操作员]=?") + order,
                         {ctx.login.operator_name});
    } else if (ctx.login.tables_mode == table_mode::shared) {
        ctx.记录集1.open(QStringLiteral("SELECT * FROM ") + table + order);
    } else {
        // The administrator owns no book in per-user table mode.
        ctx.记录集1.close();
    }
}

void open_ledger_for_current_user(app_context& ctx) {
    open_ledger_view(ctx, is_administrator(ctx.login));
}

void fill_ledger_grid(app_context& ctx, bool default_view) {
    ledger_grid& grid = *ctx.grid;
    record_set& view = ctx.记录集1;
    grid.rows().set_title(0, QStringLiteral("日期"));
    if (ctx.login.grid_built) {
        lay_out_columns(ctx);
        view.close();
        return;
    }
    static const std::array<QString, 11> titles{
        QStringLiteral("消费方式"), QStringLiteral("收入科目"), QStringLiteral("支出科目"),
        QStringLiteral("收入"),     QStringLiteral("支出"),     QStringLiteral("结余"),
        QStringLiteral("说明"),     QStringLiteral("卡号"),     QStringLiteral("操作员"),
        QStringLiteral("编号"),     QStringLiteral("银行")};
    for (int column = 1; column <= static_cast<int>(titles.size()); ++column) {
        grid.rows().set_title(column, titles[static_cast<std::size_t>(column - 1)]);
    }
    lay_out_columns(ctx);

    fill_result filled = read_view(view);
    const int count = static_cast<int>(filled.rows.size());
    grid.rows().set_rows(std::move(filled.rows));
    ctx.login.loaded_row_count = count;
    grid.rows().set_data_alignment(Qt::AlignLeft | Qt::AlignVCenter);

    grid.set_total(0, QStringLiteral("合计"));
    grid.set_total(1, QString::number(count));
    grid.set_total(4, number_text(to_2_decimals(filled.income_total)));
    grid.set_total(5, number_text(to_2_decimals(filled.expense_total)));
    grid.set_total(6, number_text(to_2_decimals(filled.balance)));

    if (default_view) {
        ctx.数据库连接1.execute(QStringLiteral("UPDATE %1 SET [结余]=? WHERE [操作员]=?")
                                    .arg(quote_identifier(ctx.login.tables.cash)),
                                {real32{filled.balance}, ctx.login.operator_name});
    }

    const grid_mode mode = ctx.login.mode;
    if ((mode == grid_mode::modify || mode == grid_mode::remove) && count == 0) {
        if (ctx.login.entry_window_open && ctx.entry_window != nullptr) {
            ctx.entry_window->set_row_label(QString());
        }
        ctx.ui.message_box(QStringLiteral("没有查到您要的记录！"));
        // The grid stays unbuilt, so the next fill is a full one.
        return;
    }
    place_cursor(ctx, count);
    view.close();
    ctx.login.grid_built = true;
}

void refresh_ledger(app_context& ctx) {
    open_ledger_for_current_user(ctx);
    ctx.login.grid_built = false;
    fill_ledger_grid(ctx, true);
}

void load_ledger_row_into_entry_window(app_context& ctx) {
    ctx.login.mode = grid_mode::modify;
    const ledger_grid& grid = *ctx.grid;
    const int row = grid.cursor_row();
    ctx.login.remembered_grid_row = row;
    if (ctx.entry_window == nullptr) {
        return;
    }
    ctx.entry_window->set_row_label(QString::number(row));
    ledger_row_texts texts;
    texts.date = grid.cell_text(row, 0);
    texts.kind = grid.cell_text(row, 1);
    texts.income_category = grid.cell_text(row, 2);
    texts.expense_category = grid.cell_text(row, 3);
    texts.income = grid.cell_text(row, 4);
    texts.expense = grid.cell_text(row, 5);
    texts.net_amount = difference_text(read_number(texts.income) - read_number(texts.expense));
    texts.note = grid.cell_text(row, 7);
    texts.card = grid.cell_text(row, 8);
    texts.operator_name = grid.cell_text(row, 9);
    texts.id = grid.cell_text(row, 10);
    texts.bank = grid.cell_text(row, 11);
    ctx.entry_window->show_row(texts);
}

} // namespace fenvara
