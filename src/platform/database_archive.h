#pragma once

#include <QString>

namespace fenvara {

class connection;

// Packs the database that db has open into an archive, as its only entry under entry_name, straight
// from the file as it lies on disk (still encrypted with its key) while a read transaction keeps
// every writer out; the same pack as pack_file, with the earlier archive kept whole until the new
// one is complete. 1 on success, 0 otherwise, also when the transaction cannot be started.
int pack_open_database(connection& db, const QString& entry_name, const QString& archive_path);

} // namespace fenvara
