// The income and expense category windows as a person uses them: opened from the menu 科目录入,
// names typed and added, grid rows clicked and deleted, the rows of the category table checked.

#include "book/category_windows.h"
#include "core/small_grid.h"
#include "support/accessibility.h"
#include "support/book_fixture.h"
#include "support/menu_items.h"
#include "support/qt_printers.h"
#include "support/refusals.h"
#include "support/small_grid_clicks.h"
#include "support/typing.h"

#include <QAction>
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

// The two operators that start_as passes to start_with_users; bo only works a window in
// table_modes, after ann has added a category.
const QString ann = QStringLiteral("ann");
const QString bo = QStringLiteral("bo");

// What sets the twins apart, as a person meets it.
struct twin {
    // Used only to name test instances and in PrintTo.
    const char* name;
    // The object name that on_modal waits for when the menu item opens the window.
    QString window;
    QString title;
    QString column; // the name column, the menu item and the box's caption
    QString table;  // in shared table mode
    // Shown by 添加 when the box holds nothing once spaces are removed; adding expects it for every
    // case whose message is empty.
    QString empty_message;
    // The message the administrator gets instead of the window.
    QString refusal;
};

// The caption of the menu item, the grid's header and the control names all use the column text,
// and the table is that text followed by 表.
const twin income{"income",
                  QStringLiteral("income_category_window"),
                  QStringLiteral("收入科目"),
                  QStringLiteral("收入科目"),
                  QStringLiteral("收入科目表"),
                  QStringLiteral("请输入收入科目"),
                  QStringLiteral("【系统管理员】不能录入收入科目信息！")};
const twin expense{"expense",
                   QStringLiteral("expense_category_window"),
                   QStringLiteral("支出科目"),
                   QStringLiteral("支出科目"),
                   QStringLiteral("支出科目表"),
                   QStringLiteral("请输入支出科目"),
                   QStringLiteral("【系统管理员】不能录入支出科目信息！")};

// Lets gtest print a failing parameter by its name instead of its bytes.
void PrintTo(const twin& t, std::ostream* os) {
    *os << t.name;
}

// The open window's controls, found by their names.
class category_form {
public:
    // The twin is held by reference; the twins passed in are the file-level constants, which
    // outlive every form.
    category_form(QDialog& window, const twin& kind) : window(window), m_kind(kind) {}

    // A missing control records a non-fatal failure naming it, and findChild's result is returned
    // as is, so the test goes on.
    template <typename Control> Control* find(const QString& name) const {
        auto* control = window.findChild<Control*>(name);
        EXPECT_NE(control, nullptr) << name.toStdString();
        return control;
    }

    // For income the name is 高级表格_收入科目, the prefix followed by the column text.
    small_grid& grid() const {
        return *find<small_grid>(QStringLiteral("高级表格_") + m_kind.column);
    }
    QLineEdit* box() const { return find<QLineEdit>(QStringLiteral("编辑框_") + m_kind.column); }
    // The button is named by its UTF-8 object name, such as 按钮_添加.
    void click(const char* button) const {
        QTest::mouseClick(find<QPushButton>(QString::fromUtf8(button)), Qt::LeftButton);
    }
    // Selecting all and deleting first makes the typed text replace what the box held instead of
    // joining it.
    void retype(const QString& text) const {
        box()->selectAll();
        QTest::keyClick(box(), Qt::Key_Delete);
        type_text(box(), text);
    }
    // The names of the data rows, top to bottom.
    QStringList names() const {
        QStringList texts;
        for (int row = 1; row <= grid().data_row_count(); ++row) {
            texts << grid().cell_text(row, 1);
        }
        return texts;
    }
    // The totals sit in column 0 of the last row, for example 合计：2.
    QString totals() const { return grid().cell_text(grid().row_count() - 1, 0); }
    // Returns the first data row whose name matches; when none does, it records a failure and
    // returns 0, the header row.
    int row_of(const QString& name) const {
        for (int row = 1; row <= grid().data_row_count(); ++row) {
            if (grid().cell_text(row, 1) == name) {
                return row;
            }
        }
        ADD_FAILURE() << "no row " << name.toStdString();
        return 0;
    }

    // Public, so tests can check the window's title and focus.
    QDialog& window;

private:
    const twin& m_kind;
};

