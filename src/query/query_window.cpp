/*
 * Builds a fixed-size, modeless query dialog in which each control holds one optional condition.
 * It reads those controls into a query_conditions, checks that the date and amount boxes can be
 * read, and passes the conditions to build_combined_query. The resulting statement is opened in
 * the shared record set and shown in the ledger grid. The constructor must run build_controls
 * before connect_handlers and init_query_window, because both use the widget pointers it sets.
 * Date pickers write into their edit boxes, the radio buttons switch each amount row between a
 * range and a single value, and a double click in a condition box clears that condition through
 * the window's event filter.
 */
#include "query_window.h"

#include "core/amount_box.h"
#include "core/amounts.h"
#include "core/app_context.h"
#include "core/combo_fillers.h"
#include "core/condition_messages.h"
#include "core/date_text.h"
#include "core/form_controls.h"
#include "core/ledger_view.h"
#include "core/refusal.h"
#include "core/spaces.h"

#include <QComboBox>
#include <QDateEdit>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <tuple>
#include <utility>
#include <vector>

namespace fenvara {

namespace {

// Every comparison chooser lists contains_item first, so index 0 in text_of means this item;
// 组合框_说明 offers it second, after its own equality item.
const QString contains_item = QStringLiteral("约等于");
const QString differs_item = QStringLiteral("不等于");

// The picker is only 24 pixels wide, little more than its drop-down button. A picked date reaches
// the edit box beside it only through set_query_start_date or set_query_end_date.
QDateEdit* add_date_box(QWidget* parent, const QString& name, const QRect& place,
                        const QDate& today) {
    auto* box = add_control<QDateEdit>(parent, name, place);
    box->setCalendarPopup(true);
    box->setToolTip(QStringLiteral("选择日期"));
    // The calendar opens at the current month; the edit box beside it stays empty until a date
    // is picked or typed.
    box->setDate(today);
    return box;
}

// The button is created with an empty size and resized to its size hint only after the caption is
// set, so it ends up exactly as wide as its text.
QRadioButton* add_radio(QWidget* parent, const QString& name, const QString& caption,
                        const QPoint& place) {
    auto* button = add_control<QRadioButton>(parent, name, QRect(place, QSize()));
    button->setText(caption);
    button->resize(button->sizeHint());
    return button;
}

// Leaves an editable combo with its list and no item chosen, so its text is empty.
void choose_nothing(QComboBox& combo) {
    combo.setCurrentIndex(-1);
    combo.setEditText(QString());
}

// The flag is true exactly when the chooser's first item is current. init_query_window puts
// contains_item there and selects it, so a chooser left alone reports true. For an editable combo
// currentText is the typed text, so a value that is not in the list is passed as typed.
text_condition text_of(const QComboBox& value, const QComboBox& chooser) {
    return {value.currentText(), chooser.currentIndex() == 0};
}

// Neither radio checked gives amount_layout::none, which is how every amount row starts.
// Auto-exclusive radios in one group box cannot be unchecked by a click, so once a layout is
// picked the row stays a condition. Both texts are passed as shown, whatever the layout.
amount_condition amounts_of(const QRadioButton& range, const QRadioButton& equal,
                            const QLineEdit& lower, const QLineEdit& upper) {
    amount_layout layout = amount_layout::none;
    if (range.isChecked()) {
        layout = amount_layout::range;
    } else if (equal.isChecked()) {
        layout = amount_layout::equal;
    }
    return {layout, lower.text(), upper.text()};
}

} // namespace

// WA_DeleteOnClose frees the dialog when it closes. The size is fixed because build_controls
// places every control at absolute coordinates inside 582 by 310.
query_window::query_window(app_context& ctx, QWidget* owner) : QDialog(owner), m_ctx(ctx) {
    setObjectName(QStringLiteral("query_window"));
    setWindowTitle(QStringLiteral("综合查询窗口"));
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);
    setFixedSize(582, 310);
    build_controls();
    connect_handlers();
    init_query_window();
}

