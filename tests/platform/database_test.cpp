/*
 * Tests the platform's password-keyed SQLite layer: each `database` test gets a temporary folder
 * holding a fresh file made by `connection::create_empty` and opened with `book_password`. The
 * tests drive `connection`, `record_set`, `record_rows`, `row_cursor`, `repeated_statement` and
 * the transaction guards only through their public calls. Most results are read back as text
 * through `rows_of` and `first_column`, so checks compare plain strings. Where an order matters,
 * the expected order usually comes from the database's own ORDER BY and is compared with what the
 * layer produces. The areas covered are counter keys, varchar limits, the MSysObjects catalogue,
 * quoting of names, opening and creating files, reading and sorting rows, one-statement execution,
 * real-to-integer reads and transactions.
 */
#include "platform/connection.h"
#include "platform/number_text.h"
#include "platform/record_rows.h"
#include "platform/record_set.h"
#include "platform/row_cursor.h"
#include "platform/sql_dialect.h"
#include "platform/sql_identifier.h"
#include "support/qt_printers.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <limits>
#include <optional>
#include <utility>
#include <vector>

namespace fenvara::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::UnorderedElementsAre;

const QString book_password = QStringLiteral("12345678");

// The key column exactly as the program's tables declare it; every table carries the same
// constraint name.
const QString key_column =
    QStringLiteral("编号 COUNTER(10, 5) CONSTRAINT PK_TVIPLevel26 PRIMARY KEY");

// Quotes the table name with `quote_identifier` and appends `key_column`, a name column limited to
// ten characters and a REAL amount. Because of `COUNTER(10, 5)`, the tests expect the first
// automatic key to be 10 and each later one to be 5 higher.
QString create_keyed(const QString& table) {
    return QStringLiteral("create table %1 (%2, 名 varchar(10), 额 REAL)")
        .arg(quote_identifier(table), key_column);
}

// A file that cannot be opened reads as an empty array, so a missing file and an empty one look
// alike here. `failed_open` therefore checks existence separately.
QByteArray file_bytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// WriteOnly truncates any earlier content. A failed ASSERT here returns from this helper only, as
// gtest does for fatal failures in subroutines; the calling test carries on unless it checks.
void write_bytes(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

// Every row of a query, each field read as text.
std::vector<QStringList> rows_of(connection& db, const QString& query,
                                 const sql_params& params = {}) {
    // A fresh `record_set` per call, so reading here never disturbs a record set the test itself
    // holds open.
    record_set rows;
    rows.attach(db);
    std::vector<QStringList> result;
    // On refusal this adds a non-fatal failure carrying the connection's last error and returns no
    // rows. The caller's comparison then fails as well instead of crashing.
    if (!rows.open(query, params)) {
        ADD_FAILURE() << "refused: " << query.toStdString() << ": "
                      << db.last_error().toStdString();
        return result;
    }
    // The row index and `move_next` advance together, so exactly `record_count` rows are read,
    // starting from the row the open left current.
    for (int row = 0; row < rows.record_count(); ++row, rows.move_next()) {
        QStringList fields;
        for (int field = 0; field < rows.field_count(); ++field) {
            fields << rows.read_text(field);
        }
        result.push_back(fields);
    }
    return result;
}

QStringList first_column(connection& db, const QString& query, const sql_params& params = {}) {
    QStringList result;
    for (const QStringList& row : rows_of(db, query, params)) {
        // `QStringList::value(0)` gives an empty string for a row with no fields instead of
        // reading out of range.
        result << row.value(0);
    }
    return result;
}

// A fresh keyed database, open.
class database : public ::testing::Test {
protected:
    // The order matters: the folder must exist before the file is created, and the file before it
    // is opened. Any failed step stops the test before its body runs.
    void SetUp() override {
        ASSERT_TRUE(folder.isValid());
        ASSERT_TRUE(connection::create_empty(file(), book_password));
        ASSERT_TRUE(db.open(file(), book_password)) << db.last_error().toStdString();
    }

    // Always the same path within the folder, so a second connection in a test opens the very file
    // `db` has open.
    QString file() const { return folder.filePath(QStringLiteral("Tolvik.mdb")); }

    void create(const QString& table) {
        ASSERT_TRUE(db.execute(create_keyed(table))) << db.last_error().toStdString();
    }
    // The key column is left out so its counter fills it. A defaulted amount binds NULL. The
    // result is returned, not asserted, so tests can expect a refusal.
    bool insert(const QString& table, const sql_value& name, const sql_value& amount = nullptr) {
        return db.execute(
            QStringLiteral("insert into %1 ([名],[额]) values (?,?)").arg(quote_identifier(table)),
            {name, amount});
    }
    // Supplies the key explicitly. `a_given_number_moves_the_counter_past_it_but_never_back` uses
    // this to see how the counter reacts to keys it did not hand out.
    bool insert_numbered(const QString& table, qint64 number) {
        return db.execute(QStringLiteral("insert into %1 ([编号],[名]) values (?,?)")
                              .arg(quote_identifier(table)),
                          {number, QStringLiteral("given")});
    }
    // The keys of a table as text, in ascending key order. For three automatic inserts into a
    // fresh keyed table this yields "10", "15", "20".
    QStringList numbers(const QString& table) {
        return first_column(
            db,
            QStringLiteral("select [编号] from %1 order by [编号]").arg(quote_identifier(table)));
    }
    // The names the catalogue reports as ordinary tables.
    // `the_catalogue_lists_exactly_the_ordinary_tables` expects SQLite's own tables and
    // `autonumber_table` to be absent.
    QStringList tables() {
        return first_column(
            db, QStringLiteral("SELECT name FROM MSysObjects WHERE type=1 and flags=0"));
    }
    // EXPECT rather than ASSERT, because gtest's ASSERT macros can only be used in functions
    // returning void. The count is read through the alias 数量.
    qint64 tables_named(const QString& name) {
        record_set rows;
        rows.attach(db);
        EXPECT_TRUE(rows.open(
            QStringLiteral("SELECT count(*) AS [数量] FROM MSysObjects WHERE name=?"), {name}))
            << db.last_error().toStdString();
        EXPECT_EQ(rows.record_count(), 1);
        return rows.read_int(QStringLiteral("数量"));
    }

    // Declared before `db`, so `db` is destroyed first and the connection closes before the
    // temporary folder and its file are removed.
    QTemporaryDir folder;
    connection db;
};

// --- autonumbers -------------------------------------------------------------------------------

TEST_F(database, autonumbers_start_at_the_seed_and_grow_by_the_step) {
    // Seed 10 and step 5 from `key_column`: a gets 10, b gets 15, c gets 20.
    create(QStringLiteral("x"));
    for (const char* name : {"a", "b", "c"}) {
        ASSERT_TRUE(insert(QStringLiteral("x"), QString::fromUtf8(name)));
    }
    EXPECT_THAT(numbers(QStringLiteral("x")), ElementsAre("10", "15", "20"));
}

// `condition` is appended to "delete from [x] where". `numbers_after_next_insert` is the full key
// list expected after one more automatic insert.
struct deletion_case {
    const char* name;
    const char* condition;
    QStringList numbers_after_next_insert;
};

// Lets gtest print only the case name when a parameterized test fails.
void PrintTo(const deletion_case& c, std::ostream* os) {
    *os << c.name;
}

class autonumber_after_delete : public database,
                                public ::testing::WithParamInterface<deletion_case> {};

// The three rows get 10, 15 and 20. Whichever of them is deleted, even all of them, the next row
// must get 25 rather than a freed key.
TEST_P(autonumber_after_delete, never_hands_out_a_number_again) {
    create(QStringLiteral("x"));
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(insert(QStringLiteral("x"), QStringLiteral("row")));
    }
    ASSERT_TRUE(db.execute(QStringLiteral("delete from [x] where ") +
                           QString::fromUtf8(GetParam().condition)));
    ASSERT_TRUE(insert(QStringLiteral("x"), QStringLiteral("new")));
    EXPECT_EQ(numbers(QStringLiteral("x")), GetParam().numbers_after_next_insert);
}

// The generator turns each case's name into the test name suffix, so names must be valid gtest
// identifiers.
INSTANTIATE_TEST_SUITE_P(
    cases, autonumber_after_delete,
    ::testing::Values(deletion_case{"last_row", "[编号] = 20", {"10", "15", "25"}},
                      deletion_case{"middle_row", "[编号] = 15", {"10", "20", "25"}},
                      deletion_case{"every_row", "1 = 1", {"25"}}),
    [](const auto& info) { return std::string(info.param.name); });

// Trace: auto gets 10; 15 is given; auto must skip to 20; 100 is given; auto gets 105; 12 is given
// below the counter and leaves it at 105; the last auto gets 110.
TEST_F(database, a_given_number_moves_the_counter_past_it_but_never_back) {
    create(QStringLiteral("x"));
    ASSERT_TRUE(insert(QStringLiteral("x"), QStringLiteral("auto")));
    // The very number the counter would hand out next: the next automatic one must not collide.
    ASSERT_TRUE(insert_numbered(QStringLiteral("x"), 15));
    ASSERT_TRUE(insert(QStringLiteral("x"), QStringLiteral("auto")))
        << db.last_error().toStdString();
    ASSERT_TRUE(insert_numbered(QStringLiteral("x"), 100));
    ASSERT_TRUE(insert(QStringLiteral("x"), QStringLiteral("auto")));
    ASSERT_TRUE(insert_numbered(QStringLiteral("x"), 12));
    ASSERT_TRUE(insert(QStringLiteral("x"), QStringLiteral("auto")));
    EXPECT_THAT(numbers(QStringLiteral("x")),
                ElementsAre("10", "12", "15", "20", "100", "105", "110"));
}