class category_window_test : public ::testing::Test {
protected:
    // Seeds ann and bo as users and starts the session as the given user.
    void start_as(const QString& user) { start_with_users(program, {ann, bo}, user); }

    // Writes straight into the table, past the window. A prefix picks a user's own table: with
    // prefix ann the table is ann收入科目表. An ASSERT inside this void helper ends only the helper,
    // not the calling test.
    void add_stored(const twin& kind, const QStringList& names, const QString& prefix = {}) {
        for (const QString& name : names) {
            ASSERT_TRUE(program.execute(QStringLiteral("insert into \"%1\" (\"%2\") values (?)")
                                            .arg(prefix + kind.table, kind.column),
                                        {name}))
                << program.ctx().数据库连接1.last_error().toStdString();
        }
    }

    // Ordered by 编号, so names come back in the order they were inserted.
    QStringList stored(const twin& kind, const QString& prefix = {}) {
        QStringList names;
        for (const QStringList& row : program.query(QStringLiteral("select \"%2\" from \"%1\" "
                                                                   "order by [编号]")
                                                        .arg(prefix + kind.table, kind.column))) {
            names << row[0];
        }
        return names;
    }

    // Opens the window from its menu item; the steps work it, then 返回 closes it.
    void work(const twin& kind, const std::function<void(category_form&)>& steps) {
        // Stays false if the menu item never opened the window, and the EXPECT_TRUE below then
        // reports it.
        bool opened = false;
        // The handler is registered before the menu item is triggered, so that it is in place when
        // the modal window opens.
        program.ui.on_modal(kind.window, [&](QDialog& window) {
            opened = true;
            category_form form(window, kind);
            steps(form);
            form.click("按钮_返回");
        });
        // Stops the test if the trigger helper itself hit a fatal failure.
        ASSERT_NO_FATAL_FAILURE(trigger_menu_item(program, kind.column));
        EXPECT_TRUE(opened);
    }

    test_program program;
};

// Each TEST_P below runs once for the income window and once for the expense window.
class each_twin : public category_window_test, public ::testing::WithParamInterface<twin> {};

TEST_P(each_twin, opens_on_the_list_with_the_cursor_on_the_totals_row_and_an_empty_box) {
    const twin& kind = GetParam();
    start_as(ann);
    add_stored(kind, {QStringLiteral("工资"), QStringLiteral("奖金")});

    work(kind, [&](category_form& form) {
        EXPECT_EQ(form.window.windowTitle(), kind.title);
        // Every control carries an object name, which category_form's lookups rely on.
        EXPECT_THAT(nameless_controls(form.window), IsEmpty());
        small_grid& grid = form.grid();
        EXPECT_EQ(grid.cell_text(0, 0), "编号");
        EXPECT_EQ(grid.cell_text(0, 1), kind.column);
        EXPECT_EQ(grid.column_width(0), 80);
        EXPECT_EQ(grid.column_width(1), 100);
        EXPECT_THAT(form.names(), ElementsAre("工资", "奖金"));
        // The 编号 values the table gives 工资 and 奖金 when they are inserted in this order; deleting
        // relies on 奖金 being 15.
        EXPECT_EQ(grid.cell_text(1, 0), "10");
        EXPECT_EQ(grid.cell_text(2, 0), "15");
        EXPECT_EQ(form.totals(), "合计：2");
        // With two data rows the totals row is row 3, and the cursor starts there.
        EXPECT_EQ(grid.cursor_row(), 3);
        EXPECT_EQ(form.box()->text(), "");
        // Ten characters, the same count a_name_longer_than_the_column shows the column storing.
        EXPECT_EQ(form.box()->maxLength(), 10);
    });
}

TEST_P(each_twin, an_empty_table_shows_the_header_and_a_totals_row_of_0) {
    const twin& kind = GetParam();
    start_as(ann);
    work(kind, [&](category_form& form) {
        // Only the header and the totals row are left when the table is empty.
        EXPECT_EQ(form.grid().row_count(), 2);
        EXPECT_EQ(form.totals(), "合计：0");
    });
}

