#include "backup.h"

#include "core/app_context.h"
#include "core/date_text.h"
#include "core/program_files.h"
#include "platform/part_files.h"
#include "platform/paths.h"
#include "platform/sql_identifier.h"
#include "platform/zip_archive.h"

#include <QDir>
#include <QFile>
#include <utility>

namespace fenvara {

namespace {

// The operator's rows of the current ledger table; 0 when the count cannot be read.
qint64 count_operator_ledger_rows(app_context& ctx) {
    qint64 count = 0;
    record_set& rows = ctx.记录集1;
    if (rows.open(QStringLiteral("select count(*) as [数量] from %1 where [操作员]=?")
                      .arg(quote_identifier(ctx.login.tables.ledger)),
                  {ctx.login.operator_name})) {
        rows.move_first();
        count = rows.read_int(QStringLiteral("数量"));
    }
    rows.close();
    return count;
}

// The temporary copy goes whatever happens, its journal with it: a backup leaves its archive or
// nothing.
class copy_remover {
public:
    explicit copy_remover(QString path) : m_path(std::move(path)) {}
    copy_remover(const copy_remover&) = delete;
    copy_remover& operator=(const copy_remover&) = delete;
    ~copy_remover() { remove_database_file(m_path); }

    static void remove_database_file(const QString& path) {
        QFile::remove(path);
        QFile::remove(path + QStringLiteral("-journal"));
    }

private:
    QString m_path;
};

} // namespace

QString backup_stamp(const QDateTime& moment) {
    return format_date_ymd(moment.date()) + u'-' + QString::number(moment.time().hour());
}

void backup_database(app_context& ctx) {
    if (is_administrator(ctx.login)) {
        ctx.ui.message_box(QStringLiteral("【系统管理员】不能备份数据库！"));
        return;
    }
    if (count_operator_ledger_rows(ctx) == 0) {
        ctx.ui.message_box(QStringLiteral("没有记录，不用备份数据！"));
        return;
    }
    QString folder;
    if (const auto found = find_folder(ctx.run_folder, program_files::backup_folder)) {
        folder = *found;
    } else {
        folder = resolve_path(ctx.run_folder, program_files::backup_folder);
        if (!QDir().mkpath(folder)) {
            return;
        }
    }
    const QString stamp = backup_stamp(ctx.os.now());
    const QString entry = stamp + QStringLiteral(".mdb");
    const QString archive = QDir(folder).filePath(stamp + QStringLiteral(".fv"));
    // The copy is written under the program's part-file name, so that one a killed backup left
    // is known for a leftover at the next start; in the archive it takes the stamp's name.
    const QString copy = part_file_name(QDir(folder).filePath(entry));

    // Stale: a copy an earlier version left under the stamp's own name when its pack failed in
    // this same hour, and one a killed backup left under the part-file name.
    copy_remover::remove_database_file(QDir(folder).filePath(entry));
    copy_remover::remove_database_file(copy);
    const copy_remover remover(copy);
    if (!ctx.数据库连接1.backup_to(copy, ctx.config.database_password)) {
        return;
    }
    // The pack writes beside the archive and renames over it, so an earlier archive of this stamp
    // stays whole until the new one is complete.
    if (pack_file(copy, archive, entry) != 1) {
        return;
    }
    ctx.ui.message_box(QStringLiteral("备份数据成功！"));
}

} // namespace fenvara