// Two table names created in the order `first`, `second`, both with the keyed layout.
struct table_pair {
    const char* name;
    QString first;
    QString second;
};

void PrintTo(const table_pair& c, std::ostream* os) {
    *os << c.name;
}

class two_keyed_tables : public database, public ::testing::WithParamInterface<table_pair> {};

// Per-user tables are the user name followed by a fixed text, so one user's table name can be
// another's with a prefix; each table still needs its own counter.
TEST_P(two_keyed_tables, are_created_and_count_independently) {
    // Rows go into `first` twice, then `second`, then `first` again. Interleaving this way shows
    // that the insert into `second` does not advance `first`'s counter.
    const table_pair& pair = GetParam();
    create(pair.first);
    create(pair.second);
    ASSERT_TRUE(insert(pair.first, QStringLiteral("a")));
    ASSERT_TRUE(insert(pair.first, QStringLiteral("b")));
    ASSERT_TRUE(insert(pair.second, QStringLiteral("c")));
    ASSERT_TRUE(insert(pair.first, QStringLiteral("d")));
    // First table: 10, 15, 20 with no gap at 20. The second table starts fresh at 10.
    EXPECT_THAT(numbers(pair.first), ElementsAre("10", "15", "20"));
    EXPECT_THAT(numbers(pair.second), ElementsAre("10"));
    EXPECT_THAT(tables(), UnorderedElementsAre(pair.first, pair.second));
}

// Both tables share the constraint name from `key_column`. The prefix cases run in both creation
// orders, because a name that extends the other could match whichever was made first.
INSTANTIATE_TEST_SUITE_P(
    cases, two_keyed_tables,
    ::testing::Values(table_pair{"same_constraint_name", QStringLiteral("收支表"),
                                 QStringLiteral("现金表")},
                      table_pair{"prefixed_name_first", QStringLiteral("given_bob收支表"),
                                 QStringLiteral("bob收支表")},
                      table_pair{"prefixed_name_second", QStringLiteral("bob收支表"),
                                 QStringLiteral("given_bob收支表")},
                      table_pair{"new_prefix", QStringLiteral("new_t"), QStringLiteral("t")}),
    [](const auto& info) { return std::string(info.param.name); });

// --- varchar(n) --------------------------------------------------------------------------------

struct text_case {
    const char* name;
    QString text;
    bool accepted;
};

void PrintTo(const text_case& c, std::ostream* os) {
    *os << c.name;
}

class varchar_limit : public database, public ::testing::WithParamInterface<text_case> {};

// Both kinds of text are tested with the same limit, so the limit is counted in characters whether
// the text is Latin or Chinese.
TEST_P(varchar_limit, refuses_only_texts_longer_than_the_column) {
    create(QStringLiteral("x")); // 名 varchar(10)
    // A refused insert must leave no row at all, so nothing of an overlong text is cut down and
    // stored.
    EXPECT_EQ(insert(QStringLiteral("x"), GetParam().text), GetParam().accepted);
    const QStringList stored = first_column(db, QStringLiteral("select [名] from [x]"));
    if (GetParam().accepted) {
        EXPECT_THAT(stored, ElementsAre(GetParam().text));
    } else {
        EXPECT_THAT(stored, IsEmpty());
    }
}

// Ten characters fit exactly and eleven are one too many, for both Latin and Chinese text. An
// empty text is accepted.
INSTANTIATE_TEST_SUITE_P(
    cases, varchar_limit,
    ::testing::Values(text_case{"empty", QString(""), true},
                      text_case{"ten_letters", QStringLiteral("abcdefghij"), true},
                      text_case{"eleven_letters", QStringLiteral("abcdefghijk"), false},
                      text_case{"ten_chinese", QStringLiteral("一二三四五六七八九十"), true},
                      text_case{"eleven_chinese", QStringLiteral("一二三四五六七八九十百"), false}),
    [](const auto& info) { return std::string(info.param.name); });

// --- catalogue and names -----------------------------------------------------------------------

TEST_F(database, the_catalogue_lists_exactly_the_ordinary_tables) {
    // A freshly created file reports no ordinary table.
    EXPECT_THAT(tables(), IsEmpty());
    create(QStringLiteral("收支表"));
    create(QStringLiteral("x"));
    // SQLite's own tables: sqlite_sequence from AUTOINCREMENT, sqlite_stat1 from ANALYZE.
    ASSERT_TRUE(
        db.execute(QStringLiteral("create table s (id INTEGER PRIMARY KEY AUTOINCREMENT)")));
    ASSERT_TRUE(db.execute(QStringLiteral("insert into s default values")));
    ASSERT_TRUE(db.execute(QStringLiteral("create index s_id on s (id)")));
    // ANALYZE over an indexed table creates sqlite_stat1, so the catalogue then has SQLite's
    // internal tables to leave out.
    ASSERT_TRUE(db.execute(QStringLiteral("ANALYZE")));

    // Only the three tables made by statements are listed: SQLite's internal tables and
    // `autonumber_table` are not.
    EXPECT_THAT(tables(), UnorderedElementsAre("收支表", "x", "s"));
    const std::vector<std::pair<QString, qint64>> counts{
        {QStringLiteral("收支表"), 1},
        {QStringLiteral("x"), 1},
        // SQLite would refuse to create X beside x, so the catalogue must call it there.
        {QStringLiteral("X"), 1},
        {QStringLiteral("现金表"), 0},
        {autonumber_table, 0},
        {QStringLiteral("sqlite_sequence"), 0},
        {QStringLiteral("sqlite_stat1"), 0},
    };
    // Every name is looked up one by one with a bound parameter. A name that does not exist must
    // count 0, not fail.
    for (const auto& [name, count] : counts) {
        EXPECT_EQ(tables_named(name), count) << name.toStdString();
    }

    // Dropping a table must take it out of the catalogue at once.
    ASSERT_TRUE(db.execute(QStringLiteral("drop table [x]")));
    EXPECT_EQ(tables_named(QStringLiteral("x")), 0);
    EXPECT_THAT(tables(), UnorderedElementsAre("收支表", "s"));
}

TEST_F(database, the_catalogue_follows_tables_made_by_another_connection) {
    // A second connection to the same file.
    connection other;
    ASSERT_TRUE(other.open(file(), book_password)) << other.last_error().toStdString();
    ASSERT_TRUE(other.execute(create_keyed(QStringLiteral("收支表"))));
    // `db` was opened before the table existed, yet its catalogue query sees the table without
    // reopening.
    EXPECT_EQ(tables_named(QStringLiteral("收支表")), 1);
    EXPECT_THAT(tables(), ElementsAre("收支表"));
}

TEST_F(database, bracketed_names_pass_through_every_kind_of_statement) {
    // Brackets around names with spaces in create, insert, update and select. `COUNTER(1, 1)`
    // makes the first key 1, which the update below relies on.
    ASSERT_TRUE(db.execute(QStringLiteral(
        "create table [收支 表] ([编号] COUNTER(1, 1) CONSTRAINT PK_TVIPLevel26 PRIMARY KEY,"
        "[名 称] varchar(4),[金额] REAL)")))
        << db.last_error().toStdString();
    const QString insert = QStringLiteral("insert into [收支 表] ([名 称],[金额]) values (?,?)");
    // Four Chinese characters fill the varchar(4) column exactly. The next statement's five are
    // one too many.
    ASSERT_TRUE(db.execute(insert, {QStringLiteral("四个汉字"), real32{2.5f}}));
    // The limit holds on a bracketed column whose name has a space.
    EXPECT_FALSE(db.execute(insert, {QStringLiteral("五个汉字啊"), real32{1.0f}}));
    // Targets the row by its key 1, replacing 2.5 with 3.25. Both amounts are exact in a 32-bit
    // real, so the read below gives "3.25".
    ASSERT_TRUE(db.execute(QStringLiteral("update [收支 表] set [金额]=? where [编号]=?"),
                           {real32{3.25f}, qint64{1}}));
    EXPECT_THAT(
        rows_of(db, QStringLiteral("select [编号],[名 称],[金额] from [收支 表] where [名 称]=?"),
                {QStringLiteral("四个汉字")}),
        ElementsAre(ElementsAre("1", "四个汉字", "3.25")));
}

// A table name containing characters that have meaning inside SQL text.
struct hostile_name {
    const char* name;
    QString table;
};

void PrintTo(const hostile_name& c, std::ostream* os) {
    *os << c.name;
}

class quoted_table_name : public database, public ::testing::WithParamInterface<hostile_name> {};

