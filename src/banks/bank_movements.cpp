// The deposit window's four actions: a deposit, a withdrawal or a card's initial value recorded,
// and the cursor row's movement deleted, each with its mirror row in the operator's book where
// the movement has one.

#include "banks/deposit_window.h"
#include "core/amounts.h"
#include "core/app_context.h"
#include "core/bank_names.h"
#include "core/book_reach.h"
#include "core/card_payment_rows.h"
#include "core/card_reach.h"
#include "core/date_text.h"
#include "core/ledger_view.h"
#include "core/refusal.h"
#include "core/small_grid.h"
#include "core/spaces.h"
#include "platform/number_text.h"
#include "platform/sql_identifier.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <cmath>
#include <optional>

namespace fenvara {

namespace {

enum class movement_kind { deposit, withdrawal, initial_value };

const QString from_cash = QStringLiteral("现金户存入");
const QString to_cash = QStringLiteral("取款到现金户");
const QString initial_value_note = QStringLiteral("初始值");
const QString deposit_mirror_note = QStringLiteral("存入银行");
const QString withdrawal_mirror_note = QStringLiteral("银行提现");

} // namespace

struct deposit_window::mirror_row {
    QString date;
    QString bank;
    QString card;
    QString note;
    QString kind;
    qint64 income = 0;
    qint64 expense = 0;
};

// The 编号 of the first of the operator's ledger rows that mirrors a movement. The amounts are
// compared by their cents, so a pair written as 32-bit reals still matches the movement read now.
deposit_window::mirror_lookup deposit_window::find_mirror_row(const mirror_row& mirror) {
    record_set& rows = m_ctx.记录集1;
    mirror_lookup lookup;
    lookup.read = rows.open(
        QStringLiteral("select [编号],[收入],[支出] from %1 where [日期]=? and [说明]=? and "
                       "[消费方式]=? and [银行]=? and [卡号]=? and [操作员]=? "
                       "order by [编号]")
            .arg(quote_identifier(m_ctx.login.tables.ledger)),
        {mirror.date, mirror.note, mirror.kind, mirror.bank, mirror.card,
         m_ctx.login.operator_name});
    rows.move_first();
    for (int i = 0; lookup.read && i < rows.record_count() && !lookup.id; ++i) {
        if (read_cents(rows, QStringLiteral("收入")) == mirror.income &&
            read_cents(rows, QStringLiteral("支出")) == mirror.expense) {
            lookup.id = rows.read_int(QStringLiteral("编号"));
        }
        rows.move_next();
    }
    rows.close();
    return lookup;
}

struct deposit_window::movement_action {
    movement_kind kind;
    QString middle_text;
    QString end_text;
    QString success;
    QString failure;
};

void deposit_window::deposit_to_card() {
    record_bank_movement({movement_kind::deposit, QStringLiteral(" 元现金存入【"),
                          QStringLiteral("]的帐户吗？"), QStringLiteral("存款成功！"),
                          QStringLiteral("存款失败！")},
                         *编辑框_存款);
}

void deposit_window::withdraw_from_card() {
    record_bank_movement({movement_kind::withdrawal, QStringLiteral(" 元现金从【"),
                          QStringLiteral("]的帐户取出吗？"), QStringLiteral("取款成功！"),
                          QStringLiteral("取款失败！")},
                         *编辑框_取款);
}

void deposit_window::set_card_initial_value() {
    record_bank_movement({movement_kind::initial_value, QStringLiteral(" 元现金初始值存入【"),
                          QStringLiteral("]的帐户吗？"), QStringLiteral("初始值设置成功！"),
                          QStringLiteral("初始值设置失败！")},
                         *编辑框_初始值);
}

void deposit_window::record_bank_movement(const movement_action& action, QLineEdit& amount_box) {
    prompts& ui = m_ctx.ui;
    const login_state& login = m_ctx.login;
    // Bank, card and types are taken in the form in which they are stored, the form in which the
    // delete later finds the mirror row: a type typed with a stray blank is the same type.
    const QString bank = remove_all_spaces(组合框_银行->currentText());
    const QString card = remove_all_spaces(组合框_卡号->currentText());
    const QString deposit_type = remove_all_spaces(组合框_存款类别->currentText());
    const QString withdrawal_type = remove_all_spaces(组合框_取款类别->currentText());
    if (bank.isEmpty()) {
        refuse(ui, QStringLiteral("请选择发生业务的银行名称？"), 组合框_银行);
        return;
    }
    if (card.isEmpty()) {
        refuse(ui, QStringLiteral("请选择发生业务的卡号号码？"), 组合框_卡号);
        return;
    }
    // The box is read here, on save, whatever set its text (a screen reader sets it past the
    // box's validator), with the box's own sign rule. A deposit or a withdrawal takes no sign: a
    // negative one, however small, would move money past the balance tests. An initial value
    // keeps any sign.
    const std::optional<qint64> typed = amount_cents_from_text(
        amount_box.text(),
        action.kind == movement_kind::initial_value ? amount_sign::allowed : amount_sign::none);
    if (!typed) {
        refuse(ui, QStringLiteral("请输入要交易的现金数目！"), &amount_box);
        return;
    }
    const qint64 amount = *typed;
    if (action.kind == movement_kind::deposit && deposit_type.isEmpty()) {
        refuse(ui, QStringLiteral("请选择存款的类别！"), 组合框_存款类别);
        return;
    }
    if (action.kind == movement_kind::withdrawal && withdrawal_type.isEmpty()) {
        refuse(ui, QStringLiteral("请选择取款的类别！"), 组合框_取款类别);
        return;
    }
    // A cash-side movement has its mirror row in the book, whose 银行 is narrower than the
    // movements'.
    const bool mirrored = (action.kind == movement_kind::deposit && deposit_type == from_cash) ||
                          (action.kind == movement_kind::withdrawal && withdrawal_type == to_cash);
    if (mirrored && !fits_ledger_bank(bank)) {
        refuse(ui, bank_name_too_long(bank), 组合框_银行);
        return;
    }
    // Balances are compared in whole cents, as the book's save does.
    if (action.kind == movement_kind::deposit && deposit_type == from_cash) {
        record_set& sum = m_ctx.记录集1;
        sum.open(QStringLiteral("select [结余] from %1 where [操作员]=?")
                     .arg(quote_identifier(login.tables.cash)),
                 {login.operator_name});
        const std::optional<qint64> cash = sum_of_cents(sum, QStringLiteral("结余"));
        sum.close();
        if (!cash) {
            refuse(ui, amount_sum_out_of_range, &amount_box);
            return;
        }
        if (leaves_less_than_nothing(*cash, -amount)) {
            refuse(ui, QStringLiteral("现金余额不足！"), &amount_box);
            return;
        }
    }
    const std::optional<qint64> card_balance = fill_bank_movement_grid(card_movement_query(card));
    if (action.kind == movement_kind::withdrawal && !card_balance) {
        amount_box.setFocus();
        return;
    }
    if (action.kind == movement_kind::withdrawal &&
        leaves_less_than_nothing(*card_balance, -amount)) {
        refuse(ui, QStringLiteral("银行卡中的余额不足！"), &amount_box);
        return;
    }
    // A mirror row enters the operator's book, which must stay within the range that its totals
    // and balance hold: the grid could no longer sum it nor write its balance to the cash table.
    if (mirrored) {
        std::optional<book_reach> reach = read_book_reach(m_ctx);
        if (!reach) {
            ui.message_box(QStringLiteral("打开数据库失败！"));
            return;
        }
        const bool into_bank = action.kind == movement_kind::deposit;
        reach->add({into_bank ? 0 : amount, into_bank ? amount : 0, false});
        if (!reach->within_range()) {
            refuse(ui, amount_sum_out_of_range, &amount_box);
            return;
        }
    }
    // Every movement enters the card's sums, which must stay within the range as well: the
    // card's deposits, withdrawals and balance could no longer be summed nor its balance tested.
    const bool deposit = action.kind != movement_kind::withdrawal;
    const card_amounts movement{deposit ? amount : 0, deposit ? 0 : amount,
                                deposit ? amount : -amount};
    std::optional<card_reach> card_sums = read_card_reach(m_ctx, card);
    if (!card_sums) {
        ui.message_box(QStringLiteral("打开数据库失败！"));
        return;
    }
    card_sums->add(movement);
    if (!card_sums->within_range()) {
        refuse(ui, amount_sum_out_of_range, &amount_box);
        return;
    }
    const QString question = QStringLiteral("确认要将 ") + amount_box.text() + action.middle_text +
                             bank + QStringLiteral("】卡号为[") + card + action.end_text;
    if (ui.message_box(question, box_style::yes_no_question) != box_answer::yes) {
        return;
    }

    const QString date = format_date_ymd(日期框_存取款日期->date());
    const QString type = action.kind == movement_kind::deposit      ? deposit_type
                         : action.kind == movement_kind::withdrawal ? withdrawal_type
                                                                    : initial_value_note;
    connection& db = m_ctx.数据库连接1;
    // A movement and its mirror row are one unit: neither is ever left without the other.
    transaction unit(db);
    bool recorded =
        unit.started() &&
        db.execute(QStringLiteral("insert into %1 ([日期],[银行],[卡号],[存款],[取款],[结余],"
                                  "[说明],[操作员]) values (?,?,?,?,?,?,?,?)")
                       .arg(quote_identifier(login.tables.bank_movements)),
                   {date, bank, card, amount_param(movement.deposit),
                    amount_param(movement.withdrawal), amount_param(movement.balance), type,
                    login.operator_name});
    if (recorded && mirrored) {
        const bool into_bank = action.kind == movement_kind::deposit;
        recorded = db.execute(
            QStringLiteral("insert into %1 ([日期],[消费方式],[收入],[支出],[结余],[银行],[卡号],"
                           "[操作员],[说明]) values (?,?,?,?,?,?,?,?,?)")
                .arg(quote_identifier(login.tables.ledger)),
            {date, into_bank ? deposit_kind : withdrawal_kind, amount_param(into_bank ? 0 : amount),
             amount_param(into_bank ? amount : 0), amount_param(into_bank ? -amount : amount), bank,
             card, login.operator_name, into_bank ? deposit_mirror_note : withdrawal_mirror_note});
    }
    if (!recorded || !unit.commit()) {
        unit.rollback();
        ui.message_box(action.failure);
        return;
    }
    ui.message_box(action.success);
    fill_bank_movement_grid(operator_movement_query());
    show_bank_movement_row();
    refresh_ledger(m_ctx);
}

void deposit_window::delete_bank_movement() {
    prompts& ui = m_ctx.ui;
    const login_state& login = m_ctx.login;
    const QString no_row = QStringLiteral("请选择要删除的行！");
    const QString id_text = 高级表格1->cell_text(高级表格1->cursor_row(), 0);
    if (std::abs(read_number(id_text)) <= 1e-7) {
        ui.message_box(no_row);
        return;
    }
    const qint64 id = id_text.toLongLong();
    const QString movements = quote_identifier(login.tables.bank_movements);
    record_set& rows = m_ctx.记录集1;
    rows.open(QStringLiteral("select * from %1 where [编号]=?").arg(movements), {id});
    const bool found = rows.record_count() > 0;
    const QString type = remove_all_spaces(rows.read_text(QStringLiteral("说明")));
    const QString date = remove_all_spaces(rows.read_text(QStringLiteral("日期")));
    const QString bank = remove_all_spaces(rows.read_text(QStringLiteral("银行")));
    const QString card = remove_all_spaces(rows.read_text(QStringLiteral("卡号")));
    const qint64 deposit = read_cents(rows, QStringLiteral("存款"));
    const qint64 withdrawal = read_cents(rows, QStringLiteral("取款"));
    const QString owner = rows.read_text(QStringLiteral("操作员"));
    rows.close();
    // A row deleted meanwhile is no movement under the cursor.
    if (!found) {
        ui.message_box(no_row);
        return;
    }
    if (type == card_payment_kind) {
        ui.message_box(QStringLiteral("请从[收支表]中选择要删除的刷卡消费记录进行删除！"));
        return;
    }
    // After a card test the grid lists other operators' movements too; their mirror rows live in
    // other people's books.
    if (owner != login.operator_name) {
        ui.message_box(QStringLiteral("该记录不是您录入的，不能删除！"));
        return;
    }
    if (ui.message_box(QStringLiteral("你已经选择了一条记录，是否要删除？"),
                       box_style::yes_no_question) != box_answer::yes) {
        return;
    }

    const bool mirrored = type == from_cash || type == to_cash;
    const QString failed = QStringLiteral("删除失败！");
    connection& db = m_ctx.数据库连接1;
    // The movement and its mirror row go as one unit.
    transaction unit(db);
    if (!unit.started() ||
        !db.execute(QStringLiteral("delete from %1 where [编号]=?").arg(movements), {id})) {
        unit.rollback();
        ui.message_box(failed);
        return;
    }
    if (db.changes() == 0) {
        unit.rollback();
        ui.message_box(no_row);
        return;
    }
    if (mirrored) {
        const bool into_bank = type == from_cash;
        const QString ledger = quote_identifier(login.tables.ledger);
        // Of two equal mirror rows exactly one goes, as exactly one movement went. A book cleared
        // or restored without it holds none: the movement goes all the same.
        const mirror_lookup mirror = find_mirror_row(
            {date, bank, card, into_bank ? deposit_mirror_note : withdrawal_mirror_note,
             into_bank ? deposit_kind : withdrawal_kind, withdrawal, deposit});
        const bool mirror_handled =
            mirror.read &&
            (!mirror.id || (db.execute(QStringLiteral("delete from %1 where [编号]=?").arg(ledger),
                                       {*mirror.id}) &&
                            db.changes() == 1));
        if (!mirror_handled) {
            unit.rollback();
            ui.message_box(QStringLiteral("收支表删除记录更新失败"));
            return;
        }
    }
    if (!unit.commit()) {
        unit.rollback();
        ui.message_box(failed);
        return;
    }
    if (mirrored) {
        refresh_ledger(m_ctx);
    }
    fill_bank_movement_grid(operator_movement_query());
    show_bank_movement_row();
}

} // namespace fenvara
