#include "app/startup.h"
#include "core/action_label.h"
#include "maintenance/restore_window.h"
#include "platform/connection.h"
#include "platform/settings.h"
#include "platform/zip_archive.h"
#include "support/archives.h"
#include "support/book_fixture.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>

namespace fenvara::testing {
namespace {

const QString ann = QStringLiteral("ann");
const QString working_path = QStringLiteral("Data/FV-tlk/Tolvik.mdb");
const QString archive_path = QStringLiteral("Data/Tolvik.fv");
// The start's time on the test clock, in the name of the file a left-over book is kept in.
const QString kept_path = QStringLiteral("Beifei/leftover-2026-12-14-093000.fv");

QString kept_message(const QString& archive, const QString& kept) {
    return QStringLiteral("上次运行留下的数据没有存入数据库文件“") + archive +
           QStringLiteral(
               "”，而该文件此后可能已被更新。为免覆盖，上次运行的数据已另存为备份文件“") +
           kept + QStringLiteral("”，请通过【系统设置】→【恢复数据库】找回其中的数据！");
}

// The notes of ann's rows in the shared ledger of the open book.
QStringList notes_in_book(test_program& program) {
    QStringList notes;
    for (const QStringList& row : program.query(
             QStringLiteral("select [说明] from [收支表] where [操作员]=? order by [编号]"),
             {ann})) {
        notes << row[0];
    }
    return notes;
}

// The notes of the ledger rows in the database that an archive holds.
QStringList notes_in_archive(const QString& archive) {
    QTemporaryDir unpacked;
    QStringList notes;
    for (const QStringList& row : query_file(write_database_of(archive, unpacked.path()),
                                             QStringLiteral("select [说明] from [收支表] "
                                                            "order by [编号]"))) {
        notes << row[0];
    }
    return notes;
}

void add_note(test_program& program, const QString& note) {
    program.add_ledger_row(QStringLiteral("收支表"), "2026-12-01", QStringLiteral("现金消费"), 10,
                           0, ann, note);
}

// ann's book, packed into the archive by an orderly exit, then started again.
void start_anns_book(test_program& program) {
    start_with_users(program, {ann}, ann);
    exit_application(program.ctx());
    program.restart();
    program.start_logged_in(ann, user_password);
}

// Restores every table of the backup file through 恢复数据库 and its window.
void restore_everything_from(test_program& program, const QString& backup) {
    program.ui.set_next_file(backup);
    program.ui.on_modal(QStringLiteral("restore_window"), [](QDialog& window) {
        auto& restore = static_cast<restore_window&>(window);
        QTest::mouseClick(restore.透明标签_点我全选, Qt::LeftButton);
        QTest::mouseClick(restore.透明标签_点我恢复, Qt::LeftButton);
    });
    program.ui.expect_message(QStringLiteral("已成功恢复数据！共用 0 毫秒"));
    program.window().findChild<QAction*>(QStringLiteral("恢复数据库"))->trigger();
}

// Two run folders whose Data/Tolvik.fv is one file, the second's a link to the first's, as both
// into a synced folder. The first run is killed with a row in its book; the second then adds a
// row and exits; the first starts again. Its left-over book is not packed over the second's
// row: the archive's book is unpacked, and the left-over one kept as a backup file, from which
// the restore brings its row back.
TEST(left_over_book, over_an_archive_another_run_packed_since_is_kept_and_its_rows_restored) {
    test_program first;
    test_program second;
    const QString archive = first.path(archive_path);
    ASSERT_TRUE(QFile::remove(second.path(archive_path)));
    ASSERT_TRUE(QFile::link(archive, second.path(archive_path)));
    start_anns_book(first);
    add_note(first, QStringLiteral("first"));
    first.discard();

    second.start_logged_in(ann, user_password);
    add_note(second, QStringLiteral("second"));
    exit_application(second.ctx());
    // Its process ends, and the archive's lock with it.
    second.discard();
    ASSERT_EQ(notes_in_archive(archive), QStringList{QStringLiteral("second")});

    first.restart();
    const QString kept = first.path(kept_path);
    first.ui.expect_message(kept_message(archive, kept));
    first.start_logged_in(ann, user_password);

    EXPECT_EQ(notes_in_book(first), QStringList{QStringLiteral("second")});
    EXPECT_EQ(notes_in_archive(kept), QStringList{QStringLiteral("first")});
    restore_everything_from(first, kept);
    EXPECT_EQ(notes_in_book(first),
              (QStringList{QStringLiteral("second"), QStringLiteral("first")}));
    first.ui.expect_message(QStringLiteral("是否备份数据库？"), box_answer::no);
    exit_application(first.ctx());
    EXPECT_EQ(notes_in_archive(archive),
              (QStringList{QStringLiteral("second"), QStringLiteral("first")}));
    EXPECT_TRUE(QFileInfo(second.path(archive_path)).isSymLink());
}

// A run killed with a row in its book, and the archive as the next start finds it.
struct leftover_case {
    const char* name;
    std::function<void(test_program&)> arrange;
    // Where the left-over book is kept as a backup file, or null when it wins over the archive.
    const char* kept;
    // The notes of the book that the archive holds.
    QStringList archive_notes;
};

void PrintTo(const leftover_case& c, std::ostream* os) {
    *os << c.name;
}

class left_over : public ::testing::TestWithParam<leftover_case> {};

TEST_P(left_over, wins_only_over_the_archive_it_came_from_and_is_kept_otherwise) {
    const leftover_case& c = GetParam();
    test_program program;
    start_anns_book(program);
    add_note(program, QStringLiteral("killed"));
    program.discard();
    c.arrange(program);

    program.restart();
    if (c.kept != nullptr) {
        program.ui.expect_message(
            kept_message(program.path(archive_path), program.path(QString::fromUtf8(c.kept))));
    }
    program.start_logged_in(ann, user_password);

    EXPECT_TRUE(program.ui.all_used());
    if (c.kept == nullptr) {
        EXPECT_EQ(notes_in_book(program), QStringList{QStringLiteral("killed")});
        EXPECT_FALSE(QFileInfo::exists(program.path(QStringLiteral("Beifei"))));
        return;
    }
    EXPECT_EQ(notes_in_book(program), c.archive_notes);
    const QString kept = program.path(QString::fromUtf8(c.kept));
    EXPECT_EQ(notes_in_archive(kept), QStringList{QStringLiteral("killed")});
    if (kept != program.path(kept_path)) {
        QFile own(program.path(kept_path));
        ASSERT_TRUE(own.open(QIODevice::ReadOnly));
        EXPECT_EQ(own.readAll(), "mine");
    }
    // The kept file stays beside the book for as long as the person wants it.
    if (!c.archive_notes.isEmpty()) {
        program.ui.expect_message(QStringLiteral("是否备份数据库？"), box_answer::no);
    }
    exit_application(program.ctx());
    EXPECT_TRUE(QFileInfo::exists(kept));
}

void remove_origin_record(test_program& program) {
    ASSERT_TRUE(QFile::remove(program.path(QStringLiteral("Data/FV-tlk/.Tolvik.origin"))));
}

// The archive's book, changed by change and packed again into the archive.
void repack_archive(test_program& program, const std::function<void(connection&)>& change) {
    QTemporaryDir other;
    const QString book = write_database_of(program.path(archive_path), other.path());
    {
        connection db;
        ASSERT_TRUE(db.open(book, settings::default_password));
        change(db);
    }
    ASSERT_EQ(pack_file(book, program.path(archive_path)), 1);
}

INSTANTIATE_TEST_SUITE_P(
    cases, left_over,
    ::testing::Values(
        leftover_case{"under_the_archive_it_came_from", [](test_program&) {}, nullptr, {}},
        // The only copy of the book there is.
        leftover_case{"with_the_archive_gone",
                      [](test_program& p) { ASSERT_TRUE(QFile::remove(p.path(archive_path))); },
                      nullptr,
                      {}},
        // As an earlier version of the program left it: where it came from cannot be told.
        leftover_case{"without_a_record_of_where_it_came_from",
                      remove_origin_record,
                      "Beifei/leftover-2026-12-14-093000.fv",
                      {}},
        leftover_case{"with_a_record_cut_short",
                      [](test_program& p) {
                          QFile record(p.path(QStringLiteral("Data/FV-tlk/.Tolvik.origin")));
                          ASSERT_TRUE(record.open(QIODevice::ReadWrite));
                          ASSERT_TRUE(record.resize(record.size() / 2));
                      },
                      "Beifei/leftover-2026-12-14-093000.fv",
                      {}},
        // The same book packed again, as a synced folder may bring it: it is not told from a
        // newer one, so the left-over is kept rather than packed over it.
        leftover_case{"over_the_same_book_packed_again",
                      [](test_program& p) { repack_archive(p, [](connection&) {}); },
                      "Beifei/leftover-2026-12-14-093000.fv",
                      {}},
        leftover_case{"over_a_book_with_a_newer_row",
                      [](test_program& p) {
                          repack_archive(p, [](connection& db) {
                              ASSERT_TRUE(db.execute(
                                  QStringLiteral("insert into [收支表] ([日期],[消费方式],[说明],"
                                                 "[操作员]) values ('2026-12-02','现金消费',"
                                                 "'newer','ann')")));
                          });
                      },
                      "Beifei/leftover-2026-12-14-093000.fv",
                      {QStringLiteral("newer")}},
        // A file of the person's own under the name the kept book would take stays as it is.
        leftover_case{"with_its_backup_name_taken",
                      [](test_program& p) {
                          remove_origin_record(p);
                          ASSERT_TRUE(QDir().mkpath(p.path(QStringLiteral("Beifei"))));
                          QFile own(p.path(kept_path));
                          ASSERT_TRUE(own.open(QIODevice::WriteOnly));
                          own.write("mine");
                      },
                      "Beifei/leftover-2026-12-14-093000-2.fv",
                      {}}),
    [](const auto& info) { return std::string(info.param.name); });

// A left-over book that cannot be kept stays where it is, and nothing is unpacked over it: the
// start says why and ends. Put right, the next start keeps it.
struct unkept_case {
    const char* name;
    std::function<void(test_program&)> arrange;
    std::function<void(test_program&)> put_right;
    std::function<QString(test_program&)> message;
};

void PrintTo(const unkept_case& c, std::ostream* os) {
    *os << c.name;
}

class unkept_left_over : public ::testing::TestWithParam<unkept_case> {};

TEST_P(unkept_left_over, stays_where_it_is_and_the_start_ends) {
    const unkept_case& c = GetParam();
    test_program program;
    start_anns_book(program);
    add_note(program, QStringLiteral("killed"));
    program.discard();
    remove_origin_record(program);
    QFile working(program.path(working_path));
    ASSERT_TRUE(working.open(QIODevice::ReadOnly));
    const QByteArray before = working.readAll();
    working.close();
    c.arrange(program);

    program.restart();
    program.ui.expect_message(c.message(program));
    program.start();

    EXPECT_TRUE(program.ui.program_ended());
    EXPECT_EQ(program.ui.exit_code(), 0);
    ASSERT_TRUE(working.open(QIODevice::ReadOnly));
    EXPECT_EQ(working.readAll(), before);
    working.close();
    EXPECT_EQ(everything_under(program.path(QStringLiteral("Data/FV-tlk"))),
              QStringList{QStringLiteral("Tolvik.mdb")});

    c.put_right(program);
    program.restart();
    program.ui.expect_message(kept_message(program.path(archive_path), program.path(kept_path)));
    program.start_logged_in(ann, user_password);
    EXPECT_EQ(notes_in_archive(program.path(kept_path)), QStringList{QStringLiteral("killed")});
}

INSTANTIATE_TEST_SUITE_P(
    cases, unkept_left_over,
    ::testing::Values(
        unkept_case{
            "a_backup_folder_that_is_a_file",
            [](test_program& p) {
                QFile file(p.path(QStringLiteral("Beifei")));
                ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            },
            [](test_program& p) { ASSERT_TRUE(QFile::remove(p.path(QStringLiteral("Beifei")))); },
            [](test_program& p) {
                return QStringLiteral("上次运行留下的数据库“") + p.path(working_path) +
                       QStringLiteral("”无法另存为备份文件，请检查后再运行！");
            }},
        // Nor can it be rolled back to whole units, or read at all.
        unkept_case{"a_database_password_that_does_not_open_it",
                    [](test_program& p) {
                        p.write_settings(QStringLiteral("[database]\npassword=87654321\n"));
                    },
                    [](test_program& p) {
                        ASSERT_TRUE(QFile::remove(p.path(QStringLiteral("Fenvara.ini"))));
                    },
                    [](test_program&) {
                        return QStringLiteral("连接数据库失败");
                    }}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace fenvara::testing
