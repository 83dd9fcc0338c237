#include "app/main_window.h"
#include "app/startup.h"
#include "book/entry_window.h"
#include "core/action_label.h"
#include "core/ledger_view.h"
#include "core/schema.h"
#include "maintenance/backup.h"
#include "maintenance/restore_window.h"
#include "maintenance_fixture.h"
#include "platform/connection.h"
#include "platform/part_files.h"
#include "platform/zip_archive.h"
#include "support/accessibility.h"
#include "support/archives.h"

#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>
#include <gmock/gmock.h>
#include <sqlcipher/sqlite3.h>

namespace fenvara::testing {
namespace {

using ::testing::UnorderedElementsAreArray;

const QString archive_name = QStringLiteral("Beifei/2026-12-14-9.fv");
const QString cash_kind = QStringLiteral("现金消费");

QStringList listed_tables(const restore_window& window) {
    QStringList names;
    for (int i = 0; i < window.选择列表框1->count(); ++i) {
        names << window.选择列表框1->item(i)->text();
    }
    return names;
}

void click(QWidget* control) {
    QTest::mouseClick(control, Qt::LeftButton);
}

class restore : public ::testing::Test {
protected:
    void start(table_mode mode) {
        set_table_mode(program, mode);
        start_with_users(program, {ann, bob}, ann);
    }
    QString table(const QString& plain) {
        return program.login().tables_mode == table_mode::per_user ? ann + plain : plain;
    }
    void add_entry(const QString& date, float income, const QString& note) {
        program.add_ledger_row(table(QStringLiteral("收支表")), date, cash_kind, income, 0, ann,
                               note);
    }
    // Many of ann's cash rows of one day in the shared ledger, written in one commit, each noted
    // by the note with its number.
    void add_many_rows(int count, const QString& note) {
        std::vector<sql_params> rows;
        for (int i = 0; i < count; ++i) {
            rows.push_back({QStringLiteral("2026-01-01"), cash_kind, note.arg(i), QString(),
                            QString(), QString(), QString(), real32{1.0F}, real32{0.0F},
                            real32{1.0F}, ann});
        }
        transaction one_commit(program.ctx().数据库连接1);
        insert_rows(program.ctx().数据库连接1, QStringLiteral("收支表"), rows);
        ASSERT_TRUE(one_commit.commit());
        refresh_ledger(program.ctx());
    }
    void back_up() {
        program.ui.expect_message(QStringLiteral("备份数据成功！"));
        backup_database(program.ctx());
        ASSERT_TRUE(QFile::exists(program.path(archive_name)));
    }
    // Chooses the archive in the dialog and works the window with the handler.
    void run_restore(const QString& archive, std::function<void(restore_window&)> handler) {
        program.ui.set_next_file(archive);
        program.ui.on_modal(QStringLiteral("restore_window"), [handler](QDialog& window) {
            handler(static_cast<restore_window&>(window));
        });
        program.window().findChild<QAction*>(QStringLiteral("恢复数据库"))->trigger();
    }
    // Ticks every table and restores them.
    void restore_all(const QString& archive) {
        program.ui.expect_message(QStringLiteral("已成功恢复数据！共用 0 毫秒"));
        run_restore(archive, [](restore_window& window) {
            click(window.透明标签_点我全选);
            click(window.透明标签_点我恢复);
        });
    }
    std::vector<QStringList> notes() {
        return program.query(QStringLiteral("select [日期],[说明] from [%1] order by [日期],[编号]")
                                 .arg(table(QStringLiteral("收支表"))));
    }

