/*
 * Works the user accounts window the way a person would: through its controls, found by object
 * name, on a test_program holding the administrator, ann and "b ob". accounts_form finds the
 * widgets once and offers picking, filling, clicking and reading the list. with_accounts_window
 * opens the window from its menu item and runs a test's steps inside it. Each test scripts the
 * message boxes it expects on program.ui before the window opens. Afterwards it checks what was
 * shown, where focus went, the list, and the user table through user_rows and known_passwords.
 * Parameterized suites cover add, the name rule for add and modify alike, modify and delete.
 */
#include "core/schema.h"
#include "support/accessibility.h"
#include "support/book_fixture.h"
#include "support/refusals.h"
#include "users/users_fixture.h"

#include <QHeaderView>
#include <QTreeWidget>
#include <gmock/gmock.h>
#include <optional>

namespace fenvara::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

// These are the exact texts of the window's message boxes. The scripted prompts and the
// ElementsAre checks compare shown texts to them for equality, so a change of wording in the
// window must be made here as well.
const QString both_empty_message = QStringLiteral("用户名和密码不能为空");
const QString no_password_message = QStringLiteral("请输入密码！");
const QString no_name_message = QStringLiteral("请输入用户名！");
const QString taken_message = QStringLiteral("数据库内已包含你要添加的用户名！");
const QString added_message = QStringLiteral("用户添加成功！");
const QString add_failed_message = QStringLiteral("用户添加失败！");
const QString unreadable_message = QStringLiteral("数据库打开失败！");
const QString administrator_unchangeable = QStringLiteral("【系统管理员】是系统用户不能修改！");
const QString administrator_undeletable = QStringLiteral("【系统管理员】是系统用户不能删除！");
const QString nothing_to_modify = QStringLiteral("请选择要修改的用户！");
const QString nothing_to_delete = QStringLiteral("请选择要删除的用户！");
// The two CR LF pairs belong to the expected text, because shown texts are compared whole.
const QString modify_question =
    QStringLiteral("你已选择修改一个用户信息！修改了用户信息可能导\r\n\r\n"
                   "致数据库记录不能正确读取，是否真的修改？？？");
const QString modified_message = QStringLiteral("修改成功！");
const QString modify_failed_message = QStringLiteral("修改失败！");
const QString delete_question = QStringLiteral("你已选择了一个用户，是否真的要删除？？？");
const QString deleted_message = QStringLiteral("删除成功！");
const QString delete_failed_message = QStringLiteral("删除失败！");

// The accounts every test starts from; "b ob" was written by other means, spaces and all.
const user_row ann{QStringLiteral("ann"), QStringLiteral("annpw")};
const user_row spaced_bob{QStringLiteral("b ob"), QStringLiteral("bobpw")};
// The administrator's row comes first in starting_rows, ahead of ann and "b ob".
const user_row administrator{admin, admin_password};

// Every password that any case types or starts with, so that a row shows which one opens it.
const QStringList known_passwords{
    admin_password,         QStringLiteral("annpw"), QStringLiteral("bobpw"), QStringLiteral("pw"),
    QStringLiteral("cpw1"), QStringLiteral("newpw"), QStringLiteral("x")};

// The user accounts window as a person meets it: its controls found by name.
class accounts_form {
public:
    // Qt's findChild returns null when no child of the dialog has that object name and type, so
    // any of the seven pointers can be null. complete() reports whether all seven were found.
    explicit accounts_form(QDialog& window)
        : window(window),
          list(window.findChild<QTreeWidget*>(QStringLiteral("超级列表框_用户设置"))),
          name(window.findChild<QLineEdit*>(QStringLiteral("编辑框_用户名"))),
          password(window.findChild<QLineEdit*>(QStringLiteral("编辑框_密码"))),
          add(window.findChild<QPushButton*>(QStringLiteral("按钮_添加用户"))),
          modify(window.findChild<QPushButton*>(QStringLiteral("按钮_修改用户"))),
          remove(window.findChild<QPushButton*>(QStringLiteral("按钮_删除用户"))),
          back(window.findChild<QPushButton*>(QStringLiteral("按钮_返回"))) {}

    bool complete() const {
        return list != nullptr && name != nullptr && password != nullptr && add != nullptr &&
               modify != nullptr && remove != nullptr && back != nullptr;
    }

    // Clicks the user's line in the list.
    void pick(const QString& user) const {
        // findItems searches column 0 for an exact, case-sensitive match, so "ann" never matches
        // "Ann". The assert requires exactly one such line.
        const auto found = list->findItems(user, Qt::MatchExactly | Qt::MatchCaseSensitive);
        ASSERT_EQ(found.size(), 1) << user.toStdString();
        // Scrolling first brings the item's rectangle into the viewport, so the click lands on the
        // item.
        list->scrollToItem(found.front());
        // The click goes to the viewport, not to the tree widget, because visualItemRect gives
        // viewport coordinates.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          list->visualItemRect(found.front()).center());
        // This assert confirms the click made the item current, so a missed click fails the test
        // at the pick rather than at a later check.
        ASSERT_EQ(list->currentItem(), found.front());
    }

    void fill(const QString& user, const QString& typed_password) const {
        retype(name, user);
        retype(password, typed_password);
    }

    void click(QPushButton* button) const { QTest::mouseClick(button, Qt::LeftButton); }
    void leave_window() const { click(back); }

