#pragma once

#include "zip_archive.h"

#include <QString>

namespace fenvara {

class connection;

// Whether pack_open_database may open a second descriptor of the file that db has open: only while
// the connection holds no lock on it and the database does not work in write-ahead mode.
bool may_pack_open_database(connection& db);

// Packs the database that db has open into an archive, as its only entry under entry_name, straight
// from the file as it lies on disk (still encrypted with its key) while a read transaction keeps
// every writer out; the same pack as pack_file, with the earlier archive kept whole until the new
// one is complete. 1 on success, 0 otherwise: also, with nothing opened or written, when
// may_pack_open_database says no.
int pack_open_database(connection& db, const QString& entry_name, const QString& archive_path,
                       existing_archive existing = existing_archive::replace);

} // namespace fenvara
