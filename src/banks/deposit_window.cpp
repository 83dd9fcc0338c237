/*
 * Shows the operator's bank card movements in a grid and keeps the boxes below it in step with the
 * grid's cursor row. The constructor builds the controls, connects the handlers, and then runs
 * init_deposit_window. That init fills the two kind combos and the bank combo, loads the
 * operator's movements, and shows the cursor row. Choosing a bank fills the card combo, and
 * choosing a card narrows the grid to that card and shows the card's balance. Typing an amount
 * recomputes the balance box. Every query runs through the shared m_ctx.记录集1, which each method
 * opens and closes before the next one opens it.
 */
#include "deposit_window.h"

#include "core/action_label.h"
#include "core/amount_box.h"
#include "core/amounts.h"
#include "core/app_context.h"
#include "core/combo_fillers.h"
#include "core/form_controls.h"
#include "core/operator_windows.h"
#include "core/small_grid.h"
#include "platform/number_text.h"
#include "platform/sql_identifier.h"

#include <QComboBox>
#include <QDateEdit>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <array>
#include <cmath>

namespace fenvara {

namespace {

// 银行表: 银行 varchar(10), 卡号 varchar(20), 说明 varchar(10).
constexpr int bank_length = 10;
constexpr int card_length = 20;
constexpr int type_length = 10;

// The widths of the grid's columns by position; the queries give the nine columns of the bank
// movement table.
constexpr std::array<int, 9> column_widths{0, 100, 60, 190, 100, 100, 100, 100, 0};

// Builds an editable combo that is named for screen readers. Its line edit is capped at the
// column's length, so typed text fits the varchar column it is matched against.
QComboBox* add_named_combo(QWidget* parent, const QString& name, const QString& accessible_name,
                           int length, const QRect& place) {
    QComboBox* combo = add_editable_combo(parent, name, place);
    name_for_readers(combo, accessible_name);
    combo->lineEdit()->setMaxLength(length);
    return combo;
}

// Builds a named line edit that only takes amounts. The initial value box passes
// amount_sign::allowed, and the deposit and withdrawal boxes pass amount_sign::none.
QLineEdit* add_amount_box(QWidget* parent, const QString& name, const QString& accessible_name,
                          const QRect& place, amount_sign sign) {
    auto* box = add_named_control<QLineEdit>(parent, name, accessible_name, place);
    accept_amounts_only(box, sign);
    return box;
}

} // namespace

deposit_window::deposit_window(app_context& ctx) : m_ctx(ctx) {
    setObjectName(QStringLiteral("deposit_window"));
    setWindowTitle(QStringLiteral("银行存取款"));
    setAccessibleName(windowTitle());
    // Fixing the size after placing the window at 50,50 keeps it from being resized.
    setGeometry(50, 50, 691, 497);
    setFixedSize(691, 497);
    // The controls must exist before handlers connect to them and before init writes to them.
    build_controls();
    connect_handlers();
    init_deposit_window();
}

void deposit_window::build_controls() {
    // The background goes first, so that every other control lies above it.
    标签1 = add_control<QLabel>(this, QStringLiteral("标签1"), QRect(0, 0, 683, 467));

    高级表格1 = add_control<small_grid>(this, QStringLiteral("高级表格1"), QRect(8, 4, 668, 268));
    高级表格1->setAccessibleName(QStringLiteral("银行存取款记录"));

    日期框_存取款日期 = add_labelled(
        this, QStringLiteral("日期："), QRect(15, 284, 39, 24),
        add_date_picker(this, QStringLiteral("日期框_存取款日期"), QRect(64, 288, 147, 23)));

    add_label(this, QStringLiteral("银行："), QRect(15, 331, 39, 24));
    组合框_银行 = add_named_combo(this, QStringLiteral("组合框_银行"), QStringLiteral("银行"),
                                  bank_length, QRect(64, 334, 147, 20));
    add_label(this, QStringLiteral("卡号："), QRect(226, 332, 39, 24));
    组合框_卡号 = add_named_combo(this, QStringLiteral("组合框_卡号"), QStringLiteral("卡号"),
                                  card_length, QRect(284, 334, 172, 20));

    编辑框_初始值 = add_amount_box(this, QStringLiteral("编辑框_初始值"), QStringLiteral("初始值"),
                                   QRect(285, 288, 170, 24), amount_sign::allowed);
    透明标签_点我设置初始值 = new action_label(
        this, QStringLiteral("透明标签_点我设置初始值"), QStringLiteral("←  点我设置初始值"),
        QRect(501, 287, 143, 24), QStringLiteral("点我设置初始值"));

    add_label(this, QStringLiteral("结余："), QRect(501, 332, 39, 24));
    编辑框_结余 =
        add_control<QLineEdit>(this, QStringLiteral("编辑框_结余"), QRect(556, 335, 96, 22));
    // Read-only: the balance box is written only by this window, from a grid row, a card's sum or
    // the amount boxes.
    编辑框_结余->setReadOnly(true);
    编辑框_结余->setAccessibleName(QStringLiteral("结余"));

    编辑框_存款 = add_amount_box(this, QStringLiteral("编辑框_存款"), QStringLiteral("存款"),
                                 QRect(64, 379, 147, 24), amount_sign::none);
    透明标签_点我存款 =
        new action_label(this, QStringLiteral("透明标签_点我存款"), QStringLiteral("← 点我存款 →"),
                         QRect(226, 379, 108, 24), QStringLiteral("点我存款"));
    组合框_存款类别 =
        add_named_combo(this, QStringLiteral("组合框_存款类别"), QStringLiteral("存款类别"),
                        type_length, QRect(348, 381, 121, 22));
    透明标签5 = new action_label(this, QStringLiteral("透明标签5"),
                                 QStringLiteral("点我删除当前行记录"), QRect(502, 381, 161, 24));

    编辑框_取款 = add_amount_box(this, QStringLiteral("编辑框_取款"), QStringLiteral("取款"),
                                 QRect(64, 421, 147, 24), amount_sign::none);
    透明标签_点我取款 =
        new action_label(this, QStringLiteral("透明标签_点我取款"), QStringLiteral("← 点我取款 →"),
                         QRect(225, 419, 108, 24), QStringLiteral("点我取款"));
    组合框_取款类别 =
        add_named_combo(this, QStringLiteral("组合框_取款类别"), QStringLiteral("取款类别"),
                        type_length, QRect(348, 420, 121, 22));
    透明标签6 = new action_label(this, QStringLiteral("透明标签6"), QStringLiteral("刷新"),
                                 QRect(554, 419, 39, 24));
    透明标签7 = new action_label(this, QStringLiteral("透明标签7"), QStringLiteral("返回"),
                                 QRect(611, 419, 39, 24));
}

void deposit_window::connect_handlers() {
    connect(高级表格1, &small_grid::cursor_moved, this, [this] { show_bank_movement_at_cursor(); });
    // activated fires only when the person picks a bank, so filling the bank's edit text in code
    // never reloads the card list.
    connect(组合框_银行, &QComboBox::activated, this, [this] { fill_deposit_card_combo(); });
    // Typing a bank name empties the card combo and its list, because that list belonged to the
    // bank chosen before.
    connect(组合框_银行->lineEdit(), &QLineEdit::textEdited, this,
            [this] { clear_deposit_card_and_list(); });
    connect(组合框_卡号, &QComboBox::activated, this,
            [this] { show_card_movements_and_balance(); });
    // Only what the person types recomputes the balance box: the window's own writes of a row or
    // of empty boxes leave it as they set it.
    connect(编辑框_存款, &QLineEdit::textEdited, this,
            [this] { update_deposit_balance_from_deposit(); });
    connect(编辑框_取款, &QLineEdit::textEdited, this,
            [this] { update_deposit_balance_from_withdrawal(); });
    connect(编辑框_初始值, &QLineEdit::textEdited, this,
            [this] { update_deposit_balance_from_initial_value(); });
    // Both line edits are watched for the double clicks that eventFilter turns into clears.
    for (QObject* watched : {组合框_银行->lineEdit(), 组合框_卡号->lineEdit()}) {
        watched->installEventFilter(this);
    }
    透明标签_点我存款->on_click([this] { deposit_to_card(); });
    透明标签_点我取款->on_click([this] { withdraw_from_card(); });
    透明标签_点我设置初始值->on_click([this] { set_card_initial_value(); });
    透明标签5->on_click([this] { delete_bank_movement(); });
    透明标签6->on_click([this] { refresh_bank_movement_grid(); });
    透明标签7->on_click([this] { close_deposit_window(); });
}

// A double click on the bank text clears the bank, the card and the card list. A double click on
// the card text clears the card and the bank but keeps the list. The event is still passed on,
// never swallowed.
bool deposit_window::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonDblClick) {
        if (watched == 组合框_银行->lineEdit()) {
            clear_deposit_bank_card_and_list();
        } else if (watched == 组合框_卡号->lineEdit()) {
            clear_deposit_card_and_bank();
        }
    }
    return QDialog::eventFilter(watched, event);
}

