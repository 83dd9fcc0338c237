#pragma once

#include "core/login_state.h"

#include <QDialog>
#include <QString>

class QListWidget;
class QProgressBar;
class QPushButton;
class QLabel;

namespace fenvara {

struct app_context;
class action_label;

// Lists the tables of a backup archive and merges the ticked ones into the working database, for
// every user in per-user table mode. While a restore runs (button 返回's tag "开始恢复数据") a
// second restore, the tick toggle and every way of closing are refused; only a new login closes
// it then, and the table being merged goes back to how it was.
class restore_window final : public QDialog {
    Q_OBJECT

public:
    restore_window(app_context& ctx, QString archive);
    ~restore_window() override;

    void load_backup_table_list();
    void toggle_restore_checks();
    void restore_selected_tables();
    void close_restore_window();
    bool guard_restore_window_close();
    void release_backup_copy();

    bool is_busy() const;
    // The tag of 按钮_返回.
    const QString& busy_tag() const { return m_tag; }
    // The unpacked backup database this window opened ("" before the unpack).
    const QString& backup_copy_path() const { return m_backup_copy; }

    QListWidget* 选择列表框1;
    QLabel* 透明标签8;
    action_label* 透明标签_点我全选;
    action_label* 透明标签_点我恢复;
    QPushButton* 按钮_返回;
    QLabel* 透明标签_恢复表名称;
    QProgressBar* 进度条1;
    QLabel* 标签1;

protected:
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    void build_controls();
    void destroy_window();

    app_context& m_ctx;
    const login_watch m_login;
    const QString m_archive;
    QString m_backup_copy;
    QString m_tag;
};

// The menu item 恢复数据库: the administrator refused, the backup folder made when missing, an
// archive chosen in the file dialog, the window run modally, then the ledger refreshed.
void open_restore_window(app_context& ctx);

} // namespace fenvara
