#pragma once

#include "shell/ledger_grid.h"
#include "shell/main_frame.h"

#include <QMainWindow>
#include <QSystemTrayIcon>
#include <memory>

class QAction;
class QLabel;
class QMenu;
class QStatusBar;
class QTableView;
class QToolBar;

namespace fenvara {

struct app_context;

// The program's first window: the ledger grid with its totals grid, the menus, the status bar
// and the tray icon.
class main_window final : public QMainWindow, public main_frame {
    Q_OBJECT

public:
    explicit main_window(app_context& ctx);
    ~main_window() override;

    int client_width() const override;
    int rollup_menu_width() const override;
    void show_tray_icon() override;
    void remove_tray_icon() override;

    void hide_main_window_to_tray();
    void handle_tray_icon(QSystemTrayIcon::ActivationReason reason);

    QToolBar* 工具条1;
    QTableView* 高级表格1;
    QTableView* 高级表格_尾;
    QStatusBar* 状态条1;
    QLabel* 状态条1_文本; // the status bar's one text part
    QMenu* 登录设置;
    QAction* 重新登录;
    // Not on the menu bar: the tray icon pops it up.
    QMenu* 退出;
    QAction* 退出系统;
    QSystemTrayIcon* 托盘图标;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    app_context& m_ctx;
    std::unique_ptr<ledger_grid> m_grid;
};

} // namespace fenvara
