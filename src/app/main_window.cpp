/*
 * Builds the main window: a toolbar, a roll-up menu and the ledger grid side by side, a status
 * bar, the menu bar and a tray icon. Every menu and roll-up item hands the shared app_context to a
 * function defined elsewhere that opens the window or does the job. The constructor stores itself
 * and the grid in the context as its last steps, and the destructor clears both, so other code
 * reaches them only while this window exists. Closing the window hides it to the tray when a tray
 * exists and ends the program otherwise.
 */
#include "main_window.h"

#include "app/about_window.h"
#include "app/help_file.h"
#include "app/period_views.h"
#include "app/pictures.h"
#include "app/rollup_menu.h"
#include "app/startup.h"
#include "app/toolbar.h"
#include "banks/bank_card_window.h"
#include "banks/cash_initial_window.h"
#include "banks/deposit_window.h"
#include "book/category_windows.h"
#include "core/app_context.h"
#include "core/browse_steps.h"
#include "core/ledger_view.h"
#include "maintenance/backup.h"
#include "maintenance/clear_data_window.h"
#include "maintenance/restore_window.h"
#include "query/batch_window.h"
#include "query/query_window.h"
#include "users/login_window.h"
#include "users/password_window.h"
#include "users/user_accounts_window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QHeaderView>
#include <QLabel>
#include <QMenuBar>
#include <QStatusBar>
#include <QTableView>
#include <QTimer>

