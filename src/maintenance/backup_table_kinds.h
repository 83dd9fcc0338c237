#pragma once

#include <QString>
#include <optional>

namespace fenvara {

// The seven kinds of table that a restore can merge, named by their plain table names.
enum class backup_table_kind {
    ledger,             // 收支表
    users,              // 用户表
    bank_movements,     // 银行表
    cash,               // 现金表
    income_categories,  // 收入科目表
    expense_categories, // 支出科目表
    bank_cards,         // 银行信息表
};

// The kind of a backup table by how its name ends, whatever user prefix it carries; nothing for a
// table that some other program added. 银行信息表 ends in 信息表, so it is no 银行表.
std::optional<backup_table_kind> classify_backup_table(const QString& table_name);

QString plain_table_name(backup_table_kind kind);

// The user whose table this is, as per-user tables are named (the user's name, then the kind's
// plain name); empty for a plain name, which no single user owns.
QString table_owner(const QString& table_name, backup_table_kind kind);

} // namespace fenvara
