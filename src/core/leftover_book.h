#pragma once

#include <QString>

namespace fenvara {

struct app_context;

// What became of a working database that an earlier run left behind.
enum class leftover_outcome {
    // Packed into a backup file and removed.
    kept,
    // It does not open with the database password; it stays as it is.
    not_opened,
    // The backup file could not be made whole, or the book not removed after it; the book stays.
    not_kept,
};

struct leftover_keeping {
    leftover_outcome outcome;
    // The backup file's full path, once it is whole.
    QString backup_file;
};

// Keeps the working database that an earlier run left behind where the restore can bring its rows
// back: packed as a backup file into the backup folder (made when missing), under a name of the
// start's date and time that no file there has, never in place of one; the book is removed, with
// the files SQLite keeps beside it, only once that file is whole. It is opened first, so that a
// unit that the earlier run left half done is rolled back and the backup holds whole units only.
leftover_keeping keep_leftover_book(app_context& ctx, const QString& working);

} // namespace fenvara