// Table t with one row (key 10) stands beside the odd name. If the name leaked out of its quotes,
// t would be dropped or changed.
TEST_P(quoted_table_name, makes_exactly_one_table_of_that_name_and_drops_nothing) {
    const QString& table = GetParam().table;
    create(QStringLiteral("t"));
    ASSERT_TRUE(insert(QStringLiteral("t"), QStringLiteral("kept")));

    create(table);
    // The counter must work for the quoted name too, so its first row gets 10.
    ASSERT_TRUE(insert(table, QStringLiteral("row"))) << db.last_error().toStdString();

    EXPECT_THAT(tables(), UnorderedElementsAre(QStringLiteral("t"), table));
    EXPECT_EQ(tables_named(table), 1);
    EXPECT_THAT(numbers(QStringLiteral("t")), ElementsAre("10"));
    record_set rows;
    rows.attach(db);
    // `open_sorted` builds its own statement from the table name, so it is checked with the same
    // names as the helpers.
    ASSERT_TRUE(rows.open_sorted(table, QStringLiteral("编号")));
    ASSERT_EQ(rows.record_count(), 1);
    EXPECT_EQ(rows.read_int(QStringLiteral("编号")), 10);
    EXPECT_EQ(rows.read_text(QStringLiteral("名")), "row");

    // Dropping by the quoted name must remove only that table, leaving t.
    ASSERT_TRUE(db.execute(QStringLiteral("drop table ") + quote_identifier(table)));
    EXPECT_THAT(tables(), ElementsAre("t"));
}

// The names carry quotes, brackets, semicolons, comment markers and a NUL-free apostrophe case.
// Names with a percent sign followed by a digit check that the name passes unchanged through the
// `QString::arg` calls the helpers use to build statements.
INSTANTIATE_TEST_SUITE_P(
    cases, quoted_table_name,
    ::testing::Values(hostile_name{"quote_and_statement", QStringLiteral("a\"; DROP TABLE t; --")},
                      hostile_name{"closing_bracket", QStringLiteral("x]y")},
                      hostile_name{"brackets", QStringLiteral("[t]")},
                      hostile_name{"apostrophe", QStringLiteral("it's')); DROP TABLE t; --")},
                      hostile_name{"parentheses_and_comma", QStringLiteral("a(b), c")},
                      hostile_name{"lone_quote", QStringLiteral("\"")},
                      hostile_name{"chinese_with_semicolon", QStringLiteral("张三;收支表")},
                      hostile_name{"percent_one", QStringLiteral("a%1")},
                      hostile_name{"percent_three", QStringLiteral("a%3收支表")}),
    [](const auto& info) { return std::string(info.param.name); });

// "a", NUL, "b" is not ab: its table is neither made nor found under ab's name, and every
// statement that names it fails, so no caller can take ab's table for it.
TEST_F(database, a_name_with_a_nul_is_refused_not_cut_short) {
    // These two names differ only by the NUL in the middle, so text cut short at the NUL would be
    // indistinguishable from ab.
    const QString nul_name = QStringLiteral("a") + QChar(u'\0') + QStringLiteral("b收支表");
    const QString ab = QStringLiteral("ab收支表");
    EXPECT_NE(quote_identifier(nul_name), quote_identifier(ab));
    EXPECT_NE(quote_literal(nul_name), quote_literal(ab));
    create(ab);
    ASSERT_TRUE(insert(ab, QStringLiteral("ab's")));

    const std::vector<QString> statements{
        create_keyed(nul_name),
        QStringLiteral("insert into %1 ([名]) values ('x')").arg(quote_identifier(nul_name)),
        QStringLiteral("delete from %1").arg(quote_identifier(nul_name)),
        QStringLiteral("update %1 set [名]='x'").arg(quote_identifier(nul_name)),
        QStringLiteral("select * from ") + quote_identifier(nul_name),
        QStringLiteral("select ") + quote_literal(nul_name),
    };
    for (const QString& statement : statements) {
        // The trace replaces each NUL with '?' so gtest can print the statement.
        SCOPED_TRACE(QString(statement).replace(QChar(u'\0'), u'?').toStdString());
        EXPECT_FALSE(db.execute(statement));
        // The error must say why the statement was refused.
        EXPECT_THAT(db.last_error().toStdString(), ::testing::HasSubstr("NUL"));
        record_set rows;
        rows.attach(db);
        // A `record_set` must refuse the same text as `execute` does.
        EXPECT_FALSE(rows.open(statement));
    }
    record_set rows;
    rows.attach(db);
    // `open_table` takes the raw name and must refuse it as well.
    EXPECT_FALSE(rows.open_table(nul_name));
    // After every attempt, ab's table and its one row are all that exist.
    EXPECT_THAT(tables(), ElementsAre(ab));
    EXPECT_THAT(first_column(db, QStringLiteral("select [名] from [ab收支表]")),
                ElementsAre("ab's"));
}

// --- opening -----------------------------------------------------------------------------------

class keyed_file : public ::testing::TestWithParam<QString> {};

TEST_P(keyed_file, opens_with_its_password_only_and_is_encrypted) {
    // Each case makes its own folder and file rather than using the fixture, because the key
    // differs per case.
    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("Tolvik.mdb"));
    ASSERT_TRUE(connection::create_empty(file, GetParam()));
    // An unencrypted SQLite file starts with this header text, so the keyed file must not.
    EXPECT_FALSE(file_bytes(file).startsWith("SQLite format 3"));
    connection db;
    // The key with one character added must be refused. The same `connection` is then reused for
    // the right key.
    EXPECT_FALSE(db.open(file, GetParam() + u'x'));
    EXPECT_TRUE(db.open(file, GetParam())) << db.last_error().toStdString();
    // The file must be usable after opening, not merely open.
    EXPECT_TRUE(db.execute(create_keyed(QStringLiteral("x"))));
}

// The key never travels inside a statement, so quotes and statement text in it do nothing.
INSTANTIATE_TEST_SUITE_P(passwords, keyed_file,
                         ::testing::Values(QStringLiteral("12345678"),
                                           QStringLiteral("密码'\"; PRAGMA key='x'; --"),
                                           QStringLiteral(" a b ")));

// `arrange` is set from captureless lambdas, which convert to this plain function pointer.
struct open_failure {
    const char* name;
    // Puts something (or nothing) at the path.
    void (*arrange)(const QString& path);
};

void PrintTo(const open_failure& c, std::ostream* os) {
    *os << c.name;
}

class failed_open : public ::testing::TestWithParam<open_failure> {};

TEST_P(failed_open, leaves_the_connection_closed_and_the_file_as_it_was) {
    QTemporaryDir folder;
    // The file lies in a Data subfolder, so the missing_folder case can remove the folder itself.
    const QString file = folder.filePath(QStringLiteral("Data/Tolvik.mdb"));
    ASSERT_TRUE(QDir(folder.path()).mkpath(QStringLiteral("Data")));
    GetParam().arrange(file);
    // The state before the open is captured, so the test can show the failed open neither created,
    // deleted nor changed the file.
    const bool existed = QFileInfo::exists(file);
    const QByteArray before = file_bytes(file);

    connection db;
    EXPECT_FALSE(db.open(file, book_password));
    // After the failure the connection must report itself closed, explain why, and refuse further
    // statements.
    EXPECT_FALSE(db.is_open());
    EXPECT_FALSE(db.last_error().isEmpty());
    EXPECT_FALSE(db.execute(QStringLiteral("select 1")));
    EXPECT_EQ(QFileInfo::exists(file), existed);
    EXPECT_EQ(file_bytes(file), before);
}

INSTANTIATE_TEST_SUITE_P(
    cases, failed_open,
    ::testing::Values(
        open_failure{"wrong_password",
                     [](const QString& path) {
                         // A valid keyed file, but keyed with a different password from
                         // `book_password`.
                         ASSERT_TRUE(connection::create_empty(path, QStringLiteral("87654321")));
                     }},
        open_failure{"text_file",
                     [](const QString& path) {
                         // 8192 bytes of 'a': a file with content that is not a database.
                         write_bytes(path, QByteArray(8192, 'a'));
                     }},
        open_failure{"plain_sqlite_header",
                     [](const QString& path) {
                         // The plain header text (15 bytes) padded with zeros to 4096 bytes: an
                         // unencrypted-looking file that the keyed open must still refuse.
                         write_bytes(path, QByteArray("SQLite format 3") + QByteArray(4081, '\0'));
                     }},
        open_failure{"empty_file",
                     [](const QString& path) {
                         // An empty file must not be treated as a new database to initialise.
                         write_bytes(path, {});
                     }},
        open_failure{"missing_file",
                     [](const QString&) {
                     }},
        open_failure{"missing_folder",
                     [](const QString& path) {
                         // Removing the folder means the open would also have to create a
                         // directory, which it must not do.
                         ASSERT_TRUE(QDir(QFileInfo(path).path()).removeRecursively());
                     }}),
    [](const auto& info) { return std::string(info.param.name); });

// `create_empty` must refuse an existing path rather than overwrite it.
TEST(create_empty, never_replaces_an_existing_file) {
    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("Tolvik.mdb"));
    write_bytes(file, "a user's book");
    EXPECT_FALSE(connection::create_empty(file, book_password));
    // The existing content must be left byte for byte.
    EXPECT_EQ(file_bytes(file), "a user's book");
}

// --- record sets -------------------------------------------------------------------------------

