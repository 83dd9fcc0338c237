#pragma once

#include "core/login_state.h"

#include <QDialog>
#include <QString>

class QLineEdit;
class QPushButton;

namespace fenvara {

struct app_context;
class small_grid;

// What sets the two category windows apart.
struct category_kind {
    QString window_name;
    QString title;
    QString name_column;   // 收入科目 or 支出科目, also the caption of the box
    QString empty_message; // an add with nothing in the box
    QString table_names::*table;
};

// The twin windows that list the income and the expense categories: the grid of the current
// category table ending in a totals row, a box for one name, add and delete. The shared routines
// live here; the twins give them their names.
class category_window : public QDialog {
public:
    category_window(app_context& ctx, const category_kind& kind);

    // Builds the grid from the category table's rows open on the shared record set (编号 and the
    // name column, in this order) and closes the record set.
    void fill_category_grid();
    // The duplicate test and the insert of the name in the box.
    void insert_category_if_new();

protected:
    void init_category_window();
    void add_category();
    void delete_category();
    void show_category_at_cursor();
    void close_category_window();

    QString table_name() const;
    void open_category_table();

    app_context& m_ctx;
    const category_kind& m_kind;
    small_grid* m_grid;
    QLineEdit* m_box;
    QPushButton* m_add;
    QPushButton* m_delete;
    QPushButton* m_back;
};

class income_category_window final : public category_window {
public:
    explicit income_category_window(app_context& ctx);

    void init_income_category_window() { init_category_window(); }
    void add_income_category() { add_category(); }
    void delete_income_category() { delete_category(); }
    void show_income_category_at_cursor() { show_category_at_cursor(); }
    void close_income_category_window() { close_category_window(); }

    small_grid* const 高级表格_收入科目;
    QLineEdit* const 编辑框_收入科目;
    QPushButton* const 按钮_添加;
    QPushButton* const 按钮_删除;
    QPushButton* const 按钮_返回;
};

class expense_category_window final : public category_window {
public:
    explicit expense_category_window(app_context& ctx);

    void init_expense_category_window() { init_category_window(); }
    void add_expense_category() { add_category(); }
    void delete_expense_category() { delete_category(); }
    void show_expense_category_at_cursor() { show_category_at_cursor(); }
    void close_expense_category_window() { close_category_window(); }

    small_grid* const 高级表格_支出科目;
    QLineEdit* const 编辑框_支出科目;
    QPushButton* const 按钮_添加;
    QPushButton* const 按钮_删除;
    QPushButton* const 按钮_返回;
};

// The menu items 收入科目 and 支出科目: the administrator keeps no categories; anyone else gets
// the window, modal.
void open_income_category_window(app_context& ctx);
void open_expense_category_window(app_context& ctx);

} // namespace fenvara
