/*
 * Gives the backup folder below the run folder. An existing one is kept under the spelling
 * find_folder matched; otherwise the resolved path is made with any missing parents.
 */
#include "backup_folder.h"

#include "core/program_files.h"
#include "platform/paths.h"

#include <QDir>

namespace fenvara {

std::optional<QString> backup_folder_made(const QString& run_folder) {
    if (const auto found = find_folder(run_folder, program_files::backup_folder)) {
        return found;
    }
    const QString folder = resolve_path(run_folder, program_files::backup_folder);
    if (!QDir().mkpath(folder)) {
        return std::nullopt;
    }
    return folder;
}

} // namespace fenvara
