/*
 * Shows the modeless 删除数据 dialog, then clears the tables ticked in it from the current login's
 * table set. Six check boxes sit in a frame, with a select-all label, a delete label and a 返回
 * button. m_tag holds busy from the moment the confirmation question opens until a clearing
 * finishes or is dropped. While it does, select-all, a second clearing and closing are refused. A
 * login_watch taken at construction tells whether a new login happened meanwhile, and a QPointer
 * tells whether the window itself was deleted during one of its message boxes.
 */
#include "clear_data_window.h"

#include "core/action_label.h"
#include "core/app_context.h"
#include "core/form_controls.h"
#include "core/ledger_view.h"
#include "maintenance/stripes.h"
#include "platform/sql_identifier.h"

#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <algorithm>
#include <functional>
#include <tuple>

namespace fenvara {

namespace {

const QString busy = QStringLiteral("开始恢复数据");
const QString cleared = QStringLiteral("已成功删除数据");

} // namespace

clear_data_window::clear_data_window(app_context& ctx, QWidget* owner)
    : QDialog(owner), m_ctx(ctx), m_login(ctx.login) {
    setObjectName(QStringLiteral("clear_data_window"));
    setWindowTitle(QStringLiteral("删除数据"));
    setAccessibleName(windowTitle());
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);
    setFixedSize(388, 257);
    build_controls();
    init_clear_data_window();
}

void clear_data_window::build_controls() {
    标签1 = add_named_label(this, QStringLiteral("标签1"), QString(), QRect(-2, 0, 410, 237));
    外形框1 = new QFrame(this);
    外形框1->setObjectName(QStringLiteral("外形框1"));
    外形框1->setGeometry(123, 4, 152, 184);
    外形框1->setFrameShape(QFrame::Box);

    // This order ties everything by index: box_tops, label_tops, the std::tie below, boxes() and
    // the statements in clear_selected_tables must all list the tables the same way, or a tick
    // would run another table's statement.
    const std::array<QString, 6> tables{
        QStringLiteral("收支表"),     QStringLiteral("现金表"),     QStringLiteral("银行表"),
        QStringLiteral("银行信息表"), QStringLiteral("收入科目表"), QStringLiteral("支出科目表"),
    };
    const std::array box_tops{17, 43, 69, 95, 121, 151};
    const std::array label_tops{14, 41, 67, 93, 120, 150};
    std::array<QCheckBox*, 6> made{};
    for (std::size_t i = 0; i < tables.size(); ++i) {
        auto* box = new QCheckBox(外形框1);
        box->setObjectName(QStringLiteral("选择框_") + tables[i]);
        box->setGeometry(20, box_tops[i], 14, 16);
        box->setAccessibleName(tables[i]);
        made[i] = box;
        // The labels are numbered from 2, so i=0 gives 透明标签2 and i=5 gives 透明标签7. Each label is
        // the buddy of its box.
        auto* label = add_named_label(外形框1, QStringLiteral("透明标签%1").arg(i + 2), tables[i],
                                      QRect(54, label_tops[i], 86, 17));
        label->setBuddy(box);
    }
    // tuple_cat turns the array into a tuple, so each member takes the box made for its table.
    std::tie(选择框_收支表, 选择框_现金表, 选择框_银行表, 选择框_银行信息表, 选择框_收入科目表,
             选择框_支出科目表) = std::tuple_cat(made);

    透明标签8 = add_named_label(this, QStringLiteral("透明标签8"),
                                QStringLiteral("请选择右则要删除数据的表"), QRect(10, 12, 112, 51));
    透明标签8->setWordWrap(true);
    透明标签_点我全选 = new action_label(this, QStringLiteral("透明标签_点我全选"),
                                         QStringLiteral("点我全选"), QRect(36, 83, 64, 64));
    透明标签_点我恢复 = new action_label(this, QStringLiteral("透明标签_点我恢复"),
                                         QStringLiteral("点我删除数据"), QRect(294, 79, 79, 65));
    按钮_返回 = add_button(this, QStringLiteral("按钮_返回"), QStringLiteral("返回"),
                           QRect(311, 158, 46, 29));
    按钮_返回->setAccessibleName(按钮_返回->text());
    add_stripes(*this, 200);

    透明标签_点我全选->on_click([this] { toggle_clear_data_checks(); });
    透明标签_点我恢复->on_click([this] { clear_selected_tables(); });
    connect(按钮_返回, &QPushButton::clicked, this, [this] { close_clear_data_window(); });
}

std::array<QCheckBox*, 6> clear_data_window::boxes() const {
    return {选择框_收支表,     选择框_现金表,     选择框_银行表,
            选择框_银行信息表, 选择框_收入科目表, 选择框_支出科目表};
}

bool clear_data_window::is_busy() const {
    return m_tag == busy;
}

