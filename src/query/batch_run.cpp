// The runs of the batch window: batch add, the find, batch delete and batch modify.

#include "batch_window.h"
#include "core/amounts.h"
#include "core/app_context.h"
#include "core/book_reach.h"
#include "core/card_payment_rows.h"
#include "core/check_list.h"
#include "core/condition_messages.h"
#include "core/date_text.h"
#include "core/ledger_view.h"
#include "core/refusal.h"
#include "core/spaces.h"
#include "query/name_list_box.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScopedValueRollback>

namespace fenvara {

namespace {

constexpr int id_role = Qt::UserRole;

QString question(int ticked, const QString& action) {
    return QStringLiteral("您已经选中了 ") + QString::number(ticked) + QStringLiteral(" 条记录，") +
           action + QStringLiteral("请按[确定]键，否则请按[取消]键！");
}

} // namespace

template <typename Row_step> batch_counts batch_window::walk_rows(int rows, Row_step step) {
    const QScopedValueRollback<bool> busy(m_busy, true);
    batch_counts counts;
    for (int i = 0; i < rows; ++i) {
        QCoreApplication::processEvents();
        // The exit has packed the book and closed the connection, or a new login began and
        // closes this window: nothing more is written.
        if (m_ctx.ui.program_ended() || m_ctx.login.login_count != m_login_count) {
            counts.stopped = true;
            break;
        }
        step(i, counts);
    }
    return counts;
}

batch_list_owner batch_window::current_owner() const {
    return {m_ctx.login.operator_name, m_ctx.login.tables.ledger};
}

void batch_window::run_batch_operation() {
    if (m_busy) {
        return;
    }
    {
        const QScopedValueRollback<bool> busy(m_busy, true);
        const QString action = 按钮_添加->text();
        if (action == QStringLiteral("添加")) {
            run_batch_add();
        } else if (action == QStringLiteral("删除")) {
            run_batch_delete();
        } else if (action == QStringLiteral("修改")) {
            run_batch_modify();
        }
    }
    // The login that closed the other windows came while this one was busy: it goes now.
    if (m_ctx.login.login_count != m_login_count) {
        close();
    }
}

void batch_window::finish_run(const batch_counts& counts, const QString& needed,
                              const QString& done) {
    refresh_ledger(m_ctx);
    m_ctx.ui.message_box(needed + QString::number(counts.count) + QStringLiteral(" 条信息，") +
                         done + QString::number(counts.successes) + QStringLiteral(" 条！失败 ") +
                         QString::number(counts.count - counts.successes) +
                         QStringLiteral(" 条！"));
}

void batch_window::run_batch_add() {
    if (组合框_名称列表->count() == 0) {
        m_ctx.ui.message_box(QStringLiteral("没有输入信息，不用添加！"));
        组合框_名称列表->focus_edit();
        return;
    }
    // The box is read here, whatever set its text (a screen reader sets it past the validator).
    const std::optional<qint64> income =
        amount_cents_from_text(编辑框_收入->text(), batch_income_sign);
    if (!income || *income <= 0) {
        refuse(m_ctx.ui, QStringLiteral("请输入有效的收入傎"), 编辑框_收入);
        return;
    }
    // Each row is held to the book's range as the entry window's save holds an entry.
    held_book_reach reach(m_ctx);
    if (reach.current() == nullptr) {
        m_ctx.ui.message_box(QStringLiteral("打开数据库失败！"));
        return;
    }
    const batch_counts counts = add_named_rows(*income, reach);
    if (!counts.stopped) {
        finish_run(counts, QStringLiteral("需处理 "), QStringLiteral("成功添加 "));
    }
}

batch_counts batch_window::add_named_rows(qint64 income, held_book_reach& held) {
    batch_new_row row;
    row.date = format_date_ymd(日期框_日期->date());
    row.payment_kind = remove_all_spaces(组合框_消费方式->currentText());
    row.income_category = remove_all_spaces(组合框_收入科目->currentText());
    row.income = income;
    const QString prefix = remove_all_spaces(编辑框_说明前辍->text());
    const batch_list_owner owner = current_owner();
    // The names are read item by item up to the count taken at the start.
    return walk_rows(组合框_名称列表->count(), [&](int i, batch_counts& counts) {
        // The suffix is read afresh for every row.
        row.note =
            prefix + 组合框_名称列表->itemText(i) + remove_all_spaces(编辑框_说明后辍->text());
        ++counts.count;
        // A row that would take a total or the balance of the book out of its range is not
        // written and counts as failed; the rows after it are tested in their turn, against the
        // book as it stands after whatever other windows wrote meanwhile.
        book_reach* reach = held.current();
        if (reach == nullptr) {
            return;
        }
        const ledger_amounts amounts{row.income, 0, row.payment_kind == card_payment_kind};
        reach->add(amounts);
        if (reach->within_range() && insert_batch_row(m_ctx.数据库连接1, owner, row)) {
            held.own_write_done();
            ++counts.successes;
        } else {
            reach->remove(amounts);
        }
    });
}

batch_find_fields batch_window::find_fields() const {
    return {编辑框_开始日期->text(),
            编辑框_结束日期->text(),
            组合框_收入科目1->currentText(),
            组合框_支出科目->currentText(),
            组合框_消费方式1->currentText(),
            编辑框_说明前辍1->text(),
            编辑框_收入1->text(),
            编辑框_支出->text()};
}

bool batch_window::conditions_readable() {
    const std::optional<batch_box> box = first_unreadable_box(find_fields());
    if (!box) {
        return true;
    }
    switch (*box) {
    case batch_box::start_date:
        refuse(m_ctx.ui, unreadable_start_date, 编辑框_开始日期);
        break;
    case batch_box::end_date:
        refuse(m_ctx.ui, unreadable_end_date, 编辑框_结束日期);
        break;
    case batch_box::income:
        refuse(m_ctx.ui, unreadable_income, 编辑框_收入1);
        break;
    case batch_box::expense:
        refuse(m_ctx.ui, unreadable_expense, 编辑框_支出);
        break;
    }
    return false;
}

void batch_window::find_batch_records() {
    // Refused, the list keeps the rows of the last find that could be read.
    if (!conditions_readable()) {
        return;
    }
    选择列表框1->clear();
    const batch_list_owner owner = current_owner();
    const built_query query = build_batch_find(owner, find_fields());
    record_set& found = m_ctx.记录集1;
    found.open(query.statement, query.params);
    const int rows = found.record_count();
    透明标签_记录数量->setText(QString::number(rows));
    const QString prefix = remove_all_spaces(编辑框_说明前辍1->text());
    const QString suffix = remove_all_spaces(编辑框_说明后辍1->text());
    const int note = found.field_index(QStringLiteral("说明"));
    const int id = found.field_index(QStringLiteral("编号"));
    found.move_first();
    for (int i = 0; i < rows; ++i) {
        QListWidgetItem* item =
            add_check_item(*选择列表框1, batch_item_text(found.read_text(note), prefix, suffix));
        item->setData(id_role, found.read_int(id));
        found.move_next();
    }
    found.close();
    m_list_owner = owner;
}

void batch_window::run_batch_delete() {
    // The run ends with a find by these boxes; one that cannot be read would list rows the user
    // never asked for.
    if (!conditions_readable()) {
        return;
    }
    if (选择列表框1->count() == 0) {
        m_ctx.ui.message_box(QStringLiteral("没有要删除的项目！"));
        return;
    }
    const int ticked = ticked_count(*选择列表框1);
    if (ticked == 0) {
        m_ctx.ui.message_box(QStringLiteral("请选择要删除的项目！"));
        return;
    }
    if (m_ctx.ui.message_box(question(ticked, QStringLiteral("删除")),
                             box_style::ok_cancel_question,
                             QStringLiteral("删除提示")) == box_answer::cancel) {
        return;
    }
    const batch_counts counts = delete_ticked_rows();
    if (!counts.stopped) {
        finish_run(counts, QStringLiteral("需删除 "), QStringLiteral("删除成功 "));
        find_batch_records();
    }
}

void batch_window::run_batch_modify() {
    // The boxes are the new values as well as the conditions of the find that follows.
    if (!conditions_readable()) {
        return;
    }
    if (选择列表框1->count() == 0) {
        m_ctx.ui.message_box(QStringLiteral("没有要修改的项目！"));
        return;
    }
    const int ticked = ticked_count(*选择列表框1);
    if (ticked == 0) {
        m_ctx.ui.message_box(QStringLiteral("请选择要修改的项目！"));
        return;
    }
    if (m_ctx.ui.message_box(question(ticked, QStringLiteral("修改")),
                             box_style::ok_cancel_question,
                             QStringLiteral("修改提示")) == box_answer::cancel) {
        return;
    }
    // Each row is held to the book's range as the entry window's save holds a change.
    held_book_reach reach(m_ctx);
    if (reach.current() == nullptr) {
        m_ctx.ui.message_box(QStringLiteral("打开数据库失败！"));
        return;
    }
    const batch_counts counts = modify_ticked_rows(reach);
    if (!counts.stopped) {
        finish_run(counts, QStringLiteral("需修改 "), QStringLiteral("修改成功 "));
        // The new values are the conditions now, so the changed rows are found again.
        find_batch_records();
    }
}

batch_counts batch_window::delete_ticked_rows() {
    return walk_rows(选择列表框1->count(), [&](int i, batch_counts& counts) {
        const QListWidgetItem* item = 选择列表框1->item(i);
        if (item->checkState() != Qt::Checked) {
            return;
        }
        ++counts.count;
        if (delete_batch_row(m_ctx.数据库连接1, m_list_owner, item->data(id_role).toLongLong())) {
            ++counts.successes;
        }
    });
}

batch_counts batch_window::modify_ticked_rows(held_book_reach& held) {
    const auto filled = [](const QString& text) {
        return text.isEmpty() ? std::nullopt : std::optional<QString>(text);
    };
    return walk_rows(选择列表框1->count(), [&](int i, batch_counts& counts) {
        const QListWidgetItem* item = 选择列表框1->item(i);
        if (item->checkState() != Qt::Checked) {
            return;
        }
        ++counts.count;
        // The fields are read afresh for every row. A box changed meanwhile into something that
        // cannot be read leaves the row as it is, counted as failed: it was not changed as asked.
        if (first_unreadable_box(find_fields())) {
            return;
        }
        batch_changes changes;
        changes.date = batch_date_value(编辑框_开始日期->text());
        changes.payment_kind = filled(组合框_消费方式1->currentText());
        changes.income_category = filled(组合框_收入科目1->currentText());
        changes.expense_category = filled(组合框_支出科目->currentText());
        // A box changed meanwhile to a text that is no amount fails this row.
        const QString income = 编辑框_收入1->text();
        const QString expense = 编辑框_支出->text();
        changes.income = amount_cents_from_text(income);
        changes.expense = amount_cents_from_text(expense);
        if ((!income.isEmpty() && !changes.income) || (!expense.isEmpty() && !changes.expense)) {
            return;
        }
        if (!编辑框_说明前辍1->text().isEmpty() || !编辑框_说明后辍1->text().isEmpty()) {
            changes.note = remove_all_spaces(编辑框_说明前辍1->text()) + item->text() +
                           remove_all_spaces(编辑框_说明后辍1->text());
        }
        // A row whose new amounts would take a total or the balance of the book out of its range
        // is not written and counts as failed; a row written leaves the reach changed for the rows
        // after it, and what other windows wrote meanwhile is in the reach too. The stored amounts
        // come out of the reach and the new ones go in.
        book_reach* reach = held.current();
        if (reach == nullptr) {
            return;
        }
        const qint64 id = item->data(id_role).toLongLong();
        const bool becomes_card_payment = changes.payment_kind == card_payment_kind;
        std::optional<ledger_amounts> stored;
        ledger_amounts changed;
        if (changes.income || changes.expense || becomes_card_payment) {
            stored = read_batch_row_amounts(m_ctx.数据库连接1, m_list_owner, id);
            if (!stored) {
                return;
            }
            changed = {changes.income.value_or(stored->income),
                       changes.expense.value_or(stored->expense), becomes_card_payment};
            reach->remove(*stored);
            reach->add(changed);
        }
        if (reach->within_range() &&
            update_batch_row(m_ctx.数据库连接1, m_list_owner, id, changes, stored)) {
            held.own_write_done();
            ++counts.successes;
        } else if (stored) {
            reach->remove(changed);
            reach->add(*stored);
        }
    });
}

} // namespace fenvara