// What a pack of the file relies on: while the read lasts, no other connection commits a write, so
// the file stays as it was; once it ends, writes go through again.
TEST_F(database, a_read_transaction_keeps_writers_out_of_the_file_until_it_ends) {
    create(QStringLiteral("x"));
    ASSERT_TRUE(insert(QStringLiteral("x"), QStringLiteral("before")));
    connection writer;
    ASSERT_TRUE(writer.open(file(), book_password));
    // Reads the whole file the same way as `file_bytes`, for the path the fixture opened.
    const auto bytes = [this] {
        QFile on_disk(file());
        return on_disk.open(QIODevice::ReadOnly) ? on_disk.readAll() : QByteArray();
    };
    const auto write = [&writer] {
        return writer.execute(QStringLiteral("insert into [x] ([名]) values ('during')"));
    };
    {
        // Scoped, so the read transaction ends at the closing brace and the write after it can
        // succeed.
        const read_transaction held(db);
        ASSERT_TRUE(held.started());
        const QByteArray at_start = bytes();
        // While the read transaction is held, the other connection's write is refused rather than
        // committed.
        EXPECT_FALSE(write());
        EXPECT_EQ(bytes(), at_start);
        // The holder itself can still read, and sees only the row written before.
        EXPECT_THAT(first_column(db, QStringLiteral("select [名] from [x]")),
                    ElementsAre("before"));
    }
    // Once the guard is gone, the same write succeeds.
    EXPECT_TRUE(write()) << writer.last_error().toStdString();
    // `file_path` reports the absolute path, even though the fixture built it from the temporary
    // folder.
    EXPECT_EQ(db.file_path(), QFileInfo(file()).absoluteFilePath());
}

// In write-ahead mode committed pages wait beside the file, which alone is then no whole database.
TEST_F(database, a_read_transaction_is_not_started_on_a_database_in_write_ahead_mode) {
    create(QStringLiteral("x"));
    // WAL is switched on through the same connection before the guard is made.
    ASSERT_TRUE(db.execute(QStringLiteral("PRAGMA journal_mode=WAL")));
    const read_transaction held(db);
    // In WAL mode the guard does not start, and writes through `db` still go through.
    EXPECT_FALSE(held.started());
    EXPECT_TRUE(insert(QStringLiteral("x"), QStringLiteral("after")));
}

class records : public database {
protected:
    // Each test starts with keyed table x and a `record_set` already attached to `db`, but nothing
    // opened.
    void SetUp() override {
        database::SetUp();
        create(QStringLiteral("x"));
        rows.attach(db);
    }

    record_set rows;
};

TEST_F(records, count_and_field_names_are_known_right_after_open) {
    for (const char* name : {"a", "b", "c"}) {
        ASSERT_TRUE(insert(QStringLiteral("x"), QString::fromUtf8(name), real32{1.0f}));
    }
    // One row is filtered out by the bound "b". The last column is renamed 号 with an alias.
    ASSERT_TRUE(rows.open(QStringLiteral("select [额],[名],[编号] AS [号] from [x] where [名]<>?"),
                          {QStringLiteral("b")}));
    EXPECT_EQ(rows.record_count(), 2);
    EXPECT_EQ(rows.field_count(), 3);
    // Field names follow the select list and use the alias where one is given.
    EXPECT_THAT((QStringList{rows.field_name(0), rows.field_name(1), rows.field_name(2)}),
                ElementsAre("额", "名", "号"));
    EXPECT_EQ(rows.field_index(QStringLiteral("名")), 1);
    // Lookup is by the result's name, so the aliased column's table name 编号 is not found and gives
    // -1.
    EXPECT_EQ(rows.field_index(QStringLiteral("编号")), -1);

    // Reopening the same record set replaces the previous result. `open_table` gives the table's
    // columns in declared order.
    ASSERT_TRUE(rows.open_table(QStringLiteral("x")));
    EXPECT_EQ(rows.record_count(), 3);
    EXPECT_EQ(rows.field_name(0), "编号");
    EXPECT_EQ(rows.field_name(2), "额");

    // A query matching no rows still opens and still knows its three fields.
    ASSERT_TRUE(rows.open(QStringLiteral("select * from [x] where 1=0")));
    EXPECT_TRUE(rows.is_open());
    EXPECT_EQ(rows.record_count(), 0);
    EXPECT_EQ(rows.field_count(), 3);
}

TEST_F(records, nulls_missing_fields_and_reads_past_the_end_read_as_empty_and_zero) {
    // Both the name and the amount are bound as NULL.
    ASSERT_TRUE(insert(QStringLiteral("x"), nullptr, nullptr));
    ASSERT_TRUE(rows.open_table(QStringLiteral("x")));
    ASSERT_EQ(rows.record_count(), 1);
    // 无 is not a column. A missing field reads like a NULL: empty text and zero.
    for (const QString& field :
         {QStringLiteral("名"), QStringLiteral("额"), QStringLiteral("无")}) {
        EXPECT_EQ(rows.read_text(field), "") << field.toStdString();
        EXPECT_EQ(rows.read_real(field), 0.0f) << field.toStdString();
        EXPECT_EQ(rows.read_int(field), 0) << field.toStdString();
    }
    // Field indexes below 0 or past the last field also read as empty.
    EXPECT_EQ(rows.read_text(-1), "");
    EXPECT_EQ(rows.read_text(99), "");

    // Two moves go past the only row, and every read there gives empty or zero.
    rows.move_next();
    rows.move_next();
    EXPECT_EQ(rows.read_text(QStringLiteral("编号")), "");
    EXPECT_EQ(rows.read_int(QStringLiteral("编号")), 0);
    EXPECT_EQ(rows.read_real(QStringLiteral("编号")), 0.0f);
    // `move_first` brings the current row back, showing the result was not discarded by moving
    // past its end.
    rows.move_first();
    EXPECT_EQ(rows.read_int(QStringLiteral("编号")), 10);
}

TEST_F(records, amounts_that_are_no_finite_32_bit_real_read_as_zero) {
    // 9e999 and -9e999 overflow a double to infinity. 1e300 fits a 64-bit real but no 32-bit one.
    // 'inf' stays text in the REAL column because it does not read as a number.
    for (const char* stored : {"9e999", "-9e999", "1e300", "'inf'"}) {
        ASSERT_TRUE(db.execute(QStringLiteral("delete from [x]")));
        ASSERT_TRUE(
            db.execute(QStringLiteral("insert into [x] ([名],[额]) values ('a', %1)").arg(stored)));
        // Reopened for each stored value, so each check reads the single row just written.
        ASSERT_TRUE(rows.open_table(QStringLiteral("x")));
        EXPECT_EQ(rows.read_real(QStringLiteral("额")), 0.0f) << stored;
    }
}

TEST_F(records, a_refused_query_leaves_nothing_of_the_previous_rows) {
    ASSERT_TRUE(insert(QStringLiteral("x"), QStringLiteral("old")));
    ASSERT_TRUE(rows.open_table(QStringLiteral("x")));
    // The failed open must not leave the earlier open result readable: no open state, no count, no
    // field values.
    EXPECT_FALSE(rows.open(QStringLiteral("select * from [no such table]")));
    EXPECT_FALSE(rows.is_open());
    EXPECT_EQ(rows.record_count(), 0);
    EXPECT_EQ(rows.read_text(QStringLiteral("名")), "");

    // A record set never attached to a connection refuses to open.
    record_set detached;
    EXPECT_FALSE(detached.open(QStringLiteral("select 1")));
}

// Texts of every length, NULLs, empty texts, whole numbers and reals in one result, many rows
// of it: the value each read gives depends on no other row.
struct mixed_row {
    // A row's expected values, built the same way when writing and when checking.
    sql_value text;
    qint64 whole = 0;
    float real = 0.0f;
};

// Example: i 2 gives "收支2 收支2 a", because 2 % 13 repeats the piece twice. i 7 gives NULL and i 8
// gives an empty text. Row 3000 falls in neither case (3000 % 7 is 4) and gets the very long text.
mixed_row mixed_row_number(int i) {
    mixed_row row;
    if (i % 7 == 0) {
        row.text = nullptr;
    } else if (i % 7 == 1) {
        row.text = QStringLiteral("");
    } else if (i == 3000) {
        // Longer than any block the texts are kept in.
        row.text = QStringLiteral("长").repeated(1'200'000) + QString::number(i);
    } else {
        row.text = QStringLiteral("收支%1 ").arg(i).repeated(i % 13) + QStringLiteral("a");
    }
    // Whole numbers far apart and negative at the start: i 0 gives -7.
    row.whole = qint64{i} * 1'000'003 - 7;
    // Quarters, which a 32-bit real holds exactly for every i here.
    row.real = static_cast<float>(i) / 4.0f;
    return row;
}

QString expected_text(const mixed_row& row) {
    const QString* text = std::get_if<QString>(&row.text);
    // A NULL text is expected to read as an empty string.
    return text != nullptr ? *text : QString();
}

