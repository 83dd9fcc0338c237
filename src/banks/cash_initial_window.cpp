#include "cash_initial_window.h"

#include "core/amount_box.h"
#include "core/amounts.h"
#include "core/app_context.h"
#include "core/book_reach.h"
#include "core/card_payment_rows.h"
#include "core/date_text.h"
#include "core/form_controls.h"
#include "core/ledger_view.h"
#include "core/operator_windows.h"
#include "core/refusal.h"
#include "platform/sql_identifier.h"

#include <QLineEdit>
#include <QPushButton>
#include <optional>
#include <utility>
#include <vector>

namespace fenvara {

namespace {

QLineEdit* add_amount_box(QWidget* parent, const QString& caption, const QString& name, int top) {
    auto* box = add_labelled(parent, caption + QStringLiteral("："), QRect(24, top, 60, 24),
                             add_control<QLineEdit>(parent, name, QRect(86, top, 170, 24)));
    add_label(parent, QStringLiteral("元"), QRect(262, top, 24, 24));
    return box;
}

} // namespace

cash_initial_window::cash_initial_window(app_context& ctx) : m_ctx(ctx) {
    setObjectName(QStringLiteral("cash_initial_window"));
    setWindowTitle(QStringLiteral("结余初始数设置"));
    setAccessibleName(windowTitle());
    setFixedSize(314, 188);

    编辑框_结余 = add_amount_box(this, QStringLiteral("结余数"), QStringLiteral("编辑框_结余"), 24);
    编辑框_结余->setReadOnly(true);
    编辑框_增加的数值 =
        add_amount_box(this, QStringLiteral("增加数"), QStringLiteral("编辑框_增加的数值"), 64);
    accept_amounts_only(编辑框_增加的数值);
    按钮_增加 = add_button(this, QStringLiteral("按钮_增加"), QStringLiteral("增加"),
                           QRect(64, 120, 80, 30));
    按钮_返回 = add_button(this, QStringLiteral("按钮_返回"), QStringLiteral("返回"),
                           QRect(170, 120, 80, 30));
    for (QPushButton* button : {按钮_增加, 按钮_返回}) {
        button->setAccessibleName(button->text());
    }

    connect(按钮_增加, &QPushButton::clicked, this, [this] { increase_cash_balance(); });
    connect(按钮_返回, &QPushButton::clicked, this, [this] { close_cash_initial_window(); });
    init_cash_initial_window();
}

void cash_initial_window::init_cash_initial_window() {
    show_cash_balance();
}

void cash_initial_window::show_cash_balance() {
    record_set& sum = m_ctx.记录集1;
    sum.open(QStringLiteral("select [结余] from %1 where [操作员]=?")
                 .arg(quote_identifier(m_ctx.login.tables.cash)),
             {m_ctx.login.operator_name});
    const std::optional<qint64> balance = sum_of_cents(sum, QStringLiteral("结余"));
    sum.close();
    编辑框_结余->setText(balance ? amount_text(*balance) : QString());
    if (!balance) {
        m_ctx.ui.message_box(amount_sum_out_of_range);
    }
}

void cash_initial_window::increase_cash_balance() {
    prompts& ui = m_ctx.ui;
    // The box is read here, whatever set its text (a screen reader sets it past the validator, and
    // a lone sign typed on the way to a number stays in it). Only an empty box is an increase of
    // nothing; any other text that is no amount is said to be one.
    const QString typed = 编辑框_增加的数值->text();
    const std::optional<qint64> amount = amount_cents_from_text(typed);
    if (!amount) {
        refuse(ui,
               typed.isEmpty() ? QStringLiteral("增加的数值为零！")
                               : QStringLiteral("增加数不是有效的金额！"),
               编辑框_增加的数值);
        return;
    }
    const QString& operator_name = m_ctx.login.operator_name;
    const QString cash = quote_identifier(m_ctx.login.tables.cash);

    // Each of the operator's cash rows is raised by the amount in whole cents and written back as
    // the exact double of its cents; a balance that would leave the book's range is refused
    // before anything is written.
    std::vector<std::pair<qint64, qint64>> raised;
    record_set& rows = m_ctx.记录集1;
    // A cash table that cannot be read would look like an operator without a cash row, and a
    // second row would be written beside the first.
    if (!rows.open(QStringLiteral("select [编号],[结余] from %1 where [操作员]=?").arg(cash),
                   {operator_name})) {
        ui.message_box(QStringLiteral("增加失败"));
        return;
    }
    rows.move_first();
    for (int i = 0; i < rows.record_count(); ++i) {
        const std::optional<qint64> balance =
            amount_sum(read_cents(rows, QStringLiteral("结余")), *amount);
        if (!balance) {
            rows.close();
            refuse(ui, amount_sum_out_of_range, 编辑框_增加的数值);
            return;
        }
        raised.emplace_back(rows.read_int(QStringLiteral("编号")), *balance);
        rows.move_next();
    }
    rows.close();
    // The log row enters the book, whose totals the grid must still be able to sum.
    std::optional<book_reach> reach = read_book_reach(m_ctx);
    if (!reach) {
        ui.message_box(QStringLiteral("增加失败"));
        return;
    }
    reach->add({*amount > 0 ? *amount : 0, *amount < 0 ? -*amount : 0, false});
    if (!reach->within_range()) {
        refuse(ui, amount_sum_out_of_range, 编辑框_增加的数值);
        return;
    }

    connection& db = m_ctx.数据库连接1;
    // The balance and its log row change together or not at all: a balance raised without its
    // log row would be lowered again by the next refresh, which sums the book.
    transaction increase(db);
    bool done = increase.started();
    for (const auto& [id, balance] : raised) {
        done = done && db.execute(QStringLiteral("update %1 set [结余]=? where [编号]=?").arg(cash),
                                  {amount_param(balance), id});
    }
    // An operator without a cash row (one that provisioning has not reached) gets one holding
    // the amount, so that the increase is never lost.
    if (done && raised.empty()) {
        done = db.execute(QStringLiteral("insert into %1 ([结余],[操作员]) values (?,?)").arg(cash),
                          {amount_param(*amount), operator_name});
    }
    done = done && log_cash_increase(*amount) && increase.commit();
    if (!done) {
        increase.rollback();
        ui.message_box(QStringLiteral("增加失败"));
        return;
    }
    ui.message_box(QStringLiteral("增加成功"));
    show_cash_balance();
    refresh_ledger(m_ctx);
}

bool cash_initial_window::log_cash_increase(qint64 amount) {
    return m_ctx.数据库连接1.execute(
        QStringLiteral("insert into %1 ([日期],[收入],[支出],[结余],[操作员],[说明],[消费方式]) "
                       "values (?,?,?,?,?,?,?)")
            .arg(quote_identifier(m_ctx.login.tables.ledger)),
        {format_date_ymd(m_ctx.os.now().date()), amount_param(amount > 0 ? amount : 0),
         amount_param(amount < 0 ? -amount : 0), amount_param(amount), m_ctx.login.operator_name,
         QStringLiteral("初始结余设置"), cash_payment_kind});
}

void cash_initial_window::close_cash_initial_window() {
    close();
}

void open_cash_initial_window(app_context& ctx) {
    run_modal_for_operator<cash_initial_window>(
        ctx, QStringLiteral("【系统管理员】不能设置结余初始值！"));
}

} // namespace fenvara
