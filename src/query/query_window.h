#pragma once

#include "query/combined_query.h"

#include <QDialog>

class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace fenvara {

struct app_context;

// Combines optional conditions over the operator's ledger table and shows the matching rows in
// the main window's ledger grid. The window itself shows no result and stays open, so a condition
// can be changed and the query run again.
class query_window final : public QDialog {
    Q_OBJECT

public:
    query_window(app_context& ctx, QWidget* owner);

    void init_query_window();
    void fill_query_combo_distinct(QComboBox& combo, const QString& table, const QString& field);
    void fill_query_card_combo();
    void switch_query_income_to_range();
    void switch_query_income_to_equal();
    void switch_query_expense_to_range();
    void switch_query_expense_to_equal();
    void set_query_start_date();
    void set_query_end_date();
    void run_combined_query();
    bool conditions_readable();
    void close_query_window();

    void clear_query_start_date();
    void clear_query_end_date();
    void clear_query_income_category();
    void clear_query_expense_category();
    void clear_query_bank_and_card();
    void clear_query_card();
    void clear_query_payment_kind();
    void clear_query_income_min();
    void clear_query_income_max();
    void clear_query_expense_min();
    void clear_query_expense_max();
    void clear_query_description_via_operator();
    void clear_query_description_via_text();

    QLineEdit* 编辑框_开始日期;
    QDateEdit* 日期框_开始日期;
    QLineEdit* 编辑框_结束日期;
    QDateEdit* 日期框_结束日期;
    QComboBox* 组合框_收入科目;
    QComboBox* 组合框_收入科目查询;
    QComboBox* 组合框_支出科目;
    QComboBox* 组合框_支出科目查询;
    QComboBox* 组合框_银行;
    QComboBox* 组合框_银行查询;
    QComboBox* 组合框_卡号;
    QComboBox* 组合框_卡号查询;
    QComboBox* 组合框_消费方式;
    QComboBox* 组合框_消费查询;
    QGroupBox* 分组框1;
    QRadioButton* 单选框_收入大于小于;
    QRadioButton* 单选框_收入等于;
    QLineEdit* 编辑框_收入小值;
    QLabel* 透明标签_收入;
    QLineEdit* 编辑框_收入大值;
    QGroupBox* 分组框2;
    QRadioButton* 单选框_支出大于小于;
    QRadioButton* 单选框_支出等于;
    QLineEdit* 编辑框_支出小值;
    QLabel* 透明标签_支出;
    QLineEdit* 编辑框_支出大值;
    QLineEdit* 编辑框_说明;
    QComboBox* 组合框_说明;
    QPushButton* 按钮_查询;
    QPushButton* 按钮_返回;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void build_controls();
    void connect_handlers();
    void run_clearer_of(const QObject* watched);
    // The fields as they stand, each text as shown.
    query_conditions read_conditions() const;

    app_context& m_ctx;
};

// Opens a query window, modeless, owned by the owner window and deleted when it closes.
void open_query_window(app_context& ctx, QWidget* owner);

} // namespace fenvara