TEST_F(records, every_row_of_a_large_result_reads_back_as_stored) {
    constexpr int count = 6000;
    ASSERT_TRUE(
        db.execute(QStringLiteral("create table [m] ([文] TEXT, [整] INTEGER, [实] REAL)")));
    {
        // One transaction for all 6000 inserts. The ASSERT inside leaves the scope early on
        // failure, and the transaction is then not committed.
        transaction all(db);
        for (int i = 0; i < count; ++i) {
            const mixed_row row = mixed_row_number(i);
            ASSERT_TRUE(db.execute(QStringLiteral("insert into [m] values (?,?,?)"),
                                   {row.text, row.whole, real32{row.real}}));
        }
        ASSERT_TRUE(all.commit());
    }
    ASSERT_TRUE(rows.open(QStringLiteral("select [文],[整],[实] from [m] order by rowid")));
    // The count is known in full before any row is visited.
    ASSERT_EQ(rows.record_count(), count);
    rows.move_first();
    for (int i = 0; i < count; ++i) {
        const mixed_row row = mixed_row_number(i);
        ASSERT_EQ(rows.read_text(0), expected_text(row)) << "row " << i;
        ASSERT_EQ(rows.read_int(1), row.whole) << "row " << i;
        // The whole-number column also reads as its decimal text.
        ASSERT_EQ(rows.read_text(1), QString::number(row.whole)) << "row " << i;
        ASSERT_EQ(rows.read_real(2), row.real) << "row " << i;
        rows.move_next();
    }

    // Rows handed over read the same, and the record set is left closed.
    record_rows taken = rows.take_rows();
    EXPECT_FALSE(rows.is_open());
    EXPECT_EQ(rows.record_count(), 0);
    ASSERT_EQ(taken.row_count(), count);
    // Rows at and around 64 and 4160, the long row 3000 and the last row. The order is not
    // ascending, showing access is random, not a cursor.
    for (const int i : {0, 1, 63, 64, 65, 4159, 4160, 3000, count - 1}) {
        const mixed_row row = mixed_row_number(i);
        EXPECT_EQ(taken.text(i, 0), expected_text(row)) << "row " << i;
        EXPECT_EQ(taken.text_view(i, 0), expected_text(row)) << "row " << i;
        EXPECT_EQ(taken.integer(i, 1), row.whole) << "row " << i;
        EXPECT_EQ(taken.real(i, 2), row.real) << "row " << i;
    }
    // Row index `count` is one past the end and reads empty. Field 3 does not exist and reads 0.
    EXPECT_EQ(taken.text(count, 0), "");
    EXPECT_EQ(taken.integer(0, 3), 0);

    // Handed on once more, as the grid takes them: every cell goes along and nothing stays behind
    // that would read the cells now held elsewhere.
    record_rows passed_on = std::move(taken);
    record_rows held;
    held = std::move(passed_on);
    // Both moved-from objects must report nothing and read as empty, rather than reading cells
    // they no longer own.
    for (const record_rows* left : {&taken, &passed_on}) {
        EXPECT_EQ(left->row_count(), 0);
        EXPECT_EQ(left->field_count(), 0);
        EXPECT_EQ(left->text(0, 0), "");
        EXPECT_EQ(left->integer(count - 1, 1), 0);
    }
    ASSERT_EQ(held.row_count(), count);
    for (const int i : {0, 64, 3000, count - 1}) {
        EXPECT_EQ(held.text(i, 0), expected_text(mixed_row_number(i))) << "row " << i;
    }
}

// The order that sort_rows puts on the rows is the database's own ORDER BY, ties kept in the
// order the rows were read: checked against the database on rows of every kind of value.
struct sort_case {
    // The key decides the row's day and amount, so the same key always produces the same pair of
    // values.
    const char* name;
    // The row written at each place, from its place: nearly in order, or far from it.
    int (*key_of)(int place, int count);
};

void PrintTo(const sort_case& c, std::ostream* os) {
    *os << c.name;
}

class sorted_rows : public records, public ::testing::WithParamInterface<sort_case> {};

TEST_P(sorted_rows, come_in_the_order_the_database_gives_them) {
    constexpr int count = 3000;
    ASSERT_TRUE(db.execute(QStringLiteral("create table [s] ([日] varchar(10), [额] REAL)")));
    {
        transaction all(db);
        for (int place = 0; place < count; ++place) {
            const int key = GetParam().key_of(place, count);
            // Example: key 123 gives "2024-0012". Ten neighbouring keys share one day, so ties on
            // 日 are common.
            sql_value day = QStringLiteral("2024-%1").arg(key / 10, 4, 10, QChar(u'0'));
            // Key 0 is a multiple of 97, so it gets NULL. The other branches mix in a character
            // beyond the first plane, a full-width character and integers, so every kind of value
            // SQLite orders appears.
            if (key % 97 == 0) {
                day = nullptr;
            } else if (key % 89 == 0) {
                day = QStringLiteral("𝄞") + QString::number(key % 3); // beyond the first plane
            } else if (key % 83 == 0) {
                day = QStringLiteral("\uFF10");
            } else if (key % 79 == 0) {
                day = qint64{key % 5};
            }
            // Amounts run from -5 to 5. NULLs, a text and integers are mixed in the same way as
            // the days.
            sql_value amount = real32{static_cast<float>((key * 37) % 11) - 5.0f};
            if (key % 13 == 0) {
                amount = nullptr;
            } else if (key % 17 == 0) {
                amount = QStringLiteral("无");
            } else if (key % 19 == 0) {
                amount = qint64{key % 7};
            }
            ASSERT_TRUE(db.execute(QStringLiteral("insert into [s] values (?,?)"), {day, amount}));
        }
        ASSERT_TRUE(all.commit());
    }
    const auto read_all = [&](const QString& query, bool sort) {
        std::vector<QStringList> read;
        EXPECT_TRUE(rows.open(query));
        if (sort) {
            // 日 ascending and 额 descending, the same as the ORDER BY the expected list comes from.
            rows.sort_rows({{QStringLiteral("日"), false}, {QStringLiteral("额"), true}});
        }
        rows.move_first();
        for (int i = 0; i < rows.record_count(); ++i) {
            // The third field is rowid, so equal rows out of order show up as a mismatch.
            read.push_back({rows.read_text(0), rows.read_text(1), rows.read_text(2)});
            rows.move_next();
        }
        return read;
    };
    // The database's order, with rowid ascending for ties. Rows are read in rowid order, so this
    // requires `sort_rows` to keep equal rows in the order they were read.
    const std::vector<QStringList> expected = read_all(
        QStringLiteral("select [日],[额],rowid from [s] order by [日] asc, [额] desc, rowid asc"),
        false);
    ASSERT_EQ(expected.size(), static_cast<std::size_t>(count));
    EXPECT_EQ(read_all(QStringLiteral("select [日],[额],rowid from [s]"), true), expected);
}

INSTANTIATE_TEST_SUITE_P(cases, sorted_rows,
                         ::testing::Values(sort_case{"nearly_in_order",
                                                     [](int place, int) {
                                                         return place;
                                                     }},
                                           sort_case{"shuffled_within_days",
                                                     [](int place, int) {
                                                         // Stays within its block of ten, so the day is
                                                         // unchanged and only order within the day varies.
                                                         // Example: place 13 gives 10 + 91 % 10 = 11.
                                                         return place - place % 10 +
                                                                (place * 7) % 10;
                                                     }},
                                           sort_case{"shuffled",
                                                     [](int place, int count) {
                                                         // 1,009 is prime to the count: every
                                                         // key once, far from its place.
                                                         return (place * 1009) % count;
                                                     }},
                                           sort_case{"backwards",
                                                     [](int place, int count) {
                                                         // Keys from 3000 down to 1.
                                                         return count - place;
                                                     }},
                                           sort_case{"a_late_entry_now_and_then",
                                                     [](int place, int count) {
                                                         // Every fiftieth place draws a key from elsewhere.
                                                         // Example: place 49 gets 1519.
                                                         return place % 50 == 49
                                                                    ? (place * 31) % count
                                                                    : place;
                                                     }}),
                         [](const auto& info) { return std::string(info.param.name); });

// A zero width no-break space is a character like any other inside a text: it must not be taken
// for a byte order mark and dropped, wherever it stands.
struct stored_text_case {
    // A text containing U+FEFF, written and read back unchanged.
    const char* name;
    QString text;
};

void PrintTo(const stored_text_case& c, std::ostream* os) {
    *os << c.name;
}

class stored_text : public records, public ::testing::WithParamInterface<stored_text_case> {};

TEST_P(stored_text, reads_back_as_written_and_sorts_as_the_database_does) {
    const QString& text = GetParam().text;
    ASSERT_TRUE(db.execute(QStringLiteral("create table [t] ([文] TEXT)")));
    // Beside texts that the one under test sorts among by its leading characters.
    const QStringList written{text,
                              QStringLiteral("2024-01-02"),
                              QStringLiteral("a"),
                              QStringLiteral("长"),
                              QStringLiteral("\uFFFF"),
                              QString()};
    // Each text is bound as a parameter, so a NUL-free U+FEFF reaches the database as written.
    for (const QString& each : written) {
        ASSERT_TRUE(db.execute(QStringLiteral("insert into [t] values (?)"), {each}));
    }
    ASSERT_TRUE(rows.open(QStringLiteral("select [文] from [t] order by rowid")));
    ASSERT_EQ(rows.record_count(), written.size());
    // The text must survive `read_text`, `text_view` after `take_rows`, and a fresh record set
    // from `rows_of`.
    EXPECT_EQ(rows.read_text(0), text);
    const record_rows taken = rows.take_rows();
    EXPECT_EQ(taken.text_view(0, 0), text);

    EXPECT_EQ(rows_of(db, QStringLiteral("select [文] from [t] order by rowid"))[0].value(0), text);
    const QStringList expected =
        first_column(db, QStringLiteral("select [文] from [t] order by [文] asc, rowid asc"));
    ASSERT_TRUE(rows.open(QStringLiteral("select [文] from [t]")));
    // `sort_rows` on the same rows must give the same order, including where U+FEFF sits among the
    // neighbouring texts.
    rows.sort_rows({{QStringLiteral("文"), false}});
    QStringList sorted;
    for (int i = 0; i < rows.record_count(); ++i, rows.move_next()) {
        sorted << rows.read_text(0);
    }
    EXPECT_EQ(sorted, expected);
}

