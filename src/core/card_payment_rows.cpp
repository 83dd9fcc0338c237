/*
 * Reads and writes card payment rows in the operator's bank movement table, whose name is quoted
 * from the login. Deleting by values goes through find_card_payment_row, which picks the lowest-编号
 * matching row, and then deletes that single row by its 编号. Every statement is limited to the
 * logged-in operator's rows. Updates and deletes count as done only when exactly one row changed.
 */
#include "card_payment_rows.h"

#include "core/amounts.h"
#include "core/app_context.h"
#include "platform/sql_identifier.h"

namespace fenvara {

namespace {

QString bank_movements(const app_context& ctx) {
    return quote_identifier(ctx.login.tables.bank_movements);
}

} // namespace

std::optional<std::optional<stored_card_payment>>
find_card_payment_row(app_context& ctx, const card_payment_key& key) {
    // Uses the shared record set, and closes it again on every path out.
    record_set& rows = ctx.记录集1;
    // The texts are compared by the database, the amount here by its cents.
    if (!rows.open(
            QStringLiteral("SELECT [编号],[存款],[取款],[结余] FROM %1 WHERE [日期]=? AND "
                           "[银行]=? AND [卡号]=? AND [说明]=? AND [操作员]=? ORDER BY [编号]")
                .arg(bank_movements(ctx)),
            {key.date, key.bank, key.card, key.note, ctx.login.operator_name})) {
        // A failed open yields the outer nullopt, which callers read as an unreadable table; this
        // is distinct from an inner empty result.
        rows.close();
        return std::nullopt;
    }
    std::optional<stored_card_payment> found;
    rows.move_first();
    // The loop stops at the first row whose cents match. Rows come ordered by 编号, so if rows 5 and
    // 9 both hold 1250 cents, row 5 is chosen.
    for (int i = 0; i < rows.record_count() && !found; ++i) {
        if (read_cents(rows, QStringLiteral("取款")) == key.withdrawal) {
            // The withdrawal kept is the key's own, equal in cents to the stored one; deposit and
            // balance are taken as stored.
            found = stored_card_payment{rows.read_int(QStringLiteral("编号")),
                                        {read_cents(rows, QStringLiteral("存款")), key.withdrawal,
                                         read_cents(rows, QStringLiteral("结余"))}};
        }
        rows.move_next();
    }
    rows.close();
    return found;
}

bool insert_card_payment_row(app_context& ctx, const card_payment_key& row) {
    // 存款 is not in the column list, so the insert does not write it.
    const card_amounts amounts = card_payment_amounts(row.withdrawal);
    return ctx.数据库连接1.execute(
        QStringLiteral("insert into %1 ([日期],[银行],[卡号],[取款],[结余],[说明],[操作员]) "
                       "values (?,?,?,?,?,?,?)")
            .arg(bank_movements(ctx)),
        {row.date, row.bank, row.card, amount_param(amounts.withdrawal),
         amount_param(amounts.balance), row.note, ctx.login.operator_name});
}

bool update_card_payment_row(app_context& ctx, qint64 id, const card_payment_key& now) {
    const card_amounts amounts = card_payment_amounts(now.withdrawal);
    // Unlike the insert, the update writes 存款 explicitly. The changes() test makes an 编号 that
    // belongs to another operator, or to no row, count as a failure.
    return ctx.数据库连接1.execute(
               QStringLiteral("update %1 set [日期]=?,[银行]=?,[卡号]=?,[存款]=?,[取款]=?,[结余]=? "
                              "where [编号]=? and [操作员]=?")
                   .arg(bank_movements(ctx)),
               {now.date, now.bank, now.card, amount_param(amounts.deposit),
                amount_param(amounts.withdrawal), amount_param(amounts.balance), id,
                ctx.login.operator_name}) &&
           ctx.数据库连接1.changes() == 1;
}

bool delete_card_payment_row(app_context& ctx, qint64 id) {
    return ctx.数据库连接1.execute(QStringLiteral("delete from %1 where [编号]=? and [操作员]=?")
                                       .arg(bank_movements(ctx)),
                                   {id, ctx.login.operator_name}) &&
           ctx.数据库连接1.changes() == 1;
}

bool delete_one_card_payment_row(app_context& ctx, const card_payment_key& key) {
    const auto found = find_card_payment_row(ctx, key);
    // Returns false only when the table could not be read or the delete failed. When no row
    // matches, the inner value is empty, !*found is true, and the result is true.
    return found && (!*found || delete_card_payment_row(ctx, (*found)->id));
}

} // namespace fenvara