void query_window::build_controls() {
    // One date, read once from the context's clock, starts both pickers' calendars.
    const QDate today = m_ctx.os.now().date();
    add_label(this, QStringLiteral("开始日期"), QRect(12, 12, 68, 22));
    编辑框_开始日期 =
        add_control<QLineEdit>(this, QStringLiteral("编辑框_开始日期"), QRect(82, 12, 124, 22));
    日期框_开始日期 =
        add_date_box(this, QStringLiteral("日期框_开始日期"), QRect(208, 12, 24, 22), today);
    add_label(this, QStringLiteral("≤           ≤"), QRect(240, 12, 86, 22));
    编辑框_结束日期 =
        add_control<QLineEdit>(this, QStringLiteral("编辑框_结束日期"), QRect(330, 12, 124, 22));
    日期框_结束日期 =
        add_date_box(this, QStringLiteral("日期框_结束日期"), QRect(456, 12, 24, 22), today);

    // Each row puts its caption at x 12, the value combo from 82 to 232 and the comparison chooser
    // from 236 to 316. The five rows sit 30 pixels apart, from y 44 to y 164.
    const auto value_row = [this](const QString& caption, const QString& value_name,
                                  const QString& chooser_name, int y) {
        add_label(this, caption, QRect(12, y, 68, 22));
        return std::pair{add_editable_combo(this, value_name, QRect(82, y, 150, 22)),
                         add_editable_combo(this, chooser_name, QRect(236, y, 80, 22))};
    };
    std::tie(组合框_收入科目, 组合框_收入科目查询) =
        value_row(QStringLiteral("收入科目："), QStringLiteral("组合框_收入科目"),
                  QStringLiteral("组合框_收入科目查询"), 44);
    std::tie(组合框_支出科目, 组合框_支出科目查询) =
        value_row(QStringLiteral("支出科目："), QStringLiteral("组合框_支出科目"),
                  QStringLiteral("组合框_支出科目查询"), 74);
    std::tie(组合框_银行, 组合框_银行查询) =
        value_row(QStringLiteral("银行："), QStringLiteral("组合框_银行"),
                  QStringLiteral("组合框_银行查询"), 104);
    std::tie(组合框_卡号, 组合框_卡号查询) =
        value_row(QStringLiteral("卡号："), QStringLiteral("组合框_卡号"),
                  QStringLiteral("组合框_卡号查询"), 134);
    std::tie(组合框_消费方式, 组合框_消费查询) =
        value_row(QStringLiteral("消费方式："), QStringLiteral("组合框_消费方式"),
                  QStringLiteral("组合框_消费查询"), 164);

    // The note row does not use value_row: its value is a plain line edit, and its second combo
    // gets its own operator items in init_query_window.
    add_label(this, QStringLiteral("说明："), QRect(12, 194, 68, 22));
    编辑框_说明 =
        add_control<QLineEdit>(this, QStringLiteral("编辑框_说明"), QRect(82, 194, 150, 22));
    组合框_说明 = add_editable_combo(this, QStringLiteral("组合框_说明"), QRect(236, 194, 80, 22));

    // The income and expense groups differ only in their word and their height.
    const auto amount_rows = [this](const QString& group_name, const QString& word, int y) {
        auto* group = add_control<QGroupBox>(this, group_name, QRect(330, y, 240, 52));
        group->setTitle(word);
        // Only the two radios are children of the group box, so they exclude each other and not
        // the radios of the other amount row.
        auto* range = add_radio(group, QStringLiteral("单选框_%1大于小于").arg(word),
                                QStringLiteral("大于小于"), QPoint(12, 22));
        auto* equal = add_radio(group, QStringLiteral("单选框_%1等于").arg(word),
                                QStringLiteral("等于"), QPoint(130, 22));
        // The amount boxes and label are children of the dialog, 58 pixels below the group's top
        // and so just under its 52-pixel height: y 98 for income (group at 40) and y 186 for
        // expense (group at 128).
        auto* lower = add_control<QLineEdit>(this, QStringLiteral("编辑框_%1小值").arg(word),
                                             QRect(330, y + 58, 70, 22));
        auto* label = add_control<QLabel>(this, QStringLiteral("透明标签_%1").arg(word),
                                          QRect(402, y + 58, 86, 22));
        // Until a radio is chosen the label shows both the range sign and the equal sign;
        // show_amount_layout replaces it with one of the two.
        label->setText(QStringLiteral("≤ %1 ≤  ＝").arg(word));
        label->setAttribute(Qt::WA_TranslucentBackground);
        auto* upper = add_control<QLineEdit>(this, QStringLiteral("编辑框_%1大值").arg(word),
                                             QRect(490, y + 58, 80, 22));
        return std::tuple{group, range, equal, lower, label, upper};
    };
    std::tie(分组框1, 单选框_收入大于小于, 单选框_收入等于, 编辑框_收入小值, 透明标签_收入,
             编辑框_收入大值) = amount_rows(QStringLiteral("分组框1"), QStringLiteral("收入"), 40);
    std::tie(分组框2, 单选框_支出大于小于, 单选框_支出等于, 编辑框_支出小值, 透明标签_支出,
             编辑框_支出大值) = amount_rows(QStringLiteral("分组框2"), QStringLiteral("支出"), 128);
    // These four boxes are also parsed as amounts by conditions_readable before any query runs.
    for (QLineEdit* box : {编辑框_收入小值, 编辑框_收入大值, 编辑框_支出小值, 编辑框_支出大值}) {
        accept_amounts_only(box);
    }

    // A value longer than its ledger column can match no row. The bank box also finds the
    // bank's cards in the card table, whose bank names are the longer ones.
    编辑框_开始日期->setMaxLength(10);
    编辑框_结束日期->setMaxLength(10);
    组合框_收入科目->lineEdit()->setMaxLength(10);
    组合框_支出科目->lineEdit()->setMaxLength(10);
    组合框_银行->lineEdit()->setMaxLength(10);
    组合框_卡号->lineEdit()->setMaxLength(20);
    组合框_消费方式->lineEdit()->setMaxLength(8);
    编辑框_说明->setMaxLength(40);

    auto* hint = add_label(this,
                           QStringLiteral("各条件之间是并列关系，查询时要符合选中的所有条件！"
                                          "如果不选择查询条件则显示全部记录！"),
                           QRect(12, 226, 558, 38));
    // Word wrap lets the two hint sentences break over the 38-pixel-high label.
    hint->setWordWrap(true);

    按钮_查询 = add_button(this, QStringLiteral("按钮_查询"), QStringLiteral("查询"),
                           QRect(400, 270, 80, 28));
    按钮_返回 = add_button(this, QStringLiteral("按钮_返回"), QStringLiteral("返回"),
                           QRect(490, 270, 80, 28));

    // Readers announce each field by the caption of its label; the end date, the pickers and the
    // comparison choosers have no label of their own and are named by the field they serve.
    const std::pair<QWidget*, const char16_t*> reader_names[] = {
        {编辑框_开始日期, u"开始日期"}, {日期框_开始日期, u"选择开始日期"},
        {编辑框_结束日期, u"结束日期"}, {日期框_结束日期, u"选择结束日期"},
        {组合框_收入科目, u"收入科目"}, {组合框_收入科目查询, u"收入科目比较方式"},
        {组合框_支出科目, u"支出科目"}, {组合框_支出科目查询, u"支出科目比较方式"},
        {组合框_银行, u"银行"},         {组合框_银行查询, u"银行比较方式"},
        {组合框_卡号, u"卡号"},         {组合框_卡号查询, u"卡号比较方式"},
        {组合框_消费方式, u"消费方式"}, {组合框_消费查询, u"消费方式比较方式"},
        {编辑框_说明, u"说明"},         {组合框_说明, u"说明比较方式"},
        {编辑框_收入小值, u"收入小值"}, {编辑框_收入大值, u"收入大值"},
        {编辑框_支出小值, u"支出小值"}, {编辑框_支出大值, u"支出大值"}};
    for (const auto& [control, name] : reader_names) {
        // fromUtf16 turns each char16_t literal into the QString that name_for_readers takes.
        name_for_readers(control, QString::fromUtf16(name));
    }
}

