#pragma once

#include <QString>
#include <QtGlobal>
#include <optional>

namespace fenvara {

// What a working database was unpacked from: the archive file as it lay there (its size and the
// time it was last written, to the nanosecond) and the database entry in it (its size and
// checksum, as the archive's directory gives them, so that reading them costs no more on a large
// archive than on a small one). An archive that another run packed since differs in its time and
// in the checksum of its database.
struct archive_origin {
    qint64 archive_size = 0;
    qint64 archive_written = 0;
    quint64 entry_size = 0;
    quint32 entry_checksum = 0;

    bool operator==(const archive_origin&) const = default;
};

// Writes the record in full under a part-file name and renames it into place, so that the record
// is either whole or not there. False when it cannot be written.
bool write_archive_origin(const QString& record_path, const archive_origin& origin);

// The record as written; nothing when there is none, or it is not whole.
std::optional<archive_origin> read_archive_origin(const QString& record_path);

} // namespace fenvara
