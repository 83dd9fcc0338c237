#pragma once

#include <QDialog>
#include <QString>

class QLabel;
class QLineEdit;
class QPushButton;

namespace fenvara {

struct app_context;

// Lets the operator, the administrator included, change the own password.
class password_window final : public QDialog {
    Q_OBJECT

public:
    explicit password_window(app_context& ctx);

    void init_password_window();
    void change_password();
    void change_password_on_enter();
    void focus_password_confirmation();
    void close_password_window();

    QLabel* 标签_用户名;
    QLineEdit* 编辑框_原密码;
    QLineEdit* 编辑框_新密码;
    QLineEdit* 编辑框_新密码确认;
    QPushButton* 按钮_确定修改;
    QPushButton* 按钮_退出修改;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void build_controls();

    app_context& m_ctx;
    // The hash stored for the operator when the window opened; "" when no row holds the name,
    // and then no old password verifies.
    QString m_stored_hash;
};

// The menu item 修改密码: the window, modally, for every operator.
void open_password_window(app_context& ctx);

} // namespace fenvara
