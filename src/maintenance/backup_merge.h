#pragma once

#include "maintenance/backup_table_kinds.h"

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

// Brings the rows of one backup table that the working database lacks into the target table of
// the kind (under the table mode and, in per-user table mode, of the restore user). Rows are
// compared by their cleaned values in the kind's compared fields, amounts in whole cents. Ledger
// rows and bank movements are counted copy by copy: afterwards the target holds every row value at
// least as often as the backup does. The other kinds are sets: a value the target held before the
// call is present. Present rows are left alone and nothing is deleted; the cash kind sets an
// operator's balance to the backup's instead. In per-user table mode a table named after a user
// merges only into that user's own table. The table is merged in one transaction: an exit from
// the tray meanwhile rolls it back (the exit does), and the merge stops there. Reads the backup
// through the second connection (open on the unpacked backup), one row at a time, and writes the
// working database through the shared connection.
// False when the table could not be merged whole (its backup rows could not all be read, or the
// working database refused the commit): then nothing of it was written.
bool merge_backup_table(app_context& ctx, const merge_display& display, const QString& restore_user,
                        const QString& backup_table, backup_table_kind kind);

} // namespace fenvara