// The character is placed at the start, after ASCII, after Chinese, alone, doubled, after a
// character beyond the first plane, and at the end of a 5000-character text.
INSTANTIATE_TEST_SUITE_P(
    cases, stored_text,
    ::testing::Values(
        stored_text_case{"leading", QStringLiteral("\uFEFF2024-01-01")},
        stored_text_case{"after_ascii", QStringLiteral("2024\uFEFF-01-01")},
        stored_text_case{"after_chinese", QStringLiteral("说明\uFEFF")},
        stored_text_case{"alone", QStringLiteral("\uFEFF")},
        stored_text_case{"twice", QStringLiteral("\uFEFF\uFEFFa")},
        stored_text_case{"beyond_the_first_plane", QStringLiteral("\U0001D11E\uFEFF")},
        // Longer than the first block of texts, so that it fills a block of its own.
        stored_text_case{"long", QStringLiteral("a").repeated(5000) + QStringLiteral("\uFEFF")}),
    [](const auto& info) { return std::string(info.param.name); });

// A text that another program wrote as no valid UTF-8 reads with replacement characters, and its
// decoding stays within the room its bytes were given, also at the very end of a block.
TEST_F(records, texts_that_are_no_valid_utf8_read_with_replacement_characters) {
    // 5000 letters put the bad bytes at the very end of a long text.
    const QByteArray filler = QByteArray("a").repeated(5000);
    for (const QByteArray& bytes :
         {filler + "\x80", filler + "\xE4\xB8", QByteArray("\xFF\xFE"),
          QByteArray("\xE4\xB8\xAD\xF0\x9D"), QByteArray("\xED\xA0\x80"),
          // Well-formed two- and three-byte characters at the edges of their ranges, beside ones
          // that only look alike: overlong forms, a lone continuation, a cut-off sequence.
          QByteArray("\xC2\x80\xDF\xBF\xE0\xA0\x80\xED\x9F\xBF\xEE\x80\x80\xEF\xBF\xBF"),
          QByteArray("\xC0\x80\xC1\xBF\xE0\x80\x80\xE0\x9F\xBF"),
          QByteArray("\xE4\xB8\xAD\x80\xE6\x96\x87\xC3"),
          QByteArray("a\xE4\xB8\xAD\xC3\xA9\xF0\x9F\x98\x80\xE6\x96\x87"
                     "b")}) {
        // The bytes are written as a hex blob literal and cast to text, so they reach the result
        // undecoded.
        ASSERT_TRUE(rows.open(QStringLiteral("select cast(x'%1' as text) as [文]")
                                  .arg(QString::fromLatin1(bytes.toHex()))));
        ASSERT_EQ(rows.record_count(), 1);
        // The expected text is Qt's own decoding of the same bytes, so the layer must produce the
        // same replacement characters Qt does. On failure the last 12 hex digits are printed.
        EXPECT_EQ(rows.read_text(0), QString::fromUtf8(bytes)) << bytes.toHex().right(12).data();
    }
}

// Numbers that a 64-bit real cannot tell apart from a whole number next to them: the database
// compares a whole number and a real exactly.
TEST_F(records, sorted_whole_numbers_and_reals_compare_exactly) {
    // No declared type, so each literal keeps the storage class it is written with.
    ASSERT_TRUE(db.execute(QStringLiteral("create table [n] ([值])")));
    // Written as the statement's own literals: whole numbers as integers, the others as reals.
    for (const char* literal :
         {"9007199254740993", "9007199254740992.0", "9007199254740992", "-9007199254740993",
          "-9007199254740992.0", "9223372036854775807", "9223372036854775808.0",
          "-9223372036854775808", "-9223372036854775808.0", "-1e300", "1e300", "3", "2.5"}) {
        // The literal goes into the statement text, not a bound value, so integer and real forms
        // stay distinct.
        ASSERT_TRUE(db.execute(QStringLiteral("insert into [n] values (%1)").arg(literal)));
    }
    for (const bool descending : {false, true}) {
        // Expected order, with rowid breaking ties. This is compared for both directions.
        const QStringList expected =
            first_column(db, QStringLiteral("select rowid from [n] order by [值] %1, rowid asc")
                                 .arg(descending ? QStringLiteral("desc") : QStringLiteral("asc")));
        ASSERT_TRUE(rows.open(QStringLiteral("select rowid, [值] from [n]")));
        // `sort_rows` must order these exactly as the database does. Comparing through 64-bit
        // reals would misplace the neighbouring values in this list.
        rows.sort_rows({{QStringLiteral("值"), descending}});
        QStringList sorted;
        for (int i = 0; i < rows.record_count(); ++i, rows.move_next()) {
            sorted << rows.read_text(0);
        }
        EXPECT_EQ(sorted, expected) << (descending ? "descending" : "ascending");
    }
}

// Rows far from their order are ranked by their distinct values: a whole number and a real of the
// same value are one value there too, and their rows keep the order they were read in.
TEST_F(records, equal_whole_numbers_and_reals_tie_also_in_rows_far_from_their_order) {
    ASSERT_TRUE(db.execute(QStringLiteral("create table [m] ([值])")));
    {
        transaction all(db);
        for (int i = 0; i < 600; ++i) {
            // Values 0 to 5 repeat in descending runs. i 0 gives 599 % 6 = 5. Even i store an
            // integer and odd i a real of the same value.
            const int value = (599 - i) % 6;
            sql_value stored = i % 2 == 0 ? sql_value{qint64{value}}
                                          : sql_value{real32{static_cast<float>(value)}};
            // Every fiftieth row is NULL, including row 0.
            if (i % 50 == 0) {
                stored = nullptr;
            }
            ASSERT_TRUE(db.execute(QStringLiteral("insert into [m] values (?)"), {stored}));
        }
        ASSERT_TRUE(all.commit());
    }
    for (const bool descending : {false, true}) {
        const QStringList expected =
            first_column(db, QStringLiteral("select rowid from [m] order by [值] %1, rowid asc")
                                 .arg(descending ? QStringLiteral("desc") : QStringLiteral("asc")));
        ASSERT_TRUE(rows.open(QStringLiteral("select rowid, [值] from [m]")));
        // An integer and a real of equal value must tie, keeping rowid order, in both directions.
        rows.sort_rows({{QStringLiteral("值"), descending}});
        QStringList sorted;
        for (int i = 0; i < rows.record_count(); ++i, rows.move_next()) {
            sorted << rows.read_text(0);
        }
        EXPECT_EQ(sorted, expected) << (descending ? "descending" : "ascending");
    }
}

// `value` is the 32-bit real to store. `text` is what `read_text` must give for it.
struct amount_case {
    float value;
    const char* text;
};

void PrintTo(const amount_case& c, std::ostream* os) {
    *os << c.text;
}

class stored_amount : public records, public ::testing::WithParamInterface<amount_case> {};

TEST_P(stored_amount, reads_back_as_the_same_32_bit_real) {
    const float value = GetParam().value;
    // Bound as `real32`, so the stored value is that 32-bit real.
    ASSERT_TRUE(insert(QStringLiteral("x"), QStringLiteral("a"), real32{value}));
    ASSERT_TRUE(rows.open_table(QStringLiteral("x")));
    EXPECT_EQ(rows.read_real(QStringLiteral("额")), value);
    // The text is the short form the case lists, not the real's full decimal expansion.
    EXPECT_EQ(rows.read_text(QStringLiteral("额")), GetParam().text);
    // An amount typed again finds the row it was stored in.
    ASSERT_TRUE(
        rows.open(QStringLiteral("select count(*) AS n from [x] where [额]=?"), {real32{value}}));
    EXPECT_EQ(rows.read_int(QStringLiteral("n")), 1);
}

// 16777216 must print without a decimal point or exponent, and 0 as "0".
INSTANTIATE_TEST_SUITE_P(cases, stored_amount,
                         ::testing::Values(amount_case{0.1f, "0.1"}, amount_case{100.1f, "100.1"},
                                           amount_case{-3.3f, "-3.3"},
                                           amount_case{123456.79f, "123456.79"},
                                           amount_case{0.01f, "0.01"},
                                           amount_case{16777216.0f, "16777216"},
                                           amount_case{0.0f, "0"}));

TEST_F(records, open_sorted_orders_ascending_by_value) {
    // Inserted in this order, so keys are c 10, a 15, d 20 and b 25.
    const std::vector<std::pair<const char*, float>> stored{
        {"c", 100.0f}, {"a", 9.5f}, {"d", -1.0f}, {"b", 10.0f}};
    for (const auto& [name, amount] : stored) {
        ASSERT_TRUE(insert(QStringLiteral("x"), QString::fromUtf8(name), real32{amount}));
    }
    const auto column = [this](const QString& sort, const QString& read) {
        // `open_sorted` reopens the shared `rows` each time, replacing the earlier result.
        QStringList texts;
        EXPECT_TRUE(rows.open_sorted(QStringLiteral("x"), sort));
        for (int i = 0; i < rows.record_count(); ++i, rows.move_next()) {
            texts << rows.read_text(read);
        }
        return texts;
    };
    // Numeric order, not text order, where "10" would sort before "9.5".
    EXPECT_THAT(column(QStringLiteral("额"), QStringLiteral("额")),
                ElementsAre("-1", "9.5", "10", "100"));
    EXPECT_THAT(column(QStringLiteral("名"), QStringLiteral("名")),
                ElementsAre("a", "b", "c", "d"));
    // Sorting by key gives insertion order: c, a, d, b.
    EXPECT_THAT(column(QStringLiteral("编号"), QStringLiteral("名")),
                ElementsAre("c", "a", "d", "b"));
}

