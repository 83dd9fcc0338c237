#include "restore_window.h"

#include "core/action_label.h"
#include "core/app_context.h"
#include "core/check_list.h"
#include "core/form_controls.h"
#include "core/ledger_view.h"
#include "core/program_files.h"
#include "core/spaces.h"
#include "core/working_database.h"
#include "maintenance/backup_merge.h"
#include "maintenance/backup_table_kinds.h"
#include "maintenance/stripes.h"
#include "platform/database_files.h"
#include "platform/paths.h"
#include "platform/zip_archive.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>

namespace fenvara {

namespace {

const QString busy = QStringLiteral("开始恢复数据");
const QString restored = QStringLiteral("已成功恢复数据");
const QString table_query = QStringLiteral("SELECT name FROM MSysObjects WHERE type=1 and flags=0");

// What the passes of one restore did with one table of the list.
struct merge_tally {
    bool ticked = false;
    bool merged = false;
    // The tables of the working database that a failed pass left as they were, less those that
    // another pass of the same table merged into (the one user table of every pass).
    QStringList failed_targets;
    QStringList merged_targets;

    void add(merge_result result, const QString& target) {
        ticked = true;
        if (result == merge_result::restored) {
            merged = true;
            merged_targets << target;
            failed_targets.removeAll(target);
        } else if (result == merge_result::not_restored &&
                   !merged_targets.contains(target, Qt::CaseInsensitive) &&
                   !failed_targets.contains(target, Qt::CaseInsensitive)) {
            failed_targets << target;
        }
    }
    // What the failure message names for the table: nothing when every pass restored it; in
    // shared table mode the table itself, as its one pass failed it whole; in per-user table mode
    // each table of a user that a failed pass left unchanged, for the other users' passes may
    // have committed their rows; the table itself when no pass met it.
    QStringList not_restored(table_mode mode) const {
        if (!ticked || (merged && failed_targets.isEmpty())) {
            return {};
        }
        if (mode == table_mode::per_user && !failed_targets.isEmpty()) {
            return failed_targets;
        }
        return {QString()};
    }
};

// A table of the list as it was ticked when the restore began.
struct chosen_table {
    QString name;
    std::optional<backup_table_kind> kind;
    merge_tally tally;
};

} // namespace

restore_window::restore_window(app_context& ctx, QString archive)
    : QDialog(nullptr), m_ctx(ctx), m_login(ctx.login), m_archive(std::move(archive)) {
    setObjectName(QStringLiteral("restore_window"));
    setWindowTitle(QStringLiteral("恢复数据"));
    setAccessibleName(windowTitle());
    setModal(true);
    setFixedSize(388, 276);
    build_controls();
    load_backup_table_list();
}

restore_window::~restore_window() {
    release_backup_copy();
}

void restore_window::build_controls() {
    标签1 = add_named_label(this, QStringLiteral("标签1"), QString(), QRect(-2, 0, 410, 244));
    选择列表框1 = new QListWidget(this);
    选择列表框1->setObjectName(QStringLiteral("选择列表框1"));
    选择列表框1->setGeometry(129, 3, 152, 187);
    选择列表框1->setAccessibleName(QStringLiteral("备份中的表"));
    透明标签8 = add_named_label(this, QStringLiteral("透明标签8"),
                                QStringLiteral("请选择右则要恢复数据的表"), QRect(10, 12, 112, 51));
    透明标签8->setWordWrap(true);
    透明标签_点我全选 = new action_label(this, QStringLiteral("透明标签_点我全选"),
                                         QStringLiteral("点我全选"), QRect(36, 79, 64, 64));
    透明标签_点我恢复 = new action_label(this, QStringLiteral("透明标签_点我恢复"),
                                         QStringLiteral("点我恢复数据"), QRect(294, 79, 79, 65));
    按钮_返回 = add_button(this, QStringLiteral("按钮_返回"), QStringLiteral("返回"),
                           QRect(311, 158, 46, 29));
    按钮_返回->setAccessibleName(按钮_返回->text());
    透明标签_恢复表名称 = add_named_label(this, QStringLiteral("透明标签_恢复表名称"), QString(),
                                          QRect(6, 197, 157, 16));
    // Backup table names carry user names: data, never markup.
    透明标签_恢复表名称->setTextFormat(Qt::PlainText);
    进度条1 = new QProgressBar(this);
    进度条1->setObjectName(QStringLiteral("进度条1"));
    进度条1->setGeometry(166, 194, 212, 20);
    进度条1->setAccessibleName(QStringLiteral("恢复进度"));
    进度条1->setValue(0);
    add_stripes(*this, 218);

    透明标签_点我全选->on_click([this] { toggle_restore_checks(); });
    透明标签_点我恢复->on_click([this] { restore_selected_tables(); });
    connect(按钮_返回, &QPushButton::clicked, this, [this] { close_restore_window(); });
}

void restore_window::load_backup_table_list() {
    // Only the database is unpacked, under a name of the program's own that the next start can
    // tell from a person's files, and only the one this unpack wrote is opened, never a file an
    // earlier restore left; without it the path is the folder itself, and the open fails.
    // A restore folder that is a link, or that leads out of the backup folder, is never written
    // through: the whole backup would land among the person's files, where no start clears it.
    const QString folder = resolve_path(m_ctx.run_folder, program_files::restore_folder);
    if (!QFileInfo(folder).isSymLink() &&
        leads_inside(folder, resolve_path(m_ctx.run_folder, program_files::backup_folder))) {
        m_backup_copy = unpack_backup_database(m_archive, folder);
    }
    const QString open_path = m_backup_copy.isEmpty() ? folder + u'/' : m_backup_copy;
    if (!m_ctx.数据库连接2.open(open_path, m_ctx.config.database_password)) {
        m_ctx.ui.message_box(QStringLiteral("连接数据库失败"));
        return;
    }
    m_ctx.记录集2.attach(m_ctx.数据库连接2);
    m_ctx.记录集2.open(table_query);
    if (!m_ctx.数据库连接2.execute(table_query)) {
        m_ctx.记录集2.close();
        return;
    }
    m_ctx.记录集2.move_first();
    for (int i = 0; i < m_ctx.记录集2.record_count(); ++i) {
        add_check_item(*选择列表框1, m_ctx.记录集2.read_text(0));
        m_ctx.记录集2.move_next();
    }
    m_ctx.记录集2.close();
}

bool restore_window::is_busy() const {
    return m_tag == busy;
}

void restore_window::toggle_restore_checks() {
    if (is_busy()) {
        return;
    }
    const std::optional<bool> tick = flip_select_all(*透明标签_点我全选);
    if (tick) {
        set_all_checks(*选择列表框1, *tick ? Qt::Checked : Qt::Unchecked);
    }
}

void restore_window::restore_selected_tables() {
    if (is_busy()) {
        m_ctx.ui.message_box(QStringLiteral("恢复数据时不可重复操作！"));
        return;
    }
    // The tables ticked now are the ones restored, in every pass: a tick changed while the run
    // goes on changes nothing.
    std::vector<chosen_table> chosen;
    for (int i = 0; i < 选择列表框1->count(); ++i) {
        const QListWidgetItem* item = 选择列表框1->item(i);
        if (item->checkState() == Qt::Checked) {
            chosen_table table{item->text(), classify_backup_table(item->text()), {}};
            // A table whose owner has no account meets no pass of its own, and is not restored.
            table.tally.ticked = table.kind.has_value();
            chosen.push_back(std::move(table));
        }
    }
    if (chosen.empty()) {
        m_ctx.ui.message_box(QStringLiteral("请选择要恢复备份的表！"));
        return;
    }
    m_tag = busy;
    connection& users_db = m_ctx.数据库连接_目标表;
    record_set& users = m_ctx.记录集_目标表;
    // The working database this run opened, under the name it is stored with.
    if (!users_db.open(working_database_file(m_ctx), m_ctx.config.database_password)) {
        m_ctx.ui.message_box(QStringLiteral("连接数据库失败"));
        // Ends at once: nothing packed, nothing offered; the next start finds the working
        // database where it is.
        m_ctx.ui.end_program(0);
        destroy_window();
        return;
    }
    users.attach(users_db);
    if (!users.open(QStringLiteral("SELECT * from [用户表] where [用户名]<>'系统管理员'"))) {
        users_db.close();
        m_tag.clear();
        return;
    }
    const qint64 start = m_ctx.os.milliseconds();
    users.move_first();
    const int passes = m_ctx.login.tables_mode == table_mode::per_user ? users.record_count() : 1;
    const merge_display display{透明标签_恢复表名称, 进度条1};
    // The program ended from the tray, or a new login closed the window: nothing more is merged.
    const auto stopped = [this] {
        return m_ctx.ui.program_ended() || m_login.ended();
    };
    // A table is restored only when no pass failed it and one pass merged it.
    for (int pass = 0; pass < passes && !stopped(); ++pass) {
        const QString restore_user = remove_all_spaces(users.read_text(QStringLiteral("用户名")));
        for (auto table = chosen.begin(); table != chosen.end() && !stopped(); ++table) {
            QCoreApplication::processEvents();
            if (table->kind && !stopped()) {
                table->tally.add(
                    merge_backup_table(m_ctx, display, restore_user, table->name, *table->kind),
                    merge_target_table(m_ctx.login.tables_mode, restore_user, *table->kind));
            }
        }
        users.move_next();
    }
    users.close();
    users_db.close();
    if (m_ctx.ui.program_ended()) {
        // Ended from the tray meanwhile: the working database is packed and closed.
        m_tag = restored;
        destroy_window();
        return;
    }
    if (m_login.ended()) {
        // The new login closed the window and took the table in hand back: its operator is told
        // nothing of this run.
        m_tag.clear();
        destroy_window();
        return;
    }
    const qint64 elapsed = m_ctx.os.milliseconds() - start;
    m_tag = restored;
    QStringList failed_tables;
    for (const chosen_table& table : chosen) {
        for (const QString& name : table.tally.not_restored(m_ctx.login.tables_mode)) {
            const QString shown = name.isEmpty() ? table.name : name;
            if (!failed_tables.contains(shown, Qt::CaseInsensitive)) {
                failed_tables << shown;
            }
        }
    }
    if (!failed_tables.isEmpty()) {
        m_ctx.ui.message_box(QStringLiteral("恢复数据失败！以下表没有改动：") +
                             failed_tables.join(QStringLiteral("、")));
    } else {
        m_ctx.ui.message_box(QStringLiteral("已成功恢复数据！共用 ") + QString::number(elapsed) +
                             QStringLiteral(" 毫秒"));
    }
    // The ledger is refreshed once, by the opener once the window has gone: a second fill of a
    // large book would only repeat the first.
    destroy_window();
}

bool restore_window::guard_restore_window_close() {
    if (!is_busy()) {
        return true;
    }
    if (m_login.ended()) {
        // A new login closes the window amid a run: the table being merged goes back to how it
        // was before the new operator's first write, and the run stops at its next step.
        m_ctx.数据库连接1.roll_back_open_units();
        return true;
    }
    m_ctx.ui.message_box(QStringLiteral("正在恢复数据请稍候！"));
    return false;
}

void restore_window::close_restore_window() {
    if (guard_restore_window_close()) {
        destroy_window();
    }
}

void restore_window::release_backup_copy() {
    m_ctx.记录集2.close();
    m_ctx.数据库连接2.close();
    // Everything the unpack wrote goes, whatever happened: the database and the files SQLite kept
    // beside it; and the folder, once nothing else is in it.
    if (!m_backup_copy.isEmpty()) {
        remove_database_file(m_backup_copy);
        m_backup_copy.clear();
        QDir().rmdir(resolve_path(m_ctx.run_folder, program_files::restore_folder));
    }
}

void restore_window::destroy_window() {
    // A run that a new login closed still holds the backup copy open until its next step; it
    // releases the copy as it stops.
    if (!is_busy()) {
        release_backup_copy();
    }
    done(QDialog::Accepted);
}

void restore_window::closeEvent(QCloseEvent* event) {
    if (!guard_restore_window_close()) {
        event->ignore();
        return;
    }
    if (!is_busy()) {
        release_backup_copy();
    }
    QDialog::closeEvent(event);
}

void restore_window::reject() {
    // Esc: the same as 返回.
    close_restore_window();
}

void open_restore_window(app_context& ctx) {
    if (is_administrator(ctx.login)) {
        ctx.ui.message_box(QStringLiteral("【系统管理员】不能恢复数据库！"));
        return;
    }
    if (!find_folder(ctx.run_folder, program_files::backup_folder)) {
        QDir().mkpath(resolve_path(ctx.run_folder, program_files::backup_folder));
        return;
    }
    const QString archive = ctx.ui.open_file(nullptr, QString(), ctx.file_dialog_folder,
                                             QStringLiteral("数据库文件(*.fv)"));
    if (archive.isEmpty()) {
        return;
    }
    const login_watch login(ctx.login);
    {
        restore_window window(ctx, archive);
        ctx.ui.run_modal(window);
    }
    // A new login that closed the window has filled the ledger for its own operator.
    if (!ctx.ui.program_ended() && !login.ended()) {
        refresh_ledger(ctx);
    }
}

} // namespace fenvara