    // Each line of the list: its two columns.
    std::vector<std::pair<QString, QString>> lines() const {
        std::vector<std::pair<QString, QString>> result;
        // Items are read in display order. Tests compare that order with the expected sort.
        for (int i = 0; i < list->topLevelItemCount(); ++i) {
            result.emplace_back(list->topLevelItem(i)->text(0), list->topLevelItem(i)->text(1));
        }
        return result;
    }

    // window is a reference, so a form must not outlive the dialog it was built from. The widget
    // pointers belong to the dialog as its children.
    QDialog& window;
    QTreeWidget* list;
    QLineEdit* name;
    QLineEdit* password;
    QPushButton* add;
    QPushButton* modify;
    QPushButton* remove;
    QPushButton* back;
};

using accounts_steps = std::function<void(accounts_form&)>;

// 用户设置 from the main window's menu, with the window worked by the steps and then left
// through 返回.
void with_accounts_window(test_program& program, accounts_steps steps) {
    with_window<accounts_form>(program, QStringLiteral("user_accounts_window"),
                               QStringLiteral("用户设置"), std::move(steps));
}

// The administrator logged in, with ann and "b ob" in the user table.
void start_with_accounts(test_program& program) {
    program.start_logged_in(admin, admin_password);
    program.add_user(ann.name, ann.password);
    program.add_user(spaced_bob.name, spaced_bob.password);
}

// These are the rows user_rows must report when nothing was written, in this order. Cases that
// expect no change compare against this list.
const std::vector<user_row> starting_rows{administrator, ann, spaced_bob};

// ---------------------------------------------------------------------------------------------
// Who may open the window, and what it shows.

TEST(user_accounts_window, lists_every_account_sorted_by_name_with_one_mask_for_every_password) {
    test_program program;
    start_with_accounts(program);
    // A much longer password shows that the mask has a fixed length, not one star per character.
    program.add_user(QStringLiteral("Zed"), QStringLiteral("a much longer password"));

    with_accounts_window(program, [&](accounts_form& form) {
        EXPECT_EQ(form.window.windowTitle(), QStringLiteral("用户设置"));
        // nameless_controls must find no control without a name in the window.
        EXPECT_THAT(nameless_controls(form.window), IsEmpty());
        // Names sort by code point. Uppercase "Zed" comes before lowercase "ann", "b ob" follows,
        // and the Chinese administrator name is last. Every password column shows the same six
        // stars.
        EXPECT_THAT(form.lines(), ElementsAreArray(std::vector<std::pair<QString, QString>>{
                                      {QStringLiteral("Zed"), QStringLiteral("******")},
                                      {QStringLiteral("ann"), QStringLiteral("******")},
                                      {QStringLiteral("b ob"), QStringLiteral("******")},
                                      {admin, QStringLiteral("******")}}));
        // Column 0 of each item carries the row's key column in Qt::UserRole. It is compared as
        // text with the key read from the table for that name.
        for (int i = 0; i < form.list->topLevelItemCount(); ++i) {
            const QTreeWidgetItem* item = form.list->topLevelItem(i);
            const auto key = program.query(
                QStringLiteral("select [编号] from [用户表] where [用户名]=?"), {item->text(0)});
            EXPECT_EQ(item->data(0, Qt::UserRole).toString(), key.at(0).at(0));
        }
        // The header texts and their accessible texts must match, so the column names read out are
        // the ones shown.
        const QTreeWidgetItem* header = form.list->headerItem();
        EXPECT_EQ(header->text(0), QStringLiteral("用户名"));
        EXPECT_EQ(header->text(1), QStringLiteral("密码"));
        EXPECT_EQ(header->data(0, Qt::AccessibleTextRole).toString(), QStringLiteral("用户名"));
        EXPECT_EQ(header->data(1, Qt::AccessibleTextRole).toString(), QStringLiteral("密码"));
        // Column widths are fixed in pixels: 90 for names and 80 for the masks.
        EXPECT_EQ(form.list->columnWidth(0), 90);
        EXPECT_EQ(form.list->columnWidth(1), 80);
        // The window opens with nothing picked and both boxes empty, and the password box hides
        // what is typed.
        EXPECT_EQ(form.list->currentItem(), nullptr);
        EXPECT_EQ(form.name->text(), QString());
        EXPECT_EQ(form.password->text(), QString());
        EXPECT_EQ(form.password->echoMode(), QLineEdit::Password);
        // The user table's columns hold 10 characters.
        type_text(form.name, QStringLiteral("一二三四五六七八九十十一"));
        type_text(form.password, QStringLiteral("abcdefghijkl"));
        // Twelve characters were typed into each box. Each box keeps the first ten and drops the
        // last two.
        EXPECT_EQ(form.name->text(), QStringLiteral("一二三四五六七八九十"));
        EXPECT_EQ(form.password->text(), QStringLiteral("abcdefghij"));
    });
}

TEST(user_accounts_window, is_refused_to_every_operator_but_the_administrator) {
    test_program program;
    // Only ann is seeded, and she is the one who logs in.
    program.seed_users({{ann.name, ann.password}});
    program.start_logged_in(ann.name, ann.password);
    // No window opens: the scripted prompts fail the test on any modal window.
    program.ui.expect_message(
        QStringLiteral("对不起，你没有这个权限！请联系【系统管理员】修改用户表！"));
    // For ann the menu item must show the permission message and open no window.
    trigger_menu_item(program, QStringLiteral("用户设置"));
    // all_used confirms that the scripted permission message was actually shown, not merely
    // allowed.
    EXPECT_TRUE(program.ui.all_used());
}

