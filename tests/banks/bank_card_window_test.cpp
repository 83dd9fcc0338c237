// The bank card window as a person uses it: opened from the menu 银行信息, cards typed and saved,
// grid rows clicked and deleted, the rows of the bank card table checked.

#include "banks/bank_card_window.h"
#include "core/small_grid.h"
#include "support/accessibility.h"
#include "support/book_fixture.h"
#include "support/menu_items.h"
#include "support/qt_printers.h"
#include "support/refusals.h"
#include "support/small_grid_clicks.h"
#include "support/typing.h"
#include "support/window_form.h"

#include <QAction>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <functional>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <ostream>

namespace fenvara::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

const QString ann = QStringLiteral("ann");
const QString bo = QStringLiteral("bo");
// The message for a save with an empty bank or card box; the saving cases below show that a bank
// of spaces only counts as empty too.
const QString empty_fields = QStringLiteral("【银行】 或 【卡号】 不能为空！");
const QString known_card = QStringLiteral("你录入的卡号数据库内已存在！");
// A card number as long as real ones are: more than an integer box holds.
const QString long_card = QStringLiteral("6222021234567890123");

// The open window's controls, found by their names.
class card_form : public window_form {
public:
    using window_form::window_form;

    // Returns a reference rather than a pointer, so every test that calls it needs the window to
    // hold a grid under this name.
    small_grid& grid() const { return *find<small_grid>("高级表格1"); }
    QLineEdit* bank() const { return find<QLineEdit>("编辑框_银行"); }
    QLineEdit* card() const { return find<QLineEdit>("编辑框_卡号"); }
    QLineEdit* address() const { return find<QLineEdit>("编辑框_地址"); }
    QPushButton* save() const { return find<QPushButton>("按钮_保存"); }
    void click(const char* button) const {
        QTest::mouseClick(find<QPushButton>(button), Qt::LeftButton);
    }
    // The three boxes in the order bank, card, address, which is the order each ElementsAre of
    // three below expects.
    QStringList boxes() const { return {bank()->text(), card()->text(), address()->text()}; }
    // Bank and card number of each data row, top to bottom.
    QStringList cards() const {
        QStringList texts;
        for (int row = 1; row <= grid().data_row_count(); ++row) {
            texts << grid().cell_text(row, 1) + u'/' + grid().cell_text(row, 2);
        }
        return texts;
    }
};

class bank_card_test : public ::testing::Test {
protected:
    // Both ann and bo exist as users, and only the named one logs in. Tests also pass admin here
    // to check the refusal.
    void start_as(const QString& user) { start_with_users(program, {ann, bo}, user); }

    // Writes straight into the table without going through the window, with bound values. The
    // table can be named, so the per-user test can fill bo's own table. An ASSERT failing here
    // ends only this helper, not the test.
    void add_card(const QString& bank, const QString& card, const QString& address = {},
                  const QString& table = QStringLiteral("银行信息表")) {
        ASSERT_TRUE(program.execute(
            QStringLiteral("insert into \"%1\" ([银行],[卡号],[地址]) values (?,?,?)").arg(table),
            {bank, card, address}));
    }

    // Ordering by 编号 gives the rows in insert order, not the bank order the grid shows. Each row
    // is bank, card, address, so results compare against lists of three.
    std::vector<QStringList> stored() {
        return program.query(
            QStringLiteral("select [银行],[卡号],[地址] from [银行信息表] order by [编号]"));
    }

    // The handler is registered before the menu item fires, so it is in place when the window
    // opens. It runs the steps and then clicks 按钮1 to leave. The opened flag makes a menu item
    // that never showed the window fail the test, instead of running no checks.
    void work(const std::function<void(card_form&)>& steps) {
        bool opened = false;
        program.ui.on_modal(QStringLiteral("bank_card_window"), [&](QDialog& window) {
            opened = true;
            card_form form(window);
            steps(form);
            form.click("按钮1");
        });
        ASSERT_NO_FATAL_FAILURE(trigger_menu_item(program, QStringLiteral("银行类别")));
        EXPECT_TRUE(opened);
    }

    test_program program;
};

