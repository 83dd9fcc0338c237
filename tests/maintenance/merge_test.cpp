/*
 * Tests merge_backup_table, which copies one table of a backup database opened on 数据库连接2 into the
 * working database on 数据库连接1. Each test makes a backup file through merge_fixture::start, fills it
 * and the target with insert_rows, merges, then reads the target back with table_rows or query.
 * The shared-mode cases pin how texts are cleaned, which rows count as held and how net amounts
 * are written. The rest pin all-or-nothing: a missing target, a refused row, a sum beyond range, a
 * failed commit or a full disk leaves the target untouched.
 */
#include "maintenance/backup_merge.h"
#include "maintenance_fixture.h"
#include "platform/number_text.h"

#include <QLabel>
#include <QProgressBar>
#include <QRegularExpression>
#include <cmath>
#include <csignal>
#include <sqlcipher/sqlite3.h>
#include <sys/resource.h>

namespace fenvara::testing {
namespace {

// One ledger row in columns_of order, with the income category fixed to 工资, no expense category or
// bank, and a net that defaults to 0; a row the merge writes shows income minus expense as its
// net, not this value.
sql_params ledger(const QString& date, const QString& kind, const QString& note,
                  const QString& card, float income, float expense, const QString& who,
                  float net = 0) {
    return {date,      kind, note,           QStringLiteral("工资"), QString(),
            QString(), card, real32{income}, real32{expense},        real32{net},
            who};
}

// The texts table_rows reads back for such a row, with amounts as number_text shows them: 5 reads
// "5", 12.5 reads "12.5".
QStringList ledger_after(const QString& date, const QString& kind, const QString& note,
                         const QString& card, const QString& income, const QString& expense,
                         const QString& net, const QString& who) {
    return {date, kind, note, QStringLiteral("工资"), "", "", card, income, expense, net, who};
}

// The text of a float's exact value widened to double, for amounts such as 1.01F that a float does
// not hold exactly, so the expected text matches the written one.
QString exact(float value) {
    return number_text(static_cast<double>(value));
}

// Declared ahead of the struct so gtest prints each case by its name rather than by its bytes.
struct merge_case;
void PrintTo(const merge_case& c, std::ostream* out);

struct merge_case {
    const char* name;
    QString table;
    // The kind passed to the merge; it must agree with the table's name.
    backup_table_kind kind;
    // Put into the backup table through 数据库连接2.
    std::vector<sql_params> source;
    // Put into the working table after the start-up rows of other operators are deleted.
    std::vector<sql_params> target;
    std::vector<QStringList> expected; // the target table afterwards, oldest row first
};

void PrintTo(const merge_case& c, std::ostream* out) {
    *out << c.name;
}

// 1.0F and the next float above it: one bit apart, yet both show 1 in cents.
const float one = 1.0F;
const float one_and_a_bit = std::nextafter(1.0F, 2.0F);

// Cases merged as ann in shared table mode, each into the working table of the same plain name.
std::vector<merge_case> shared_mode_cases() {
    const QString cash = QStringLiteral("现金消费");
    const QString cards = QStringLiteral("银行信息表");
    // The cases pin the cleaning rules: ledger notes lose only their outer blanks, while kind,
    // category, card and operator lose every blank; bank movements are only trimmed and a null
    // deposit reads 0; users match across letter case, invisible characters and full-width forms;
    // bank cards match on bank, card and trimmed address. Ledger and bank movement rows are
    // counted, so n copies in the backup add only as many as the target lacks. Categories are a
    // set, and cash balances take the backup's value.
    return {
        {"a_missing_ledger_row_is_written_cleaned_with_its_net_amount",
         QStringLiteral("收支表"),
         backup_table_kind::ledger,
         {{QStringLiteral("2026-01-01"), QStringLiteral("现金 消费"), QStringLiteral(" 午饭 便当 "),
           QStringLiteral("工 资"), QString(), QString(), QStringLiteral("62 22"), real32{0.0F},
           real32{12.5F}, real32{99.0F}, QStringLiteral(" b ob")}},
         {},
         {{"2026-01-01", "现金消费", "午饭 便当", "工资", "", "", "6222", "0", "12.5", "-12.5",
           "bob"}}},
        {"a_row_that_differs_only_in_its_net_amount_is_present",
         QStringLiteral("收支表"),
         backup_table_kind::ledger,
         {ledger("2026-01-01", cash, "x", "", 5, 0, ann, 77)},
         {ledger("2026-01-01", cash, "x", "", 5, 0, ann, 5)},
         {ledger_after("2026-01-01", cash, "x", "", "5", "0", "5", ann)}},
        {"blanks_between_card_digits_do_not_make_a_new_row",
         QStringLiteral("收支表"),
         backup_table_kind::ledger,
         {ledger("2026-01-01", cash, "x", "62 22", 5, 0, ann)},
         {ledger("2026-01-01", cash, "x", "6222", 5, 0, ann)},
         {ledger_after("2026-01-01", cash, "x", "6222", "5", "0", "0", ann)}},
        {"a_note_with_another_inner_blank_is_another_row",
         QStringLiteral("收支表"),
         backup_table_kind::ledger,
         {ledger("2026-01-01", cash, "午 饭", "", 5, 0, ann)},
         {ledger("2026-01-01", cash, "午饭", "", 5, 0, ann)},
         {ledger_after("2026-01-01", cash, "午饭", "", "5", "0", "0", ann),
          ledger_after("2026-01-01", cash, "午 饭", "", "5", "0", "5", ann)}},
        // Amounts compare in the cents they show.
        {"amounts_one_bit_apart_show_the_same_cents_and_are_one_row",
         QStringLiteral("收支表"),
         backup_table_kind::ledger,
         {ledger("2026-01-01", cash, "x", "", one_and_a_bit, 0, ann)},
         {ledger("2026-01-01", cash, "x", "", one, 0, ann)},
         {ledger_after("2026-01-01", cash, "x", "", "1", "0", "0", ann)}},
        {"amounts_a_cent_apart_are_different_rows",
         QStringLiteral("收支表"),
         backup_table_kind::ledger,
         {ledger("2026-01-01", cash, "x", "", 1.01F, 0, ann)},
         {ledger("2026-01-01", cash, "x", "", one, 0, ann)},
         {ledger_after("2026-01-01", cash, "x", "", "1", "0", "0", ann),
          ledger_after("2026-01-01", cash, "x", "", exact(1.01F), "0", exact(1.01F), ann)}},
        {"minus_zero_equals_zero",
         QStringLiteral("收支表"),
         backup_table_kind::ledger,
         {ledger("2026-01-01", cash, "x", "", -0.0F, 3, ann)},
         {ledger("2026-01-01", cash, "x", "", 0.0F, 3, ann)},
         {ledger_after("2026-01-01", cash, "x", "", "0", "3", "0", ann)}},
        {"two_equal_source_rows_that_the_target_lacks_are_both_written",
         QStringLiteral("收支表"),
         backup_table_kind::ledger,
         {ledger("2026-01-02", cash, "x", "", 1, 0, ann),
          ledger("2026-01-02", cash, "x", "", 1, 0, ann)},
         {},
         {ledger_after("2026-01-02", cash, "x", "", "1", "0", "1", ann),
          ledger_after("2026-01-02", cash, "x", "", "1", "0", "1", ann)}},
        // Two coffees of one day are two rows: the one deleted since the backup comes back.
        {"two_equal_source_rows_and_one_equal_target_row_write_the_second",
         QStringLiteral("收支表"),
         backup_table_kind::ledger,
         {ledger("2026-01-02", cash, "x", "", 1, 0, ann),
          ledger("2026-01-02", cash, "x", "", 1, 0, ann)},
         {ledger("2026-01-02", cash, "x", "", 1, 0, ann, 1)},
         {ledger_after("2026-01-02", cash, "x", "", "1", "0", "1", ann),
          ledger_after("2026-01-02", cash, "x", "", "1", "0", "1", ann)}},
        // A restore cut short and run again: what the first run wrote counts, nothing doubles.
        {"copies_the_target_holds_are_counted_against_the_backups",
         QStringLiteral("收支表"),
         backup_table_kind::ledger,
         {ledger("2026-01-02", cash, "x", "", 1, 0, ann),
          ledger("2026-01-02", cash, "x", "", 1, 0, ann),
          ledger("2026-01-02", cash, "x", "", 1, 0, ann),
          ledger("2026-01-03", cash, "y", "", 2, 0, ann)},
         {ledger("2026-01-03", cash, "y", "", 2, 0, ann, 2),
          ledger("2026-01-02", cash, "x", "", 1, 0, ann, 1),
          ledger("2026-01-02", cash, "x", "", 1, 0, ann, 1)},
         {ledger_after("2026-01-03", cash, "y", "", "2", "0", "2", ann),
          ledger_after("2026-01-02", cash, "x", "", "1", "0", "1", ann),
          ledger_after("2026-01-02", cash, "x", "", "1", "0", "1", ann),
          ledger_after("2026-01-02", cash, "x", "", "1", "0", "1", ann)}},
        {"more_copies_in_the_target_than_in_the_backup_stay_as_they_are",
         QStringLiteral("收支表"),
         backup_table_kind::ledger,
         {ledger("2026-01-02", cash, "x", "", 1, 0, ann)},
         {ledger("2026-01-02", cash, "x", "", 1, 0, ann, 1),
          ledger("2026-01-02", cash, "x", "", 1, 0, ann, 1)},
         {ledger_after("2026-01-02", cash, "x", "", "1", "0", "1", ann),
          ledger_after("2026-01-02", cash, "x", "", "1", "0", "1", ann)}},
        {"equal_bank_movements_are_counted_too",
         QStringLiteral("银行表"),
         backup_table_kind::bank_movements,
         {{QStringLiteral("2026-02-01"), QStringLiteral("工行"), QStringLiteral("6222"),
           real32{10.0F}, real32{0.0F}, real32{10.0F}, QStringLiteral("存款"), ann},
          {QStringLiteral("2026-02-01"), QStringLiteral("工行"), QStringLiteral("6222"),
           real32{10.0F}, real32{0.0F}, real32{10.0F}, QStringLiteral("存款"), ann}},
         {{QStringLiteral("2026-02-01"), QStringLiteral("工行"), QStringLiteral("6222"),
           real32{10.0F}, real32{0.0F}, real32{10.0F}, QStringLiteral("存款"), ann}},
         {{"2026-02-01", "工行", "6222", "10", "0", "10", "存款", ann},
          {"2026-02-01", "工行", "6222", "10", "0", "10", "存款", ann}}},
        // Categories stay a set: one held is enough for any number in the backup.
        {"a_held_category_is_present_for_every_equal_backup_row",
         QStringLiteral("收入科目表"),
         backup_table_kind::income_categories,
         {{QStringLiteral("工资")}, {QStringLiteral("工资")}},
         {{QStringLiteral("工资")}},
         {{"工资"}}},
        {"bank_movements_trim_only_and_write_deposit_minus_withdrawal",
         QStringLiteral("银行表"),
         backup_table_kind::bank_movements,
         {{QStringLiteral("2026-02-01"), QStringLiteral(" 工行 "), QStringLiteral("62 22"), nullptr,
           real32{30.25F}, real32{0.0F}, QStringLiteral("刷卡消费"), ann},
          {QStringLiteral("2026-02-01"), QStringLiteral("工行"), QStringLiteral("6222"),
           real32{10.0F}, real32{0.0F}, real32{10.0F}, QStringLiteral("初始值"), bob}},
         {{QStringLiteral("2026-02-01"), QStringLiteral("工行"), QStringLiteral("6222"),
           real32{10.0F}, real32{0.0F}, real32{10.0F}, QStringLiteral("初始值"), bob}},
         {{"2026-02-01", "工行", "6222", "10", "0", "10", "初始值", bob},
          {"2026-02-01", "工行", "62 22", "0", "30.25", "-30.25", "刷卡消费", ann}}},
        {"cash_balances_take_the_backup_value",
         QStringLiteral("现金表"),
         backup_table_kind::cash,
         {{real32{0.0F}, ann}, {real32{40.0F}, bob}, {real32{7.5F}, QStringLiteral(" cat ")}},
         {{real32{5.0F}, bob}},
         // ann's row of 0 came with the login and is left untouched.
         {{"0", ann}, {"40", bob}, {"7.5", "cat"}}},
        {"users_already_held_stay_and_blanks_do_not_make_a_new_one",
         QStringLiteral("用户表"),
         backup_table_kind::users,
         {{QStringLiteral(" ann "), QStringLiteral("other")},
          {QStringLiteral("系统 管理员"), QStringLiteral("x")},
          // Another letter case is the same user: a second one would share ann's tables.
          {QStringLiteral(" ANN "), QStringLiteral("y")},
          // Nor is a name that only an invisible character tells from hers.
          {QStringLiteral("a\u00ADnn\u2060"), QStringLiteral("w")},
          // Nor one in full-width letters.
          {QStringLiteral("\uFF41\uFF2E\uFF4E"), QStringLiteral("v")},
          {QStringLiteral(" dan "), QStringLiteral(" hash ")},
          // New to the book in two letter cases: only the first is added.
          {QStringLiteral("DAN"), QStringLiteral("z")}},
         {},
         {}}, // checked apart: the user table holds hashes made at start-up
        {"categories_are_trimmed",
         QStringLiteral("收入科目表"),
         backup_table_kind::income_categories,
         {{QStringLiteral(" 工资 ")}, {QStringLiteral("奖 金")}},
         {{QStringLiteral("工资")}},
         {{"工资"}, {"奖 金"}}},
        {"expense_categories_are_merged_alike",
         QStringLiteral("支出科目表"),
         backup_table_kind::expense_categories,
         {{QStringLiteral("餐饮")}, {QStringLiteral("交通")}},
         {{QStringLiteral("餐饮")}},
         {{"餐饮"}, {"交通"}}},
        {"a_card_held_with_another_address_is_added_again",
         cards,
         backup_table_kind::bank_cards,
         {{QStringLiteral("工行"), QStringLiteral("6222"), QStringLiteral("南京")},
          {QStringLiteral("工行"), QStringLiteral("6222"), QStringLiteral(" 北京 ")}},
         {{QStringLiteral("工行"), QStringLiteral("6222"), QStringLiteral("北京")}},
         {{"工行", "6222", "北京"}, {"工行", "6222", "南京"}}},
    };
}

// Runs the program with ann and bob, ann logged in, next to a backup file; status and progress
// receive the merge's report, which the tests read back afterwards.
class merge_fixture : public ::testing::Test {
protected:
    // Must run before any backup row is inserted: it makes the backup file with only the named
    // tables, opens it on 数据库连接2 with the default password and attaches 记录集2 to that connection.
    void start(table_mode mode, const QStringList& backup_tables) {
        // The mode is set before the users start, and every later table name in the test depends
        // on it.
        set_table_mode(program, mode);
        start_with_users(program, {ann, bob}, ann);
        make_database_file(backup_path(), backup_tables);
        ASSERT_TRUE(program.ctx().数据库连接2.open(backup_path(), settings::default_password));
        program.ctx().记录集2.attach(program.ctx().数据库连接2);
    }
    // One fixed path under the program's folder, used both to make the file and to open it.
    QString backup_path() { return program.path(QStringLiteral("Beifei/fv-USE/2026-01-01-9.mdb")); }
    // Merges one table as the given user, with the fixture's label and bar as the report's sinks.
    merge_result merge(const QString& user, const QString& table, backup_table_kind kind) {
        return merge_backup_table(program.ctx(), {&status, &progress}, user, table, kind);
    }

