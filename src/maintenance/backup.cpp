#include "backup.h"

#include "core/app_context.h"
#include "core/backup_folder.h"
#include "core/date_text.h"
#include "platform/database_archive.h"
#include "platform/database_files.h"
#include "platform/sql_identifier.h"

#include <QDir>
#include <utility>

namespace fenvara {

namespace {

// Whether the operator has a row in the current ledger table: the look-up stops at the first one.
// A look-up that cannot be made finds none.
bool operator_has_ledger_row(app_context& ctx) {
    record_set& rows = ctx.记录集1;
    const bool found = rows.open(QStringLiteral("select 1 as [有] from %1 where [操作员]=? limit 1")
                                     .arg(quote_identifier(ctx.login.tables.ledger)),
                                 {ctx.login.operator_name}) &&
                       rows.record_count() > 0;
    rows.close();
    return found;
}

} // namespace

QString backup_stamp(const QDateTime& moment) {
    return format_date_ymd(moment.date()) + u'-' + QString::number(moment.time().hour());
}

void backup_database(app_context& ctx) {
    if (is_administrator(ctx.login)) {
        ctx.ui.message_box(QStringLiteral("【系统管理员】不能备份数据库！"));
        return;
    }
    if (!operator_has_ledger_row(ctx)) {
        ctx.ui.message_box(QStringLiteral("没有记录，不用备份数据！"));
        return;
    }
    // While the connection holds a lock on the working file, or works in write-ahead mode, the
    // pack cannot read the file safely: the backup fails as a failed pack does, silently, before
    // anything is made or written.
    if (!may_pack_open_database(ctx.数据库连接1)) {
        return;
    }
    const std::optional<QString> made = backup_folder_made(ctx.run_folder);
    if (!made) {
        return;
    }
    const QString& folder = *made;
    const QString stamp = backup_stamp(ctx.os.now());
    const QString archive = QDir(folder).filePath(stamp + QStringLiteral(".fv"));
    // The working file is encrypted with the database key already: packed as it lies, under the
    // name the restore looks for, while no write can change it. The pack writes beside the archive
    // and renames over it, so an earlier archive of this stamp stays whole until the new one is
    // complete, and a failed pack leaves nothing behind.
    if (pack_open_database(ctx.数据库连接1, stamp + QStringLiteral(".mdb"), archive) != 1) {
        return;
    }
    // An earlier version packed a copy of the database made beside the archive and left it there
    // when the pack failed; the archive now holds the database, so the copy is of no more use.
    remove_database_file(QDir(folder).filePath(stamp + QStringLiteral(".mdb")));
    ctx.ui.message_box(QStringLiteral("备份数据成功！"));
}

} // namespace fenvara