// Cards are inserted as 建行, 工行, 农行, and the grid lists them 农行, 工行, 建行. So the grid's order is not
// insert order, and the cursor lands on the last row shown, 建行.
TEST_F(bank_card_test, opens_on_the_cards_in_bank_order_showing_the_last_one) {
    start_as(ann);
    add_card(QStringLiteral("建行"), QStringLiteral("4367"), QStringLiteral("西街"));
    add_card(QStringLiteral("工行"), long_card, QStringLiteral("东街"));
    add_card(QStringLiteral("农行"), QStringLiteral("6228"));

    work([&](card_form& form) {
        EXPECT_EQ(form.window.windowTitle(), "银行信息录入");
        EXPECT_THAT(nameless_controls(form.window), IsEmpty());
        small_grid& grid = form.grid();
        EXPECT_THAT(grid_column_texts(grid, 1), ElementsAre("银行", "农行", "工行", "建行"));
        EXPECT_EQ(grid.cell_text(0, 0), "");
        EXPECT_EQ(grid.cell_text(0, 2), "卡号");
        EXPECT_EQ(grid.cell_text(0, 3), "地址");
        // Row 3 is 建行, the first card inserted. Its hidden column 0 carries the key that delete
        // uses.
        EXPECT_EQ(grid.cell_text(3, 0), "10") << "the 编号 of the row, by which it is deleted";
        EXPECT_EQ(grid.cell_text(2, 2), long_card);
        // A width of 0 hides the 编号 column from the person while keeping its text in the cells.
        EXPECT_EQ(grid.column_width(0), 0);
        EXPECT_EQ(grid.column_width(1), 60);
        EXPECT_EQ(grid.column_width(2), 190);
        EXPECT_EQ(grid.column_width(3), 160);
        EXPECT_EQ(grid.alignment(0, 1), Qt::AlignCenter);
        EXPECT_EQ(grid.alignment(3, 3), Qt::AlignCenter);
        EXPECT_FALSE(grid.has_totals_row());
        EXPECT_EQ(grid.cursor_row(), 3);
        EXPECT_EQ(grid.cursor_column(), 1);
        EXPECT_THAT(form.boxes(), ElementsAre("建行", "4367", "西街"));
        // The save button's tag records that the header row has been shown. The refill test below
        // depends on this state.
        EXPECT_EQ(form.save()->property("tag").toString(), "高级表格表头已显示");
        // The book's 银行, where every card payment writes the name, holds 8.
        EXPECT_EQ(form.bank()->maxLength(), 8);
        EXPECT_EQ(form.card()->maxLength(), 20);
        EXPECT_EQ(form.address()->maxLength(), 50);
    });
}

// The input is filtered as it is typed. Letters and spaces are dropped and typing stops at 20
// digits, so "62x22 0212345678901234567" keeps 6222 0212 3456 7890 1234.
TEST_F(bank_card_test, the_card_box_takes_up_to_20_digits_and_nothing_else) {
    start_as(ann);
    work([&](card_form& form) {
        card_form::retype(form.card(), QStringLiteral("62x22 0212345678901234567"));
        EXPECT_EQ(form.card()->text(), "62220212345678901234");
    });
}

// With no cards, only the header row exists, so the cursor sits on row 0 and nothing fills the
// boxes.
TEST_F(bank_card_test, an_empty_list_shows_the_header_row_and_empty_boxes) {
    start_as(ann);
    work([&](card_form& form) {
        EXPECT_EQ(form.grid().row_count(), 1);
        EXPECT_EQ(form.grid().cursor_row(), 0);
        EXPECT_THAT(form.boxes(), ElementsAre("", "", ""));
    });
}

TEST_F(bank_card_test, a_click_shows_the_row_and_one_on_the_header_row_empties_the_boxes) {
    start_as(ann);
    add_card(QStringLiteral("工行"), QStringLiteral("6222"), QStringLiteral("东街"));
    add_card(QStringLiteral("建行"), QStringLiteral("4367"));
    work([&](card_form& form) {
        click_grid_row(form.grid(), 1);
        EXPECT_THAT(form.boxes(), ElementsAre("工行", "6222", "东街"));
        click_grid_header(form.grid());
        EXPECT_THAT(form.boxes(), ElementsAre("", "", ""));
    });
}