    test_program program;
};

class restore_round_trip : public restore, public ::testing::WithParamInterface<table_mode> {};

TEST_P(restore_round_trip, brings_back_deleted_rows_without_doubling_those_that_stayed) {
    start(GetParam());
    add_entry("2026-01-01", 10, QStringLiteral("工资"));
    add_entry("2026-01-02", 20, QStringLiteral("奖金"));
    add_entry("2026-01-03", 30, QStringLiteral("利息"));
    insert_rows(program.ctx().数据库连接1, table(QStringLiteral("收入科目表")),
                {{QStringLiteral("工资")}});
    insert_rows(program.ctx().数据库连接1, table(QStringLiteral("银行表")),
                {{QStringLiteral("2026-01-01"), QStringLiteral("工行"), QStringLiteral("6222"),
                  real32{50.0F}, real32{0.0F}, real32{50.0F}, QStringLiteral("初始值"), ann}});
    refresh_ledger(program.ctx());
    back_up();

    // After the backup: one row changed, one deleted, one added; a category and a movement gone.
    ASSERT_TRUE(
        program.execute(QStringLiteral("update [%1] set [说明]='改过' where [日期]='2026-01-02'")
                            .arg(table(QStringLiteral("收支表")))));
    ASSERT_TRUE(program.execute(QStringLiteral("delete from [%1] where [日期]='2026-01-03'")
                                    .arg(table(QStringLiteral("收支表")))));
    add_entry("2026-01-04", 40, QStringLiteral("新的"));
    ASSERT_TRUE(program.execute(
        QStringLiteral("delete from [%1]").arg(table(QStringLiteral("收入科目表")))));
    ASSERT_TRUE(
        program.execute(QStringLiteral("delete from [%1]").arg(table(QStringLiteral("银行表")))));

    restore_all(program.path(archive_name));

    EXPECT_TRUE(program.ui.all_used());
    // The changed row is a row the working database lacks, so its old form comes back beside it.
    EXPECT_EQ(notes(), (std::vector<QStringList>{{"2026-01-01", "工资"},
                                                 {"2026-01-02", "改过"},
                                                 {"2026-01-02", "奖金"},
                                                 {"2026-01-03", "利息"},
                                                 {"2026-01-04", "新的"}}));
    EXPECT_EQ(table_rows(program, table(QStringLiteral("收入科目表"))),
              (std::vector<QStringList>{{"工资"}}));
    EXPECT_EQ(table_rows(program, table(QStringLiteral("银行表"))).size(), 1u);
    EXPECT_EQ(program.query("select count(*) from [用户表]")[0][0], "3");
    if (GetParam() == table_mode::per_user) {
        // bob's pass took none of ann's book or card movements into bob's tables.
        EXPECT_TRUE(table_rows(program, QStringLiteral("bob收支表")).empty());
        EXPECT_TRUE(table_rows(program, QStringLiteral("bob银行表")).empty());
    }
    // The ledger was refreshed: the grid shows the five rows.
    EXPECT_EQ(program.ctx().grid->row_count(), 6);
    // The unpacked copy is gone, and the folder with it, since nothing else was in it.
    EXPECT_FALSE(QFileInfo::exists(program.path(QStringLiteral("Beifei/fv-USE"))));

    // A second restore of the same archive finds every row present.
    restore_all(program.path(archive_name));
    EXPECT_EQ(notes().size(), 5u);
}

INSTANTIATE_TEST_SUITE_P(modes, restore_round_trip,
                         ::testing::Values(table_mode::shared, table_mode::per_user),
                         [](const auto& info) {
                             return info.param == table_mode::shared ? "shared" : "per_user";
                         });

TEST_F(restore, the_window_lists_every_table_of_the_backup_and_names_its_controls) {
    start(table_mode::shared);
    add_entry("2026-01-01", 10, {});
    back_up();
    program.ui.forget_shown();
    run_restore(program.path(archive_name), [](restore_window& window) {
        EXPECT_EQ(window.windowTitle(), QStringLiteral("恢复数据"));
        EXPECT_TRUE(nameless_controls(window).isEmpty())
            << nameless_controls(window).join(", ").toStdString();
        // The status names backup tables, and a per-user table carries its user's name: data,
        // never markup.
        EXPECT_EQ(window.透明标签_恢复表名称->textFormat(), Qt::PlainText);
        EXPECT_THAT(listed_tables(window),
                    UnorderedElementsAreArray({"用户表", "收支表", "现金表", "银行表", "银行信息表",
                                               "收入科目表", "支出科目表"}));
        EXPECT_TRUE(QFile::exists(window.backup_copy_path()));
        click(window.透明标签_点我全选);
        EXPECT_EQ(window.选择列表框1->item(0)->checkState(), Qt::Checked);
        click(window.透明标签_点我全选);
        EXPECT_EQ(window.选择列表框1->item(0)->checkState(), Qt::Unchecked);
        window.close(); // the close box while idle
    });
    EXPECT_TRUE(program.ui.shown().empty());
    EXPECT_FALSE(program.ctx().数据库连接2.is_open());
    EXPECT_TRUE(QDir(program.path(QStringLiteral("Beifei/fv-USE")))
                    .entryList(QDir::Files | QDir::NoDotAndDotDot)
                    .isEmpty());
}

TEST_F(restore, is_refused_before_the_dialog_for_the_administrator_and_without_a_backup_folder) {
    {
        start_with_users(program, {ann}, admin);
        program.ui.expect_message(QStringLiteral("【系统管理员】不能恢复数据库！"));
        program.window().findChild<QAction*>(QStringLiteral("恢复数据库"))->trigger();
        EXPECT_TRUE(program.ui.all_used());
    }
    test_program first_time;
    start_with_users(first_time, {ann}, ann);
    first_time.ui.set_next_file(QStringLiteral("never asked"));
    first_time.window().findChild<QAction*>(QStringLiteral("恢复数据库"))->trigger();
    EXPECT_TRUE(QDir(first_time.path(QStringLiteral("Beifei"))).exists());
    EXPECT_TRUE(first_time.ui.shown().empty());
    // The dialog was not shown, so the file it would have returned is still waiting.
    EXPECT_EQ(first_time.ui.open_file(nullptr, {}, {}, {}), QStringLiteral("never asked"));
    // Now the folder is there: the dialog opens, and a cancel ends it there.
    first_time.ui.set_next_file(QString());
    first_time.window().findChild<QAction*>(QStringLiteral("恢复数据库"))->trigger();
    EXPECT_TRUE(first_time.ui.shown().empty());
}

// Archives that do not yield a database of their own: the stale copy of an earlier restore is
// never opened in its place.
TEST_F(restore, an_archive_without_a_database_of_its_own_fails_to_connect_and_lists_nothing) {
    start(table_mode::shared);
    add_entry("2026-01-01", 10, {});
    back_up();
    const QString stale = program.path(QStringLiteral("Beifei/fv-USE/old.mdb"));
    make_database_file(stale, {QStringLiteral("收支表")});
    QFile good(program.path(archive_name));
    ASSERT_TRUE(good.open(QIODevice::ReadOnly));
    const QByteArray whole = good.readAll();

    // An archive whose one entry would land outside the folder: packed under a name of the same
    // length, then renamed in the archive's bytes.
    const QString escaping_source = program.path(QStringLiteral("scratch/..%x.mdb"));
    make_database_file(escaping_source, {});
    ASSERT_EQ(pack_file(escaping_source, program.path(QStringLiteral("scratch/escaping.fv"))), 1);
    QFile escaping_file(program.path(QStringLiteral("scratch/escaping.fv")));
    ASSERT_TRUE(escaping_file.open(QIODevice::ReadOnly));
    const QByteArray escaping = escaping_file.readAll().replace("..%x.mdb", "../x.mdb");
    // An archive holding no database file.
    const QString text_file = program.path(QStringLiteral("scratch/note.txt"));
    QFile note(text_file);
    ASSERT_TRUE(note.open(QIODevice::WriteOnly));
    note.write("not a database");
    note.close();
    ASSERT_EQ(pack_file(text_file, program.path(QStringLiteral("scratch/text.fv"))), 1);
    QFile text_archive(program.path(QStringLiteral("scratch/text.fv")));
    ASSERT_TRUE(text_archive.open(QIODevice::ReadOnly));

    const std::vector<std::pair<const char*, QByteArray>> cases{
        {"not a zip", QByteArray("this is not an archive")},
        {"truncated", whole.left(whole.size() / 2)},
        {"corrupt", QByteArray(whole).replace(200, 64, QByteArray(64, 'x'))},
        {"escaping", escaping},
        {"no database", text_archive.readAll()},
    };
    for (const auto& [name, bytes] : cases) {
        SCOPED_TRACE(name);
        const QString path = program.path(QStringLiteral("Beifei/bad.fv"));
        QFile bad(path);
        ASSERT_TRUE(bad.open(QIODevice::WriteOnly | QIODevice::Truncate));
        bad.write(bytes);
        bad.close();
        program.ui.expect_message(QStringLiteral("连接数据库失败"));
        run_restore(path, [](restore_window& window) {
            EXPECT_EQ(window.选择列表框1->count(), 0);
            click(window.按钮_返回);
        });
        EXPECT_TRUE(program.ui.all_used());
        EXPECT_TRUE(QFile::exists(stale));
        EXPECT_FALSE(QFile::exists(program.path(QStringLiteral("Beifei/x.mdb"))));
        EXPECT_THAT(QDir(program.path(QStringLiteral("Beifei/fv-USE")))
                        .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                    ::testing::ElementsAre("old.mdb"));
    }
}

QByteArray file_bytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Whatever else the archive holds, only its first database is unpacked, under a name of the
// program's own, and it goes when the window closes, however it closed; files that were in the
// folder before stay, and so does the folder then.
TEST_F(restore, unpacks_only_the_database_and_leaves_nothing_of_it_when_the_window_closes) {
    start(table_mode::shared);
    add_entry("2026-01-01", 10, {});
    back_up();
    QTemporaryDir unpacked;
    const QByteArray backup =
        file_bytes(write_database_of(program.path(archive_name), unpacked.path()));
    const QString plain = unpacked.filePath(QStringLiteral("plain.mdb"));
    ASSERT_TRUE(connection::create_empty(plain, QStringLiteral("other")));
    const QString crowded = program.path(QStringLiteral("Beifei/crowded.fv"));
    write_archive(crowded, {{"note.txt", "n"},
                            {"sub/dir/other.txt", "o"},
                            {"bomb.bin", QByteArray(4 << 20, '\0')},
                            {"a.mdb", backup},
                            {"b.mdb", file_bytes(plain)}});
    const QString folder = program.path(QStringLiteral("Beifei/fv-USE"));
    ASSERT_TRUE(QDir().mkpath(folder));
    QFile earlier(QDir(folder).filePath(QStringLiteral("mine.txt")));
    ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
    earlier.close();
    const auto folder_files = [&folder] {
        return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    };

    for (const QString& archive : {program.path(archive_name), crowded}) {
        for (const bool restore_tables : {false, true}) {
            SCOPED_TRACE((archive + (restore_tables ? " restored" : " closed")).toStdString());
            if (restore_tables) {
                program.ui.expect_message(QStringLiteral("已成功恢复数据！共用 0 毫秒"));
            }
            run_restore(archive, [&](restore_window& window) {
                const QString copy = QFileInfo(window.backup_copy_path()).fileName();
                EXPECT_TRUE(is_part_file_name(copy)) << copy.toStdString();
                EXPECT_THAT(folder_files(), ::testing::UnorderedElementsAre("mine.txt", copy));
                EXPECT_TRUE(listed_tables(window).contains(QStringLiteral("收支表")));
                click(restore_tables ? static_cast<QWidget*>(window.透明标签_点我全选)
                                     : window.按钮_返回);
                if (restore_tables) {
                    click(window.透明标签_点我恢复);
                }
            });
            EXPECT_TRUE(program.ui.all_used());
            EXPECT_THAT(folder_files(), ::testing::ElementsAre("mine.txt"));
        }
    }
}

// A restore folder that is a link, into a folder of the person's or even into the backup folder,
// is never written through: the whole database of the backup would land there, where no start
// clears it away. The window cannot open the backup.
TEST_F(restore, a_restore_folder_that_is_a_link_is_not_written_through) {
    start(table_mode::shared);
    add_entry("2026-01-01", 10, {});
    back_up();
    QTemporaryDir theirs;
    const QString mine = program.path(QStringLiteral("Beifei/mine"));
    const QString folder = program.path(QStringLiteral("Beifei/fv-USE"));
    for (const QString& target : {theirs.path(), mine}) {
        SCOPED_TRACE(target.toStdString());
        ASSERT_TRUE(QDir().mkpath(target));
        QFile thesis(QDir(target).filePath(QStringLiteral("thesis.mdb")));
        ASSERT_TRUE(thesis.open(QIODevice::WriteOnly));
        thesis.close();
        ASSERT_TRUE(QFile::link(target, folder));
        program.ui.expect_message(QStringLiteral("连接数据库失败"));
        run_restore(program.path(archive_name), [](restore_window& window) {
            EXPECT_EQ(window.选择列表框1->count(), 0);
            EXPECT_EQ(window.backup_copy_path(), QString());
            click(window.按钮_返回);
        });
        EXPECT_TRUE(program.ui.all_used());
        EXPECT_TRUE(QFileInfo(folder).isSymLink());
        EXPECT_THAT(QDir(target).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                    ::testing::ElementsAre("thesis.mdb"));
        ASSERT_TRUE(QFile::remove(folder));
    }
    // A folder of its own again: the restore opens the backup.
    run_restore(program.path(archive_name), [](restore_window& window) {
        EXPECT_GT(window.选择列表框1->count(), 0);
        click(window.按钮_返回);
    });
    EXPECT_TRUE(program.ui.all_used());
}

// Without a mouse: Tab reaches both labels that act, Space and Enter press them.
TEST_F(restore, the_labels_are_reached_with_tab_and_pressed_with_space_or_enter) {
    start(table_mode::shared);
    add_entry("2026-01-01", 10, {});
    back_up();
    ASSERT_TRUE(program.execute("delete from [收支表]"));
    program.ui.expect_message(QStringLiteral("已成功恢复数据！共用 0 毫秒"));
    run_restore(program.path(archive_name), [](restore_window& window) {
        window.show();
        ASSERT_TRUE(tab_to(window, QStringLiteral("透明标签_点我全选")));
        QTest::keyClick(window.focusWidget(), Qt::Key_Space);
        QCoreApplication::sendPostedEvents();
        EXPECT_EQ(window.透明标签_点我全选->text(), QStringLiteral("点我全清"));
        ASSERT_TRUE(tab_to(window, QStringLiteral("透明标签_点我恢复")));
        QTest::keyClick(window.focusWidget(), Qt::Key_Return);
        QCoreApplication::sendPostedEvents();
    });
    EXPECT_TRUE(program.ui.all_used());
    EXPECT_EQ(notes().size(), 1u);
}

TEST_F(restore, nothing_ticked_is_refused_and_the_window_stays_usable) {
    start(table_mode::shared);
    add_entry("2026-01-01", 10, {});
    back_up();
    program.ui.expect_message(QStringLiteral("请选择要恢复备份的表！"));
    run_restore(program.path(archive_name), [](restore_window& window) {
        click(window.透明标签_点我恢复);
        EXPECT_TRUE(window.isVisible());
        EXPECT_EQ(window.busy_tag(), QString());
        click(window.按钮_返回);
    });
    EXPECT_TRUE(program.ui.all_used());
}

TEST_F(restore, while_it_runs_a_second_run_the_toggle_and_every_way_of_closing_are_refused) {
    start(table_mode::shared);
    add_entry("2026-01-01", 10, {});
    back_up();
    ASSERT_TRUE(program.execute("delete from [收支表]"));
    program.ui.expect_message(QStringLiteral("恢复数据时不可重复操作！"));
    program.ui.expect_message(QStringLiteral("正在恢复数据请稍候！")); // 返回
    program.ui.expect_message(QStringLiteral("正在恢复数据请稍候！")); // the close box
    program.ui.expect_message(QStringLiteral("正在恢复数据请稍候！")); // Esc
    program.ui.expect_message(QStringLiteral("已成功恢复数据！共用 25 毫秒"));
    run_restore(program.path(archive_name), [this](restore_window& window) {
        window.选择列表框1->findItems(QStringLiteral("收支表"), Qt::MatchExactly)[0]->setCheckState(
            Qt::Checked);
        // What a person does while the rows are merged: the window's events run between rows.
        QMetaObject::invokeMethod(
            &window,
            [this, &window] {
                program.os.counter += 25;
                EXPECT_EQ(window.busy_tag(), QStringLiteral("开始恢复数据"));
                click(window.透明标签_点我恢复);
                click(window.透明标签_点我全选);
                click(window.按钮_返回);
                window.close();
                QTest::keyClick(&window, Qt::Key_Escape);
                EXPECT_TRUE(window.isVisible());
            },
            Qt::QueuedConnection);
        click(window.透明标签_点我恢复);
        EXPECT_EQ(window.透明标签_点我全选->text(), QStringLiteral("点我全选"));
    });
    EXPECT_TRUE(program.ui.all_used());
    EXPECT_EQ(notes().size(), 1u);
}

TEST_F(restore, ending_the_program_from_the_tray_stops_the_run_after_the_current_row) {
    start(table_mode::shared);
    for (int day = 1; day <= 5; ++day) {
        add_entry(QStringLiteral("2026-01-0%1").arg(day), static_cast<float>(day), {});
    }
    refresh_ledger(program.ctx());
    back_up();
    ASSERT_TRUE(program.execute("delete from [收支表]"));
    program.ui.expect_message(QStringLiteral("是否备份数据库？"), box_answer::no);
    run_restore(program.path(archive_name), [this](restore_window& window) {
        window.选择列表框1->findItems(QStringLiteral("收支表"), Qt::MatchExactly)[0]->setCheckState(
            Qt::Checked);
        QMetaObject::invokeMethod(
            &window, [this] { program.window().退出系统->trigger(); }, Qt::QueuedConnection);
        click(window.透明标签_点我恢复);
    });
    EXPECT_TRUE(program.ui.all_used());
    EXPECT_TRUE(program.ui.program_ended());
    // Packed when the exit ran, before the first row: the archive holds no restored row.
    const QString working = program.path(QStringLiteral("Data/FV-tlk/Tolvik.mdb"));
    EXPECT_FALSE(QFile::exists(working));
    QTemporaryDir unpacked;
    EXPECT_EQ(query_file(write_database_of(program.path(QStringLiteral("Data/Tolvik.fv")),
                                           unpacked.path()),
                         "select count(*) from [收支表]"),
              (std::vector<QStringList>{{"0"}}));
}

// Posts the work to run at the nth time the pending events are processed from now on: an event
// posted while they are processed waits for the next time.
void at_events_run(QObject& context, int nth, std::function<void()> work) {
    QMetaObject::invokeMethod(
        &context,
        [&context, nth, work] {
            if (nth <= 1) {
                work();
            } else {
                at_events_run(context, nth - 1, work);
            }
        },
        Qt::QueuedConnection);
}

TEST_F(restore, ending_the_program_from_the_tray_midway_keeps_the_table_as_it_was_before) {
    start(table_mode::shared);
    // Enough rows that the window's events run again in the middle of the table.
    add_many_rows(700, QStringLiteral("第%1笔"));
    back_up();
    ASSERT_TRUE(program.execute("delete from [收支表]"));
    refresh_ledger(program.ctx());
    add_entry("2026-02-01", 5, QStringLiteral("after the backup"));
    refresh_ledger(program.ctx());
    // The exit's backup copies the book as the exit finds it.
    program.ui.expect_message(QStringLiteral("是否备份数据库？"), box_answer::yes);
    program.ui.expect_message(QStringLiteral("备份数据成功！"));
    run_restore(program.path(archive_name), [this](restore_window& window) {
        window.选择列表框1->findItems(QStringLiteral("收支表"), Qt::MatchExactly)[0]->setCheckState(
            Qt::Checked);
        // Before the table, at its first row, then in its middle.
        at_events_run(window, 3, [this] { program.window().退出系统->trigger(); });
        click(window.透明标签_点我恢复);
    });
    EXPECT_TRUE(program.ui.all_used());
    EXPECT_TRUE(program.ui.program_ended());
    // Neither the packed book nor the exit's backup holds any restored row: the table in hand
    // went back to how it was.
    for (const QString& archive : {QStringLiteral("Data/Tolvik.fv"), archive_name}) {
        QTemporaryDir unpacked;
        EXPECT_EQ(query_file(write_database_of(program.path(archive), unpacked.path()),
                             "select [说明] from [收支表]"),
                  (std::vector<QStringList>{{"after the backup"}}))
            << archive.toStdString();
    }
}

// 重新登录 while a restore runs, as a screen reader triggers it over the modal window: the window
// closes without a word, the table in hand goes back to how it was before the new operator's login
// writes anything, and the new operator is told nothing of the run.
TEST_F(restore, a_new_login_amid_a_run_takes_the_table_back_and_closes_the_window) {
    const std::vector<std::pair<const char*, int>> moments{
        {"before the first table", 1},
        {"in the middle of the table", 3},
    };
    for (const auto& [moment, nth] : moments) {
        SCOPED_TRACE(moment);
        test_program program;
        start_with_users(program, {ann, bob}, ann);
        std::vector<sql_params> rows;
        for (int i = 0; i < 700; ++i) {
            rows.push_back({QStringLiteral("2026-01-01"), cash_kind,
                            QStringLiteral("第%1笔").arg(i), QString(), QString(), QString(),
                            QString(), real32{1.0F}, real32{0.0F}, real32{1.0F}, ann});
        }
        insert_rows(program.ctx().数据库连接1, QStringLiteral("收支表"), rows);
        program.ui.expect_message(QStringLiteral("备份数据成功！"));
        backup_database(program.ctx());
        ASSERT_TRUE(program.execute("delete from [收支表]"));
        program.add_ledger_row(QStringLiteral("收支表"), "2026-02-01", cash_kind, 7, 0, bob,
                               QStringLiteral("bob's"));
        ASSERT_TRUE(program.execute("update [现金表] set [结余]=99 where [操作员]='bob'"));
        const QString copy_folder = program.path(QStringLiteral("Beifei/fv-USE"));

        program.ui.set_next_file(program.path(archive_name));
        program.ui.on_modal(QStringLiteral("restore_window"), [&](QDialog& dialog) {
            auto& window = static_cast<restore_window&>(dialog);
            window.选择列表框1->findItems(QStringLiteral("收支表"), Qt::MatchExactly)[0]
                ->setCheckState(Qt::Checked);
            at_events_run(window, nth, [&] {
                program.script_login(bob, user_password);
                program.window().重新登录->trigger();
                EXPECT_EQ(program.login().operator_name, bob);
                EXPECT_FALSE(window.isVisible());
            });
            click(window.透明标签_点我恢复);
        });
        program.window().findChild<QAction*>(QStringLiteral("恢复数据库"))->trigger();

        EXPECT_TRUE(program.ui.all_used());
        EXPECT_EQ(program.ui.shown_texts(), std::vector<QString>{"备份数据成功！"});
        EXPECT_EQ(program.login().operator_name, bob);
        EXPECT_EQ(program.query("select [说明],[操作员] from [收支表]"),
                  (std::vector<QStringList>{{"bob's", "bob"}}));
        // Written by bob's login after the table went back, and kept.
        EXPECT_EQ(program.cash_balance(bob), "7");
        EXPECT_FALSE(program.ctx().数据库连接1.in_unit());
        EXPECT_TRUE(!QDir(copy_folder).exists() || QDir(copy_folder).isEmpty());
    }
}

TEST_F(restore, per_user_mode_brings_each_users_cards_and_categories_back_to_that_user_only) {
    start(table_mode::per_user);
    insert_rows(program.ctx().数据库连接1, QStringLiteral("ann收入科目表"),
                {{QStringLiteral("工资")}});
    insert_rows(program.ctx().数据库连接1, QStringLiteral("bob收入科目表"),
                {{QStringLiteral("奖金")}});
    insert_rows(program.ctx().数据库连接1, QStringLiteral("ann银行信息表"),
                {{QStringLiteral("工行"), QStringLiteral("6222"), QStringLiteral("ann's street")}});
    insert_rows(program.ctx().数据库连接1, QStringLiteral("bob银行信息表"),
                {{QStringLiteral("建行"), QStringLiteral("6227"), QStringLiteral("bob's street")}});
    add_entry("2026-01-01", 10, {});
    back_up();
    for (const QString& table :
         {QStringLiteral("ann收入科目表"), QStringLiteral("bob收入科目表"),
          QStringLiteral("ann银行信息表"), QStringLiteral("bob银行信息表")}) {
        ASSERT_TRUE(program.execute(QStringLiteral("delete from [%1]").arg(table)));
    }

    restore_all(program.path(archive_name));

    EXPECT_TRUE(program.ui.all_used());
    EXPECT_EQ(table_rows(program, QStringLiteral("ann收入科目表")),
              (std::vector<QStringList>{{"工资"}}));
    EXPECT_EQ(table_rows(program, QStringLiteral("bob收入科目表")),
              (std::vector<QStringList>{{"奖金"}}));
    EXPECT_EQ(table_rows(program, QStringLiteral("ann银行信息表")),
              (std::vector<QStringList>{{"工行", "6222", "ann's street"}}));
    EXPECT_EQ(table_rows(program, QStringLiteral("bob银行信息表")),
              (std::vector<QStringList>{{"建行", "6227", "bob's street"}}));
}

// A card payment's row holds what the restore writes for it (结余 = 存款 − 取款), so the card's
// balance after a backup restored into a cleared bank movement table is the one before, to the
// cent, even where an income was typed before the payment was chosen.
TEST_F(restore, a_cards_balance_after_a_backup_and_restore_is_the_one_before) {
    start(table_mode::shared);
    const QString card = QStringLiteral("6222-1");
    insert_rows(program.ctx().数据库连接1, QStringLiteral("银行表"),
                {{QStringLiteral("2026-01-01"), QStringLiteral("工行"), card, real32{100.0F},
                  real32{0.0F}, real32{100.0F}, QStringLiteral("现金存入"), ann}});
    add_entry("2026-01-01", 10, QStringLiteral("工资"));
    refresh_ledger(program.ctx());
    program.window().工具条1->findChild<QAction*>(QStringLiteral("添加帐目"))->trigger();
    auto* entry = dynamic_cast<entry_window*>(program.ctx().entry_window);
    ASSERT_NE(entry, nullptr);
    entry->编辑框_收入->setText(QStringLiteral("50"));
    entry->组合框_消费方式->setCurrentText(QStringLiteral("刷卡消费"));
    entry->apply_entry_payment_kind();
    entry->组合框_银行->setEditText(QStringLiteral("工行"));
    entry->组合框_卡号->setEditText(card);
    entry->编辑框_支出->setText(QStringLiteral("30.25"));
    entry->编辑框_说明->setText(QStringLiteral("电视"));
    program.ui.expect_message(QStringLiteral("添加成功！"));
    click(entry->按钮_保存);
    entry->close();
    const auto card_balance = [&] {
        return program.query(QStringLiteral("select sum([结余]) from [银行表] where [卡号]=?"),
                             {card})[0][0];
    };
    ASSERT_EQ(card_balance(), "69.75");
    back_up();
    ASSERT_TRUE(program.execute(QStringLiteral("delete from [银行表]")));

    restore_all(program.path(archive_name));

    EXPECT_TRUE(program.ui.all_used());
    EXPECT_EQ(card_balance(), "69.75");
    EXPECT_EQ(table_rows(program, QStringLiteral("银行表")).size(), 2u);
}

TEST_F(restore, two_equal_entries_one_deleted_both_come_back_and_nothing_else_doubles) {
    start(table_mode::shared);
    add_entry("2026-03-02", 15, QStringLiteral("咖啡"));
    add_entry("2026-03-02", 15, QStringLiteral("咖啡"));
    add_entry("2026-03-03", 40, QStringLiteral("午饭"));
    refresh_ledger(program.ctx());
    back_up();
    ASSERT_TRUE(program.execute(QStringLiteral("delete from [收支表] where [编号]=(select "
                                               "max([编号]) from [收支表] where [说明]='咖啡')")));

    restore_all(program.path(archive_name));

    EXPECT_TRUE(program.ui.all_used());
    EXPECT_EQ(notes(),
              (std::vector<QStringList>{
                  {"2026-03-02", "咖啡"}, {"2026-03-02", "咖啡"}, {"2026-03-03", "午饭"}}));
}

// Shared table mode makes one pass whoever is in the user table; per-user table mode one for each
// user but the administrator, so none when the administrator is alone, and nothing is restored.
TEST_F(restore, the_passes_follow_the_users_of_the_working_database) {
    for (const table_mode mode : {table_mode::shared, table_mode::per_user}) {
        SCOPED_TRACE(mode == table_mode::shared ? "shared" : "per-user");
        test_program program;
        set_table_mode(program, mode);
        start_with_users(program, {ann}, ann);
        const QString ledger =
            mode == table_mode::per_user ? QStringLiteral("ann收支表") : QStringLiteral("收支表");
        program.add_ledger_row(ledger, "2026-01-01", cash_kind, 10, 0, ann);
        program.ui.expect_message(QStringLiteral("备份数据成功！"));
        backup_database(program.ctx());
        ASSERT_TRUE(program.execute(QStringLiteral("delete from [%1]").arg(ledger)));
        ASSERT_TRUE(program.execute("delete from [用户表] where [用户名]<>'系统管理员'"));

        // No pass restores ann's own table, whose owner has no account any more: it is named.
        program.ui.expect_message(mode == table_mode::shared
                                      ? QStringLiteral("已成功恢复数据！共用 0 毫秒")
                                      : QStringLiteral("恢复数据失败！以下表没有改动：ann收支表"));
        program.ui.set_next_file(program.path(archive_name));
        program.ui.on_modal(QStringLiteral("restore_window"), [ledger](QDialog& dialog) {
            auto& window = static_cast<restore_window&>(dialog);
            window.选择列表框1->findItems(ledger, Qt::MatchExactly)[0]->setCheckState(Qt::Checked);
            click(window.透明标签_点我恢复);
        });
        program.window().findChild<QAction*>(QStringLiteral("恢复数据库"))->trigger();

        EXPECT_TRUE(program.ui.all_used());
        EXPECT_EQ(program.query(QStringLiteral("select count(*) from [%1]").arg(ledger))[0][0],
                  mode == table_mode::shared ? "1" : "0");
    }
}

// A backup account named "a", NUL, "b" is one the accounts window refuses: the restore refuses it
// too, names the user table as unchanged, and nothing of it reaches ab's tables.
TEST_F(restore, a_backup_account_whose_name_holds_a_nul_is_refused) {
    const QString ab = QStringLiteral("ab");
    const QString nul_name = QStringLiteral("a") + QChar(u'\0') + QStringLiteral("b");
    set_table_mode(program, table_mode::per_user);
    start_with_users(program, {ab, ann}, ann);
    insert_rows(program.ctx().数据库连接1, QStringLiteral("ab银行信息表"),
                {{QStringLiteral("工行"), QStringLiteral("888"), QString()}});
    insert_rows(program.ctx().数据库连接1, QStringLiteral("ab收入科目表"),
                {{QStringLiteral("私人")}});
    ASSERT_TRUE(
        program.execute(QStringLiteral("insert into [用户表] ([用户名],[密码]) values (?,?)"),
                        {nul_name, QStringLiteral("x")}));
    add_entry("2026-01-01", 10, QStringLiteral("工资"));
    back_up();
    ASSERT_TRUE(
        program.execute(QStringLiteral("delete from [用户表] where [用户名]=?"), {nul_name}));
    const auto users_before = program.query(QStringLiteral("select * from [用户表]"));
    const auto tables_before = program.query(QStringLiteral("select name from MSysObjects"));

    program.ui.expect_message(QStringLiteral("恢复数据失败！以下表没有改动：用户表"));
    run_restore(program.path(archive_name), [](restore_window& window) {
        window.选择列表框1->findItems(QStringLiteral("用户表"), Qt::MatchExactly)[0]->setCheckState(
            Qt::Checked);
        click(window.透明标签_点我恢复);
    });

    EXPECT_TRUE(program.ui.all_used());
    EXPECT_EQ(program.query(QStringLiteral("select * from [用户表]")), users_before);
    for (const QStringList& row : program.query(QStringLiteral("select [用户名] from [用户表]"))) {
        EXPECT_FALSE(std::ranges::any_of(row[0], [](QChar c) {
            return c.category() == QChar::Other_Control;
        })) << row[0].toStdString();
    }
    // The tables of every account, as a new login provisions them: ab's stay ab's alone.
    provision_user_tables(program.ctx());
    EXPECT_EQ(program.query(QStringLiteral("select name from MSysObjects")), tables_before);
    EXPECT_EQ(table_rows(program, QStringLiteral("ab银行信息表")),
              (std::vector<QStringList>{{"工行", "888", ""}}));
    EXPECT_EQ(table_rows(program, QStringLiteral("ab收入科目表")),
              (std::vector<QStringList>{{"私人"}}));
}

// A backup account whose name the accounts window would not take beside the held Bob: one that
// looks like Bob is Bob, present already and not written again; one that shows nothing is refused
// with the user table. An ordinary name is restored.
TEST(restore_of_user_names, follows_the_rule_of_the_accounts_window) {
    struct name_case {
        const char* name;
        QString backup_name;
        QString message;
        bool written;
    };
    const QString restored = QStringLiteral("已成功恢复数据！共用 0 毫秒");
    const QString refused = QStringLiteral("恢复数据失败！以下表没有改动：用户表");
    const std::vector<name_case> cases{
        {"an_emoji_variation_selector", QStringLiteral("Bob\uFE0F"), restored, false},
        {"a_combining_grapheme_joiner", QStringLiteral("Bob\u034F"), restored, false},
        {"a_mongolian_variation_selector", QStringLiteral("Bob\u180B"), restored, false},
        {"a_lone_combining_mark", QStringLiteral("\u0301"), refused, false},
        {"a_hangul_filler", QStringLiteral("\u3164"), refused, false},
        {"a_hangul_choseong_filler", QStringLiteral("\u115F"), refused, false},
        {"a_braille_blank", QStringLiteral("\u2800"), refused, false},
        {"an_ordinary_name", QStringLiteral("carl"), restored, true},
    };
    for (const name_case& c : cases) {
        SCOPED_TRACE(c.name);
        test_program program;
        start_with_users(program, {QStringLiteral("Bob"), ann}, ann);
        // The backup takes a book with a row in it.
        program.add_ledger_row(QStringLiteral("收支表"), QStringLiteral("2026-01-01"), cash_kind,
                               10, 0, ann);
        const QString insert =
            QStringLiteral("insert into [用户表] ([用户名],[密码]) values (?,?)");
        ASSERT_TRUE(program.execute(insert, {c.backup_name, QStringLiteral("x")}));
        program.ui.expect_message(QStringLiteral("备份数据成功！"));
        backup_database(program.ctx());
        ASSERT_TRUE(program.execute(QStringLiteral("delete from [用户表] where [用户名]=?"),
                                    {c.backup_name}));
        const auto users_before = program.query(QStringLiteral("select [用户名] from [用户表]"));

        program.ui.expect_message(c.message);
        program.ui.set_next_file(program.path(archive_name));
        program.ui.on_modal(QStringLiteral("restore_window"), [](QDialog& dialog) {
            auto& window = static_cast<restore_window&>(dialog);
            window.选择列表框1->findItems(QStringLiteral("用户表"), Qt::MatchExactly)[0]
                ->setCheckState(Qt::Checked);
            click(window.透明标签_点我恢复);
        });
        program.window().findChild<QAction*>(QStringLiteral("恢复数据库"))->trigger();

        EXPECT_TRUE(program.ui.all_used());
        auto users_expected = users_before;
        if (c.written) {
            users_expected.push_back({c.backup_name});
        }
        EXPECT_EQ(program.query(QStringLiteral("select [用户名] from [用户表]")), users_expected);
    }
}

TEST_F(restore, a_working_database_that_cannot_be_opened_ends_the_program_without_packing) {
    start(table_mode::shared);
    add_entry("2026-01-01", 10, {});
    back_up();
    program.ui.expect_message(QStringLiteral("连接数据库失败"));
    run_restore(program.path(archive_name), [this](restore_window& window) {
        click(window.透明标签_点我全选);
        QFile::remove(program.path(QStringLiteral("Data/FV-tlk/Tolvik.mdb")));
        click(window.透明标签_点我恢复);
    });
    EXPECT_TRUE(program.ui.all_used());
    EXPECT_TRUE(program.ui.program_ended());
    EXPECT_EQ(program.ui.exit_code(), 0);
}

// A backup archive made from scratch: the program's own tables, then the statements, which may
// make tables without the book's column limits and fill them with what no window would take.
QString make_backup(test_program& program, const QString& name, const QStringList& tables,
                    const QStringList& statements) {
    const QString database = program.path(QStringLiteral("scratch/%1.mdb").arg(name));
    make_database_file(database, tables);
    connection db;
    EXPECT_TRUE(db.open(database, settings::default_password));
    for (const QString& statement : statements) {
        EXPECT_TRUE(db.execute(statement)) << db.last_error().toStdString();
    }
    db.close();
    EXPECT_TRUE(QDir().mkpath(program.path(QStringLiteral("Beifei"))));
    const QString archive = program.path(QStringLiteral("Beifei/%1.fv").arg(name));
    EXPECT_EQ(pack_file(database, archive), 1);
    return archive;
}

const QString backup_ledger_row =
    QStringLiteral("insert into [%1] ([日期],[消费方式],[说明],[收入],[支出],[操作员]) "
                   "values ('2026-05-01','现金消费','from the backup',5,0,'ann')");

// A category table with a name too long for the book comes back with both names or neither, and
// the restore says 已成功恢复数据 only when both came back; the other tables are restored.
TEST_F(restore, a_table_holding_a_row_the_book_refuses_is_left_as_it_was_and_named) {
    start(table_mode::shared);
    const auto categories_before = table_rows(program, QStringLiteral("收入科目表"));
    const auto backup_with = [this](const QString& name, const QString& second_category) {
        return make_backup(
            program, name, {QStringLiteral("收支表")},
            {QStringLiteral("create table [收入科目表] ([编号] INT,[收入科目] TEXT)"),
             QStringLiteral("insert into [收入科目表] ([收入科目]) values ('工资')"),
             QStringLiteral("insert into [收入科目表] ([收入科目]) values ('%1')")
                 .arg(second_category),
             backup_ledger_row.arg(QStringLiteral("收支表"))});
    };

    program.ui.expect_message(QStringLiteral("恢复数据失败！以下表没有改动：收入科目表"));
    run_restore(backup_with(QStringLiteral("long"), QStringLiteral("十二个字的收入科目名称太长")),
                [](restore_window& window) {
                    click(window.透明标签_点我全选);
                    click(window.透明标签_点我恢复);
                });
    EXPECT_TRUE(program.ui.all_used());
    EXPECT_EQ(table_rows(program, QStringLiteral("收入科目表")), categories_before);
    EXPECT_EQ(notes(), (std::vector<QStringList>{{"2026-05-01", "from the backup"}}));

    restore_all(backup_with(QStringLiteral("fitting"), QStringLiteral("奖金")));
    EXPECT_TRUE(program.ui.all_used());
    auto categories_after = categories_before;
    categories_after.push_back({"工资"});
    categories_after.push_back({"奖金"});
    EXPECT_EQ(table_rows(program, QStringLiteral("收入科目表")), categories_after);
}

// Two incomes that each fit a box but together go beyond what ann's book can sum: the ledger
// table is not restored and the restore names it; the book stays as it was, and its totals show.
TEST_F(restore, a_ledger_that_would_take_the_book_beyond_its_range_is_left_as_it_was_and_named) {
    start(table_mode::shared);
    add_entry(QStringLiteral("2026-04-01"), 100, QStringLiteral("held"));
    refresh_ledger(program.ctx());
    const auto book_before = table_rows(program, QStringLiteral("收支表"));
    const QString large_income = QStringLiteral(
        "insert into [收支表] ([日期],[消费方式],[说明],[收入],[支出],[结余],[操作员]) "
        "values ('2026-05-01','现金消费','%1',9000000000000,0,9000000000000,'ann')");
    const QString archive =
        make_backup(program, QStringLiteral("large"), {QStringLiteral("收支表")},
                    {large_income.arg(QStringLiteral("a")), large_income.arg(QStringLiteral("b"))});

    program.ui.expect_message(QStringLiteral("恢复数据失败！以下表没有改动：收支表"));
    run_restore(archive, [](restore_window& window) {
        click(window.透明标签_点我全选);
        click(window.透明标签_点我恢复);
    });

    EXPECT_TRUE(program.ui.all_used());
    EXPECT_EQ(table_rows(program, QStringLiteral("收支表")), book_before);
    EXPECT_EQ(program.ctx().grid->total_text(4), QStringLiteral("100"));
}

struct unchanged_case {
    const char* name;
    QStringList tables;
    QStringList statements;
    QString unchanged;
};

void PrintTo(const unchanged_case& c, std::ostream* os) {
    *os << c.name;
}

class restore_unchanged : public restore, public ::testing::WithParamInterface<unchanged_case> {};

// In per-user table mode a table named after a user goes into that user's tables only, and a plain
// table is merged once for each user, each pass committing on its own. The message names what is
// unchanged: the table of a user without an account, which no pass meets; bob's table when bob's
// pass fails after ann's has committed, and not the backup table, of which ann's rows came back.
TEST_P(restore_unchanged, the_message_names_the_users_table_no_pass_restored) {
    const unchanged_case& c = GetParam();
    start(table_mode::per_user);
    const QString archive = make_backup(program, QStringLiteral("named"), c.tables, c.statements);

    program.ui.expect_message(QStringLiteral("恢复数据失败！以下表没有改动：") + c.unchanged);
    run_restore(archive, [](restore_window& window) {
        click(window.透明标签_点我全选);
        click(window.透明标签_点我恢复);
    });
    EXPECT_TRUE(program.ui.all_used());
    EXPECT_EQ(notes(), (std::vector<QStringList>{{"2026-05-01", "from the backup"}}));
    EXPECT_TRUE(table_rows(program, QStringLiteral("bob收支表")).empty());
}

INSTANTIATE_TEST_SUITE_P(
    per_user, restore_unchanged,
    ::testing::Values(
        unchanged_case{"a_user_without_an_account",
                       {QStringLiteral("ann收支表"), QStringLiteral("cat收支表")},
                       {backup_ledger_row.arg(QStringLiteral("ann收支表")),
                        backup_ledger_row.arg(QStringLiteral("cat收支表"))},
                       QStringLiteral("cat收支表")},
        unchanged_case{
            "a_failed_pass_of_one_user",
            {QStringLiteral("收支表")},
            {backup_ledger_row.arg(QStringLiteral("收支表")),
             QStringLiteral(
                 "insert into [收支表] ([日期],[消费方式],[说明],[收入],[支出],[操作员]) "
                 "values ('2026-5-1','现金消费','no day',5,0,'bob')")},
            QStringLiteral("bob收支表")}),
    [](const auto& info) { return std::string(info.param.name); });

// The disk fills in the middle of the table: the table is left as it was and named.
TEST_F(restore, a_table_the_working_database_has_no_room_for_is_left_as_it_was_and_named) {
    start(table_mode::shared);
    add_many_rows(1000, QStringLiteral("第 %1 笔，四十个字以内的说明写得长一些"));
    back_up();
    ASSERT_TRUE(program.execute("delete from [收支表]"));
    // The pages the deleted rows held are given back, so the restore must grow the file.
    ASSERT_TRUE(program.execute("VACUUM"));
    add_entry("2026-02-01", 5, QStringLiteral("after the backup"));
    const auto before = program.query(QStringLiteral("select * from [收支表]"));
    connection& db = program.ctx().数据库连接1;
    const prepared_statement pages = db.prepare(QStringLiteral("PRAGMA page_count"), {});
    ASSERT_EQ(sqlite3_step(pages.get()), SQLITE_ROW);
    ASSERT_TRUE(db.execute(
        QStringLiteral("PRAGMA max_page_count=%1").arg(sqlite3_column_int64(pages.get(), 0) + 20)));

    program.ui.expect_message(QStringLiteral("恢复数据失败！以下表没有改动：收支表"));
    run_restore(program.path(archive_name), [](restore_window& window) {
        window.选择列表框1->findItems(QStringLiteral("收支表"), Qt::MatchExactly)[0]->setCheckState(
            Qt::Checked);
        click(window.透明标签_点我恢复);
    });
    EXPECT_TRUE(program.ui.all_used());
    const auto after = program.query(QStringLiteral("select * from [收支表]"));
    ASSERT_EQ(after.size(), before.size());
    EXPECT_EQ(after, before);
}

// The tables restored are those ticked when 点我恢复数据 was pressed, in every pass: a table
// ticked meanwhile is left as it is, in every user's tables, and one unticked meanwhile is still
// restored.
TEST_F(restore, ticks_changed_during_the_run_change_nothing) {
    for (const table_mode mode : {table_mode::shared, table_mode::per_user}) {
        SCOPED_TRACE(mode == table_mode::shared ? "shared" : "per-user");
        test_program program;
        set_table_mode(program, mode);
        start_with_users(program, {ann, bob}, ann);
        // Plain names: in per-user table mode each is merged in every user's pass.
        const QString archive =
            make_backup(program, QStringLiteral("plain"), {QStringLiteral("收支表")},
                        {QStringLiteral("create table [收入科目表] ([编号] INT,[收入科目] TEXT)"),
                         QStringLiteral("insert into [收入科目表] ([收入科目]) values ('工资')"),
                         backup_ledger_row.arg(QStringLiteral("收支表"))});
        const bool per_user = mode == table_mode::per_user;
        const QStringList category_tables =
            per_user ? QStringList{QStringLiteral("ann收入科目表"), QStringLiteral("bob收入科目表")}
                     : QStringList{QStringLiteral("收入科目表")};
        std::vector<std::vector<QStringList>> categories_before;
        for (const QString& table : category_tables) {
            categories_before.push_back(table_rows(program, table));
        }

        program.ui.expect_message(QStringLiteral("已成功恢复数据！共用 0 毫秒"));
        program.ui.set_next_file(archive);
        program.ui.on_modal(QStringLiteral("restore_window"), [&](QDialog& dialog) {
            auto& window = static_cast<restore_window&>(dialog);
            QListWidgetItem* ledger =
                window.选择列表框1->findItems(QStringLiteral("收支表"), Qt::MatchExactly)[0];
            QListWidgetItem* categories =
                window.选择列表框1->findItems(QStringLiteral("收入科目表"), Qt::MatchExactly)[0];
            ledger->setCheckState(Qt::Checked);
            // Each time the window's events run: as ann's pass begins, and again later.
            for (int nth = 1; nth <= 3; ++nth) {
                at_events_run(window, nth, [ledger, categories] {
                    ledger->setCheckState(Qt::Unchecked);
                    categories->setCheckState(Qt::Checked);
                });
            }
            click(window.透明标签_点我恢复);
        });
        program.window().findChild<QAction*>(QStringLiteral("恢复数据库"))->trigger();

        EXPECT_TRUE(program.ui.all_used());
        const QString ann_ledger =
            per_user ? QStringLiteral("ann收支表") : QStringLiteral("收支表");
        EXPECT_EQ(program.query(QStringLiteral("select [说明] from [%1]").arg(ann_ledger)),
                  (std::vector<QStringList>{{"from the backup"}}));
        for (qsizetype i = 0; i < category_tables.size(); ++i) {
            EXPECT_EQ(table_rows(program, category_tables[i]),
                      categories_before[static_cast<std::size_t>(i)])
                << category_tables[i].toStdString();
        }
    }
}

} // namespace
} // namespace fenvara::testing
