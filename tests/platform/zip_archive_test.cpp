/*
 * Checks the archive layer: pack_file and pack_open_file put one file into a ZIP as a single
 * stored entry, writing through marked part files and replacing the archive, or the file behind
 * its links, only once it is whole. unpack_working_database and unpack_backup_database each pick
 * at most one entry that can be a database and write it; an archive that is unreadable, damaged,
 * escaping or lying in its headers makes them write nothing at all. Further tests cover
 * remove_part_files, the size rules of may_hold_database and the origin record of an unpack. Each
 * test works in its own temporary folder, and everything_under is compared before and after to
 * catch leftovers.
 */
#include "platform/archive_origin.h"
#include "platform/part_files.h"
#include "platform/zip_archive.h"
#include "support/archives.h"
#include "support/file_size_limit.h"
#include "support/qt_printers.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QtEndian>
#include <algorithm>
#include <cstdint>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <sys/stat.h>
#include <utility>
#include <vector>
#include <zip.h>

namespace fenvara::testing {
namespace {

using ::testing::ElementsAre;

// A file that cannot be opened gives the same empty bytes as an empty file; tests that need to
// tell them apart check existence separately.
QByteArray file_bytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Creates the parent folders first, so a case can write "Data/FV-tlk/Tolvik.mdb" straight into an
// empty test folder.
void write_bytes(const QString& path, const QByteArray& bytes) {
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Checks that every byte was written, so a short write fails here rather than in the test that
    // relies on the file.
    ASSERT_EQ(file.write(bytes), bytes.size());
}

// Lists the archive's entry names in the order libzip gives them, by opening the archive read-only
// through libzip itself and not through the code under test.
QStringList entry_names(const QString& path) {
    int error = 0;
    archive_handle archive(zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &error));
    QStringList names;
    // Adds a failure and returns no names, so the caller's ElementsAre fails as well instead of
    // the test crashing on a null archive.
    if (!archive) {
        ADD_FAILURE() << "not an archive: " << path.toStdString();
        return names;
    }
    // Flags 0 asks for the entries as they stand in the file, not counting changes made since
    // opening.
    const zip_int64_t count = zip_get_num_entries(archive.get(), 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        names << QString::fromUtf8(zip_get_name(archive.get(), static_cast<zip_uint64_t>(i), 0));
    }
    return names;
}

// Bytes that can be a database: whole pages that do not compress.
const QByteArray pages = scrambled_bytes(4096);
// 2048 bytes cut from a longer scrambled run, so they differ from pages in length while still
// being four whole 512-byte pages.
const QByteArray other_pages = scrambled_bytes(8192).right(2048);

class zip_archive : public ::testing::Test {
protected:
    // A temporary folder that could not be made would send every path into the wrong place, so the
    // test stops at once.
    void SetUp() override { ASSERT_TRUE(folder.isValid()); }
    // Each test builds its paths from here, so nothing it writes lands outside its own folder.
    QString path(const QString& relative) const { return folder.filePath(relative); }

    // QTemporaryDir removes the folder and all it holds when the fixture is destroyed.
    QTemporaryDir folder;
};

// --- pack and unpack ---------------------------------------------------------------------------

struct packed_file {
    // Names the gtest case through the generator below.
    const char* name;
    // Both the source file's name and the name the entry must get, since the pack keeps the name
    // but drops the folders.
    QString file_name;
    // The bytes packed, which must come back unchanged from the archive and, when unpacked, from
    // the written file.
    QByteArray bytes;
    // Whether the bytes can be a database, which alone an unpack writes.
    bool unpacked;
};

// Printing just the name keeps failure output free of the case's raw bytes.
void PrintTo(const packed_file& c, std::ostream* os) {
    *os << c.name;
}

// Combines the temporary-folder fixture with the packed_file parameter.
class round_trip : public zip_archive, public ::testing::WithParamInterface<packed_file> {};

// The source lies under Data/FV-tlk, but the single entry carries only its file name, as
// entry_names shows.
TEST_P(round_trip, gives_back_the_same_bytes_under_the_file_name_in_a_new_folder) {
    const packed_file& packed = GetParam();
    const QString archive = path(QStringLiteral("Data/Tolvik.fv"));
    write_bytes(path(QStringLiteral("Data/FV-tlk/") + packed.file_name), packed.bytes);
    // pack_file returns 1 when the archive was written; failed_pack shows 0 when it was not.
    ASSERT_EQ(pack_file(path(QStringLiteral("Data/FV-tlk/") + packed.file_name), archive), 1);
    EXPECT_THAT(entry_names(archive), ElementsAre(packed.file_name));
    EXPECT_EQ(entry_bytes(archive, packed.file_name), packed.bytes);

    // The destination out/a/b does not exist yet, so the unpack has to make the folders on the
    // way.
    const QString unpacked =
        unpack_working_database(archive, path(QStringLiteral("out/a/b")), packed.file_name).path;
    // An empty entry cannot be a database: the unpack writes nothing, and the out folder is not
    // created either.
    if (!packed.unpacked) {
        EXPECT_EQ(unpacked, QString());
        EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("out"))));
        return;
    }
    EXPECT_EQ(unpacked, path(QStringLiteral("out/a/b/") + packed.file_name));
    EXPECT_EQ(file_bytes(unpacked), packed.bytes);
    // Lists every path under out, folders included, so any part file left behind would fail the
    // match.
    EXPECT_THAT(everything_under(path(QStringLiteral("out"))),
                ElementsAre("a", "a/b", QStringLiteral("a/b/") + packed.file_name));
}

// The "database" case is 600 × 512 = 307200 bytes, whole 512-byte pages; the name with Chinese
// characters and a space checks that it survives as the entry name and the written file's name.
INSTANTIATE_TEST_SUITE_P(
    cases, round_trip,
    ::testing::Values(
        packed_file{"database", QStringLiteral("Tolvik.mdb"), scrambled_bytes(600 * 512), true},
        // Packed as it is, but no database to unpack.
        packed_file{"empty_file", QStringLiteral("Tolvik.mdb"), QByteArray(), false},
        packed_file{"chinese_name_with_space", QStringLiteral("备份 一月.mdb"), pages, true}),
    [](const auto& info) { return std::string(info.param.name); });

// Reads the entry's compression method through libzip, or -1 with an added failure when the
// archive or the entry cannot be found.
zip_int32_t entry_method(const QString& path, const char* name) {
    int error = 0;
    archive_handle archive(zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &error));
    zip_stat_t stat;
    zip_stat_init(&stat);
    if (!archive || zip_stat(archive.get(), name, 0, &stat) != 0) {
        ADD_FAILURE() << "no entry " << name << " in " << path.toStdString();
        return -1;
    }
    return stat.comp_method;
}

// Highly repetitive text would shrink a lot under deflate, so finding ZIP_CM_STORE proves that the
// pack stores without ever compressing, not merely when compression would not pay.
TEST_F(zip_archive, pack_stores_the_file_without_compression) {
    // Even text that would compress well: the database is encrypted and never does.
    write_bytes(path(QStringLiteral("Tolvik.mdb")), QByteArray("收支").repeated(5000));
    ASSERT_EQ(pack_file(path(QStringLiteral("Tolvik.mdb")), path(QStringLiteral("Tolvik.fv"))), 1);
    EXPECT_EQ(entry_method(path(QStringLiteral("Tolvik.fv")), "Tolvik.mdb"), ZIP_CM_STORE);
}

