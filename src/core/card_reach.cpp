/*
 * Bounds the sums of a card's movements by summing, for each column, the amounts at or above zero
 * and the sizes of those below zero, each in its own slot, so within_range covers every partial
 * sum in any order. read_card_reach reads every row of the card on the shared record set and adds
 * each one.
 */
#include "card_reach.h"

#include "core/amounts.h"
#include "core/app_context.h"
#include "platform/sql_identifier.h"

#include <algorithm>

namespace fenvara {

void card_reach::change_column(std::size_t column, qint64 amount, qint64 sign) {
    // Slot 2×column holds the amounts at or above zero, and slot 2×column+1 the sizes of those
    // below. A balance of −500 adds 500 to slot 5.
    qint64& reach = m_reach[2 * column + (amount < 0 ? 1 : 0)];
    // The size of an amount of the book's range always fits; one beyond it is out of range anyway.
    const qint64 size = amount < 0 ? -std::max(amount, -largest_amount_cents - 1) : amount;
    // remove passes a sign of −1. Once any addition overflows, the flag stays set.
    m_overflow = m_overflow || __builtin_add_overflow(reach, sign * size, &reach);
}

void card_reach::change(const card_amounts& row, qint64 sign) {
    change_column(0, row.deposit, sign);
    change_column(1, row.withdrawal, sign);
    change_column(2, row.balance, sign);
}

bool card_reach::within_range() const {
    return !m_overflow &&
           std::ranges::all_of(m_reach, [](qint64 reach) { return reach <= largest_amount_cents; });
}

std::optional<card_reach> read_card_reach(app_context& ctx, const QString& card) {
    record_set& rows = ctx.记录集1;
    if (!rows.open(QStringLiteral("select [存款],[取款],[结余] from %1 where [卡号]=?")
                       .arg(quote_identifier(ctx.login.tables.bank_movements)),
                   {card})) {
        rows.close();
        return std::nullopt;
    }
    // The field indexes are looked up once and reused for every row.
    const int deposit = rows.field_index(QStringLiteral("存款"));
    const int withdrawal = rows.field_index(QStringLiteral("取款"));
    const int balance = rows.field_index(QStringLiteral("结余"));
    card_reach reach;
    rows.move_first();
    for (int i = 0; i < rows.record_count(); ++i) {
        // The stored doubles are turned into whole cents before they are summed.
        reach.add({cents(rows.read_double(deposit)), cents(rows.read_double(withdrawal)),
                   cents(rows.read_double(balance))});
        rows.move_next();
    }
    rows.close();
    return reach;
}

} // namespace fenvara