TEST_F(records, an_open_record_set_lets_another_connection_write) {
    for (const char* name : {"a", "b", "c"}) {
        ASSERT_TRUE(insert(QStringLiteral("x"), QString::fromUtf8(name)));
    }
    ASSERT_TRUE(rows.open_table(QStringLiteral("x")));
    // The record set is left on its second row, b.
    rows.move_next();
    ASSERT_EQ(rows.read_text(QStringLiteral("名")), "b");

    connection other;
    ASSERT_TRUE(other.open(file(), book_password)) << other.last_error().toStdString();
    // The other connection inserts and deletes while `rows` is still open on the same table, and
    // both must succeed.
    EXPECT_TRUE(
        other.execute(QStringLiteral("insert into [x] ([名]) values (?)"), {QStringLiteral("d")}))
        << other.last_error().toStdString();
    EXPECT_TRUE(
        other.execute(QStringLiteral("delete from [x] where [名]=?"), {QStringLiteral("a")}))
        << other.last_error().toStdString();

    // The rows already read stay as they were read.
    EXPECT_EQ(rows.record_count(), 3);
    EXPECT_EQ(rows.read_text(QStringLiteral("名")), "b");
    EXPECT_THAT(first_column(db, QStringLiteral("select [名] from [x] order by [编号]")),
                ElementsAre("b", "c", "d"));
}

// --- one statement, its values one for one -----------------------------------------------------

// What is in the database besides: every schema object, and every row of [t] and [log].
std::vector<QStringList> everything_in(connection& db) {
    // Schema objects come first, ordered by type and name. Rows of t and log follow, each prefixed
    // with its table name so rows from the two tables cannot be confused.
    std::vector<QStringList> all =
        rows_of(db, QStringLiteral("select type, name from sqlite_master "
                                   "order by type, name"));
    for (const QString& table : {QStringLiteral("t"), QStringLiteral("log")}) {
        for (const QStringList& row :
             rows_of(db, QStringLiteral("select * from ") + quote_identifier(table))) {
            all.push_back(QStringList{table} + row);
        }
    }
    return all;
}

class one_statement : public database {
protected:
    // Plain tables without the counter column. log is the target for triggers and second
    // statements.
    void SetUp() override {
        database::SetUp();
        ASSERT_TRUE(db.execute(QStringLiteral("create table [t] ([名] TEXT, [额] REAL)")));
        ASSERT_TRUE(db.execute(QStringLiteral("create table [log] ([名] TEXT)")));
    }
};

// `written` empty means the text must be refused as a whole.
struct statement_case {
    const char* name;
    const char* statement;
    sql_params params;
    // The rows of [t] after the run; nothing for a statement that must be refused.
    std::optional<QStringList> written;
};

void PrintTo(const statement_case& c, std::ostream* os) {
    *os << c.name;
}

class executed_statement : public one_statement,
                           public ::testing::WithParamInterface<statement_case> {};

TEST_P(executed_statement, runs_whole_or_is_refused_before_anything_is_written) {
    const statement_case& c = GetParam();
    // A full snapshot taken before the run, compared after a refusal.
    const std::vector<QStringList> before = everything_in(db);

    const bool ran = db.execute(QString::fromUtf8(c.statement), c.params);

    // On failure the error is printed, to show why a text meant to run was refused.
    ASSERT_EQ(ran, c.written.has_value()) << db.last_error().toStdString();
    if (c.written) {
        EXPECT_EQ(first_column(db, QStringLiteral("select [名] from [t] order by rowid")),
                  *c.written);
    } else {
        EXPECT_FALSE(db.last_error().isEmpty());
        // A refused text changes nothing anywhere, and `in_unit` shows no transaction is left
        // open.
        EXPECT_EQ(everything_in(db), before);
        EXPECT_FALSE(db.in_unit());
    }
}

