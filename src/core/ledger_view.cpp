#include "ledger_view.h"

#include "core/amounts.h"
#include "core/app_context.h"
#include "core/card_payment_rows.h"
#include "core/entry_window_link.h"
#include "core/ledger_grid.h"
#include "core/main_frame.h"
#include "platform/sql_identifier.h"

#include <algorithm>
#include <array>
#include <cstdlib>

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

// How far a fill's totals and balance may reach. The rows of one operator's book are held to the
// range of amounts, as every write to the book holds them, so that the balance stored as the
// operator's cash balance reads again as the cents it holds. A view of several books (the
// administrator's view of every operator's rows, or a query of his) only shows its sums, and shows
// them whenever 64 bits hold them: the range is each book's, and many books within it may together
// go beyond it.
enum class sum_bound { amounts, cents64 };

std::optional<qint64> bounded_sum(qint64 left, qint64 right, sum_bound bound) {
    return bound == sum_bound::amounts ? amount_sum(left, right) : shown_sum(left, right);
}

// Whether every row of the view has one 操作员: the view shows one book, or part of it.
bool rows_of_one_book(const record_rows& records, int operator_field) {
    const int count = records.row_count();
    for (int i = 1; i < count; ++i) {
        if (records.text_view(i, operator_field) != records.text_view(0, operator_field)) {
            return false;
        }
    }
    return true;
}

// The totals and the balance in whole cents, summed exactly however long the book. A sum that
// would leave its bound ends the summing: the rows after it show no balance and nothing wrong is
// shown or stored.
struct fill_result {
    ledger_grid_rows rows;
    qint64 income_total = 0;
    qint64 expense_total = 0;
    qint64 balance = 0;
    bool out_of_range = false;
};

// The grid's columns in order, by the names of the view's fields; the balance column (6) is
// worked out here, never read.
const std::array<QString, ledger_grid_model::column_count> column_fields{QStringLiteral("日期"),
                                                                         QStringLiteral("消费方式"),
                                                                         QStringLiteral("收入科目"),
                                                                         QStringLiteral("支出科目"),
                                                                         QStringLiteral("收入"),
                                                                         QStringLiteral("支出"),
                                                                         QString(),
                                                                         QStringLiteral("说明"),
                                                                         QStringLiteral("卡号"),
                                                                         QStringLiteral("操作员"),
                                                                         QStringLiteral("编号"),
                                                                         QStringLiteral("银行")};

// Takes the view's rows over for the grid and works out the running balance and the totals.
fill_result read_view(record_set& view) {
    fill_result result;
    ledger_grid_rows& rows = result.rows;
    for (std::size_t column = 0; column < column_fields.size(); ++column) {
        rows.fields[column] =
            column_fields[column].isEmpty() ? -1 : view.field_index(column_fields[column]);
    }
    const int kind = rows.fields[1];
    const int income = rows.fields[4];
    const int expense = rows.fields[5];
    if (view.record_count() == 0) {
        return result;
    }
    rows.records = view.take_rows();
    const record_rows& records = rows.records;
    const int count = records.row_count();
    const sum_bound bound =
        rows_of_one_book(records, rows.fields[9]) ? sum_bound::amounts : sum_bound::cents64;
    rows.balances.resize(static_cast<std::size_t>(count));
    for (int i = 0; i < count && !result.out_of_range; ++i) {
        const std::optional<qint64> income_total =
            bounded_sum(result.income_total, cents(records.number(i, income)), bound);
        result.out_of_range = !income_total;
        // A card payment leaves the cash untouched: its expense counts neither in the expense
        // total nor in the balance, and the row shows no balance.
        if (income_total && records.text_view(i, kind) != card_payment_kind) {
            const std::optional<qint64> expense_total =
                bounded_sum(result.expense_total, cents(records.number(i, expense)), bound);
            const std::optional<qint64> balance =
                expense_total ? bounded_sum(*income_total, -*expense_total, bound) : std::nullopt;
            result.out_of_range = !balance;
            if (balance) {
                result.expense_total = *expense_total;
                result.balance = *balance;
                rows.balances[static_cast<std::size_t>(i)] = result.balance;
            }
        }
        if (!result.out_of_range) {
            result.income_total = *income_total;
        }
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

void release_ledger_rows(app_context& ctx) {
    if (!ctx.login.grid_built && ctx.grid != nullptr) {
        ctx.grid->rows().clear_rows();
    }
}

void open_ledger_view(app_context& ctx, bool administrator) {
    release_ledger_rows(ctx);
    const QString table = quote_identifier(ctx.login.tables.ledger);
    if (!administrator) {
        ctx.记录集1.open(QStringLiteral("SELECT * FROM ") + table +
                             QStringLiteral(" WHERE [操作员]=?"),
                         {ctx.login.operator_name});
    } else if (ctx.login.tables_mode == table_mode::shared) {
        ctx.记录集1.open(QStringLiteral("SELECT * FROM ") + table);
    } else {
        // The administrator owns no book in per-user table mode.
        ctx.记录集1.close();
        return;
    }
    // The view's order, by date and a day's larger net amounts first, is put on the rows once they
    // are read: they are read in the table's own order, one pass as fast as the file allows, and
    // come nearly in date order already, since people write their book day by day. Ordering them
    // in the query would read the whole book through the date index, row by row.
    ctx.记录集1.sort_rows({{QStringLiteral("日期"), false}, {QStringLiteral("结余"), true}});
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
    const int count = filled.rows.records.row_count();
    grid.rows().set_rows(std::move(filled.rows));
    ctx.login.loaded_row_count = count;
    grid.rows().set_data_alignment(Qt::AlignLeft | Qt::AlignVCenter);

    grid.set_total(0, QStringLiteral("合计"));
    grid.set_total(1, QString::number(count));
    const bool summed = !filled.out_of_range;
    grid.set_total(4, summed ? amount_text(filled.income_total) : QString());
    grid.set_total(5, summed ? amount_text(filled.expense_total) : QString());
    grid.set_total(6, summed ? amount_text(filled.balance) : QString());
    if (!summed) {
        ctx.ui.message_box(amount_sum_out_of_range);
    } else if (default_view && std::abs(filled.balance) <= largest_amount_cents) {
        // Only a balance of the range is a cash balance: the sum of several books may go beyond.
        ctx.数据库连接1.execute(QStringLiteral("UPDATE %1 SET [结余]=? WHERE [操作员]=?")
                                    .arg(quote_identifier(ctx.login.tables.cash)),
                                {amount_param(filled.balance), ctx.login.operator_name});
    }

    const grid_mode mode = ctx.login.mode;
    if ((mode == grid_mode::modify || mode == grid_mode::remove) && count == 0) {
        if (ctx.login.entry_window_open && ctx.entry_window != nullptr) {
            ctx.entry_window->set_row_label(QString());
        }
        ctx.ui.message_box(no_record_found);
        // The grid stays unbuilt, so the next fill is a full one.
        return;
    }
    place_cursor(ctx, count);
    view.close();
    ctx.login.grid_built = true;
}

void refresh_ledger(app_context& ctx) {
    ctx.login.grid_built = false;
    open_ledger_for_current_user(ctx);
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
    texts.net_amount = amount_difference_text(texts.income, texts.expense);
    texts.note = grid.cell_text(row, 7);
    texts.card = grid.cell_text(row, 8);
    texts.operator_name = grid.cell_text(row, 9);
    texts.id = grid.cell_text(row, 10);
    texts.bank = grid.cell_text(row, 11);
    ctx.entry_window->show_row(texts);
}

} // namespace fenvara