TEST(user_accounts_window, picking_a_user_fills_the_name_and_never_the_password) {
    test_program program;
    start_with_accounts(program);

    with_accounts_window(program, [&](accounts_form& form) {
        // Text typed before the pick shows that a pick replaces the name box and empties the
        // password box.
        form.fill(QStringLiteral("typed"), QStringLiteral("typedpw"));
        form.pick(ann.name);
        EXPECT_EQ(form.name->text(), ann.name);
        EXPECT_EQ(form.password->text(), QString());
        // The pick is also kept in the program context as selected_user_name, which a later window
        // still sees.
        EXPECT_EQ(program.ctx().selected_user_name, ann.name);
        form.pick(spaced_bob.name);
        EXPECT_EQ(form.name->text(), spaced_bob.name);
        EXPECT_EQ(program.ctx().selected_user_name, spaced_bob.name);
    });
}

TEST(user_accounts_window, enter_and_double_clicks_in_the_boxes) {
    test_program program;
    start_with_accounts(program);

    with_accounts_window(program, [&](accounts_form& form) {
        form.name->setFocus();
        type_text(form.name, QStringLiteral("carl"));
        // Enter in the name box must start no add: it only moves focus, so no message box may
        // appear.
        press_enter(form.name);
        EXPECT_TRUE(focus_is_on(form.window, form.password)) << focus_name(form.window);
        EXPECT_THAT(program.ui.shown_texts(), IsEmpty());

        type_text(form.password, QStringLiteral("cpw1"));
        // A double click empties only the box clicked, while the other box keeps its text.
        QTest::mouseDClick(form.name, Qt::LeftButton);
        EXPECT_EQ(form.name->text(), QString());
        EXPECT_EQ(form.password->text(), QStringLiteral("cpw1"));
        type_text(form.name, QStringLiteral("carl"));
        QTest::mouseDClick(form.password, Qt::LeftButton);
        EXPECT_EQ(form.password->text(), QString());
        EXPECT_EQ(form.name->text(), QStringLiteral("carl"));
    });
}

// ---------------------------------------------------------------------------------------------
// Add.

enum class box { none, name, password };
// An add is started either by the add button or by Enter in the password box. Both must give the
// same outcome.
enum class trigger { click, enter_in_password_box };

// Each add_case is one attempt: what is typed, how the add is started, the single message
// expected, the box that should then hold focus (none skips that check), and the row written, if
// any.
struct add_case {
    const char* name;
    QString typed_name;
    QString typed_password;
    trigger by;
    QString message;
    box focus;
    std::optional<user_row> added; // the row that the add writes
};

// gtest calls PrintTo to name a failing parameter. Printing only the case name keeps the QString
// fields out of the output.
void PrintTo(const add_case& c, std::ostream* os) {
    *os << c.name;
}

class adding_a_user : public ::testing::TestWithParam<add_case> {};

TEST_P(adding_a_user, tests_the_boxes_and_the_names_without_their_spaces) {
    const add_case& c = GetParam();
    test_program program;
    start_with_accounts(program);
    // The message is scripted before the window opens, because the box appears during the click.
    program.ui.expect_message(c.message);

    with_accounts_window(program, [&](accounts_form& form) {
        form.fill(c.typed_name, c.typed_password);
        // Focus is set to the password box first, so Enter reaches it. Any later focus change is
        // then the window's doing.
        form.password->setFocus();
        if (c.by == trigger::click) {
            form.click(form.add);
        } else {
            press_enter(form.password);
        }
        EXPECT_THAT(program.ui.shown_texts(), ElementsAre(c.message));
        // Every add message, success or refusal alike, is a plain OK box.
        EXPECT_EQ(program.ui.shown().at(0).style, box_style::ok);
        EXPECT_TRUE(form.window.isVisible());
        // The boxes keep what was typed, whatever the outcome.
        EXPECT_EQ(form.name->text(), c.typed_name);
        EXPECT_EQ(form.password->text(), c.typed_password);
        if (c.focus == box::name) {
            EXPECT_TRUE(focus_is_on(form.window, form.name)) << focus_name(form.window);
        } else if (c.focus == box::password) {
            EXPECT_TRUE(focus_is_on(form.window, form.password)) << focus_name(form.window);
        }
        // The expected rows start from starting_rows. A successful add appends its row, so
        // user_rows must report the new row last.
        std::vector<user_row> expected = starting_rows;
        if (c.added) {
            expected.push_back(*c.added);
            // The list shows the new account at once, and nothing is picked.
            EXPECT_EQ(form.list->findItems(c.added->name, Qt::MatchExactly).size(), 1);
            EXPECT_EQ(form.list->currentItem(), nullptr);
        }
        // The list must hold one line per expected row, so a refused add adds no line.
        EXPECT_EQ(form.list->topLevelItemCount(), static_cast<int>(expected.size()));
        EXPECT_THAT(user_rows(program, known_passwords), ElementsAreArray(as_pairs(expected)));
    });
}

