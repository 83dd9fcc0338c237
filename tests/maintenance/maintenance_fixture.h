/*
 * Shared helpers for the backup merge tests. They pick a table's column list and creating
 * statement from the ending of its name, so a per-user name such as bob收支表 is handled like its
 * plain one. They also fill a table through a connection with bound values, read a table back as
 * texts, and make a keyed backup file holding chosen tables. Every sql_params row a test passes
 * must hold one value per column that columns_of lists, in that order.
 */
#pragma once

#include "core/schema.h"
#include "platform/connection.h"
#include "platform/settings.h"
#include "support/book_fixture.h"

#include <QDir>
#include <QFile>
#include <QStringList>
#include <gtest/gtest.h>
#include <vector>

namespace fenvara::testing {

// Operator names used across the tests, both as 操作员 values and, in per-user mode, as table-name
// prefixes.
inline const QString ann = QStringLiteral("ann");
inline const QString bob = QStringLiteral("bob");

// The columns each kind's table is filled and read with in these tests.
inline QString columns_of(const QString& plain_table) {
    // Matching by ending lets a prefixed name take its plain table's columns; the endings do not
    // overlap, so no check hides a later one.
    if (plain_table.endsWith(QStringLiteral("收支表"))) {
        return QStringLiteral("[日期],[消费方式],[说明],[收入科目],[支出科目],[银行],[卡号],[收入],"
                              "[支出],[结余],[操作员]");
    }
    if (plain_table.endsWith(QStringLiteral("银行信息表"))) {
        return QStringLiteral("[银行],[卡号],[地址]");
    }
    if (plain_table.endsWith(QStringLiteral("银行表"))) {
        return QStringLiteral("[日期],[银行],[卡号],[存款],[取款],[结余],[说明],[操作员]");
    }
    if (plain_table.endsWith(QStringLiteral("现金表"))) {
        return QStringLiteral("[结余],[操作员]");
    }
    if (plain_table.endsWith(QStringLiteral("收入科目表"))) {
        return QStringLiteral("[收入科目]");
    }
    if (plain_table.endsWith(QStringLiteral("支出科目表"))) {
        return QStringLiteral("[支出科目]");
    }
    // Every name matching none of the endings, 用户表 included, is read as the user table.
    return QStringLiteral("[用户名],[密码]");
}

// Picks the statement by the same endings as columns_of, passing the full name so a prefixed table
// is created under that name; the two category kinds differ only in their column.
inline QString create_statement_of(const QString& table) {
    if (table.endsWith(QStringLiteral("收支表"))) {
        return ledger_table_create_statement(table);
    }
    if (table.endsWith(QStringLiteral("银行信息表"))) {
        return bank_card_table_create_statement(table);
    }
    if (table.endsWith(QStringLiteral("银行表"))) {
        return bank_movement_table_create_statement(table);
    }
    if (table.endsWith(QStringLiteral("现金表"))) {
        return cash_table_create_statement(table);
    }
    if (table.endsWith(QStringLiteral("收入科目表"))) {
        return category_table_create_statement(table, QStringLiteral("收入科目"));
    }
    if (table.endsWith(QStringLiteral("支出科目表"))) {
        return category_table_create_statement(table, QStringLiteral("支出科目"));
    }
    // The user table's statement takes no name, so any unmatched name makes the user table.
    return user_table_create_statement();
}

inline void insert_rows(connection& db, const QString& table, const std::vector<sql_params>& rows) {
    const QString columns = columns_of(table);
    // One placeholder per column: the ledger's eleven columns hold ten commas, giving eleven
    // question marks.
    const QString marks = QStringList(columns.count(u',') + 1, QStringLiteral("?")).join(u',');
    for (const sql_params& row : rows) {
        // A failed insert returns from this helper only, not from the calling test, and prints the
        // connection's last error.
        ASSERT_TRUE(db.execute(
            QStringLiteral("insert into [%1] (%2) values (%3)").arg(table, columns, marks), row))
            << db.last_error().toStdString();
    }
}

// A table's rows in the tests' column order, oldest first, each as its texts.
inline std::vector<QStringList> table_rows(test_program& program, const QString& table,
                                           const QString& where = {}) {
    // The where text is spliced in raw ahead of the ordering by 编号, so a caller passes it with its
    // where keyword; empty reads the whole table.
    return program.query(QStringLiteral("select %1 from [%2] %3 order by [编号]")
                             .arg(columns_of(table), table, where));
}

// A database file as an earlier backup would hold it, made keyed with the default password.
inline void make_database_file(const QString& path, const QStringList& tables) {
    // The backup's folder may not exist yet.
    QDir().mkpath(QFileInfo(path).absolutePath());
    ASSERT_TRUE(connection::create_empty(path, settings::default_password));
    connection db;
    ASSERT_TRUE(db.open(path, settings::default_password));
    // Each table is made under its own, possibly prefixed, name.
    for (const QString& table : tables) {
        ASSERT_TRUE(db.execute(create_statement_of(table))) << db.last_error().toStdString();
    }
}

} // namespace fenvara::testing
