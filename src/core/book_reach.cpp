#include "book_reach.h"

#include "core/amounts.h"
#include "core/app_context.h"
#include "core/card_payment_rows.h"
#include "platform/sql_identifier.h"

#include <algorithm>

namespace fenvara {

void book_reach::change(const ledger_amounts& row, qint64 sign) {
    const qint64 expense = row.card_payment ? 0 : row.expense;
    const qint64 brought_in = std::max<qint64>(row.income, 0) + std::max<qint64>(-expense, 0);
    const qint64 taken_out = std::max<qint64>(-row.income, 0) + std::max<qint64>(expense, 0);
    m_overflow = m_overflow || __builtin_add_overflow(m_in, sign * brought_in, &m_in) ||
                 __builtin_add_overflow(m_out, sign * taken_out, &m_out);
}

bool book_reach::within_range() const {
    return !m_overflow && m_in <= largest_amount_cents && m_out <= largest_amount_cents;
}

std::optional<book_reach> read_book_reach(app_context& ctx) {
    record_set& rows = ctx.记录集1;
    if (!rows.open(QStringLiteral("select [收入],[支出],ifnull([消费方式],'')=? as card "
                                  "from %1 where [操作员]=?")
                       .arg(quote_identifier(ctx.login.tables.ledger)),
                   {card_payment_kind, ctx.login.operator_name})) {
        rows.close();
        return std::nullopt;
    }
    const int income = rows.field_index(QStringLiteral("收入"));
    const int expense = rows.field_index(QStringLiteral("支出"));
    const int card = rows.field_index(QStringLiteral("card"));
    book_reach reach;
    rows.move_first();
    for (int i = 0; i < rows.record_count(); ++i) {
        reach.add({cents(rows.read_double(income)), cents(rows.read_double(expense)),
                   rows.read_int(card) != 0});
        rows.move_next();
    }
    rows.close();
    return reach;
}

} // namespace fenvara
