#include "working_database.h"

#include "core/app_context.h"
#include "core/program_files.h"
#include "core/schema.h"
#include "platform/archive_origin.h"
#include "platform/password_hash.h"
#include "platform/paths.h"
#include "platform/zip_archive.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace fenvara {

namespace {

// Every stored spelling of the working database names the one working database (an archive that
// held two of them unpacked both): once the archive holds the file this run worked on, no other
// spelling may stay behind to be taken for it, and win over the archive, at the next start.
void remove_every_spelling(const QString& path) {
    const QFileInfo working(path);
    const QDir folder = working.absoluteDir();
    for (const QString& name : folder.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        if (name.compare(working.fileName(), Qt::CaseInsensitive) == 0) {
            QFile::remove(folder.filePath(name));
        }
    }
}

QString origin_record(const app_context& ctx) {
    return resolve_path(ctx.run_folder, program_files::working_origin);
}

QString archive_path(const app_context& ctx) {
    return resolve_path(ctx.run_folder, program_files::database_archive);
}

} // namespace

QString working_database_file(const app_context& ctx) {
    return ctx.working_database_path.isEmpty()
               ? resolve_path(ctx.run_folder, program_files::working_database)
               : ctx.working_database_path;
}

bool unpack_working_database_from_archive(app_context& ctx) {
    // A record left without its working database describes an archive that has been packed since.
    forget_working_database_origin(ctx);
    // Only the database itself is unpacked, under the name the archive gives it; whatever else the
    // archive holds stays in it.
    const unpacked_database unpacked = unpack_working_database(
        archive_path(ctx), resolve_path(ctx.run_folder, program_files::working_folder),
        program_files::working_database_name());
    if (unpacked.path.isEmpty()) {
        return false;
    }
    // Without the record a working database left behind by this run is kept as a backup file at
    // the next start instead of being taken again: nothing is lost, so the run goes on.
    write_archive_origin(origin_record(ctx), unpacked.origin);
    return true;
}

bool archive_is_origin_of_working_database(const app_context& ctx) {
    const std::optional<archive_origin> recorded = read_archive_origin(origin_record(ctx));
    return recorded && working_database_origin(archive_path(ctx),
                                               program_files::working_database_name()) == recorded;
}

void forget_working_database_origin(const app_context& ctx) {
    QFile::remove(origin_record(ctx));
}

void pack_working_database(app_context& ctx) {
    ctx.数据库连接1.close();
    const QString working = working_database_file(ctx);
    const QString archive = archive_path(ctx);
    if (pack_file(working, archive) != 1) {
        // The archive is as it was unpacked, so the next start takes this working database again.
        ctx.ui.message_box(QStringLiteral("数据无法存入数据库文件“") + file_behind(archive) +
                           QStringLiteral("”！本次的数据仍保留在“") + working +
                           QStringLiteral("”中，下次启动时将继续使用。"));
        return;
    }
    remove_every_spelling(working);
    forget_working_database_origin(ctx);
    // Between runs the working folder holds nothing: left empty, it goes with the file. One that
    // holds anything else stays whole, and so does a link.
    QDir().rmdir(QFileInfo(working).absolutePath());
}

void ensure_user_table(app_context& ctx) {
    if (count_tables_named(ctx.记录集1, user_table) != 0) {
        return;
    }
    // The table and its administrator come together: a table left without its administrator
    // would lock everybody out, since it is never made again.
    const QString hash = hash_password(ctx.config.default_admin_password, ctx.password_hash_cost);
    transaction seeded(ctx.数据库连接1);
    if (!hash.isEmpty() && ctx.数据库连接1.execute(user_table_create_statement()) &&
        ctx.数据库连接1.execute(
            QStringLiteral("insert into [用户表] ([用户名],[密码]) values (?,?)"),
            {administrator_name, hash})) {
        seeded.commit();
    }
}

} // namespace fenvara
