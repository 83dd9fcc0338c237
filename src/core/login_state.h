#pragma once

#include "platform/settings.h"

#include <QString>

namespace fenvara {

// The six book tables of one user under the table mode, in this order.
struct table_names {
    QString ledger;             // 收支表
    QString cash;               // 现金表
    QString bank_movements;     // 银行表
    QString income_categories;  // 收入科目表
    QString expense_categories; // 支出科目表
    QString bank_cards;         // 银行信息表
};

// What the ledger grid is being used for; tells the fill where the cursor goes and the entry
// window which mode it opens in.
enum class grid_mode {
    none,   // before the first command
    browse, // 浏览
    add,    // 添加
    modify, // 修改
    remove, // 删除
};

// The main window's record of the current login, read by every window for its administrator rule,
// its 操作员 filter and every table name. Each field names the control that held it in the
// original design, by which the windows still refer to it.
struct login_state {
    QString operator_name;            // main_window: the login name with every space removed
    table_names tables;               // 按钮_收支表 ... 按钮_银行信息表
    grid_mode mode = grid_mode::none; // 记录集1
    bool grid_built = false;          // 按钮_程序已启动: "程序已启动" after a full fill
    int loaded_row_count = 0;         // 按钮_记录数量: rows of the view last shown in full
    int remembered_grid_row = 0;      // 工具条1: 0 when empty
    bool entry_window_open = false;   // 高级表格_尾: "记录添加窗口已打开"
    bool entry_window_browse = false; // 记录集2: "已打开" while the entry window exists
    int remembered_window_state = 0;  // 按钮_主窗口位置值: 3 maximised, 1 otherwise
    QString start_time_text;          // 时钟1: set once at start-up
    QString batch_window_mode;        // 通用对话框1
    table_mode tables_mode = table_mode::shared; // fixed for the run at start-up
    // Counts the successful logins of the run: a long run of a window tells by it that the login
    // it started under has ended.
    int login_count = 0;
};

// Tells a window whether the login it was opened under is still the current one. A new login
// counts before it closes the windows of the last one, so a window that is being closed can tell
// that close from its own user's.
class login_watch {
public:
    explicit login_watch(const login_state& login)
        : m_login(login), m_login_count(login.login_count) {}
    bool ended() const { return m_login.login_count != m_login_count; }

private:
    const login_state& m_login;
    int m_login_count;
};

inline const QString administrator_name = QStringLiteral("系统管理员");
// The administrator keeps no book: the entry window neither opens nor saves for him.
inline const QString administrator_may_not_add = QStringLiteral("【系统管理员】不可以添加记录！");
inline const QString administrator_may_not_modify =
    QStringLiteral("【系统管理员】不可以修改记录！");

inline bool is_administrator(const login_state& login) {
    return login.operator_name == administrator_name;
}

// In per-user table mode the administrator owns no book, so there is nothing to browse or query.
inline bool administrator_without_a_book(const login_state& login) {
    return login.tables_mode == table_mode::per_user && is_administrator(login);
}

} // namespace fenvara
