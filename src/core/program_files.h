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
// Its own file name, the entry that the archive holds it under.
inline QString working_database_name() {
    return working_database.section(u'\\', -1);
}
// What the working database was unpacked from, written at the unpack beside it: a working database
// left behind by a run that never packed it is taken again only while the archive is still that
// one.
inline const QString working_origin = QStringLiteral("\\Data\\FV-tlk\\.Tolvik.origin");
inline const QString backup_folder = QStringLiteral("\\Beifei");
// Where a restore unpacks the chosen backup.
inline const QString restore_folder = QStringLiteral("\\Beifei\\fv-USE");
} // namespace program_files

} // namespace fenvara
