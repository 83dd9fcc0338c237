/*
 * Sets up ann's book, with the main window on screen, and drives the entry window the way a person
 * would. entry_book writes ledger, bank and card rows straight into the database with write,
 * deposit, move_money and add_bank_card. show_book then refreshes the ledger grid. A test opens
 * the window from the toolbar or by double-clicking a grid row, and form() wraps whichever entry
 * window is open in an entry_form, whose controls are found by object name. The message constants
 * are the texts that tests pass to expect_message before a click that shows a box. typed_entry
 * feeds entry_form::enter, which fills the boxes in an order the window's enabling rules need.
 */
#pragma once

// A book of the operator ann with the main window on screen, and the entry window as a person
// meets it: opened from the toolbar or the ledger grid, its controls found by name.

#include "book/entry_window.h"
#include "core/ledger_grid.h"
#include "core/ledger_view.h"
#include "support/book_fixture.h"
#include "support/date_picking.h"
#include "support/qt_printers.h"
#include "support/typing.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QCalendarWidget>
#include <QComboBox>
#include <QDateEdit>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTableView>
#include <QTest>
#include <QToolBar>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <ostream>

namespace fenvara::testing {

// The two payment kinds, in the order the kind box lists them.
inline const QString cash_kind = QStringLiteral("现金消费");
inline const QString card_kind = QStringLiteral("刷卡消费");
inline const QString ann = QStringLiteral("ann");
inline const QString bo = QStringLiteral("bo");
// The date an add-mode window shows when a test leaves the program's clock as it is.
inline const QString today = QStringLiteral("2026-12-14");

inline const QString added = QStringLiteral("添加成功！");
inline const QString add_failed = QStringLiteral("添加失败！");
inline const QString modified = QStringLiteral("修改成功！");
inline const QString modify_failed = QStringLiteral("修改失败！");
inline const QString no_amount = QStringLiteral("【收入】与【支出】至少要输入一项！");
inline const QString no_description = QStringLiteral("请输入收入或支出的【说明】项！");
inline const QString no_bank_no_card = QStringLiteral("【银行】与【卡号】信息不能为空！");
inline const QString no_bank = QStringLiteral("【银行】信息不能为空！");
inline const QString no_card = QStringLiteral("【卡号】信息不能为空！");
// The line break inside this message is \r\n.
inline const QString cash_short = QStringLiteral(
    "对不起，你的现金帐户余额不足以支付你的消费！\r\n请银行提现或设置结余初始值！！");
inline const QString card_short = QStringLiteral("银行卡中的余额不足！");
// The refusal for rows that come from bank deposits or withdrawals.
inline const QString bank_row_refused =
    QStringLiteral(" [存款] 或 [取款] 记录不能修改，请从 主菜单 [银行信息] 选择 [银行存取款] "
                   "删后该条记录后再进行添加操作！");
inline const QString unchanged = QStringLiteral("记录内容没有改变不用修改！请按确定键返回！");
inline const QString delete_question = QStringLiteral("已经选择了一条记录，是否真的要删除该数据？");
inline const QString deleted = QStringLiteral("删除成功！");

// A ledger row written before the window opens. A card payment gets its card payment row too,
// as the program writes it.
struct seed_row {
    QString kind;
    // Written as real32 values, and the net amount is income minus expense.
    float income = 0.0f;
    float expense = 0.0f;
    QString note;
    QString card = {};
    QString bank = {};
    // Any other name writes a row that belongs to another operator.
    QString operator_name = ann;
    QString date = QStringLiteral("2026-12-01");
};

// What a person enters; a box left out keeps what it shows. A text that the box lists is chosen
// from the list, any other text is typed.
struct typed_entry {
    // nullopt leaves a box as it is, while an empty string clears it by retyping.
    std::optional<QString> kind = std::nullopt;
    std::optional<QString> bank = std::nullopt;
    std::optional<QString> card = std::nullopt;
    std::optional<QString> income = std::nullopt;
    std::optional<QString> expense = std::nullopt;
    std::optional<QString> income_category = std::nullopt;
    std::optional<QString> expense_category = std::nullopt;
    std::optional<QString> note = std::nullopt;
};

// The entry window's controls, found by their names.
class entry_form {
public:
    explicit entry_form(QDialog& window) : window(window) {}

