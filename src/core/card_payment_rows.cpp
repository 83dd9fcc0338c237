#include "card_payment_rows.h"

#include "core/app_context.h"
#include "platform/sql_identifier.h"

namespace fenvara {

namespace {

QString bank_movements(const app_context& ctx) {
    return quote_identifier(ctx.login.tables.bank_movements);
}

// The 编号 of the first matching row, so that a statement touches one row only.
QString one_row_of(const app_context& ctx) {
    return QStringLiteral("(SELECT [编号] FROM %1 WHERE [日期]=? AND [银行]=? AND [卡号]=? AND "
                          "[取款]=? AND [说明]=? AND [操作员]=? LIMIT 1)")
        .arg(bank_movements(ctx));
}

sql_params key_params(const app_context& ctx, const card_payment_key& key) {
    return {
        key.date, key.bank, key.card, real32{key.withdrawal}, key.note, ctx.login.operator_name};
}

} // namespace

bool insert_card_payment_row(app_context& ctx, const card_payment_key& row, float net_amount) {
    return ctx.数据库连接1.execute(
        QStringLiteral("insert into %1 ([日期],[银行],[卡号],[取款],[结余],[说明],[操作员]) "
                       "values (?,?,?,?,?,?,?)")
            .arg(bank_movements(ctx)),
        {row.date, row.bank, row.card, real32{row.withdrawal}, real32{net_amount}, row.note,
         ctx.login.operator_name});
}

bool delete_one_card_payment_row(app_context& ctx, const card_payment_key& key) {
    return ctx.数据库连接1.execute(
        QStringLiteral("delete from %1 where [编号]=%2").arg(bank_movements(ctx), one_row_of(ctx)),
        key_params(ctx, key));
}

bool update_one_card_payment_row(app_context& ctx, const card_payment_key& key,
                                 const card_payment_key& now, float net_amount) {
    sql_params params{now.date, now.bank, now.card, real32{now.withdrawal}, real32{net_amount}};
    for (sql_value& value : key_params(ctx, key)) {
        params.push_back(std::move(value));
    }
    return ctx.数据库连接1.execute(
        QStringLiteral("update %1 set [日期]=?,[银行]=?,[卡号]=?,[存款]=0,[取款]=?,[结余]=? "
                       "where [编号]=%2")
            .arg(bank_movements(ctx), one_row_of(ctx)),
        params);
}

} // namespace fenvara