// Names are compared with blanks and invisible format characters removed and letter case ignored.
// So "a nn" and "Ann" match ann, and "bob" and "BOB" match "b ob". " c arl" with "c pw1 " is
// stored as carl with password cpw1. A soft hyphen and an isolate mark are dropped from "carl"
// before it is written. The empty checks treat a full-width blank and plain spaces as empty.
INSTANTIATE_TEST_SUITE_P(
    cases, adding_a_user,
    ::testing::Values(
        add_case{"both_boxes_empty", "", "", trigger::click, both_empty_message, box::name, {}},
        add_case{
            "both_boxes_only_spaces", "  ", " ", trigger::click, both_empty_message, box::name, {}},
        add_case{"no_password", "carl", "", trigger::click, no_password_message, box::password, {}},
        add_case{"a_password_of_spaces",
                 "carl",
                 "   ",
                 trigger::click,
                 no_password_message,
                 box::password,
                 {}},
        add_case{"no_name", "", "cpw1", trigger::click, no_name_message, box::name, {}},
        add_case{
            "a_name_of_spaces", " \u3000", "cpw1", trigger::click, no_name_message, box::name, {}},
        add_case{"a_stored_name", "ann", "cpw1", trigger::click, taken_message, box::none, {}},
        add_case{"a_stored_name_with_a_space_typed",
                 "a nn",
                 "cpw1",
                 trigger::click,
                 taken_message,
                 box::none,
                 {}},
        add_case{"a_name_stored_with_a_space",
                 "bob",
                 "cpw1",
                 trigger::click,
                 taken_message,
                 box::none,
                 {}},
        add_case{"the_administrator_with_a_space",
                 "系统 管理员",
                 "cpw1",
                 trigger::click,
                 taken_message,
                 box::none,
                 {}},
        add_case{"a_new_name", "carl", "cpw1", trigger::click, added_message, box::none,
                 user_row{"carl", "cpw1"}},
        add_case{"a_new_name_by_enter", "carl", "cpw1", trigger::enter_in_password_box,
                 added_message, box::none, user_row{"carl", "cpw1"}},
        add_case{"a_new_name_and_password_stored_without_spaces", " c arl", "c pw1 ",
                 trigger::click, added_message, box::none, user_row{"carl", "cpw1"}},
        // Table names ignore letter case: Ann would keep her book in ann's tables.
        add_case{"a_stored_name_in_another_letter_case",
                 "Ann",
                 "x",
                 trigger::click,
                 taken_message,
                 box::none,
                 {}},
        add_case{"a_name_stored_with_a_space_in_capitals",
                 "BOB",
                 "x",
                 trigger::click,
                 taken_message,
                 box::none,
                 {}},
        add_case{"a_stored_name_with_a_no_break_blank_typed",
                 "a\u00A0nn",
                 "x",
                 trigger::click,
                 taken_message,
                 box::none,
                 {}},
        add_case{"a_stored_name_with_a_zero_width_character",
                 "a\u200Bnn\uFEFF",
                 "x",
                 trigger::click,
                 taken_message,
                 box::none,
                 {}},
        // Format characters show nothing: each of these looks like bob in every list.
        add_case{"a_stored_name_with_a_word_joiner",
                 "bo\u2060b",
                 "x",
                 trigger::click,
                 taken_message,
                 box::none,
                 {}},
        add_case{"a_stored_name_with_a_soft_hyphen",
                 "bob\u00AD",
                 "x",
                 trigger::click,
                 taken_message,
                 box::none,
                 {}},
        add_case{"a_stored_name_with_direction_marks",
                 "\u202Ebo\u200Eb\u202C",
                 "x",
                 trigger::click,
                 taken_message,
                 box::none,
                 {}},
        add_case{"a_new_name_stored_without_its_format_characters", "c\u00ADarl\u2066", "cpw1",
                 trigger::click, added_message, box::none, user_row{"carl", "cpw1"}},
        add_case{"a_chinese_name", "张三", "pw", trigger::click, added_message, box::none,
                 user_row{"张三", "pw"}}),
    [](const auto& info) { return std::string(info.param.name); });

// Each add_failure_case is an add that passes every check on the boxes but meets a broken
// database: either the table is renamed away or its inserts are refused.
struct add_failure_case {
    const char* name;
    QString arrangement; // a statement run on the database before the click
    QString message;
};

void PrintTo(const add_failure_case& c, std::ostream* os) {
    *os << c.name;
}

class a_failed_add : public ::testing::TestWithParam<add_failure_case> {};

TEST_P(a_failed_add, is_reported_and_writes_nothing) {
    const add_failure_case& c = GetParam();
    test_program program;
    start_with_accounts(program);
    program.ui.expect_message(c.message);

    with_accounts_window(program, [&](accounts_form& form) {
        form.fill(QStringLiteral("carl"), QStringLiteral("cpw1"));
        // The arrangement runs after the window has opened and loaded its list, so only the add
        // itself meets the broken table.
        ASSERT_TRUE(program.execute(c.arrangement));
        form.click(form.add);
        EXPECT_THAT(program.ui.shown_texts(), ElementsAre(c.message));
        EXPECT_TRUE(form.window.isVisible());
    });
    // This renames the table back once the window has closed. In the trigger case no such table
    // exists, so the statement fails, its result is ignored, and nothing changes.
    program.execute(QStringLiteral("ALTER TABLE [旧用户表] RENAME TO [用户表]"));
    // Both failure cases must leave exactly the starting rows.
    EXPECT_THAT(user_rows(program, known_passwords), ElementsAreArray(as_pairs(starting_rows)));
}