// The archive is read back by libzip itself, which checks the layout and the entry's checksum:
// sizes around the copy's chunk show a checksum or a length that misses the last or first chunk.
class packed_size : public zip_archive, public ::testing::WithParamInterface<int> {};

// Packs scrambled bytes of the given size and reads them back through libzip with ZIP_CHECKCONS,
// so the layout is checked on opening and the checksum as the entry is read to its end.
TEST_P(packed_size, reads_back_whole_and_checked_through_libzip) {
    const QByteArray bytes = scrambled_bytes(GetParam());
    write_bytes(path(QStringLiteral("Tolvik.mdb")), bytes);
    ASSERT_EQ(pack_file(path(QStringLiteral("Tolvik.mdb")), path(QStringLiteral("Tolvik.fv"))), 1);

    int error = 0;
    // ZIP_CHECKCONS makes libzip check the archive's structure, so headers that disagree make the
    // open itself fail.
    archive_handle archive(
        zip_open(QFile::encodeName(path(QStringLiteral("Tolvik.fv"))).constData(),
                 ZIP_RDONLY | ZIP_CHECKCONS, &error));
    ASSERT_TRUE(archive) << error;
    zip_file_t* entry = zip_fopen(archive.get(), "Tolvik.mdb", 0);
    ASSERT_NE(entry, nullptr) << zip_strerror(archive.get());
    // One byte more than expected is asked for, so an entry longer than the source shows up in
    // got.
    QByteArray read(bytes.size() + 1, '\0');
    const zip_int64_t got = zip_fread(entry, read.data(), static_cast<zip_uint64_t>(read.size()));
    char more = 0;
    // A further read must give 0 bytes, the end of the entry; libzip checks the entry's checksum
    // only once it has read the entry to its end.
    EXPECT_EQ(zip_fread(entry, &more, 1), 0);
    EXPECT_EQ(zip_fclose(entry), 0);
    ASSERT_EQ(got, bytes.size());
    EXPECT_EQ(read.left(bytes.size()), bytes);
}

// Sizes from one byte up, then on both sides of 1 << 20 = 1048576 bytes, and one of three such
// blocks plus 12345 bytes that ends partway through a fourth.
INSTANTIATE_TEST_SUITE_P(sizes, packed_size,
                         ::testing::Values(1, (1 << 20) - 1, 1 << 20, (1 << 20) + 1,
                                           3 * (1 << 20) + 12345));

// The existing out/Tolvik.mdb is 6144 bytes (three times 2048), larger than the 4096 bytes
// unpacked. An in-place overwrite would leave its last 2048 bytes behind, so comparing all the
// bytes checks that the file is replaced whole.
TEST_F(zip_archive, unpack_replaces_an_existing_file_and_leaves_no_temporary_files) {
    write_bytes(path(QStringLiteral("backup/Tolvik.mdb")), pages);
    ASSERT_EQ(
        pack_file(path(QStringLiteral("backup/Tolvik.mdb")), path(QStringLiteral("backup.zip"))),
        1);
    write_bytes(path(QStringLiteral("out/Tolvik.mdb")), other_pages + other_pages + other_pages);

    EXPECT_EQ(unpack_working_database(path(QStringLiteral("backup.zip")),
                                      path(QStringLiteral("out")), QStringLiteral("Tolvik.mdb"))
                  .path,
              path(QStringLiteral("out/Tolvik.mdb")));
    EXPECT_EQ(file_bytes(path(QStringLiteral("out/Tolvik.mdb"))), pages);
    // Only Tolvik.mdb may remain, so any part file the unpack wrote along the way must be gone.
    EXPECT_THAT(everything_under(path(QStringLiteral("out"))), ElementsAre("Tolvik.mdb"));
}

// Packs twice to the same archive; the second must replace the first, not add an entry or leave a
// part file beside it.
TEST_F(zip_archive, pack_over_an_existing_archive_replaces_it_and_leaves_no_temporary_files) {
    write_bytes(path(QStringLiteral("Data/FV-tlk/Tolvik.mdb")), "old book");
    ASSERT_EQ(pack_file(path(QStringLiteral("Data/FV-tlk/Tolvik.mdb")),
                        path(QStringLiteral("Data/Tolvik.fv"))),
              1);
    write_bytes(path(QStringLiteral("Data/FV-tlk/Tolvik.mdb")), "new book");
    ASSERT_EQ(pack_file(path(QStringLiteral("Data/FV-tlk/Tolvik.mdb")),
                        path(QStringLiteral("Data/Tolvik.fv"))),
              1);

    // everything_under returns sorted relative paths, folders included, so the expected list is
    // written in sorted order.
    EXPECT_THAT(everything_under(folder.path()),
                ElementsAre("Data", "Data/FV-tlk", "Data/FV-tlk/Tolvik.mdb", "Data/Tolvik.fv"));
    EXPECT_EQ(entry_bytes(path(QStringLiteral("Data/Tolvik.fv")), QStringLiteral("Tolvik.mdb")),
              "new book");
}

// An archive kept elsewhere (a synced folder) and linked in, by an absolute or a relative link, or
// through a chain of two links.
struct linked_archive_case {
    // Names the gtest case through the generator below.
    const char* name;
    // Created in order, so in the chain case the first link is made before the second one, which
    // points at it.
    std::vector<std::pair<const char*, const char*>> links; // link, what it points to
};

void PrintTo(const linked_archive_case& c, std::ostream* os) {
    *os << c.name;
}

class linked_archive : public zip_archive,
                       public ::testing::WithParamInterface<linked_archive_case> {};

// The archive first sits in synced, then the links are made and the pack goes through
// Data/Tolvik.fv. The new bytes must land in synced/Tolvik.fv while every link stays a link.
TEST_P(linked_archive, is_replaced_behind_the_link_which_stays) {
    write_bytes(path(QStringLiteral("Data/FV-tlk/Tolvik.mdb")), "old book");
    ASSERT_TRUE(QDir().mkpath(path(QStringLiteral("synced"))));
    ASSERT_EQ(pack_file(path(QStringLiteral("Data/FV-tlk/Tolvik.mdb")),
                        path(QStringLiteral("synced/Tolvik.fv"))),
              1);
    // A target starting with "/" is turned into the absolute path of the rest within the test
    // folder; any other target is kept as relative text, which the system resolves from the link's
    // own folder.
    for (const auto& [link, target] : GetParam().links) {
        const QString to = QString::fromUtf8(target);
        ASSERT_TRUE(
            QFile::link(to.startsWith(u'/') ? path(to.mid(1)) : to, path(QString::fromUtf8(link))));
    }
    // The snapshot is taken with links and archive in place, so the pack must leave exactly the
    // same set of names.
    const QStringList before = everything_under(folder.path());
    write_bytes(path(QStringLiteral("Data/FV-tlk/Tolvik.mdb")), "new book");

    ASSERT_EQ(pack_file(path(QStringLiteral("Data/FV-tlk/Tolvik.mdb")),
                        path(QStringLiteral("Data/Tolvik.fv"))),
              1);

    // A pack that swapped a link for a plain file, or left a part file, would change this list.
    EXPECT_EQ(everything_under(folder.path()), before) << "no file more, no link replaced";
    for (const auto& [link, target] : GetParam().links) {
        // isSymLink checks the name itself, not what it points to, so it fails if a link was
        // turned into a file.
        EXPECT_TRUE(QFileInfo(path(QString::fromUtf8(link))).isSymLink()) << link;
    }
    // The new bytes are read through the real file in synced, which shows the pack wrote behind
    // the links and not beside them.
    EXPECT_EQ(entry_bytes(path(QStringLiteral("synced/Tolvik.fv")), QStringLiteral("Tolvik.mdb")),
              "new book");
}

