#pragma once

#include "archive_origin.h"

#include <QString>
#include <QtGlobal>
#include <optional>

namespace fenvara {

// Packs one file into an archive, as its only entry under the file's own name. The new archive is
// written beside the old one and renamed over it only once complete, so an interrupted pack leaves
// the previous archive as it was. 1 on success, 0 otherwise.
// When the archive is a symbolic link, the file it points to is replaced the same way (the new
// archive is written in that file's folder) and the link stays.
int pack_file(const QString& file_path, const QString& archive_path);

// What a pack does where a file of the archive's name is there already: replace it (the pack at
// the exit, a backup of the same hour) or keep it and fail.
enum class existing_archive { replace, keep };

// Packs the file open at source_fd, from its start, the same way, as the only entry under
// entry_name. The descriptor stays open: its owner may hold locks on the file, and closing any
// descriptor of a file drops every lock that this process holds on it.
int pack_open_file(int source_fd, const QString& entry_name, const QString& archive_path,
                   existing_archive existing = existing_archive::replace);

// The sizes an archive gives for one entry.
struct entry_size {
    quint64 size;
    quint64 compressed;
};

// Whether an entry can be a database of this program that the disk has room for: not larger
// than the free bytes, a whole number of 512-byte pages (one at least), and not compressed to less
// than half.
bool may_hold_database(const entry_size& entry, quint64 free_bytes);

// The two unpacks of one database from an archive. Each writes one entry and nothing else of the
// archive: the first, in the archive's order, that is a plain file (not a folder, not a symbolic
// link) and whose name, without the folders it has in the archive, is the database's; it lands
// straight in folder, created when missing. Nothing is written when the archive fails libzip's
// consistency check or holds an entry that would land outside the folder, when it holds no such
// entry, when the entry cannot be a database that fits on the disk (may_hold_database), or when,
// compressed, it does not inflate to the size and checksum the archive claims; and nothing is
// left, not even a folder that the unpack made, when the write itself fails. The full path
// written, or "" when nothing was.

// A database unpacked: the full path written ("" when nothing was), and what it was unpacked from,
// read from the very file the unpack read, whatever took its place meanwhile.
struct unpacked_database {
    QString path;
    archive_origin origin;
};

// The working database of the database archive: the entry named file_name in any letter case at
// the top of the archive (not in a folder of it), written under the entry's own name.
unpacked_database unpack_working_database(const QString& archive_path, const QString& folder,
                                          const QString& file_name);

// What unpack_working_database would record of the archive as it lies there now, read from its
// directory alone; nothing when the archive cannot be opened or holds no such entry.
std::optional<archive_origin> working_database_origin(const QString& archive_path,
                                                      const QString& file_name);

// The database of a backup archive: the first entry whose name ends in ".mdb" in any letter case.
// It stays under the part-file name it was written to (part_files.h), a name of the program's own
// that no person's file has, so that the start's clean-up of the folder can tell it from anything
// else there: hidden, after the archive's own file name ("2026-12-14-9.fv" gives
// ".2026-12-14-9.mdb.fvpart-Ab12Cd"), taken only as far as part_file_stem lets it.
QString unpack_backup_database(const QString& archive_path, const QString& folder);

} // namespace fenvara
