/*
 * Builds the modeless entry window, wires its handlers and sets it up for adding a row or changing
 * the ledger grid's current one. The constructor lays out the controls, connects them, then runs
 * init_entry_window, which registers this window in the shared context, clears every box and
 * either loads the current row (modify) or starts a fresh entry dated today with the login's
 * operator (add). Browsing and delete hand off to shared routines that act on the context;
 * show_row and set_row_label are the overrides through which the window takes in a row's texts and
 * its position label. Every way out (done, an accepted close, destruction) passes through
 * mark_entry_window_closed.
 */
#include "entry_window.h"

#include "core/amount_box.h"
#include "core/amounts.h"
#include "core/app_context.h"
#include "core/bank_names.h"
#include "core/browse_steps.h"
#include "core/card_payment_rows.h"
#include "core/combo_fillers.h"
#include "core/date_text.h"
#include "core/form_controls.h"
#include "core/ledger_row_delete.h"
#include "core/ledger_view.h"
#include "platform/row_id.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <utility>

namespace fenvara {

entry_window::entry_window(app_context& ctx, QWidget* owner) : QDialog(owner), m_ctx(ctx) {
    setObjectName(QStringLiteral("entry_window"));
    // A closed window deletes itself, so the destructor runs some time after the close and must
    // not touch flags that a newer entry window may own by then.
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);
    setFixedSize(437, 299);
    build_controls();
    connect_handlers();
    // Runs last: it fills and enables controls that build_controls has just made, and registers
    // the window only once it is fully built.
    init_entry_window();
}

entry_window::~entry_window() {
    // By now done or closeEvent has usually cleared the context already; the guard inside makes
    // this second call do nothing.
    mark_entry_window_closed();
}

void entry_window::done(int result) {
    // Accept, reject and Esc end here without necessarily passing closeEvent, so the context is
    // released on this path too.
    mark_entry_window_closed();
    QDialog::done(result);
}

void entry_window::closeEvent(QCloseEvent* event) {
    QDialog::closeEvent(event);
    // A close that something ignored leaves the window open and still registered as the entry
    // window.
    if (event->isAccepted()) {
        mark_entry_window_closed();
    }
}