void query_window::connect_handlers() {
    // activated fires only when an item is chosen from the list, so typing a bank name does not
    // refill the card list.
    connect(组合框_银行, &QComboBox::activated, this, [this] { fill_query_card_combo(); });
    // Each radio switches its own row's label and the visibility of its lower box.
    connect(单选框_收入大于小于, &QRadioButton::clicked, this,
            [this] { switch_query_income_to_range(); });
    connect(单选框_收入等于, &QRadioButton::clicked, this,
            [this] { switch_query_income_to_equal(); });
    connect(单选框_支出大于小于, &QRadioButton::clicked, this,
            [this] { switch_query_expense_to_range(); });
    connect(单选框_支出等于, &QRadioButton::clicked, this,
            [this] { switch_query_expense_to_equal(); });
    on_date_picked(日期框_开始日期, this, [this] { set_query_start_date(); });
    on_date_picked(日期框_结束日期, this, [this] { set_query_end_date(); });
    connect(按钮_查询, &QPushButton::clicked, this, [this] { run_combined_query(); });
    connect(按钮_返回, &QPushButton::clicked, this, [this] { close_query_window(); });
    // For combos the filter goes on the inner line edit, because that is the widget the mouse
    // double-clicks. run_clearer_of compares against those same line edits.
    for (QObject* box :
         {static_cast<QObject*>(编辑框_开始日期), static_cast<QObject*>(编辑框_结束日期),
          static_cast<QObject*>(组合框_收入科目->lineEdit()),
          static_cast<QObject*>(组合框_支出科目->lineEdit()),
          static_cast<QObject*>(组合框_银行->lineEdit()),
          static_cast<QObject*>(组合框_卡号->lineEdit()),
          static_cast<QObject*>(组合框_消费方式->lineEdit()),
          static_cast<QObject*>(编辑框_收入小值), static_cast<QObject*>(编辑框_收入大值),
          static_cast<QObject*>(编辑框_支出小值), static_cast<QObject*>(编辑框_支出大值),
          static_cast<QObject*>(组合框_说明->lineEdit()), static_cast<QObject*>(编辑框_说明)}) {
        box->installEventFilter(this);
    }
}

