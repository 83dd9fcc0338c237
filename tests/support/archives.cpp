/*
 * Builds, inspects and tampers with zip archives for tests. write_archive and mark_as_link write
 * through libzip, and entry_bytes and database_entry_name read back through it with its
 * consistency checks. first_entry_field and rewrite_first_entry bypass libzip and work on the
 * file's raw bytes, so that a header can disagree with the data it describes. The void helpers
 * report with ASSERT and end early; those that return a value report with EXPECT or ADD_FAILURE,
 * so the test goes on with whatever they return.
 */
#include "archives.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QtEndian>
#include <cstdint>
#include <gtest/gtest.h>
#include <memory>
#include <sys/stat.h>

namespace fenvara::testing {

namespace {

// A missing or unreadable file gives an empty array, which the callers' size checks then catch.
QByteArray read_all(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Where the field lies in the local header and in the central directory record.
std::pair<int, int> offsets_of(header_field field) {
    // The offsets follow the zip format: the central directory record has two more bytes before
    // the CRC than the local header, for its "version made by", so each directory offset is the
    // local one plus 2.
    switch (field) {
    case header_field::checksum:
        return {14, 16};
    case header_field::compressed_size:
        return {18, 20};
    case header_field::size:
        return {22, 24};
    }
    // A value outside the three enumerators gives offset 0 in both headers.
    return {0, 0};
}

} // namespace

void write_archive(const QString& path, const archive_entries& entries, zip_int32_t method) {
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath()));
    int error = 0;
    archive_handle archive(
        zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error));
    ASSERT_TRUE(archive) << error;
    for (const auto& [name, data] : entries) {
        // With a last argument of 0, libzip neither copies nor frees the buffer and reads it only
        // at zip_close, so each entry's data must outlive the loop, as the const reference to
        // entries ensures.
        zip_source_t* source = zip_source_buffer(archive.get(), data.constData(),
                                                 static_cast<zip_uint64_t>(data.size()), 0);
        ASSERT_NE(source, nullptr);
        const zip_int64_t index =
            zip_file_add(archive.get(), name.constData(), source, ZIP_FL_ENC_UTF_8);
        // A source that zip_file_add refused still belongs to the caller, hence the free. FAIL
        // returns from the function, and the handle then discards the unfinished archive.
        if (index < 0) {
            zip_source_free(source);
            FAIL() << zip_strerror(archive.get());
        }
        // Every entry gets the same method; ZIP_CM_DEFAULT leaves the choice to libzip.
        ASSERT_EQ(
            zip_set_file_compression(archive.get(), static_cast<zip_uint64_t>(index), method, 0),
            0);
    }
    // If zip_close fails, the archive stays open, and the early return of the ASSERT lets the
    // handle discard it.
    ASSERT_EQ(zip_close(archive.get()), 0) << zip_strerror(archive.get());
    archive.release(); // zip_close freed it
}

void mark_as_link(const QString& path, const char* name) {
    int error = 0;
    archive_handle archive(zip_open(QFile::encodeName(path).constData(), 0, &error));
    ASSERT_TRUE(archive) << error;
    const zip_int64_t index = zip_name_locate(archive.get(), name, 0);
    ASSERT_GE(index, 0);
    // With ZIP_OPSYS_UNIX, the top 16 bits of the external attributes hold the Unix mode: here, a
    // link type with permissions 0777.
    ASSERT_EQ(zip_file_set_external_attributes(archive.get(), static_cast<zip_uint64_t>(index), 0,
                                               ZIP_OPSYS_UNIX, (S_IFLNK | 0777u) << 16),
              0);
    ASSERT_EQ(zip_close(archive.get()), 0);
    archive.release(); // zip_close freed it
}

QByteArray scrambled_bytes(int size) {
    QByteArray bytes(size, '\0');
    // With a fixed seed, every call of the same size returns the same bytes, so a failure can be
    // rerun. Each step multiplies and adds modulo 2^32, and each byte is the top 8 bits of the
    // state, which vary far more than its low bits.
    std::uint32_t state = 12345;
    for (char& byte : bytes) {
        state = state * 1103515245u + 12345u;
        byte = static_cast<char>(state >> 24);
    }
    return bytes;
}

