/*
 * Checks how stored paths, written with either slash and in any case, are matched against a real
 * run folder. The run_folder fixture builds Data/FV-tlk/Tolvik.mdb, Data/Tolvik.fv and an empty
 * Help folder in a temporary directory. Each table test compares the function's answer with
 * full(), the absolute path of the expected spelling. resolve_path always gives a path, while
 * find_file and find_folder give one only for an existing entry of their kind. leads_inside judges
 * a path by where its links lead.
 */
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
        // A null expected spelling stands for no answer, so the comparison is then against
        // std::nullopt.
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
    // A step that names an existing entry, in any case, takes its stored spelling. From the first
    // step that matches nothing, the rest keep the given spelling, so \DATA\Beifei\New.ZIP becomes
    // Data/Beifei/New.ZIP and \Missing\FV-TLK keeps FV-TLK. Doubled separators collapse, and a
    // folder such as Help resolves like a file.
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
    // Tolvik.fv exists only one level up, and the last two entries are folders, so each of those
    // three finds nothing.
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
    // A trailing separator is accepted. Beifei does not exist and the last entry is a file, so
    // both find nothing.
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
    // Adds two more spellings of the same name, so a case-insensitive search alone could pick any
    // of three; each exact spelling must return itself.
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

// What is written into a folder lands where its links lead: inside the root or not.
TEST_F(run_folder, leads_inside_follows_every_link_to_where_a_write_would_land) {
    QTemporaryDir outside;
    ASSERT_TRUE(QDir(folder.path()).mkpath(QStringLiteral("Beifei/mine")));
    ASSERT_TRUE(QDir(folder.path()).mkpath(QStringLiteral("Beifei2")));
    // out leads to another temporary folder, in to a folder inside the root, and up to the run
    // folder that holds the root. Linked reaches the root from beside it.
    const std::pair<const char*, QString> links[] = {
        {"Beifei/out", outside.path()},
        {"Beifei/in", folder.filePath(QStringLiteral("Beifei/mine"))},
        {"Beifei/up", folder.path()},
        {"Linked", folder.filePath(QStringLiteral("Beifei"))},
    };
    for (const auto& [link, target] : links) {
        ASSERT_TRUE(QFile::link(target, folder.filePath(QString::fromUtf8(link))));
    }
    const QString root = folder.filePath(QStringLiteral("Beifei"));
    const std::pair<const char*, bool> cases[] = {
        {"Beifei", true},
        {"Beifei/mine", true},
        {"Beifei/fv-USE", true},      // not there yet: its folder above counts
        {"Beifei/fv-USE/a/b", true},  // nor any step of it
        {"Beifei/in", true},          // a link that stays inside
        {"Beifei/out", false},        // a link out of it
        {"Beifei/out/fv-USE", false}, // below such a link
        {"Beifei/up", false},         // a link to the folder above
        {"Beifei2", false},           // a name that only begins like it
        {"Data", false},
        {"Linked/mine", true}, // the root reached through another link
    };
    for (const auto& [relative, inside] : cases) {
        EXPECT_EQ(leads_inside(folder.filePath(QString::fromUtf8(relative)), root), inside)
            << relative;
    }
    // Against a root that does not exist, even an existing folder is not inside.
    EXPECT_FALSE(leads_inside(root, folder.filePath(QStringLiteral("Missing"))));
}

} // namespace
} // namespace fenvara::testing
