#pragma once

#include "maintenance/backup_table_kinds.h"
#include "platform/settings.h"

#include <QString>

class QLabel;
class QProgressBar;

namespace fenvara {

struct app_context;

// Where a merge shows its progress: the restore window's status label and progress bar.
struct merge_display {
    QLabel* status = nullptr;
    QProgressBar* progress = nullptr;
};

// How one call of the merge ended.
enum class merge_result {
    restored,     // every row of the backup table that the target lacked was written
    not_restored, // nothing of the table was written
    // Per-user table mode: the table of another user, merged in that user's pass only.
    another_users_table,
};

// The table of the working database that a backup table of the kind merges into: in per-user
// table mode the restore user's own table of the kind, but one user table for all.
QString merge_target_table(table_mode mode, const QString& restore_user, backup_table_kind kind);

// Brings the rows of one backup table that the working database lacks into the target table of
// the kind (under the table mode and, in per-user table mode, of the restore user). Rows are
// compared by their cleaned values in the kind's compared fields, amounts in whole cents. Ledger
// rows and bank movements are counted copy by copy: afterwards the target holds every row value at
// least as often as the backup does. The other kinds are sets: a value the target held before the
// call is present. Present rows are left alone and nothing is deleted; the cash kind sets an
// operator's balance to the backup's instead. In per-user table mode a table named after a user
// merges only into that user's own table. Reads the backup through the second connection (open on
// the unpacked backup), one row at a time, and writes the working database through the shared
// connection.
// The table is merged whole or not at all, in one transaction. Not restored, with nothing of it
// written: a backup that lacks the table; a backup table that cannot be read whole (its query or a
// row fails, a column the kind reads is missing); a row the book would refuse from a person (an
// amount that is no number, or not one of the book's range, a date that is no YYYY-MM-DD day, a
// text where no text is, a text longer than its column, an account that the accounts window would
// refuse and the target does not hold); rows that would take an operator's book or a card out of
// the range of amounts that its sums hold, with the rows already there; a target that cannot be
// read whole while its rows are counted; any statement the working database refuses, its commit
// included; an exit from the tray meanwhile (the exit rolls the table back); a new login meanwhile
// (the restore window that it closes rolls the table back).
merge_result merge_backup_table(app_context& ctx, const merge_display& display,
                                const QString& restore_user, const QString& backup_table,
                                backup_table_kind kind);

} // namespace fenvara
