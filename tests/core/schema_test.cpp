/*
 * Tests how users' tables are provisioned. start_with_users creates the accounts and logs one in;
 * the tests then list user tables from MSysObjects and read the rows of [现金表]. Shared mode gives
 * every user one set of six tables with a cash row per user. Per-user mode gives each user six
 * tables named after the user with spaces removed. Other tests check that the ledger views read
 * their order from an index, how names map to tables, and that unusual user names only ever name
 * tables.
 */
#include "core/schema.h"
#include "support/book_fixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace fenvara::testing {
namespace {

using ::testing::UnorderedElementsAreArray;

// Lists the tables whose MSysObjects row has type=1 and flags=0, taking the name from the first
// column.
QStringList table_list(test_program& program) {
    QStringList names;
    for (const QStringList& row :
         program.query(QStringLiteral("SELECT name FROM MSysObjects WHERE type=1 and flags=0"))) {
        names << row[0];
    }
    return names;
}

// The six tables of one book. The prefix is the user's name in per-user mode and empty in shared
// mode.
QStringList plain_tables(const QString& prefix = {}) {
    QStringList names;
    for (const char* name :
         {"收支表", "现金表", "银行表", "银行信息表", "收入科目表", "支出科目表"}) {
        names << prefix + QString::fromUtf8(name);
    }
    return names;
}

TEST(provisioning, the_administrators_logins_create_no_table) {
    test_program program;
    // With no users besides the administrator, only the user table exists.
    start_with_users(program, {}, admin);
    EXPECT_THAT(table_list(program), UnorderedElementsAreArray({QStringLiteral("用户表")}));
}

TEST(provisioning, shared_mode_creates_the_plain_tables_once_and_a_cash_row_for_every_user) {
    test_program program;
    start_with_users(program, {QStringLiteral("ann"), QStringLiteral("bo")}, QStringLiteral("ann"));

    EXPECT_THAT(table_list(program),
                UnorderedElementsAreArray(plain_tables() << QStringLiteral("用户表")));
    EXPECT_THAT(program.query(QStringLiteral("select [操作员],[结余] from [现金表]")),
                UnorderedElementsAreArray({QStringList{"ann", "0"}, QStringList{"bo", "0"}}));
}

// Two users give 6 × 2 tables, plus the user table.
TEST(provisioning, per_user_mode_gives_every_user_six_tables_and_one_cash_row) {
    test_program program;
    program.write_settings(QStringLiteral("[tables]\nmode=per-user\n"));
    start_with_users(program, {QStringLiteral("ann"), QStringLiteral("bo")}, QStringLiteral("ann"));

    EXPECT_THAT(table_list(program), UnorderedElementsAreArray(plain_tables(QStringLiteral("ann"))
                                                               << plain_tables(QStringLiteral("bo"))
                                                               << QStringLiteral("用户表")));
    for (const QString& user : {QStringLiteral("ann"), QStringLiteral("bo")}) {
        EXPECT_EQ(program.query(QStringLiteral("select [操作员],[结余] from [%1现金表]").arg(user)),
                  std::vector<QStringList>{QStringList({user, "0"})});
    }
}

TEST(provisioning, a_stored_name_with_inner_spaces_names_its_tables_without_them) {
    test_program program;
    program.write_settings(QStringLiteral("[tables]\nmode=per-user\n"));
    start_with_users(program, {QStringLiteral("li ming")}, QStringLiteral("li ming"));

    EXPECT_TRUE(table_list(program).contains(QStringLiteral("liming收支表")));
    // The table name drops the space, but the cash row keeps the stored name "li ming".
    EXPECT_EQ(program.query(QStringLiteral("select [操作员] from [liming现金表]")),
              std::vector<QStringList>{QStringList{"li ming"}});
}

TEST(provisioning, adds_only_the_missing_cash_rows_and_keeps_existing_tables) {
    test_program program;
    start_with_users(program, {QStringLiteral("a")}, QStringLiteral("a"));
    program.execute(QStringLiteral("update [现金表] set [结余]=? where [操作员]='a'"),
                    {real32{12.5f}});
    // b is added after provisioning, so b has no cash row yet.
    program.add_user(QStringLiteral("b"), user_password);

    provision_user_tables(program.ctx());

    // Provisioning again adds b's row and leaves a's 12.5 untouched.
    EXPECT_THAT(program.query(QStringLiteral("select [操作员],[结余] from [现金表]")),
                UnorderedElementsAreArray({QStringList{"a", "12.5"}, QStringList{"b", "0"}}));
}

TEST(provisioning, a_missing_table_is_created_beside_a_cash_table_that_exists) {
    test_program program;
    start_with_users(program, {QStringLiteral("a")}, QStringLiteral("a"));
    program.execute(QStringLiteral("drop table [银行表]"));

    provision_user_tables(program.ctx());

    EXPECT_TRUE(table_list(program).contains(QStringLiteral("银行表")));
    // The existing cash table still holds one row, not a second copy of a's.
    EXPECT_EQ(program.query(QStringLiteral("select count(*) from [现金表]"))[0][0], "1");
}

// --- the ledger views' index ------------------------------------------------------------------

struct view_index_case {
    const char* name;
    bool per_user;
    // The ledger table was made by an earlier version, without the index.
    bool made_before;
};

void PrintTo(const view_index_case& c, std::ostream* os) {
    *os << c.name;
}

class ledger_view_order : public ::testing::TestWithParam<view_index_case> {};

// A view that sorts the whole table on every fill is what makes a large book slow: the order of
// the default view and the date condition of the period views come from an index.
TEST_P(ledger_view_order, comes_from_an_index_and_not_from_a_sort_of_the_table) {
    const view_index_case& c = GetParam();
    test_program program;
    if (c.per_user) {
        program.write_settings(QStringLiteral("[tables]\nmode=per-user\n"));
    }
    start_with_users(program, {QStringLiteral("ann")}, QStringLiteral("ann"));
    const QString table = c.per_user ? QStringLiteral("[ann收支表]") : QStringLiteral("[收支表]");
    // Rebuilds the ledger table from its create statement and then provisions again. The index
    // must then come from provisioning.
    if (c.made_before) {
        ASSERT_TRUE(program.execute(QStringLiteral("drop table ") + table));
        ASSERT_TRUE(program.execute(ledger_table_create_statement(
            c.per_user ? QStringLiteral("ann收支表") : QStringLiteral("收支表"))));
        provision_user_tables(program.ctx());
    }

    const QString order = QStringLiteral(" ORDER BY [日期] ASC, [结余] DESC");
    // The default view, a period view with a date condition, and the unfiltered view with no
    // operator condition.
    const std::vector<std::pair<QString, sql_params>> views{
        {QStringLiteral("SELECT * FROM %1 WHERE [操作员]=?").arg(table) + order,
         {QStringLiteral("ann")}},
        {QStringLiteral("SELECT * FROM %1 WHERE [操作员]=? AND [日期]>=?").arg(table) + order,
         {QStringLiteral("ann"), QStringLiteral("2024-01-01")}},
        {QStringLiteral("SELECT * FROM %1").arg(table) + order, {}}};
    for (const auto& [statement, params] : views) {
        QStringList plan;
        for (const QStringList& step :
             program.query(QStringLiteral("EXPLAIN QUERY PLAN ") + statement, params)) {
            // Takes the detail text of each plan step; value() gives an empty string where a
            // column is missing.
            plan << step.value(3);
        }
        // Only the rows of one day may need sorting.
        EXPECT_FALSE(plan.join(u'\n').contains(QStringLiteral("TEMP B-TREE FOR ORDER BY")))
            << statement.toStdString() << ": " << plan.join(u'\n').toStdString();
        EXPECT_TRUE(plan.join(u'\n').contains(QStringLiteral("INDEX")))
            << statement.toStdString() << ": " << plan.join(u'\n').toStdString();
    }
    // The index is no table.
    EXPECT_THAT(table_list(program),
                UnorderedElementsAreArray(plain_tables(c.per_user ? QStringLiteral("ann") : "")
                                          << QStringLiteral("用户表")));
}

// Both table modes, each with the ledger table made now or made before.
INSTANTIATE_TEST_SUITE_P(cases, ledger_view_order,
                         ::testing::Values(view_index_case{"shared", false, false},
                                           view_index_case{"per_user", true, false},
                                           view_index_case{"shared_made_before", false, true},
                                           view_index_case{"per_user_made_before", true, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(provisioning, the_table_names_of_a_user_follow_the_table_mode) {
    // Shared mode ignores the name.
    const table_names shared =
        get_table_names_for_user(QStringLiteral("li ming"), table_mode::shared);
    EXPECT_EQ(shared.ledger, "收支表");
    EXPECT_EQ(shared.bank_cards, "银行信息表");
    const table_names own =
        get_table_names_for_user(QStringLiteral(" li  ming "), table_mode::per_user);
    EXPECT_EQ(own.ledger, "liming收支表");
    EXPECT_EQ(own.cash, "liming现金表");
    EXPECT_EQ(own.bank_movements, "liming银行表");
    EXPECT_EQ(own.income_categories, "liming收入科目表");
    EXPECT_EQ(own.expense_categories, "liming支出科目表");
    EXPECT_EQ(own.bank_cards, "liming银行信息表");
}

TEST(provisioning, a_user_name_that_looks_like_sql_only_names_tables) {
    test_program program;
    program.write_settings(QStringLiteral("[tables]\nmode=per-user\n"));
    const QString sly = QStringLiteral("x\"];drop");
    start_with_users(program, {sly, QStringLiteral("ann")}, QStringLiteral("ann"));

    const QStringList tables = table_list(program);
    // The quote, bracket and semicolon stay in the table name verbatim.
    EXPECT_TRUE(tables.contains(sly + QStringLiteral("收支表")));
    // The user table still exists, so the name dropped nothing.
    EXPECT_TRUE(tables.contains(QStringLiteral("用户表")));
}

// An account of an earlier version named "a", NUL, "b" gets no table: none is made under ab's name
// for it, and ab's tables hold nothing of it.
TEST(provisioning, a_stored_name_holding_a_nul_makes_no_table_of_another_name) {
    test_program program;
    program.write_settings(QStringLiteral("[tables]\nmode=per-user\n"));
    const QString nul_name = QStringLiteral("a") + QChar(u'\0') + QStringLiteral("b");
    start_with_users(program, {nul_name, QStringLiteral("ab")}, QStringLiteral("ab"));

    EXPECT_THAT(table_list(program), UnorderedElementsAreArray(plain_tables(QStringLiteral("ab"))
                                                               << QStringLiteral("用户表")));
    // ab's cash table holds only ab's own row.
    EXPECT_EQ(program.query(QStringLiteral("select [操作员],[结余] from [ab现金表]")),
              std::vector<QStringList>{QStringList({"ab", "0"})});
}

} // namespace
} // namespace fenvara::testing
