// The entry window's save: the checks in their order, the balance test, and the ledger row
// written together with its card payment row.

#include "book/entry_window.h"
#include "core/amounts.h"
#include "core/app_context.h"
#include "core/bank_names.h"
#include "core/book_reach.h"
#include "core/card_payment_rows.h"
#include "core/card_reach.h"
#include "core/condition_messages.h"
#include "core/date_text.h"
#include "core/ledger_view.h"
#include "core/refusal.h"
#include "platform/sql_identifier.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>

namespace fenvara {

namespace {

// The ledger row as it is stored, before the change (modify mode).
struct stored_row {
    QString date;
    QString kind;
    QString income_category;
    QString expense_category;
    QString bank;
    QString card;
    QString note;
    // In whole cents.
    qint64 income = 0;
    qint64 expense = 0;
    qint64 net_amount = 0;
};

// The row that a modify changes, as it is stored now: only the row the window loaded, in the
// operator's own table and while it is still the operator's. None when it is gone or another's;
// an error when the book cannot be read.
enum class stored_row_read { found, missing, unreadable };

stored_row_read read_stored_row(app_context& ctx, qint64 id, stored_row& row) {
    record_set& rows = ctx.记录集1;
    if (!rows.open(QStringLiteral("select * from %1 where [编号]=? and [操作员]=?")
                       .arg(quote_identifier(ctx.login.tables.ledger)),
                   {id, ctx.login.operator_name})) {
        return stored_row_read::unreadable;
    }
    const bool found = rows.record_count() > 0;
    if (found) {
        row.date = rows.read_text(QStringLiteral("日期"));
        row.kind = rows.read_text(QStringLiteral("消费方式"));
        row.income_category = rows.read_text(QStringLiteral("收入科目"));
        row.expense_category = rows.read_text(QStringLiteral("支出科目"));
        row.bank = rows.read_text(QStringLiteral("银行"));
        row.card = rows.read_text(QStringLiteral("卡号"));
        row.note = rows.read_text(QStringLiteral("说明"));
        row.income = read_cents(rows, QStringLiteral("收入"));
        row.expense = read_cents(rows, QStringLiteral("支出"));
        row.net_amount = read_cents(rows, QStringLiteral("结余"));
    }
    rows.close();
    return found ? stored_row_read::found : stored_row_read::missing;
}

} // namespace

void entry_window::save_ledger_entry() {
    prompts& ui = m_ctx.ui;
    const login_state& login = m_ctx.login;
    const bool modify = 按钮_保存->text() == QStringLiteral("修改");
    // Every row is written as the operator of the login, who must keep a book.
    if (is_administrator(login)) {
        ui.message_box(modify ? administrator_may_not_modify : administrator_may_not_add);
        return;
    }
    if (编辑框_收入->text().isEmpty() && 编辑框_支出->text().isEmpty()) {
        ui.message_box(QStringLiteral("【收入】与【支出】至少要输入一项！"));
        编辑框_收入->setFocus();
        return;
    }
    if (组合框_支出科目->currentText().isEmpty() && 组合框_收入科目->currentText().isEmpty() &&
        编辑框_说明->text().isEmpty()) {
        ui.message_box(QStringLiteral("请输入收入或支出的【说明】项！"));
        编辑框_说明->setFocus();
        return;
    }
    const QString kind = 组合框_消费方式->currentText();
    if (kind == card_payment_kind) {
        const bool no_bank = 组合框_银行->currentText().isEmpty();
        const bool no_card = 组合框_卡号->currentText().isEmpty();
        if (no_bank || no_card) {
            ui.message_box(no_bank && no_card ? QStringLiteral("【银行】与【卡号】信息不能为空！")
                           : no_bank ? QStringLiteral("【银行】信息不能为空！")
                                     : QStringLiteral("【卡号】信息不能为空！"));
            (no_bank ? static_cast<QWidget*>(组合框_银行) : 组合框_卡号)->setFocus();
            return;
        }
    }
    if (!fits_ledger_bank(组合框_银行->currentText())) {
        refuse(ui, bank_name_too_long(组合框_银行->currentText()), 组合框_银行);
        return;
    }
    if (编辑框_收入->text().isEmpty()) {
        编辑框_收入->setText(QStringLiteral("0"));
    } else if (编辑框_支出->text().isEmpty()) {
        编辑框_支出->setText(QStringLiteral("0"));
    }

    // The boxes are read here, on save, whatever set their texts: typing, a paste or a screen
    // reader, which no validator of the box sees. The net amount is worked out from the two
    // amounts, never read from its box.
    const std::optional<qint64> income = amount_cents_from_text(编辑框_收入->text());
    if (!income) {
        refuse(ui, unreadable_income, 编辑框_收入);
        return;
    }
    const std::optional<qint64> expense = amount_cents_from_text(编辑框_支出->text());
    if (!expense) {
        refuse(ui, unreadable_expense, 编辑框_支出);
        return;
    }
    const std::optional<qint64> net = amount_sum(*income, -*expense);
    if (!net) {
        refuse(ui, amount_sum_out_of_range, 编辑框_支出);
        return;
    }
    const QString date = m_entry_date;
    if (!is_date_ymd(date)) {
        refuse(ui, QStringLiteral("【日期】格式不正确，请从日期框中选择日期！"), 日期框_日期);
        return;
    }

    stored_row stored;
    if (modify) {
        const stored_row_read read = m_loaded_row_id
                                         ? read_stored_row(m_ctx, *m_loaded_row_id, stored)
                                         : stored_row_read::missing;
        if (read != stored_row_read::found) {
            ui.message_box(read == stored_row_read::missing ? no_record_found
                                                            : QStringLiteral("打开数据库失败！"));
            return;
        }
    }
    const QString card = 组合框_卡号->currentText();

    // The operator's book is read once, where it is first needed: the cash test takes its cash
    // sum, and the range test below its reach.
    std::optional<book_totals> book;
    const auto read_book = [&] {
        book = read_book_totals(m_ctx);
        if (!book) {
            ui.message_box(QStringLiteral("打开数据库失败！"));
        }
        return book.has_value();
    };

    // The stored row's own share comes out of the sum of the account it was drawn from, and
    // only of that one: a change of payment kind or card tests the new account in full.
    if (kind == cash_payment_kind) {
        if (!read_book()) {
            return;
        }
        const std::optional<qint64> cash_sum = book->cash_sum;
        if (!cash_sum) {
            ui.message_box(amount_sum_out_of_range);
            return;
        }
        // A stored row is the operator's own (an added one has none).
        const qint64 own_share = stored.kind != card_payment_kind ? stored.net_amount : 0;
        if (leaves_less_than_nothing(*cash_sum - own_share, *net)) {
            ui.message_box(QStringLiteral("对不起，你的现金帐户余额不足以支付你的消费！\r\n"
                                          "请银行提现或设置结余初始值！！"));
            return;
        }
    } else if (kind == card_payment_kind) {
        record_set& sum = m_ctx.记录集1;
        sum.open(QStringLiteral("select [结余] from %1 where [卡号]=?")
                     .arg(quote_identifier(login.tables.bank_movements)),
                 {card});
        const std::optional<qint64> card_balance = sum_of_cents(sum, QStringLiteral("结余"));
        sum.close();
        if (!card_balance) {
            refuse(ui, amount_sum_out_of_range, 编辑框_支出);
            return;
        }
        const bool stored_on_card = stored.kind == card_payment_kind && stored.card == card;
        const qint64 own_share = stored_on_card ? stored.net_amount : 0;
        if (leaves_less_than_nothing(*card_balance - own_share, *net)) {
            ui.message_box(QStringLiteral("银行卡中的余额不足！"));
            编辑框_支出->setFocus();
            return;
        }
        // The card payment row goes into the card's sums, in place of the stored one on the
        // same card; they must stay within the range, as a deposit's must.
        std::optional<card_reach> card_sums = read_card_reach(m_ctx, card);
        if (!card_sums) {
            ui.message_box(QStringLiteral("打开数据库失败！"));
            return;
        }
        if (stored_on_card) {
            card_sums->remove({0, stored.expense, stored.net_amount});
        }
        card_sums->add({0, *expense, *net});
        if (!card_sums->within_range()) {
            refuse(ui, amount_sum_out_of_range, 编辑框_支出);
            return;
        }
    }

    // No total nor balance of the operator's book may leave the range that the book holds: the
    // grid could no longer sum the book nor write its balance to the cash table.
    if (!book && !read_book()) {
        return;
    }
    book_reach& reach = book->reach;
    if (modify) {
        reach.remove({stored.income, stored.expense, stored.kind == card_payment_kind});
    }
    reach.add({*income, *expense, kind == card_payment_kind});
    if (!reach.within_range()) {
        // A card payment's income box is disabled, and takes no focus.
        refuse(ui, amount_sum_out_of_range, 编辑框_收入->isEnabled() ? 编辑框_收入 : 编辑框_支出);
        return;
    }

    const sql_params values{date,
                            amount_param(*income),
                            kind,
                            amount_param(*expense),
                            组合框_收入科目->currentText(),
                            amount_param(*net),
                            组合框_支出科目->currentText(),
                            login.operator_name,
                            组合框_银行->currentText(),
                            card,
                            编辑框_说明->text()};
    card_payment_key card_row{date, 组合框_银行->currentText(), card, *expense};
    const QString ledger = quote_identifier(login.tables.ledger);
    connection& db = m_ctx.数据库连接1;

    if (!modify) {
        transaction pair(db);
        const bool added =
            pair.started() &&
            db.execute(QStringLiteral("insert into %1 ([日期],[收入],[消费方式],[支出],[收入科目],"
                                      "[结余],[支出科目],[操作员],[银行],[卡号],[说明]) "
                                      "values (?,?,?,?,?,?,?,?,?,?,?)")
                           .arg(ledger),
                       values) &&
            (kind != card_payment_kind || insert_card_payment_row(m_ctx, card_row, *net)) &&
            pair.commit();
        if (!added) {
            pair.rollback();
            ui.message_box(QStringLiteral("添加失败！"));
            return;
        }
        ui.message_box(QStringLiteral("添加成功！"));
        for (QLineEdit* box : {编辑框_收入, 编辑框_支出, 编辑框_结余, 编辑框_说明}) {
            box->clear();
        }
        组合框_银行->setEditText(QString());
        组合框_支出科目->setEditText(QString());
        组合框_收入科目->setEditText(QString());
        组合框_卡号->setEditText(QString());
        refresh_ledger(m_ctx);
        return;
    }

    // Deposits and withdrawals belong to the deposit window, whichever kind the box now shows.
    if (is_bank_mirror_kind(kind) || is_bank_mirror_kind(stored.kind)) {
        ui.message_box(QStringLiteral(" [存款] 或 [取款] 记录不能修改，请从 主菜单 [银行信息] 选择 "
                                      "[银行存取款] 删后该条记录后再进行添加操作！"));
        return;
    }
    const bool unchanged = stored.date == date && stored.kind == kind &&
                           stored.income_category == 组合框_收入科目->currentText() &&
                           stored.expense_category == 组合框_支出科目->currentText() &&
                           stored.bank == 组合框_银行->currentText() && stored.card == card &&
                           stored.note == 编辑框_说明->text() && stored.income == *income &&
                           stored.expense == *expense;
    if (unchanged) {
        ui.message_box(QStringLiteral("记录内容没有改变不用修改！请按确定键返回！"));
        return;
    }

    sql_params update = values;
    update.push_back(*m_loaded_row_id);
    update.push_back(login.operator_name);
    const card_payment_key stored_card_row{stored.date, stored.bank, stored.card, stored.expense,
                                           stored.kind};
    const bool was_card = stored.kind == card_payment_kind;
    const bool is_card = kind == card_payment_kind;
    transaction pair(db);
    bool changed =
        pair.started() &&
        db.execute(QStringLiteral("update %1 set [日期]=?,[收入]=?,[消费方式]=?,[支出]=?,"
                                  "[收入科目]=?,[结余]=?,[支出科目]=?,[操作员]=?,[银行]=?,"
                                  "[卡号]=?,[说明]=? where [编号]=? and [操作员]=? "
                                  "and [消费方式]<>'取款' and [消费方式]<>'存款'")
                       .arg(ledger),
                   update) &&
        db.changes() > 0;
    // The card payment row follows its ledger row through every change of kind.
    if (changed && was_card && is_card) {
        changed = update_one_card_payment_row(m_ctx, stored_card_row, card_row, *net);
    } else if (changed && was_card) {
        changed = delete_one_card_payment_row(m_ctx, stored_card_row);
    } else if (changed && is_card) {
        changed = insert_card_payment_row(m_ctx, card_row, *net);
    }
    if (!changed || !pair.commit()) {
        pair.rollback();
        ui.message_box(QStringLiteral("修改失败！"));
        return;
    }
    ui.message_box(QStringLiteral("修改成功！"));
    refresh_ledger(m_ctx);
}

} // namespace fenvara
