#include "platform/part_files.h"
#include "platform/run_lock.h"
#include "platform/zip_archive.h"
#include "support/other_run.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace fenvara::testing {
namespace {

class run_lock_test : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_folder.isValid());
        ASSERT_TRUE(QDir().mkpath(path(QStringLiteral("synced"))));
        write(path(QStringLiteral("synced/Tolvik.fv")), "archive");
    }
    QString path(const QString& relative) const { return QDir(m_folder.path()).filePath(relative); }
    static void write(const QString& file_path, const QByteArray& bytes) {
        QFile file(file_path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
    }
    // A run folder whose Data/Tolvik.fv links to the synced archive.
    QString linked_archive(const QString& run_folder) const {
        const QString data = path(run_folder + QStringLiteral("/Data"));
        EXPECT_TRUE(QDir().mkpath(data));
        const QString archive = data + QStringLiteral("/Tolvik.fv");
        EXPECT_TRUE(QFile::link(path(QStringLiteral("synced/Tolvik.fv")), archive));
        return archive;
    }

private:
    QTemporaryDir m_folder;
};

TEST_F(run_lock_test, lies_hidden_beside_the_file_a_link_points_to_and_is_no_part_file) {
    const QString lock_file = run_lock_path(linked_archive(QStringLiteral("a")));
    EXPECT_EQ(lock_file, path(QStringLiteral("synced/.Tolvik.fv.lock")));
    EXPECT_FALSE(is_part_file_name(QFileInfo(lock_file).fileName()));
}

// Two run folders whose archives link to one file meet at one lock, in one process as in two;
// the lock goes with the run that held it.
TEST_F(run_lock_test, is_held_by_one_run_per_archive_at_a_time) {
    const QString first = linked_archive(QStringLiteral("a"));
    // A link to the link: followed to its end all the same.
    ASSERT_TRUE(QDir().mkpath(path(QStringLiteral("b/Data"))));
    const QString second = path(QStringLiteral("b/Data/Tolvik.fv"));
    ASSERT_TRUE(QFile::link(first, second));
    {
        run_lock running;
        ASSERT_EQ(running.take(first), run_lock_result::taken);
        EXPECT_TRUE(running.held());
        run_lock again;
        EXPECT_EQ(again.take(second), run_lock_result::held_elsewhere);
        EXPECT_FALSE(again.held());
        EXPECT_EQ(again.take(path(QStringLiteral("synced/Tolvik.fv"))),
                  run_lock_result::held_elsewhere);
        // Another archive has a lock of its own.
        write(path(QStringLiteral("synced/Other.fv")), "other");
        run_lock other;
        EXPECT_EQ(other.take(path(QStringLiteral("synced/Other.fv"))), run_lock_result::taken);
    }
    run_lock after;
    EXPECT_EQ(after.take(second), run_lock_result::taken);
}

// Each pack puts a new file in the archive's place; the lock stays with the run all the same.
TEST_F(run_lock_test, outlasts_a_pack_that_replaces_the_archive) {
    const QString archive = linked_archive(QStringLiteral("a"));
    run_lock running;
    ASSERT_EQ(running.take(archive), run_lock_result::taken);
    const QString book = path(QStringLiteral("Tolvik.mdb"));
    write(book, QByteArray(4096, 'x'));
    ASSERT_EQ(pack_file(book, archive), 1);
    ASSERT_TRUE(QFileInfo(archive).isSymLink());

    run_lock again;
    EXPECT_EQ(again.take(archive), run_lock_result::held_elsewhere);
}

TEST_F(run_lock_test, of_a_killed_run_keeps_no_later_run_out) {
    const QString archive = linked_archive(QStringLiteral("a"));
    other_run killed(archive);
    ASSERT_TRUE(killed.holds_lock());
    run_lock next;
    EXPECT_EQ(next.take(archive), run_lock_result::held_elsewhere);

    killed.kill();
    EXPECT_EQ(next.take(archive), run_lock_result::taken);
}

// Where the lock file cannot be made: in a folder that is not there, or through a link that
// stands in its place (followed, it would make a file wherever the link leads).
TEST_F(run_lock_test, that_cannot_be_made_fails) {
    run_lock lock;
    EXPECT_EQ(lock.take(path(QStringLiteral("nowhere/Tolvik.fv"))), run_lock_result::failed);
    const QString planted = path(QStringLiteral("planted"));
    ASSERT_TRUE(QFile::link(planted, path(QStringLiteral("synced/.Tolvik.fv.lock"))));
    EXPECT_EQ(lock.take(path(QStringLiteral("synced/Tolvik.fv"))), run_lock_result::failed);
    EXPECT_FALSE(QFileInfo::exists(planted));
    EXPECT_FALSE(lock.held());
}

} // namespace
} // namespace fenvara::testing
