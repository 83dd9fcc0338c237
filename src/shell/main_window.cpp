/*
 * Builds the main window: a toolbar, a central column with the ledger grid above a fixed-height
 * totals grid, a status bar, a login menu, and a tray icon with its own exit menu. The constructor
 * publishes the window and its ledger_grid in the app_context, and the destructor clears both, so
 * other code reaches them only while the window exists. Closing hides the window to the tray when
 * a tray is available, and a click on the tray icon toggles it back.
 */
#include "main_window.h"

#include "shell/app_context.h"
#include "shell/pictures.h"
#include "shell/startup.h"
#include "shell/toolbar.h"
#include "users/login_window.h"

#include <QCloseEvent>
#include <QHeaderView>
#include <QLabel>
#include <QMenuBar>
#include <QStatusBar>
#include <QTableView>
#include <QVBoxLayout>

namespace fenvara {

main_window::main_window(app_context& ctx) : m_ctx(ctx) {
    setObjectName(QStringLiteral("main_window"));
    setWindowTitle(QStringLiteral("FenvaraV2003"));
    setWindowIcon(program_icon());
    setGeometry(50, 50, 769, 433);

    工具条1 = make_toolbar(m_ctx, *this);
    addToolBar(Qt::TopToolBarArea, 工具条1);

    auto* centre = new QWidget(this);
    auto* layout = new QVBoxLayout(centre);
    layout->setContentsMargins(4, 4, 4, 0);
    layout->setSpacing(0);
    高级表格1 = new QTableView(centre);
    高级表格1->setObjectName(QStringLiteral("高级表格1"));
    高级表格_尾 = new QTableView(centre);
    高级表格_尾->setObjectName(QStringLiteral("高级表格_尾"));
    高级表格_尾->setFixedHeight(24);
    // Stretch 1 gives the ledger grid all spare height, while the totals grid stays 24 pixels
    // high.
    layout->addWidget(高级表格1, 1);
    layout->addWidget(高级表格_尾);
    setCentralWidget(centre);
    m_grid = std::make_unique<ledger_grid>(*高级表格1, *高级表格_尾);
    // A double click anywhere on the grid modifies the cursor row; one on the header row puts the
    // cursor there first, as a click on any row does.
    高级表格1->viewport()->installEventFilter(this);
    connect(高级表格1->horizontalHeader(), &QHeaderView::sectionDoubleClicked, this, [this] {
        m_grid->set_cursor(0);
        open_entry_window_on_current_row(m_ctx, *this);
    });

    状态条1 = new QStatusBar(this);
    状态条1->setObjectName(QStringLiteral("状态条1"));
    状态条1_文本 = new QLabel(状态条1);
    状态条1->addWidget(状态条1_文本, 1);
    setStatusBar(状态条1);

    登录设置 = menuBar()->addMenu(QStringLiteral("登录设置"));
    登录设置->setObjectName(QStringLiteral("登录设置"));
    重新登录 = 登录设置->addAction(QStringLiteral("重新登录"));
    重新登录->setObjectName(QStringLiteral("重新登录"));
    connect(重新登录, &QAction::triggered, this, [this] { log_in_again(m_ctx); });

    退出 = new QMenu(QStringLiteral("退出"), this);
    退出->setObjectName(QStringLiteral("退出"));
    退出系统 = 退出->addAction(QStringLiteral("退出系统"));
    退出系统->setObjectName(QStringLiteral("退出系统"));
    connect(退出系统, &QAction::triggered, this, [this] { exit_application(m_ctx); });

    托盘图标 = new QSystemTrayIcon(program_icon(), this);
    托盘图标->setToolTip(QStringLiteral("左键单击最大化"));
    托盘图标->setContextMenu(退出);
    connect(托盘图标, &QSystemTrayIcon::activated, this,
            [this](QSystemTrayIcon::ActivationReason reason) { handle_tray_icon(reason); });

    // From here on other code reaches this frame and its grid through the context; the destructor
    // sets both back to null.
    m_ctx.frame = this;
    m_ctx.grid = m_grid.get();
}

main_window::~main_window() {
    m_ctx.frame = nullptr;
    m_ctx.grid = nullptr;
}

int main_window::client_width() const {
    return width();
}

// The roll-up menu has not joined the frame yet; it takes no width.
int main_window::rollup_menu_width() const {
    return 0;
}

void main_window::show_tray_icon() {
    if (m_ctx.os.system_tray_available()) {
        托盘图标->show();
    }
}

void main_window::remove_tray_icon() {
    托盘图标->hide();
}

// The icon is shown before hiding so the hidden window has a way back.
void main_window::hide_main_window_to_tray() {
    show_tray_icon();
    hide();
}

// Trigger is a single click; every other activation is ignored. A visible window is hidden. A
// hidden one comes back maximized when the remembered state is 3, and at normal size for any other
// state.
void main_window::handle_tray_icon(QSystemTrayIcon::ActivationReason reason) {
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

// Returning true stops the double click here; every other event goes to the default handling.
bool main_window::eventFilter(QObject* watched, QEvent* event) {
    if (watched == 高级表格1->viewport() && event->type() == QEvent::MouseButtonDblClick) {
        open_entry_window_on_current_row(m_ctx, *this);
        return true;
    }
    return QMainWindow::eventFilter(watched, event);
}

void main_window::closeEvent(QCloseEvent* event) {
    // Ignoring the event keeps Qt from closing the window; the branches below decide what happens
    // instead.
    event->ignore();
    // Without a tray a hidden window could never come back, so there the close box ends the
    // program the orderly way.
    if (m_ctx.os.system_tray_available()) {
        hide_main_window_to_tray();
    } else {
        exit_application(m_ctx);
    }
}

} // namespace fenvara