void entry_window::build_controls() {
    add_label(this, QStringLiteral("日期："), QRect(12, 12, 68, 22));
    编辑框_日期 =
        add_control<QLineEdit>(this, QStringLiteral("编辑框_日期"), QRect(80, 12, 96, 22));
    // Read-only: the date is only ever set from the picker or from a loaded row, both through
    // m_entry_date.
    编辑框_日期->setReadOnly(true);
    日期框_日期 =
        add_control<QDateEdit>(this, QStringLiteral("日期框_日期"), QRect(178, 12, 22, 22));
    日期框_日期->setCalendarPopup(true);
    日期框_日期->setToolTip(QStringLiteral("选择日期"));

    add_label(this, QStringLiteral("消费方式："), QRect(12, 42, 68, 22));
    组合框_消费方式 =
        add_editable_combo(this, QStringLiteral("组合框_消费方式"), QRect(80, 42, 120, 22));
    add_label(this, QStringLiteral("收入科目："), QRect(12, 72, 68, 22));
    组合框_收入科目 =
        add_editable_combo(this, QStringLiteral("组合框_收入科目"), QRect(80, 72, 120, 22));
    add_label(this, QStringLiteral("支出科目："), QRect(12, 102, 68, 22));
    组合框_支出科目 =
        add_editable_combo(this, QStringLiteral("组合框_支出科目"), QRect(80, 102, 120, 22));
    add_label(this, QStringLiteral("银行："), QRect(12, 132, 68, 22));
    组合框_银行 = add_editable_combo(this, QStringLiteral("组合框_银行"), QRect(80, 132, 120, 22));
    add_label(this, QStringLiteral("卡号："), QRect(12, 162, 68, 22));
    组合框_卡号 = add_editable_combo(this, QStringLiteral("组合框_卡号"), QRect(80, 162, 120, 22));

    add_label(this, QStringLiteral("收入："), QRect(222, 42, 60, 22));
    编辑框_收入 =
        add_control<QLineEdit>(this, QStringLiteral("编辑框_收入"), QRect(282, 42, 140, 22));
    accept_amounts_only(编辑框_收入);
    add_label(this, QStringLiteral("支出："), QRect(222, 72, 60, 22));
    编辑框_支出 =
        add_control<QLineEdit>(this, QStringLiteral("编辑框_支出"), QRect(282, 72, 140, 22));
    accept_amounts_only(编辑框_支出);
    add_label(this, QStringLiteral("结余："), QRect(222, 102, 60, 22));
    编辑框_结余 =
        add_control<QLineEdit>(this, QStringLiteral("编辑框_结余"), QRect(282, 102, 140, 22));
    编辑框_结余->setReadOnly(true);
    add_label(this, QStringLiteral("操作员："), QRect(222, 132, 60, 22));
    编辑框_操作员 =
        add_control<QLineEdit>(this, QStringLiteral("编辑框_操作员"), QRect(282, 132, 140, 22));
    编辑框_操作员->setReadOnly(true);
    add_label(this, QStringLiteral("第"), QRect(282, 162, 16, 22));
    透明标签_记录数 =
        add_control<QLabel>(this, QStringLiteral("透明标签_记录数"), QRect(298, 162, 60, 22));
    透明标签_记录数->setAlignment(Qt::AlignCenter);
    透明标签_记录数->setAttribute(Qt::WA_TranslucentBackground);
    add_label(this, QStringLiteral("行"), QRect(358, 162, 16, 22));

    add_label(this, QStringLiteral("说明："), QRect(12, 192, 68, 22));
    编辑框_说明 =
        add_control<QLineEdit>(this, QStringLiteral("编辑框_说明"), QRect(80, 192, 342, 22));
    // Hidden and tiny: it only shows the loaded row's 编号, while m_loaded_row_id keeps the id the
    // save uses.
    编辑框_编号 = add_control<QLineEdit>(this, QStringLiteral("编辑框_编号"), QRect(0, 0, 10, 10));
    编辑框_编号->hide();

    外形框1 = add_control<QFrame>(this, QStringLiteral("外形框1"), QRect(10, 228, 206, 56));
    外形框1->setFrameShape(QFrame::StyledPanel);
    按钮_首记录 = add_button(外形框1, QStringLiteral("按钮_首记录"), QStringLiteral("首记录"),
                             QRect(6, 14, 46, 28));
    按钮_上一记录 = add_button(外形框1, QStringLiteral("按钮_上一记录"), QStringLiteral("上记录"),
                               QRect(56, 14, 46, 28));
    按钮_下一记录 = add_button(外形框1, QStringLiteral("按钮_下一记录"), QStringLiteral("下记录"),
                               QRect(106, 14, 46, 28));
    按钮_尾记录 = add_button(外形框1, QStringLiteral("按钮_尾记录"), QStringLiteral("尾记录"),
                             QRect(156, 14, 46, 28));

    外形框2 = add_control<QFrame>(this, QStringLiteral("外形框2"), QRect(222, 228, 204, 56));
    外形框2->setFrameShape(QFrame::StyledPanel);
    按钮_删除 = add_button(外形框2, QStringLiteral("按钮_删除"), QStringLiteral("删除"),
                           QRect(8, 14, 58, 28));
    按钮_保存 = add_button(外形框2, QStringLiteral("按钮_保存"), QStringLiteral("添加"),
                           QRect(72, 14, 58, 28));
    按钮_返回 = add_button(外形框2, QStringLiteral("按钮_返回"), QStringLiteral("返回"),
                           QRect(136, 14, 58, 28));

    // Each box takes no more than its ledger column holds, so a long text is cut while it is
    // typed instead of failing the save without a reason.
    编辑框_日期->setMaxLength(10);
    // The combo boxes are editable, so their limit goes on the inner line edit rather than on the
    // combo.
    组合框_消费方式->lineEdit()->setMaxLength(8);
    组合框_收入科目->lineEdit()->setMaxLength(10);
    组合框_支出科目->lineEdit()->setMaxLength(10);
    // As wide as the card list, so a bank chosen from it is never cut; the save refuses a name
    // that the book cannot hold.
    组合框_银行->lineEdit()->setMaxLength(bank_list_length);
    组合框_卡号->lineEdit()->setMaxLength(20);
    编辑框_操作员->setMaxLength(10);
    编辑框_说明->setMaxLength(40);
    // Readers announce each field by the caption of its label, the picker by its hint.
    const std::pair<QWidget*, const char16_t*> reader_names[] = {
        {编辑框_日期, u"日期"},         {日期框_日期, u"选择日期"},
        {组合框_消费方式, u"消费方式"}, {组合框_收入科目, u"收入科目"},
        {组合框_支出科目, u"支出科目"}, {组合框_银行, u"银行"},
        {组合框_卡号, u"卡号"},         {编辑框_收入, u"收入"},
        {编辑框_支出, u"支出"},         {编辑框_结余, u"结余"},
        {编辑框_操作员, u"操作员"},     {编辑框_说明, u"说明"},
        {编辑框_编号, u"编号"}};
    for (const auto& [control, name] : reader_names) {
        name_for_readers(control, QString::fromUtf16(name));
    }
}