    // Looks the name up in UTF-8. A missing control is reported and null is returned, so the test
    // goes on.
    template <typename Control> Control* control(const char* name) const {
        auto* found = window.findChild<Control*>(QString::fromUtf8(name));
        EXPECT_NE(found, nullptr) << "the entry window has no control " << name;
        return found;
    }

    // The picker holds the date; the line edit beside it shows the text.
    QDateEdit* date_picker() const { return control<QDateEdit>("日期框_日期"); }
    QLineEdit* date() const { return control<QLineEdit>("编辑框_日期"); }
    QComboBox* kind() const { return control<QComboBox>("组合框_消费方式"); }
    QComboBox* income_category() const { return control<QComboBox>("组合框_收入科目"); }
    QComboBox* expense_category() const { return control<QComboBox>("组合框_支出科目"); }
    QComboBox* bank() const { return control<QComboBox>("组合框_银行"); }
    QComboBox* card() const { return control<QComboBox>("组合框_卡号"); }
    QLineEdit* note() const { return control<QLineEdit>("编辑框_说明"); }
    QLineEdit* income() const { return control<QLineEdit>("编辑框_收入"); }
    QLineEdit* expense() const { return control<QLineEdit>("编辑框_支出"); }
    QLineEdit* net() const { return control<QLineEdit>("编辑框_结余"); }
    QLineEdit* operator_box() const { return control<QLineEdit>("编辑框_操作员"); }
    QLineEdit* id() const { return control<QLineEdit>("编辑框_编号"); }
    // Shows the ledger grid row that the window has loaded.
    QLabel* row_label() const { return control<QLabel>("透明标签_记录数"); }
    // Holds the browse buttons; it is shown only in modify mode.
    QFrame* navigation() const { return control<QFrame>("外形框1"); }
    QPushButton* first() const { return control<QPushButton>("按钮_首记录"); }
    QPushButton* previous() const { return control<QPushButton>("按钮_上一记录"); }
    QPushButton* next() const { return control<QPushButton>("按钮_下一记录"); }
    QPushButton* last() const { return control<QPushButton>("按钮_尾记录"); }
    QPushButton* remove() const { return control<QPushButton>("按钮_删除"); }
    QPushButton* save() const { return control<QPushButton>("按钮_保存"); }
    QPushButton* back() const { return control<QPushButton>("按钮_返回"); }

    static void click(QWidget* button) { QTest::mouseClick(button, Qt::LeftButton); }

    // Select all and delete, then type.
    static void retype(QWidget* box, const QString& text) {
        // Ctrl+A selects all and Delete clears it, so the typed text replaces what was there.
        QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(box, Qt::Key_Delete);
        type_text(box, text);
    }
    // A combo is typed into through its line edit, which an editable combo has.
    static void retype(QComboBox* combo, const QString& text) { retype(combo->lineEdit(), text); }

    // Opens the list, moves to the item and presses Enter, as a keyboard user picks it.
    static void choose(QComboBox* combo, const QString& text) {
        // Only an exact, case-sensitive item counts. The ASSERT ends just this helper when no item
        // matches.
        const int index = combo->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
        ASSERT_GE(index, 0) << "no item " << text.toStdString();
        combo->showPopup();
        QAbstractItemView* list = combo->view();
        // Sets the highlighted row in the open list; the Return below makes it the combo's choice
        // and closes the list.
        list->setCurrentIndex(combo->model()->index(index, combo->modelColumn()));
        QTest::keyClick(list, Qt::Key_Return);
        // The list being closed shows that the choice was taken.
        ASSERT_FALSE(list->isVisible());
    }

    void pick_date(const QDate& day) const { fenvara::testing::pick_date(date_picker(), day); }

