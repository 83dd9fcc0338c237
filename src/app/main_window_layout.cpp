// How the main window follows its size, and the greeting in its status bar.

#include "app/main_window.h"
#include "app/rollup_menu.h"
#include "core/app_context.h"
#include "core/ledger_view.h"

#include <QLabel>
#include <QTableView>

namespace fenvara {

void main_window::lay_out_main_window() {
    QWidget* centre = centralWidget();
    const int rollup_height = centre->height();
    卷帘式菜单1->resize(卷帘式菜单1->width(), rollup_height);
    const int grid_height = rollup_height - 高级表格_尾->height();
    const int grid_width = width() - 卷帘式菜单1->width() - 12;
    高级表格1->resize(grid_width, grid_height);
    高级表格_尾->setGeometry(高级表格_尾->x(), grid_height, grid_width, 高级表格_尾->height());

    follow_window_state();

    // Nobody is logged in yet: there is no book to lay out.
    if (m_ctx.login.operator_name.isEmpty()) {
        return;
    }
    if (width() <= design_width) {
        if (width() < design_width) {
            resize(design_width, height());
        }
        m_ctx.grid->set_column_width(note_column, note_width_in_narrow_window);
        return;
    }
    // A built grid, of whichever view, only needs its columns fitted to the new width: every
    // change of the view or of the data empties the flag and fills the grid anew, so running the
    // view's query again on every step of a drag would show the same rows, only later.
    if (m_ctx.login.grid_built) {
        fill_ledger_grid(m_ctx, true);
        return;
    }
    const int current = 卷帘式菜单1->current_item();
    const int group = 卷帘式菜单1->currentIndex();
    const int value = current < 0 ? 0 : 卷帘式菜单1->item_value(group, current);
    if (value >= 2 && value <= 6) {
        run_rollup_menu_item(rollup_menu::query_group, value - 1);
        return;
    }
    open_ledger_for_current_user(m_ctx);
    fill_ledger_grid(m_ctx, true);
}

void main_window::follow_window_state() {
    if (isMinimized()) {
        // Only a tray can bring a hidden window back; without one a minimise stays a minimise.
        if (m_ctx.os.system_tray_available()) {
            show_tray_icon();
            // After the minimise has run to its end, which would show the window again.
            QMetaObject::invokeMethod(this, &QWidget::hide, Qt::QueuedConnection);
        }
    } else {
        m_ctx.login.remembered_window_state = isMaximized() ? 3 : 1;
    }
}

void main_window::update_status_greeting() {
    ++m_seconds;
    if (m_seconds == 60) {
        m_seconds = 0;
        ++m_minutes;
        if (m_minutes == 60) {
            m_minutes = 0;
            ++m_hours;
        }
    }
    // One multi-argument arg(): a "%1" inside a user name must stay text.
    状态条1_文本->setText(
        QStringLiteral(
            "  嗨！【%1】您好，欢迎您的登录，感谢您使用[Fenvara]软件！登录时间：%2  已用时： "
            "%3 时 %4 分 %5 秒")
            .arg(m_ctx.login.operator_name, m_ctx.login.start_time_text, QString::number(m_hours),
                 QString::number(m_minutes), QString::number(m_seconds)));
}

} // namespace fenvara