// A target written "/x" stands for the absolute path of x in the test folder.
INSTANTIATE_TEST_SUITE_P(
    links, linked_archive,
    ::testing::Values(linked_archive_case{"absolute", {{"Data/Tolvik.fv", "/synced/Tolvik.fv"}}},
                      linked_archive_case{"relative", {{"Data/Tolvik.fv", "../synced/Tolvik.fv"}}},
                      linked_archive_case{"chain",
                                          {{"synced/current.fv", "Tolvik.fv"},
                                           {"Data/Tolvik.fv", "../synced/current.fv"}}}),
    [](const auto& info) { return std::string(info.param.name); });

// --- the archive's mode ------------------------------------------------------------------------

mode_t mode_of(const QString& path) {
    // Zero-initialised so that nothing undefined is read if stat fails.
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0) {
        ADD_FAILURE() << "no file " << path.toStdString();
        // Returns 0 after adding a failure, which matches no mode any case expects.
        return 0;
    }
    // Keeps the permission bits along with set-user-id, set-group-id and sticky, dropping the
    // file-type bits that stat also puts in st_mode.
    return info.st_mode & 07777;
}

struct mode_case {
    // Names the gtest case through the generator below.
    const char* name;
    // The mode of the archive before the pack; none when there is no archive yet.
    std::optional<mode_t> before;
    // Whether Data/Tolvik.fv is a link to synced/Tolvik.fv.
    bool linked;
    // The permission bits the real archive file must have after the pack, looked up through the
    // link when there is one.
    mode_t after;
};

void PrintTo(const mode_case& c, std::ostream* os) {
    *os << c.name;
}

class archive_mode : public zip_archive, public ::testing::WithParamInterface<mode_case> {};

// Shows that the pack keeps the mode of the archive it replaces, and gives a new archive 0600.
TEST_P(archive_mode, is_kept_from_the_archive_replaced_and_private_for_a_new_one) {
    const mode_case& c = GetParam();
    const QString archive = path(QStringLiteral("Data/Tolvik.fv"));
    // With a link, the mode that matters is that of the file behind it, in synced.
    const QString file = c.linked ? path(QStringLiteral("synced/Tolvik.fv")) : archive;
    write_bytes(path(QStringLiteral("Data/FV-tlk/Tolvik.mdb")), "the book");
    // Makes the folder that will hold the archive, including synced for the linked cases, even
    // when no archive is written yet.
    ASSERT_TRUE(QDir().mkpath(QFileInfo(file).path()));
    if (c.before) {
        write_bytes(file, "the archive before");
        // The chmod comes after writing, so the 0400 case can still be created and the pack then
        // meets an archive it has no write permission on.
        ASSERT_EQ(::chmod(QFile::encodeName(file).constData(), *c.before), 0);
    }
    if (c.linked) {
        // In linked_to_no_file_yet the link is made before its target exists, so the pack has to
        // create the file behind a dangling link.
        ASSERT_TRUE(QFile::link(file, archive));
    }

    // Always through Data/Tolvik.fv, link or not, so the linked cases check that the pack follows
    // the link.
    ASSERT_EQ(pack_file(path(QStringLiteral("Data/FV-tlk/Tolvik.mdb")), archive), 1);

    // On failure the actual mode is printed in octal, the form used in the cases.
    EXPECT_EQ(mode_of(file), c.after) << std::oct << mode_of(file);
    // The link must still be a link after the pack, and a plain archive must not have become one.
    EXPECT_EQ(QFileInfo(archive).isSymLink(), c.linked);
    EXPECT_EQ(entry_bytes(archive, QStringLiteral("Tolvik.mdb")), "the book");
}

// read_only keeps 0400, which shows that the archive is replaced without being written in place,
// since a write in place would be denied by its own mode.
INSTANTIATE_TEST_SUITE_P(modes, archive_mode,
                         ::testing::Values(mode_case{"group_readable", 0640, false, 0640},
                                           mode_case{"readable_by_all", 0644, false, 0644},
                                           mode_case{"read_only", 0400, false, 0400},
                                           mode_case{"new", std::nullopt, false, 0600},
                                           mode_case{"linked_group_readable", 0640, true, 0640},
                                           mode_case{"linked_to_no_file_yet", std::nullopt, true,
                                                     0600}),
                         [](const auto& info) { return std::string(info.param.name); });