bool query_window::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonDblClick) {
        run_clearer_of(watched);
    }
    // The double click is not consumed: after the clearer has run, the event still goes on to the
    // box.
    return QDialog::eventFilter(watched, event);
}

// Matches the watched widget by pointer, and an unlisted object is ignored. The bank box clears
// the card as well, and either note box clears both the note text and its operator.
void query_window::run_clearer_of(const QObject* watched) {
    if (watched == 编辑框_开始日期) {
        clear_query_start_date();
    } else if (watched == 编辑框_结束日期) {
        clear_query_end_date();
    } else if (watched == 组合框_收入科目->lineEdit()) {
        clear_query_income_category();
    } else if (watched == 组合框_支出科目->lineEdit()) {
        clear_query_expense_category();
    } else if (watched == 组合框_银行->lineEdit()) {
        clear_query_bank_and_card();
    } else if (watched == 组合框_卡号->lineEdit()) {
        clear_query_card();
    } else if (watched == 组合框_消费方式->lineEdit()) {
        clear_query_payment_kind();
    } else if (watched == 编辑框_收入小值) {
        clear_query_income_min();
    } else if (watched == 编辑框_收入大值) {
        clear_query_income_max();
    } else if (watched == 编辑框_支出小值) {
        clear_query_expense_min();
    } else if (watched == 编辑框_支出大值) {
        clear_query_expense_max();
    } else if (watched == 组合框_说明->lineEdit()) {
        clear_query_description_via_operator();
    } else if (watched == 编辑框_说明) {
        clear_query_description_via_text();
    }
}

// The three list fills read distinct values from the operator's tables, while the payment kinds
// and note operators are fixed lists. Every value box ends with no item chosen, so no condition
// applies until someone picks or types one.
void query_window::init_query_window() {
    fill_query_combo_distinct(*组合框_收入科目, m_ctx.login.tables.income_categories,
                              QStringLiteral("收入科目"));
    fill_query_combo_distinct(*组合框_支出科目, m_ctx.login.tables.expense_categories,
                              QStringLiteral("支出科目"));
    fill_query_combo_distinct(*组合框_银行, m_ctx.login.tables.bank_cards, QStringLiteral("银行"));

    组合框_消费方式->clear();
    组合框_消费方式->addItems({QStringLiteral("现金消费"), QStringLiteral("刷卡消费"),
                               QStringLiteral("存款"), QStringLiteral("取款")});
    choose_nothing(*组合框_消费方式);

    组合框_说明->clear();
    组合框_说明->addItems({QStringLiteral("等于"), contains_item});
    choose_nothing(*组合框_说明);

    // Unlike the boxes above, these choosers are not cleared first; the constructor calls this
    // once on empty combos. Index 0, contains_item, is chosen so that each chooser has a
    // comparison from the start.
    for (QComboBox* chooser : {组合框_消费查询, 组合框_卡号查询, 组合框_银行查询,
                               组合框_支出科目查询, 组合框_收入科目查询}) {
        chooser->addItems({contains_item, differs_item});
        chooser->setCurrentIndex(0);
    }
}

