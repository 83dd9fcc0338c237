/*
 * Runs one window class for both income and expense categories, with the difference carried by a
 * category_kind. The kind supplies the object name, title, name column, empty-name message and a
 * member pointer to the table. Each subclass binds its own named aliases to the shared grid, box
 * and buttons, connects the buttons and the grid cursor, and then fills the grid. Adding strips
 * spaces, checks for a duplicate, inserts and reloads. Deleting asks for confirmation and removes
 * the cursor row by its 编号. All reads use m_ctx.记录集1 in turn.
 */
#include "category_windows.h"

#include "core/app_context.h"
#include "core/form_controls.h"
#include "core/operator_windows.h"
#include "core/refusal.h"
#include "core/small_grid.h"
#include "core/spaces.h"
#include "platform/sql_identifier.h"

#include <QLineEdit>
#include <QPushButton>

namespace fenvara {

namespace {

// A category name is stored in a VARCHAR(10) column.
constexpr int name_length = 10;

// The income kind reads its table from table_names::income_categories.
const category_kind income_kind{QStringLiteral("income_category_window"),
                                QStringLiteral("收入科目"), QStringLiteral("收入科目"),
                                QStringLiteral("请输入收入科目"), &table_names::income_categories};

// The expense kind reads its table from table_names::expense_categories.
const category_kind expense_kind{
    QStringLiteral("expense_category_window"), QStringLiteral("支出科目"),
    QStringLiteral("支出科目"), QStringLiteral("请输入支出科目"), &table_names::expense_categories};

} // namespace

category_window::category_window(app_context& ctx, const category_kind& kind)
    : m_ctx(ctx), m_kind(kind) {
    setObjectName(kind.window_name);
    setWindowTitle(kind.title);
    setAccessibleName(kind.title);
    setFixedSize(300, 330);

    // Control names are built from the name column, for example 高级表格_收入科目.
    m_grid = add_control<small_grid>(this, QStringLiteral("高级表格_") + kind.name_column,
                                     QRect(12, 12, 276, 220));
    m_grid->setAccessibleName(kind.name_column + QStringLiteral("列表"));

    m_box = add_labelled(this, kind.name_column + QStringLiteral("："), QRect(12, 246, 70, 24),
                         add_control<QLineEdit>(this, QStringLiteral("编辑框_") + kind.name_column,
                                                QRect(84, 246, 204, 24)));
    // The cap matches the VARCHAR(10) column, although add_category also strips spaces before
    // storing.
    m_box->setMaxLength(name_length);

    m_add = add_button(this, QStringLiteral("按钮_添加"), QStringLiteral("添加"),
                       QRect(12, 286, 84, 30));
    m_delete = add_button(this, QStringLiteral("按钮_删除"), QStringLiteral("删除"),
                          QRect(108, 286, 84, 30));
    m_back = add_button(this, QStringLiteral("按钮_返回"), QStringLiteral("返回"),
                        QRect(204, 286, 84, 30));
    for (QPushButton* button : {m_add, m_delete, m_back}) {
        button->setAccessibleName(button->text());
    }
}

QString category_window::table_name() const {
    // The member pointer picks the income or expense table name out of the login's tables.
    return m_ctx.login.tables.*m_kind.table;
}

// open_category_table and init_category_window each leave 记录集1 open, because fill_category_grid
// reads the rows from it and then closes it.
void category_window::open_category_table() {
    m_ctx.记录集1.open_table(table_name());
}

void category_window::init_category_window() {
    m_ctx.记录集1.open(QStringLiteral("select * from %1").arg(quote_identifier(table_name())));
    fill_category_grid();
}

void category_window::fill_category_grid() {
    record_set& rows = m_ctx.记录集1;
    small_grid& grid = *m_grid;
    // Default header texts go in first. The query's first two field names then replace them, and
    // any further fields are ignored.
    grid.set_column_count(1);
    grid.clear_rows();
    grid.set_cell(0, 0, QStringLiteral("编号"));
    grid.set_column_count(2);
    grid.set_cell(0, 1, m_kind.name_column);
    for (int field = 0; field < rows.field_count() && field < grid.column_count(); ++field) {
        grid.set_cell(0, field, rows.field_name(field));
    }
    grid.set_column_width(0, 80);
    grid.set_column_width(1, 100);

    const int count = rows.record_count();
    rows.move_first();
    for (int i = 0; i < count; ++i) {
        const int row = grid.append_row();
        grid.set_cell(row, 0, QString::number(rows.read_int(QStringLiteral("编号"))));
        grid.set_cell(row, 1, rows.read_text(m_kind.name_column));
        rows.move_next();
    }
    // The totals row is always added, so an empty table shows 合计：0.
    const int totals = grid.append_totals_row();
    grid.set_cell(totals, 0, QStringLiteral("合计：") + QString::number(count));
    // Placing the cursor is part of the fill, not a move that copies the totals row's empty name
    // into the box.
    grid.place_cursor(totals, 0);
    rows.close();
}

void category_window::insert_category_if_new() {
    // The name is stored with every space removed, and that stored form is what the duplicate
    // test looks for: "工 资" is the "工资" already on file.
    const QString name = remove_all_spaces(m_box->text());
    const QString table = quote_identifier(table_name());
    record_set& count = m_ctx.记录集1;
    // If the count query cannot open, nothing is inserted and no message is shown.
    if (!count.open(QStringLiteral("select count(*) AS [数量] from %1 where %2=?")
                        .arg(table, quote_identifier(m_kind.name_column)),
                    {name})) {
        return;
    }
    const qint64 found = count.read_int(QStringLiteral("数量"));
    count.close();
    // Any count above zero means the stripped name is already stored.
    if (found != 0) {
        m_ctx.ui.message_box(QStringLiteral("该科目已经录入！"));
        return;
    }
    const bool added =
        m_ctx.数据库连接1.execute(QStringLiteral("insert into %1 (%2) values (?)")
                                      .arg(table, quote_identifier(m_kind.name_column)),
                                  {name});
    m_ctx.ui.message_box(added ? QStringLiteral("添加成功") : QStringLiteral("添加失败"));
}

// A name made only of spaces is refused. Any other name reloads the grid, whether it was inserted,
// a duplicate or a failure.
void category_window::add_category() {
    if (remove_all_spaces(m_box->text()).isEmpty()) {
        refuse(m_ctx.ui, m_kind.empty_message, m_box);
        return;
    }
    insert_category_if_new();
    open_category_table();
    fill_category_grid();
}

void category_window::delete_category() {
    // The row deleted is the cursor's; the header and totals rows hold no category.
    const std::optional<int> row = m_grid->current_data_row();
    // The box is checked before the cursor row, and its text is not stripped here.
    if (m_box->text().isEmpty()) {
        m_ctx.ui.message_box(QStringLiteral("请选择要删除的科目！"));
        return;
    }
    if (!row) {
        m_ctx.ui.message_box(QStringLiteral("删除失败"));
        return;
    }
    // The question names the category that goes, whatever has been typed into the box since the
    // cursor moved.
    const QString name = m_grid->cell_text(*row, 1);
    if (m_ctx.ui.message_box(QStringLiteral("您已经选择了【") + name +
                                 QStringLiteral("】科目，是否真的要删除？"),
                             box_style::yes_no_question) != box_answer::yes) {
        return;
    }
    connection& db = m_ctx.数据库连接1;
    // A delete that touches no row, such as one whose row is already gone, counts as a failure.
    const bool deleted =
        db.execute(
            QStringLiteral("delete from %1 where [编号]=?").arg(quote_identifier(table_name())),
            {m_grid->cell_text(*row, 0).toLongLong()}) &&
        db.changes() > 0;
    if (!deleted) {
        m_ctx.ui.message_box(QStringLiteral("删除失败"));
        return;
    }
    m_ctx.ui.message_box(QStringLiteral("删除成功"));
    open_category_table();
    fill_category_grid();
    // The box is cleared after the refill because the cursor now sits on the totals row and no
    // cursor move has emptied the box.
    m_box->clear();
}

// A header or totals row at the cursor empties the box.
void category_window::show_category_at_cursor() {
    const std::optional<int> row = m_grid->current_data_row();
    m_box->setText(row ? m_grid->cell_text(*row, 1) : QString());
}

void category_window::close_category_window() {
    close();
}

// The base class builds the controls first, so the aliases bind to live widgets. The handlers are
// connected before the init fills the grid.
income_category_window::income_category_window(app_context& ctx)
    : category_window(ctx, income_kind), 高级表格_收入科目(m_grid), 编辑框_收入科目(m_box),
      按钮_添加(m_add), 按钮_删除(m_delete), 按钮_返回(m_back) {
    connect(按钮_添加, &QPushButton::clicked, this, [this] { add_income_category(); });
    connect(按钮_删除, &QPushButton::clicked, this, [this] { delete_income_category(); });
    connect(按钮_返回, &QPushButton::clicked, this, [this] { close_income_category_window(); });
    connect(高级表格_收入科目, &small_grid::cursor_moved, this,
            [this] { show_income_category_at_cursor(); });
    init_income_category_window();
}

expense_category_window::expense_category_window(app_context& ctx)
    : category_window(ctx, expense_kind), 高级表格_支出科目(m_grid), 编辑框_支出科目(m_box),
      按钮_添加(m_add), 按钮_删除(m_delete), 按钮_返回(m_back) {
    connect(按钮_添加, &QPushButton::clicked, this, [this] { add_expense_category(); });
    connect(按钮_删除, &QPushButton::clicked, this, [this] { delete_expense_category(); });
    connect(按钮_返回, &QPushButton::clicked, this, [this] { close_expense_category_window(); });
    connect(高级表格_支出科目, &small_grid::cursor_moved, this,
            [this] { show_expense_category_at_cursor(); });
    init_expense_category_window();
}

// The administrator is refused with a message, and any other operator gets the window as a modal
// dialog.
void open_income_category_window(app_context& ctx) {
    run_modal_for_operator<income_category_window>(
        ctx, QStringLiteral("【系统管理员】不能录入收入科目信息！"));
}

// Works the same way for expense categories, with its own refusal message.
void open_expense_category_window(app_context& ctx) {
    run_modal_for_operator<expense_category_window>(
        ctx, QStringLiteral("【系统管理员】不能录入支出科目信息！"));
}

} // namespace fenvara
