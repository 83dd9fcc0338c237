#pragma once

#include "core/entry_window_link.h"

#include <QDialog>
#include <optional>

class QComboBox;
class QDateEdit;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;

namespace fenvara {

struct app_context;

// Adds a row to the operator's book or changes the ledger grid's current row. Modeless, owned by
// the main window; while it is open it follows the grid's current row.
class entry_window final : public QDialog, public entry_window_link {
    Q_OBJECT

public:
    entry_window(app_context& ctx, QWidget* owner);
    ~entry_window() override;

    void init_entry_window();
    void mark_entry_window_closed();
    void apply_entry_payment_kind();
    void set_entry_date();
    void update_entry_balance_from_income();
    void update_entry_balance_from_expense();
    void fill_entry_card_combo();
    void clear_entry_card_and_list();
    void clear_entry_bank_card_and_list();
    void clear_entry_income_category();
    void clear_entry_expense_category();
    void clear_entry_description();
    void move_to_first_ledger_row();
    void move_to_previous_ledger_row();
    void move_to_next_ledger_row();
    void move_to_last_ledger_row();
    void delete_current_ledger_row();
    void save_ledger_entry();
    void close_entry_window();

    void set_row_label(const QString& text) override;
    void show_row(const ledger_row_texts& row) override;
    void set_up_again() override;

    QDateEdit* 日期框_日期;
    QLineEdit* 编辑框_日期;
    QComboBox* 组合框_消费方式;
    QComboBox* 组合框_收入科目;
    QComboBox* 组合框_支出科目;
    QComboBox* 组合框_银行;
    QComboBox* 组合框_卡号;
    QLineEdit* 编辑框_说明;
    QLineEdit* 编辑框_收入;
    QLineEdit* 编辑框_支出;
    QLineEdit* 编辑框_结余;
    QLineEdit* 编辑框_操作员;
    QLineEdit* 编辑框_编号;
    QLabel* 透明标签_记录数;
    QFrame* 外形框1;
    QPushButton* 按钮_首记录;
    QPushButton* 按钮_上一记录;
    QPushButton* 按钮_下一记录;
    QPushButton* 按钮_尾记录;
    QFrame* 外形框2;
    QPushButton* 按钮_删除;
    QPushButton* 按钮_保存;
    QPushButton* 按钮_返回;

    // However the window closes (返回, Esc, the close box, a new login), it stops following the
    // ledger grid at once, not only when it is deleted later.
    void done(int result) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void build_controls();
    void connect_handlers();
    void clear_boxes();
    void show_entry_date(const QString& date);
    void enable_by_payment_kind(const QString& kind);
    void update_net_amount();

    app_context& m_ctx;
    // What the save writes as the row's date and which row a modify changes. The window keeps
    // them itself, from the picker and from the row it loaded: the read-only 日期 box and the
    // hidden 编号 box only show them, and a screen reader can set any box.
    QString m_entry_date;
    std::optional<qint64> m_loaded_row_id;
};

// Opens the entry window in the grid mode just set; an entry window that is already open comes
// to the front and is set up afresh in that mode.
void open_entry_window(app_context& ctx, QWidget* owner);

} // namespace fenvara