bank_movement_query deposit_window::operator_movement_query() const {
    return {QStringLiteral("select * from %1 where [操作员]=? order by [日期] asc")
                .arg(quote_identifier(m_ctx.login.tables.bank_movements)),
            {m_ctx.login.operator_name}};
}

bank_movement_query deposit_window::card_movement_query(const QString& card) const {
    return {QStringLiteral("select * from %1 where [卡号]=?")
                .arg(quote_identifier(m_ctx.login.tables.bank_movements)),
            {card}};
}

void deposit_window::init_deposit_window() {
    // The date starts at today by the context's clock, not the system's.
    日期框_存取款日期->setDate(m_ctx.os.now().date());
    组合框_存款类别->clear();
    组合框_取款类别->clear();
    组合框_银行->clear();
    组合框_存款类别->addItems({QStringLiteral("现金户存入"), QStringLiteral("外帐户存入")});
    组合框_取款类别->addItems({QStringLiteral("取款到现金户"), QStringLiteral("取款到外帐户")});
    // Index -1 with empty text leaves no kind preselected.
    for (QComboBox* combo : {组合框_存款类别, 组合框_取款类别}) {
        combo->setCurrentIndex(-1);
        combo->setEditText(QString());
    }

    // Each bank once, in bank order, with the 编号 of its first card.
    record_set& rows = m_ctx.记录集1;
    // Reads every row of the bank card table, with no operator filter.
    rows.open(QStringLiteral("select * from %1 order by [银行] asc")
                  .arg(quote_identifier(m_ctx.login.tables.bank_cards)));
    const int count = rows.record_count();
    for (int i = 0; i < count; ++i) {
        const QString bank = rows.read_text(QStringLiteral("银行"));
        // An exact, case-sensitive test keeps each bank once, carrying the 编号 of its first row in
        // bank order. For example, rows 工行(3), 工行(7), 建行(5) give the items 工行→3 and 建行→5.
        if (组合框_银行->findText(bank, Qt::MatchExactly | Qt::MatchCaseSensitive) < 0) {
            组合框_银行->addItem(bank, rows.read_int(QStringLiteral("编号")));
        }
        rows.move_next();
    }
    rows.close();
    组合框_银行->setCurrentIndex(-1);
    组合框_银行->setEditText(QString());

    // The grid is filled before the row is shown, because show_bank_movement_row reads the cursor
    // row the fill placed.
    fill_bank_movement_grid(operator_movement_query());
    show_bank_movement_row();
}

