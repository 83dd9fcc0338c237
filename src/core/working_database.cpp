#include "working_database.h"

#include "core/app_context.h"
#include "core/program_files.h"
#include "core/schema.h"
#include "platform/password_hash.h"
#include "platform/paths.h"
#include "platform/zip_archive.h"

#include <QFile>

namespace fenvara {

void pack_working_database(app_context& ctx) {
    ctx.数据库连接1.close();
    const QString working = resolve_path(ctx.run_folder, program_files::working_database_at_pack);
    const QString archive = resolve_path(ctx.run_folder, program_files::database_archive);
    if (pack_file(working, archive) == 1) {
        QFile::remove(working);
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
