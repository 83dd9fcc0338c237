/*
 * Builds the batch window with two layouts in the same place, an add layout with its name list and
 * a find layout with its found list, and shows one of them according to the mode stored in the
 * login state before the window is constructed. The constructor builds every control, connects the
 * handlers and only then calls init_batch_window, which reads the mode, sets the captions and
 * fills the combos. A busy flag is checked by the button handlers shown here and by each close
 * path, so a run is never interrupted. The three open functions refuse the administrator; add runs
 * a modal window with no owner, while modify and delete open modeless windows that are deleted
 * when closed.
 */
#include "batch_window.h"

#include "core/amount_box.h"
#include "core/app_context.h"
#include "core/card_payment_rows.h"
#include "core/check_list.h"
#include "core/combo_fillers.h"
#include "core/date_text.h"
#include "core/form_controls.h"
#include "core/spaces.h"
#include "query/name_list_box.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <tuple>
#include <utility>

namespace fenvara {

namespace {

// These texts are also the window titles; init_batch_window compares the stored mode with them,
// and any mode that is neither add nor delete gets the modify captions.
const QString add_mode = QStringLiteral("批量添加记录窗口");
const QString modify_mode = QStringLiteral("批量修改记录窗口");
const QString delete_mode = QStringLiteral("批量删除记录窗口");

// Widths of the columns the boxes are written into.
constexpr int note_length = 40;
constexpr int category_length = 10;
// Ten characters are exactly a full date text: 4 + 1 + 2 + 1 + 2 for YYYY-MM-DD.
constexpr int date_length = 10;

// Every row puts its caption at x 10 to 80 and its box at x 82 to 242, which fits inside the
// 253-pixel-wide group boxes.
constexpr int label_left = 10;
constexpr int label_width = 70;
constexpr int box_left = 82;
constexpr int box_width = 160;
constexpr int row_height = 22;

QRect label_place(int top) {
    return {label_left, top, label_width, row_height};
}

QRect box_place(int top) {
    return {box_left, top, box_width, row_height};
}

// Puts a control of the given type in the box column of the row at top, with its caption in the
// label column of the same row.
template <typename Control>
Control* add_labelled_box(QWidget* parent, const QString& caption, const QString& name, int top) {
    return add_labelled(parent, caption, label_place(top),
                        add_control<Control>(parent, name, box_place(top)));
}

// Only editable combos take typed text, so only they are limited to the category column's width;
// the payment kind combo can only pick items.
QComboBox* add_labelled_combo(QWidget* parent, const QString& caption, const QString& name, int top,
                              bool editable) {
    QComboBox* combo = editable ? add_editable_combo(parent, name, box_place(top))
                                : add_control<QComboBox>(parent, name, box_place(top));
    if (editable) {
        combo->lineEdit()->setMaxLength(category_length);
    }
    return add_labelled(parent, caption, label_place(top), combo);
}

// Date pickers start on today's date from the context's clock, not from the system clock directly.
QDateEdit* add_date_box(QWidget* parent, const QString& name, const QRect& place,
                        const QDate& today) {
    QDateEdit* box = add_date_picker(parent, name, place);
    box->setDate(today);
    return box;
}

// Only what can still become a date text YYYY-MM-DD can be typed.
void accept_date_text_only(QLineEdit* box) {
    // Every group after the year is optional, so partial text such as 2024-0 is accepted while
    // typing; whether the whole text is a real date is judged by batch_date_value and
    // first_unreadable_box.
    static const QRegularExpression date_text(
        QStringLiteral(R"([0-9]{0,4}(-([0-9]{0,2}(-[0-9]{0,2})?)?)?)"));
    // The validator is parented to the box and is deleted with it.
    box->setValidator(new QRegularExpressionValidator(date_text, box));
    box->setMaxLength(date_length);
}

// A drop-down list whose only item is the cash payment kind, chosen.
void offer_cash_only(QComboBox& combo) {
    // Clearing first keeps a repeated fill from listing the cash kind twice.
    combo.clear();
    combo.addItem(cash_payment_kind);
    combo.setCurrentIndex(0);
}

void choose_no_category(QComboBox& combo) {
    // Index -1 deselects the item, and the edit text must be cleared as well, so that the filled
    // combo shows no category.
    combo.setCurrentIndex(-1);
    combo.setEditText(QString());
}

} // namespace

// The login count is captured once; a later login raises the context's count, and the header
// states that this closes the window.
batch_window::batch_window(app_context& ctx, QWidget* owner)
    : QDialog(owner), m_ctx(ctx), m_login_count(ctx.login.login_count) {
    setObjectName(QStringLiteral("batch_window"));
    setFixedSize(584, 326);
    build_controls();
    connect_handlers();
    init_batch_window();
}

// Both layouts are built in full; the name list and the found list share the rectangle
// 330,16,244,240, and init_batch_window shows only one of them.
void batch_window::build_controls() {
    build_add_layout();
    build_find_layout();

    add_label(this, QStringLiteral("名称列表："), QRect(262, 16, 66, row_height));
    组合框_名称列表 =
        new name_list_box(QStringLiteral("组合框_名称列表"), QStringLiteral("名称列表"), this);
    组合框_名称列表->setGeometry(330, 16, 244, 240);
    组合框_名称列表->lineEdit()->setMaxLength(note_length);

    选择列表框1 =
        add_named_control<QListWidget>(this, QStringLiteral("选择列表框1"),
                                       QStringLiteral("找到的记录"), QRect(330, 16, 244, 240));
    按钮_查找 = add_button(this, QStringLiteral("按钮_查找"), QStringLiteral("查找"),
                           QRect(262, 228, 62, 28));

    透明标签_记录数量 =
        add_control<QLabel>(this, QStringLiteral("透明标签_记录数量"), QRect(262, 262, 62, 22));
    透明标签_记录数量->setAttribute(Qt::WA_TranslucentBackground);
    透明标签_记录数量->setAlignment(Qt::AlignCenter);
    按钮_确定 = add_button(this, QStringLiteral("按钮_确定"), QStringLiteral("确定"),
                           QRect(330, 290, 76, 28));
    按钮_添加 = add_button(this, QStringLiteral("按钮_添加"), QStringLiteral("添加"),
                           QRect(414, 290, 76, 28));
    按钮_返回 = add_button(this, QStringLiteral("按钮_返回"), QStringLiteral("返回"),
                           QRect(498, 290, 76, 28));
}

void batch_window::build_add_layout() {
    // 分组框1 and 分组框2 have the same geometry and overlap; only visibility tells them apart.
    分组框1 = add_control<QGroupBox>(this, QStringLiteral("分组框1"), QRect(4, 0, 253, 289));
    QWidget* group = 分组框1;
    const QDate today = m_ctx.os.now().date();
    日期框_日期 =
        add_labelled(group, QStringLiteral("日期："), label_place(24),
                     add_date_box(group, QStringLiteral("日期框_日期"), box_place(24), today));
    组合框_收入科目 = add_labelled_combo(group, QStringLiteral("收入科目："),
                                         QStringLiteral("组合框_收入科目"), 60, true);
    组合框_消费方式 = add_labelled_combo(group, QStringLiteral("消费方式："),
                                         QStringLiteral("组合框_消费方式"), 96, false);
    编辑框_收入 = add_labelled_box<QLineEdit>(group, QStringLiteral("收入："),
                                              QStringLiteral("编辑框_收入"), 132);
    accept_amounts_only(编辑框_收入, batch_income_sign);
    编辑框_说明前辍 = add_labelled_box<QLineEdit>(group, QStringLiteral("说明前辍："),
                                                  QStringLiteral("编辑框_说明前辍"), 168);
    编辑框_说明前辍->setMaxLength(note_length);
    编辑框_说明后辍 = add_labelled_box<QLineEdit>(group, QStringLiteral("说明后辍："),
                                                  QStringLiteral("编辑框_说明后辍"), 204);
    编辑框_说明后辍->setMaxLength(note_length);
}

void batch_window::build_find_layout() {
    分组框2 = add_control<QGroupBox>(this, QStringLiteral("分组框2"), QRect(4, 0, 253, 289));
    QWidget* group = 分组框2;
    const QDate today = m_ctx.os.now().date();
    // Each date row narrows the text box by 26 pixels and puts a 24-pixel picker to its right: the
    // box spans x 82 to 216 and the picker x 218 to 242.
    const auto date_row = [&](const QString& caption, const QString& box_name,
                              const QString& picker_name, int top) {
        auto* box =
            add_labelled(group, caption, label_place(top),
                         add_control<QLineEdit>(group, box_name,
                                                QRect(box_left, top, box_width - 26, row_height)));
        accept_date_text_only(box);
        auto* picker = add_date_box(group, picker_name,
                                    QRect(box_left + box_width - 24, top, 24, row_height), today);
        picker->setToolTip(QStringLiteral("选择日期"));
        name_for_readers(picker, QStringLiteral("选择") + reader_name_of(caption));
        return std::pair{box, picker};
    };
    std::tie(编辑框_开始日期, 日期框_开始日期) =
        date_row(QStringLiteral("开始日期："), QStringLiteral("编辑框_开始日期"),
                 QStringLiteral("日期框_开始日期"), 20);
    std::tie(编辑框_结束日期, 日期框_结束日期) =
        date_row(QStringLiteral("结束日期："), QStringLiteral("编辑框_结束日期"),
                 QStringLiteral("日期框_结束日期"), 49);
    组合框_收入科目1 = add_labelled_combo(group, QStringLiteral("收入科目："),
                                          QStringLiteral("组合框_收入科目1"), 78, true);
    组合框_支出科目 = add_labelled_combo(group, QStringLiteral("支出科目："),
                                         QStringLiteral("组合框_支出科目"), 107, true);
    组合框_消费方式1 = add_labelled_combo(group, QStringLiteral("消费方式："),
                                          QStringLiteral("组合框_消费方式1"), 136, false);
    编辑框_说明前辍1 = add_labelled_box<QLineEdit>(group, QStringLiteral("说明前辍"),
                                                   QStringLiteral("编辑框_说明前辍1"), 165);
    编辑框_说明前辍1->setMaxLength(note_length);
    编辑框_说明后辍1 = add_labelled_box<QLineEdit>(group, QStringLiteral("说明后辍"),
                                                   QStringLiteral("编辑框_说明后辍1"), 194);
    编辑框_说明后辍1->setMaxLength(note_length);
    编辑框_收入1 = add_labelled_box<QLineEdit>(group, QStringLiteral("收入："),
                                               QStringLiteral("编辑框_收入1"), 223);
    编辑框_支出 = add_labelled_box<QLineEdit>(group, QStringLiteral("支出："),
                                              QStringLiteral("编辑框_支出"), 252);
    // Unlike the add layout's income box, these boxes get accept_amounts_only's default sign rule,
    // because a find condition is not a new income.
    accept_amounts_only(编辑框_收入1);
    accept_amounts_only(编辑框_支出);
}

void batch_window::connect_handlers() {
    connect(按钮_确定, &QPushButton::clicked, this, [this] { add_batch_name_or_toggle_ticks(); });
    connect(按钮_添加, &QPushButton::clicked, this, [this] { run_batch_operation(); });
    // Only the find handler checks m_busy here; the other handlers check it inside the methods
    // they call.
    connect(按钮_查找, &QPushButton::clicked, this, [this] {
        if (!m_busy) {
            find_batch_records();
        }
    });
    connect(按钮_返回, &QPushButton::clicked, this, [this] { close_batch_window(); });
    on_date_picked(日期框_开始日期, this, [this] { set_batch_start_date(); });
    on_date_picked(日期框_结束日期, this, [this] { set_batch_end_date(); });
}

void batch_window::init_batch_window() {
    const QString mode = m_ctx.login.batch_window_mode;
    setWindowTitle(mode);
    setAccessibleName(mode);
    const bool adding = mode == add_mode;
    if (adding) {
        按钮_添加->setText(QStringLiteral("添加"));
        按钮_确定->setText(QStringLiteral("确定"));
    } else {
        // Outside add mode, 确定 becomes the toggle 全选/全清 for the ticks of the found list.
        按钮_添加->setText(mode == delete_mode ? QStringLiteral("删除") : QStringLiteral("修改"));
        按钮_确定->setText(QStringLiteral("全选"));
    }
    // The find layout takes the places of the add layout's group box and name list.
    组合框_名称列表->setVisible(adding);
    选择列表框1->setVisible(!adding);
    按钮_查找->setVisible(!adding);
    分组框1->setVisible(adding);
    分组框2->setVisible(!adding);
    // Accessible names follow the captions set just above, so they must be set after them;
    // add_batch_name_or_toggle_ticks refreshes 确定's name when its caption changes.
    for (QPushButton* button : {按钮_确定, 按钮_添加, 按钮_返回}) {
        button->setAccessibleName(button->text());
    }
    按钮_查找->setAccessibleName(按钮_查找->text());
    透明标签_记录数量->setAccessibleName(QStringLiteral("记录数量"));

    offer_cash_only(*组合框_消费方式);
    fill_combo_with_ids(m_ctx, m_ctx.login.tables.income_categories, QStringLiteral("收入科目"),
                        *组合框_收入科目);
    // Each category combo is filled first and then left with no choice, so no category is preset
    // in either layout.
    choose_no_category(*组合框_收入科目);
    offer_cash_only(*组合框_消费方式1);
    fill_combo_with_ids(m_ctx, m_ctx.login.tables.income_categories, QStringLiteral("收入科目"),
                        *组合框_收入科目1);
    choose_no_category(*组合框_收入科目1);
    fill_combo_with_ids(m_ctx, m_ctx.login.tables.expense_categories, QStringLiteral("支出科目"),
                        *组合框_支出科目);
    choose_no_category(*组合框_支出科目);
}

void batch_window::add_batch_name_or_toggle_ticks() {
    if (m_busy) {
        return;
    }
    // The current caption selects the action: 确定 adds a name, 全选 ticks every row and changes to
    // 全清, and any other caption unticks every row and changes back to 全选.
    const QString caption = 按钮_确定->text();
    if (caption == QStringLiteral("确定")) {
        add_batch_name();
    } else if (caption == QStringLiteral("全选")) {
        set_all_checks(*选择列表框1, Qt::Checked);
        按钮_确定->setText(QStringLiteral("全清"));
    } else {
        set_all_checks(*选择列表框1, Qt::Unchecked);
        按钮_确定->setText(QStringLiteral("全选"));
    }
    按钮_确定->setAccessibleName(按钮_确定->text());
}

// Spaces are removed from the typed name; an empty result or a name already in the list adds
// nothing, but the edit box is still cleared and gets the focus back.
void batch_window::add_batch_name() {
    name_list_box& names = *组合框_名称列表;
    if (names.editText().isEmpty()) {
        return;
    }
    const QString name = remove_all_spaces(names.editText());
    // A name of spaces only would write a row with no name at all.
    bool known = name.isEmpty();
    // Stops at the first equal item, so each name is listed at most once.
    for (int i = 0; i < names.count() && !known; ++i) {
        known = names.itemText(i) == name;
    }
    if (!known) {
        names.addItem(name);
        // In add mode the count label shows how many names the run will write.
        透明标签_记录数量->setText(QString::number(names.count()));
    }
    names.clearEditText();
    names.focus_edit();
}

void batch_window::set_batch_start_date() {
    // The picked date is written as YYYY-MM-DD into the text box, in a form its validator accepts.
    编辑框_开始日期->setText(format_date_ymd(日期框_开始日期->date()));
}

void batch_window::set_batch_end_date() {
    编辑框_结束日期->setText(format_date_ymd(日期框_结束日期->date()));
}

void batch_window::close_batch_window() {
    if (!m_busy) {
        close();
    }
}

// The close box ends here; while busy the event is ignored so the window stays open.
void batch_window::closeEvent(QCloseEvent* event) {
    if (m_busy) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

// Esc reaches reject, which is swallowed while busy.
void batch_window::reject() {
    if (!m_busy) {
        QDialog::reject();
    }
}

namespace {

// The administrator may not change book data.
bool refuse_administrator(app_context& ctx, const QString& refusal) {
    // Returns true only after showing the refusal, and callers then open nothing.
    if (!is_administrator(ctx.login)) {
        return false;
    }
    ctx.ui.message_box(refusal);
    return true;
}

void open_modeless(app_context& ctx, QWidget* owner, const QString& mode) {
    // The mode must be stored before construction, because the constructor calls
    // init_batch_window, which reads it.
    ctx.login.batch_window_mode = mode;
    // Owned by the main window until it closes, then deleted.
    auto* window = new batch_window(ctx, owner);
    // Deleted when closed, so each menu use builds a fresh window.
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setModal(false);
    window->show();
}

} // namespace

void open_batch_window_for_add(app_context& ctx) {
    if (refuse_administrator(ctx, QStringLiteral("【系统管理员】不能批量添加信息！"))) {
        return;
    }
    ctx.login.batch_window_mode = add_mode;
    // The add window lives on the stack and has no owner; it is destroyed when run_modal returns.
    batch_window window(ctx, nullptr);
    ctx.ui.run_modal(window);
}

void open_batch_window_for_modify(app_context& ctx, QWidget* owner) {
    if (!refuse_administrator(ctx, QStringLiteral("【系统管理员】不能批量修改信息！"))) {
        open_modeless(ctx, owner, modify_mode);
    }
}

void open_batch_window_for_delete(app_context& ctx, QWidget* owner) {
    if (!refuse_administrator(ctx, QStringLiteral("【系统管理员】不能批量删除信息！"))) {
        open_modeless(ctx, owner, delete_mode);
    }
}

} // namespace fenvara