    // nullopt touches nothing. An empty text is always typed, which clears the box. A text the
    // combo lists is chosen, and any other text is typed.
    static void choose_or_type(QComboBox* combo, const std::optional<QString>& text) {
        if (!text) {
            return;
        }
        if (!text->isEmpty() &&
            combo->findText(*text, Qt::MatchExactly | Qt::MatchCaseSensitive) >= 0) {
            choose(combo, *text);
        } else {
            retype(combo, *text);
        }
    }

    static void retype_if(QWidget* box, const std::optional<QString>& text) {
        if (text) {
            retype(box, *text);
        }
    }

    // The amounts come first: a card payment's income box is disabled once the kind is chosen.
    void enter(const typed_entry& entry) const {
        retype_if(income(), entry.income);
        retype_if(expense(), entry.expense);
        // The kind comes before the bank and the bank before the card: choosing card payment
        // enables the bank boxes, and a chosen bank fills the card list.
        choose_or_type(kind(), entry.kind);
        choose_or_type(bank(), entry.bank);
        choose_or_type(card(), entry.card);
        choose_or_type(income_category(), entry.income_category);
        choose_or_type(expense_category(), entry.expense_category);
        retype_if(note(), entry.note);
    }

    void type_income(const QString& text) const { retype(income(), text); }
    void type_expense(const QString& text) const { retype(expense(), text); }
    void type_note(const QString& text) const { retype(note(), text); }
    void click_save() const { click(save()); }

    // Combos take focus in their line edit, which is a child, so ancestry is checked both ways.
    bool has_focus(const QWidget* control) const {
        const QWidget* focus = window.focusWidget();
        return focus != nullptr &&
               (focus == control || control->isAncestorOf(focus) || focus->isAncestorOf(control));
    }

    // For failure messages.
    std::string focus_name() const {
        const QWidget* focus = window.focusWidget();
        return focus == nullptr ? "nothing" : focus->objectName().toStdString();
    }

    static QStringList items(const QComboBox* combo) {
        QStringList texts;
        for (int i = 0; i < combo->count(); ++i) {
            texts << combo->itemText(i);
        }
        return texts;
    }

    QDialog& window;
};

// ann's book, with the main window on screen as after her login.
class entry_book : public ::testing::Test {
protected:
    // The main window is shown so that clicks on its grid reach a visible widget.
    void SetUp() override {
        start_with_users(program, {ann, bo}, ann);
        program.window().show();
    }

    ledger_grid& grid() { return *program.ctx().grid; }

    // Categories are left empty. A card payment also gets a bank row: for expense 20 the ledger
    // holds 0, 20, -20 and the bank row holds a withdrawal of 20, a balance of -20 and the note
    // 刷卡消费.
    void write(const seed_row& row) {
        ASSERT_TRUE(program.execute(
            QStringLiteral("insert into [收支表] ([日期],[消费方式],[收入科目],[支出科目],[收入],"
                           "[支出],[结余],[操作员],[银行],[卡号],[说明]) "
                           "values (?,?,'','',?,?,?,?,?,?,?)"),
            {row.date, row.kind, real32{row.income}, real32{row.expense},
             real32{row.income - row.expense}, row.operator_name, row.bank, row.card, row.note}))
            << program.ctx().数据库连接1.last_error().toStdString();
        // Only card payments touch the bank table.
        if (row.kind == card_kind) {
            move_money(row.date, row.bank, row.card, {}, real32{row.expense},
                       row.income - row.expense, card_kind, row.operator_name);
        }
    }

    // A deposit onto the card: a bank movement row that raises its balance.
    void deposit(const QString& card, float amount, const QString& operator_name = ann) {
        // Always at 工行 on a fixed day, with a balance equal to the amount deposited.
        move_money(QStringLiteral("2026-11-01"), QStringLiteral("工行"), card, real32{amount}, {},
                   amount, QStringLiteral("现金存入"), operator_name);
    }

    // The deposit and withdrawal are sql_values, so either can be passed as {}.
    void move_money(const QString& date, const QString& bank, const QString& card,
                    const sql_value& in, const sql_value& out, float balance, const QString& note,
                    const QString& operator_name) {
        ASSERT_TRUE(program.execute(
            QStringLiteral("insert into [银行表] ([日期],[银行],[卡号],[存款],[取款],[结余],[说明],"
                           "[操作员]) values (?,?,?,?,?,?,?,?)"),
            {date, bank, card, in, out, real32{balance}, note, operator_name}))
            << program.ctx().数据库连接1.last_error().toStdString();
    }

