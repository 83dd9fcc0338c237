#include "app/startup.h"
#include "core/program_files.h"
#include "platform/part_files.h"
#include "platform/password_hash.h"
#include "platform/zip_archive.h"
#include "support/archives.h"
#include "support/other_run.h"
#include "support/test_program.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace fenvara::testing {
namespace {

using ::testing::ElementsAre;

const QString admin = QStringLiteral("系统管理员");
const QString admin_password = QStringLiteral("12345678");
const QString working_path = QStringLiteral("Data/FV-tlk/Tolvik.mdb");

QByteArray file_bytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The users of the database that an archive holds under the entry name, written into a folder of
// its own.
std::vector<QStringList> users_in_archive(const QString& archive, const QString& entry) {
    QTemporaryDir unpacked;
    EXPECT_EQ(database_entry_name(archive), entry);
    return query_file(write_database_of(archive, unpacked.path()),
                      QStringLiteral("select [用户名] from [用户表] order by [编号]"));
}

// The hidden names under which a pack, an unpack or a backup writes before renaming.
QString leave_part_file(const QString& beside) {
    EXPECT_TRUE(QDir().mkpath(QFileInfo(beside).absolutePath()));
    QTemporaryFile part(part_file_template(beside));
    EXPECT_TRUE(part.open());
    part.write("half an archive");
    part.setAutoRemove(false);
    return part.fileName();
}

TEST(start_up, unpacks_the_archive_creates_the_user_table_and_logs_in) {
    test_program program;
    program.start_logged_in(admin, admin_password);

    EXPECT_TRUE(QFile::exists(program.path(working_path)));
    const auto users = program.query(QStringLiteral("select [编号],[用户名],[密码] from [用户表]"));
    ASSERT_EQ(users.size(), 1u);
    EXPECT_EQ(users[0][0], "10");
    EXPECT_EQ(users[0][1], admin);
    // The administrator's password is stored only as a salted hash.
    EXPECT_NE(users[0][2], admin_password);
    EXPECT_TRUE(verify_password(users[0][2], admin_password));
    EXPECT_EQ(program.ctx().file_dialog_folder, program.path(QStringLiteral("Beifei")));
    EXPECT_EQ(program.login().start_time_text, "2026-12-14 09:30:00");
    EXPECT_EQ(program.login().tables_mode, table_mode::shared);
}

TEST(start_up, a_working_database_left_behind_wins_over_the_archive) {
    test_program program;
    program.start_logged_in(admin, admin_password);
    program.add_user(QStringLiteral("kept"), QStringLiteral("pw"));
    program.discard(); // killed: the working database stays, the archive is the empty one
    const QByteArray archive_before = file_bytes(program.path(QStringLiteral("Data/Tolvik.fv")));

    program.start_logged_in(QStringLiteral("kept"), QStringLiteral("pw"));
    EXPECT_EQ(file_bytes(program.path(QStringLiteral("Data/Tolvik.fv"))), archive_before);
}

TEST(start_up, a_working_database_alone_is_used_and_packed_into_a_new_archive_at_exit) {
    test_program program;
    program.start_logged_in(admin, admin_password);
    program.discard();
    ASSERT_TRUE(QFile::remove(program.path(QStringLiteral("Data/Tolvik.fv"))));

    program.start_logged_in(admin, admin_password);
    exit_application(program.ctx());
    EXPECT_TRUE(program.ui.program_ended());
    EXPECT_TRUE(QFile::exists(program.path(QStringLiteral("Data/Tolvik.fv"))));
    EXPECT_FALSE(QFile::exists(program.path(working_path)));
}

TEST(start_up, a_working_database_stored_in_capitals_is_opened_under_its_stored_name) {
    test_program program;
    write_database_of(program.path(QStringLiteral("Data/Tolvik.fv")),
                      program.path(QStringLiteral("Data/FV-tlk")));
    ASSERT_TRUE(QDir().rename(program.path(QStringLiteral("Data/FV-tlk")),
                              program.path(QStringLiteral("Data/fv-TLK"))));
    ASSERT_TRUE(QFile::rename(program.path(QStringLiteral("Data/fv-TLK/Tolvik.mdb")),
                              program.path(QStringLiteral("Data/fv-TLK/TOLVIK.MDB"))));
    // Only the spelling in capitals is there, so the archive is not unpacked again.
    ASSERT_TRUE(QFile::remove(program.path(QStringLiteral("Data/Tolvik.fv"))));

    program.start_logged_in(admin, admin_password);
    EXPECT_EQ(program.query(QStringLiteral("select count(*) from [用户表]"))[0][0], "1");
    // The exit packs that same file and deletes it.
    exit_application(program.ctx());
    EXPECT_FALSE(QFile::exists(program.path(QStringLiteral("Data/fv-TLK/TOLVIK.MDB"))));
}

struct fatal_start {
    const char* name;
    std::function<void(test_program&)> arrange;
    QString message;
    box_style style;
};

void PrintTo(const fatal_start& c, std::ostream* os) {
    *os << c.name;
}

class fatal_start_up : public ::testing::TestWithParam<fatal_start> {};

TEST_P(fatal_start_up, shows_its_message_and_ends_the_program) {
    const fatal_start& c = GetParam();
    test_program program;
    c.arrange(program);
    program.ui.expect_message(c.message);
    program.start();

    EXPECT_TRUE(program.ui.program_ended());
    EXPECT_EQ(program.ui.exit_code(), 0);
    ASSERT_EQ(program.ui.shown().size(), 1u);
    EXPECT_EQ(program.ui.shown()[0].style, c.style);
}

INSTANTIATE_TEST_SUITE_P(
    cases, fatal_start_up,
    ::testing::Values(
        fatal_start{
            "no_database_at_all",
            [](test_program& p) { QFile::remove(p.path(QStringLiteral("Data/Tolvik.fv"))); },
            QStringLiteral("程序运行需要的数据库文件不存在，请检查后再运行！"),
            box_style::ok_question},
        fatal_start{"an_archive_that_does_not_unpack",
                    [](test_program& p) {
                        QFile archive(p.path(QStringLiteral("Data/Tolvik.fv")));
                        archive.open(QIODevice::WriteOnly | QIODevice::Truncate);
                        archive.write("not a zip archive");
                    },
                    QStringLiteral("解压系统文件失败，请重新运行！"), box_style::ok},
        // Before anything is unpacked: a slip of the table mode would show every book to
        // every account.
        fatal_start{
            "an_unknown_table_mode",
            [](test_program& p) { p.write_settings(QStringLiteral("[tables]\nmode=per_user\n")); },
            QStringLiteral("设置文件 Fenvara.ini 中 [tables] mode 的值“per_user”无效，只能是 "
                           "shared 或 per-user。"),
            box_style::ok},
        fatal_start{"a_wrong_database_password",
                    [](test_program& p) {
                        p.write_settings(QStringLiteral("[database]\npassword=87654321\n"));
                    },
                    QStringLiteral("连接数据库失败"), box_style::ok},
        fatal_start{"an_archive_that_holds_no_database",
                    [](test_program& p) {
                        QFile other(p.path(QStringLiteral("notes.txt")));
                        other.open(QIODevice::WriteOnly);
                        other.write("x");
                        other.close();
                        QFile::remove(p.path(QStringLiteral("Data/Tolvik.fv")));
                        pack_file(other.fileName(), p.path(QStringLiteral("Data/Tolvik.fv")));
                    },
                    QStringLiteral("解压系统文件失败，请重新运行！"), box_style::ok},
        // Even a link that stays inside the run folder: the database would be written through it.
        fatal_start{"a_working_database_that_is_a_link",
                    [](test_program& p) {
                        write_database_of(p.path(QStringLiteral("Data/Tolvik.fv")),
                                          p.path(QStringLiteral("Data/FV-tlk")));
                        QFile::rename(p.path(working_path), p.path(QStringLiteral("book.mdb")));
                        QFile::link(p.path(QStringLiteral("book.mdb")), p.path(working_path));
                    },
                    QStringLiteral("连接数据库失败"), box_style::ok},
        // No folder for the archive and no working database: nothing to lock, nothing to start.
        fatal_start{
            "no_data_folder_at_all",
            [](test_program& p) { QDir(p.path(QStringLiteral("Data"))).removeRecursively(); },
            QStringLiteral("程序运行需要的数据库文件不存在，请检查后再运行！"),
            box_style::ok_question}),
    [](const auto& info) { return std::string(info.param.name); });

// A Fenvara.ini that the program cannot take as it stands is refused before anything is unpacked
// or seeded: read as the defaults, it would put every book in the shared tables or seed an
// administrator whom the login window cannot take.
TEST(start_up, a_settings_file_it_cannot_take_is_refused_before_anything_is_unpacked) {
    const std::pair<QByteArray, QString> cases[] = {
        {"[Tables]\nMode=perUser\n",
         QStringLiteral("设置文件 Fenvara.ini 中 [tables] mode 的值“perUser”无效，只能是 shared 或 "
                        "per-user。")},
        {"[tables]\nmode=@Invalid()\n",
         QStringLiteral("设置文件 Fenvara.ini 中 [tables] mode 的值无效，只能是 shared 或 "
                        "per-user。")},
        {"[login]\ndefault_admin_password=12345678901\n",
         QStringLiteral("设置文件 Fenvara.ini 中 [login] default_admin_password "
                        "的值无效，最多只能有 10 个字符。")},
        // "管理员" saved in GBK: seeded as it would be read, the administrator could never log in.
        {"[login]\ndefault_admin_password=\xB9\xDC\xC0\xED\xD4\xB1\n",
         QStringLiteral("设置文件 Fenvara.ini 中 [login] default_admin_password 的值不是 UTF-8 "
                        "文本，无法读取；请把文件存为 UTF-8 编码。")},
        {"[database]\npassword=ab;cd\n",
         QStringLiteral("设置文件 Fenvara.ini 中 [database] password 的值会被读成别的样子：含有 "
                        ", ; \\ 或 \" 的值要整个写在双引号里，引号里的 \\ 写成 \\\\，\" 写成 "
                        "\\\"。")},
        // A folder of that name.
        {QByteArray(), QString()},
    };
    for (const auto& [ini, message] : cases) {
        test_program program;
        const QByteArray archive_before =
            file_bytes(program.path(QStringLiteral("Data/Tolvik.fv")));
        if (ini.isEmpty()) {
            ASSERT_TRUE(QDir().mkdir(program.path(QStringLiteral("Fenvara.ini"))));
        } else {
            QFile file(program.path(QStringLiteral("Fenvara.ini")));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(ini);
        }
        program.ui.expect_message(
            message.isEmpty()
                ? QStringLiteral("设置文件“") + program.path(QStringLiteral("Fenvara.ini")) +
                      QStringLiteral("”无法读取，它只能是可以读取的普通文本文件。")
                : message);
        program.start();

        EXPECT_TRUE(program.ui.program_ended());
        EXPECT_EQ(program.ui.exit_code(), 0);
        EXPECT_FALSE(QFileInfo::exists(program.path(QStringLiteral("Data/FV-tlk"))));
        EXPECT_EQ(file_bytes(program.path(QStringLiteral("Data/Tolvik.fv"))), archive_before);
    }
}

TEST(start_up, an_unknown_table_mode_unpacks_nothing) {
    test_program program;
    program.write_settings(QStringLiteral("[tables]\nmode=perUser\n"));
    program.ui.expect_message(QStringLiteral(
        "设置文件 Fenvara.ini 中 [tables] mode 的值“perUser”无效，只能是 shared 或 per-user。"));
    program.start();
    EXPECT_TRUE(program.ui.program_ended());
    EXPECT_FALSE(QFile::exists(program.path(QStringLiteral("Data/FV-tlk"))));
}

TEST(start_up, a_wrong_password_leaves_the_working_database_unpacked_and_unchanged) {
    test_program program;
    program.write_settings(QStringLiteral("[database]\npassword=87654321\n"));
    program.ui.expect_message(QStringLiteral("连接数据库失败"));
    program.start();
    EXPECT_TRUE(QFile::exists(program.path(working_path)));
}

TEST(start_up, a_second_running_copy_is_refused_before_anything_is_touched) {
    test_program program;
    const quint64 earlier = program.os.own.started - 1;
    program.os.others = {{QStringLiteral("/home/x/other/fenvara"), earlier},
                         {QStringLiteral("/usr/bin/Fenvara"), earlier}};
    program.ui.expect_message(QStringLiteral("程序已经运行，不可重复启动!"));
    program.start();

    EXPECT_TRUE(program.ui.program_ended());
    EXPECT_EQ(program.ui.shown()[0].title, QString());
    EXPECT_FALSE(QDir(program.path(QStringLiteral("Data/FV-tlk"))).exists());
}

// Two run folders whose archives are one file (one a link to the other's, as into a synced
// folder), the program under two names: the second start is refused and touches nothing, and
// the first goes on to pack its book.
TEST(start_up, a_second_start_on_an_archive_linked_to_a_running_ones_is_refused) {
    test_program first;
    first.start_logged_in(admin, admin_password);
    test_program second;
    const QString archive = second.path(QStringLiteral("Data/Tolvik.fv"));
    ASSERT_TRUE(QFile::remove(archive));
    ASSERT_TRUE(QFile::link(first.path(QStringLiteral("Data/Tolvik.fv")), archive));
    second.os.own.executable = QStringLiteral("/home/ann/bin/haushalt");
    second.os.others = {first.os.own};
    // What a start would clear: part files beside the archive and in the second's own folder.
    const QStringList parts{leave_part_file(first.path(QStringLiteral("Data/Tolvik.fv"))),
                            leave_part_file(archive)};
    const QStringList first_files = everything_under(first.path(QStringLiteral("Data")));
    second.ui.expect_message(QStringLiteral("程序已经运行，不可重复启动!"));

    second.start();

    EXPECT_TRUE(second.ui.program_ended());
    EXPECT_EQ(second.ui.exit_code(), 0);
    ASSERT_EQ(second.ui.shown().size(), 1u);
    EXPECT_EQ(second.ui.shown()[0].title, QString());
    EXPECT_EQ(everything_under(first.path(QStringLiteral("Data"))), first_files);
    EXPECT_FALSE(QFileInfo::exists(second.path(QStringLiteral("Data/FV-tlk"))));
    for (const QString& part : parts) {
        EXPECT_TRUE(QFile::exists(part)) << part.toStdString();
    }
    first.add_user(QStringLiteral("kept"), QStringLiteral("pw"));
    exit_application(first.ctx());
    EXPECT_EQ(users_in_archive(first.path(QStringLiteral("Data/Tolvik.fv")),
                               QStringLiteral("Tolvik.mdb")),
              (std::vector<QStringList>{{admin}, {QStringLiteral("kept")}}));
}

// The lock of a run dies with its process, however it ends.
TEST(start_up, a_run_that_was_killed_keeps_no_later_start_out) {
    test_program program;
    other_run killed(program.path(QStringLiteral("Data/Tolvik.fv")));
    ASSERT_TRUE(killed.holds_lock());
    program.ui.expect_message(QStringLiteral("程序已经运行，不可重复启动!"));
    program.start();
    ASSERT_TRUE(program.ui.program_ended());

    killed.kill();
    program.restart();
    program.start_logged_in(admin, admin_password);
}

// Where the lock cannot be made, the start cannot keep a second run out, and says so.
TEST(start_up, an_archive_that_cannot_be_locked_is_refused_with_the_lock_file_named) {
    test_program program;
    const QString lock_file = program.path(QStringLiteral("Data/.Tolvik.fv.lock"));
    ASSERT_TRUE(QFile::link(program.path(QStringLiteral("elsewhere")), lock_file));
    program.ui.expect_message(QStringLiteral("无法锁定数据库文件，锁文件“") + lock_file +
                              QStringLiteral("”不能创建或打开，请检查后再运行！"));
    program.start();

    EXPECT_TRUE(program.ui.program_ended());
    EXPECT_FALSE(QFileInfo::exists(program.path(QStringLiteral("Data/FV-tlk"))));
    EXPECT_FALSE(QFileInfo::exists(program.path(QStringLiteral("elsewhere"))));
}

TEST(start_up, another_program_with_a_name_in_other_letter_case_is_not_a_copy) {
    test_program program;
    program.os.others = {{QStringLiteral("/usr/bin/Fenvara"), program.os.own.started - 1}};
    program.start_logged_in(admin, admin_password);
}

// Only a copy of the same name that started before this one keeps it out: of two copies started
// within one tick, neither counts the other, and a copy started later gives way itself.
TEST(start_up, only_a_copy_that_started_earlier_keeps_a_start_out) {
    const struct {
        const char* name;
        qint64 other_started_after;
        bool refused;
    } cases[] = {{"earlier", -1, true}, {"at_the_same_tick", 0, false}, {"later", 1, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test_program program;
        program.os.others = {{QStringLiteral("/home/x/other/fenvara"),
                              program.os.own.started + c.other_started_after}};
        if (!c.refused) {
            program.start_logged_in(admin, admin_password);
            continue;
        }
        program.ui.expect_message(QStringLiteral("程序已经运行，不可重复启动!"));
        program.start();
        EXPECT_TRUE(program.ui.program_ended());
        EXPECT_FALSE(QFileInfo::exists(program.path(QStringLiteral("Data/FV-tlk"))));
    }
}

// One program file started twice at one instant, on one archive: neither copy counts the other,
// and the archive's lock lets exactly one of them run.
TEST(start_up, of_two_copies_started_at_one_instant_on_one_archive_exactly_one_runs) {
    test_program first;
    test_program second;
    ASSERT_TRUE(QFile::remove(second.path(QStringLiteral("Data/Tolvik.fv"))));
    ASSERT_TRUE(QFile::link(first.path(QStringLiteral("Data/Tolvik.fv")),
                            second.path(QStringLiteral("Data/Tolvik.fv"))));
    first.os.others = {second.os.own};
    second.os.others = {first.os.own};
    ASSERT_EQ(first.os.own.executable, second.os.own.executable);
    ASSERT_EQ(first.os.own.started, second.os.own.started);

    first.start_logged_in(admin, admin_password);
    second.ui.expect_message(QStringLiteral("程序已经运行，不可重复启动!"));
    second.start();

    EXPECT_TRUE(second.ui.program_ended());
    EXPECT_FALSE(first.ui.program_ended());
    EXPECT_FALSE(QFileInfo::exists(second.path(QStringLiteral("Data/FV-tlk"))));
}

TEST(start_up, an_existing_user_table_is_left_as_it_is_even_without_an_administrator) {
    test_program program;
    program.start_logged_in(admin, admin_password);
    program.execute(QStringLiteral("delete from [用户表]"));
    program.add_user(QStringLiteral("ann"), QStringLiteral("pw"));
    program.discard();

    program.start_logged_in(QStringLiteral("ann"), QStringLiteral("pw"));
    EXPECT_THAT(program.query(QStringLiteral("select [用户名] from [用户表]")),
                ElementsAre(QStringList{QStringLiteral("ann")}));
}

TEST(start_up, the_table_mode_comes_from_the_settings) {
    test_program program;
    program.write_settings(QStringLiteral("[tables]\nmode=per-user\n"));
    program.start_logged_in(admin, admin_password);
    EXPECT_EQ(program.login().tables_mode, table_mode::per_user);
}

// As a Windows editor saves "Unicode": UTF-16, little-endian, with its byte-order mark.
TEST(start_up, a_settings_file_in_utf16_is_read_as_written) {
    test_program program;
    {
        const QString text = QStringLiteral("\uFEFF[tables]\r\nmode=per-user\r\n");
        QFile file(program.path(QStringLiteral("Fenvara.ini")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
    }
    program.start_logged_in(admin, admin_password);
    EXPECT_EQ(program.login().tables_mode, table_mode::per_user);
}

TEST(start_up, cancelling_the_first_login_packs_the_database_and_ends) {
    test_program program;
    program.script_cancel_login();
    program.start();

    EXPECT_TRUE(program.ui.program_ended());
    EXPECT_EQ(program.ui.exit_code(), 0);
    EXPECT_FALSE(QFile::exists(program.path(working_path)));
    // The archive now holds the user table that this start created.
    EXPECT_EQ(query_file(write_database_of(program.path(QStringLiteral("Data/Tolvik.fv")),
                                           program.path(QStringLiteral("check"))),
                         QStringLiteral("select [用户名] from [用户表]")),
              std::vector<QStringList>{QStringList{admin}});
}

// Two stored files whose names differ only in letter case, as an archive holding both leaves
// them: the exit packs the one that this run opened and worked on, never the other.
TEST(start_up, the_exit_packs_the_very_file_that_start_up_opened) {
    test_program program;
    program.start_logged_in(admin, admin_password);
    program.discard();
    ASSERT_TRUE(QFile::copy(program.path(working_path),
                            program.path(QStringLiteral("Data/FV-tlk/Tolvik.MDB"))));

    program.start_logged_in(admin, admin_password);
    program.add_user(QStringLiteral("kept"), QStringLiteral("pw"));
    exit_application(program.ctx());

    EXPECT_EQ(users_in_archive(program.path(QStringLiteral("Data/Tolvik.fv")),
                               QStringLiteral("Tolvik.mdb")),
              (std::vector<QStringList>{{admin}, {QStringLiteral("kept")}}));
    // No spelling stays behind to be taken for the working database at the next start.
    EXPECT_FALSE(QFileInfo::exists(program.path(QStringLiteral("Data/FV-tlk"))));
    program.restart();
    program.start_logged_in(QStringLiteral("kept"), QStringLiteral("pw"));
}

TEST(start_up, removes_the_part_files_that_interrupted_packs_and_unpacks_left) {
    test_program program;
    program.start_logged_in(admin, admin_password);
    program.discard();
    // A run ended while the restore window was open: the copy of a backup's database, with the
    // files SQLite keeps beside a database.
    const QString restore_copy =
        leave_part_file(program.path(QStringLiteral("Beifei/fv-USE/2026-12-14-9.mdb")));
    const QString working_part = leave_part_file(program.path(working_path));
    QStringList parts{leave_part_file(program.path(QStringLiteral("Data/Tolvik.fv"))),
                      leave_part_file(program.path(QStringLiteral("Data/Tolvik.fv"))), working_part,
                      leave_part_file(program.path(QStringLiteral("Beifei/2026-12-14-9.fv"))),
                      restore_copy};
    const QStringList companions{
        // What libzip writes for an archive of more than 4 GiB.
        program.path(QStringLiteral("Beifei/.2026-12-14-9.fv.fvpart-Ab12Cd.x9Y8z7")),
        restore_copy + QStringLiteral("-journal"),
        restore_copy + QStringLiteral("-wal"),
        restore_copy + QStringLiteral("-shm"),
        working_part + QStringLiteral("-wal"),
        working_part + QStringLiteral("-shm")};
    parts << companions;
    // Files of the user's own stay, also hidden ones named like the book, and databases of the
    // person's own in the restore folder.
    const QStringList others{program.path(QStringLiteral("Data/.Tolvik.fv.old")),
                             program.path(QStringLiteral("Data/.Tolvik.fv.backup")),
                             program.path(QStringLiteral("Data/.Tolvik.mdb.synced")),
                             program.path(QStringLiteral("Data/FV-tlk/.Tolvik.mdb.synced")),
                             program.path(QStringLiteral("Data/.notes.XXXXXX")),
                             program.path(QStringLiteral("Data/FV-tlk/other.mdb")),
                             program.path(QStringLiteral("Beifei/2026-12-14-8.fv")),
                             program.path(QStringLiteral("Beifei/.2026-12-14-8.fv.abcdef")),
                             program.path(QStringLiteral("Beifei/fv-USE/mine.mdb")),
                             program.path(QStringLiteral("Beifei/fv-USE/Notes.MDB")),
                             program.path(QStringLiteral("Beifei/fv-USE/Notes.MDB-journal"))};
    for (const QString& file_path : companions + others) {
        QFile file(file_path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << file_path.toStdString();
    }

    program.start_logged_in(admin, admin_password);

    for (const QString& part : parts) {
        EXPECT_FALSE(QFile::exists(part)) << part.toStdString();
    }
    for (const QString& other : others) {
        EXPECT_TRUE(QFile::exists(other)) << other.toStdString();
    }
}

// A restore folder that is a link into a folder of the person's is not followed: nothing there
// goes, not even a file named as the program names its own.
TEST(start_up, does_not_follow_a_restore_folder_that_is_a_link) {
    QTemporaryDir theirs;
    const QStringList files{QStringLiteral("thesis.mdb"), QStringLiteral("thesis.mdb-journal"),
                            QStringLiteral(".thesis.mdb.fvpart-Ab12Cd")};
    for (const QString& name : files) {
        QFile file(QDir(theirs.path()).filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    test_program program;
    ASSERT_TRUE(QDir().mkpath(program.path(QStringLiteral("Beifei"))));
    ASSERT_TRUE(QFile::link(theirs.path(), program.path(QStringLiteral("Beifei/fv-USE"))));

    program.start_logged_in(admin, admin_password);

    EXPECT_TRUE(QFileInfo(program.path(QStringLiteral("Beifei/fv-USE"))).isSymLink());
    QStringList left = QDir(theirs.path()).entryList(QDir::Files | QDir::Hidden);
    left.sort();
    QStringList expected = files;
    expected.sort();
    EXPECT_EQ(left, expected);
}

// The working folder and the restore folder are the program's own: left empty, they go (the
// working folder at the exit, the restore folder at the start, where it would only show first in
// the restore's file dialog); while they hold anything of the person's, they stay as they are.
TEST(start_up, the_program_folders_go_when_empty_and_stay_while_they_hold_anything) {
    test_program program;
    program.start_logged_in(admin, admin_password);
    exit_application(program.ctx());
    EXPECT_FALSE(QFileInfo::exists(program.path(QStringLiteral("Data/FV-tlk"))));

    program.restart();
    ASSERT_TRUE(QDir().mkpath(program.path(QStringLiteral("Beifei/fv-USE"))));
    program.start_logged_in(admin, admin_password);
    EXPECT_FALSE(QFileInfo::exists(program.path(QStringLiteral("Beifei/fv-USE"))));
    EXPECT_TRUE(QFileInfo::exists(program.path(QStringLiteral("Beifei"))));
    const QString note = program.path(QStringLiteral("Data/FV-tlk/note.txt"));
    QFile file(note);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    exit_application(program.ctx());
    EXPECT_THAT(QDir(program.path(QStringLiteral("Data/FV-tlk")))
                    .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                ElementsAre("note.txt"));
}

// The lock file of the run, which stays beside the archive for the runs to come.
const QString lock_file_name = QStringLiteral(".Tolvik.fv.lock");

// Data/Tolvik.fv as another tool may have packed it. Only the database is ever unpacked, under the
// name the archive gives it; without one that is a plain file, the start is refused with its
// message and leaves nothing that would win over a good archive put back later.
struct start_archive_case {
    const char* name;
    // The entries; the text "<database>" stands for the bytes of the program's empty database.
    archive_entries entries;
    const char* link; // an entry stored as a symbolic link, or null
    bool halve_compressed_size;
    // The one file the start writes into Data/FV-tlk, or null when the start is refused.
    const char* unpacked;
};

void PrintTo(const start_archive_case& c, std::ostream* os) {
    *os << c.name;
}

class start_archive : public ::testing::TestWithParam<start_archive_case> {};

TEST_P(start_archive, writes_only_the_database_or_is_refused_and_leaves_nothing) {
    const start_archive_case& c = GetParam();
    test_program program;
    const QString archive = program.path(QStringLiteral("Data/Tolvik.fv"));
    const QByteArray good_archive = file_bytes(archive);
    const QByteArray database = entry_bytes(archive, database_entry_name(archive));
    archive_entries entries = c.entries;
    for (auto& [name, bytes] : entries) {
        if (bytes == "<database>") {
            bytes = database;
        }
    }
    write_archive(archive, entries, c.halve_compressed_size ? ZIP_CM_DEFLATE : ZIP_CM_STORE);
    if (c.link != nullptr) {
        mark_as_link(archive, c.link);
    }
    if (c.halve_compressed_size) {
        rewrite_first_entry(archive, header_field::compressed_size,
                            first_entry_field(archive, header_field::compressed_size) / 2);
    }

    if (c.unpacked != nullptr) {
        program.start_logged_in(admin, admin_password);
        EXPECT_EQ(everything_under(program.path(QStringLiteral("Data"))),
                  (QStringList{lock_file_name, QStringLiteral("FV-tlk"),
                               QStringLiteral("FV-tlk/.Tolvik.origin"),
                               QStringLiteral("FV-tlk/") + QString::fromUtf8(c.unpacked),
                               QStringLiteral("Tolvik.fv")}));
        return;
    }
    program.ui.expect_message(QStringLiteral("解压系统文件失败，请重新运行！"));
    program.start();
    EXPECT_TRUE(program.ui.program_ended());
    EXPECT_EQ(everything_under(program.path(QStringLiteral("Data"))),
              (QStringList{lock_file_name, QStringLiteral("Tolvik.fv")}));
    // A good archive put back starts as it should.
    QFile replaced(archive);
    ASSERT_TRUE(replaced.open(QIODevice::WriteOnly | QIODevice::Truncate));
    replaced.write(good_archive);
    replaced.close();
    program.restart();
    program.start_logged_in(admin, admin_password);
}

INSTANTIATE_TEST_SUITE_P(
    cases, start_archive,
    ::testing::Values(
        start_archive_case{"files_and_nested_entries_beside_the_database",
                           {{"junk.txt", "junk"},
                            {"sub/", ""},
                            {"sub/deep.txt", "deep"},
                            {"Tolvik.mdb", "<database>"}},
                           nullptr,
                           false,
                           "Tolvik.mdb"},
        start_archive_case{
            "a_link_named_as_the_database_beside_it_in_capitals",
            {{"Tolvik.mdb", "../../../home/ann/thesis.mdb"}, {"TOLVIK.MDB", "<database>"}},
            "Tolvik.mdb",
            false,
            "TOLVIK.MDB"},
        start_archive_case{"only_a_link_named_as_the_database",
                           {{"Tolvik.mdb", "../../../home/ann/thesis.mdb"}},
                           "Tolvik.mdb",
                           false,
                           nullptr},
        start_archive_case{"no_database",
                           {{"junk.txt", "junk"}, {"sub/deep.txt", "deep"}},
                           nullptr,
                           false,
                           nullptr},
        start_archive_case{
            "a_database_of_another_name", {{"Other.mdb", "<database>"}}, nullptr, false, nullptr},
        // Only the entry at the top of the archive is the database.
        start_archive_case{"the_database_only_in_a_folder_of_the_archive",
                           {{"sub/Tolvik.mdb", "<database>"}},
                           nullptr,
                           false,
                           nullptr},
        // Unpacked, the empty file would fail to connect and win over every later archive.
        start_archive_case{"an_empty_database", {{"Tolvik.mdb", ""}}, nullptr, false, nullptr},
        start_archive_case{"a_compressed_size_half_of_what_it_is",
                           {{"Tolvik.mdb", "<database>"}},
                           nullptr,
                           true,
                           nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

// A book kept in a synced folder, linked into the run folder.
TEST(start_up, a_linked_archive_is_packed_into_the_file_it_points_to_and_stays_a_link) {
    QTemporaryDir synced;
    test_program program;
    const QString archive = program.path(QStringLiteral("Data/Tolvik.fv"));
    const QString book = QDir(synced.path()).filePath(QStringLiteral("Tolvik.fv"));
    ASSERT_TRUE(QFile::rename(archive, book));
    ASSERT_TRUE(QFile::link(book, archive));
    // Beside the book: a part file an interrupted pack left, and another machine's synced copy.
    const QString part = leave_part_file(book);
    const QString other_machine = QDir(synced.path()).filePath(QStringLiteral(".Tolvik.fv.pc2abc"));
    QFile other(other_machine);
    ASSERT_TRUE(other.open(QIODevice::WriteOnly));
    other.close();

    program.start_logged_in(admin, admin_password);
    EXPECT_FALSE(QFile::exists(part));
    ASSERT_TRUE(QFile::remove(other_machine));
    program.add_user(QStringLiteral("synced"), QStringLiteral("pw"));
    exit_application(program.ctx());

    EXPECT_TRUE(QFileInfo(archive).isSymLink());
    EXPECT_EQ(QFileInfo(archive).symLinkTarget(), book);
    EXPECT_EQ(users_in_archive(book, QStringLiteral("Tolvik.mdb")),
              (std::vector<QStringList>{{admin}, {QStringLiteral("synced")}}));
    // Only the book and the lock that the run held on it.
    EXPECT_THAT(QDir(synced.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name),
                ElementsAre(lock_file_name, QStringLiteral("Tolvik.fv")));
    EXPECT_FALSE(QFile::exists(program.path(working_path)));
}

// A working folder that leads outside the run folder: nothing is unpacked or opened there.
TEST(start_up, a_working_folder_that_leads_outside_the_run_folder_is_refused) {
    for (const bool with_database : {false, true}) {
        QTemporaryDir outside;
        test_program program;
        if (with_database) {
            write_database_of(program.path(QStringLiteral("Data/Tolvik.fv")), outside.path());
        }
        const QStringList outside_before =
            QDir(outside.path()).entryList(QDir::AllEntries | QDir::Hidden);
        ASSERT_TRUE(QFile::link(outside.path(), program.path(QStringLiteral("Data/FV-tlk"))));
        program.ui.expect_message(QStringLiteral("连接数据库失败"));

        program.start();

        EXPECT_TRUE(program.ui.program_ended());
        EXPECT_EQ(program.ui.exit_code(), 0);
        EXPECT_EQ(QDir(outside.path()).entryList(QDir::AllEntries | QDir::Hidden), outside_before);
        if (with_database) {
            EXPECT_TRUE(query_file(QDir(outside.path()).filePath(QStringLiteral("Tolvik.mdb")),
                                   QStringLiteral("select name from sqlite_master where "
                                                  "name='用户表'"))
                            .empty())
                << "the user table was made outside the run folder";
        }
    }
}

} // namespace
} // namespace fenvara::testing
