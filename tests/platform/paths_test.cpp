#include "platform/paths.h"
#include "support/qt_printers.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <optional>

namespace fenvara::testing {
namespace {

// A run folder as the program ships it, spelled in mixed case.
class run_folder : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(folder.isValid());
        ASSERT_TRUE(QDir(folder.path()).mkpath(QStringLiteral("Data/FV-tlk")));
        ASSERT_TRUE(QDir(folder.path()).mkpath(QStringLiteral("Help")));
        for (const char* file : {"Data/FV-tlk/Tolvik.mdb", "Data/Tolvik.fv"}) {
            QFile created(folder.filePath(QString::fromUtf8(file)));
            ASSERT_TRUE(created.open(QIODevice::WriteOnly));
        }
    }

    // The expected full path, or nothing.
    std::optional<QString> full(const char* relative) const {
        if (relative == nullptr) {
            return std::nullopt;
        }
        return QDir(folder.path()).absoluteFilePath(QString::fromUtf8(relative));
    }

    QTemporaryDir folder;
};

struct path_case {
    const char* given;
    // The stored spelling; nullptr where find_file / find_folder must find nothing.
    const char* resolved;
};

TEST_F(run_folder, resolve_path_takes_each_stored_step_and_keeps_the_given_spelling_otherwise) {
    const path_case cases[] = {
        {"\\Data\\FV-tlk\\Tolvik.MDB", "Data/FV-tlk/Tolvik.mdb"},
        {"/data/fv-TLK/tolvik.mdb", "Data/FV-tlk/Tolvik.mdb"},
        {"DATA\\FV-TLK/TOLVIK.MDB", "Data/FV-tlk/Tolvik.mdb"},
        {"\\\\Data\\\\Tolvik.FV", "Data/Tolvik.fv"},
        {"\\DATA\\Beifei\\New.ZIP", "Data/Beifei/New.ZIP"},
        {"\\Missing\\FV-TLK\\Tolvik.MDB", "Missing/FV-TLK/Tolvik.MDB"},
        {"\\help", "Help"},
    };
    for (const path_case& c : cases) {
        EXPECT_EQ(resolve_path(folder.path(), QString::fromUtf8(c.given)), full(c.resolved))
            << c.given;
    }
}

TEST_F(run_folder, find_file_finds_only_existing_files_whatever_their_case) {
    const path_case cases[] = {
        {"\\Data\\FV-tlk\\Tolvik.MDB", "Data/FV-tlk/Tolvik.mdb"},
        {"data/fv-tlk/TOLVIK.mdb", "Data/FV-tlk/Tolvik.mdb"},
        {"Data/tolvik.FV", "Data/Tolvik.fv"},
        {"\\Data\\FV-tlk\\Tolvik.fv", nullptr},
        {"\\Data\\FV-tlk", nullptr},
        {"\\Help", nullptr},
    };
    for (const path_case& c : cases) {
        EXPECT_EQ(find_file(folder.path(), QString::fromUtf8(c.given)), full(c.resolved))
            << c.given;
    }
}

TEST_F(run_folder, find_folder_finds_only_existing_folders_whatever_their_case) {
    const path_case cases[] = {
        {"\\help", "Help"},
        {"HELP\\", "Help"},
        {"data/fv-tlk", "Data/FV-tlk"},
        {"\\Beifei", nullptr},
        {"\\Data\\FV-tlk\\Tolvik.mdb", nullptr},
    };
    for (const path_case& c : cases) {
        EXPECT_EQ(find_folder(folder.path(), QString::fromUtf8(c.given)), full(c.resolved))
            << c.given;
    }
}

TEST_F(run_folder, an_exact_spelling_wins_over_another_case) {
    for (const char* file : {"Data/FV-tlk/TOLVIK.MDB", "Data/FV-tlk/tolvik.mdb"}) {
        QFile created(folder.filePath(QString::fromUtf8(file)));
        ASSERT_TRUE(created.open(QIODevice::WriteOnly));
    }
    for (const char* spelling : {"Tolvik.mdb", "TOLVIK.MDB", "tolvik.mdb"}) {
        EXPECT_EQ(
            find_file(folder.path(), QStringLiteral("Data/FV-tlk/") + QString::fromUtf8(spelling)),
            folder.filePath(QStringLiteral("Data/FV-tlk/") + QString::fromUtf8(spelling)));
    }
}

} // namespace
} // namespace fenvara::testing