// The action is triggered directly rather than through work, because no window is expected to
// open. all_used checks that the refusal message was actually shown.
TEST_F(bank_card_test, the_administrator_is_refused) {
    start_as(admin);
    program.ui.expect_message(QStringLiteral("【系统管理员】不能录入银行信息！"));
    program.window().findChild<QAction*>(QStringLiteral("银行类别"))->trigger();
    EXPECT_TRUE(program.ui.all_used());
}

// A card stored with a longer bank name by an earlier version: shown whole, never cut, and not
// taken for a new card, whose name goes into the book with every payment. A "%1" in the name stays
// text in the message.
class long_bank_name : public bank_card_test, public ::testing::WithParamInterface<QString> {};

// The stored name is longer than the 8 the box allows by typing, but it appears whole. Saving with
// a new card 6229 is refused, the focus goes to the bank box, and nothing is written.
TEST_P(long_bank_name, is_shown_whole_and_refused) {
    start_as(ann);
    const QString long_bank = GetParam();
    add_card(long_bank, QStringLiteral("6228"));
    program.ui.expect_message(QStringLiteral("银行名称【") + long_bank +
                              QStringLiteral("】超过8个字，收支表中记不下！"));
    work([&](card_form& form) {
        EXPECT_THAT(form.boxes(), ElementsAre(long_bank, "6228", ""));
        card_form::retype(form.card(), QStringLiteral("6229"));
        form.click("按钮_保存");
        EXPECT_EQ(form.window.focusWidget(), form.bank());
        EXPECT_EQ(form.bank()->text(), long_bank);
        click_grid_header(form.grid());
        card_form::retype(form.bank(), long_bank);
        // Typing the same name by hand is cut by the box's limit, so "中国农业银行北京分行" with 10
        // characters becomes "中国农业银行北京".
        EXPECT_EQ(form.bank()->text(), long_bank.left(8));
    });
    EXPECT_TRUE(program.ui.all_used());
    EXPECT_EQ(stored(), (std::vector<QStringList>{{long_bank, "6228", ""}}));
}

// The second name starts with "%1%2", so the expected message only matches if the name is placed
// in it as plain text and not treated as placeholders.
INSTANTIATE_TEST_SUITE_P(names, long_bank_name,
                         ::testing::Values(QStringLiteral("中国农业银行北京分行"),
                                           QStringLiteral("%1%2农业银行北京")),
                         [](const auto& info) {
                             return info.index == 0 ? std::string("chinese")
                                                    : std::string("with_percent_one");
                         });

struct save_case {
    const char* name;
    QString bank;
    QString card;
    QString address;
    QString message;
    // Each case starts from that single card, so a refused save must leave exactly one row.
    std::vector<QStringList> stored_after; // the table holds 建行 4367 before
    const char* focus = nullptr;           // the box with the focus afterwards, when one has it
    // SQL run before the window opens, used to make the database refuse a write. An empty string
    // means none is run.
    QString sabotage = {};
};

// Makes gtest print a failing case by its name instead of dumping the struct's bytes.
void PrintTo(const save_case& c, std::ostream* os) {
    *os << c.name;
}

class saving : public bank_card_test, public ::testing::WithParamInterface<save_case> {};

TEST_P(saving, checks_bank_and_card_with_every_space_removed_then_stores_that_form) {
    const save_case& c = GetParam();
    start_as(ann);
    add_card(QStringLiteral("建行"), QStringLiteral("4367"));
    if (!c.sabotage.isEmpty()) {
        ASSERT_TRUE(program.execute(c.sabotage));
    }
    // Success is read from the expected message, so each case states its result only once.
    const bool saved = c.message == QStringLiteral("保存成功！");

    work([&](card_form& form) {
        card_form::retype(form.bank(), c.bank);
        card_form::retype(form.card(), c.card);
        card_form::retype(form.address(), c.address);
        // Captured after retyping, so a refused save is compared against the boxes as the filters
        // left them, not as the case wrote them.
        const QStringList typed = form.boxes();
        program.ui.expect_message(c.message);
        form.click("按钮_保存");

        if (saved) {
            EXPECT_THAT(form.boxes(), ElementsAre("", "", ""));
            // Only the success case reaches this branch, and it types long_card with " 工 行". The
            // spaces are removed, so the grid shows 工行 before 建行.
            EXPECT_THAT(form.cards(), ElementsAre("工行/" + long_card, "建行/4367"));
            EXPECT_EQ(form.grid().cursor_row(), 2) << "the last row in bank order";
        } else {
            EXPECT_EQ(form.boxes(), typed);
            EXPECT_THAT(form.cards(), ElementsAre("建行/4367"));
        }
        if (c.focus != nullptr) {
            EXPECT_EQ(form.window.focusWidget(), form.find<QLineEdit>(c.focus));
        }
    });
    EXPECT_EQ(stored(), c.stored_after);
    EXPECT_TRUE(program.ui.all_used());
}

