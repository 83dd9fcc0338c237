#pragma once

#include "core/login_state.h"

#include <QDialog>
#include <QString>
#include <array>

class QCheckBox;
class QFrame;
class QLabel;
class QPushButton;

namespace fenvara {

struct app_context;
class action_label;

// Empties chosen tables of the operator's current table set: the operator's ledger rows and bank
// movements, the operator's cash balance (set to 0), and every row of the bank card and category
// tables. Modeless; closes itself after a clearing. A new login closes it whatever it is doing,
// and a clearing it was asking about is not done.
class clear_data_window final : public QDialog {
    Q_OBJECT

public:
    clear_data_window(app_context& ctx, QWidget* owner);

    void init_clear_data_window() {}
    void toggle_clear_data_checks();
    void clear_selected_tables();
    void close_clear_data_window();

    bool is_busy() const;
    // The tag of 按钮_返回.
    const QString& busy_tag() const { return m_tag; }

    QFrame* 外形框1;
    QCheckBox* 选择框_收支表;
    QCheckBox* 选择框_现金表;
    QCheckBox* 选择框_银行表;
    QCheckBox* 选择框_银行信息表;
    QCheckBox* 选择框_收入科目表;
    QCheckBox* 选择框_支出科目表;
    QLabel* 透明标签8;
    action_label* 透明标签_点我全选;
    action_label* 透明标签_点我恢复;
    QPushButton* 按钮_返回;
    QLabel* 标签1;

protected:
    void reject() override;

private:
    void build_controls();
    std::array<QCheckBox*, 6> boxes() const;

    app_context& m_ctx;
    const login_watch m_login;
    QString m_tag;
};

// The menu item 初始化数据: opens the window for every user; the administrator is refused only
// when clearing is asked for.
void open_clear_data_window(app_context& ctx, QWidget* owner);

} // namespace fenvara