void entry_window::connect_handlers() {
    // activated fires only when the person picks an item, never on setEditText, so loading a row
    // or clearing the boxes does not rerun the kind's enabling and clearing.
    connect(组合框_消费方式, &QComboBox::activated, this, [this] { apply_entry_payment_kind(); });
    // show_entry_date blocks this signal while it moves the picker, so only a date actually picked
    // writes m_entry_date here.
    connect(日期框_日期, &QDateEdit::dateChanged, this, [this] { set_entry_date(); });
    connect(编辑框_收入, &QLineEdit::textChanged, this,
            [this] { update_entry_balance_from_income(); });
    connect(编辑框_支出, &QLineEdit::textChanged, this,
            [this] { update_entry_balance_from_expense(); });
    connect(组合框_银行, &QComboBox::activated, this, [this] { fill_entry_card_combo(); });
    // textEdited fires on typing only: a typed bank name empties the card list, whose cards
    // belonged to the bank picked before, while a bank set by code keeps it.
    connect(组合框_银行->lineEdit(), &QLineEdit::textEdited, this,
            [this] { clear_entry_card_and_list(); });
    connect(按钮_首记录, &QPushButton::clicked, this, [this] { move_to_first_ledger_row(); });
    connect(按钮_上一记录, &QPushButton::clicked, this, [this] { move_to_previous_ledger_row(); });
    connect(按钮_下一记录, &QPushButton::clicked, this, [this] { move_to_next_ledger_row(); });
    connect(按钮_尾记录, &QPushButton::clicked, this, [this] { move_to_last_ledger_row(); });
    connect(按钮_删除, &QPushButton::clicked, this, [this] { delete_current_ledger_row(); });
    connect(按钮_保存, &QPushButton::clicked, this, [this] { save_ledger_entry(); });
    connect(按钮_返回, &QPushButton::clicked, this, [this] { close_entry_window(); });
    // A double-click in any of these four boxes empties it, as eventFilter below dispatches.
    for (QObject* box :
         {static_cast<QObject*>(组合框_银行->lineEdit()),
          static_cast<QObject*>(组合框_收入科目->lineEdit()),
          static_cast<QObject*>(组合框_支出科目->lineEdit()), static_cast<QObject*>(编辑框_说明)}) {
        box->installEventFilter(this);
    }
}

bool entry_window::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonDblClick) {
        if (watched == 组合框_银行->lineEdit()) {
            clear_entry_bank_card_and_list();
        } else if (watched == 组合框_收入科目->lineEdit()) {
            clear_entry_income_category();
        } else if (watched == 组合框_支出科目->lineEdit()) {
            clear_entry_expense_category();
        } else if (watched == 编辑框_说明) {
            clear_entry_description();
        }
    }
    // The base result is passed on, so the double-click still reaches the box after it has been
    // emptied.
    return QDialog::eventFilter(watched, event);
}

void entry_window::clear_boxes() {
    for (QLineEdit* box : {编辑框_日期, 编辑框_说明, 编辑框_收入, 编辑框_支出, 编辑框_结余,
                           编辑框_操作员, 编辑框_编号}) {
        box->clear();
    }
    m_entry_date.clear();
    // Dropping the loaded id means a modify can only ever change a row that init_entry_window has
    // loaded again.
    m_loaded_row_id.reset();
    for (QComboBox* combo : {组合框_收入科目, 组合框_支出科目, 组合框_银行, 组合框_卡号}) {
        combo->clear();
        combo->setEditText(QString());
    }
    // Every fresh start assumes cash; init_entry_window later keeps this text when it rebuilds the
    // kind's items.
    组合框_消费方式->setEditText(cash_payment_kind);
    透明标签_记录数->clear();
    // Undoes any disabling left from a card or cash row shown earlier; the mode branches in
    // init_entry_window then disable what they need.
    for (QWidget* box : std::initializer_list<QWidget*>{组合框_消费方式, 组合框_收入科目,
                                                        组合框_银行, 组合框_卡号, 编辑框_收入}) {
        box->setEnabled(true);
    }
}

