// What the category and bank card windows change is what the entry window and the query window
// offer the next time they fill their combos.

#include "book/entry_window.h"
#include "core/small_grid.h"
#include "query/query_window.h"
#include "support/book_fixture.h"
#include "support/small_grid_clicks.h"
#include "support/typing.h"

#include <QAbstractItemView>
#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolBar>
#include <functional>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace fenvara::testing {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::Not;

// The card number is typed into the bank card window when the card is saved. Later it must be the
// only item of the card-number combo once the bank 招行 is chosen.
const QString card_number = QStringLiteral("6225880123456789012");

// Collects the item texts in list order, so ElementsAre checks both what a combo offers and the
// order it offers it in. An empty combo gives an empty list.
QStringList items(const QComboBox& combo) {
    QStringList texts;
    for (int i = 0; i < combo.count(); ++i) {
        texts << combo.itemText(i);
    }
    return texts;
}

// Opens the list, moves to the item and presses Enter.
void choose(QComboBox& combo, const QString& text) {
    // The exact, case-sensitive match keeps a prefix or a differently cased item from being
    // chosen. On a miss, ASSERT_GE records the failure and returns from this void helper, leaving
    // the combo untouched.
    const int index = combo.findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
    ASSERT_GE(index, 0) << text.toStdString();
    // The choice goes through the popup and Enter rather than setCurrentIndex because QComboBox
    // emits its activated signal only on a user choice. Whatever the window hangs on that signal
    // (such as refilling a dependent combo) therefore runs.
    combo.showPopup();
    QAbstractItemView* list = combo.view();
    // The index is built in the combo's own model column, so the popup row is the one findText
    // returned.
    list->setCurrentIndex(combo.model()->index(index, combo.modelColumn()));
    QTest::keyClick(list, Qt::Key_Return);
}

// EXPECT is used rather than ASSERT because gtest's fatal assertions only work in functions
// returning void. The failure is logged with the object name, and the pointer is returned as
// found.
template <typename Control> Control* find(QWidget& window, const char* name) {
    auto* control = window.findChild<Control*>(QString::fromUtf8(name));
    EXPECT_NE(control, nullptr) << name;
    return control;
}

void click(QWidget& window, const char* button) {
    QTest::mouseClick(find<QPushButton>(window, button), Qt::LeftButton);
}

// Selecting all and pressing Delete empties the box first, so type_text starts from nothing and
// the field ends up holding exactly the new text, typed key by key.
void retype(QLineEdit* box, const QString& text) {
    box->selectAll();
    QTest::keyClick(box, Qt::Key_Delete);
    type_text(box, text);
}

class lists_in_combos : public ::testing::Test {
protected:
    // Only ann exists and is logged in. The two income categories are inserted in this order,
    // which is the order the first test expects before any change. ASSERT_TRUE stops the setup if
    // an insert fails.
    void SetUp() override {
        start_with_users(program, {QStringLiteral("ann")}, QStringLiteral("ann"));
        program.window().show();
        for (const char* old : {"旧收入", "工资"}) {
            ASSERT_TRUE(
                program.execute(QStringLiteral("insert into [收入科目表] ([收入科目]) values (?)"),
                                {QString::fromUtf8(old)}));
        }
    }

    void through_menu(const QString& item, const QString& window,
                      const std::function<void(QDialog&)>& steps) {
        // The handler is registered before the action fires because the named window opens while
        // trigger runs. Closing the dialog after the steps lets trigger return.
        program.ui.on_modal(window, [&](QDialog& dialog) {
            steps(dialog);
            dialog.close();
        });
        program.window().findChild<QAction*>(item)->trigger();
    }

