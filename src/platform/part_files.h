#pragma once

#include <QString>

namespace fenvara {

// Files that the program writes under a name of its own before they are whole (a pack, an
// unpack), and the restore's copy of a backup's database, which is of use only while the restore
// window is open, carry one marker that no other program uses: hidden, named after the file they
// become, ending in ".fvpart-" and six letters or digits (and, for an archive of more than 4 GiB,
// the temporary file that libzip writes for it, that name plus "." and six more). Only such files
// are ever removed as leftovers, so a person's own ".Tolvik.fv.backup", "mine.mdb" or a synced
// copy of another machine stays where it is.

// The pattern of a unique part file beside target, for QTemporaryFile.
QString part_file_template(const QString& target);

// A name for a part file taken from text that the program does not control (a backup's file
// name): only its ASCII letters, digits, "-", "_" and "." stay, at most 64 of them, so that the
// part file's name always matches is_part_file_name (a line break would not) and stays short
// enough for the file system; fallback when nothing stays.
QString part_file_stem(const QString& text, const QString& fallback);

// True for a file name that carries the marker.
bool is_part_file_name(const QString& file_name);

// Removes every part file in the folder, what an interrupted pack, unpack or backup left, with the
// files SQLite keeps beside a database that was opened under such a name (its journal, its
// write-ahead log and the log's index). A link among them is removed as a link, never followed.
void remove_part_files(const QString& folder);

} // namespace fenvara