TEST_P(each_twin, a_click_on_a_row_shows_its_name_and_the_header_or_totals_row_none) {
    const twin& kind = GetParam();
    start_as(ann);
    add_stored(kind, {QStringLiteral("工资"), QStringLiteral("奖金")});
    work(kind, [&](category_form& form) {
        click_grid_row(form.grid(), 2);
        EXPECT_EQ(form.box()->text(), "奖金");
        // Row 3 is the totals row, and clicking it empties the box.
        click_grid_row(form.grid(), 3);
        EXPECT_EQ(form.box()->text(), "");
        // The header is clicked after a data row has filled the box, to show that the header also
        // leaves the box empty.
        click_grid_row(form.grid(), 1);
        click_grid_header(form.grid());
        EXPECT_EQ(form.box()->text(), "");
    });
}

TEST_P(each_twin, the_administrator_is_refused) {
    const twin& kind = GetParam();
    // `admin` comes from the support headers; the action is triggered directly rather than through
    // work(), because no window is expected to open.
    start_as(admin);
    program.ui.expect_message(kind.refusal);
    program.window().findChild<QAction*>(kind.column)->trigger();
    // True only if the refusal that was queued was actually shown.
    EXPECT_TRUE(program.ui.all_used());
}

// Each instance is named after its twin, income or expense.
INSTANTIATE_TEST_SUITE_P(twins, each_twin, ::testing::Values(income, expense),
                         [](const auto& info) { return std::string(info.param.name); });

struct add_case {
    const char* name;
    QString typed;
    QString message;          // none: the window's message for an empty box
    QStringList stored_after; // the table holds 工资 before
    // Lets a case check whether the grid was read again after the click.
    bool refilled;            // the grid shows what another hand wrote meanwhile
    // SQL whose %1 is replaced by the table name and run just before the click; left empty when
    // the case needs none.
    QString sabotage = {};
};

void PrintTo(const add_case& c, std::ostream* os) {
    *os << c.name;
}

class adding : public category_window_test,
               public ::testing::WithParamInterface<std::tuple<twin, add_case>> {};

TEST_P(adding, checks_the_name_with_every_space_removed_and_refills_the_grid) {
    const twin& kind = std::get<0>(GetParam());
    const auto& c = std::get<1>(GetParam());
    start_as(ann);
    add_stored(kind, {QStringLiteral("工资")});
    // A case with no message of its own expects the window's empty-box message.
    const bool empty = c.message.isEmpty();

    work(kind, [&](category_form& form) {
        form.retype(c.typed);
        // Another window of the program could not, but the table may change meanwhile: what the
        // grid shows afterwards tells whether it was filled again.
        add_stored(kind, {QStringLiteral("旁人")});
        if (!c.sabotage.isEmpty()) {
            // Fills the table name into the trigger text.
            ASSERT_TRUE(program.execute(c.sabotage.arg(kind.table)));
        }
        program.ui.expect_message(empty ? kind.empty_message : c.message);
        form.click("按钮_添加");

        // For an_empty_box, stored_after is {工资, 旁人} and refilled is false, so the grid must show
        // only 工资 and the totals 合计：1.
        QStringList shown = c.stored_after;
        if (!c.refilled) {
            shown.removeAll(QStringLiteral("旁人"));
        }
        EXPECT_THAT(form.names(), ElementsAreArray(shown));
        EXPECT_EQ(form.totals(), QStringLiteral("合计：%1").arg(shown.size()));
        if (empty) {
            // After the empty-box message, focus goes back to the box.
            EXPECT_EQ(form.window.focusWidget(), form.box());
        }
    });
    // Checked once the window has closed: the table holds stored_after whether or not the grid was
    // refilled.
    EXPECT_THAT(stored(kind), ElementsAreArray(c.stored_after));
    EXPECT_TRUE(program.ui.all_used());
}

// The table's name goes in when the twin is known.
const QString refuse_inserts = refusing_trigger(QStringLiteral("%1"), QStringLiteral("insert"));

