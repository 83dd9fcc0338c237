#pragma once

#include "core/card_reach.h"

#include <QString>
#include <QtGlobal>
#include <optional>

namespace fenvara {

struct app_context;

// The payment kinds of a ledger row that the entry window writes.
inline const QString cash_payment_kind = QStringLiteral("现金消费");
inline const QString card_payment_kind = QStringLiteral("刷卡消费");
// The kinds of the mirror rows that deposits and withdrawals write; only the deposit window
// writes, changes or deletes them.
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

// What a card payment row holds: its expense taken from the card and nothing else, 结余 being
// 存款 − 取款 as every reader of the card (a restore among them) works it out. A card payment
// brings no income onto the card.
inline card_amounts card_payment_amounts(qint64 withdrawal) {
    return {0, withdrawal, -withdrawal};
}

// One stored card payment row of the operator, as it stands: rows written by older runs may hold
// another 结余 than card_payment_amounts() gives.
struct stored_card_payment {
    qint64 id = 0;
    card_amounts amounts;
};

// The first (by 编号) of the operator's card payment rows with these values, so that a statement
// touches one row only, even where two equal card payments have two equal rows. Nothing inside
// when no row has them; nothing at all when the table cannot be read.
std::optional<std::optional<stored_card_payment>>
find_card_payment_row(app_context& ctx, const card_payment_key& key);

// Writes the card payment row of a card entry into the operator's bank movement table; 存款
// stays empty.
bool insert_card_payment_row(app_context& ctx, const card_payment_key& row);

// Rewrites the operator's card payment row with this 编号 to the values now; 存款 becomes 0.
bool update_card_payment_row(app_context& ctx, qint64 id, const card_payment_key& now);

// Deletes the operator's card payment row with this 编号.
bool delete_card_payment_row(app_context& ctx, qint64 id);

// Deletes one card payment row of the operator with these values. Finding none is not a failure.
bool delete_one_card_payment_row(app_context& ctx, const card_payment_key& key);

} // namespace fenvara