// The pack and the unpack write under the program's marked part-file name, and only such names
// are ever taken for leftovers.
TEST_F(zip_archive, writes_under_marked_part_file_names_that_alone_are_removed) {
    write_bytes(path(QStringLiteral("Data/FV-tlk/Tolvik.mdb")), "the book");
    // part_file_template gives the pattern the pack uses for its part file beside Data/Tolvik.fv;
    // QTemporaryFile fills in a unique part, as a pack would.
    QTemporaryFile pack_part(part_file_template(path(QStringLiteral("Data/Tolvik.fv"))));
    ASSERT_TRUE(pack_part.open());
    // The name QTemporaryFile chose must count as a part-file name, so the template and
    // is_part_file_name agree.
    EXPECT_TRUE(is_part_file_name(QFileInfo(pack_part.fileName()).fileName()))
        << pack_part.fileName().toStdString();
    // Kept on disk after closing; since expected has no entry for it, remove_part_files must
    // remove this file too.
    pack_part.setAutoRemove(false);
    pack_part.close();

    // Companions of a database (its journal, write-ahead log and the log's index) go with the part
    // file they belong to, also when it is gone already; those of other files stay. A link named as
    // a part file goes as a link: the file it points to stays.
    const QStringList kept{"Data/FV-tlk/Tolvik.mdb",
                           "Data/.Tolvik.fv.backup",
                           "Data/.Tolvik.mdb.synced",
                           "Data/.Tolvik.fv.abcdef",
                           "Data/Tolvik.fv.fvpart-abcdef",
                           "Data/.Tolvik.fv.fvpart-abcdefg",
                           "Data/.Tolvik.fv.fvpart-abc",
                           "Data/.Tolvik.fv.fvpart.old",
                           "Data/.Tolvik.fv.fvpart",
                           "Data/.Tolvik.fv.backup-wal",
                           "Data/mine.mdb-journal",
                           "Data/.Tolvik.fv.fvpart-XyZ123-old",
                           "mine/thesis.mdb"};
    // By the expectations here, a removed name has a leading dot, ".fvpart-" and six letters or
    // digits, optionally followed by a companion suffix such as -journal, -wal or -shm. Each kept
    // name misses one part: no dot, seven or three characters, no dash, "-old" after, or a -wal
    // suffix on a name that is no part file.
    const QStringList removed{
        "Data/.Tolvik.fv.fvpart-XyZ123",         "Data/.Tolvik.fv.fvpart-XyZ123.a1B2c3",
        "Data/.备份 一月.mdb.fvpart-a1B2c3",     "Data/.备份 一月.mdb.fvpart-a1B2c3-journal",
        "Data/.备份 一月.mdb.fvpart-a1B2c3-wal", "Data/.备份 一月.mdb.fvpart-a1B2c3-shm",
        "Data/.gone.mdb.fvpart-Q1w2E3-wal",      "Data/.gone.mdb.fvpart-Q1w2E3-shm"};
    // Every listed name is written with one byte, "x", so presence alone decides the check.
    for (const QString& name : kept + removed) {
        write_bytes(path(name), "x");
    }
    // A link named as a part file whose target lies in mine, outside the folder being cleaned.
    ASSERT_TRUE(QFile::link(path(QStringLiteral("mine/thesis.mdb")),
                            path(QStringLiteral("Data/.thesis.mdb.fvpart-L1n2K3"))));
    // Cleans only the Data folder; mine and its file are outside it.
    remove_part_files(path(QStringLiteral("Data")));
    QStringList expected = kept;
    // Folders are not removed, so Data, Data/FV-tlk and mine remain beside the kept files.
    expected << "Data"
             << "Data/FV-tlk"
             << "mine";
    // Sorted to match the order of everything_under.
    expected.sort();
    EXPECT_EQ(everything_under(folder.path()), expected);
    // The link's target still holds its byte, which shows that the link was removed as a link and
    // not followed.
    EXPECT_EQ(file_bytes(path(QStringLiteral("mine/thesis.mdb"))), "x");
}

struct pack_failure {
    // Names the gtest case through the generator below.
    const char* name;
    // Relative to the test folder, like archive; both are turned into absolute paths in the test.
    const char* source;
    const char* archive;
};

void PrintTo(const pack_failure& c, std::ostream* os) {
    *os << c.name;
}

class failed_pack : public zip_archive, public ::testing::WithParamInterface<pack_failure> {};

// A good archive is made first, so a failure must leave its bytes and the folder's listing exactly
// as they were.
TEST_P(failed_pack, leaves_the_old_archive_byte_for_byte) {
    write_bytes(path(QStringLiteral("Data/FV-tlk/Tolvik.mdb")), "the book");
    ASSERT_EQ(pack_file(path(QStringLiteral("Data/FV-tlk/Tolvik.mdb")),
                        path(QStringLiteral("Data/Tolvik.fv"))),
              1);
    const QByteArray archive = file_bytes(path(QStringLiteral("Data/Tolvik.fv")));
    const QStringList before = everything_under(folder.path());

    // pack_file returns 0 for a pack that wrote nothing.
    EXPECT_EQ(pack_file(path(QString::fromUtf8(GetParam().source)),
                        path(QString::fromUtf8(GetParam().archive))),
              0);
    // Compared byte for byte, so an archive cut short or partly rewritten would fail here.
    EXPECT_EQ(file_bytes(path(QStringLiteral("Data/Tolvik.fv"))), archive);
    EXPECT_EQ(everything_under(folder.path()), before);
}

// archive_folder_missing aims at none/Tolvik.fv; the pack must not create the folder none, which
// the unchanged listing checks.
INSTANTIATE_TEST_SUITE_P(
    cases, failed_pack,
    ::testing::Values(pack_failure{"missing_source", "Data/FV-tlk/missing.mdb", "Data/Tolvik.fv"},
                      pack_failure{"source_is_a_folder", "Data/FV-tlk", "Data/Tolvik.fv"},
                      pack_failure{"archive_folder_missing", "Data/FV-tlk/Tolvik.mdb",
                                   "none/Tolvik.fv"}),
    [](const auto& info) { return std::string(info.param.name); });

// --- unpack refusals ---------------------------------------------------------------------------

struct escaping_entry {
    // Names the gtest case through the generator below.
    const char* name;
    // "%1" stands for the test's own folder, so an absolute name points somewhere observable.
    QString entry;
};

void PrintTo(const escaping_entry& c, std::ostream* os) {
    *os << c.name;
}

class escaping_archive : public zip_archive,
                         public ::testing::WithParamInterface<escaping_entry> {};

TEST_P(escaping_archive, is_refused_by_both_unpacks_before_anything_is_written) {
    // Only the "absolute" case holds "%1"; for the others, replace changes nothing.
    const QString entry = QString(GetParam().entry).replace(QStringLiteral("%1"), folder.path());
    // The database comes first: it must not be written either.
    write_archive(path(QStringLiteral("a.zip")), {{"Tolvik.mdb", pages}, {entry.toUtf8(), "evil"}});

    // The destination out/in does not exist, and it must still not exist afterwards, so no folder
    // may be created before the refusal either.
    EXPECT_EQ(unpack_working_database(path(QStringLiteral("a.zip")), path(QStringLiteral("out/in")),
                                      QStringLiteral("Tolvik.mdb"))
                  .path,
              QString());
    // The backup unpack returns only a path, empty for a refusal.
    EXPECT_EQ(unpack_backup_database(path(QStringLiteral("a.zip")), path(QStringLiteral("out/in"))),
              QString());
    // Only the archive is left, so neither unpack wrote the database, the escaping file or even
    // its destination folder.
    EXPECT_THAT(everything_under(folder.path()), ElementsAre("a.zip"));
}

// Escapes through "..", through backslashes that could count as separators, and through absolute
// names, each with a good database entry in front of it.
INSTANTIATE_TEST_SUITE_P(
    cases, escaping_archive,
    ::testing::Values(escaping_entry{"parent", QStringLiteral("../evil")},
                      escaping_entry{"two_parents", QStringLiteral("../../evil")},
                      escaping_entry{"parent_after_a_folder", QStringLiteral("sub/../../evil")},
                      escaping_entry{"parent_with_backslash", QStringLiteral("..\\evil")},
                      escaping_entry{"absolute", QStringLiteral("%1/abs/evil")},
                      escaping_entry{"absolute_with_backslash", QStringLiteral("\\evil")}),
    [](const auto& info) { return std::string(info.param.name); });

struct unreadable_archive {
    // Names the gtest case through the generator below.
    const char* name;
    // A plain function pointer, which the lambdas in the instantiation convert to because they
    // capture nothing.
    void (*arrange)(const QString& archive);
};

void PrintTo(const unreadable_archive& c, std::ostream* os) {
    *os << c.name;
}

class unreadable : public zip_archive, public ::testing::WithParamInterface<unreadable_archive> {};