    test_program program;
    QLabel status;
    QProgressBar progress;
};

class merge_in_shared_mode : public merge_fixture,
                             public ::testing::WithParamInterface<merge_case> {};

// Fills the backup, clears the target of start-up rows that are not ann's, adds the case's target
// rows, merges as ann, then compares the whole target and checks the report.
TEST_P(merge_in_shared_mode, writes_exactly_the_rows_the_target_lacks) {
    const merge_case& c = GetParam();
    start(table_mode::shared, {c.table});
    insert_rows(program.ctx().数据库连接2, c.table, c.source);
    if (c.kind != backup_table_kind::users) {
        // Rows that came with the start-up, other than ann's cash row, are out of the way.
        program.execute(QStringLiteral("delete from [%1] where [操作员]<>'ann'").arg(c.table));
    }
    // Inserted after the deletion, so target rows of other operators, such as bob's cash row,
    // survive it.
    insert_rows(program.ctx().数据库连接1, c.table, c.target);

    EXPECT_EQ(merge(ann, c.table, c.kind), merge_result::restored);

    if (c.kind == backup_table_kind::users) {
        // Three names hold an or 管; like ignores ASCII letter case, so an added ANN or DAN would
        // raise the count.
        EXPECT_EQ(program
                      .query("select [用户名],[密码] from [用户表] where [用户名] like '%an%' "
                             "or [用户名] like '%管%' order by [编号]")
                      .size(),
                  3u);
        // dan, new to the book, is added once, with the blanks around his password trimmed.
        const auto added = program.query("select [密码] from [用户表] where [用户名]='dan'");
        ASSERT_EQ(added.size(), 1u);
        EXPECT_EQ(added[0][0], "hash");
        // ann's held password is not replaced by either of the backup's.
        EXPECT_TRUE(program.query("select * from [用户表] where [用户名]='ann' and [密码]='other'")
                        .empty());
        // Four users in all: ann, bob, dan and one 管 name, so none of the look-alikes was added.
        EXPECT_EQ(program.query("select * from [用户表]").size(), 4u);
    } else {
        // Compares the whole target, oldest row first, with the case's expected rows.
        EXPECT_EQ(table_rows(program, c.table), c.expected);
    }
    // A table that merges shows no message.
    EXPECT_TRUE(program.ui.shown().empty());
    // The status names the table being restored and still does after the last row.
    EXPECT_EQ(status.text(), QStringLiteral("正在恢复") + c.table + QStringLiteral("： "));
    // One bar step per source row, and the bar ends full.
    EXPECT_EQ(progress.maximum(), static_cast<int>(c.source.size()));
    EXPECT_EQ(progress.value(), progress.maximum());
    // Both record sets are closed once the merge returns.
    EXPECT_FALSE(program.ctx().记录集1.is_open());
    EXPECT_FALSE(program.ctx().记录集2.is_open());
}

// Each case runs under its own name.
INSTANTIATE_TEST_SUITE_P(kinds, merge_in_shared_mode, ::testing::ValuesIn(shared_mode_cases()),
                         [](const auto& info) { return std::string(info.param.name); });

// Every kind whose table the backup lacks shows its own message and returns not_restored.
TEST_F(merge_fixture, a_table_the_backup_lacks_is_reported_and_skipped) {
    const std::vector<std::pair<backup_table_kind, QString>> cases{
        {backup_table_kind::ledger, "没有找到要恢复数据的源收支表！请选择其他备份文件恢复数据！！"},
        {backup_table_kind::users, "没有找到要恢复数据的用户源表！请选择其他备份文件恢复数据！"},
        {backup_table_kind::bank_movements,
         "没有找到要恢复数据的银行源表！请选择其他备份文件恢复数据！"},
        {backup_table_kind::cash, "没有找到要恢复数据的现金源表！请选择其他备份文件恢复数据！"},
        {backup_table_kind::income_categories,
         "没有找到要恢复数据的收入科目源表！请选择其他备份文件恢复数据！"},
        {backup_table_kind::expense_categories,
         "没有找到要恢复数据的支出科目源表！请选择其他备份文件恢复数据！"},
        {backup_table_kind::bank_cards,
         "没有找到要恢复数据的银行信息源表！请选择其他备份文件恢复数据！"},
    };
    // The backup holds no table at all.
    start(table_mode::shared, {});
    // A marker showing that a skipped table leaves the status label untouched.
    status.setText(QStringLiteral("before"));
    for (const auto& [kind, message] : cases) {
        // Each message is expected before its merge, and must be the one that merge shows.
        program.ui.expect_message(message);
        EXPECT_EQ(merge(ann, plain_table_name(kind), kind), merge_result::not_restored);
    }
    // Every expected message was shown.
    EXPECT_TRUE(program.ui.all_used());
    EXPECT_EQ(status.text(), QStringLiteral("before"));
}

// Amounts written as the exact double of their cents differ in the cents even where their 32-bit
// forms are one value: read as 32-bit reals, the backup's row would count as present and be lost.
// A table the working database cannot take whole is not taken at all, and the merge says so: here
// another reader holds the file, so the commit cannot land.
TEST_F(merge_fixture, a_table_that_cannot_be_committed_is_left_as_it_was_and_reported) {
    // The backup holds one ledger row, and ann's working ledger must not change while the commit
    // is blocked.
    start(table_mode::shared, {QStringLiteral("收支表")});
    const QString row =
        QStringLiteral("insert into [收支表] ([日期],[消费方式],[说明],[收入],[支出],[操作员]) "
                       "values ('2026-01-01','现金消费','%1',1,0,'ann')");
    ASSERT_TRUE(program.ctx().数据库连接2.execute(row.arg(QStringLiteral("from the backup"))));
    // Snapshot of the working ledger, start-up rows included.
    const auto before = program.query(QStringLiteral("select * from [收支表]"));
    // A second connection on the working file, opened with the same key as the program's.
    connection reader;
    ASSERT_TRUE(reader.open(program.ctx().working_database_path, settings::default_password));
    {
        // Held only inside this block, so the later merge can commit.
        const read_transaction held(reader);
        ASSERT_TRUE(held.started());
        // The merge fails while the read is held.
        EXPECT_EQ(merge(ann, QStringLiteral("收支表"), backup_table_kind::ledger),
                  merge_result::not_restored);
    }
    // Every working row is as it was before the failed merge.
    EXPECT_EQ(program.query(QStringLiteral("select * from [收支表]")), before);
    // Nothing of the unit is left open: the connection writes again.
    EXPECT_TRUE(program.execute(row.arg(QStringLiteral("later"))));
    // With the reader gone, the same backup merges.
    EXPECT_EQ(merge(ann, QStringLiteral("收支表"), backup_table_kind::ledger),
              merge_result::restored);
    // The backup row is written once; the row added later differs in its note, so it is no copy of
    // it.
    EXPECT_EQ(program.query(QStringLiteral(
                  "select count(*) from [收支表] where [说明]='from the backup'"))[0][0],
              "1");
}

TEST_F(merge_fixture, amounts_compare_in_cents_beyond_the_precision_of_a_32_bit_real) {
    start(table_mode::shared, {QStringLiteral("收支表")});
    // Clears every start-up ledger row, so the count below covers only these two.
    program.execute(QStringLiteral("delete from [收支表]"));
    const QString row =
        QStringLiteral("insert into [收支表] ([日期],[消费方式],[说明],[收入],[支出],[操作员]) "
                       "values ('2026-01-01','现金消费','x',%1,0,'ann')");
    // The backup and working rows differ only in their last cent, in digits a 32-bit real cannot
    // hold.
    ASSERT_TRUE(program.ctx().数据库连接2.execute(row.arg(QStringLiteral("16777217.01"))));
    ASSERT_TRUE(program.execute(row.arg(QStringLiteral("16777217.02"))));

    // The result is not what is checked here, only whether the backup's row was added.
    merge(ann, QStringLiteral("收支表"), backup_table_kind::ledger);

    // Two rows mean the backup's row counted as missing and was written.
    EXPECT_EQ(program.query(QStringLiteral("select count(*) from [收支表]"))[0][0], "2");
}

// A backup table with no rows sets the bar's maximum to 0 and writes nothing.
TEST_F(merge_fixture, an_empty_source_writes_nothing_and_leaves_an_empty_bar) {
    start(table_mode::shared, {QStringLiteral("收支表")});
    merge(ann, QStringLiteral("收支表"), backup_table_kind::ledger);
    EXPECT_EQ(progress.maximum(), 0);
    // The shared ledger holds no start-up rows here, so any written row would show.
    EXPECT_TRUE(table_rows(program, QStringLiteral("收支表")).empty());
}

// Builds each user's five prefixed tables in the backup, fills them with some rows of the wrong
// operator, runs every table in every user's pass, then checks each user's own tables.
TEST_F(merge_fixture, per_user_mode_takes_each_users_tables_only_into_that_users_own) {
    const std::vector<backup_table_kind> kinds{
        backup_table_kind::ledger, backup_table_kind::bank_movements,
        backup_table_kind::income_categories, backup_table_kind::cash,
        backup_table_kind::bank_cards};
    // Each user's five prefixed tables, then one unprefixed 支出科目表 that belongs to no single user.
    QStringList backup_tables;
    for (const QString& user : {ann, bob}) {
        for (const auto kind : kinds) {
            backup_tables << user + plain_table_name(kind);
        }
    }
    backup_tables << QStringLiteral("支出科目表");
    start(table_mode::per_user, backup_tables);
    connection& backup = program.ctx().数据库连接2;
    const QString cash = QStringLiteral("现金消费");
    // bob's ledger also holds a row by ann, which neither user's pass may take.
    insert_rows(backup, QStringLiteral("bob收支表"),
                {ledger("2026-03-01", cash, "bob's", "", 1, 0, bob),
                 ledger("2026-03-02", cash, "ann's in bob's table", "", 2, 0, ann)});
    insert_rows(backup, QStringLiteral("ann收支表"),
                {ledger("2026-03-03", cash, "ann's", "", 3, 0, ann)});
    insert_rows(backup, QStringLiteral("bob银行表"),
                {{QStringLiteral("2026-03-01"), QStringLiteral("工行"), QStringLiteral("1"),
                  real32{5.0F}, real32{0.0F}, real32{5.0F}, QStringLiteral("初始值"), bob}});
    insert_rows(backup, QStringLiteral("ann银行表"),
                {{QStringLiteral("2026-03-01"), QStringLiteral("工行"), QStringLiteral("2"),
                  real32{6.0F}, real32{0.0F}, real32{6.0F}, QStringLiteral("初始值"), ann}});
    insert_rows(backup, QStringLiteral("bob收入科目表"), {{QStringLiteral("奖金")}});
    insert_rows(backup, QStringLiteral("ann收入科目表"), {{QStringLiteral("工资")}});
    // bob's cash table likewise holds a balance of ann's, 8.
    insert_rows(backup, QStringLiteral("bob现金表"), {{real32{9.0F}, bob}, {real32{8.0F}, ann}});
    insert_rows(backup, QStringLiteral("ann现金表"), {{real32{7.0F}, ann}});
    insert_rows(backup, QStringLiteral("bob银行信息表"),
                {{QStringLiteral("建行"), QStringLiteral("6227"), QStringLiteral("bob's street")}});
    insert_rows(backup, QStringLiteral("ann银行信息表"),
                {{QStringLiteral("工行"), QStringLiteral("6222"), QStringLiteral("ann's street")}});
    insert_rows(backup, QStringLiteral("支出科目表"), {{QStringLiteral("餐饮")}});

    // What the restore driver does in per-user table mode: every ticked table in every user's pass.
    for (const QString& user : {ann, bob}) {
        for (const QString& table : backup_tables) {
            // The kind comes from the name alone, with or without a prefix; results are not
            // checked per call, only the tables afterwards.
            merge(user, table, *classify_backup_table(table));
        }
    }

    // ann's ledger gets only her row from her own table, not her row from bob's.
    EXPECT_EQ(table_rows(program, QStringLiteral("ann收支表")),
              (std::vector{ledger_after("2026-03-03", cash, "ann's", "", "3", "0", "3", ann)}));
    EXPECT_EQ(table_rows(program, QStringLiteral("bob收支表")),
              (std::vector{ledger_after("2026-03-01", cash, "bob's", "", "1", "0", "1", bob)}));
    EXPECT_EQ(
        table_rows(program, QStringLiteral("ann银行表")),
        (std::vector<QStringList>{{"2026-03-01", "工行", "2", "6", "0", "6", "初始值", ann}}));
    EXPECT_EQ(
        table_rows(program, QStringLiteral("bob银行表")),
        (std::vector<QStringList>{{"2026-03-01", "工行", "1", "5", "0", "5", "初始值", bob}}));
    EXPECT_EQ(table_rows(program, QStringLiteral("ann收入科目表")),
              (std::vector<QStringList>{{"工资"}}));
    EXPECT_EQ(table_rows(program, QStringLiteral("bob收入科目表")),
              (std::vector<QStringList>{{"奖金"}}));
    // ann's cash balance is the 7 from her own table, not the 8 in bob's.
    EXPECT_EQ(table_rows(program, QStringLiteral("ann现金表")),
              (std::vector<QStringList>{{"7", ann}}));
    EXPECT_EQ(table_rows(program, QStringLiteral("bob现金表")),
              (std::vector<QStringList>{{"9", bob}}));
    // Bank cards carry no operator, so each user's table takes only its own prefixed backup table.
    EXPECT_EQ(table_rows(program, QStringLiteral("ann银行信息表")),
              (std::vector<QStringList>{{"工行", "6222", "ann's street"}}));
    EXPECT_EQ(table_rows(program, QStringLiteral("bob银行信息表")),
              (std::vector<QStringList>{{"建行", "6227", "bob's street"}}));
    // A table of no single user still goes whole into every user's.
    EXPECT_EQ(table_rows(program, QStringLiteral("ann支出科目表")),
              (std::vector<QStringList>{{"餐饮"}}));
    EXPECT_EQ(table_rows(program, QStringLiteral("bob支出科目表")),
              (std::vector<QStringList>{{"餐饮"}}));
}

// Param: a name for the case and the creating statement for ann's table, empty for none.
class unreadable_target : public merge_fixture,
                          public ::testing::WithParamInterface<std::pair<const char*, QString>> {};

// A target that cannot be read cannot be compared with: its copies would not be counted, and rows
// it holds would be written a second time. The param is the target's creating statement.
TEST_P(unreadable_target, fails_the_table) {
    // In per-user mode the unprefixed backup table goes into ann's 收入科目表, which the test then
    // removes or replaces.
    start(table_mode::per_user, {QStringLiteral("收入科目表")});
    insert_rows(program.ctx().数据库连接2, QStringLiteral("收入科目表"),
                {{QStringLiteral("工资")}});
    ASSERT_TRUE(program.execute(QStringLiteral("drop table [ann收入科目表]")));
    // With no statement the target stays missing.
    if (!GetParam().second.isEmpty()) {
        ASSERT_TRUE(program.execute(GetParam().second));
    }
    // The merge fails without writing and without a message.
    EXPECT_EQ(merge(ann, QStringLiteral("收入科目表"), backup_table_kind::income_categories),
              merge_result::not_restored);
    EXPECT_TRUE(program.ui.shown().empty());
    // No unit is left open on the working connection.
    EXPECT_FALSE(program.ctx().数据库连接1.in_unit());
}

// One case per target: missing, or present without its 收入科目 column.
INSTANTIATE_TEST_SUITE_P(
    targets, unreadable_target,
    ::testing::Values(std::pair{"missing", QString()},
                      std::pair{
                          "without_the_compared_column",
                          QStringLiteral("create table [ann收入科目表] ([编号] INT,[名称] TEXT)")}),
    [](const auto& info) { return std::string(info.param.first); });

// Backups that the book's own tables could not hold: their tables are made without the book's
// column limits, their rows written as SQL values.
struct damaged_case {
    const char* name;
    table_mode mode;
    QString table;
    QString columns;  // the backup table's columns, with their types
    QStringList rows; // each row's values, in the order of columns
};

void PrintTo(const damaged_case& c, std::ostream* out) {
    *out << c.name;
}

// The ledger's columns with plain SQLite types and no limits; SQLite's type affinity lets such a
// column hold a text, blob or out-of-range value.
const QString loose_ledger = QStringLiteral(
    "[日期] TEXT,[消费方式] TEXT,[说明] TEXT,[收入科目] TEXT,[支出科目] TEXT,[银行] TEXT,"
    "[卡号] TEXT,[收入] REAL,[支出] REAL,[结余] REAL,[操作员] TEXT");
// The same for bank movements.
const QString loose_movements = QStringLiteral(
    "[日期] TEXT,[银行] TEXT,[卡号] TEXT,[存款] REAL,[取款] REAL,[结余] REAL,[说明] TEXT,"
    "[操作员] TEXT");

// One ledger row's values: the date, the note and the two amounts as SQL values.
QString ledger_values(const QString& date, const QString& note, const QString& income,
                      const QString& expense = QStringLiteral("0")) {
    // Every other value is fixed: the cash kind, 工资, empty expense category, bank and card, a net
    // of 0 and ann as operator. The arguments are SQL literals spliced in as they are, so texts
    // must arrive quoted.
    return QStringLiteral("%1,'现金消费',%2,'工资','','','',%3,%4,0,'ann'")
        .arg(date, note, income, expense);
}

QString movement_values(const QString& date, const QString& deposit) {
    // One bank movement on card 6222 by ann with no withdrawal and a net of 0; the date and
    // deposit are SQL literals.
    return QStringLiteral("%1,'工行','6222',%2,0,0,'初始值','ann'").arg(date, deposit);
}

QString quoted(const QString& text) {
    // Wraps a text in single quotes; inner quotes are not doubled, so it serves only texts without
    // them.
    return u'\'' + text + u'\'';
}

// Each case of more than one row lists its good rows first and the refused row last: the test
// later deletes the row with the highest rowid and expects the rest to merge.
std::vector<damaged_case> damaged_cases() {
    const QString day = QStringLiteral("'2026-05-01'");
    const QString note = QStringLiteral("'午饭'");
    // The good row each ledger case carries ahead of its damaged one.
    const QString good_ledger = ledger_values(day, QStringLiteral("'from the backup'"), "5");
    // A shared-mode ledger case: the good row, then the given damaged one.
    const auto ledger_case = [&](const char* name, const QString& damaged) {
        return damaged_case{name,
                            table_mode::shared,
                            QStringLiteral("收支表"),
                            loose_ledger,
                            {good_ledger, damaged}};
    };
    return {
        // Too long for the book: 12 characters where 10 fit, 5,000 where 40 fit.
        {"a_category_name_too_long_for_the_book",
         table_mode::shared,
         QStringLiteral("收入科目表"),
         QStringLiteral("[收入科目] TEXT"),
         {QStringLiteral("'奖金'"), quoted(QStringLiteral("十二个字的收入科目名称太长"))}},
        ledger_case("a_note_of_5000_characters",
                    ledger_values(day, quoted(QString(5000, u'长')), "1")),
        {"a_user_name_too_long_for_the_book",
         table_mode::shared,
         QStringLiteral("用户表"),
         QStringLiteral("[用户名] TEXT,[密码] TEXT"),
         {QStringLiteral("'dan','x'"), QStringLiteral("'abcdefghijk','x'")}},
        {"a_card_address_too_long_for_the_book",
         table_mode::shared,
         QStringLiteral("银行信息表"),
         QStringLiteral("[银行] TEXT,[卡号] TEXT,[地址] TEXT"),
         {QStringLiteral("'工行','6222','南京'"),
          QStringLiteral("'工行','6223',") + quoted(QString(51, u'路'))}},
        // A column the kind reads is missing: every row would read 0 there.
        {"a_ledger_table_without_an_income_column",
         table_mode::shared,
         QStringLiteral("收支表"),
         QString(loose_ledger).remove(QStringLiteral("[收入] REAL,")),
         {QStringLiteral("'2026-05-01','现金消费','x','工资','','','',0,0,'ann'")}},
        {"a_user_table_without_a_password_column",
         table_mode::shared,
         QStringLiteral("用户表"),
         QStringLiteral("[用户名] TEXT"),
         {QStringLiteral("'dan'")}},
        // Per-user table mode reads only the restore user's rows: without 操作员 the table
        // cannot be queried at all.
        {"a_per_user_ledger_table_that_cannot_be_queried",
         table_mode::per_user,
         QStringLiteral("ann收支表"),
         QString(loose_ledger).remove(QStringLiteral(",[操作员] TEXT")),
         {QStringLiteral("'2026-05-01','现金消费','x','工资','','','',5,0,0")}},
        // Amounts no box takes: a text the database would read as 12, numbers that are not
        // finite or beyond the book's range, a net amount beyond it.
        ledger_case("a_text_amount", ledger_values(day, note, "'12abc'")),
        ledger_case("an_empty_text_amount", ledger_values(day, note, "''")),
        ledger_case("an_infinite_amount", ledger_values(day, note, "9e999")),
        ledger_case("a_minus_infinite_amount", ledger_values(day, note, "0", "-9e999")),
        ledger_case("an_amount_of_1e300", ledger_values(day, note, "1e300")),
        ledger_case("an_amount_of_minus_1e13", ledger_values(day, note, "-1e13")),
        ledger_case("a_net_amount_beyond_the_book",
                    ledger_values(day, note, "9000000000000", "-9000000000000")),
        ledger_case("a_blob_amount", ledger_values(day, note, "X'3132'")),
        // Dates no box gives.
        ledger_case("a_date_that_is_no_day", ledger_values("'2026-13-45'", note, "1")),
        ledger_case("a_date_without_padding", ledger_values("'2026-5-1'", note, "1")),
        ledger_case("a_date_of_another_form", ledger_values("'2026/05/01'", note, "1")),
        ledger_case("an_empty_date", ledger_values("NULL", note, "1")),
        ledger_case("a_date_stored_as_bytes",
                    ledger_values("CAST('2026-05-01' AS BLOB)", note, "1")),
        // Bytes where a text belongs: decoded they could change unseen.
        ledger_case("a_note_stored_as_bytes",
                    ledger_values(day, QStringLiteral("X'E58D88FF'"), "1")),
        ledger_case("a_note_of_bytes_that_are_no_utf8_text",
                    ledger_values(day, QStringLiteral("CAST(X'E58D88FF' AS TEXT)"), "1")),
        // Accounts that the accounts window refuses.
        {"a_user_name_holding_a_nul",
         table_mode::per_user,
         QStringLiteral("用户表"),
         QStringLiteral("[用户名] TEXT,[密码] TEXT"),
         {QStringLiteral("'dan','x'"), QStringLiteral("'a'||char(0)||'b','x'")}},
        {"a_user_name_holding_an_escape",
         table_mode::shared,
         QStringLiteral("用户表"),
         QStringLiteral("[用户名] TEXT,[密码] TEXT"),
         {QStringLiteral("'dan','x'"), QStringLiteral("'a'||char(27)||'b','x'")}},
        {"a_user_name_whose_tables_sqlite_keeps",
         table_mode::per_user,
         QStringLiteral("用户表"),
         QStringLiteral("[用户名] TEXT,[密码] TEXT"),
         {QStringLiteral("'dan','x'"), QStringLiteral("'SQLite_x','x'")}},
        {"a_user_name_of_blanks",
         table_mode::shared,
         QStringLiteral("用户表"),
         QStringLiteral("[用户名] TEXT,[密码] TEXT"),
         {QStringLiteral("'dan','x'"), QStringLiteral("' \u3000','x'")}},
        {"a_password_of_bytes_that_are_no_utf8_text",
         table_mode::shared,
         QStringLiteral("用户表"),
         QStringLiteral("[用户名] TEXT,[密码] TEXT"),
         {QStringLiteral("'dan','x'"), QStringLiteral("'eve',CAST(X'C0AF' AS TEXT)")}},
        {"a_bank_movement_with_a_bad_date",
         table_mode::shared,
         QStringLiteral("银行表"),
         loose_movements,
         {movement_values(day, "5"), movement_values("'2026-02-30'", "5")}},
        {"a_bank_movement_with_a_text_deposit",
         table_mode::shared,
         QStringLiteral("银行表"),
         loose_movements,
         {movement_values(day, "5"), movement_values(day, "'5元'")}},
        {"a_cash_balance_that_is_not_finite",
         table_mode::shared,
         QStringLiteral("现金表"),
         QStringLiteral("[结余] REAL,[操作员] TEXT"),
         {QStringLiteral("7,'bob'"), QStringLiteral("9e999,'ann'")}},
    };
}

// A name that no new account may carry is no fault where the working database holds it already
// (an account of an earlier version), and sqlite_ is no fault where no table carries a name.
TEST(merge_of_users, a_refused_name_already_held_or_harmless_in_the_mode_is_restored) {
    for (const table_mode mode : {table_mode::shared, table_mode::per_user}) {
        SCOPED_TRACE(mode == table_mode::shared ? "shared" : "per-user");
        test_program program;
        set_table_mode(program, mode);
        start_with_users(program, {ann}, ann);
        // A QChar NUL kept inside the QString, so the name is three characters, not one.
        const QString nul_name = QStringLiteral("a") + QChar(u'\0') + QStringLiteral("b");
        // Written directly with bound values, both with the password held.
        ASSERT_TRUE(program.execute(
            QStringLiteral("insert into [用户表] ([用户名],[密码]) values (?,'held'),(?,'held')"),
            {nul_name, QStringLiteral("sqlite_old")}));
        const QString path = program.path(QStringLiteral("Beifei/fv-USE/2026-01-01-9.mdb"));
        make_database_file(path, {QStringLiteral("用户表")});
        connection& backup = program.ctx().数据库连接2;
        ASSERT_TRUE(backup.open(path, settings::default_password));
        program.ctx().记录集2.attach(backup);
        // Every backup row has the password x, so counting x below counts the users the merge
        // added.
        insert_rows(backup, QStringLiteral("用户表"),
                    {{nul_name, QStringLiteral("x")},
                     {QStringLiteral("SQLITE_OLD"), QStringLiteral("x")},
                     {QStringLiteral("sqlite_new"), QStringLiteral("x")}});

        // No label or bar is passed. Shared mode takes the table, adding only sqlite_new, since
        // the other two count as held; per-user mode refuses the whole table over sqlite_new.
        EXPECT_EQ(merge_backup_table(program.ctx(), {}, ann, QStringLiteral("用户表"),
                                     backup_table_kind::users),
                  mode == table_mode::shared ? merge_result::restored : merge_result::not_restored);
        EXPECT_EQ(
            program.query(QStringLiteral("select count(*) from [用户表] where [密码]='x'"))[0][0],
            mode == table_mode::shared ? "1" : "0");
    }
}

class damaged_backup : public merge_fixture, public ::testing::WithParamInterface<damaged_case> {};

// The book takes none of a table that holds a row it would refuse from a person: the table is
// merged whole or not at all, so a restore brings back both names of a category table or neither.
TEST_P(damaged_backup, leaves_the_target_table_as_it_was) {
    const damaged_case& c = GetParam();
    // The backup file starts empty; the loose table is created below without the book's limits.
    start(c.mode, {});
    connection& backup = program.ctx().数据库连接2;
    ASSERT_TRUE(backup.execute(QStringLiteral("create table [%1] (%2)").arg(c.table, c.columns)))
        << backup.last_error().toStdString();
    // Strips the type words, so "[用户名] TEXT,[密码] TEXT" gives "[用户名],[密码]" for the insert.
    const QString names = QString(c.columns).remove(QRegularExpression(QStringLiteral(" [A-Z]+")));
    for (const QString& row : c.rows) {
        // Rows are SQL literal lists, so each value is stored as written, type and all.
        ASSERT_TRUE(backup.execute(
            QStringLiteral("insert into [%1] (%2) values (%3)").arg(c.table, names, row)))
            << backup.last_error().toStdString();
    }
    const backup_table_kind kind = *classify_backup_table(c.table);
    // The working table the merge would write: ann's prefixed table in per-user mode, except the
    // user table, which keeps its plain name in both modes.
    const QString target = c.mode == table_mode::per_user && kind != backup_table_kind::users
                               ? ann + plain_table_name(kind)
                               : plain_table_name(kind);
    // Snapshot of the target, start-up rows included.
    const auto before = program.query(QStringLiteral("select * from [%1]").arg(target));

    // One damaged row fails the whole table, with no message.
    EXPECT_EQ(merge(ann, c.table, kind), merge_result::not_restored);

    EXPECT_EQ(program.query(QStringLiteral("select * from [%1]").arg(target)), before);
    EXPECT_TRUE(program.ui.shown().empty());
    // Neither a unit nor a record set is left open.
    EXPECT_FALSE(program.ctx().数据库连接1.in_unit());
    EXPECT_FALSE(program.ctx().记录集1.is_open());
    EXPECT_FALSE(program.ctx().记录集2.is_open());

    // The same backup without its damaged row is taken: the row, not the table, was refused.
    if (c.rows.size() > 1) {
        // Removes the last row inserted, the damaged one in every case of more than one row.
        ASSERT_TRUE(backup.execute(
            QStringLiteral("delete from [%1] where rowid=(select max(rowid) from [%1])")
                .arg(c.table)));
        EXPECT_EQ(merge(ann, c.table, kind), merge_result::restored);
        // Some of the good rows were written.
        EXPECT_NE(program.query(QStringLiteral("select * from [%1]").arg(target)), before);
    }
}

INSTANTIATE_TEST_SUITE_P(rows_the_book_refuses, damaged_backup,
                         ::testing::ValuesIn(damaged_cases()),
                         [](const auto& info) { return std::string(info.param.name); });

// The rows of a backup table that would take an operator's book, or a card, beyond the range of
// amounts that its sums hold, together with the rows the target holds already: the book would
// refuse the last of them from a person, so the table is not restored and stays as it was. The
// range is each book's and each card's own, not that of all of them together.
struct range_case {
    const char* name;
    table_mode mode;
    // The name is prefixed in per-user cases.
    QString table; // in the backup and in the working database alike
    // Put into the working table before the merge.
    std::vector<sql_params> target;
    // Put into the backup table.
    std::vector<sql_params> source;
    // Whether the merge is expected to take the table.
    bool restored;
};

void PrintTo(const range_case& c, std::ostream* out) {
    *out << c.name;
}

sql_params large_row(const QString& kind, const QString& note, double income, double expense,
                     const QString& who) {
    // Amounts as 64-bit reals, for values a 32-bit real would not hold to the cent; the net is
    // income minus expense.
    return {QStringLiteral("2026-06-01"),
            kind,
            note,
            QString(),
            QString(),
            QString(),
            QString(),
            real64{income},
            real64{expense},
            real64{income - expense},
            who};
}

sql_params large_movement(const QString& card, double deposit, double withdrawal,
                          const QString& who) {
    // One movement on a 工行 card; the net is deposit minus withdrawal.
    return {QStringLiteral("2026-06-01"),
            QStringLiteral("工行"),
            card,
            real64{deposit},
            real64{withdrawal},
            real64{deposit - withdrawal},
            QStringLiteral("外帐户存入"),
            who};
}

std::vector<range_case> range_cases() {
    const QString cash = QStringLiteral("现金消费");
    const QString card = QStringLiteral("刷卡消费");
    // Each amount fits the range alone; two of either in one book or on one card do not, nor do
    // nine and six together on one card.
    const double nine = 9e12;
    const double six = 6e12;
    // Cases come in pairs that differ by one fact, such as one book or two, one card or two, cash
    // or card payment, so each pair shows what counts toward a sum.
    return {
        {"two_incomes_that_each_fit_but_not_together",
         table_mode::shared,
         QStringLiteral("收支表"),
         {},
         {large_row(cash, "a", nine, 0, ann), large_row(cash, "b", nine, 0, ann)},
         false},
        {"an_income_beyond_what_the_book_holds_already",
         table_mode::shared,
         QStringLiteral("收支表"),
         {large_row(cash, "held", nine, 0, ann)},
         {large_row(cash, "new", nine, 0, ann)},
         false},
        {"expenses_that_take_out_more_than_the_range",
         table_mode::shared,
         QStringLiteral("收支表"),
         {large_row(cash, "held", 0, six, ann)},
         {large_row(cash, "new", 0, six, ann)},
         false},
        {"the_same_amounts_in_two_books_each_within_the_range",
         table_mode::shared,
         QStringLiteral("收支表"),
         {large_row(cash, "held", nine, 0, ann)},
         {large_row(cash, "new", nine, 0, bob)},
         true},
        // A card payment's expense leaves the cash, and the book's sums, untouched.
        {"card_payments_do_not_enter_the_books_balance",
         table_mode::shared,
         QStringLiteral("收支表"),
         {large_row(card, "held", 0, nine, ann)},
         {large_row(card, "new", 0, nine, ann)},
         true},
        {"per_user_mode_holds_the_restore_users_own_book",
         table_mode::per_user,
         QStringLiteral("ann收支表"),
         {large_row(cash, "held", nine, 0, ann)},
         {large_row(cash, "new", nine, 0, ann)},
         false},
        // A card's sums count every operator's movements of it.
        {"deposits_of_two_operators_beyond_one_card",
         table_mode::shared,
         QStringLiteral("银行表"),
         {large_movement("6222", nine, 0, ann)},
         {large_movement("6222", nine, 0, bob)},
         false},
        {"withdrawals_beyond_one_card",
         table_mode::shared,
         QStringLiteral("银行表"),
         {},
         {large_movement("6222", 0, six, ann), large_movement("6222", 0, six, ann)},
         false},
        {"the_same_deposits_on_two_cards_each_within_the_range",
         table_mode::shared,
         QStringLiteral("银行表"),
         {large_movement("6222", nine, 0, ann)},
         {large_movement("6223", nine, 0, ann)},
         true},
        {"per_user_mode_holds_the_card_in_the_users_own_table",
         table_mode::per_user,
         QStringLiteral("ann银行表"),
         {large_movement("6222", nine, 0, ann)},
         {large_movement("6222", six, 0, ann)},
         false},
    };
}

class merge_range : public merge_fixture, public ::testing::WithParamInterface<range_case> {};

TEST_P(merge_range, a_table_that_would_take_a_book_or_card_beyond_its_range_is_not_restored) {
    const range_case& c = GetParam();
    // The same name serves as both the backup and the working table.
    start(c.mode, {c.table});
    insert_rows(program.ctx().数据库连接2, c.table, c.source);
    insert_rows(program.ctx().数据库连接1, c.table, c.target);
    // Snapshot taken once the target rows are in, start-up rows included.
    const auto before = table_rows(program, c.table);
    const backup_table_kind kind = *classify_backup_table(c.table);

    EXPECT_EQ(merge(ann, c.table, kind),
              c.restored ? merge_result::restored : merge_result::not_restored);

    if (c.restored) {
        // Every backup row is written; none counts as held.
        EXPECT_EQ(table_rows(program, c.table).size(), before.size() + c.source.size());
    } else {
        // A refused table leaves every target row as it was.
        EXPECT_EQ(table_rows(program, c.table), before);
    }
    EXPECT_TRUE(program.ui.shown().empty());
    EXPECT_FALSE(program.ctx().数据库连接1.in_unit());
}

INSTANTIATE_TEST_SUITE_P(books_and_cards, merge_range, ::testing::ValuesIn(range_cases()),
                         [](const auto& info) { return std::string(info.param.name); });

// How the disk fills under the working database in the middle of a table.
enum class full_disk { page_limit, file_size_limit };

// Lets the working database grow by no more than about 30 pages, either by SQLite's own page limit
// or by a file size limit of the process (whose signal is ignored, so a write beyond it fails as on
// a full disk); undone when it goes.
class disk_filling {
public:
    // Limits growth from the working file's present size; the file path is used only by the file
    // size limit.
    disk_filling(full_disk how, connection& db, const QString& file) : m_how(how), m_db(db) {
        if (m_how == full_disk::page_limit) {
            // Counts the pages the working database holds now, to set the limit 30 above them.
            const prepared_statement count = db.prepare(QStringLiteral("PRAGMA page_count"), {});
            EXPECT_EQ(sqlite3_step(count.get()), SQLITE_ROW);
            EXPECT_TRUE(db.execute(QStringLiteral("PRAGMA max_page_count=%1")
                                       .arg(sqlite3_column_int64(count.get(), 0) + 30)));
            // The page limit needs no file size limit and no signal change.
            return;
        }
        // A small page cache writes the table's pages to the file as they are made, not only at
        // the commit.
        EXPECT_TRUE(db.execute(QStringLiteral("PRAGMA cache_size=10")));
        // With SIGXFSZ ignored, a write past the limit fails with an error instead of ending the
        // process.
        m_old_signal = std::signal(SIGXFSZ, SIG_IGN);
        // Kept so the destructor can put the limit back.
        getrlimit(RLIMIT_FSIZE, &m_old_limit);
        rlimit limit = m_old_limit;
        // The soft limit becomes the file's present size plus 30 KiB, with the hard limit
        // unchanged; it holds for every file the process writes.
        limit.rlim_cur = static_cast<rlim_t>(QFileInfo(file).size() + 30 * 1024);
        EXPECT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
    }
    // Undoes only what the constructor did in the same mode.
    ~disk_filling() {
        if (m_how == full_disk::page_limit) {
            // Raises the page limit again, so the merge after this scope has room.
            m_db.execute(QStringLiteral("PRAGMA max_page_count=1073741823"));
            return;
        }
        // The limit is restored before the signal's old handling, so no write past the old limit
        // meets the default action that ends the process.
        setrlimit(RLIMIT_FSIZE, &m_old_limit);
        std::signal(SIGXFSZ, m_old_signal);
        // Back to SQLite's default cache size.
        m_db.execute(QStringLiteral("PRAGMA cache_size=-2000"));
    }
    // Not copyable, so the limits are undone only once.
    disk_filling(const disk_filling&) = delete;
    disk_filling& operator=(const disk_filling&) = delete;

private:
    full_disk m_how;
    connection& m_db;
    // Set only in file_size_limit mode, as is m_old_signal.
    rlimit m_old_limit{};
    void (*m_old_signal)(int) = SIG_DFL;
};

class merge_on_a_full_disk : public merge_fixture,
                             public ::testing::WithParamInterface<full_disk> {};

// The disk fills in the middle of a table: SQLite refuses a write, and may roll the whole unit back
// by itself. The table is left exactly as it was, no later row is written on its own, and a
// restore once there is room again takes the whole table.
TEST_P(merge_on_a_full_disk, leaves_the_table_as_it_was) {
    start(table_mode::shared, {QStringLiteral("收支表")});
    std::vector<sql_params> rows;
    // 2,000 rows with long notes fill far more than 30 pages, so the disk fills in the middle of
    // the table.
    for (int i = 0; i < 2000; ++i) {
        rows.push_back({QStringLiteral("2026-05-01"), QStringLiteral("现金消费"),
                        QStringLiteral("第 %1 笔，四十个字以内的说明写得长一些").arg(i), QString(),
                        QString(), QString(), QString(), real32{1.0F}, real32{0.0F}, real32{1.0F},
                        ann});
    }
    {
        // The backup rows go in as one commit.
        transaction one_commit(program.ctx().数据库连接2);
        insert_rows(program.ctx().数据库连接2, QStringLiteral("收支表"), rows);
        ASSERT_TRUE(one_commit.commit());
    }
    // One working row that the merge must leave as it was.
    program.add_ledger_row(QStringLiteral("收支表"), "2026-04-01", QStringLiteral("现金消费"), 3, 0,
                           ann, QStringLiteral("before the restore"));
    const auto before = program.query(QStringLiteral("select * from [收支表]"));
    connection& db = program.ctx().数据库连接1;
    {
        // The limit is lifted at the end of this block, before the table is checked.
        const disk_filling full(GetParam(), db, program.ctx().working_database_path);
        EXPECT_EQ(merge(ann, QStringLiteral("收支表"), backup_table_kind::ledger),
                  merge_result::not_restored);
        // The refused write leaves no unit open, whether or not SQLite rolled it back by itself.
        EXPECT_FALSE(db.in_unit());
    }
    const auto after = program.query(QStringLiteral("select * from [收支表]"));
    ASSERT_EQ(after.size(), before.size());
    EXPECT_EQ(after, before);
    EXPECT_TRUE(program.ui.shown().empty());

    // With room again the whole table merges.
    EXPECT_EQ(merge(ann, QStringLiteral("收支表"), backup_table_kind::ledger),
              merge_result::restored);
    // The 2,000 backup rows plus the one held before.
    EXPECT_EQ(program.query(QStringLiteral("select count(*) from [收支表]"))[0][0], "2001");
}

INSTANTIATE_TEST_SUITE_P(ways, merge_on_a_full_disk,
                         ::testing::Values(full_disk::page_limit, full_disk::file_size_limit),
                         [](const auto& info) {
                             // Names each instance after its way of filling the disk.
                             return info.param == full_disk::page_limit ? "page_limit"
                                                                        : "file_size_limit";
                         });

} // namespace
} // namespace fenvara::testing
