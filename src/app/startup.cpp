#include "startup.h"

#include "core/app_context.h"
#include "core/leftover_book.h"
#include "core/main_frame.h"
#include "core/program_files.h"
#include "core/schema.h"
#include "core/working_database.h"
#include "maintenance/backup.h"
#include "platform/part_files.h"
#include "platform/paths.h"
#include "platform/run_lock.h"
#include "users/login_window.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>

namespace fenvara {

namespace {

void end_with_message(app_context& ctx, const QString& text, box_style style = box_style::ok,
                      const std::optional<QString>& title = std::nullopt) {
    ctx.ui.message_box(text, style, title);
    ctx.ui.end_program(0);
}

// Keeps every working database that an earlier run left behind (one for each spelling of its
// name) as a backup file and says where; the archive is then unpacked in its place. False when the
// program has ended: a book that cannot be kept stays as it is, and nothing goes on over it.
bool keep_leftover_books(app_context& ctx) {
    const QString archive = resolve_path(ctx.run_folder, program_files::database_archive);
    while (const std::optional<QString> working =
               find_file(ctx.run_folder, program_files::working_database)) {
        const leftover_keeping keeping = keep_leftover_book(ctx, *working);
        switch (keeping.outcome) {
        case leftover_outcome::kept:
            ctx.ui.message_box(
                QStringLiteral("上次运行留下的数据没有存入数据库文件“") + file_behind(archive) +
                QStringLiteral("”，而该文件此后可能已被更新。为免覆盖，上次运行的数据已另存为备份"
                               "文件“") +
                keeping.backup_file +
                QStringLiteral("”，请通过【系统设置】→【恢复数据库】找回其中的数据！"));
            break;
        case leftover_outcome::not_opened:
            end_with_message(ctx, QStringLiteral("连接数据库失败"));
            return false;
        case leftover_outcome::not_kept:
            end_with_message(ctx, QStringLiteral("上次运行留下的数据库“") + *working +
                                      QStringLiteral("”无法另存为备份文件，请检查后再运行！"));
            return false;
        }
    }
    return true;
}

// A working database left behind by an earlier run (killed, or its pack failed) is taken again
// while the archive is still the one it was unpacked from, and when the archive is gone, as it is
// then the only copy of the book. Where another run has packed the archive since (two run folders
// linked to one archive, a synced folder), the book is kept as a backup file instead, so that its
// exit never packs it over what that run wrote; so it is where its origin is not known. Otherwise
// the archive is unpacked. False when the program has ended.
bool bring_working_database_into_place(app_context& ctx) {
    const bool archive = find_file(ctx.run_folder, program_files::database_archive).has_value();
    const bool working = find_file(ctx.run_folder, program_files::working_database).has_value();
    if (working && (!archive || archive_is_origin_of_working_database(ctx))) {
        return true;
    }
    if (working && !keep_leftover_books(ctx)) {
        return false;
    }
    if (!archive) {
        end_with_message(ctx, QStringLiteral("程序运行需要的数据库文件不存在，请检查后再运行！"),
                         box_style::ok_question);
        return false;
    }
    if (!unpack_working_database_from_archive(ctx)) {
        end_with_message(ctx, QStringLiteral("解压系统文件失败，请重新运行！"));
        return false;
    }
    return true;
}

// Neither the unpack nor the database ever writes outside the run folder: the working folder (or
// its nearest folder that exists) lies inside it once every symbolic link is followed, and the
// working database is no link that the database would write through.
bool working_database_stays_inside_run_folder(const app_context& ctx) {
    return !QFileInfo(resolve_path(ctx.run_folder, program_files::working_database)).isSymLink() &&
           leads_inside(resolve_path(ctx.run_folder, program_files::working_folder),
                        ctx.run_folder);
}

// A restore unpacks the database of a backup into the restore folder under a part-file name and
// removes it when its window closes; a run ended while the window was open leaves that copy, with
// the files SQLite kept beside it, and the clean-up of part files takes them all. A person's own
// files there stay, and a restore folder that is a link (into a folder of the person's, say) is
// not followed at all. A folder left empty goes: it would only show first in the restore's file
// dialog.
void clear_restore_folder(const QString& folder) {
    if (QFileInfo(folder).isSymLink()) {
        return;
    }
    remove_part_files(folder);
    QDir().rmdir(folder);
}

// Each interrupted pack, unpack or backup leaves a part file, as large as the book, in the folder
// it wrote to: beside the archive (and beside the file a linked archive points to), in the
// working folder, the backup folder and the restore folder. Only files that carry the program's
// own marker go, with the files SQLite keeps beside a database opened under such a name; hidden
// files of earlier versions without it cannot be told from a person's own (".Tolvik.fv.backup")
// and stay.
void remove_leftover_part_files(const app_context& ctx) {
    const QFileInfo archive(resolve_path(ctx.run_folder, program_files::database_archive));
    remove_part_files(archive.absolutePath());
    if (archive.isSymLink()) {
        const QString behind = archive.canonicalFilePath();
        remove_part_files(
            QFileInfo(behind.isEmpty() ? archive.symLinkTarget() : behind).absolutePath());
    }
    remove_part_files(resolve_path(ctx.run_folder, program_files::working_folder));
    if (const auto backups = find_folder(ctx.run_folder, program_files::backup_folder)) {
        remove_part_files(*backups);
        clear_restore_folder(resolve_path(ctx.run_folder, program_files::restore_folder));
    }
}

// One run per archive, whatever the program is called and wherever it is started from: two runs
// on one archive (two run folders whose Data/Tolvik.fv links to one file, say) would each pack
// their own book over it at their exit, and the later one would wipe out what the other wrote.
// A start refused here has touched nothing. False when the program has ended.
bool hold_archive_for_this_run(app_context& ctx) {
    const QString archive = resolve_path(ctx.run_folder, program_files::database_archive);
    switch (ctx.archive_lock.take(archive)) {
    case run_lock_result::taken:
        return true;
    case run_lock_result::held_elsewhere:
        end_with_message(ctx, QStringLiteral("程序已经运行，不可重复启动!"), box_style::ok,
                         QString());
        return false;
    case run_lock_result::failed:
        break;
    }
    const QString lock_file = run_lock_path(archive);
    // With no folder for the archive and no working database there is no book that a second run
    // could share: the start goes on to say that the database is missing.
    if (!QFileInfo(lock_file).absoluteDir().exists() &&
        !find_file(ctx.run_folder, program_files::working_database)) {
        return true;
    }
    end_with_message(ctx, QStringLiteral("无法锁定数据库文件，锁文件“") + lock_file +
                              QStringLiteral("”不能创建或打开，请检查后再运行！"));
    return false;
}

} // namespace

bool is_another_instance_running(const os_services& os) {
    const running_process own = os.own_process();
    const QString own_name = QFileInfo(own.executable).fileName();
    // Only a copy that started before this one counts: two copies started at one instant would
    // each see the other and both give way. Of those, the archive's lock lets exactly one run.
    return std::ranges::any_of(os.running_processes(), [&](const running_process& process) {
        return process.started < own.started &&
               QFileInfo(process.executable).fileName() == own_name;
    });
}

void start_application(app_context& ctx) {
    if (is_another_instance_running(ctx.os)) {
        end_with_message(ctx, QStringLiteral("程序已经运行，不可重复启动!"), box_style::ok,
                         QString());
        return;
    }
    if (!hold_archive_for_this_run(ctx)) {
        return;
    }
    // Before anything is unpacked or seeded: a file read as the defaults where it says otherwise
    // would put every book in the shared tables, or seed an administrator nobody can log in as.
    if (!ctx.config.refusal.isEmpty()) {
        end_with_message(ctx, ctx.config.refusal);
        return;
    }
    ctx.file_dialog_folder = resolve_path(ctx.run_folder, program_files::backup_folder);
    ctx.login.start_time_text = ctx.os.now().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));

    if (!working_database_stays_inside_run_folder(ctx)) {
        end_with_message(ctx, QStringLiteral("连接数据库失败"));
        return;
    }
    remove_leftover_part_files(ctx);
    if (!bring_working_database_into_place(ctx)) {
        return;
    }
    // Opened under the name the file is stored with, whatever its letter case; that one path is
    // kept for the pack.
    const std::optional<QString> working =
        find_file(ctx.run_folder, program_files::working_database);
    if (!working || !ctx.数据库连接1.open(*working, ctx.config.database_password)) {
        end_with_message(ctx, QStringLiteral("连接数据库失败"));
        return;
    }
    ctx.working_database_path = *working;
    ctx.记录集1.attach(ctx.数据库连接1);
    ensure_user_table(ctx);
    ctx.login.tables_mode = ctx.config.mode;

    login_window login(ctx, login_reason::start_up);
    ctx.ui.run_modal(login);
    if (ctx.ui.program_ended()) {
        return;
    }
    provision_user_tables(ctx);
}

void exit_application(app_context& ctx) {
    // An exit from the tray can come while a restore is merging a table: that table goes back to
    // how it was before the restore began, so neither the backup nor the pack holds half of it.
    ctx.数据库连接1.roll_back_open_units();
    // However the backup ends or refuses, the exit goes on.
    if (ctx.login.loaded_row_count > 0 &&
        ctx.ui.message_box(QStringLiteral("是否备份数据库？"), box_style::yes_no_question,
                           QStringLiteral("备份数据库")) == box_answer::yes) {
        backup_database(ctx);
    }
    pack_working_database(ctx);
    if (ctx.frame != nullptr) {
        ctx.frame->remove_tray_icon();
    }
    ctx.ui.end_program(0);
}

} // namespace fenvara