// Both unpacks are tried on the same archive, and the listing taken just before must not change at
// all.
TEST_P(unreadable, unpacks_nothing) {
    GetParam().arrange(path(QStringLiteral("Tolvik.fv")));
    const QStringList before = everything_under(folder.path());
    EXPECT_EQ(unpack_working_database(path(QStringLiteral("Tolvik.fv")),
                                      path(QStringLiteral("out")), QStringLiteral("Tolvik.mdb"))
                  .path,
              QString());
    EXPECT_EQ(
        unpack_backup_database(path(QStringLiteral("Tolvik.fv")), path(QStringLiteral("out"))),
        QString());
    EXPECT_EQ(everything_under(folder.path()), before);
}

// missing leaves no file at all; empty_file, garbage and cut_short each leave a file that libzip
// cannot open as an archive.
INSTANTIATE_TEST_SUITE_P(
    cases, unreadable,
    ::testing::Values(unreadable_archive{"missing",
                                         [](const QString&) {
                                         }},
                      unreadable_archive{"empty_file",
                                         [](const QString& archive) {
                                             write_bytes(archive, {});
                                         }},
                      unreadable_archive{"garbage",
                                         [](const QString& archive) {
                                             write_bytes(archive, scrambled_bytes(5000));
                                         }},
                      unreadable_archive{
                          "cut_short",
                          [](const QString& archive) {
                              // About 20 KiB of scrambled bytes, which deflate cannot shrink, so
                              // the archive is larger than 10000 bytes.
                              write_archive(archive, {{"Tolvik.mdb", scrambled_bytes(5 * 4096)}});
                              // Keeps the first 10000 bytes. A ZIP keeps its directory at the end,
                              // so what is left holds part of the entry but no directory that
                              // could be read.
                              write_bytes(archive, file_bytes(archive).left(10000));
                          }}),
    [](const auto& info) { return std::string(info.param.name); });

// An archive damaged after it was written must not overwrite the book in place, nor leave a copy
// of what it holds.
TEST_F(zip_archive, a_damaged_entry_leaves_the_existing_file_as_it_was) {
    // Stored, not deflated, so the page's bytes appear verbatim in the file and can be found and
    // damaged.
    write_archive(path(QStringLiteral("backup.zip")), {{"Tolvik.mdb", pages}}, ZIP_CM_STORE);
    QByteArray archive = file_bytes(path(QStringLiteral("backup.zip")));
    // Where the entry's stored bytes start within the archive file.
    const qsizetype stored = archive.indexOf(pages);
    ASSERT_GE(stored, 0);
    // Flips some bits of one byte 500 bytes into the data, so the stored checksum no longer
    // matches while the headers stay intact.
    archive[stored + 500] = static_cast<char>(archive[stored + 500] ^ 0x55);
    write_bytes(path(QStringLiteral("backup.zip")), archive);
    write_bytes(path(QStringLiteral("out/Tolvik.mdb")), "the current book");

    EXPECT_EQ(unpack_working_database(path(QStringLiteral("backup.zip")),
                                      path(QStringLiteral("out")), QStringLiteral("Tolvik.mdb"))
                  .path,
              QString());
    EXPECT_EQ(
        unpack_backup_database(path(QStringLiteral("backup.zip")), path(QStringLiteral("out"))),
        QString());
    // The existing book must be left exactly as it was, not rewritten with the damaged bytes.
    EXPECT_EQ(file_bytes(path(QStringLiteral("out/Tolvik.mdb"))), "the current book");
    EXPECT_THAT(everything_under(path(QStringLiteral("out"))), ElementsAre("Tolvik.mdb"));
}

// --- the one database of an archive ------------------------------------------------------------

struct database_entry_case {
    // Names the gtest case through the generator below.
    const char* name;
    // Written by write_archive in the order listed, name and bytes.
    archive_entries entries;
    // The compression method passed to write_archive for the entries.
    zip_int32_t method;
    const char* link; // an entry stored as a symbolic link, or null
    // The file name of the one file the unpack writes into the folder, or null for none.
    const char* written;
};

void PrintTo(const database_entry_case& c, std::ostream* os) {
    *os << c.name;
}

class database_entry : public zip_archive,
                       public ::testing::WithParamInterface<database_entry_case> {
protected:
    // Writes the archive, then marks one named entry as a symbolic link when the case has one.
    void write_case_archive(const QString& archive) {
        write_archive(archive, GetParam().entries, GetParam().method);
        if (GetParam().link != nullptr) {
            mark_as_link(archive, GetParam().link);
        }
    }
    // The bytes of the entry named as the file written, else of the first whose name ends so.
    QByteArray entry_bytes() const {
        // The expected bytes come from the case's own entries, not from the archive file.
        const auto& entries = GetParam().entries;
        const QByteArray written(GetParam().written);
        // An exact match covers entries at the top of the archive.
        auto entry = std::find_if(entries.begin(), entries.end(),
                                  [&written](const auto& e) { return e.first == written; });
        // Otherwise the name may come after folders: written "Tolvik.MDB" finds
        // "sub/dir/Tolvik.MDB", and "W.mdb" finds "sub\\dir\\W.mdb".
        if (entry == entries.end()) {
            entry = std::find_if(entries.begin(), entries.end(),
                                 [&written](const auto& e) { return e.first.endsWith(written); });
        }
        // An unfound entry gives bytes that no written file holds, so the comparison fails
        // visibly.
        return entry != entries.end() ? entry->second : QByteArray("no such entry");
    }
};

// Its own class, so the backup cases get a separate suite and instantiation.
class backup_database : public database_entry {};

// The restore's copy lies hidden under the backup's own name, marked as the program's own, so
// that the next start can tell it from a person's files; the entry's name, which the archive's
// maker chose, gives it nothing.
TEST_P(backup_database,
       alone_is_written_under_a_part_file_name_and_only_when_it_can_be_a_database) {
    // The archive is named b.fv, so the copy's name must start from that, not from the entry's
    // name.
    const database_entry_case& c = GetParam();
    write_case_archive(path(QStringLiteral("b.fv")));
    const QString written =
        unpack_backup_database(path(QStringLiteral("b.fv")), path(QStringLiteral("fv-USE")));
    // No database may be written, and the folder fv-USE must not be created for nothing.
    if (c.written == nullptr) {
        EXPECT_EQ(written, QString());
        EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("fv-USE"))))
            << "a folder made for nothing";
        return;
    }
    // Only the file name is checked against the part-file rules; the folder is checked on its own
    // next.
    const QString file_name = QFileInfo(written).fileName();
    EXPECT_EQ(QFileInfo(written).absolutePath(), path(QStringLiteral("fv-USE")));
    EXPECT_TRUE(is_part_file_name(file_name)) << file_name.toStdString();
    // ".b.mdb.fvpart-" takes "b" from the archive b.fv, whatever the entry inside was called.
    EXPECT_TRUE(file_name.startsWith(QStringLiteral(".b.mdb.fvpart-"))) << file_name.toStdString();
    // The copy must be the one and only file in fv-USE.
    EXPECT_THAT(everything_under(path(QStringLiteral("fv-USE"))), ElementsAre(file_name));
    EXPECT_EQ(file_bytes(written), entry_bytes());
}

