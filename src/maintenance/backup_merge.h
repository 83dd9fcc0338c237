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
// the kind (under the table mode and, in per-user table mode, of the restore user). A row counts
// as present when a row the target held before the call has the same cleaned values in the kind's
// compared fields; present rows are left alone and nothing is deleted. The cash kind sets an
// operator's balance to the backup's instead. Reads the backup through 记录集2 (open on the
// unpacked backup), the working database through the shared pair. Stops after the current row
// once the program has ended.
void merge_backup_table(app_context& ctx, const merge_display& display, const QString& restore_user,
                        const QString& backup_table, backup_table_kind kind);

} // namespace fenvara
