#pragma once

#include <QString>

namespace fenvara {

// Paths below the run folder, spelled as the program has always spelled them; the spellings differ
// in letter case and all resolve to the file that exists.
namespace program_files {
inline const QString database_archive = QStringLiteral("\\Data\\Tolvik.fv");
inline const QString working_folder = QStringLiteral("\\Data\\FV-tlk");
// Start-up resolves the working database once and keeps the path in the application context;
// everything later uses that path, so two stored files that differ only in letter case never get
// mixed up.
inline const QString working_database = QStringLiteral("\\Data\\FV-tlk\\Tolvik.mdb");
inline const QString backup_folder = QStringLiteral("\\Beifei");
// Where a restore unpacks the chosen backup.
inline const QString restore_folder = QStringLiteral("\\Beifei\\fv-USE");
} // namespace program_files

} // namespace fenvara
