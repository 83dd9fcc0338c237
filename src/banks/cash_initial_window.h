#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;

namespace fenvara {

struct app_context;

// Shows the operator's cash balance and adds a typed amount to it; every increase is logged in
// the operator's book as a cash row "初始结余设置".
class cash_initial_window final : public QDialog {
    Q_OBJECT

public:
    explicit cash_initial_window(app_context& ctx);

    void init_cash_initial_window();
    void show_cash_balance();
    void increase_cash_balance();
    // Inserts the log row of an increase; false when the database refuses it.
    bool log_cash_increase(qint64 amount);
    void close_cash_initial_window();

    QLineEdit* 编辑框_结余;
    QLineEdit* 编辑框_增加的数值;
    QPushButton* 按钮_增加;
    QPushButton* 按钮_返回;

private:
    app_context& m_ctx;
};

// The menu item 初始现金户: the administrator has no cash account; anyone else gets the window,
// modal.
void open_cash_initial_window(app_context& ctx);

} // namespace fenvara