namespace fenvara {

namespace {

// The roll-up menu spans x 5 to 101 (it is 96 wide), leaving a 3-pixel gap before the grid at x
// 104.
constexpr int rollup_left = 5;
constexpr int grid_left = 104;
// The totals strip sits at y 242, right under the 242-high grid, so it ends at y 266, level with
// the 266-high roll-up menu.
constexpr int totals_height = 24;

} // namespace

main_window::main_window(app_context& ctx) : m_ctx(ctx) {
    setObjectName(QStringLiteral("main_window"));
    setWindowTitle(QStringLiteral("FenvaraV2003"));
    setWindowIcon(program_icon());
    setGeometry(50, 50, design_width, 433);
    // The window starts at the design width and may grow but never shrink below it.
    setMinimumWidth(design_width);

    工具条1 = make_toolbar(m_ctx, *this);
    addToolBar(Qt::TopToolBarArea, 工具条1);

    auto* centre = new QWidget(this);
    setCentralWidget(centre);
    卷帘式菜单1 = new rollup_menu(centre);
    卷帘式菜单1->setGeometry(rollup_left, 0, 96, 266);
    connect(卷帘式菜单1, &rollup_menu::item_clicked, this,
            [this](int group, int item) { run_rollup_menu_item(group, item); });
    build_grids(*centre);

    状态条1 = new QStatusBar(this);
    状态条1->setObjectName(QStringLiteral("状态条1"));
    状态条1_文本 = new QLabel(状态条1);
    // The greeting carries the user's name, which is data, never markup.
    状态条1_文本->setTextFormat(Qt::PlainText);
    状态条1->addWidget(状态条1_文本, 1);
    setStatusBar(状态条1);
    状态条1->setAccessibleName(QStringLiteral("状态条"));

    build_menu_bar();
    build_tray();

    // Ticks every 1000 ms, and each tick rewrites the status greeting.
    时钟1 = new QTimer(this);
    时钟1->setObjectName(QStringLiteral("时钟1"));
    时钟1->setInterval(1000);
    connect(时钟1, &QTimer::timeout, this, [this] { update_status_greeting(); });
    时钟1->start();

    // These are set only after every child exists, so nothing that reads the context sees a
    // half-built frame or grid.
    m_ctx.frame = this;
    m_ctx.grid = m_grid.get();
}

main_window::~main_window() {
    // m_grid is destroyed after this body runs, so the context pointers are cleared before the
    // grid goes away.
    m_ctx.frame = nullptr;
    m_ctx.grid = nullptr;
}

void main_window::build_grids(QWidget& centre) {
    高级表格1 = new QTableView(&centre);
    高级表格1->setObjectName(QStringLiteral("高级表格1"));
    高级表格1->setGeometry(grid_left, 0, 625, 242);
    高级表格_尾 = new QTableView(&centre);
    高级表格_尾->setObjectName(QStringLiteral("高级表格_尾"));
    高级表格_尾->setGeometry(grid_left, 242, 631, totals_height);
    // Readers announce the two grids by what they list.
    高级表格1->setAccessibleName(QStringLiteral("收支明细"));
    高级表格_尾->setAccessibleName(QStringLiteral("合计"));
    // One ledger_grid drives both views, the rows and the totals strip, and this window owns it.
    m_grid = std::make_unique<ledger_grid>(*高级表格1, *高级表格_尾);
    // A double click anywhere on the grid modifies the cursor row; one on the header row puts the
    // cursor there first, as a click on any row does.
    高级表格1->viewport()->installEventFilter(this);
    connect(高级表格1->horizontalHeader(), &QHeaderView::sectionDoubleClicked, this, [this] {
        m_grid->set_cursor(0);
        open_entry_window_on_current_row(m_ctx, *this);
    });
}

void main_window::build_menu_bar() {
    menuBar()->setAccessibleName(QStringLiteral("主菜单"));
    const auto add_menu = [this](const QString& title) {
        QMenu* menu = menuBar()->addMenu(title);
        menu->setObjectName(title);
        return menu;
    };
    // Each item runs its handler; every item's objectName is its caption.
    const auto add_item = [this](QMenu* menu, const QString& caption, auto handler) {
        QAction* item = menu->addAction(caption);
        item->setObjectName(caption);
        connect(item, &QAction::triggered, this, handler);
        return item;
    };

    QMenu* settings = add_menu(QStringLiteral("系统设置"));
    add_item(settings, QStringLiteral("用户设置"), [this] { open_user_accounts_window(m_ctx); });
    settings->addSeparator();
    add_item(settings, QStringLiteral("初始现金户"), [this] { open_cash_initial_window(m_ctx); });
    settings->addSeparator();
    add_item(settings, QStringLiteral("备份数据库"), [this] { backup_database(m_ctx); });
    add_item(settings, QStringLiteral("恢复数据库"), [this] { open_restore_window(m_ctx); });
    settings->addSeparator();
    add_item(settings, QStringLiteral("初始化数据"),
             [this] { open_clear_data_window(m_ctx, this); });

    QMenu* login = add_menu(QStringLiteral("登录设置"));
    重新登录 = add_item(login, QStringLiteral("重新登录"), [this] { log_in_again(m_ctx); });
    add_item(login, QStringLiteral("修改密码"), [this] { open_password_window(m_ctx); });

    QMenu* banks = add_menu(QStringLiteral("银行信息"));
    add_item(banks, QStringLiteral("银行类别"), [this] { open_bank_card_window(m_ctx); });
    add_item(banks, QStringLiteral("银行存取款"), [this] { open_deposit_window(m_ctx); });

    QMenu* categories = add_menu(QStringLiteral("科目录入"));
    add_item(categories, QStringLiteral("收入科目"),
             [this] { open_income_category_window(m_ctx); });
    add_item(categories, QStringLiteral("支出科目"),
             [this] { open_expense_category_window(m_ctx); });

    QMenu* batch = add_menu(QStringLiteral("批量操作"));
    add_item(batch, QStringLiteral("批量添加"), [this] { open_batch_window_for_add(m_ctx); });
    add_item(batch, QStringLiteral("批量修改"),
             [this] { open_batch_window_for_modify(m_ctx, this); });
    add_item(batch, QStringLiteral("批量删除"),
             [this] { open_batch_window_for_delete(m_ctx, this); });

    QMenu* help = add_menu(QStringLiteral("帮助"));
    帮助主题 = add_item(help, QStringLiteral("帮助主题"), [this] { open_help_file(m_ctx); });
    关于 = add_item(help, QStringLiteral("关于"), [this] { open_about_window(this); });
}

void main_window::build_tray() {
    退出 = new QMenu(QStringLiteral("退出"), this);
    退出->setObjectName(QStringLiteral("退出"));
    退出系统 = 退出->addAction(QStringLiteral("退出系统"));
    退出系统->setObjectName(QStringLiteral("退出系统"));
    connect(退出系统, &QAction::triggered, this, [this] { exit_application(m_ctx); });

    // The icon is created hidden and is shown only through show_tray_icon, which checks that the
    // system has a tray.
    托盘图标 = new QSystemTrayIcon(program_icon(), this);
    托盘图标->setToolTip(QStringLiteral("左键单击最大化"));
    托盘图标->setContextMenu(退出);
    connect(托盘图标, &QSystemTrayIcon::activated, this,
            [this](QSystemTrayIcon::ActivationReason reason) { handle_tray_icon(reason); });
}

int main_window::client_width() const {
    return width();
}

int main_window::rollup_menu_width() const {
    return 卷帘式菜单1->width();
}

void main_window::show_tray_icon() {
    if (m_ctx.os.system_tray_available()) {
        托盘图标->show();
    }
}

void main_window::remove_tray_icon() {
    托盘图标->hide();
}

// Closes every top-level dialog except keep if it is visible or owned by this window. A hidden
// dialog with another owner is left alone.
void main_window::close_task_windows(const QWidget& keep) {
    // The windows that stay open beside the main window are owned by it. A modal window without
    // an owner can be open too: a screen reader triggers a menu item whatever window is modal.
    for (QWidget* window : QApplication::topLevelWidgets()) {
        auto* dialog = qobject_cast<QDialog*>(window);
        if (dialog != nullptr && dialog != &keep &&
            (dialog->isVisible() || dialog->parentWidget() == this)) {
            dialog->close();
        }
    }
}

void main_window::hide_main_window_to_tray() {
    show_tray_icon();
    hide();
}

void main_window::handle_tray_icon(QSystemTrayIcon::ActivationReason reason) {
    // Only a plain activation (a click) toggles the window. Other reasons, such as a context-menu
    // request, fall through to Qt and the 退出 menu.
    if (reason != QSystemTrayIcon::Trigger) {
        return;
    }
    if (isVisible()) {
        hide();
    } else if (m_ctx.login.remembered_window_state == 3) {
        showMaximized();
    } else {
        showNormal();
    }
}

void main_window::run_rollup_menu_item(int group, int item) {
    login_state& login = m_ctx.login;
    if (group == rollup_menu::browse_group) {
        run_browse_step(m_ctx, static_cast<browse_step>(item));
        return;
    }
    // The grid mode and the built flag are reset before the administrator check, so a refused
    // query still leaves the grid in browse mode and marked unbuilt.
    login.mode = grid_mode::browse;
    login.grid_built = false;
    if (refuse_administrator_query(m_ctx)) {
        return;
    }
    // Item 0 of a non-browse group opens the query window. Each other item selects a period view.
    if (item == 0) {
        open_query_window(m_ctx, this);
        return;
    }
    // The item's value is its index plus one: item 2 is given 3.
    卷帘式菜单1->set_item_value(group, item, item + 1);
    const auto view = static_cast<period>(item);
    open_period_view(m_ctx, view);
    // Only period::all passes true to the fill.
    fill_ledger_grid(m_ctx, view == period::all);
}

bool main_window::eventFilter(QObject* watched, QEvent* event) {
    if (watched == 高级表格1->viewport() && event->type() == QEvent::MouseButtonDblClick) {
        open_entry_window_on_current_row(m_ctx, *this);
        // Returning true consumes the double click, so the table view's own double-click handling
        // never runs.
        return true;
    }
    return QMainWindow::eventFilter(watched, event);
}

void main_window::closeEvent(QCloseEvent* event) {
    // The close is ignored first, so Qt never closes the window itself on either branch.
    event->ignore();
    // Without a tray a hidden window could never come back, so there the close box ends the
    // program the orderly way.
    if (m_ctx.os.system_tray_available()) {
        hide_main_window_to_tray();
    } else {
        exit_application(m_ctx);
    }
}

void main_window::resizeEvent(QResizeEvent* event) {
    // The base class runs first, so the window's new size is in effect when the layout is
    // recomputed.
    QMainWindow::resizeEvent(event);
    lay_out_main_window();
}

void main_window::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    // A minimise sends no resize, so the tray has to be followed here; every real size change
    // comes through resizeEvent and lays the window out there.
    if (event->type() == QEvent::WindowStateChange) {
        follow_window_state();
    }
}

} // namespace fenvara
