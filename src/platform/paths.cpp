/*
 * Resolves paths relative to a run folder one step at a time. When an exact name does not exist, a
 * step takes the entry whose name matches it without regard to letter case. leads_inside and
 * file_behind judge paths by the real places that symbolic links lead to.
 */
#include "paths.h"

#include <QDir>
#include <QFileInfo>

namespace fenvara {

namespace {

QString stored_name(const QDir& folder, const QString& name) {
    // An exact match wins over any entry that differs only in case.
    if (QFileInfo::exists(folder.filePath(name))) {
        return name;
    }
    // Sorted, so that two stored names that differ only in case always resolve the same way.
    const QStringList entries = folder.entryList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString& entry : entries) {
        if (entry.compare(name, Qt::CaseInsensitive) == 0) {
            return entry;
        }
    }
    // Without a match the name stays as given, so the final file or folder check fails.
    return name;
}

} // namespace

QString resolve_path(const QString& run_folder, const QString& relative) {
    QString path = QDir(run_folder).absolutePath();
    const QStringList steps =
        QString(relative).replace(u'\\', u'/').split(u'/', Qt::SkipEmptyParts);
    for (const QString& step : steps) {
        path = QDir(path).filePath(stored_name(QDir(path), step));
    }
    return path;
}

std::optional<QString> find_file(const QString& run_folder, const QString& relative) {
    const QString path = resolve_path(run_folder, relative);
    if (QFileInfo(path).isFile()) {
        return path;
    }
    return std::nullopt;
}

std::optional<QString> find_folder(const QString& run_folder, const QString& relative) {
    const QString path = resolve_path(run_folder, relative);
    if (QFileInfo(path).isDir()) {
        return path;
    }
    return std::nullopt;
}

bool leads_inside(const QString& folder, const QString& root) {
    const QString real_root = QFileInfo(root).canonicalFilePath();
    QFileInfo place(folder);
    // A folder not yet created is judged by its nearest existing parent: "/r/new/sub" with only
    // "/r" present is checked as "/r".
    while (!place.exists() && !place.isRoot()) {
        place = QFileInfo(place.absolutePath());
    }
    const QString real = place.canonicalFilePath();
    // The added "/" keeps "/data2" from counting as inside "/data". A missing root gives an empty
    // path and never contains anything.
    return !real_root.isEmpty() &&
           (real == real_root || real.startsWith(real_root + QLatin1Char('/')));
}

QString file_behind(const QString& path) {
    const QFileInfo info(path);
    if (!info.isSymLink()) {
        return info.absoluteFilePath();
    }
    const QString canonical = info.canonicalFilePath();
    // A dangling link has no canonical path, so the target it names is returned instead.
    return canonical.isEmpty() ? info.symLinkTarget() : canonical;
}

} // namespace fenvara