std::optional<qint64> deposit_window::fill_bank_movement_grid(const bank_movement_query& query) {
    record_set& rows = m_ctx.记录集1;
    rows.open(query.statement, query.params);
    small_grid& grid = *高级表格1;
    grid.clear_rows();
    // With no fields (a query that opened nothing) the grid still gets nine columns.
    grid.set_column_count(rows.field_count() > 0 ? rows.field_count()
                                                 : static_cast<int>(column_widths.size()));
    // Row 0 is the header and takes the query's field names.
    for (int field = 0; field < rows.field_count(); ++field) {
        grid.set_cell(0, field, rows.field_name(field));
    }
    for (int column = 0;
         column < grid.column_count() && column < static_cast<int>(column_widths.size());
         ++column) {
        // A width of 0 hides columns 0 and 8. Columns beyond the nine keep the grid's own width.
        grid.set_column_width(column, column_widths[static_cast<std::size_t>(column)]);
    }
    grid.set_alignment(0, 0, 0, 7, Qt::AlignCenter);

    // Summed in whole cents. Each card is held to the range of amounts, but the operator's rows
    // of several cards may go beyond it together: the grid shows whatever 64 bits hold, and a sum
    // beyond them stays unknown.
    std::optional<qint64> deposits = 0;
    std::optional<qint64> withdrawals = 0;
    std::optional<qint64> balance = 0;
    // Once a sum fails it stays unknown, so later rows cannot bring it back.
    const auto add = [](std::optional<qint64>& sum, qint64 amount) {
        sum = sum ? shown_sum(*sum, amount) : std::nullopt;
    };
    const int count = rows.record_count();
    rows.move_first();
    for (int i = 0; i < count; ++i) {
        const int row = grid.append_row();
        // Cells go to fixed positions by field name, whatever order the query returns its fields
        // in.
        grid.set_cell(row, 0, QString::number(rows.read_int(QStringLiteral("编号"))));
        grid.set_cell(row, 1, rows.read_text(QStringLiteral("日期")));
        grid.set_cell(row, 2, rows.read_text(QStringLiteral("银行")));
        grid.set_cell(row, 3, rows.read_text(QStringLiteral("卡号")));
        const qint64 deposit = read_cents(rows, QStringLiteral("存款"));
        const qint64 withdrawal = read_cents(rows, QStringLiteral("取款"));
        const qint64 change = read_cents(rows, QStringLiteral("结余"));
        add(deposits, deposit);
        add(withdrawals, withdrawal);
        add(balance, change);
        grid.set_cell(row, 4, amount_text(deposit));
        grid.set_cell(row, 5, amount_text(withdrawal));
        grid.set_cell(row, 6, amount_text(change));
        grid.set_cell(row, 7, rows.read_text(QStringLiteral("说明")));
        rows.move_next();
    }
    // The totals row appears only when there are rows. Columns 2 and 3 both show the row count,
    // and the balance total uses amount_text_2_decimals.
    if (count > 0) {
        const int totals = grid.append_totals_row();
        grid.set_cell(totals, 1, QStringLiteral("合计："));
        grid.set_cell(totals, 2, QString::number(count));
        grid.set_cell(totals, 3, QString::number(count));
        grid.set_cell(totals, 4, deposits ? amount_text(*deposits) : QString());
        grid.set_cell(totals, 5, withdrawals ? amount_text(*withdrawals) : QString());
        grid.set_cell(totals, 6, balance ? amount_text_2_decimals(*balance) : QString());
    }
    rows.close();
    // The total row; with no rows there is no row below the header, and the cursor stays on it.
    grid.place_cursor(count + 1, 1);
    // One message covers any failed sum, and it comes after the record set is closed.
    if (!deposits || !withdrawals || !balance) {
        m_ctx.ui.message_box(amount_sum_out_of_range);
    }
    // The balance sum is returned even when the deposit or withdrawal sum failed.
    return balance;
}

