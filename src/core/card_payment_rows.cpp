#include "card_payment_rows.h"

#include "core/amounts.h"
#include "core/app_context.h"
#include "platform/sql_identifier.h"

#include <optional>

namespace fenvara {

namespace {

QString bank_movements(const app_context& ctx) {
    return quote_identifier(ctx.login.tables.bank_movements);
}

// The 编号 of the first of the operator's rows with these values, so that a statement touches one
// row only; none when no row has them. The texts are compared by the database, the amount here by
// its cents. False when the table cannot be read.
bool find_one_row(app_context& ctx, const card_payment_key& key, std::optional<qint64>& found) {
    record_set& rows = ctx.记录集1;
    found.reset();
    if (!rows.open(QStringLiteral("SELECT [编号],[取款] FROM %1 WHERE [日期]=? AND [银行]=? AND "
                                  "[卡号]=? AND [说明]=? AND [操作员]=? ORDER BY [编号]")
                       .arg(bank_movements(ctx)),
                   {key.date, key.bank, key.card, key.note, ctx.login.operator_name})) {
        return false;
    }
    rows.move_first();
    for (int i = 0; i < rows.record_count() && !found; ++i) {
        if (read_cents(rows, QStringLiteral("取款")) == key.withdrawal) {
            found = rows.read_int(QStringLiteral("编号"));
        }
        rows.move_next();
    }
    rows.close();
    return true;
}

} // namespace

bool insert_card_payment_row(app_context& ctx, const card_payment_key& row, qint64 net_amount) {
    return ctx.数据库连接1.execute(
        QStringLiteral("insert into %1 ([日期],[银行],[卡号],[取款],[结余],[说明],[操作员]) "
                       "values (?,?,?,?,?,?,?)")
            .arg(bank_movements(ctx)),
        {row.date, row.bank, row.card, amount_param(row.withdrawal), amount_param(net_amount),
         row.note, ctx.login.operator_name});
}

bool delete_one_card_payment_row(app_context& ctx, const card_payment_key& key) {
    std::optional<qint64> id;
    return find_one_row(ctx, key, id) &&
           (!id ||
            ctx.数据库连接1.execute(
                QStringLiteral("delete from %1 where [编号]=?").arg(bank_movements(ctx)), {*id}));
}

bool update_one_card_payment_row(app_context& ctx, const card_payment_key& key,
                                 const card_payment_key& now, qint64 net_amount) {
    std::optional<qint64> id;
    return find_one_row(ctx, key, id) &&
           (!id || ctx.数据库连接1.execute(
                       QStringLiteral("update %1 set [日期]=?,[银行]=?,[卡号]=?,[存款]=0,[取款]=?,"
                                      "[结余]=? where [编号]=?")
                           .arg(bank_movements(ctx)),
                       {now.date, now.bank, now.card, amount_param(now.withdrawal),
                        amount_param(net_amount), *id}));
}

} // namespace fenvara
