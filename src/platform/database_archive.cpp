#include "database_archive.h"

#include "connection.h"

#include <QFile>

namespace fenvara {

bool may_pack_open_database(connection& db) {
    // Closing the pack's descriptor would drop for the whole process a lock that the connection
    // holds (an open unit, a statement amid its rows); in write-ahead mode the connection holds
    // one for as long as it is open, and the main file alone is not the whole database there.
    return db.is_open() && !db.holds_lock() && db.commits_land_in_main_file();
}

int pack_open_database(connection& db, const QString& entry_name, const QString& archive_path,
                       existing_archive existing) {
    if (!may_pack_open_database(db)) {
        return 0;
    }
    // Opened before the read transaction takes its lock and closed only after it has let go:
    // closing a descriptor of the file while the lock is held would drop the lock for the whole
    // process, and another writer could then change the file under the pack.
    QFile file(db.file_path());
    if (!file.open(QIODevice::ReadOnly)) {
        return 0;
    }
    const read_transaction unchanged(db);
    if (!unchanged.started()) {
        return 0;
    }
    return pack_open_file(file.handle(), entry_name, archive_path, existing);
}

} // namespace fenvara