QByteArray entry_bytes(const QString& archive, const QString& name) {
    int error = 0;
    // ZIP_CHECKCONS has libzip check the archive's consistency on open, so a mismatched directory
    // fails here.
    const archive_handle zip(
        zip_open(QFile::encodeName(archive).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &error));
    if (!zip) {
        ADD_FAILURE() << "not an archive: " << archive.toStdString() << " (" << error << ")";
        return {};
    }
    zip_stat_t stat;
    zip_stat_init(&stat);
    const QByteArray entry_name = name.toUtf8();
    // Without a known size, the buffer below could not be sized.
    if (zip_stat(zip.get(), entry_name.constData(), 0, &stat) != 0 ||
        (stat.valid & ZIP_STAT_SIZE) == 0) {
        ADD_FAILURE() << "no entry " << name.toStdString() << " in " << archive.toStdString();
        return {};
    }
    zip_file_t* entry = zip_fopen(zip.get(), entry_name.constData(), 0);
    if (entry == nullptr) {
        ADD_FAILURE() << zip_strerror(zip.get());
        return {};
    }
    // One byte more than claimed, so that an entry giving more than it claims shows.
    QByteArray bytes(static_cast<qsizetype>(stat.size) + 1, '\0');
    const zip_int64_t read =
        zip_fread(entry, bytes.data(), static_cast<zip_uint64_t>(bytes.size()));
    const int closed = zip_fclose(entry);
    // For example, an entry claiming 10 bytes gets an 11-byte buffer: reading 11 or 9 bytes fails,
    // and only exactly 10 passes.
    if (read != static_cast<zip_int64_t>(stat.size) || closed != 0) {
        ADD_FAILURE() << "entry " << name.toStdString() << " of " << archive.toStdString()
                      << " cannot be read whole";
        return {};
    }
    bytes.truncate(static_cast<qsizetype>(stat.size));
    return bytes;
}

QString database_entry_name(const QString& archive) {
    int error = 0;
    const archive_handle zip(
        zip_open(QFile::encodeName(archive).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &error));
    // An archive that will not open counts as having no entries, so it ends in the failure below.
    const zip_int64_t count = zip ? zip_get_num_entries(zip.get(), 0) : 0;
    for (zip_int64_t i = 0; i < count; ++i) {
        const QString name =
            QString::fromUtf8(zip_get_name(zip.get(), static_cast<zip_uint64_t>(i), 0));
        // Entries are searched in index order, so when several end in ".mdb", the first one wins.
        if (name.endsWith(QStringLiteral(".mdb"), Qt::CaseInsensitive)) {
            return name;
        }
    }
    ADD_FAILURE() << "no database in " << archive.toStdString();
    return {};
}

QString write_database_of(const QString& archive, const QString& folder) {
    const QString name = database_entry_name(archive);
    // fileName drops any folders in the entry name: "a/b/X.mdb" is written as folder/X.mdb.
    const QString path = QDir(folder).absoluteFilePath(QFileInfo(name).fileName());
    EXPECT_TRUE(QDir().mkpath(folder));
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    // Because only EXPECT is used, a missing entry still leaves an empty file at path, and path is
    // returned.
    const QByteArray bytes = entry_bytes(archive, name);
    EXPECT_EQ(file.write(bytes), bytes.size());
    return path;
}

quint32 first_entry_field(const QString& path, header_field field) {
    const QByteArray bytes = read_all(path);
    // The first entry's local header is read at the very start of the file.
    const int at = offsets_of(field).first;
    EXPECT_GE(bytes.size(), at + 4);
    // Zip header fields are little-endian. A file too short gives 0 after the failed expectation.
    return bytes.size() >= at + 4 ? qFromLittleEndian<quint32>(bytes.constData() + at) : 0;
}

void rewrite_first_entry(const QString& path, header_field field, quint32 value,
                         header_copy where) {
    QByteArray bytes = read_all(path);
    const auto [local, directory] = offsets_of(field);
    ASSERT_GE(bytes.size(), local + 4);
    if (where != header_copy::directory) {
        qToLittleEndian(value, bytes.data() + local);
    }
    if (where != header_copy::local) {
        // The first central directory record is taken as the first entry's, and it must lie past
        // byte 0.
        const qsizetype record = bytes.indexOf(QByteArray("PK\x01\x02", 4));
        ASSERT_GT(record, 0);
        qToLittleEndian(value, bytes.data() + record + directory);
    }
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

QStringList everything_under(const QString& folder) {
    QStringList found;
    // Hidden and System make dot files, sockets and the like count too.
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        found << QDir(folder).relativeFilePath(it.next());
    }
    // Sorted, so that a comparison does not depend on the order in which the file system lists
    // entries.
    found.sort();
    return found;
}

} // namespace fenvara::testing
