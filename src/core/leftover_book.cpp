#include "leftover_book.h"

#include "core/app_context.h"
#include "core/backup_folder.h"
#include "core/program_files.h"
#include "platform/database_archive.h"
#include "platform/database_files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <optional>

namespace fenvara {

namespace {

bool name_taken(const QString& path) {
    // A link that leads nowhere takes the name too.
    const QFileInfo info(path);
    return info.exists() || info.isSymLink();
}

// "leftover-2026-12-14-093000.fv", or with "-2", "-3" and so on where that is taken. The name is
// no backup stamp, so a backup made within the same hour never replaces it.
std::optional<QString> free_backup_name(const QString& folder, const QDateTime& moment) {
    const QString stem =
        QStringLiteral("leftover-") + moment.toString(QStringLiteral("yyyy-MM-dd-HHmmss"));
    constexpr int tries = 1000;
    for (int number = 1; number <= tries; ++number) {
        const QString name = stem + (number == 1 ? QString() : u'-' + QString::number(number)) +
                             QStringLiteral(".fv");
        const QString path = QDir(folder).filePath(name);
        if (!name_taken(path)) {
            return path;
        }
    }
    return std::nullopt;
}

} // namespace

leftover_keeping keep_leftover_book(app_context& ctx, const QString& working) {
    connection book;
    if (!book.open(working, ctx.config.database_password)) {
        return {leftover_outcome::not_opened, {}};
    }
    const std::optional<QString> folder = backup_folder_made(ctx.run_folder);
    const std::optional<QString> backup =
        folder ? free_backup_name(*folder, ctx.os.now()) : std::nullopt;
    // Under the name the start unpacks: put in place of the archive by hand, the file serves as
    // the book itself.
    if (!backup || pack_open_database(book, program_files::working_database_name(), *backup,
                                      existing_archive::keep) != 1) {
        return {leftover_outcome::not_kept, {}};
    }
    book.close();
    remove_database_file(working);
    if (QFileInfo::exists(working)) {
        // The book stays where it was, so its copy goes: every later start would otherwise add
        // one more copy of the same book.
        QFile::remove(*backup);
        return {leftover_outcome::not_kept, {}};
    }
    return {leftover_outcome::kept, *backup};
}

} // namespace fenvara