// spaces_only mixes ASCII spaces and an ideographic space, and both count as spaces. In 工 资 the
// space is removed, so the name matches the stored 工资. Twelve characters are typed and the box
// keeps ten. A refused insert still refills the grid.
INSTANTIATE_TEST_SUITE_P(
    cases, adding,
    ::testing::Combine(
        ::testing::Values(income, expense),
        ::testing::Values(
            add_case{"an_empty_box", "", {}, {"工资", "旁人"}, false},
            add_case{"spaces_only", QStringLiteral(" \u3000 "), {}, {"工资", "旁人"}, false},
            add_case{"a_stored_name_with_inner_spaces",
                     QStringLiteral("工 资"),
                     QStringLiteral("该科目已经录入！"),
                     {"工资", "旁人"},
                     true},
            add_case{"a_new_name_stored_without_its_spaces",
                     QStringLiteral(" 奖\u3000金 "),
                     QStringLiteral("添加成功"),
                     {"工资", "旁人", "奖金"},
                     true},
            // The box takes as many characters as the column holds.
            add_case{"a_name_longer_than_the_column",
                     QStringLiteral("一二三四五六七八九十壹贰"),
                     QStringLiteral("添加成功"),
                     {"工资", "旁人", "一二三四五六七八九十"},
                     true},
            add_case{"an_insert_refused_by_the_database",
                     QStringLiteral("奖金"),
                     QStringLiteral("添加失败"),
                     {"工资", "旁人"},
                     true,
                     refuse_inserts})),
    [](const auto& info) {
        // For example income_an_empty_box.
        return std::get<0>(info.param).name + std::string("_") + std::get<1>(info.param).name;
    });

struct delete_case {
    const char* name;
    int cursor_row; // 0 the header row; the table holds 工资, 奖金, 红包: row 4 is the totals row
    QString retyped;  // typed into the box after the cursor moved, when not empty
    QString question; // empty when none is asked
    // The button pressed on the question box; it only matters when a question is expected.
    box_answer answer;
    // Expected after the click, or empty for none. 删除成功 chooses which set of grid checks runs.
    QString message;
    QStringList stored_after;
    bool gone_meanwhile = false; // the cursor row's category is deleted by another hand first
};

void PrintTo(const delete_case& c, std::ostream* os) {
    *os << c.name;
}

class deleting : public category_window_test,
                 public ::testing::WithParamInterface<std::tuple<twin, delete_case>> {};

TEST_P(deleting, removes_the_cursor_row_after_a_question_that_names_it) {
    const twin& kind = std::get<0>(GetParam());
    const auto& c = std::get<1>(GetParam());
    start_as(ann);
    add_stored(kind, {QStringLiteral("工资"), QStringLiteral("奖金"), QStringLiteral("红包")});

    work(kind, [&](category_form& form) {
        // Clicking the header after a data row leaves the cursor on the header row.
        if (c.cursor_row == 0) {
            click_grid_row(form.grid(), 1);
            click_grid_header(form.grid());
        } else {
            click_grid_row(form.grid(), c.cursor_row);
        }
        if (!c.retyped.isEmpty()) {
            form.retype(c.retyped);
        }
        if (c.gone_meanwhile) {
            // 编号 15 is 奖金, the second row inserted and the row the cursor is on.
            ASSERT_TRUE(program.execute(
                QStringLiteral("delete from \"%1\" where [编号]=15").arg(kind.table)));
        }
        // Taken before the click, to show that a failed or declined delete leaves the box and grid
        // untouched.
        const QString box_before = form.box()->text();
        const QStringList grid_before = form.names();
        if (!c.question.isEmpty()) {
            program.ui.expect_message(c.question, c.answer);
        }
        if (!c.message.isEmpty()) {
            program.ui.expect_message(c.message);
        }
        form.click("按钮_删除");

        // A success empties the box and puts the cursor on the totals row, the grid's last row.
        if (c.message == QStringLiteral("删除成功")) {
            EXPECT_THAT(form.names(), ElementsAreArray(c.stored_after));
            EXPECT_EQ(form.box()->text(), "");
            EXPECT_EQ(form.grid().cursor_row(), form.grid().row_count() - 1);
        } else {
            // Even when the row was deleted by another hand, the grid still shows it, because it
            // was not read again.
            EXPECT_THAT(form.names(), ElementsAreArray(grid_before));
            EXPECT_EQ(form.box()->text(), box_before);
        }
    });
    // The table's contents are checked after the window has closed, whatever the grid showed.
    EXPECT_THAT(stored(kind), ElementsAreArray(c.stored_after));
    EXPECT_TRUE(program.ui.all_used());
}

// Asked about 奖金, the row-2 category.
const QString asked_for_bonus = QStringLiteral("您已经选择了【奖金】科目，是否真的要删除？");