void deposit_window::show_bank_movement_row() {
    const small_grid& grid = *高级表格1;
    const int row = grid.cursor_row();
    // Only a row whose column 0 reads as a non-zero number fills the boxes. Any other row empties
    // them.
    if (std::abs(read_number(grid.cell_text(row, 0))) > 1e-7) {
        // The date cell is parsed as ISO text, and text in another form gives an invalid date.
        日期框_存取款日期->setDate(QDate::fromString(grid.cell_text(row, 1), Qt::ISODate));
        组合框_银行->setEditText(grid.cell_text(row, 2));
        组合框_卡号->setEditText(grid.cell_text(row, 3));
        编辑框_存款->setText(grid.cell_text(row, 4));
        编辑框_取款->setText(grid.cell_text(row, 5));
        编辑框_结余->setText(grid.cell_text(row, 6));
        return;
    }
    // Only the bank, card and amount boxes are emptied, while the date and the initial value box
    // keep what they hold.
    组合框_卡号->setEditText(QString());
    组合框_银行->setEditText(QString());
    编辑框_结余->clear();
    编辑框_取款->clear();
    编辑框_存款->clear();
}

void deposit_window::show_bank_movement_at_cursor() {
    show_bank_movement_row();
}

// Refreshing goes back to all of the operator's rows and drops any card filter.
void deposit_window::refresh_bank_movement_grid() {
    fill_bank_movement_grid(operator_movement_query());
    show_bank_movement_row();
}

