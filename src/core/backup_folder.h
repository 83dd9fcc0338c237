#pragma once

#include <QString>
#include <optional>

namespace fenvara {

// The backup folder below the run folder, under the name it is stored with, made when missing;
// nothing when it cannot be made.
std::optional<QString> backup_folder_made(const QString& run_folder);

} // namespace fenvara
