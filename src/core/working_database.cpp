#include "working_database.h"

#include "core/app_context.h"
#include "core/program_files.h"
#include "core/schema.h"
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

} // namespace

QString working_database_file(const app_context& ctx) {
    return ctx.working_database_path.isEmpty()
               ? resolve_path(ctx.run_folder, program_files::working_database)
               : ctx.working_database_path;
}

void pack_working_database(app_context& ctx) {
    ctx.数据库连接1.close();
    const QString working = working_database_file(ctx);
    const QString archive = resolve_path(ctx.run_folder, program_files::database_archive);
    if (pack_file(working, archive) == 1) {
        remove_every_spelling(working);
        // Between runs the working folder holds nothing: left empty, it goes with the file. One
        // that holds anything else stays whole, and so does a link.
        QDir().rmdir(QFileInfo(working).absolutePath());
    }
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