// A bomb is 4 MiB of zeros deflated, far smaller than its size, which the rule tested in
// may_hold_database turns away; no_whole_pages is 4097 bytes, not a multiple of 512; an escaping
// entry makes the whole archive refused, even with a good database beside it.
INSTANTIATE_TEST_SUITE_P(
    cases, backup_database,
    ::testing::Values(
        database_entry_case{"one_database",
                            {{"2026-12-14-9.mdb", pages}},
                            ZIP_CM_STORE,
                            nullptr,
                            "2026-12-14-9.mdb"},
        // A second database (a plaintext one, say), other files and folders stay in the archive.
        database_entry_case{"first_of_two_databases_and_nothing_else",
                            {{"note.txt", "n"},
                             {"sub/", ""},
                             {"sub/dir/other.txt", "o"},
                             {"a.mdb", pages},
                             {"b.mdb", other_pages}},
                            ZIP_CM_STORE,
                            nullptr,
                            "a.mdb"},
        database_entry_case{"in_a_folder_lands_in_the_folder_itself",
                            {{"sub/dir/Tolvik.MDB", pages}},
                            ZIP_CM_STORE,
                            nullptr,
                            "Tolvik.MDB"},
        database_entry_case{"in_a_folder_written_with_backslashes",
                            {{"sub\\dir\\W.mdb", pages}},
                            ZIP_CM_STORE,
                            nullptr,
                            "W.mdb"},
        // Named after it, the copy would escape the start's clean-up.
        database_entry_case{"a_line_break_in_the_entry_name",
                            {{"x\ny.mdb", pages}},
                            ZIP_CM_STORE,
                            nullptr,
                            "x\ny.mdb"},
        database_entry_case{"a_linked_entry_is_passed_over",
                            {{"link.mdb", "/etc/hosts"}, {"real.mdb", pages}},
                            ZIP_CM_STORE,
                            "link.mdb",
                            "real.mdb"},
        database_entry_case{"a_bomb_beside_the_database_stays_packed",
                            {{"bomb.bin", QByteArray(4 << 20, '\0')}, {"c.mdb", pages}},
                            ZIP_CM_DEFLATE,
                            nullptr,
                            "c.mdb"},
        database_entry_case{"a_bomb_named_as_a_database",
                            {{"bomb.mdb", QByteArray(4 << 20, '\0')}},
                            ZIP_CM_DEFLATE,
                            nullptr,
                            nullptr},
        database_entry_case{
            "no_whole_pages", {{"d.mdb", pages + "x"}}, ZIP_CM_STORE, nullptr, nullptr},
        database_entry_case{"no_database", {{"d.txt", pages}}, ZIP_CM_STORE, nullptr, nullptr},
        database_entry_case{"only_a_link", {{"l.mdb", pages}}, ZIP_CM_STORE, "l.mdb", nullptr},
        database_entry_case{"an_escaping_name",
                            {{"d.mdb", pages}, {"../e.mdb", pages}},
                            ZIP_CM_STORE,
                            nullptr,
                            nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

// The copy's name keeps of the backup's file name only what every part-file name may hold.
TEST_F(zip_archive, the_restore_copy_is_named_after_what_is_safe_of_the_backup_name) {
    // Each archive name and the start its copy's name must have: the line break is dropped, the
    // name written in Chinese with a space becomes "backup", and 100 x's are cut to 64.
    const std::pair<QString, QString> names[] = {
        {QStringLiteral("2026-12-14-9.fv"), QStringLiteral(".2026-12-14-9.mdb.fvpart-")},
        {QStringLiteral("a\nb.fv"), QStringLiteral(".ab.mdb.fvpart-")},
        {QStringLiteral("备份 一月.fv"), QStringLiteral(".backup.mdb.fvpart-")},
        {QString(100, u'x') + QStringLiteral(".fv"),
         u'.' + QString(64, u'x') + QStringLiteral(".mdb.fvpart-")},
    };
    // Every archive is unpacked into the same fv-USE, so copies pile up; only each new copy's name
    // is checked.
    for (const auto& [archive_name, start] : names) {
        const QString archive = path(QStringLiteral("backups/") + archive_name);
        // mkpath succeeds when the folder already exists, so it can run on every turn.
        ASSERT_TRUE(QDir().mkpath(path(QStringLiteral("backups"))));
        write_archive(archive, {{"Tolvik.mdb", pages}}, ZIP_CM_STORE);
        // Only the file name of the returned path matters here.
        const QString file_name =
            QFileInfo(unpack_backup_database(archive, path(QStringLiteral("fv-USE")))).fileName();
        EXPECT_TRUE(file_name.startsWith(start)) << file_name.toStdString();
        EXPECT_TRUE(is_part_file_name(file_name)) << file_name.toStdString();
    }
}

// Its own class, so the working database cases get a separate suite and instantiation.
class working_database : public database_entry {};

// The start writes the database of Data/Tolvik.fv under the name the archive gives it, and
// nothing else of the archive.
TEST_P(working_database, alone_is_written_under_its_own_name) {
    // The archive is Tolvik.fv and the name sought is Tolvik.mdb, matched without regard to case,
    // as in_capitals shows.
    const database_entry_case& c = GetParam();
    write_case_archive(path(QStringLiteral("Tolvik.fv")));
    // unpack_working_database also returns an origin; only the path is used here.
    const QString written =
        unpack_working_database(path(QStringLiteral("Tolvik.fv")), path(QStringLiteral("FV-tlk")),
                                QStringLiteral("Tolvik.mdb"))
            .path;
    // When no entry qualifies, nothing is written and FV-tlk is not created.
    if (c.written == nullptr) {
        EXPECT_EQ(written, QString());
        EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("FV-tlk"))))
            << "a folder made for nothing";
        return;
    }
    // The file keeps the spelling found in the archive, so "TOLVIK.MDB" in the archive is written
    // as TOLVIK.MDB.
    EXPECT_EQ(written, path(QStringLiteral("FV-tlk/")) + QString::fromUtf8(c.written));
    // Nothing else of the archive may be unpacked: not junk.txt, not other.mdb, not the folders.
    EXPECT_THAT(everything_under(path(QStringLiteral("FV-tlk"))),
                ElementsAre(QString::fromUtf8(c.written)));
    EXPECT_EQ(file_bytes(written), entry_bytes());
}