    // Adds 红包 and deletes 旧收入 as income categories, adds 交通 as an expense category and a
    // card of 招行.
    void change_the_lists() {
        through_menu(QStringLiteral("收入科目"), QStringLiteral("income_category_window"),
                     [&](QDialog& window) {
                         retype(find<QLineEdit>(window, "编辑框_收入科目"), QStringLiteral("红包"));
                         // Each expected message is queued before the click that raises it.
                         program.ui.expect_message(QStringLiteral("添加成功"));
                         click(window, "按钮_添加");
                         // Row 1 is the row whose selection makes the confirmation name 旧收入. The
                         // confirmation is answered yes so the delete goes ahead and 删除成功 follows.
                         click_grid_row(*find<small_grid>(window, "高级表格_收入科目"), 1);
                         program.ui.expect_message(
                             QStringLiteral("您已经选择了【旧收入】科目，是否真的要删除？"),
                             box_answer::yes);
                         program.ui.expect_message(QStringLiteral("删除成功"));
                         click(window, "按钮_删除");
                     });
        through_menu(QStringLiteral("支出科目"), QStringLiteral("expense_category_window"),
                     [&](QDialog& window) {
                         retype(find<QLineEdit>(window, "编辑框_支出科目"), QStringLiteral("交通"));
                         program.ui.expect_message(QStringLiteral("添加成功"));
                         click(window, "按钮_添加");
                     });
        through_menu(QStringLiteral("银行类别"), QStringLiteral("bank_card_window"),
                     [&](QDialog& window) {
                         retype(find<QLineEdit>(window, "编辑框_银行"), QStringLiteral("招行"));
                         retype(find<QLineEdit>(window, "编辑框_卡号"), card_number);
                         program.ui.expect_message(QStringLiteral("保存成功！"));
                         click(window, "按钮_保存");
                     });
        // all_used fails if any queued message never appeared, so a step that silently did nothing
        // is caught here.
        ASSERT_TRUE(program.ui.all_used());
    }

    entry_window* open_entry_window() {
        program.window().工具条1->findChild<QAction*>(QStringLiteral("添加帐目"))->trigger();
        // A null result means the context holds no window, or holds one that is not an
        // entry_window.
        return dynamic_cast<entry_window*>(program.ctx().entry_window);
    }

    test_program program;
};

TEST_F(lists_in_combos, the_entry_window_lists_them_the_next_time_it_fills) {
    entry_window* window = open_entry_window();
    ASSERT_NE(window, nullptr);
    EXPECT_THAT(items(*window->组合框_收入科目), ElementsAre("旧收入", "工资"));

    change_the_lists();
    // Still open, it shows what it was filled with.
    EXPECT_THAT(items(*window->组合框_收入科目), ElementsAre("旧收入", "工资"));

    // Opening again must return the same object, and that reopening refills its combos. 旧收入 is
    // gone and 红包 follows 工资.
    ASSERT_EQ(open_entry_window(), window);
    EXPECT_THAT(items(*window->组合框_收入科目), ElementsAre("工资", "红包"));
    EXPECT_THAT(items(*window->组合框_支出科目), ElementsAre("交通"));
    EXPECT_THAT(items(*window->组合框_银行), ElementsAre("招行"));
    // The card-number combo depends on two earlier choices: the payment method 刷卡消费, then the bank
    // 招行. Only after both does it list the saved card.
    choose(*window->组合框_消费方式, QStringLiteral("刷卡消费"));
    choose(*window->组合框_银行, QStringLiteral("招行"));
    EXPECT_THAT(items(*window->组合框_卡号), ElementsAre(card_number));
    window->close();
}

TEST_F(lists_in_combos, the_query_window_lists_them_when_it_opens) {
    // The lists change before the query window exists, so what it shows comes from its fill at
    // opening.
    change_the_lists();
    open_query_window(program.ctx(), &program.window());
    auto* window = program.window().findChild<query_window*>(QStringLiteral("query_window"));
    ASSERT_NE(window, nullptr);

    EXPECT_THAT(items(*window->组合框_收入科目), ElementsAre("工资", "红包"));
    // This states the removal of the deleted category on its own, apart from the exact list above.
    EXPECT_THAT(items(*window->组合框_收入科目), Not(Contains("旧收入")));
    EXPECT_THAT(items(*window->组合框_支出科目), ElementsAre("交通"));
    EXPECT_THAT(items(*window->组合框_银行), ElementsAre("招行"));
    // In the query window, choosing the bank alone is enough to fill the card-number combo.
    choose(*window->组合框_银行, QStringLiteral("招行"));
    EXPECT_THAT(items(*window->组合框_卡号), ElementsAre(card_number));
    window->close();
}

} // namespace
} // namespace fenvara::testing