void query_window::fill_query_combo_distinct(QComboBox& combo, const QString& table,
                                             const QString& field) {
    fill_combo_distinct(m_ctx, table, field, combo);
}

// Lists the cards whose bank column equals the bank box's text. With an empty bank text the card
// list is left as it was.
void query_window::fill_query_card_combo() {
    fill_dependent_combo(m_ctx, *组合框_银行, *组合框_卡号, m_ctx.login.tables.bank_cards,
                         QStringLiteral("银行"), QStringLiteral("卡号"));
}

namespace {

// An equality needs only the upper box; the lower one is hidden, and a hidden box takes no part
// in the query.
void show_amount_layout(const QRadioButton& chosen, QLabel& label, QLineEdit& lower_box,
                        const QString& caption, bool range) {
    // Acts only when the clicked button is now the checked one.
    if (!chosen.isChecked()) {
        return;
    }
    label.setText(caption);
    lower_box.setVisible(range);
}

} // namespace

void query_window::switch_query_income_to_range() {
    show_amount_layout(*单选框_收入大于小于, *透明标签_收入, *编辑框_收入小值,
                       QStringLiteral("  ≤ 收入 ≤"), true);
}

void query_window::switch_query_income_to_equal() {
    show_amount_layout(*单选框_收入等于, *透明标签_收入, *编辑框_收入小值,
                       QStringLiteral("     收入 ＝"), false);
}

void query_window::switch_query_expense_to_range() {
    show_amount_layout(*单选框_支出大于小于, *透明标签_支出, *编辑框_支出小值,
                       QStringLiteral("  ≤ 支出 ≤"), true);
}

void query_window::switch_query_expense_to_equal() {
    show_amount_layout(*单选框_支出等于, *透明标签_支出, *编辑框_支出小值,
                       QStringLiteral("     支出 ＝"), false);
}

// The picker's date overwrites whatever was typed into the edit box.
void query_window::set_query_start_date() {
    编辑框_开始日期->setText(format_date_ymd(日期框_开始日期->date()));
}

void query_window::set_query_end_date() {
    编辑框_结束日期->setText(format_date_ymd(日期框_结束日期->date()));
}

query_conditions query_window::read_conditions() const {
    query_conditions conditions;
    conditions.operator_name = m_ctx.login.operator_name;
    conditions.start_date = 编辑框_开始日期->text();
    conditions.end_date = 编辑框_结束日期->text();
    conditions.income_category = text_of(*组合框_收入科目, *组合框_收入科目查询);
    conditions.expense_category = text_of(*组合框_支出科目, *组合框_支出科目查询);
    conditions.bank = text_of(*组合框_银行, *组合框_银行查询);
    conditions.card = text_of(*组合框_卡号, *组合框_卡号查询);
    conditions.payment_kind = text_of(*组合框_消费方式, *组合框_消费查询);
    conditions.income =
        amounts_of(*单选框_收入大于小于, *单选框_收入等于, *编辑框_收入小值, *编辑框_收入大值);
    conditions.expense =
        amounts_of(*单选框_支出大于小于, *单选框_支出等于, *编辑框_支出小值, *编辑框_支出大值);
    conditions.note = 编辑框_说明->text();
    // This is the combo's text, so with no operator chosen it is empty.
    conditions.note_operator = 组合框_说明->currentText();
    return conditions;
}

