#pragma once

#include <QString>
#include <optional>

namespace fenvara {

// Joins the run folder and a relative path written with either slash ("\Data\FV-tlk\Tolvik.MDB"),
// taking each step under the name it is stored with when one exists that differs only in letter
// case. Steps that do not exist keep the given spelling.
QString resolve_path(const QString& run_folder, const QString& relative);

// The full path of an existing file, found ignoring letter case; nothing when there is none.
std::optional<QString> find_file(const QString& run_folder, const QString& relative);

// The full path of an existing folder, found ignoring letter case; nothing when there is none.
std::optional<QString> find_folder(const QString& run_folder, const QString& relative);

// Whether what is written into folder stays inside root (root itself included) once every symbolic
// link on the way is followed: the folder itself, or, while it does not exist, the nearest folder
// above it that does. False when root does not exist.
bool leads_inside(const QString& folder, const QString& root);

// The file that a path names: a symbolic link is followed to its end, so that a pack over it
// writes the file it points to and the link stays a link.
QString file_behind(const QString& path);

} // namespace fenvara
