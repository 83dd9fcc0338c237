#pragma once

#include <QString>

namespace fenvara {

// Paths below the run folder, spelled as the program has always spelled them; the spellings differ
// in letter case and all resolve to the file that exists.
namespace program_files {
inline const QString database_archive = QStringLiteral("\\Data\\Tolvik.fv");
inline const QString working_folder = QStringLiteral("\\Data\\FV-tlk");
inline const QString working_database = QStringLiteral("\\Data\\FV-tlk\\Tolvik.mdb");
inline const QString working_database_at_pack = QStringLiteral("\\Data\\FV-tlk\\Tolvik.MDB");
inline const QString working_database_for_provisioning =
    QStringLiteral("\\data\\fv-tlk\\Tolvik.mdb");
inline const QString backup_folder = QStringLiteral("\\Beifei");
} // namespace program_files

} // namespace fenvara