void entry_window::init_entry_window() {
    m_ctx.login.entry_window_open = true;
    m_ctx.login.entry_window_browse = true;
    m_ctx.entry_window = this;
    clear_boxes();

    // The mode is read from the login state as set before the window was opened or set up again.
    const bool modify = m_ctx.login.mode == grid_mode::modify;
    按钮_保存->setText(modify ? QStringLiteral("修改") : QStringLiteral("添加"));
    if (modify) {
        外形框1->show();
        setWindowTitle(QStringLiteral("收支信息修改"));
        组合框_消费方式->setEnabled(true);
        load_ledger_row_into_entry_window(m_ctx);
    } else {
        外形框1->hide();
        setWindowTitle(QStringLiteral("收支信息录入"));
        show_entry_date(format_date_ymd(m_ctx.os.now().date()));
        编辑框_操作员->setText(m_ctx.login.operator_name);
        // Add mode starts as a cash payment, which takes no bank and no card.
        组合框_卡号->setEnabled(false);
        组合框_银行->setEnabled(false);
    }

    // The shown kind (cash from clear_boxes, or the loaded row's kind) is kept across the rebuild
    // of the items and put back afterwards.
    const QString kind = 组合框_消费方式->currentText();
    组合框_消费方式->clear();
    组合框_消费方式->addItem(cash_payment_kind, 1);
    组合框_消费方式->addItem(card_payment_kind, 2);
    // With no item selected, the edit text alone shows the kind, so a stored kind that is neither
    // item is still shown as it is.
    组合框_消费方式->setCurrentIndex(-1);
    组合框_消费方式->setEditText(kind);

    fill_combo_with_ids(m_ctx, m_ctx.login.tables.income_categories, QStringLiteral("收入科目"),
                        *组合框_收入科目);
    fill_combo_with_ids(m_ctx, m_ctx.login.tables.expense_categories, QStringLiteral("支出科目"),
                        *组合框_支出科目);
    fill_combo_distinct(m_ctx, m_ctx.login.tables.bank_cards, QStringLiteral("银行"), *组合框_银行);
}

// Called in place of opening a second window: the same window is set up for the mode just chosen
// and brought to the front.
void entry_window::set_up_again() {
    init_entry_window();
    show();
    raise();
    activateWindow();
}

void entry_window::mark_entry_window_closed() {
    // Once closed, the window may outlive a new entry window until it is deleted: its flags are
    // the new window's then.
    if (m_ctx.entry_window != this) {
        // Example: window A is closed and window B opens before A is deleted; A's destructor then
        // finds B registered and leaves B's flags alone.
        return;
    }
    m_ctx.login.entry_window_open = false;
    m_ctx.login.entry_window_browse = false;
    m_ctx.entry_window = nullptr;
}

void entry_window::enable_by_payment_kind(const QString& kind) {
    // Any kind other than the card one counts as not a card here: a loaded row of any other kind
    // gets income enabled and bank and card disabled.
    const bool card = kind == card_payment_kind;
    组合框_卡号->setEnabled(card);
    组合框_银行->setEnabled(card);
    编辑框_收入->setEnabled(!card);
    组合框_收入科目->setEnabled(!card);
}

void entry_window::apply_entry_payment_kind() {
    const QString kind = 组合框_消费方式->currentText();
    // A kind text that matches neither item (typed into the editable combo) leaves every control
    // as it was.
    if (kind == cash_payment_kind) {
        组合框_卡号->setEnabled(false);
        组合框_银行->setEnabled(false);
        编辑框_收入->setEnabled(true);
        组合框_卡号->setEditText(QString());
        组合框_银行->setEditText(QString());
        // Cash drops the bank and card that were typed or picked, so a cash save writes neither.
        组合框_卡号->clear();
    } else if (kind == card_payment_kind) {
        组合框_卡号->setEnabled(true);
        组合框_银行->setEnabled(true);
        // A card payment brings nothing in: an income typed before is emptied, not kept out of
        // reach in a disabled box, so the person sees what the save writes.
        编辑框_收入->clear();
        编辑框_收入->setEnabled(false);
    }
}

