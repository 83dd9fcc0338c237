/*
 * Builds the create statements of the account and book tables and, for each account but the
 * administrator's, creates the book tables and the cash row it still lacks. Every create statement
 * goes through create_statement, which puts the shared key column first. Whether a table exists is
 * asked of the MSysObjects catalogue through ctx.记录集1, which each check opens and closes again.
 * Creations run on ctx.数据库连接1.
 */
#include "schema.h"

#include "core/amounts.h"
#include "core/app_context.h"
#include "core/spaces.h"
#include "core/working_database.h"
#include "platform/sql_identifier.h"

namespace fenvara {

namespace {

const QString key_column =
    QStringLiteral("编号 COUNTER(10, 5) CONSTRAINT PK_TVIPLevel26 PRIMARY KEY");

QString create_statement(const QString& table, const QString& columns) {
    // The caller's columns follow the key column after a comma, so they must not begin with one:
    // for a cash table this gives "create table <quoted name> (编号 COUNTER..., 结余 REAL,操作员
    // varchar(10))".
    return QStringLiteral("create table %1 (%2,%3)")
        .arg(quote_identifier(table), key_column, columns);
}

} // namespace

QString user_table_create_statement() {
    return create_statement(user_table, QStringLiteral("用户名 varchar(10),密码 varchar(128)"));
}

QString ledger_table_create_statement(const QString& table) {
    return create_statement(
        table, QStringLiteral("日期 varchar(10),消费方式 varchar(8),说明 varchar(40),"
                              "收入科目 varchar(10),支出科目 varchar(10),收入 REAL ,支出 REAL,"
                              "结余 REAL,卡号 varchar(20),操作员 varchar(10),银行 varchar(8)"));
}

// For the table 张三收支表 the index is named "张三收支表 日期顺序", and both names are quoted.
QString ledger_index_statement(const QString& table) {
    // The name holds a space, which no table name has, so it cannot take a table's name.
    return QStringLiteral("CREATE INDEX IF NOT EXISTS %1 ON %2 ([日期])")
        .arg(quote_identifier(table + QStringLiteral(" 日期顺序")), quote_identifier(table));
}

QString cash_table_create_statement(const QString& table) {
    return create_statement(table, QStringLiteral("结余 REAL,操作员 varchar(10)"));
}

QString bank_movement_table_create_statement(const QString& table) {
    return create_statement(
        table, QStringLiteral("日期 varchar(10),银行 varchar(10),卡号 varchar(20),存款 REAL,"
                              "取款 REAL,结余 REAL,说明 varchar(10),操作员 varchar(10)"));
}

QString bank_card_table_create_statement(const QString& table) {
    return create_statement(table,
                            QStringLiteral("银行 VARCHAR(10),卡号 VARCHAR(20),地址 VARCHAR(50)"));
}

QString category_table_create_statement(const QString& table, const QString& column) {
    return create_statement(table, quote_identifier(column) + QStringLiteral(" VARCHAR(10)"));
}

std::optional<int> count_tables_named(record_set& rows, const QString& name) {
    if (!rows.open(QStringLiteral("SELECT count(*) AS [数量] FROM MSysObjects WHERE name=?"),
                   {name})) {
        return std::nullopt;
    }
    // The single row of the count carries it under 数量. The record set is closed so that the next
    // check can open it again.
    const auto count = static_cast<int>(rows.read_int(QStringLiteral("数量")));
    rows.close();
    return count;
}

table_names get_table_names_for_user(const QString& user_name, table_mode mode) {
    // In per_user mode every name starts with the user name without its blanks, so "张 三" gets
    // 张三收支表 and so on. Otherwise every user gets the same six bare names.
    const QString prefix = mode == table_mode::per_user ? remove_all_spaces(user_name) : QString();
    // Aggregate initialisation fills table_names in the order of its members, so this list must
    // keep that order.
    return {prefix + QStringLiteral("收支表"),     prefix + QStringLiteral("现金表"),
            prefix + QStringLiteral("银行表"),     prefix + QStringLiteral("收入科目表"),
            prefix + QStringLiteral("支出科目表"), prefix + QStringLiteral("银行信息表")};
}

void ensure_category_table(app_context& ctx, const QString& table, const QString& column) {
    // A catalogue query that fails yields no value, which is not equal to 0, so then nothing is
    // created.
    if (count_tables_named(ctx.记录集1, table) == 0) {
        ctx.数据库连接1.execute(category_table_create_statement(table, column));
    }
}

namespace {

void ensure_table(app_context& ctx, const QString& table, const QString& create_statement) {
    if (count_tables_named(ctx.记录集1, table) == 0) {
        ctx.数据库连接1.execute(create_statement);
    }
}

void ensure_cash_row(app_context& ctx, const QString& table, const QString& user_name) {
    const std::optional<int> tables = count_tables_named(ctx.记录集1, table);
    // When the catalogue cannot be read, no table is made and no row is written.
    if (!tables) {
        return;
    }
    const QString insert_row = QStringLiteral("insert into %1 ([结余],[操作员]) values (?,?)")
                                   .arg(quote_identifier(table));
    const sql_params row{amount_param(0), user_name};
    // A new cash table gets the user's row with a zero balance, but only once the create has
    // succeeded.
    if (*tables == 0) {
        if (ctx.数据库连接1.execute(cash_table_create_statement(table))) {
            ctx.数据库连接1.execute(insert_row, row);
        }
        return;
    }
    record_set& rows = ctx.记录集1;
    // An existing table gets the row only when it holds none for this user, so running the
    // provisioning again never adds a second one.
    if (!rows.open(QStringLiteral("select count(*) AS [数量] from %1 where [操作员]=?")
                       .arg(quote_identifier(table)),
                   {user_name})) {
        return;
    }
    const qint64 cash_rows = rows.read_int(QStringLiteral("数量"));
    rows.close();
    if (cash_rows == 0) {
        ctx.数据库连接1.execute(insert_row, row);
    }
}

} // namespace

void provision_user_tables(app_context& ctx) {
    if (is_administrator(ctx.login)) {
        return;
    }
    connection& users_db = ctx.数据库连接2;
    record_set& users = ctx.记录集2;
    // The user list is read on the second connection and 记录集2 because every ensure step opens and
    // closes 记录集1. Sharing it would lose the list's cursor.
    users_db.open(working_database_file(ctx), ctx.config.database_password);
    users.attach(users_db);
    users.open(QStringLiteral("select * from [用户表] where [用户名] <>'系统管理员'"));
    users.move_first();
    const int count = users.record_count();
    for (int i = 0; i < count; ++i) {
        const QString user_name = users.read_text(QStringLiteral("用户名"));
        const table_names tables = get_table_names_for_user(user_name, ctx.login.tables_mode);
        ensure_table(ctx, tables.ledger, ledger_table_create_statement(tables.ledger));
        // This runs on every pass, after the ledger is sure to exist. IF NOT EXISTS makes it do
        // nothing on a table that already has the index, and adds the index to an older table.
        ctx.数据库连接1.execute(ledger_index_statement(tables.ledger));
        ensure_cash_row(ctx, tables.cash, user_name);
        ensure_table(ctx, tables.bank_movements,
                     bank_movement_table_create_statement(tables.bank_movements));
        ensure_table(ctx, tables.bank_cards, bank_card_table_create_statement(tables.bank_cards));
        ensure_category_table(ctx, tables.income_categories, QStringLiteral("收入科目"));
        ensure_category_table(ctx, tables.expense_categories, QStringLiteral("支出科目"));
        users.move_next();
    }
    users.close();
    users_db.close();
}

} // namespace fenvara
