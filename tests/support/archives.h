#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <memory>
#include <utility>
#include <vector>
#include <zip.h>

namespace fenvara::testing {

// An archive open through libzip, discarded (never written) when it goes.
struct archive_discarder {
    void operator()(zip_t* archive) const { zip_discard(archive); }
};
using archive_handle = std::unique_ptr<zip_t, archive_discarder>;

using archive_entries = std::vector<std::pair<QByteArray, QByteArray>>;

// An archive holding entries under exactly the names given, as a hostile or careless tool would
// write them, each compressed by method.
void write_archive(const QString& path, const archive_entries& entries,
                   zip_int32_t method = ZIP_CM_DEFAULT);

// Marks an entry of an archive as a Unix symbolic link, as zip -y stores one: its bytes are then
// the text of the link.
void mark_as_link(const QString& path, const char* name);

// Bytes that do not compress away, as every page of an encrypted database looks.
QByteArray scrambled_bytes(int size);

// The bytes of the archive's entry of that name, read straight through libzip with its checks;
// fails the test when there is no such entry or it cannot be read whole.
QByteArray entry_bytes(const QString& archive, const QString& name);

// The name of the archive's database: its first entry whose name ends in ".mdb" in any letter
// case; fails the test when there is none.
QString database_entry_name(const QString& archive);

// The database that an archive holds, written into folder (made when missing) under its entry's
// file name, as the program or a person would have left it there; its full path.
QString write_database_of(const QString& archive, const QString& folder);

// A field that both headers of an archive's entry carry: the local header before its data and
// the entry's record in the central directory.
enum class header_field { checksum, compressed_size, size };
enum class header_copy { local, directory, both };

// The field of the archive's first entry as its local header gives it.
quint32 first_entry_field(const QString& path, header_field field);

// Rewrites the field of the archive's first entry in one of its headers or both: a header that
// lies.
void rewrite_first_entry(const QString& path, header_field field, quint32 value,
                         header_copy where = header_copy::both);

// Every file and folder below a folder, hidden ones too, relative and sorted: what an unpack
// left behind, a leftover temporary file or an escaped entry included.
QStringList everything_under(const QString& folder);

} // namespace fenvara::testing
