#include "app/startup.h"
#include "core/program_files.h"
#include "platform/part_files.h"
#include "platform/password_hash.h"
#include "platform/zip_archive.h"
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
    ASSERT_EQ(unpack_archive(program.path(QStringLiteral("Data/Tolvik.fv")),
                             program.path(QStringLiteral("Data/FV-tlk"))),
              1);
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
                    QStringLiteral("连接数据库失败"), box_style::ok},
        // Even a link that stays inside the run folder: the database would be written through it.
        fatal_start{"a_working_database_that_is_a_link",
                    [](test_program& p) {
                        unpack_archive(p.path(QStringLiteral("Data/Tolvik.fv")),
                                       p.path(QStringLiteral("Data/FV-tlk")));
                        QFile::rename(p.path(working_path), p.path(QStringLiteral("book.mdb")));
                        QFile::link(p.path(QStringLiteral("book.mdb")), p.path(working_path));
                    },
                    QStringLiteral("连接数据库失败"), box_style::ok}),
    [](const auto& info) { return std::string(info.param.name); });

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
    program.os.processes = {QStringLiteral("/opt/fenvara/fenvara"),
                            QStringLiteral("/home/x/other/fenvara"),
                            QStringLiteral("/usr/bin/Fenvara")};
    program.ui.expect_message(QStringLiteral("程序已经运行，不可重复启动!"));
    program.start();

    EXPECT_TRUE(program.ui.program_ended());
    EXPECT_EQ(program.ui.shown()[0].title, QString());
    EXPECT_FALSE(QDir(program.path(QStringLiteral("Data/FV-tlk"))).exists());
}

TEST(start_up, another_program_with_a_name_in_other_letter_case_is_not_a_copy) {
    test_program program;
    program.os.processes = {QStringLiteral("/opt/fenvara/fenvara"),
                            QStringLiteral("/usr/bin/Fenvara")};
    program.start_logged_in(admin, admin_password);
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

TEST(start_up, cancelling_the_first_login_packs_the_database_and_ends) {
    test_program program;
    program.script_cancel_login();
    program.start();

    EXPECT_TRUE(program.ui.program_ended());
    EXPECT_EQ(program.ui.exit_code(), 0);
    EXPECT_FALSE(QFile::exists(program.path(working_path)));
    // The archive now holds the user table that this start created.
    QDir unpacked(program.path(QStringLiteral("check")));
    ASSERT_EQ(unpack_archive(program.path(QStringLiteral("Data/Tolvik.fv")), unpacked.path()), 1);
    EXPECT_EQ(query_file(unpacked.filePath(QStringLiteral("Tolvik.mdb")),
                         QStringLiteral("select [用户名] from [用户表]")),
              std::vector<QStringList>{QStringList{admin}});
}

// The users of the database that an archive holds, unpacked into a folder of its own.
std::vector<QStringList> users_in_archive(const QString& archive, const QString& entry) {
    QTemporaryDir unpacked;
    EXPECT_EQ(unpack_archive(archive, unpacked.path()), 1);
    return query_file(QDir(unpacked.path()).filePath(entry),
                      QStringLiteral("select [用户名] from [用户表] order by [编号]"));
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
    EXPECT_TRUE(QDir(program.path(QStringLiteral("Data/FV-tlk"))).isEmpty());
    program.restart();
    program.start_logged_in(QStringLiteral("kept"), QStringLiteral("pw"));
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

TEST(start_up, removes_the_part_files_that_interrupted_packs_and_unpacks_left) {
    test_program program;
    program.start_logged_in(admin, admin_password);
    program.discard();
    const QStringList parts{
        leave_part_file(program.path(QStringLiteral("Data/Tolvik.fv"))),
        leave_part_file(program.path(QStringLiteral("Data/Tolvik.fv"))),
        leave_part_file(program.path(working_path)),
        leave_part_file(program.path(QStringLiteral("Beifei/2026-12-14-9.fv"))),
        leave_part_file(program.path(QStringLiteral("Beifei/fv-USE/2026-12-14-9.mdb"))),
        // What libzip writes for an archive of more than 4 GiB.
        program.path(QStringLiteral("Beifei/.2026-12-14-9.fv.fvpart-Ab12Cd.x9Y8z7")),
        // A run ended while the restore window was open: the unpacked backup and its journal.
        program.path(QStringLiteral("Beifei/fv-USE/2026-12-14-9.mdb")),
        program.path(QStringLiteral("Beifei/fv-USE/2026-12-14-9.MDB-journal"))};
    // Files of the user's own stay, also hidden ones named like the book.
    const QStringList others{program.path(QStringLiteral("Data/.Tolvik.fv.old")),
                             program.path(QStringLiteral("Data/.Tolvik.fv.backup")),
                             program.path(QStringLiteral("Data/.Tolvik.mdb.synced")),
                             program.path(QStringLiteral("Data/FV-tlk/.Tolvik.mdb.synced")),
                             program.path(QStringLiteral("Data/.notes.XXXXXX")),
                             program.path(QStringLiteral("Data/FV-tlk/other.mdb")),
                             program.path(QStringLiteral("Beifei/2026-12-14-8.fv")),
                             program.path(QStringLiteral("Beifei/.2026-12-14-8.fv.abcdef"))};
    for (const QString& part : parts.mid(5)) {
        QFile file(part);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    for (const QString& other : others) {
        QFile file(other);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }

    program.start_logged_in(admin, admin_password);

    for (const QString& part : parts) {
        EXPECT_FALSE(QFile::exists(part)) << part.toStdString();
    }
    for (const QString& other : others) {
        EXPECT_TRUE(QFile::exists(other)) << other.toStdString();
    }
}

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
    EXPECT_THAT(QDir(synced.path()).entryList(QDir::Files | QDir::Hidden),
                ElementsAre(QStringLiteral("Tolvik.fv")));
    EXPECT_FALSE(QFile::exists(program.path(working_path)));
}

// A working folder that leads outside the run folder: nothing is unpacked or opened there.
TEST(start_up, a_working_folder_that_leads_outside_the_run_folder_is_refused) {
    for (const bool with_database : {false, true}) {
        QTemporaryDir outside;
        test_program program;
        if (with_database) {
            ASSERT_EQ(
                unpack_archive(program.path(QStringLiteral("Data/Tolvik.fv")), outside.path()), 1);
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
