#include "database_archive.h"

#include "connection.h"
#include "zip_archive.h"

#include <QFile>

namespace fenvara {

int pack_open_database(connection& db, const QString& entry_name, const QString& archive_path) {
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
    return pack_open_file(file.handle(), entry_name, archive_path);
}

} // namespace fenvara
