#pragma once

#include <QString>
#include <QStringList>

namespace fenvara {

// Packs one file into an archive, as its only entry under the file's own name. The new archive is
// written beside the old one and renamed over it only once complete, so an interrupted pack leaves
// the previous archive as it was. 1 on success, 0 otherwise.
// When the archive is a symbolic link, the file it points to is replaced the same way (the new
// archive is written in that file's folder) and the link stays.
int pack_file(const QString& file_path, const QString& archive_path);

// Packs the file open at source_fd, from its start, the same way, as the only entry under
// entry_name. The descriptor stays open: its owner may hold locks on the file, and closing any
// descriptor of a file drops every lock that this process holds on it.
int pack_open_file(int source_fd, const QString& entry_name, const QString& archive_path);

// Unpacks every entry of an archive into a folder, creating the folder when it is missing. An
// entry whose name would land outside the folder (absolute, or with a ".." step) fails the whole
// unpack before anything is written; files appear only once every entry has been read in full.
// 1 on success, 0 otherwise. written, when given, receives the full path of every file the unpack
// wrote, in the archive's order (left empty on failure).
int unpack_archive(const QString& archive_path, const QString& folder,
                   QStringList* written = nullptr);

// Removes the part files that an interrupted pack or unpack left beside a file (beside the file a
// symbolic link points to, too): hidden, named after the file, never renamed over it.
void remove_part_files(const QString& target_path);

} // namespace fenvara