// Accepted texts have one statement plus trailing or leading semicolons, blanks and comments, even
// an unclosed one. A semicolon inside a literal or a bound value counts as text, not a separator.
INSTANTIATE_TEST_SUITE_P(
    cases, executed_statement,
    ::testing::Values(
        statement_case{"one", "insert into [t] ([名]) values ('a')", {}, QStringList{"a"}},
        statement_case{
            "closing_semicolon", "insert into [t] ([名]) values ('a');", {}, QStringList{"a"}},
        statement_case{
            "blanks_after", "insert into [t] ([名]) values ('a') ; \n\t ", {}, QStringList{"a"}},
        statement_case{"line_comment_after",
                       "insert into [t] ([名]) values ('a'); -- the first",
                       {},
                       QStringList{"a"}},
        statement_case{"block_comment_after",
                       "insert into [t] ([名]) values ('a') /* one; two */",
                       {},
                       QStringList{"a"}},
        statement_case{"empty_statements_after",
                       "insert into [t] ([名]) values ('a');; ;",
                       {},
                       QStringList{"a"}},
        statement_case{"an_open_comment_after",
                       "insert into [t] ([名]) values ('a'); /* to the end; of the text",
                       {},
                       QStringList{"a"}},
        statement_case{"empty_statements_before",
                       " ; ;insert into [t] ([名]) values ('a')",
                       {},
                       QStringList{"a"}},
        statement_case{"semicolon_in_a_text",
                       "insert into [t] ([名]) values ('a; b')",
                       {},
                       QStringList{"a; b"}},
        statement_case{"semicolon_in_a_value",
                       "insert into [t] ([名]) values (?)",
                       {QStringLiteral("a'); delete from [t]; --")},
                       QStringList{"a'); delete from [t]; --"}},
        statement_case{"one_value_in_two_places",
                       "insert into [t] ([名],[额]) values (?1, ?1)",
                       {qint64{7}},
                       QStringList{"7"}},
        statement_case{"two_statements",
                       "insert into [t] ([名]) values ('a'); insert into [t] ([名]) values ('b')",
                       {},
                       std::nullopt},
        statement_case{"a_statement_after_a_comment",
                       "insert into [t] ([名]) values ('a'); /* and */ delete from [log]",
                       {},
                       std::nullopt},
        statement_case{"a_statement_after_empty_ones",
                       "insert into [t] ([名]) values ('a');; -- x\n; delete from [log]",
                       {},
                       std::nullopt},
        statement_case{"a_statement_after_a_trigger",
                       "create trigger [copy] after insert on [t] begin "
                       "insert into [log] values (new.[名]); end; "
                       "insert into [t] ([名]) values ('a')",
                       {},
                       std::nullopt},
        statement_case{"a_refused_statement_after",
                       "insert into [t] ([名]) values ('a'); no such statement",
                       {},
                       std::nullopt},
        statement_case{"a_keyed_table_and_a_row",
                       "create table [k] (编号 COUNTER(1, 1) CONSTRAINT PK_TVIPLevel26 PRIMARY "
                       "KEY, 名 varchar(10)); insert into [t] ([名]) values ('a')",
                       {},
                       std::nullopt},
        statement_case{"too_few_values",
                       "insert into [t] ([名],[额]) values (?,?)",
                       {QStringLiteral("a")},
                       std::nullopt},
        statement_case{"no_values", "insert into [t] ([名]) values (?)", {}, std::nullopt},
        statement_case{"too_many_values",
                       "insert into [t] ([名]) values (?)",
                       {QStringLiteral("a"), QStringLiteral("b")},
                       std::nullopt},
        statement_case{"values_without_placeholders",
                       "insert into [t] ([名]) values ('a')",
                       {QStringLiteral("b")},
                       std::nullopt},
        statement_case{"nothing", "  -- only a comment", {}, std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(one_statement, a_trigger_whose_body_holds_several_statements_is_made_and_fires) {
    // One CREATE TRIGGER counts as one statement even though its body holds two statements
    // separated by semicolons.
    ASSERT_TRUE(db.execute(QStringLiteral("create trigger [copy] after insert on [t] begin "
                                          "insert into [log] values (new.[名]); "
                                          "insert into [log] values (new.[名] || '!'); end;")))
        << db.last_error().toStdString();
    ASSERT_TRUE(
        db.execute(QStringLiteral("insert into [t] ([名]) values (?)"), {QStringLiteral("a")}));
    // The trigger fired once for the insert and ran both body statements in order.
    EXPECT_THAT(first_column(db, QStringLiteral("select [名] from [log] order by rowid")),
                ElementsAre("a", "a!"));
}

// Some pragmas take effect as SQLite prepares them, before any step: a refused text must have
// none of it prepared, wherever in the text the pragma stands.
TEST_F(one_statement, a_refused_text_holding_a_pragma_leaves_the_database_as_it_was) {
    const QString insert = QStringLiteral("insert into [t] ([名]) values ('a')");
    const std::vector<std::pair<const char*, QString>> cases{
        {"rekey_after", insert + QStringLiteral("; PRAGMA rekey='x'")},
        {"rekey_after_a_comment_and_an_empty_statement",
         insert + QStringLiteral("; -- next\n; PRAGMA rekey='x';")},
        {"rekey_first", QStringLiteral("PRAGMA rekey='x'; ") + insert},
        {"rekey_after_an_empty_one_first", QStringLiteral("; PRAGMA rekey='x'; ") + insert},
        {"user_version_after", insert + QStringLiteral("; PRAGMA user_version=5")},
        {"case_sensitive_like_after", insert + QStringLiteral(";PRAGMA case_sensitive_like=1;")},
    };
    for (const auto& [name, text] : cases) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(db.execute(text));
        EXPECT_EQ(db.last_error(), QStringLiteral("prepare: more than one statement"));
        EXPECT_TRUE(first_column(db, QStringLiteral("select [名] from [t]")).isEmpty());
        EXPECT_THAT(first_column(db, QStringLiteral("PRAGMA user_version")), ElementsAre("1"));
        // LIKE ignores the letter case unless the pragma ran.
        EXPECT_THAT(first_column(db, QStringLiteral("select 'a' like 'A'")), ElementsAre("1"));
        // Still keyed with the database password, and with nothing else.
        db.close();
        connection other;
        EXPECT_FALSE(other.open(file(), QStringLiteral("x")));
        ASSERT_TRUE(db.open(file(), book_password)) << db.last_error().toStdString();
    }
}

TEST_F(one_statement, every_reader_refuses_a_second_statement_and_unmatched_values) {
    ASSERT_TRUE(db.execute(QStringLiteral("insert into [t] ([名]) values ('a')")));
    const QString two = QStringLiteral("select [名] from [t]; delete from [t]");
    const QString one_placeholder = QStringLiteral("select [名] from [t] where [名]=?");

    record_set rows;
    rows.attach(db);
    // A `record_set` must refuse a second statement, a missing value and an extra value.
    EXPECT_FALSE(rows.open(two));
    EXPECT_FALSE(rows.open(one_placeholder));
    EXPECT_FALSE(rows.open(one_placeholder, {QStringLiteral("a"), QStringLiteral("b")}));
    EXPECT_TRUE(rows.open(one_placeholder, {QStringLiteral("a")}));
    EXPECT_EQ(rows.record_count(), 1);

    row_cursor cursor;
    // `row_cursor` refuses in the same way. `close` releases it before the writes below.
    EXPECT_FALSE(cursor.open(db, two));
    EXPECT_FALSE(cursor.open(db, one_placeholder));
    ASSERT_TRUE(cursor.open(db, one_placeholder, {QStringLiteral("a")}));
    EXPECT_TRUE(cursor.next());
    cursor.close();

    repeated_statement refused;
    // `prepare` refuses two statements before anything runs.
    EXPECT_FALSE(refused.prepare(db, QStringLiteral("insert into [t] ([名]) values (?); "
                                                    "delete from [t]")));
    repeated_statement insert;
    ASSERT_TRUE(insert.prepare(db, QStringLiteral("insert into [t] ([名],[额]) values (?,?)")));
    // A prepared insert stays usable after refused runs: too few and too many values fail, and the
    // right count inserts c.
    EXPECT_FALSE(insert.run({QStringLiteral("b")}));
    EXPECT_FALSE(insert.run({QStringLiteral("b"), qint64{1}, qint64{2}}));
    EXPECT_TRUE(insert.run({QStringLiteral("c"), qint64{3}}));

    // Only a and c are present, so no refused call wrote anything.
    EXPECT_THAT(first_column(db, QStringLiteral("select [名] from [t] order by rowid")),
                ElementsAre("a", "c"));
}

// --- reals read as whole numbers ---------------------------------------------------------------

struct whole_number_case {
    // `stored` is a 64-bit real. `whole` is what both the database's cast and `read_int` must give
    // for it.
    const char* name;
    double stored;
    qint64 whole;
};

void PrintTo(const whole_number_case& c, std::ostream* os) {
    *os << c.name;
}

class real_as_integer : public database, public ::testing::WithParamInterface<whole_number_case> {};

constexpr qint64 largest = std::numeric_limits<qint64>::max();
constexpr qint64 smallest = std::numeric_limits<qint64>::min();
constexpr double infinity = std::numeric_limits<double>::infinity();

TEST_P(real_as_integer, reads_as_the_databases_own_cast_gives_it) {
    const whole_number_case& c = GetParam();
    record_set rows;
    rows.attach(db);
    // The same real is bound twice: once kept as the real, once cast by the database to integer.
    ASSERT_TRUE(rows.open(QStringLiteral("select ? as [存], cast(? as integer) as [整]"),
                          {real64{c.stored}, real64{c.stored}}))
        << db.last_error().toStdString();
    // Checked first against the database's cast, so `read_int` of the stored real is compared with
    // a shared expectation.
    EXPECT_EQ(rows.read_int(QStringLiteral("整")), c.whole) << "the database's cast";
    EXPECT_EQ(rows.read_int(QStringLiteral("存")), c.whole);
}

// Values beyond the 64-bit range and the infinities clamp to the largest or smallest integer.
// Fractions drop toward zero: 2.75 gives 2, -2.75 gives -2 and -0.5 gives 0.
INSTANTIATE_TEST_SUITE_P(
    cases, real_as_integer,
    ::testing::Values(whole_number_case{"huge", 1e300, largest},
                      whole_number_case{"huge_negative", -1e300, smallest},
                      whole_number_case{"infinity", infinity, largest},
                      whole_number_case{"negative_infinity", -infinity, smallest},
                      whole_number_case{"two_to_63", 9223372036854775808.0, largest},
                      whole_number_case{"minus_two_to_63", -9223372036854775808.0, smallest},
                      whole_number_case{"largest_real_below_two_to_63", 9223372036854774784.0,
                                        9223372036854774784},
                      whole_number_case{"fraction", 2.75, 2},
                      whole_number_case{"negative_fraction", -2.75, -2},
                      whole_number_case{"below_one", -0.5, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(record_rows_integer, reads_a_real_that_is_no_number_as_zero) {
    // The database stores none (it binds NaN as NULL), but rows may be filled from anywhere.
    record_rows rows(1);
    rows.begin_row();
    // A NaN must read as integer 0, not as a clamped extreme.
    rows.append_real(std::numeric_limits<double>::quiet_NaN());
    EXPECT_EQ(rows.integer(0, 0), 0);
}

// --- transactions ------------------------------------------------------------------------------

TEST_F(database, a_transaction_keeps_its_rows_only_when_committed) {
    create(QStringLiteral("x"));
    // Runs once uncommitted and once committed. The delete clears the first pass's rows, if any
    // were kept.
    for (const bool commit : {false, true}) {
        SCOPED_TRACE(commit ? "committed" : "not committed");
        ASSERT_TRUE(db.execute(QStringLiteral("delete from [x]")));
        {
            // The guard lives only inside the braces. Leaving them without `commit` must undo both
            // inserts.
            transaction unit(db);
            ASSERT_TRUE(unit.started());
            ASSERT_TRUE(insert(QStringLiteral("x"), QStringLiteral("payment")))
                << db.last_error().toStdString();
            ASSERT_TRUE(insert(QStringLiteral("x"), QStringLiteral("bank row")));
            if (commit) {
                EXPECT_TRUE(unit.commit());
            }
        }
        // Zero rows without a commit, two with one.
        EXPECT_EQ(first_column(db, QStringLiteral("select [名] from [x]")).size(),
                  qsizetype{commit ? 2 : 0});
    }
}

TEST_F(database, a_keyed_table_made_in_a_rolled_back_transaction_leaves_no_counter) {
    {
        transaction unit(db);
        // Table creation and its counter both happen inside the unit that is never committed.
        create(QStringLiteral("x"));
        ASSERT_TRUE(insert(QStringLiteral("x"), QStringLiteral("a")));
        ASSERT_TRUE(insert(QStringLiteral("x"), QStringLiteral("b")));
    }
    // The rollback removes the table as well as its rows.
    EXPECT_THAT(tables(), IsEmpty());
    create(QStringLiteral("x"));
    ASSERT_TRUE(insert(QStringLiteral("x"), QStringLiteral("a")));
    // Recreated, the table starts again at 10, so the rolled-back 10 and 15 left no counter state
    // behind.
    EXPECT_THAT(numbers(QStringLiteral("x")), ElementsAre("10"));
}

TEST_F(database, creating_an_existing_keyed_table_again_keeps_its_counter) {
    create(QStringLiteral("x"));
    ASSERT_TRUE(insert(QStringLiteral("x"), QStringLiteral("a")));
    ASSERT_TRUE(insert(QStringLiteral("x"), QStringLiteral("b")));
    // The second create is refused because x exists. Its different `COUNTER(1, 1)` must not reset
    // x's counter.
    EXPECT_FALSE(db.execute(QStringLiteral("create table [x] (编号 COUNTER(1, 1) CONSTRAINT "
                                           "PK_TVIPLevel26 PRIMARY KEY, 名 varchar(10))")));
    ASSERT_TRUE(insert(QStringLiteral("x"), QStringLiteral("c")));
    // c continues from 20, not from 1.
    EXPECT_THAT(numbers(QStringLiteral("x")), ElementsAre("10", "15", "20"));
}

TEST_F(database, a_keyed_table_whose_counter_cannot_be_made_is_not_created) {
    // A counter table that cannot take the new table's row fails the create after the table
    // itself was made.
    ASSERT_TRUE(db.execute(QStringLiteral("create table %1 (table_name TEXT)")
                               .arg(quote_identifier(autonumber_table))));
    EXPECT_FALSE(db.execute(create_keyed(QStringLiteral("y"))));
    // The failed create must leave no y behind.
    EXPECT_EQ(tables_named(QStringLiteral("y")), 0);
    // Apart from the pre-made counter table and its own entries, the schema is empty.
    EXPECT_THAT(first_column(db, QStringLiteral("select name from sqlite_master where tbl_name<>?"),
                             {autonumber_table}),
                IsEmpty());
    // The counter table gained no row for y.
    EXPECT_THAT(first_column(db, QStringLiteral("select count(*) from ") +
                                     quote_identifier(autonumber_table)),
                ElementsAre("0"));
}

} // namespace
} // namespace fenvara::testing
