#pragma once

#include <QDialog>
#include <optional>

class QLineEdit;
class QPushButton;
class QTreeWidget;

namespace fenvara {

struct app_context;

// Lists the accounts of the user table and lets the administrator add, change and delete them.
// The administrator's own account can be neither changed nor deleted here.
class user_accounts_window final : public QDialog {
    Q_OBJECT

public:
    explicit user_accounts_window(app_context& ctx);

    void init_user_accounts_window();
    void fill_user_list();
    void load_selected_user();
    void add_user();
    void add_user_on_enter();
    void focus_accounts_password();
    void modify_user();
    void delete_user();
    void clear_accounts_user_name();
    void clear_accounts_password();
    void close_user_accounts_window();

    QTreeWidget* 超级列表框_用户设置;
    QLineEdit* 编辑框_用户名;
    QLineEdit* 编辑框_密码;
    QPushButton* 按钮_添加用户;
    QPushButton* 按钮_修改用户;
    QPushButton* 按钮_删除用户;
    QPushButton* 按钮_返回;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void build_controls();
    void connect_handlers();
    // The first emptiness test that the two boxes fail shows its message and moves the focus;
    // false then.
    bool boxes_filled();
    // Refuses, with its message, a name that no account may carry under the table mode.
    bool name_allowed();
    // The 编号 of the list's current item, 0 when no item is current.
    qint64 current_user_id() const;
    // Whether a row other than `own_id` already holds a name of the same identity (see
    // user_name_identity); nothing when the user table cannot be read.
    std::optional<bool> name_taken(const QString& name, qint64 own_id);

    app_context& m_ctx;
};

// The menu item 用户设置: the window, modally, for the administrator only.
void open_user_accounts_window(app_context& ctx);

} // namespace fenvara
