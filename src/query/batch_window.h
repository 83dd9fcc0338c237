#pragma once

#include "query/batch_statements.h"

#include <QDialog>

class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace fenvara {

struct app_context;
class held_book_reach;
class name_list_box;

// What one run did: the statements it meant to run and those that succeeded.
struct batch_counts {
    int count = 0;
    int successes = 0;
    // The program ended during the run, which stopped after the row it was on.
    bool stopped = false;
};

// The window of the menu 批量操作. In batch add it writes one cash income row for every name of a
// list; in batch modify and batch delete it finds the operator's cash rows, lists them with a
// tick box each and changes or deletes the ticked ones. The mode is the window's title and does
// not change while it lives.
class batch_window final : public QDialog {
    Q_OBJECT

public:
    batch_window(app_context& ctx, QWidget* owner);

    void init_batch_window();
    void add_batch_name_or_toggle_ticks();
    void run_batch_operation();
    void find_batch_records();
    void set_batch_start_date();
    void set_batch_end_date();
    void close_batch_window();

    // While a run goes, the buttons, the close box and Esc do nothing: the run processes window
    // events between its rows and must not see its window closed or a second run started.
    bool busy() const { return m_busy; }

    // The row loops of the three runs, without the checks before and the refresh after. The
    // reach holds each row to the book's range as the book stands when the row comes.
    batch_counts add_named_rows(qint64 income, held_book_reach& reach);
    batch_counts delete_ticked_rows();
    batch_counts modify_ticked_rows(held_book_reach& reach);

    // Add layout.
    QGroupBox* 分组框1;
    QDateEdit* 日期框_日期;
    QComboBox* 组合框_收入科目;
    QComboBox* 组合框_消费方式;
    QLineEdit* 编辑框_收入;
    QLineEdit* 编辑框_说明前辍;
    QLineEdit* 编辑框_说明后辍;
    name_list_box* 组合框_名称列表;
    // Find layout.
    QGroupBox* 分组框2;
    QLineEdit* 编辑框_开始日期;
    QDateEdit* 日期框_开始日期;
    QLineEdit* 编辑框_结束日期;
    QDateEdit* 日期框_结束日期;
    QComboBox* 组合框_收入科目1;
    QComboBox* 组合框_支出科目;
    QComboBox* 组合框_消费方式1;
    QLineEdit* 编辑框_说明前辍1;
    QLineEdit* 编辑框_说明后辍1;
    QLineEdit* 编辑框_收入1;
    QLineEdit* 编辑框_支出;
    QListWidget* 选择列表框1;
    QPushButton* 按钮_查找;
    // Both layouts.
    QLabel* 透明标签_记录数量;
    QPushButton* 按钮_确定;
    QPushButton* 按钮_添加;
    QPushButton* 按钮_返回;

protected:
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    void build_controls();
    void build_add_layout();
    void build_find_layout();
    void connect_handlers();
    void add_batch_name();
    void run_batch_add();
    void run_batch_delete();
    void run_batch_modify();
    batch_list_owner current_owner() const;
    batch_find_fields find_fields() const;
    // Refuses a filled date or amount box that cannot be read, naming it and putting the focus on
    // it; true when every filled box can be read.
    bool conditions_readable();
    // Runs the step for every row, processing the pending window events first; stops when the
    // program ends meanwhile.
    template <typename Row_step> batch_counts walk_rows(int rows, Row_step step);
    void finish_run(const batch_counts& counts, const QString& needed, const QString& done);

    app_context& m_ctx;
    bool m_busy = false;
    // The operator and table of the listed rows: the rows that the find itself found.
    batch_list_owner m_list_owner;
    // The login the window opened under; a new one closes it.
    const int m_login_count;
};

// The three items of the menu 批量操作; the administrator may not change book data and is refused.
void open_batch_window_for_add(app_context& ctx);
void open_batch_window_for_modify(app_context& ctx, QWidget* owner);
void open_batch_window_for_delete(app_context& ctx, QWidget* owner);

} // namespace fenvara