    void add_bank_card(const QString& bank, const QString& card) {
        ASSERT_TRUE(program.execute(
            QStringLiteral("insert into [银行信息表] ([银行],[卡号]) values (?,?)"), {bank, card}));
    }

    // Shows what was written, as the next login would.
    void show_book() { refresh_ledger(program.ctx()); }

    // Writes every row first and refreshes the grid once at the end.
    void write_book(const std::vector<seed_row>& rows) {
        for (const seed_row& row : rows) {
            write(row);
        }
        show_book();
    }

    // Column 10 of each row is the description.
    std::vector<QStringList> ledger_rows() {
        return program.query(QStringLiteral(
            "select [日期],[消费方式],[收入科目],[支出科目],[收入],[支出],[结余],[操作员],[银行],"
            "[卡号],[说明] from [收支表] order by [编号]"));
    }

    std::vector<QStringList> bank_rows() {
        return program.query(
            QStringLiteral("select [日期],[银行],[卡号],[存款],[取款],[结余],[说明],[操作员] "
                           "from [银行表] order by [编号]"));
    }

    // Starts at row 1 to skip the header and reads column 7, the description. Returns 0 with a
    // failure when no row matches.
    int grid_row_with_note(const QString& note) {
        for (int row = 1; row < grid().row_count(); ++row) {
            if (grid().cell_text(row, 7) == note) {
                return row;
            }
        }
        ADD_FAILURE() << "no grid row with the note " << note.toStdString();
        return 0;
    }

    // The action is found by an object name equal to its caption.
    void toolbar(const QString& caption) {
        auto* action = program.window().工具条1->findChild<QAction*>(caption);
        ASSERT_NE(action, nullptr) << caption.toStdString();
        action->trigger();
    }

    // Grid rows count from 1 but model rows from 0, so row 3 is model row 2. The row is scrolled
    // into view before its rectangle is taken.
    QPoint row_centre(int row) {
        QTableView* view = program.window().高级表格1;
        const QModelIndex cell = view->model()->index(row - 1, 0);
        view->scrollTo(cell);
        return view->visualRect(cell).center();
    }

    void click_grid_row(int row) {
        QTest::mouseClick(program.window().高级表格1->viewport(), Qt::LeftButton, {},
                          row_centre(row));
    }

    void double_click_grid_row(int row) {
        // A single click comes first, as it does for a person's double-click.
        click_grid_row(row);
        QTest::mouseDClick(program.window().高级表格1->viewport(), Qt::LeftButton, {},
                           row_centre(row));
    }

    // Null when no entry window is open.
    entry_window* open_window() { return dynamic_cast<entry_window*>(program.ctx().entry_window); }

    entry_form open_for_adding() {
        toolbar(QStringLiteral("添加帐目"));
        return form();
    }

    entry_form open_on_row(int row) {
        double_click_grid_row(row);
        return form();
    }

    entry_form open_on_note(const QString& note) { return open_on_row(grid_row_with_note(note)); }

    // When nothing is open, a placeholder dialog stands in; its lookups then fail through
    // entry_form::control instead of dereferencing null.
    entry_form form() {
        entry_window* window = open_window();
        if (window == nullptr) {
            ADD_FAILURE() << "no entry window is open";
            if (!m_placeholder) {
                m_placeholder = std::make_unique<QDialog>();
            }
            return entry_form(*m_placeholder);
        }
        EXPECT_TRUE(window->isVisible());
        return entry_form(*window);
    }

    // Delivers pending deferred deletions, so a window closed with 返回 is really gone before the
    // checks.
    static void finish_closing() {
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    test_program program;

private:
    // What a test works on when the window it expected did not open, so that it fails cleanly.
    std::unique_ptr<QDialog> m_placeholder;
};

} // namespace fenvara::testing
