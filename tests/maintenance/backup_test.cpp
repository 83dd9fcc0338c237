/*
 * Tests the database backup, which packs the whole encrypted working database into an archive
 * named by date and hour in the Beifei folder and leaves nothing else there. Each test starts a
 * test program with users and ledger rows, runs backup_database or a path that calls it, and
 * checks the messages shown, the folder contents and, through unpack and query_file, the rows
 * inside the archive. Cases cover refusals, replacing an archive within the same hour, a pack cut
 * short by a file-size limit, file modes, connections holding locks probed from a child process,
 * the menu item and the offer made on exit.
 */
#include "app/startup.h"
#include "core/ledger_view.h"
#include "maintenance/backup.h"
#include "maintenance_fixture.h"
#include "support/archives.h"
#include "support/file_size_limit.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <fcntl.h>
#include <functional>
#include <gmock/gmock.h>
#include <memory>
#include <sqlcipher/sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fenvara::testing {
namespace {

// The stamp is the date followed by the hour as a plain number, with minutes and seconds dropped:
// 9:40 ends in -9, 23:59:59 ends in -23 and midnight ends in -0.
TEST(backup_stamp, is_the_date_and_the_hour_without_a_leading_zero) {
    const std::vector<std::pair<QDateTime, QString>> cases{
        {QDateTime(QDate(2024, 3, 5), QTime(9, 40)), "2024-03-05-9"},
        {QDateTime(QDate(2024, 3, 5), QTime(10, 5)), "2024-03-05-10"},
        {QDateTime(QDate(2024, 3, 5), QTime(14, 0)), "2024-03-05-14"},
        {QDateTime(QDate(2024, 12, 31), QTime(23, 59, 59)), "2024-12-31-23"},
        {QDateTime(QDate(2025, 1, 1), QTime(0, 0)), "2025-01-01-0"},
    };
    for (const auto& [moment, stamp] : cases) {
        EXPECT_EQ(backup_stamp(moment), stamp);
    }
}

class backup : public ::testing::Test {
protected:
    // Starts the program with ann and bob, logs in the given user and adds one ledger row for
    // each, amounts 100 and 7, so a backup made by either must hold a row of the other.
    void start_as(const QString& user) {
        start_with_users(program, {ann, bob}, user);
        program.add_ledger_row(QStringLiteral("收支表"), "2026-01-01", QStringLiteral("现金消费"),
                               100, 0, ann);
        program.add_ledger_row(QStringLiteral("收支表"), "2026-01-02", QStringLiteral("现金消费"),
                               7, 0, bob);
    }
    QString archive() { return program.path(QStringLiteral("Beifei/2026-12-14-9.fv")); }
    // Hidden entries are listed too, so a leftover file whose name starts with a dot would show in
    // the comparison.
    QStringList backup_folder_files() {
        return QDir(program.path(QStringLiteral("Beifei")))
            .entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
    }
    // The database file that the archive holds, written into a folder of its own.
    QString unpack(const QString& folder) { return write_database_of(archive(), folder); }