// A filled box that cannot be read would drop its condition and list rows the person did not ask
// for; the query is refused instead, naming the box. An amount box counts only where its layout
// makes it a condition: both boxes in the range layout, the upper one in the equal layout.
bool query_window::conditions_readable() {
    // Boxes are checked in this order: start date, end date, income lower and upper, then expense
    // lower and upper. The first unreadable box is refused and the rest are not looked at.
    // Example: with income in the equal layout, text left in the hidden lower box is not in the
    // list, so it cannot block the query.
    std::vector<std::pair<QLineEdit*, QString>> boxes{{编辑框_开始日期, unreadable_start_date},
                                                      {编辑框_结束日期, unreadable_end_date}};
    const auto add_amounts = [&](const amount_condition& condition, QLineEdit* lower,
                                 QLineEdit* upper, const QString& message) {
        if (condition.layout == amount_layout::range) {
            boxes.emplace_back(lower, message);
        }
        if (condition.layout != amount_layout::none) {
            boxes.emplace_back(upper, message);
        }
    };
    const query_conditions conditions = read_conditions();
    add_amounts(conditions.income, 编辑框_收入小值, 编辑框_收入大值, unreadable_income);
    add_amounts(conditions.expense, 编辑框_支出小值, 编辑框_支出大值, unreadable_expense);
    for (const auto& [box, message] : boxes) {
        // Empty text always passes, so an empty box means no condition and never a refusal. Dates
        // are checked as shown, and amounts after remove_all_spaces.
        const QString shown = box->text();
        const bool is_date = box == 编辑框_开始日期 || box == 编辑框_结束日期;
        const bool readable =
            shown.isEmpty() ||
            (is_date ? is_date_ymd(shown)
                     : amount_cents_from_text(remove_all_spaces(shown)).has_value());
        if (!readable) {
            refuse(m_ctx.ui, message, box);
            return false;
        }
    }
    return true;
}

// read_conditions runs again after validation; nothing changes the fields in between. The old
// ledger rows are released before the shared 记录集1 is reopened with the new statement and its
// parameters.
void query_window::run_combined_query() {
    if (!conditions_readable()) {
        return;
    }
    const built_query query = build_combined_query(m_ctx.login.tables.ledger, read_conditions());
    m_ctx.login.grid_built = false;
    release_ledger_rows(m_ctx);
    // Whether the query opened is not asked: one that failed fills the grid as an empty view.
    m_ctx.记录集1.open(query.statement, query.params);
    fill_ledger_grid(m_ctx, false);
}

void query_window::close_query_window() {
    close();
}

void query_window::clear_query_start_date() {
    编辑框_开始日期->clear();
}

void query_window::clear_query_end_date() {
    编辑框_结束日期->clear();
}

// setEditText empties only the text; the list keeps its items for the next choice.
void query_window::clear_query_income_category() {
    组合框_收入科目->setEditText(QString());
}

void query_window::clear_query_expense_category() {
    组合框_支出科目->setEditText(QString());
}

void query_window::clear_query_bank_and_card() {
    // The card list keeps the previous bank's cards until another bank is chosen.
    组合框_银行->setEditText(QString());
    组合框_卡号->setEditText(QString());
}

void query_window::clear_query_card() {
    组合框_卡号->setEditText(QString());
}

void query_window::clear_query_payment_kind() {
    组合框_消费方式->setEditText(QString());
}

void query_window::clear_query_income_min() {
    编辑框_收入小值->clear();
}

void query_window::clear_query_income_max() {
    编辑框_收入大值->clear();
}

void query_window::clear_query_expense_min() {
    编辑框_支出小值->clear();
}

void query_window::clear_query_expense_max() {
    编辑框_支出大值->clear();
}

// Both note clearers empty the note text and its operator, in opposite order, with the same
// result.
void query_window::clear_query_description_via_operator() {
    组合框_说明->setEditText(QString());
    编辑框_说明->clear();
}

void query_window::clear_query_description_via_text() {
    编辑框_说明->clear();
    组合框_说明->setEditText(QString());
}

void open_query_window(app_context& ctx, QWidget* owner) {
    // Owned by the owner window until it closes, then deleted (WA_DeleteOnClose).
    auto* window = new query_window(ctx, owner);
    window->show();
}

} // namespace fenvara
