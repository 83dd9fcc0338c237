#pragma once

#include <QString>
#include <QtGlobal>

namespace fenvara {

struct app_context;

// The payment kinds of a ledger row that the entry window writes.
inline const QString cash_payment_kind = QStringLiteral("现金消费");
inline const QString card_payment_kind = QStringLiteral("刷卡消费");
// The kinds of the mirror rows that deposits and withdrawals write; only the deposit window
// changes or deletes them.
inline const QString deposit_kind = QStringLiteral("存款");
inline const QString withdrawal_kind = QStringLiteral("取款");

inline bool is_bank_mirror_kind(const QString& kind) {
    return kind == deposit_kind || kind == withdrawal_kind;
}

// A card payment's row in the bank movement table, found by equal values: the table has no link
// to the ledger row that it pairs with. The amount matches by its cents, so a row written as a
// 32-bit real long ago still pairs with the same amount read now.
struct card_payment_key {
    QString date;
    QString bank;
    QString card;
    qint64 withdrawal = 0; // the ledger row's 支出, in whole cents
    QString note = card_payment_kind;
};

// Writes the card payment row of a new card entry into the operator's bank movement table;
// 存款 stays empty.
bool insert_card_payment_row(app_context& ctx, const card_payment_key& row, qint64 net_amount);

// Deletes one card payment row of the operator with these values, even where two equal card
// payments have two equal rows. Finding none is not a failure.
bool delete_one_card_payment_row(app_context& ctx, const card_payment_key& key);

// Rewrites one card payment row of the operator with these values.
bool update_one_card_payment_row(app_context& ctx, const card_payment_key& key,
                                 const card_payment_key& now, qint64 net_amount);

} // namespace fenvara
