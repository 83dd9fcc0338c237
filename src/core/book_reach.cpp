/*
 * Measures how far an operator's book can push its running totals. book_reach::change splits each
 * row into money brought in and money taken out, adding or removing both and latching an overflow.
 * read_book_totals walks the operator's rows once on the shared record set, filling the reach and
 * the cash sum. held_book_reach keeps the reach and reads it again only when the shared
 * connection's change count has moved.
 */
#include "book_reach.h"

#include "core/amounts.h"
#include "core/app_context.h"
#include "core/card_payment_rows.h"
#include "platform/sql_identifier.h"

#include <algorithm>

namespace fenvara {

void book_reach::change(const ledger_amounts& row, qint64 sign) {
    const qint64 expense = row.card_payment ? 0 : row.expense;
    // Example: income -200 and expense 300 give brought_in 0 and taken_out 500, while an expense
    // of -100 alone brings in 100.
    const qint64 brought_in = std::max<qint64>(row.income, 0) + std::max<qint64>(-expense, 0);
    const qint64 taken_out = std::max<qint64>(-row.income, 0) + std::max<qint64>(expense, 0);
    // Once the overflow is set, short-circuiting skips all further additions, and within_range
    // stays false.
    m_overflow = m_overflow || __builtin_add_overflow(m_in, sign * brought_in, &m_in) ||
                 __builtin_add_overflow(m_out, sign * taken_out, &m_out);
}

bool book_reach::within_range() const {
    return !m_overflow && m_in <= largest_amount_cents && m_out <= largest_amount_cents;
}

std::optional<book_totals> read_book_totals(app_context& ctx) {
    record_set& rows = ctx.记录集1;
    // One comparison a row tells the kinds apart: 1 a card payment, 0 any other kind, 2 none. A
    // row without a kind is no card payment, and no cash row either.
    if (!rows.open(QStringLiteral("select [收入],[支出],[结余],coalesce([消费方式]=?,2) as kind "
                                  "from %1 where [操作员]=?")
                       .arg(quote_identifier(ctx.login.tables.ledger)),
                   {card_payment_kind, ctx.login.operator_name})) {
        rows.close();
        return std::nullopt;
    }
    const int income = rows.field_index(QStringLiteral("收入"));
    const int expense = rows.field_index(QStringLiteral("支出"));
    const int net = rows.field_index(QStringLiteral("结余"));
    const int kind = rows.field_index(QStringLiteral("kind"));
    book_totals totals{{}, 0};
    rows.move_first();
    for (int i = 0; i < rows.record_count(); ++i) {
        const qint64 row_kind = rows.read_int(kind);
        totals.reach.add(
            {cents(rows.read_double(income)), cents(rows.read_double(expense)), row_kind == 1});
        // A cash sum once lost stays nullopt for the rest of the rows, while the reach still takes
        // every row. Rows of kind 2 and card payments never enter it.
        if (totals.cash_sum && row_kind == 0) {
            totals.cash_sum = amount_sum(*totals.cash_sum, cents(rows.read_double(net)));
        }
        rows.move_next();
    }
    rows.close();
    return totals;
}

std::optional<book_reach> read_book_reach(app_context& ctx) {
    std::optional<book_totals> totals = read_book_totals(ctx);
    if (!totals) {
        return std::nullopt;
    }
    return totals->reach;
}

book_reach* held_book_reach::current() {
    const int changes = m_ctx.数据库连接1.total_changes();
    // The first call always reads. A failed read leaves m_reach empty, so the next call reads
    // again.
    if (!m_reach || changes != m_changes_seen) {
        m_reach = read_book_reach(m_ctx);
        m_changes_seen = changes;
    }
    return m_reach ? &*m_reach : nullptr;
}

void held_book_reach::own_write_done() {
    // Taken after the run's own write, so the next current() does not read again for a change that
    // the caller has already added into the reach.
    m_changes_seen = m_ctx.数据库连接1.total_changes();
}

} // namespace fenvara