void entry_window::set_entry_date() {
    // The picker is the only source of a new date; the read-only box merely mirrors m_entry_date.
    m_entry_date = format_date_ymd(日期框_日期->date());
    编辑框_日期->setText(m_entry_date);
}

void entry_window::show_entry_date(const QString& date) {
    m_entry_date = date;
    编辑框_日期->setText(date);
    // The picker holds the entry's own date, however that date was written (a row loaded, the
    // window set up again): a picker left on an older date would ignore that day when picked.
    const QDate day = QDate::fromString(date, Qt::ISODate);
    // An empty or malformed stored date leaves the picker on its old day, while m_entry_date keeps
    // the text, so the save's date check refuses it.
    if (day.isValid()) {
        // Blocked so that moving the picker does not fire set_entry_date and rewrite m_entry_date
        // from the picker.
        const QSignalBlocker quiet(日期框_日期);
        日期框_日期->setDate(day);
    }
}

void entry_window::update_net_amount() {
    // Read as the save reads the boxes, so the preview never shows what the save would refuse.
    编辑框_结余->setText(amount_difference_text(编辑框_收入->text(), 编辑框_支出->text()));
}

void entry_window::update_entry_balance_from_income() {
    update_net_amount();
}

void entry_window::update_entry_balance_from_expense() {
    update_net_amount();
}

void entry_window::fill_entry_card_combo() {
    // Refills the card list with the cards of the bank just picked, read from the bank card table.
    fill_dependent_combo(m_ctx, *组合框_银行, *组合框_卡号, m_ctx.login.tables.bank_cards,
                         QStringLiteral("银行"), QStringLiteral("卡号"));
}

void entry_window::clear_entry_card_and_list() {
    组合框_卡号->clear();
    组合框_卡号->setEditText(QString());
}

void entry_window::clear_entry_bank_card_and_list() {
    组合框_银行->setEditText(QString());
    clear_entry_card_and_list();
}

void entry_window::clear_entry_income_category() {
    组合框_收入科目->setEditText(QString());
}

void entry_window::clear_entry_expense_category() {
    组合框_支出科目->setEditText(QString());
}

void entry_window::clear_entry_description() {
    编辑框_说明->clear();
}

void entry_window::move_to_first_ledger_row() {
    run_browse_step(m_ctx, browse_step::first);
}

void entry_window::move_to_previous_ledger_row() {
    run_browse_step(m_ctx, browse_step::previous);
}

void entry_window::move_to_next_ledger_row() {
    run_browse_step(m_ctx, browse_step::next);
}

void entry_window::move_to_last_ledger_row() {
    run_browse_step(m_ctx, browse_step::last);
}

void entry_window::delete_current_ledger_row() {
    // Qualified with the namespace so the shared delete routine runs, not this member calling
    // itself.
    fenvara::delete_current_ledger_row(m_ctx);
}

void entry_window::close_entry_window() {
    close();
}

void entry_window::set_row_label(const QString& text) {
    透明标签_记录数->setText(text);
}

void entry_window::show_row(const ledger_row_texts& row) {
    show_entry_date(row.date);
    组合框_消费方式->setEditText(row.kind);
    组合框_收入科目->setEditText(row.income_category);
    组合框_支出科目->setEditText(row.expense_category);
    编辑框_收入->setText(row.income);
    编辑框_支出->setText(row.expense);
    编辑框_结余->setText(row.net_amount);
    编辑框_说明->setText(row.note);
    组合框_卡号->setEditText(row.card);
    编辑框_操作员->setText(row.operator_name);
    编辑框_编号->setText(row.id);
    // The id is parsed from the row's text here, once, so a later change to the hidden box cannot
    // redirect a modify.
    m_loaded_row_id = read_row_id(row.id);
    组合框_银行->setEditText(row.bank);
    // Runs after every box is written, so the enabling follows the loaded row's kind.
    enable_by_payment_kind(row.kind);
}

void open_entry_window(app_context& ctx, QWidget* owner) {
    // Only one entry window is ever open: a second request reuses it in the new mode.
    if (ctx.entry_window != nullptr) {
        ctx.entry_window->set_up_again();
        return;
    }
    // Parented to the owner, shown modeless, and deleted by Qt once closed.
    auto* window = new entry_window(ctx, owner);
    window->show();
}

} // namespace fenvara