// The table as add_card left it: a refused save adds nothing.
const std::vector<QStringList> only_the_first{{"建行", "4367", ""}};

INSTANTIATE_TEST_SUITE_P(
    cases, saving,
    ::testing::Values(
        save_case{"no_bank", "", "6222", "", empty_fields, only_the_first},
        save_case{"a_bank_of_spaces_only", QStringLiteral(" \u3000 "), "6222", "", empty_fields,
                  only_the_first},
        save_case{"no_card", QStringLiteral("工行"), "", "", empty_fields, only_the_first},
        save_case{"a_card_on_file", QStringLiteral("工行"), "4367", "", known_card, only_the_first,
                  "编辑框_卡号"},
        save_case{"a_new_card_with_spaces_in_bank_and_address",
                  QStringLiteral(" 工 行"),
                  long_card,
                  QStringLiteral("东 大街 1号"),
                  QStringLiteral("保存成功！"),
                  {{"建行", "4367", ""}, {"工行", long_card, "东大街1号"}},
                  "编辑框_银行"},
        save_case{"an_insert_refused_by_the_database", QStringLiteral("工行"), long_card, "",
                  QStringLiteral("保存失败！"), only_the_first, nullptr,
                  refusing_trigger(QStringLiteral("银行信息表"), QStringLiteral("insert"))}),
    [](const auto& info) { return std::string(info.param.name); });

// The person widened column 2 to 250. After the save, the refill keeps that width and writes 3
// rows: the header plus two cards.
TEST_F(bank_card_test, a_refill_writes_the_data_rows_only_once_the_header_is_shown) {
    start_as(ann);
    add_card(QStringLiteral("建行"), QStringLiteral("4367"));
    work([&](card_form& form) {
        // The person widened the card column; a refill keeps what the header row shows.
        form.grid().horizontalHeader()->resizeSection(2, 250);
        card_form::retype(form.bank(), QStringLiteral("工行"));
        card_form::retype(form.card(), QStringLiteral("6222"));
        program.ui.expect_message(QStringLiteral("保存成功！"));
        form.click("按钮_保存");
        EXPECT_EQ(form.grid().column_width(2), 250);
        EXPECT_EQ(form.grid().row_count(), 3);
    });
    // Each opening builds the grid afresh.
    work([&](card_form& form) { EXPECT_EQ(form.grid().column_width(2), 190); });
}

struct delete_case {
    const char* name;
    // Rows count from 1 for data, in bank order 工行, 建行, 招行.
    int clicked_row; // 0: a click on the header row
    // When true, the clicked card is deleted from the table after the click, so the window still
    // shows a row that no longer exists.
    bool gone_meanwhile;
    QString message;
    QStringList cards_after; // the table holds 工行/6222, 建行/4367, 招行/5555
    QStringList boxes_after;
};

void PrintTo(const delete_case& c, std::ostream* os) {
    *os << c.name;
}

class deleting : public bank_card_test, public ::testing::WithParamInterface<delete_case> {};

