#pragma once

#include "support/test_program.h"

#include <QStringList>
#include <gtest/gtest.h>
#include <vector>

namespace fenvara::testing {

inline const QString admin = QStringLiteral("系统管理员");
inline const QString admin_password = QStringLiteral("12345678");
inline const QString user_password = QStringLiteral("pw");

// Starts a program whose user table holds the users (each with the password "pw") and logs in as
// one of them; the users were added by the administrator in an earlier run.
inline void start_with_users(test_program& program, const QStringList& users,
                             const QString& login_as) {
    std::vector<std::pair<QString, QString>> accounts;
    for (const QString& user : users) {
        accounts.emplace_back(user, user_password);
    }
    program.seed_users(accounts);
    program.start_logged_in(login_as, login_as == admin ? admin_password : user_password);
}

// Per-user table mode is a setting written before the start; shared table mode is the default.
inline void set_table_mode(test_program& program, table_mode mode) {
    if (mode == table_mode::per_user) {
        program.write_settings(QStringLiteral("[tables]\nmode=per-user\n"));
    }
}

// A ledger row as a test writes it straight into a book; bank and card stay NULL unless given.
struct ledger_row {
    QString date;
    QString kind;
    QString income_category;
    QString expense_category;
    float income;
    float expense;
    QString note;
    sql_value bank = nullptr;
    sql_value card = nullptr;
    QString operator_name = QStringLiteral("ann");
};

inline void add_ledger_rows(test_program& program, const std::vector<ledger_row>& rows,
                            const QString& table = QStringLiteral("收支表")) {
    for (const ledger_row& row : rows) {
        ASSERT_TRUE(program.execute(
            QStringLiteral("insert into \"%1\" ([日期],[消费方式],[收入科目],[支出科目],"
                           "[收入],[支出],[结余],[说明],[银行],[卡号],[操作员]) "
                           "values (?,?,?,?,?,?,?,?,?,?,?)")
                .arg(table),
            {row.date, row.kind, row.income_category, row.expense_category, real32{row.income},
             real32{row.expense}, real32{row.income - row.expense}, row.note, row.bank, row.card,
             row.operator_name}))
            << program.ctx().数据库连接1.last_error().toStdString();
    }
}

} // namespace fenvara::testing