// Only an entry at the top of the archive counts, whether separators are written "/" or "\\"; a
// link or a folder under the name is passed over; a deflated database is still taken, since
// scrambled pages shrink too little to fail the compression rule.
INSTANTIATE_TEST_SUITE_P(
    cases, working_database,
    ::testing::Values(
        database_entry_case{"among_files_folders_and_nested_entries",
                            {{"junk.txt", "j"},
                             {"sub/", ""},
                             {"sub/deep.txt", "d"},
                             {"Tolvik.mdb", pages},
                             {"other.mdb", other_pages}},
                            ZIP_CM_STORE,
                            nullptr,
                            "Tolvik.mdb"},
        database_entry_case{
            "in_capitals", {{"TOLVIK.MDB", pages}}, ZIP_CM_STORE, nullptr, "TOLVIK.MDB"},
        // Only the entry at the top of the archive is the database.
        database_entry_case{"in_a_folder_of_the_archive_is_not_the_database",
                            {{"Data/FV-tlk/Tolvik.mdb", pages}, {"sub\\Tolvik.mdb", pages}},
                            ZIP_CM_STORE,
                            nullptr,
                            nullptr},
        database_entry_case{"at_the_top_after_one_in_a_folder",
                            {{"sub/Tolvik.mdb", other_pages}, {"Tolvik.mdb", pages}},
                            ZIP_CM_STORE,
                            nullptr,
                            "Tolvik.mdb"},
        database_entry_case{"deflated_by_an_earlier_version",
                            {{"Tolvik.mdb", pages}},
                            ZIP_CM_DEFLATE,
                            nullptr,
                            "Tolvik.mdb"},
        // Written as a file, the link's text would win over every later archive.
        database_entry_case{"a_link_named_as_the_database_is_passed_over",
                            {{"Tolvik.mdb", "../../home/ann/thesis.mdb"}, {"tolvik.mdb", pages}},
                            ZIP_CM_STORE,
                            "Tolvik.mdb",
                            "tolvik.mdb"},
        database_entry_case{"only_a_link_named_as_the_database",
                            {{"Tolvik.mdb", "../../home/ann/thesis.mdb"}},
                            ZIP_CM_STORE,
                            "Tolvik.mdb",
                            nullptr},
        database_entry_case{"a_folder_named_as_the_database",
                            {{"Tolvik.mdb/", ""}, {"Tolvik.mdb/x", pages}},
                            ZIP_CM_STORE,
                            nullptr,
                            nullptr},
        database_entry_case{"only_other_files",
                            {{"junk.txt", "j"}, {"sub/deep.txt", "d"}, {"other.mdb", pages}},
                            ZIP_CM_STORE,
                            nullptr,
                            nullptr},
        database_entry_case{"a_bomb_named_as_the_database",
                            {{"Tolvik.mdb", QByteArray(4 << 20, '\0')}},
                            ZIP_CM_DEFLATE,
                            nullptr,
                            nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

// An archive whose headers lie about a deflated database: its compressed size, its size or its
// checksum, in both headers alike (which only reading the entry tells) or in one of them (which
// the archive's consistency check tells). Every unpack refuses it before a byte of it is written,
// not even into a part file that would go again.
struct lying_header_case {
    // Names the gtest case through the generator below.
    const char* name;
    // What is packed honestly before a header field is rewritten.
    QByteArray content;
    // Which field of the first entry rewrite_first_entry changes.
    header_field field;
    // Whether the local header, the central directory or both get the lie.
    header_copy where;
    // The lie, from what the local header truly says.
    quint32 (*lie)(const QString& archive);
};

void PrintTo(const lying_header_case& c, std::ostream* os) {
    *os << c.name;
}

class lying_header : public zip_archive, public ::testing::WithParamInterface<lying_header_case> {};

// Each case writes an honest deflated archive, rewrites one field, and then expects both unpacks
// to refuse it before writing a single byte of the entry.
TEST_P(lying_header, is_refused_before_a_byte_is_written) {
    const lying_header_case& c = GetParam();
    const QString archive = path(QStringLiteral("x.fv"));
    write_archive(archive, {{"x.mdb", c.content}}, ZIP_CM_DEFLATE);
    // The lie is computed from the honest archive before anything is rewritten, then written into
    // the copies that where names.
    rewrite_first_entry(archive, c.field, c.lie(archive), c.where);
    // The sizes pass for a database's, so that only the entry itself can tell the lie.
    ASSERT_TRUE(may_hold_database({first_entry_field(archive, header_field::size),
                                   first_entry_field(archive, header_field::compressed_size)},
                                  quint64{1} << 40));
    const QString folder = path(QStringLiteral("out"));
    ASSERT_TRUE(QDir().mkpath(folder));
    {
        // no_write is asked for its count of refused writes below; that count must stay zero,
        // which the test takes to mean that no byte of the entry reached a file.
        const file_size_limit no_write(0);
        // The backup unpack is tried first, then the working one, on the same lying archive.
        EXPECT_EQ(unpack_backup_database(archive, folder), QString());
        EXPECT_EQ(unpack_working_database(archive, folder, QStringLiteral("x.mdb")).path,
                  QString());
        // Checked while no_write is still alive, before the block ends.
        EXPECT_EQ(no_write.refused_writes(), 0) << "bytes of the entry were written";
    }
    // The folder was made beforehand and must still be empty, so no part file was left either.
    EXPECT_TRUE(everything_under(folder).isEmpty());
}

// Halving the compressed size makes the deflated data run past where the header says it ends.
quint32 half_the_compressed_size(const QString& archive) {
    return first_entry_field(archive, header_field::compressed_size) / 2;
}

// Lies in both headers at once can only be found by reading the entry; lies in one header alone
// make the two headers disagree.
INSTANTIATE_TEST_SUITE_P(
    cases, lying_header,
    ::testing::Values(
        lying_header_case{"compressed_size_halved", scrambled_bytes(64 * 4096),
                          header_field::compressed_size, header_copy::both,
                          half_the_compressed_size},
        lying_header_case{"compressed_size_halved_in_the_directory_only",
                          scrambled_bytes(64 * 4096), header_field::compressed_size,
                          header_copy::directory, half_the_compressed_size},
        lying_header_case{"compressed_size_halved_in_the_local_header_only",
                          scrambled_bytes(64 * 4096), header_field::compressed_size,
                          header_copy::local, half_the_compressed_size},
        // A small archive that inflates to far more: the size claimed is the largest whole number
        // of pages that the compressed size still lets pass as a database, more than one piece
        // that a read gives.
        lying_header_case{"size_far_below_what_it_inflates_to",
                          scrambled_bytes(2 << 20) + QByteArray(32 << 20, '\0'), header_field::size,
                          header_copy::both,
                          [](const QString& archive) {
                              // Twice the compressed size, rounded down to whole 512-byte pages.
                              // For a compressed size of 1000 this gives 2000 / 512 * 512 = 1536,
                              // and 1000 is at least half of 1536, so the claim still passes as a
                              // database.
                              return 2 * first_entry_field(archive, header_field::compressed_size) /
                                     512 * 512;
                          }},
        lying_header_case{"checksum_of_other_bytes", scrambled_bytes(64 * 4096),
                          header_field::checksum, header_copy::both,
                          [](const QString& archive) {
                              // Flipping the lowest bit gives a checksum that differs from the
                              // true one while everything else stays honest.
                              return first_entry_field(archive, header_field::checksum) ^ 1u;
                          }}),
    [](const auto& info) { return std::string(info.param.name); });

// Per the cases: the size must be above zero and a multiple of 512 (4097 fails), fit in the free
// bytes (4096 with 4095 free fails), and be at most twice the compressed size (4096 with 2048
// passes, with 2047 fails).
TEST(may_hold_database, only_whole_pages_that_fit_on_the_disk_and_do_not_compress) {
    struct size_case {
        // The entry's size and compressed size as the archive's headers give them.
        entry_size entry;
        // The free space on the destination disk, to be compared with the entry's size.
        quint64 free_bytes;
        // Whether may_hold_database must accept the entry.
        bool may;
    };
    // The last two cases: 2 GiB needs more than the 1 GiB free, and 2 GiB compressed to 2 MiB is
    // far below half its size even with 8 GiB free.
    const std::vector<size_case> cases{
        {{4096, 4096}, 4096, true},
        {{512, 512}, 512, true},
        // An empty entry is no database, however much room there is.
        {{0, 0}, 0, false},
        {{0, 0}, 1u << 20, false},
        {{4096, 2048}, 1u << 20, true},
        {{4096, 2047}, 1u << 20, false},
        {{4096, 4096}, 4095, false},
        {{quint64{2} << 30, quint64{2} << 30}, quint64{1} << 30, false},
        {{4097, 4097}, 1u << 20, false},
        {{quint64{2} << 30, quint64{2} << 20}, quint64{8} << 30, false},
    };
    // On failure the case's three numbers are printed, since the cases carry no names.
    for (const size_case& c : cases) {
        EXPECT_EQ(may_hold_database(c.entry, c.free_bytes), c.may)
            << c.entry.size << " " << c.entry.compressed << " " << c.free_bytes;
    }
}

// --- what a working database came from ---------------------------------------------------------

// The unpack records the archive it read. Read again as it lies, the archive gives the same record
// until another pack puts a new archive there, even one of a book of the same size. The record is
// written and read back whole.
TEST_F(zip_archive, the_origin_of_an_unpack_holds_until_another_pack_replaces_the_archive) {
    // The archive Data/Tolvik.fv, packed from the book below and then unpacked, gives the origin
    // under test.
    const QString archive = path(QStringLiteral("Data/Tolvik.fv"));
    const QString book = path(QStringLiteral("Data/FV-tlk/Tolvik.mdb"));
    write_bytes(book, pages);
    ASSERT_EQ(pack_file(book, archive), 1);
    const unpacked_database unpacked =
        unpack_working_database(archive, path(QStringLiteral("out")), QStringLiteral("Tolvik.mdb"));
    ASSERT_EQ(unpacked.path, path(QStringLiteral("out/Tolvik.mdb")));
    // The recorded archive size is that of the whole archive file, not of the entry.
    EXPECT_EQ(unpacked.origin.archive_size, QFileInfo(archive).size());
    EXPECT_EQ(unpacked.origin.entry_size, static_cast<quint64>(pages.size()));
    // Looking the archive up again, even with the name in other letter case, gives the very same
    // origin as the unpack recorded.
    EXPECT_EQ(working_database_origin(archive, QStringLiteral("TOLVIK.MDB")), unpacked.origin);

    const QString record = path(QStringLiteral("out/.Tolvik.origin"));
    // The record is written to a file in the unpack's folder, then read back and compared field by
    // field.
    ASSERT_TRUE(write_archive_origin(record, unpacked.origin));
    EXPECT_EQ(read_archive_origin(record), unpacked.origin);

    // A book of the same size with one bit changed, so the new archive can have the same size as
    // the old.
    QByteArray same_size = pages;
    same_size[100] = static_cast<char>(same_size[100] ^ 1);
    write_bytes(book, same_size);
    ASSERT_EQ(pack_file(book, archive), 1);
    const std::optional<archive_origin> packed_since =
        working_database_origin(archive, QStringLiteral("Tolvik.mdb"));
    ASSERT_TRUE(packed_since);
    // The sizes match, so the record must still tell the two archives apart through another of its
    // fields.
    EXPECT_EQ(packed_since->archive_size, unpacked.origin.archive_size);
    EXPECT_NE(packed_since, unpacked.origin);

    // No database entry, or no archive at all: nothing to compare with.
    EXPECT_EQ(working_database_origin(archive, QStringLiteral("Other.mdb")), std::nullopt);
    // A path with no archive gives std::nullopt, just as an archive without the database entry
    // does.
    EXPECT_EQ(
        working_database_origin(path(QStringLiteral("none.fv")), QStringLiteral("Tolvik.mdb")),
        std::nullopt);
}

// A record cut short by a run that was killed as it wrote, or one of another kind, is no record.
TEST_F(zip_archive, a_record_that_is_not_whole_is_none) {
    // The record file sits in the test folder, so the listing at the end can show that only it is
    // left.
    const QString record = path(QStringLiteral(".Tolvik.origin"));
    // Any field values will do; the test only needs a record written whole once.
    ASSERT_TRUE(write_archive_origin(
        record, archive_origin{1234, 1'700'000'000'123'456'789, 4096, 0xdeadbeef}));
    // The whole record's bytes, from which each damaged variant is made.
    const QByteArray whole = file_bytes(record);
    // A missing file gives no record.
    EXPECT_EQ(read_archive_origin(path(QStringLiteral("missing"))), std::nullopt);
    // Whole minus its last byte or last three bytes, whole with an extra line, a line of another
    // kind, and an empty file: each must give std::nullopt.
    for (const QByteArray& text : {whole.chopped(1), whole.chopped(3), whole + "5\n",
                                   QByteArray("size 1234\n"), QByteArray()}) {
        // Removed before each variant, so every variant starts from no file at all.
        QFile::remove(record);
        write_bytes(record, text);
        // On failure the variant's text is printed, to show which one was accepted.
        EXPECT_EQ(read_archive_origin(record), std::nullopt) << text.toStdString();
    }
    // Nothing but the record is left in its folder: the part file it was written to is renamed.
    EXPECT_EQ(everything_under(folder.path()), QStringList{QStringLiteral(".Tolvik.origin")});
}

// A pack that must not replace a file of its name fails where one is there and leaves it as it
// was, with no part file beside it; where none is, it makes the archive like any pack.
TEST_F(zip_archive, a_pack_that_keeps_an_existing_archive_never_replaces_it) {
    // Packs from an open file handle, not a path, under the entry name Tolvik.mdb.
    const QString book = path(QStringLiteral("Tolvik.mdb"));
    write_bytes(book, pages);
    // A person's own file already sits under the archive's name.
    const QString taken = path(QStringLiteral("Beifei/taken.fv"));
    write_bytes(taken, "a person's own file");
    QFile source(book);
    ASSERT_TRUE(source.open(QIODevice::ReadOnly));

    // existing_archive::keep makes the pack fail with 0 instead of replacing the file.
    EXPECT_EQ(pack_open_file(source.handle(), QStringLiteral("Tolvik.mdb"), taken,
                             existing_archive::keep),
              0);
    // The person's file must keep its bytes.
    EXPECT_EQ(file_bytes(taken), "a person's own file");
    const QString fresh = path(QStringLiteral("Beifei/fresh.fv"));
    // The same open handle serves again, and the pack still takes in all of pages.
    EXPECT_EQ(pack_open_file(source.handle(), QStringLiteral("Tolvik.mdb"), fresh,
                             existing_archive::keep),
              1);
    EXPECT_EQ(entry_bytes(fresh, QStringLiteral("Tolvik.mdb")), pages);
    // Only the two archives are in Beifei, with no part file from the refused pack.
    EXPECT_EQ(everything_under(path(QStringLiteral("Beifei"))),
              (QStringList{QStringLiteral("fresh.fv"), QStringLiteral("taken.fv")}));
}

} // namespace
} // namespace fenvara::testing
