#include "cash_initial_window.h"

#include "core/app_context.h"
#include "core/card_payment_rows.h"
#include "core/date_text.h"
#include "core/form_controls.h"
#include "core/ledger_view.h"
#include "core/operator_windows.h"
#include "core/refusal.h"
#include "platform/number_text.h"
#include "platform/sql_identifier.h"

#include <QLineEdit>
#include <QPushButton>
#include <cmath>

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
    accept_decimals_only(编辑框_增加的数值);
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
    sum.open(QStringLiteral("select sum([结余]) AS [结余累计] from %1 where [操作员]=?")
                 .arg(quote_identifier(m_ctx.login.tables.cash)),
             {m_ctx.login.operator_name});
    const float balance = sum.read_real(QStringLiteral("结余累计"));
    sum.close();
    编辑框_结余->setText(number_text(balance));
}

void cash_initial_window::increase_cash_balance() {
    prompts& ui = m_ctx.ui;
    if (编辑框_增加的数值->text().isEmpty()) {
        refuse(ui, QStringLiteral("增加的数值为零！"), 编辑框_增加的数值);
        return;
    }
    const double amount = read_number(编辑框_增加的数值->text());
    const QString& operator_name = m_ctx.login.operator_name;
    const QString cash = quote_identifier(m_ctx.login.tables.cash);
    connection& db = m_ctx.数据库连接1;

    // The balance and its log row change together or not at all: a balance raised without its
    // log row would be lowered again by the next refresh, which sums the book.
    transaction increase(db);
    bool done =
        increase.started() &&
        db.execute(QStringLiteral("update %1 set [结余]=[结余]+? where [操作员]=?").arg(cash),
                   {real32{static_cast<float>(amount)}, operator_name});
    // An operator without a cash row (one that provisioning has not reached) gets one holding
    // the amount, so that the increase is never lost.
    if (done && db.changes() == 0) {
        done = db.execute(QStringLiteral("insert into %1 ([结余],[操作员]) values (?,?)").arg(cash),
                          {real32{static_cast<float>(amount)}, operator_name});
    }
    done = done && log_cash_increase(amount) && increase.commit();
    if (!done) {
        increase.rollback();
        ui.message_box(QStringLiteral("增加失败"));
        return;
    }
    ui.message_box(QStringLiteral("增加成功"));
    show_cash_balance();
    refresh_ledger(m_ctx);
}

bool cash_initial_window::log_cash_increase(double amount) {
    const float income = amount > 1e-7 ? static_cast<float>(amount) : 0.0f;
    const float expense = amount < -1e-7 ? static_cast<float>(std::abs(amount)) : 0.0f;
    return m_ctx.数据库连接1.execute(
        QStringLiteral("insert into %1 ([日期],[收入],[支出],[结余],[操作员],[说明],[消费方式]) "
                       "values (?,?,?,?,?,?,?)")
            .arg(quote_identifier(m_ctx.login.tables.ledger)),
        {format_date_ymd(m_ctx.os.now().date()), real32{income}, real32{expense},
         real32{static_cast<float>(amount)}, m_ctx.login.operator_name,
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
