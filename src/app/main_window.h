#pragma once

#include "core/ledger_grid.h"
#include "core/main_frame.h"

#include <QMainWindow>
#include <QSystemTrayIcon>
#include <memory>

class QAction;
class QLabel;
class QMenu;
class QStatusBar;
class QTableView;
class QTimer;
class QToolBar;

namespace fenvara {

struct app_context;
class rollup_menu;

// The program's first window: menus, toolbar, roll-up menu, the ledger grid with its totals grid,
// the status bar with its greeting, and the tray icon.
class main_window final : public QMainWindow, public main_frame {
    Q_OBJECT

public:
    // The width the window was drawn for, and the narrowest it may be.
    static constexpr int design_width = 769;

    explicit main_window(app_context& ctx);
    ~main_window() override;

    int client_width() const override;
    int rollup_menu_width() const override;
    void show_tray_icon() override;
    void remove_tray_icon() override;
    void close_task_windows(const QWidget& keep) override;

    void lay_out_main_window();
    // Remembers normal or maximised; with a tray, a minimised window hides into it.
    void follow_window_state();
    void hide_main_window_to_tray();
    void handle_tray_icon(QSystemTrayIcon::ActivationReason reason);
    void update_status_greeting();
    void run_rollup_menu_item(int group, int item);

    QToolBar* 工具条1;
    rollup_menu* 卷帘式菜单1;
    QTableView* 高级表格1;
    QTableView* 高级表格_尾;
    QStatusBar* 状态条1;
    QLabel* 状态条1_文本; // the status bar's one text part
    QTimer* 时钟1;
    QAction* 重新登录;
    QAction* 帮助主题;
    QAction* 关于;
    // Not on the menu bar: the tray icon pops it up.
    QMenu* 退出;
    QAction* 退出系统;
    QSystemTrayIcon* 托盘图标;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void build_menu_bar();
    void build_tray();
    void build_grids(QWidget& centre);

    app_context& m_ctx;
    std::unique_ptr<ledger_grid> m_grid;
    // The time used, counted by the greeting's ticks since the program started.
    int m_seconds = 0;
    int m_minutes = 0;
    int m_hours = 0;
};

} // namespace fenvara