TEST_P(deleting, removes_the_cursor_rows_card_at_once) {
    const delete_case& c = GetParam();
    start_as(ann);
    add_card(QStringLiteral("工行"), QStringLiteral("6222"));
    add_card(QStringLiteral("建行"), QStringLiteral("4367"));
    add_card(QStringLiteral("招行"), QStringLiteral("5555"), QStringLiteral("南街"));
    work([&](card_form& form) {
        if (c.clicked_row == 0) {
            click_grid_header(form.grid());
        } else {
            click_grid_row(form.grid(), c.clicked_row);
        }
        // This runs between the click and 删除, so the window still shows 建行 when the deletion is
        // attempted.
        if (c.gone_meanwhile) {
            ASSERT_TRUE(
                program.execute(QStringLiteral("delete from [银行信息表] where [卡号]='4367'")));
        }
        program.ui.expect_message(c.message);
        form.click("按钮_删除");
        // The grid is checked only after a success. In the other cases the stored rows below still
        // prove what the table holds.
        if (c.message == QStringLiteral("删除成功")) {
            EXPECT_THAT(form.cards(), ElementsAreArray(c.cards_after));
            // After a success the cursor moves to the last row. Deleting 工行 leaves 招行 there, so
            // its boxes show 招行, 5555, 南街.
            EXPECT_EQ(form.grid().cursor_row(), form.grid().row_count() - 1);
        }
        EXPECT_THAT(form.boxes(), ElementsAreArray(c.boxes_after));
    });
    // Turns the stored rows into the same bank/card texts as the grid, so one list checks both.
    QStringList stored_cards;
    for (const QStringList& row : stored()) {
        stored_cards << row[0] + u'/' + row[1];
    }
    EXPECT_THAT(stored_cards, ElementsAreArray(c.cards_after));
    EXPECT_TRUE(program.ui.all_used());
}

INSTANTIATE_TEST_SUITE_P(cases, deleting,
                         ::testing::Values(delete_case{"a_data_row",
                                                       1,
                                                       false,
                                                       QStringLiteral("删除成功"),
                                                       {"建行/4367", "招行/5555"},
                                                       {"招行", "5555", "南街"}},
                                           delete_case{"the_last_row",
                                                       3,
                                                       false,
                                                       QStringLiteral("删除成功"),
                                                       {"工行/6222", "建行/4367"},
                                                       {"建行", "4367", ""}},
                                           delete_case{"the_header_row",
                                                       0,
                                                       false,
                                                       QStringLiteral("删除失败"),
                                                       {"工行/6222", "建行/4367", "招行/5555"},
                                                       {"", "", ""}},
                                           delete_case{"a_row_gone_meanwhile",
                                                       2,
                                                       true,
                                                       QStringLiteral("删除失败"),
                                                       {"工行/6222", "招行/5555"},
                                                       {"建行", "4367", ""}}),
                         [](const auto& info) { return std::string(info.param.name); });

// The window opens with the cursor on the only card. After it is gone, the cursor is on the header
// row, so the second 删除 deletes nothing and says 删除失败.
TEST_F(bank_card_test, deleting_the_only_card_leaves_the_header_row_and_empty_boxes) {
    start_as(ann);
    add_card(QStringLiteral("工行"), QStringLiteral("6222"));
    work([&](card_form& form) {
        program.ui.expect_message(QStringLiteral("删除成功"));
        form.click("按钮_删除");
        EXPECT_EQ(form.grid().row_count(), 1);
        EXPECT_THAT(form.boxes(), ElementsAre("", "", ""));
        program.ui.expect_message(QStringLiteral("删除失败"));
        form.click("按钮_删除");
    });
    EXPECT_THAT(stored(), IsEmpty());
}

// The settings are written before the login so that ann uses her own table. bo's 4367 is neither
// listed nor counted as on file, which lets ann save the same number.
TEST_F(bank_card_test, in_per_user_table_mode_each_user_lists_the_own_cards) {
    program.write_settings(QStringLiteral("[tables]\nmode=per-user\n"));
    start_as(ann);
    add_card(QStringLiteral("建行"), QStringLiteral("4367"), {}, QStringLiteral("bo银行信息表"));
    work([&](card_form& form) {
        EXPECT_EQ(form.grid().row_count(), 1);
        card_form::retype(form.bank(), QStringLiteral("工行"));
        card_form::retype(form.card(), QStringLiteral("4367"));
        program.ui.expect_message(QStringLiteral("保存成功！"));
        form.click("按钮_保存");
        EXPECT_THAT(form.cards(), ElementsAre("工行/4367"));
    });
    EXPECT_EQ(program.query(QStringLiteral("select [银行] from [ann银行信息表]")),
              std::vector<QStringList>{{"工行"}});
}

} // namespace
} // namespace fenvara::testing