// The grid shows this operator's rows of the card. The balance box sums the card's rows of every
// operator, so it can differ from the grid's total, which is discarded here.
void deposit_window::show_card_movements_and_balance() {
    const QString card = 组合框_卡号->currentText();
    fill_bank_movement_grid({QStringLiteral("select * from %1 where [卡号]=? and [操作员]=?")
                                 .arg(quote_identifier(m_ctx.login.tables.bank_movements)),
                             {card, m_ctx.login.operator_name}});
    // The sum query comes only after the fill, which has already closed the shared record set.
    record_set& sum = m_ctx.记录集1;
    sum.open(QStringLiteral("select [结余] from %1 where [卡号]=?")
                 .arg(quote_identifier(m_ctx.login.tables.bank_movements)),
             {card});
    const std::optional<qint64> balance = sum_of_cents(sum, QStringLiteral("结余"));
    sum.close();
    编辑框_结余->setText(balance ? amount_text(*balance) : QString());
    if (!balance) {
        m_ctx.ui.message_box(amount_sum_out_of_range);
    }
}

void deposit_window::fill_deposit_card_combo() {
    fill_dependent_combo(m_ctx, *组合框_银行, *组合框_卡号, m_ctx.login.tables.bank_cards,
                         QStringLiteral("银行"), QStringLiteral("卡号"));
}

// The edit text is emptied before the items, so no stale card stays shown.
void deposit_window::clear_deposit_card_and_list() {
    组合框_卡号->setEditText(QString());
    组合框_卡号->clear();
}

void deposit_window::clear_deposit_bank_card_and_list() {
    组合框_银行->setEditText(QString());
    组合框_卡号->setEditText(QString());
    组合框_卡号->clear();
}

void deposit_window::clear_deposit_card_and_bank() {
    组合框_卡号->setEditText(QString());
    组合框_银行->setEditText(QString());
}

// The balance box shows the deposit less the withdrawal. For example, 500 deposited and 120
// withdrawn gives 380.
void deposit_window::update_deposit_balance_from_deposit() {
    编辑框_结余->setText(amount_difference_text(编辑框_存款->text(), 编辑框_取款->text()));
}

void deposit_window::update_deposit_balance_from_withdrawal() {
    // Either box gives the same balance: the deposit less the withdrawal.
    update_deposit_balance_from_deposit();
}

// Uses the initial value in place of the deposit and subtracts the withdrawal from it.
void deposit_window::update_deposit_balance_from_initial_value() {
    编辑框_结余->setText(amount_difference_text(编辑框_初始值->text(), 编辑框_取款->text()));
}

void deposit_window::close_deposit_window() {
    close();
}

// The administrator is refused with a message, and any other operator gets the window as a modal
// dialog.
void open_deposit_window(app_context& ctx) {
    run_modal_for_operator<deposit_window>(
        ctx, QStringLiteral("【系统管理员】不可以操作银行存取款业务！"));
}

} // namespace fenvara