// A renamed table must give the unreadable-database message. A trigger from refusing_trigger that
// refuses inserts must give the add-failed message.
INSTANTIATE_TEST_SUITE_P(
    cases, a_failed_add,
    ::testing::Values(
        add_failure_case{"the_user_table_cannot_be_read",
                         "ALTER TABLE [用户表] RENAME TO [旧用户表]", unreadable_message},
        add_failure_case{"the_database_refuses_the_row",
                         refusing_trigger(QStringLiteral("用户表"), QStringLiteral("insert")),
                         add_failed_message}),
    [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------------------------
// The rule on names, for add and modify alike: look-alikes are the held name, control characters
// and, with a table set per user, the names whose tables SQLite keeps for itself are refused.

const QString control_message = QStringLiteral("用户名不能包含控制字符！");
const QString reserved_message = QStringLiteral("用户名不能以sqlite_开头，数据库保留这样的表名！");
const QString no_visible_message = QStringLiteral("用户名不能只由空白或附加符号组成！");

// held is added with password pw before the window opens. stored is read only when the expected
// message is added_message.
struct name_rule_case {
    const char* name;
    table_mode mode;
    QString held; // an account added before the window opens
    QString typed;
    QString message;     // the add's; modify shows the same, after its question for a name it takes
    QString stored = {}; // the name written when it is taken
};

void PrintTo(const name_rule_case& c, std::ostream* os) {
    *os << c.name;
}

class the_name_rule : public ::testing::TestWithParam<name_rule_case> {};

TEST_P(the_name_rule, holds_for_add_and_modify) {
    const name_rule_case& c = GetParam();
    // Each case runs twice, each time on a fresh program: once as an add and once as a modify of
    // ann. Both paths must apply the same rule.
    for (const bool modify : {false, true}) {
        SCOPED_TRACE(modify ? "modify" : "add");
        test_program program;
        // The table mode is set before the program starts. Per-user mode is what makes sqlite_
        // names refused.
        set_table_mode(program, c.mode);
        start_with_accounts(program);
        program.add_user(c.held, QStringLiteral("pw"));
        // The whole table, ordered by key, is read before and after. A refusal must leave every
        // row and column exactly as it was.
        const auto before = program.query(QStringLiteral("select * from [用户表] order by [编号]"));
        // A case counts as taken when its add message is the success message. A modify then shows
        // the question, answered yes, followed by modified_message instead.
        const bool taken = c.message == added_message;
        if (modify && taken) {
            program.ui.expect_message(modify_question, box_answer::yes);
            program.ui.expect_message(modified_message);
        } else {
            program.ui.expect_message(c.message);
        }
        with_accounts_window(program, [&](accounts_form& form) {
            if (modify) {
                form.pick(ann.name);
            }
            // Set whole, as a paste or a screen reader's tool sets it: typing takes no control
            // character.
            form.name->setText(c.typed);
            // The password box always gets x, so the name alone decides the outcome.
            retype(form.password, QStringLiteral("x"));
            form.click(modify ? form.modify : form.add);
        });
        const auto after = program.query(QStringLiteral("select * from [用户表] order by [编号]"));
        if (!taken) {
            EXPECT_EQ(after, before);
            continue;
        }
        // Exactly one row must carry the stored name. For example, "Bo" + a variation selector +
        // "b2" must be stored as Bob2, with the selector removed.
        EXPECT_EQ(program.query(QStringLiteral("select count(*) from [用户表] where [用户名]=?"),
                                {c.stored})[0][0],
                  "1");
        // An add writes one more row. A modify changes ann's row in place, so the count stays the
        // same.
        EXPECT_EQ(after.size(), before.size() + (modify ? 0 : 1));
    }
}

// Full-width letters must fold to the held Eve or eve2. Café composed and Café with a combining
// accent are one name, whatever the letter case. Variation selectors and the combining grapheme
// joiner are removed, so Bob2 is stored. A diaeresis on a letter is kept as typed. Names showing
// only fillers, a blank or a lone mark are refused, as are NUL, escape and C1 controls. A tab is a
// blank and is removed. sqlite_ names are refused only in per-user mode, and sqlitex passes even
// there.
INSTANTIATE_TEST_SUITE_P(
    cases, the_name_rule,
    ::testing::Values(
        // Full-width letters look like Bob and fold to him.
        name_rule_case{"full_width_letters_beside_eve", table_mode::shared, "Eve",
                       QStringLiteral("\uFF25\uFF56\uFF45"), taken_message},
        name_rule_case{"full_width_capitals_and_digit_beside_eve2", table_mode::shared, "eve2",
                       QStringLiteral("\uFF25\uFF36\uFF25\uFF12"), taken_message},
        // One é, composed or as e and a combining accent.
        name_rule_case{"a_composed_e_beside_e_and_an_accent", table_mode::shared,
                       QStringLiteral("Cafe\u0301"), QStringLiteral("Caf\u00E9"), taken_message},
        name_rule_case{"e_and_an_accent_beside_a_composed_e", table_mode::shared,
                       QStringLiteral("Caf\u00E9"), QStringLiteral("CAFE\u0301"), taken_message},
        // Characters that show nothing of their own: each of these looks like Bob.
        name_rule_case{"an_emoji_variation_selector_beside_bob", table_mode::shared, "Bob",
                       QStringLiteral("Bob\uFE0F"), taken_message},
        name_rule_case{"a_combining_grapheme_joiner_beside_bob", table_mode::shared, "Bob",
                       QStringLiteral("Bob\u034F"), taken_message},
        name_rule_case{"a_mongolian_variation_selector_beside_bob", table_mode::per_user, "Bob",
                       QStringLiteral("Bob\u180B"), taken_message},
        name_rule_case{"a_variation_selector_beside_a_taken_name", table_mode::shared, "Bob",
                       QStringLiteral("Bo\uFE0Eb2"), added_message, "Bob2"},
        // A name that shows as nothing, or as a stray accent.
        name_rule_case{"a_lone_combining_mark", table_mode::shared, "dan", QStringLiteral("\u0301"),
                       no_visible_message},
        name_rule_case{"a_hangul_filler", table_mode::shared, "dan", QStringLiteral("\u3164"),
                       no_visible_message},
        name_rule_case{"a_hangul_choseong_filler", table_mode::per_user, "dan",
                       QStringLiteral("\u115F"), no_visible_message},
        name_rule_case{"a_braille_blank", table_mode::shared, "dan", QStringLiteral("\u2800"),
                       no_visible_message},
        name_rule_case{"an_accent_on_a_letter", table_mode::shared, "dan",
                       QStringLiteral("Zoe\u0308"), added_message, QStringLiteral("Zoe\u0308")},
        // A NUL would make a table name that the database reads as ab's.
        name_rule_case{"a_nul_beside_ab", table_mode::per_user, "ab",
                       QStringLiteral("a") + QChar(u'\0') + QStringLiteral("b"), control_message},
        name_rule_case{"a_nul_in_shared_mode", table_mode::shared, "dan",
                       QStringLiteral("a") + QChar(u'\0') + QStringLiteral("b"), control_message},
        name_rule_case{"an_escape", table_mode::shared, "dan", QStringLiteral("a\u001Bb"),
                       control_message},
        name_rule_case{"a_c1_control", table_mode::shared, "dan", QStringLiteral("a\u0090b"),
                       control_message},
        // Line breaks and tabs are blanks, taken out as ever.
        name_rule_case{"a_tab_is_a_blank", table_mode::shared, "dan", QStringLiteral("ca\trl"),
                       added_message, "carl"},
        // SQLite keeps tables named sqlite_... for itself, in either letter case.
        name_rule_case{"sqlite_in_per_user_mode", table_mode::per_user, "dan", "sqlite_x",
                       reserved_message},
        name_rule_case{"sqlite_in_capitals_in_per_user_mode", table_mode::per_user, "dan",
                       "SQLite_x", reserved_message},
        name_rule_case{"sqlite_after_a_blank_in_per_user_mode", table_mode::per_user, "dan",
                       " sqlite_x", reserved_message},
        // With one set of tables for all, no table carries the name.
        name_rule_case{"sqlite_in_shared_mode", table_mode::shared, "dan", "sqlite_x",
                       added_message, "sqlite_x"},
        name_rule_case{"sqlite_without_the_underscore_in_per_user_mode", table_mode::per_user,
                       "dan", "sqlitex", added_message, "sqlitex"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(user_accounts_window, an_added_user_logs_in_at_once_with_the_typed_password) {
    test_program program;
    start_with_accounts(program);
    program.ui.expect_message(added_message);
    with_accounts_window(program, [](accounts_form& form) {
        form.fill(QStringLiteral("carl"), QStringLiteral("cpw1"));
        form.click(form.add);
    });

    // A wrong password must fail and leave the administrator as the operator. Then the typed
    // password must log carl in.
    try_login(program, QStringLiteral("carl"), QStringLiteral("cpw2"), false);
    EXPECT_EQ(program.login().operator_name, admin);
    try_login(program, QStringLiteral("carl"), QStringLiteral("cpw1"), true);
    EXPECT_EQ(program.login().operator_name, QStringLiteral("carl"));
}

// ---------------------------------------------------------------------------------------------
// Modify.

struct modify_case {
    const char* name;
    QString picked;    // "" picks nothing
    QString gone_user; // a row deleted by other means after the pick
    // The typed values are filled after the pick and after any deletion, just before modify is
    // clicked.
    QString typed_name;
    QString typed_password;
    std::vector<QString> messages; // the question among them is answered by `answer`
    box_answer answer;
    box focus;
    std::vector<user_row> rows_after; // empty: as they started
};

void PrintTo(const modify_case& c, std::ostream* os) {
    *os << c.name;
}

class modifying_a_user : public ::testing::TestWithParam<modify_case> {};

TEST_P(modifying_a_user, tests_in_order_asks_and_changes_only_the_current_row) {
    const modify_case& c = GetParam();
    test_program program;
    start_with_accounts(program);
    for (const QString& message : c.messages) {
        // Every expected box is scripted in order. Only the modify question gets the case's
        // answer; every other box is dismissed with OK.
        program.ui.expect_message(message, message == modify_question ? c.answer : box_answer::ok);
    }

    with_accounts_window(program, [&](accounts_form& form) {
        // An empty picked leaves the list untouched, so modify finds no user selected.
        if (!c.picked.isEmpty()) {
            form.pick(c.picked);
        }
        // Deleting the picked row after the pick leaves the window holding a user who is no longer
        // stored. A yes to the question must then end in the failure message.
        if (!c.gone_user.isEmpty()) {
            ASSERT_TRUE(program.execute(QStringLiteral("delete from [用户表] where [用户名]=?"),
                                        {c.gone_user}));
        }
        form.fill(c.typed_name, c.typed_password);
        form.click(form.modify);
        EXPECT_THAT(program.ui.shown_texts(), ElementsAreArray(c.messages));
        for (const auto& shown : program.ui.shown()) {
            // The question must be a yes/no box and every other message an OK box, and no box may
            // carry a title.
            EXPECT_EQ(shown.style,
                      shown.text == modify_question ? box_style::yes_no_question : box_style::ok);
            EXPECT_EQ(shown.title, std::nullopt);
        }
        if (c.focus == box::name) {
            EXPECT_TRUE(focus_is_on(form.window, form.name)) << focus_name(form.window);
        } else if (c.focus == box::password) {
            EXPECT_TRUE(focus_is_on(form.window, form.password)) << focus_name(form.window);
        }
        EXPECT_TRUE(form.window.isVisible());
    });

    // A case's rows_after replaces starting_rows. A gone user is then removed from whichever list
    // is used, so a_row_that_is_gone_by_then expects only the administrator and "b ob".
    std::vector<user_row> expected = c.rows_after.empty() ? starting_rows : c.rows_after;
    if (!c.gone_user.isEmpty()) {
        std::erase_if(expected, [&](const user_row& row) { return row.name == c.gone_user; });
    }
    EXPECT_THAT(user_rows(program, known_passwords), ElementsAreArray(as_pairs(expected)));
}

// These are the rows after a yes: ann renamed to anna, or ann keeping her name. In both, her
// password becomes newpw and her row stays second.
const std::vector<user_row> ann_renamed{administrator, {"anna", "newpw"}, spaced_bob};
const std::vector<user_row> ann_new_password{administrator, {"ann", "newpw"}, spaced_bob};

// "an na" with "new pw" is stored as anna with newpw. "a nn" is ann's own name, so it is not taken
// and only her password changes. "b ob", "BOB", "bob" and the administrator name with a space all
// hit stored names. Only answered_no and the yes cases reach the question.
INSTANTIATE_TEST_SUITE_P(cases, modifying_a_user,
                         ::testing::Values(modify_case{"both_boxes_empty",
                                                       "ann",
                                                       "",
                                                       "",
                                                       "",
                                                       {both_empty_message},
                                                       box_answer::ok,
                                                       box::name,
                                                       {}},
                                           modify_case{"a_password_of_spaces",
                                                       "ann",
                                                       "",
                                                       "anna",
                                                       "  ",
                                                       {no_password_message},
                                                       box_answer::ok,
                                                       box::password,
                                                       {}},
                                           modify_case{"a_name_of_spaces",
                                                       "ann",
                                                       "",
                                                       " ",
                                                       "newpw",
                                                       {no_name_message},
                                                       box_answer::ok,
                                                       box::name,
                                                       {}},
                                           modify_case{"the_administrator",
                                                       admin,
                                                       "",
                                                       "anything",
                                                       "newpw",
                                                       {administrator_unchangeable},
                                                       box_answer::ok,
                                                       box::none,
                                                       {}},
                                           modify_case{"nothing_picked",
                                                       "",
                                                       "",
                                                       "ann",
                                                       "newpw",
                                                       {nothing_to_modify},
                                                       box_answer::ok,
                                                       box::none,
                                                       {}},
                                           modify_case{"onto_a_stored_name",
                                                       "ann",
                                                       "",
                                                       "b ob",
                                                       "newpw",
                                                       {taken_message},
                                                       box_answer::ok,
                                                       box::none,
                                                       {}},
                                           modify_case{"onto_a_stored_name_in_capitals",
                                                       "ann",
                                                       "",
                                                       "BOB",
                                                       "newpw",
                                                       {taken_message},
                                                       box_answer::ok,
                                                       box::none,
                                                       {}},
                                           modify_case{"onto_a_name_stored_with_a_space",
                                                       "ann",
                                                       "",
                                                       "bob",
                                                       "newpw",
                                                       {taken_message},
                                                       box_answer::ok,
                                                       box::none,
                                                       {}},
                                           modify_case{"onto_the_administrator_with_a_space",
                                                       "ann",
                                                       "",
                                                       "系统 管理员",
                                                       "newpw",
                                                       {taken_message},
                                                       box_answer::ok,
                                                       box::none,
                                                       {}},
                                           modify_case{"answered_no",
                                                       "ann",
                                                       "",
                                                       "anna",
                                                       "newpw",
                                                       {modify_question},
                                                       box_answer::no,
                                                       box::none,
                                                       {}},
                                           modify_case{"a_rename_with_a_new_password",
                                                       "ann",
                                                       "",
                                                       "an na",
                                                       "new pw",
                                                       {modify_question, modified_message},
                                                       box_answer::yes,
                                                       box::none,
                                                       ann_renamed},
                                           modify_case{"the_own_name_typed_with_a_space",
                                                       "ann",
                                                       "",
                                                       "a nn",
                                                       "newpw",
                                                       {modify_question, modified_message},
                                                       box_answer::yes,
                                                       box::none,
                                                       ann_new_password},
                                           modify_case{"a_row_that_is_gone_by_then",
                                                       "ann",
                                                       "ann",
                                                       "anna",
                                                       "newpw",
                                                       {modify_question, modify_failed_message},
                                                       box_answer::yes,
                                                       box::none,
                                                       {}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(user_accounts_window, a_renamed_user_logs_in_under_the_new_name_and_password_only) {
    test_program program;
    start_with_accounts(program);
    program.ui.expect_message(modify_question, box_answer::yes);
    program.ui.expect_message(modified_message);
    with_accounts_window(program, [](accounts_form& form) {
        form.pick(QStringLiteral("ann"));
        form.fill(QStringLiteral("anna"), QStringLiteral("newpw"));
        form.click(form.modify);
        // The refill leaves nothing picked: a delete now asks for a pick first.
        EXPECT_EQ(form.list->currentItem(), nullptr);
    });

    // The old name with the old password fails, and so does the new name with the old password.
    // Only the new pair logs in.
    try_login(program, ann.name, ann.password, false);
    try_login(program, QStringLiteral("anna"), ann.password, false);
    try_login(program, QStringLiteral("anna"), QStringLiteral("newpw"), true);
    EXPECT_EQ(program.login().operator_name, QStringLiteral("anna"));
}

TEST(user_accounts_window, the_picked_user_outlives_the_window) {
    test_program program;
    start_with_accounts(program);
    // Picking the administrator and then leaving sets selected_user_name. The next window still
    // reads that value.
    with_accounts_window(program, [](accounts_form& form) { form.pick(admin); });
    EXPECT_EQ(program.ctx().selected_user_name, admin);

    // Nothing is picked in the new window, but the administrator is still the picked user.
    program.ui.expect_message(administrator_unchangeable);
    with_accounts_window(program, [](accounts_form& form) {
        EXPECT_EQ(form.list->currentItem(), nullptr);
        form.fill(QStringLiteral("anna"), QStringLiteral("newpw"));
        form.click(form.modify);
    });
    // The refused modify must leave every starting row unchanged.
    EXPECT_THAT(user_rows(program, known_passwords), ElementsAreArray(as_pairs(starting_rows)));
}

// ---------------------------------------------------------------------------------------------
// Delete.

struct delete_case {
    const char* name;
    QString picked;
    // gone_user is deleted by other means after the pick, as in modify_case.
    QString gone_user;
    std::vector<QString> messages;
    box_answer answer;
    std::vector<user_row> rows_after; // empty: as they started
};

void PrintTo(const delete_case& c, std::ostream* os) {
    *os << c.name;
}

class deleting_a_user : public ::testing::TestWithParam<delete_case> {};

TEST_P(deleting_a_user, asks_for_a_pick_and_spares_the_administrator) {
    const delete_case& c = GetParam();
    test_program program;
    start_with_accounts(program);
    // ann's book: a deleted account keeps every row it wrote.
    ASSERT_TRUE(program.execute(ledger_table_create_statement(QStringLiteral("收支表"))));
    // This writes one ledger row as ann. The last check requires that it survives every outcome, a
    // delete of ann included.
    program.add_ledger_row(QStringLiteral("收支表"), QStringLiteral("2026-01-01"),
                           QStringLiteral("现金消费"), 5, 0, ann.name);
    for (const QString& message : c.messages) {
        // Only the delete question gets the case's answer; every other box is dismissed with OK.
        program.ui.expect_message(message, message == delete_question ? c.answer : box_answer::ok);
    }

    with_accounts_window(program, [&](accounts_form& form) {
        if (!c.picked.isEmpty()) {
            form.pick(c.picked);
        }
        if (!c.gone_user.isEmpty()) {
            ASSERT_TRUE(program.execute(QStringLiteral("delete from [用户表] where [用户名]=?"),
                                        {c.gone_user}));
        }
        // Delete reads no box: it acts on the pick alone.
        form.click(form.remove);
        EXPECT_THAT(program.ui.shown_texts(), ElementsAreArray(c.messages));
        for (const auto& shown : program.ui.shown()) {
            EXPECT_EQ(shown.style,
                      shown.text == delete_question ? box_style::yes_no_question : box_style::ok);
        }
        EXPECT_TRUE(form.window.isVisible());
    });

    std::vector<user_row> expected = c.rows_after.empty() ? starting_rows : c.rows_after;
    if (!c.gone_user.isEmpty()) {
        std::erase_if(expected, [&](const user_row& row) { return row.name == c.gone_user; });
    }
    EXPECT_THAT(user_rows(program, known_passwords), ElementsAreArray(as_pairs(expected)));
    // The ledger must still hold its single row.
    EXPECT_EQ(program.query(QStringLiteral("select [操作员] from [收支表]")).size(), 1U);
}

// Only a yes to the question deletes. A row that is gone before the click gives the question and
// then the failure message. Apart from the gone row, the table is unchanged.
INSTANTIATE_TEST_SUITE_P(
    cases, deleting_a_user,
    ::testing::Values(
        delete_case{"nothing_picked", "", "", {nothing_to_delete}, box_answer::ok, {}},
        delete_case{
            "the_administrator", admin, "", {administrator_undeletable}, box_answer::ok, {}},
        delete_case{"answered_no", "ann", "", {delete_question}, box_answer::no, {}},
        delete_case{"answered_yes",
                    "ann",
                    "",
                    {delete_question, deleted_message},
                    box_answer::yes,
                    {administrator, spaced_bob}},
        delete_case{"a_row_that_is_gone_by_then",
                    "ann",
                    "ann",
                    {delete_question, delete_failed_message},
                    box_answer::yes,
                    {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(user_accounts_window, after_a_delete_nothing_is_picked) {
    test_program program;
    start_with_accounts(program);
    program.ui.expect_message(delete_question, box_answer::yes);
    program.ui.expect_message(deleted_message);
    // The third scripted box is nothing_to_delete, because the second click finds no pick.
    program.ui.expect_message(nothing_to_delete);
    with_accounts_window(program, [](accounts_form& form) {
        form.pick(ann.name);
        form.click(form.remove);
        // The list drops ann's line at once, leaving the administrator and "b ob".
        EXPECT_EQ(form.list->topLevelItemCount(), 2);
        form.click(form.remove);
    });
    // ann, once deleted, can no longer log in with her old password.
    try_login(program, ann.name, ann.password, false);
}

} // namespace
} // namespace fenvara::testing
