/*
 * Tests exit_application end to end. It asks whether to back up only when the grid shows rows,
 * then packs the working database into the archive, removes the working file, hides the tray icon
 * and ends with code 0. A pack that fails is reported, keeps the working database, and the next
 * start brings its rows back. The remaining tests check that the archive keeps its file mode, that
 * the tray menu and the close box reach the same exit, and that with a tray present the close box
 * only hides the window.
 */
#include "app/startup.h"
#include "core/ledger_view.h"
#include "support/book_fixture.h"
#include "support/file_size_limit.h"

#include <QDir>
#include <QFile>
#include <QMenu>
#include <QTableView>
#include <gtest/gtest.h>
#include <optional>
#include <sys/stat.h>

namespace fenvara::testing {
namespace {

const QString working_path = QStringLiteral("Data/FV-tlk/Tolvik.mdb");
const QString archive_path = QStringLiteral("Data/Tolvik.fv");

// Checks what every successful exit leaves behind: the program ended with code 0, the working
// database is gone and the tray icon is hidden.
void expect_packed_and_ended(test_program& program) {
    EXPECT_TRUE(program.ui.program_ended());
    EXPECT_EQ(program.ui.exit_code(), 0);
    EXPECT_FALSE(QFile::exists(program.path(working_path)));
    EXPECT_FALSE(program.window().托盘图标->isVisible());
}

class exit_steps : public ::testing::Test {
protected:
    void start_with_a_book() {
        start_with_users(program, {QStringLiteral("ann")}, QStringLiteral("ann"));
        program.add_ledger_row(QStringLiteral("收支表"), "2026-01-01", QStringLiteral("现金消费"),
                               100, 0, "ann");
        refresh_ledger(program.ctx());
    }
    test_program program;
};

// No row was ever added, so the view is empty and no message is expected. Any message shown would
// fail against the script of expected messages.
TEST_F(exit_steps, an_empty_view_packs_at_once_without_the_backup_question) {
    start_with_users(program, {QStringLiteral("ann")}, QStringLiteral("ann"));
    exit_application(program.ctx());
    expect_packed_and_ended(program);
}

TEST_F(exit_steps, rows_shown_bring_the_backup_question_and_either_answer_packs) {
    // Each answer gets its own test_program, because an exit ends the program. The fixture's
    // program is left unused. A "yes" adds the backup success message to the script. all_used then
    // proves that each scripted message was shown, and the first one must be the yes/no backup
    // question.
    for (const box_answer answer : {box_answer::yes, box_answer::no}) {
        test_program program;
        start_with_users(program, {QStringLiteral("ann")}, QStringLiteral("ann"));
        program.add_ledger_row(QStringLiteral("收支表"), "2026-01-01", QStringLiteral("现金消费"),
                               100, 0, "ann");
        refresh_ledger(program.ctx());
        program.ui.expect_message(QStringLiteral("是否备份数据库？"), answer);
        if (answer == box_answer::yes) {
            program.ui.expect_message(QStringLiteral("备份数据成功！"));
        }

        exit_application(program.ctx());

        EXPECT_TRUE(program.ui.all_used());
        EXPECT_EQ(program.ui.shown()[0].title, QStringLiteral("备份数据库"));
        EXPECT_EQ(program.ui.shown()[0].style, box_style::yes_no_question);
        expect_packed_and_ended(program);
    }
}

// A pack that fails says so and keeps the working database; the next start takes it again, as the
// archive is still the one it was unpacked from (or none is there), and the rows are back.
TEST(pack_at_exit, that_fails_is_said_and_the_next_start_brings_the_rows_back) {
    // Two ways to make the pack fail: a folder standing where the archive file must be written, or
    // a file size limit too small for the new archive.
    for (const bool folder_in_the_archives_place : {true, false}) {
        SCOPED_TRACE(folder_in_the_archives_place ? "a folder in the archive's place"
                                                  : "no room for the new archive");
        test_program program;
        start_with_users(program, {QStringLiteral("ann")}, QStringLiteral("ann"));
        program.add_ledger_row(QStringLiteral("收支表"), "2026-01-01", QStringLiteral("现金消费"),
                               100, 0, "ann");
        refresh_ledger(program.ctx());
        const QString archive = program.path(archive_path);
        if (folder_in_the_archives_place) {
            ASSERT_TRUE(QFile::remove(archive));
            ASSERT_TRUE(QDir().mkpath(archive));
        }
        program.ui.expect_message(QStringLiteral("是否备份数据库？"), box_answer::no);
        program.ui.expect_message(QStringLiteral("数据无法存入数据库文件“") + archive +
                                  QStringLiteral("”！本次的数据仍保留在“") +
                                  program.path(working_path) +
                                  QStringLiteral("”中，下次启动时将继续使用。"));
        {
            // The limit is emplaced only in the full-disk case and is released when this block
            // ends, so the restart below writes without it.
            std::optional<file_size_limit> full_disk;
            if (!folder_in_the_archives_place) {
                full_disk.emplace(8 * 1024);
            }
            exit_application(program.ctx());
        }
        EXPECT_TRUE(program.ui.all_used());
        EXPECT_TRUE(program.ui.program_ended());
        EXPECT_TRUE(QFile::exists(program.path(working_path)));

        program.restart();
        program.start_logged_in(QStringLiteral("ann"), user_password);
        // Two grid rows is the count the grid shows for a book of one row; whole_cycle below sees
        // the same count with loaded_row_count 1.
        EXPECT_EQ(program.ctx().grid->row_count(), 2);
    }
}

TEST_F(exit_steps, the_pack_keeps_the_mode_of_the_archive_it_replaces) {
    // The two modes differ only in the permission bits for others. Masking st_mode with 07777
    // drops the file-type bits, so only permission bits are compared, and std::oct prints the mode
    // in octal on failure.
    for (const mode_t mode : {mode_t{0640}, mode_t{0644}}) {
        test_program program;
        start_with_users(program, {QStringLiteral("ann")}, QStringLiteral("ann"));
        const QByteArray archive = QFile::encodeName(program.path(archive_path));
        ASSERT_EQ(::chmod(archive.constData(), mode), 0);

        exit_application(program.ctx());

        expect_packed_and_ended(program);
        struct stat packed {};
        ASSERT_EQ(::stat(archive.constData(), &packed), 0);
        EXPECT_EQ(packed.st_mode & 07777, mode) << std::oct << mode;
    }
}

TEST_F(exit_steps, the_tray_menu_runs_the_same_exit) {
    start_with_a_book();
    program.ui.expect_message(QStringLiteral("是否备份数据库？"), box_answer::no);
    // 退出系统 is the tray menu's action. Triggering it must reach the same backup question and pack
    // as exit_application.
    program.window().退出系统->trigger();
    expect_packed_and_ended(program);
}

TEST_F(exit_steps, without_a_tray_the_close_box_runs_the_exit) {
    start_with_a_book();
    program.window().show();
    program.ui.expect_message(QStringLiteral("是否备份数据库？"), box_answer::no);
    program.window().close();
    expect_packed_and_ended(program);
}

TEST_F(exit_steps, with_a_tray_the_close_box_hides_the_window_and_the_tray_brings_it_back) {
    // The tray is set before the start so the program finds one. From then on the close box only
    // hides the window, and each Trigger on the tray icon toggles it: shown after the first,
    // hidden after the second.
    program.os.tray = true;
    start_with_a_book();
    program.window().show();
    EXPECT_TRUE(program.window().托盘图标->isVisible());

    program.window().close();
    EXPECT_FALSE(program.window().isVisible());
    EXPECT_FALSE(program.ui.program_ended());
    EXPECT_TRUE(program.window().托盘图标->isVisible());

    program.window().handle_tray_icon(QSystemTrayIcon::Trigger);
    EXPECT_TRUE(program.window().isVisible());
    program.window().handle_tray_icon(QSystemTrayIcon::Trigger);
    EXPECT_FALSE(program.window().isVisible());
}

TEST(whole_cycle, the_rows_survive_an_exit_in_the_archive_and_show_at_the_next_start) {
    test_program program;
    start_with_users(program, {QStringLiteral("ann")}, QStringLiteral("ann"));
    program.add_ledger_row(QStringLiteral("收支表"), "2026-05-01", QStringLiteral("现金消费"), 250,
                           0, "ann", QStringLiteral("奖金"));
    exit_application(program.ctx()); // the grid was filled before the row: no question
    ASSERT_FALSE(QFile::exists(program.path(working_path)));

    program.restart();
    program.start_logged_in(QStringLiteral("ann"), user_password);
    ASSERT_EQ(program.ctx().grid->row_count(), 2);
    // Row 1 is the book's only row. Its note and amount come back from the archive and are shown
    // as text.
    EXPECT_EQ(program.ctx().grid->cell_text(1, 7), "奖金");
    EXPECT_EQ(program.ctx().grid->cell_text(1, 6), "250");
    EXPECT_EQ(program.login().loaded_row_count, 1);
}

} // namespace
} // namespace fenvara::testing
