#pragma once

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace fenvara {

struct app_context;

// Who opened the login window: cancelling at start-up ends the program, cancelling a re-login
// keeps the current login.
enum class login_reason { start_up, re_login };

// The borderless login window: the only place where the operator is set.
class login_window final : public QDialog {
    Q_OBJECT

public:
    login_window(app_context& ctx, login_reason reason);

    void init_login_window();
    void log_in();
    void log_in_on_enter();
    void focus_login_password();
    void cancel_login();

    QLabel* 标签1;
    QComboBox* 组合框_用户名;
    QLineEdit* 编辑框1;
    QPushButton* 图形按钮1;
    QPushButton* 图形按钮2;
    QLabel* 透明标签_密码提示;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    // The number of 用户表 rows with this name whose stored hash verifies the password.
    int count_matching_users(const QString& name, const QString& password);
    void leave();

    app_context& m_ctx;
    const login_reason m_reason;
    bool m_leaving = false;
};

// The menu item 重新登录: the login window again, then the tables of any new users.
void log_in_again(app_context& ctx);

} // namespace fenvara