void clear_data_window::toggle_clear_data_checks() {
    if (is_busy()) {
        return;
    }
    // With no value from flip_select_all the boxes stay as they are; otherwise every box takes
    // that one state.
    const std::optional<bool> tick = flip_select_all(*透明标签_点我全选);
    if (!tick) {
        return;
    }
    for (QCheckBox* box : boxes()) {
        box->setChecked(*tick);
    }
}

void clear_data_window::clear_selected_tables() {
    if (is_busy()) {
        m_ctx.ui.message_box(QStringLiteral("恢复数据时不可重复操作！"));
        return;
    }
    // The tables ticked now are the ones asked about: a box changed while the question is open
    // changes nothing.
    std::array<bool, 6> ticked{};
    std::ranges::transform(boxes(), ticked.begin(),
                           [](QCheckBox* box) { return box->isChecked(); });
    if (std::ranges::none_of(ticked, std::identity{})) {
        m_ctx.ui.message_box(QStringLiteral("请选择要删除数据的表！"));
        return;
    }
    // The administrator is turned away before m_tag is set, so the window stays usable.
    if (is_administrator(m_ctx.login)) {
        m_ctx.ui.message_box(QStringLiteral("【系统管理员】不能初始化系统数据"));
        return;
    }
    // Set before the question, so select-all, another click and 返回 are refused while it is open.
    m_tag = busy;
    // A new login while the question is open closes this window, and may delete it before the
    // question returns.
    const QPointer<clear_data_window> self(this);
    const box_answer answer = m_ctx.ui.message_box(
        QStringLiteral("系统初始化会使数据库记录清空，确定删除请按【确定】键否则请按【取消】键"),
        box_style::ok_cancel_question, std::nullopt, box_default::second);
    if (self.isNull()) {
        return;
    }
    // A cancel, or a new login, drops busy. Only a new login also closes the window.
    if (answer != box_answer::ok || m_login.ended()) {
        m_tag.clear();
        // The operator and the tables are another login's now: nothing is cleared for it.
        if (m_login.ended()) {
            done(QDialog::Rejected);
        }
        return;
    }
    const table_names& tables = m_ctx.login.tables;
    const QString& operator_name = m_ctx.login.operator_name;
    // Indexed like boxes(). The cash row is zeroed, not deleted. The bank card and category
    // statements carry no operator filter, so every row of those tables goes. Table names and
    // operator are read only now, after the login check, so they belong to this window's login.
    const std::array<std::pair<QString, sql_params>, 6> statements{{
        {QStringLiteral("delete from %1 where [操作员]=?").arg(quote_identifier(tables.ledger)),
         {operator_name}},
        {QStringLiteral("update %1 set [结余]=0 where [操作员]=?")
             .arg(quote_identifier(tables.cash)),
         {operator_name}},
        {QStringLiteral("delete from %1 where [操作员]=?")
             .arg(quote_identifier(tables.bank_movements)),
         {operator_name}},
        {QStringLiteral("delete from %1").arg(quote_identifier(tables.bank_cards)), {}},
        {QStringLiteral("delete from %1").arg(quote_identifier(tables.income_categories)), {}},
        {QStringLiteral("delete from %1").arg(quote_identifier(tables.expense_categories)), {}},
    }};
    // Each statement stands alone: one that fails neither stops the others nor undoes them.
    bool all_succeeded = true;
    for (std::size_t i = 0; i < statements.size(); ++i) {
        // An unticked table runs no statement; a failed one only turns the final message into the
        // partial one.
        if (ticked[i] && !m_ctx.数据库连接1.execute(statements[i].first, statements[i].second)) {
            all_succeeded = false;
        }
    }
    m_ctx.ui.message_box(all_succeeded ? QStringLiteral("数据已经全部初始化！")
                                       : QStringLiteral("数据已经部分初始化！"));
    // A new login while the message is shown has closed the window and filled its own ledger.
    if (self.isNull()) {
        return;
    }
    // Set before done, so busy_tag reports the clearing.
    m_tag = cleared;
    // The ledger is refilled only for the login that asked; a new one has filled its own.
    if (!m_login.ended()) {
        refresh_ledger(m_ctx);
    }
    done(QDialog::Accepted);
}

void clear_data_window::close_clear_data_window() {
    // A new login closes the window without a word, also amid its question: the message would
    // show during that login, and the window would stay for the next operator.
    if (is_busy() && !m_login.ended()) {
        m_ctx.ui.message_box(QStringLiteral("正在恢复数据请稍候！"));
        return;
    }
    done(QDialog::Rejected);
}

void clear_data_window::reject() {
    // Esc: the same as 返回.
    close_clear_data_window();
}

// Each call makes a new window with the owner as parent. It is modeless, so nothing here stops a
// second one opening beside the first.
void open_clear_data_window(app_context& ctx, QWidget* owner) {
    auto* window = new clear_data_window(ctx, owner);
    window->show();
}

} // namespace fenvara