// On the totals or header row, a typed name gives 删除失败 without a question. An empty box on the
// totals row asks the user to choose. a_row_gone_meanwhile answers yes but gets 删除失败, because the
// table no longer has 编号 15.
INSTANTIATE_TEST_SUITE_P(
    cases, deleting,
    ::testing::Combine(::testing::Values(income, expense),
                       ::testing::Values(delete_case{"a_data_row",
                                                     2,
                                                     {},
                                                     asked_for_bonus,
                                                     box_answer::yes,
                                                     QStringLiteral("删除成功"),
                                                     {"工资", "红包"}},
                                         // The question names what goes, not what was typed since.
                                         delete_case{"a_data_row_with_another_name_typed",
                                                     2,
                                                     QStringLiteral("红包"),
                                                     asked_for_bonus,
                                                     box_answer::yes,
                                                     QStringLiteral("删除成功"),
                                                     {"工资", "红包"}},
                                         delete_case{"answered_no",
                                                     2,
                                                     {},
                                                     asked_for_bonus,
                                                     box_answer::no,
                                                     {},
                                                     {"工资", "奖金", "红包"}},
                                         delete_case{"the_totals_row_with_a_name_typed",
                                                     4,
                                                     QStringLiteral("工资"),
                                                     {},
                                                     box_answer::ok,
                                                     QStringLiteral("删除失败"),
                                                     {"工资", "奖金", "红包"}},
                                         delete_case{"the_header_row_with_a_name_typed",
                                                     0,
                                                     QStringLiteral("工资"),
                                                     {},
                                                     box_answer::ok,
                                                     QStringLiteral("删除失败"),
                                                     {"工资", "奖金", "红包"}},
                                         delete_case{"the_totals_row_with_an_empty_box",
                                                     4,
                                                     {},
                                                     {},
                                                     box_answer::ok,
                                                     QStringLiteral("请选择要删除的科目！"),
                                                     {"工资", "奖金", "红包"}},
                                         delete_case{"a_row_gone_meanwhile",
                                                     2,
                                                     {},
                                                     asked_for_bonus,
                                                     box_answer::yes,
                                                     QStringLiteral("删除失败"),
                                                     {"工资", "红包"},
                                                     true})),
    [](const auto& info) {
        return std::get<0>(info.param).name + std::string("_") + std::get<1>(info.param).name;
    });

struct mode_case {
    const char* name;
    // Chooses per-user tables instead of one shared table.
    bool per_user;
    // The names bo's window lists after ann's add.
    QStringList bo_sees;
};

void PrintTo(const mode_case& c, std::ostream* os) {
    *os << c.name;
}

class table_modes : public category_window_test,
                    public ::testing::WithParamInterface<std::tuple<twin, mode_case>> {};

TEST_P(table_modes, a_category_added_by_one_user_is_listed_for_the_users_of_that_table) {
    const twin& kind = std::get<0>(GetParam());
    const auto& c = std::get<1>(GetParam());
    // The mode is set before the session starts.
    set_table_mode(program, c.per_user ? table_mode::per_user : table_mode::shared);
    start_as(ann);
    work(kind, [&](category_form& form) {
        form.retype(QStringLiteral("工资"));
        program.ui.expect_message(QStringLiteral("添加成功"));
        form.click("按钮_添加");
    });

    // Queued before 重新登录 is triggered, so that the login window is answered with bo's password.
    program.script_login(bo, user_password);
    program.window().重新登录->trigger();
    // Stops here unless the session really belongs to bo, since the check below is about what bo
    // sees.
    ASSERT_EQ(program.login().operator_name, bo);
    work(kind,
         [&](category_form& form) { EXPECT_THAT(form.names(), ElementsAreArray(c.bo_sees)); });
    if (c.per_user) {
        // In per-user mode, ann's category lives in her own table, whose name starts with ann.
        EXPECT_THAT(stored(kind, ann), ElementsAre("工资"));
    }
}

INSTANTIATE_TEST_SUITE_P(modes, table_modes,
                         ::testing::Combine(::testing::Values(income, expense),
                                            ::testing::Values(mode_case{"shared", false, {"工资"}},
                                                              mode_case{"per_user", true, {}})),
                         [](const auto& info) {
                             return std::get<0>(info.param).name + std::string("_") +
                                    std::get<1>(info.param).name;
                         });

} // namespace
} // namespace fenvara::testing
