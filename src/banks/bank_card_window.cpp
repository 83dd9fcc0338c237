/*
 * A modal dialog that lists the login's bank card table in a grid and lets the user add and delete
 * cards. The constructor builds the controls and wires the three buttons and the grid's
 * cursor_moved signal. It then fills the grid and shows the cursor row in the boxes. The grid
 * header flag is kept as a property of the save button. It is empty until the first fill has
 * written the column count, header names and widths, and set afterwards so later refills rewrite
 * only the data rows. Save and delete both work through the context's shared record set 记录集1 and
 * connection 数据库连接1, and both refill the grid afterwards.
 */
#include "bank_card_window.h"

#include "core/app_context.h"
#include "core/bank_names.h"
#include "core/form_controls.h"
#include "core/operator_windows.h"
#include "core/refusal.h"
#include "core/small_grid.h"
#include "core/spaces.h"
#include "platform/number_text.h"
#include "platform/sql_identifier.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QStyle>
#include <algorithm>
#include <array>
#include <cmath>

namespace fenvara {

namespace {

// This is the name of the dynamic property on 按钮_保存 that carries the grid header flag.
const char* const tag = "tag";

// The widths of the bank card table's columns: 银行 VARCHAR(10), 卡号 VARCHAR(20), 地址
// VARCHAR(50). A bank name is typed no longer than the book's 银行 holds, where the name goes with
// every card payment and cash-side movement.
constexpr int bank_length = ledger_bank_length;
constexpr int card_length = 20;
constexpr int address_length = 50;

// 编号 (hidden), 银行, 卡号, 地址.
constexpr std::array<int, 4> column_widths{0, 60, 190, 160};

// The label sits at x 14 and the box at x 60 on the same row, both 24 high. The caption gets a
// full-width colon, and length caps how many characters can be typed.
QLineEdit* add_box(QWidget* parent, const QString& caption, const QString& name, int top, int width,
                   int length) {
    auto* box = add_labelled(parent, caption + QStringLiteral("："), QRect(14, top, 44, 24),
                             add_control<QLineEdit>(parent, name, QRect(60, top, width, 24)));
    box->setMaxLength(length);
    return box;
}

} // namespace

bank_card_window::bank_card_window(app_context& ctx) : m_ctx(ctx) {
    setObjectName(QStringLiteral("bank_card_window"));
    setWindowTitle(QStringLiteral("银行信息录入"));
    setAccessibleName(windowTitle());
    setFixedSize(437, 366);
    // The controls must exist before the connect calls below, which take their pointers.
    build_controls();

    connect(按钮_保存, &QPushButton::clicked, this, [this] { save_bank_card(); });
    connect(按钮_删除, &QPushButton::clicked, this, [this] { delete_bank_card(); });
    connect(按钮1, &QPushButton::clicked, this, [this] { close_bank_card_window(); });
    connect(高级表格1, &small_grid::cursor_moved, this, [this] { show_bank_card_at_cursor(); });
    init_bank_card_window();
}

void bank_card_window::build_controls() {
    编辑框_银行 =
        add_box(this, QStringLiteral("银行"), QStringLiteral("编辑框_银行"), 12, 150, bank_length);
    编辑框_卡号 =
        add_box(this, QStringLiteral("卡号"), QStringLiteral("编辑框_卡号"), 44, 220, card_length);
    // A card number is kept as text: 16 to 19 digits would overflow an integer box.
    static const QRegularExpression digits(QStringLiteral("[0-9]{0,20}"));
    // The validator accepts up to 20 digits, the same as card_length, and also accepts an empty
    // text. The empty case is left to save_bank_card.
    编辑框_卡号->setValidator(new QRegularExpressionValidator(digits, 编辑框_卡号));
    编辑框_地址 = add_box(this, QStringLiteral("地址"), QStringLiteral("编辑框_地址"), 76, 362,
                          address_length);

    图片框1 = add_control<QLabel>(this, QStringLiteral("图片框1"), QRect(330, 8, 92, 60));
    图片框1->setAlignment(Qt::AlignCenter);
    图片框1->setPixmap(style()->standardIcon(QStyle::SP_DriveNetIcon).pixmap(40, 40));

    按钮_保存 = add_button(this, QStringLiteral("按钮_保存"), QStringLiteral("保存"),
                           QRect(60, 112, 80, 28));
    按钮_删除 = add_button(this, QStringLiteral("按钮_删除"), QStringLiteral("删除"),
                           QRect(152, 112, 80, 28));
    按钮1 =
        add_button(this, QStringLiteral("按钮1"), QStringLiteral("返回"), QRect(244, 112, 80, 28));
    for (QPushButton* button : {按钮_保存, 按钮_删除, 按钮1}) {
        button->setAccessibleName(button->text());
    }
    // An empty tag makes the first fill write the columns, header names and widths.
    按钮_保存->setProperty(tag, QString());

    高级表格1 =
        add_control<small_grid>(this, QStringLiteral("高级表格1"), QRect(12, 152, 413, 202));
    高级表格1->setAccessibleName(QStringLiteral("银行卡列表"));
}

QString bank_card_window::header_flag() const {
    return 按钮_保存->property(tag).toString();
}

void bank_card_window::init_bank_card_window() {
    refill_grid();
    show_bank_card_row();
    // The flag is set only after the first fill, so every later refill keeps the header row and
    // widths.
    按钮_保存->setProperty(tag, grid_header_shown);
}

void bank_card_window::refill_grid() {
    fill_bank_card_grid(m_ctx.login.tables.bank_cards, QStringLiteral("银行"), *高级表格1,
                        header_flag());
}

void bank_card_window::fill_bank_card_grid(const QString& table, const QString& sort_field,
                                           small_grid& grid, const QString& header_flag) {
    // The record set is shared through the context. Each use here opens it and closes it before
    // returning.
    record_set& rows = m_ctx.记录集1;
    rows.open_sorted(table, sort_field);
    grid.clear_rows();
    if (header_flag != grid_header_shown) {
        grid.set_column_count(static_cast<int>(column_widths.size()));
        // Column 0 holds the hidden 编号 and gets no header text. Columns 1 to 3 are titled with the
        // record set's field names at the same index.
        for (int field = 1; field < grid.column_count(); ++field) {
            grid.set_cell(0, field, rows.field_name(field));
        }
        for (int column = 0; column < grid.column_count(); ++column) {
            grid.set_column_width(column, column_widths[static_cast<std::size_t>(column)]);
        }
    }
    const int count = rows.record_count();
    rows.move_first();
    for (int i = 0; i < count; ++i) {
        const int row = grid.append_row();
        grid.set_cell(row, 0, QString::number(rows.read_int(QStringLiteral("编号"))));
        grid.set_cell(row, 1, rows.read_text(QStringLiteral("银行")));
        grid.set_cell(row, 2, rows.read_text(QStringLiteral("卡号")));
        grid.set_cell(row, 3, rows.read_text(QStringLiteral("地址")));
        rows.move_next();
    }
    // The list shares the look of the ledger grid's header and totals rows.
    grid.set_alignment(0, grid.row_count() - 1, 1, 3, Qt::AlignCenter);
    // The last card in bank order; the header row when there is none.
    grid.place_cursor(grid.row_count() - 1, 1);
    rows.close();
}

void bank_card_window::show_bank_card_row() {
    const std::optional<int> row = 高级表格1->current_data_row();
    const double id = row ? read_number(高级表格1->cell_text(*row, 0)) : 0.0;
    // An id that reads as zero means there is no card. Example: with the cursor on the header row,
    // row is empty, id is 0.0, and the boxes are cleared with the bank box's limit reset.
    if (std::abs(id) <= 1e-7) {
        编辑框_银行->setMaxLength(bank_length);
        编辑框_银行->clear();
        编辑框_卡号->clear();
        编辑框_地址->clear();
        return;
    }
    // A longer name that an earlier version stored is shown whole; a new card takes none.
    const QString bank = 高级表格1->cell_text(*row, 1);
    // setText cuts text at maxLength, so the limit is raised to the name's length before the text
    // is set.
    编辑框_银行->setMaxLength(std::max(bank_length, static_cast<int>(bank.size())));
    编辑框_银行->setText(bank);
    编辑框_卡号->setText(高级表格1->cell_text(*row, 2));
    编辑框_地址->setText(高级表格1->cell_text(*row, 3));
}

void bank_card_window::show_bank_card_at_cursor() {
    show_bank_card_row();
}

void bank_card_window::save_bank_card() {
    prompts& ui = m_ctx.ui;
    // What is stored has every space removed; the tests look at that same form.
    const QString bank = remove_all_spaces(编辑框_银行->text());
    const QString card = remove_all_spaces(编辑框_卡号->text());
    if (card.isEmpty() || bank.isEmpty()) {
        ui.message_box(QStringLiteral("【银行】 或 【卡号】 不能为空！"));
        return;
    }
    if (!fits_ledger_bank(bank)) {
        refuse(ui, bank_name_too_long(bank), 编辑框_银行);
        return;
    }
    const QString table = m_ctx.login.tables.bank_cards;
    record_set& rows = m_ctx.记录集1;
    // The check scans the whole table, not only this operator's cards, and stops at the first
    // equal 卡号.
    rows.open_table(table);
    bool known = false;
    const int count = rows.record_count();
    for (int i = 0; i < count && !known; ++i) {
        known = rows.read_text(QStringLiteral("卡号")) == card;
        rows.move_next();
    }
    rows.close();
    if (known) {
        refuse(ui, QStringLiteral("你录入的卡号数据库内已存在！"), 编辑框_卡号);
        return;
    }
    // Only the table name is spliced into the SQL, through quote_identifier. Bank, card and the
    // space-stripped address go in as bound parameters, and 编号 is left to the table.
    if (!m_ctx.数据库连接1.execute(
            QStringLiteral("insert into %1 ([银行],[卡号],[地址]) values (?,?,?)")
                .arg(quote_identifier(table)),
            {bank, card, remove_all_spaces(编辑框_地址->text())})) {
        ui.message_box(QStringLiteral("保存失败！"));
        return;
    }
    ui.message_box(QStringLiteral("保存成功！"));
    refill_grid();
    编辑框_地址->clear();
    编辑框_卡号->clear();
    // The limit is reset here because show_bank_card_row may have raised it for a long stored
    // name.
    编辑框_银行->setMaxLength(bank_length);
    编辑框_银行->clear();
    编辑框_银行->setFocus();
}

void bank_card_window::delete_bank_card() {
    // No question: the card of the cursor row goes at once. The header row holds no card.
    const std::optional<int> row = 高级表格1->current_data_row();
    connection& db = m_ctx.数据库连接1;
    // The checks short-circuit: with no data row nothing is executed. If changes() is zero, the
    // card was already gone. Both cases end in 删除失败.
    const bool deleted = row &&
                         db.execute(QStringLiteral("delete from %1 where [编号]=?")
                                        .arg(quote_identifier(m_ctx.login.tables.bank_cards)),
                                    {高级表格1->cell_text(*row, 0).toLongLong()}) &&
                         db.changes() > 0;
    if (!deleted) {
        m_ctx.ui.message_box(QStringLiteral("删除失败"));
        return;
    }
    m_ctx.ui.message_box(QStringLiteral("删除成功"));
    refill_grid();
    // After the refill the cursor sits on the last row, so the boxes show that card, or are
    // cleared when no card is left.
    show_bank_card_row();
}

void bank_card_window::close_bank_card_window() {
    close();
}

void open_bank_card_window(app_context& ctx) {
    run_modal_for_operator<bank_card_window>(ctx,
                                             QStringLiteral("【系统管理员】不能录入银行信息！"));
}

} // namespace fenvara
