/*
 * Maps each of the seven table kinds to its plain table name and back. plain_table_name gives the
 * name. classify_backup_table finds the kind whose plain name ends a table name. table_owner cuts
 * that plain name off to leave the user prefix. Both lookups rest on suffix matching against
 * plain_table_name, so a kind added to the enum needs a case in the switch and a place in the
 * order array.
 */
#include "backup_table_kinds.h"

#include <array>
#include <utility>

namespace fenvara {

QString plain_table_name(backup_table_kind kind) {
    switch (kind) {
    case backup_table_kind::ledger:
        return QStringLiteral("收支表");
    case backup_table_kind::users:
        return QStringLiteral("用户表");
    case backup_table_kind::bank_movements:
        return QStringLiteral("银行表");
    case backup_table_kind::cash:
        return QStringLiteral("现金表");
    case backup_table_kind::income_categories:
        return QStringLiteral("收入科目表");
    case backup_table_kind::expense_categories:
        return QStringLiteral("支出科目表");
    case backup_table_kind::bank_cards:
        return QStringLiteral("银行信息表");
    }
    return {};
}

QString table_owner(const QString& table_name, backup_table_kind kind) {
    const QString plain = plain_table_name(kind);
    // For the ledger kind, 张三收支表 gives 张三, while 收支表 itself or any name not ending in 收支表 gives an
    // empty owner.
    return table_name.endsWith(plain) ? table_name.chopped(plain.size()) : QString();
}

std::optional<backup_table_kind> classify_backup_table(const QString& table_name) {
    // The three-character ends are tested first, in this order, then the five-character ones.
    static constexpr std::array order{
        backup_table_kind::ledger,
        backup_table_kind::users,
        backup_table_kind::bank_movements,
        backup_table_kind::cash,
        backup_table_kind::income_categories,
        backup_table_kind::expense_categories,
        backup_table_kind::bank_cards,
    };
    // The first kind whose plain name ends the table name wins, and a name that matches none gives
    // nullopt.
    for (const backup_table_kind kind : order) {
        if (table_name.endsWith(plain_table_name(kind))) {
            return kind;
        }
    }
    return std::nullopt;
}

} // namespace fenvara
