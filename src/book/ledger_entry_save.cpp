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

// A card payment takes its expense from the card and brings nothing in: an income in its box
// (typed before the kind was chosen, or set while the box was disabled) would be counted twice,
// in the cash and on the card.
const QString card_payment_takes_no_income =
    QStringLiteral("【刷卡消费】不能有收入！请重新选择消费方式【刷卡消费】清空收入，或改为"
                   "【现金消费】！");

// Deposits and withdrawals are written with their movement by the deposit window only: a row of
// their kind written here would move no money and could never be deleted.
const QString bank_row_not_added = QStringLiteral(
    " [存款] 或 [取款] 记录不能添加，请从 主菜单 [银行信息] 选择 [银行存取款] 进行存取款操作！");
const QString bank_row_not_modified =
    QStringLiteral(" [存款] 或 [取款] 记录不能修改，请从 主菜单 [银行信息] 选择 [银行存取款] "
                   "删后该条记录后再进行添加操作！");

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
        const QString income_text = 编辑框_收入->text();
        if (!income_text.isEmpty() && amount_cents_from_text(income_text) != 0) {
            // A disabled box takes no focus: the kind is where the person can clear it.
            refuse(ui, card_payment_takes_no_income,
                   编辑框_收入->isEnabled() ? static_cast<QWidget*>(编辑框_收入) : 组合框_消费方式);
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
    const card_payment_key stored_card_key{stored.date, stored.bank, stored.card, stored.expense,
                                           stored.kind};
    // The stored card payment's row, found once: the card test takes its share out of the card,
    // and the write changes that very row.
    std::optional<std::optional<stored_card_payment>> stored_card_row;
    if (modify && stored.kind == card_payment_kind) {
        stored_card_row = find_card_payment_row(m_ctx, stored_card_key);
        if (!stored_card_row) {
            ui.message_box(QStringLiteral("打开数据库失败！"));
            return;
        }
    }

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
        // The card's balance over every operator's movements of it.
        record_set& sum = m_ctx.记录集1;
        if (!sum.open(QStringLiteral("select [结余] from %1 where [卡号]=?")
                          .arg(quote_identifier(login.tables.bank_movements)),
                      {card})) {
            sum.close();
            ui.message_box(QStringLiteral("打开数据库失败！"));
            return;
        }
        const std::optional<qint64> card_balance = sum_of_cents(sum, QStringLiteral("结余"));
        sum.close();
        if (!card_balance) {
            refuse(ui, amount_sum_out_of_range, 编辑框_支出);
            return;
        }
        // The stored card payment row comes out of its card as it stands (an older run may have
        // put an income onto it), and the new one goes in taking the expense alone.
        const bool stored_on_card = stored_card_row && *stored_card_row && stored.card == card;
        const card_amounts own_share =
            stored_on_card ? (*stored_card_row)->amounts : card_amounts{};
        const card_amounts payment = card_payment_amounts(*expense);
        if (leaves_less_than_nothing(*card_balance - own_share.balance, payment.balance)) {
            ui.message_box(QStringLiteral("银行卡中的余额不足！"));
            编辑框_支出->setFocus();
            return;
        }
        // The card's sums must stay within the range, as a deposit's must.
        std::optional<card_reach> card_sums = read_card_reach(m_ctx, card);
        if (!card_sums) {
            ui.message_box(QStringLiteral("打开数据库失败！"));
            return;
        }
        card_sums->remove(own_share);
        card_sums->add(payment);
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

    // Deposits and withdrawals belong to the deposit window, whichever kind the box now shows.
    if (is_bank_mirror_kind(kind) || (modify && is_bank_mirror_kind(stored.kind))) {
        if (modify) {
            ui.message_box(bank_row_not_modified);
        } else {
            refuse(ui, bank_row_not_added, 组合框_消费方式);
        }
        return;
    }

    if (!modify) {
        transaction pair(db);
        const bool added =
            pair.started() &&
            db.execute(QStringLiteral("insert into %1 ([日期],[收入],[消费方式],[支出],[收入科目],"
                                      "[结余],[支出科目],[操作员],[银行],[卡号],[说明]) "
                                      "values (?,?,?,?,?,?,?,?,?,?,?)")
                           .arg(ledger),
                       values) &&
            (kind != card_payment_kind || insert_card_payment_row(m_ctx, card_row)) &&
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
    const bool is_card = kind == card_payment_kind;
    // The stored card payment's row, when it has one: an older loss of it is mended by writing
    // the row anew, so every card payment keeps exactly one.
    const bool paired = stored_card_row && stored_card_row->has_value();
    const qint64 paired_id = paired ? (*stored_card_row)->id : 0;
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
    if (changed && is_card && paired) {
        changed = update_card_payment_row(m_ctx, paired_id, card_row);
    } else if (changed && is_card) {
        changed = insert_card_payment_row(m_ctx, card_row);
    } else if (changed && paired) {
        changed = delete_card_payment_row(m_ctx, paired_id);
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