    test_program program;
    // A temporary folder, removed with the test, that takes the database copies unpacked from
    // archives.
    QTemporaryDir scratch;
};

TEST_F(backup, holds_the_whole_encrypted_database_and_leaves_only_the_archive) {
    start_as(ann);
    ASSERT_FALSE(QDir(program.path(QStringLiteral("Beifei"))).exists());
    program.ui.expect_message(QStringLiteral("备份数据成功！"));

    backup_database(program.ctx());

    EXPECT_EQ(backup_folder_files(), QStringList{"2026-12-14-9.fv"});
    const QString copy = unpack(scratch.path());
    EXPECT_EQ(QFileInfo(copy).fileName(), "2026-12-14-9.mdb");
    QFile file(copy);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // A plain SQLite file begins with this 16-byte header; the copy does not, so it is not stored
    // as a plain database.
    EXPECT_NE(file.read(16), QByteArray("SQLite format 3\0", 16));
    file.close();
    // Opened with another key, the copy does not open.
    connection wrong;
    EXPECT_FALSE(wrong.open(copy, QStringLiteral("87654321")));
    // Every user's rows and the user table, not only the operator's.
    EXPECT_EQ(query_file(copy, "select [操作员] from [收支表] order by [编号]"),
              (std::vector<QStringList>{{ann}, {bob}}));
    EXPECT_EQ(query_file(copy, "select count(*) from [用户表]"), (std::vector<QStringList>{{"3"}}));
}

TEST_F(backup, is_refused_for_the_administrator_and_for_an_operator_without_rows) {
    const std::vector<std::pair<QString, QString>> cases{
        {admin, "【系统管理员】不能备份数据库！"},
        // bob's rows and ann's bank movements do not count for a user with no ledger row.
        {QStringLiteral("cat"), "没有记录，不用备份数据！"},
    };
    for (const auto& [user, message] : cases) {
        test_program program;
        start_with_users(program, {ann, QStringLiteral("cat")}, user);
        // cat holds no ledger row although ann does, so the operator's own rows decide the
        // refusal.
        program.execute(ledger_table_create_statement(QStringLiteral("收支表")));
        program.add_ledger_row(QStringLiteral("收支表"), "2026-01-01", QStringLiteral("现金消费"),
                               100, 0, ann);
        program.ui.expect_message(message);
        backup_database(program.ctx());
        EXPECT_TRUE(program.ui.all_used());
        // A refused backup leaves no archive in the backup folder.
        EXPECT_TRUE(QDir(program.path(QStringLiteral("Beifei"))).isEmpty());
    }
}

TEST_F(backup, a_second_backup_in_the_hour_replaces_the_first_and_a_failed_one_keeps_it) {
    start_as(ann);
    program.ui.expect_message(QStringLiteral("备份数据成功！"));
    backup_database(program.ctx());
    // Twenty minutes later the stamp still names the same hour, so the second pack replaces the
    // first archive, which then holds 3 rows: ann's two and bob's one.
    program.os.clock = program.os.clock.addSecs(20 * 60);
    program.add_ledger_row(QStringLiteral("收支表"), "2026-01-03", QStringLiteral("现金消费"), 1, 0,
                           ann);
    program.ui.expect_message(QStringLiteral("备份数据成功！"));
    backup_database(program.ctx());
    EXPECT_EQ(backup_folder_files(), QStringList{"2026-12-14-9.fv"});
    EXPECT_EQ(query_file(unpack(scratch.filePath("second")), "select count(*) from [收支表]"),
              (std::vector<QStringList>{{"3"}}));

    // The pack fails halfway through writing: the disk takes no more than a few pages of it.
    program.add_ledger_row(QStringLiteral("收支表"), "2026-01-04", QStringLiteral("现金消费"), 1, 0,
                           ann);
    {
        // While it lives, file_size_limit caps what a file may take at 8 * 1024 = 8192 bytes, so
        // the pack stops partway; the block ends the limit before the checks.
        const file_size_limit full_disk(8 * 1024);
        backup_database(program.ctx());
    }
    // Only the two earlier messages were shown; the failed pack shows none.
    EXPECT_EQ(program.ui.shown().size(), 2u);
    EXPECT_EQ(backup_folder_files(), QStringList{"2026-12-14-9.fv"});
    // The archive still holds 3 rows, not 4, so the failed pack left the earlier archive as it
    // was.
    EXPECT_EQ(query_file(unpack(scratch.filePath("third")), "select count(*) from [收支表]"),
              (std::vector<QStringList>{{"3"}}));
    // The working database took no harm from being read for the pack.
    EXPECT_EQ(program.query(QStringLiteral("select count(*) from [收支表]")),
              (std::vector<QStringList>{{"4"}}));
}

TEST_F(backup, a_new_archive_is_the_owners_alone_and_one_replaced_keeps_its_mode) {
    const auto mode_of_archive = [this] {
        struct stat info {};
        EXPECT_EQ(::stat(QFile::encodeName(archive()).constData(), &info), 0);
        // Keeps the permission bits and the setuid, setgid and sticky bits, dropping the file-type
        // bits.
        return info.st_mode & 07777;
    };
    start_as(ann);
    program.ui.expect_message(QStringLiteral("备份数据成功！"));
    backup_database(program.ctx());
    // A newly made archive can be read and written by its owner only.
    EXPECT_EQ(mode_of_archive(), 0600u);

    ASSERT_EQ(::chmod(QFile::encodeName(archive()).constData(), 0640), 0);
    program.ui.expect_message(QStringLiteral("备份数据成功！"));
    backup_database(program.ctx());
    EXPECT_EQ(mode_of_archive(), 0640u);
    EXPECT_EQ(backup_folder_files(), QStringList{"2026-12-14-9.fv"});
}

// A leftover file with the name of the archive's database copy is put in the folder before the
// backup; afterwards only the archive remains, and it holds the 2 real rows, not the leftover
// text.
TEST_F(backup, a_copy_left_by_an_earlier_failed_pack_is_replaced) {
    start_as(ann);
    ASSERT_TRUE(QDir().mkpath(program.path(QStringLiteral("Beifei"))));
    QFile stale(program.path(QStringLiteral("Beifei/2026-12-14-9.mdb")));
    ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
    stale.write("left over");
    stale.close();
    program.ui.expect_message(QStringLiteral("备份数据成功！"));
    backup_database(program.ctx());
    EXPECT_EQ(backup_folder_files(), QStringList{"2026-12-14-9.fv"});
    EXPECT_EQ(query_file(unpack(scratch.path()), "select count(*) from [收支表]"),
              (std::vector<QStringList>{{"2"}}));
}

TEST_F(backup, a_failed_pack_leaves_no_stray_file) {
    start_as(ann);
    // A folder where the archive goes: the pack cannot be renamed into place.
    ASSERT_TRUE(QDir().mkpath(archive()));
    backup_database(program.ctx());
    // The failure shows no message.
    EXPECT_TRUE(program.ui.shown().empty());
    EXPECT_TRUE(backup_folder_files().isEmpty());
    // Listing every entry, folders included, finds only the folder that blocked the rename, so no
    // temporary pack was left beside it.
    EXPECT_THAT(QDir(program.path(QStringLiteral("Beifei")))
                    .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                ::testing::ElementsAre("2026-12-14-9.fv"));
}

// Whether another process sees a lock on the database file: SQLite's locks are POSIX locks on the
// bytes from 1 GiB on, which only another process can see.
bool locked_for_another_process(const QString& database) {
    const QByteArray file = QFile::encodeName(database);
    // The child opens the file on its own and asks with F_GETLK whether a write lock on the 512
    // bytes from 1 GiB would be blocked; its exit code carries the answer, 1 for locked.
    const pid_t child = ::fork();
    if (child == 0) {
        const int fd = ::open(file.constData(), O_RDONLY);
        struct flock probe {};
        probe.l_type = F_WRLCK;
        probe.l_whence = SEEK_SET;
        probe.l_start = 0x40000000;
        probe.l_len = 512;
        // F_GETLK sets l_type to F_UNLCK when nothing would block the lock; a failed open counts
        // as unlocked, and _exit ends the child without running the parent's exit handlers.
        const bool locked = fd >= 0 && ::fcntl(fd, F_GETLK, &probe) == 0 && probe.l_type != F_UNLCK;
        ::_exit(locked ? 1 : 0);
    }
    int status = 0;
    // Only a normal exit with code 1 counts, so a failed fork or wait reads as unlocked.
    return child > 0 && ::waitpid(child, &status, 0) == child && WIFEXITED(status) &&
           WEXITSTATUS(status) == 1;
}

// While the program's connection holds a lock on the working file, the backup fails as a failed
// pack does, silently, and writes nothing: on Linux, closing the second descriptor that a pack
// opens would drop every lock the process holds on the file. In write-ahead mode the connection
// holds a lock as long as it is open, and the main file alone is not the whole book.
struct busy_case {
    const char* name;
    // Makes the connection hold its lock; what it returns keeps it held while it lives.
    std::function<std::shared_ptr<void>(connection&)> hold;
};

void PrintTo(const busy_case& c, std::ostream* os) {
    *os << c.name;
}

class backup_while_busy : public backup, public ::testing::WithParamInterface<busy_case> {};

TEST_P(backup_while_busy, writes_nothing_and_keeps_the_connections_lock) {
    start_as(ann);
    program.add_ledger_row(QStringLiteral("收支表"), "2026-01-03", QStringLiteral("现金消费"), 3, 0,
                           ann);
    // The lock is taken on the program's own connection, and the child probes that connection's
    // file.
    connection& db = program.ctx().数据库连接1;
    const QString working = db.file_path();
    {
        // The lock lasts as long as held lives; the block releases it before the second backup.
        const std::shared_ptr<void> held = GetParam().hold(db);
        ASSERT_TRUE(locked_for_another_process(working));

        backup_database(program.ctx());

        EXPECT_TRUE(program.ui.shown().empty());
        EXPECT_FALSE(QFileInfo::exists(program.path(QStringLiteral("Beifei"))));
        EXPECT_TRUE(locked_for_another_process(working)) << "the lock was dropped";
    }
    // Once the lock is gone a backup succeeds again, but this is only checked where commits land
    // in the main file, which is not so in write-ahead mode.
    if (db.commits_land_in_main_file()) {
        program.ui.expect_message(QStringLiteral("备份数据成功！"));
        backup_database(program.ctx());
        EXPECT_EQ(backup_folder_files(), QStringList{"2026-12-14-9.fv"});
    }
}

INSTANTIATE_TEST_SUITE_P(
    cases, backup_while_busy,
    ::testing::Values(
        busy_case{"a_unit_is_open",
                  [](connection& db) -> std::shared_ptr<void> {
                      // An open transaction that has deleted a row keeps its lock for as long as
                      // the returned pointer lives.
                      auto unit = std::make_shared<transaction>(db);
                      EXPECT_TRUE(
                          db.execute(QStringLiteral("delete from [收支表] where [收入]=3")));
                      return unit;
                  }},
        busy_case{"a_statement_is_amid_its_rows",
                  [](connection& db) -> std::shared_ptr<void> {
                      // A statement stepped to its first row and not reset keeps its read lock
                      // while the pointer lives.
                      auto rows = std::make_shared<prepared_statement>(
                          db.prepare(QStringLiteral("select [编号] from [收支表]"), {}));
                      EXPECT_EQ(sqlite3_step(rows->get()), SQLITE_ROW);
                      return rows;
                  }},
        busy_case{"the_book_is_in_write_ahead_mode",
                  [](connection& db) -> std::shared_ptr<void> {
                      // In write-ahead mode the connection keeps a lock while it is open, so
                      // nothing has to be returned to hold it.
                      EXPECT_TRUE(db.execute(QStringLiteral("PRAGMA journal_mode=WAL")));
                      EXPECT_TRUE(db.execute(QStringLiteral("select count(*) from [收支表]")));
                      return nullptr;
                  }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(backup, the_menu_item_runs_it) {
    start_as(ann);
    program.ui.expect_message(QStringLiteral("备份数据成功！"));
    // Triggering the menu action by its object name must lead to the same archive as a direct
    // call.
    program.window().findChild<QAction*>(QStringLiteral("备份数据库"))->trigger();
    EXPECT_TRUE(QFile::exists(archive()));
}

// The exit paths offer the backup; on Yes it runs, and the exit goes on however it ended.
struct exit_case {
    // The logged-in user, the answer given to the exit's backup question, the messages expected
    // after it, and whether an archive must exist at the end.
    friend void PrintTo(const exit_case& c, std::ostream* out) { *out << c.name; }
    const char* name;
    QString user;
    box_answer answer;
    std::vector<QString> after_question;
    bool archive_made;
};

class backup_from_the_exit : public backup, public ::testing::WithParamInterface<exit_case> {};

TEST_P(backup_from_the_exit, runs_on_yes_and_the_exit_goes_on) {
    const exit_case& c = GetParam();
    start_with_users(program, {ann}, c.user);
    program.execute(ledger_table_create_statement(QStringLiteral("收支表")));
    program.add_ledger_row(QStringLiteral("收支表"), "2026-01-01", QStringLiteral("现金消费"), 100,
                           0, ann);
    refresh_ledger(program.ctx()); // the administrator's shared grid shows ann's row too
    // The question comes first on every exit path, whatever the answer.
    program.ui.expect_message(QStringLiteral("是否备份数据库？"), c.answer);
    for (const QString& text : c.after_question) {
        program.ui.expect_message(text);
    }
    exit_application(program.ctx());
    EXPECT_TRUE(program.ui.all_used());
    EXPECT_EQ(QFile::exists(archive()), c.archive_made);
    EXPECT_TRUE(program.ui.program_ended());
    EXPECT_FALSE(QFile::exists(program.path(QStringLiteral("Data/FV-tlk/Tolvik.mdb"))));
}

// The administrator answers yes and is refused, so no archive is made; in all three cases the
// program still ends.
INSTANTIATE_TEST_SUITE_P(
    answers, backup_from_the_exit,
    ::testing::Values(
        exit_case{"yes", ann, box_answer::yes, {"备份数据成功！"}, true},
        exit_case{"no", ann, box_answer::no, {}, false},
        exit_case{
            "administrator", admin, box_answer::yes, {"【系统管理员】不能备份数据库！"}, false}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace fenvara::testing
