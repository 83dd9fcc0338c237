/*
 * Drives the login window as a person would, through whole program instances, and checks what it
 * lists, what it refuses and what a successful login changes. Each test starts a test_program,
 * logs in as the administrator, and puts users and ledger rows straight into the working database.
 * It then registers steps with on_login_window and reopens the window through the 重新登录 menu
 * action. The steps run while the modal window is open, through a login_form that finds its
 * controls by object name. A refused try must leave the window open, so every script ends with a
 * login that succeeds or with a cancel. Messages a test expects are registered on the scripted
 * prompts before the window opens, and the login state, grid and tables are checked after re_login
 * returns.
 */
#include "core/ledger_grid.h"
#include "core/schema.h"
#include "platform/password_hash.h"
#include "support/book_fixture.h"
#include "support/qt_printers.h"
#include "support/test_program.h"
#include "support/typing.h"

#include <QComboBox>
#include <QDialog>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSystemTrayIcon>
#include <QTest>
#include <functional>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <optional>
#include <ostream>
#include <set>
#include <vector>

namespace fenvara::testing {
namespace {

using ::testing::ElementsAre;

// The texts of the refusal messages; a test registers each one it expects with the scripted
// prompts before the window opens, and compares what was shown against it.
const QString no_name_message = QStringLiteral("请选择用户名！");
const QString no_password_message = QStringLiteral("请输入密码！");
const QString table_failure_message = QStringLiteral("数据库记录集打开失败！");
const QString wrong_password_message = QStringLiteral("输入的密码不正确，请重新输入！");

// A name as it is typed into the login window, with the plain password typed for it.
struct account {
    QString name;
    QString password;
};

// The administrator row is the only user row before a test adds accounts, so it is listed first in
// the window.
const account administrator{admin, admin_password};
const account ann{QStringLiteral("ann"), QStringLiteral("annpw")};
const account bob{QStringLiteral("bob"), QStringLiteral("bobpw")};
// Rows written straight into the user table may keep spaces in the name.
const account spaced_ann{QStringLiteral("a nn"), QStringLiteral("spacedpw")};
// Typed with its inner space, this name is looked up as stored, yet it logs in as the
// administrator operator, as the successful-login cases check.
const account spaced_admin{QStringLiteral("系统 管理员"), QStringLiteral("adminpw2")};
// Listed after ann, whose name it begins.
const account an{QStringLiteral("an"), QStringLiteral("anpw")};

// The login window as a person meets it: its controls found by name.
class login_form {
public:
    // Each control is looked up by its object name and may come back null, so complete() must hold
    // before any other member is used, which on_login_window checks first.
    explicit login_form(QDialog& window)
        : window(window), user(window.findChild<QComboBox*>(QStringLiteral("组合框_用户名"))),
          password(window.findChild<QLineEdit*>(QStringLiteral("编辑框1"))),
          confirm(window.findChild<QPushButton*>(QStringLiteral("图形按钮1"))),
          cancel(window.findChild<QPushButton*>(QStringLiteral("图形按钮2"))),
          hint(window.findChild<QLabel*>(QStringLiteral("透明标签_密码提示"))) {}

    // The user combo must also be editable, since user_box(), typing and clearing all go through
    // its line edit.
    bool complete() const {
        return user != nullptr && user->lineEdit() != nullptr && password != nullptr &&
               confirm != nullptr && cancel != nullptr && hint != nullptr;
    }

    QLineEdit* user_box() const { return user->lineEdit(); }

    // Types into the combo's line edit, so a name reaches the box as typed text and is not picked
    // from the list.
    void type_name(const QString& text) const { type_text(user_box(), text); }
    void type_password(const QString& text) const { type_text(password, text); }
    // A real mouse click, so the button's handlers and the focus change run as they do for a
    // person; the refusal cases rely on the focus then resting on 确定.
    void click_confirm() const { QTest::mouseClick(confirm, Qt::LeftButton); }
    void click_cancel() const { QTest::mouseClick(cancel, Qt::LeftButton); }

    // Select all and delete, in both boxes.
    void clear_boxes() const {
        // Ctrl+A then Delete in each box, so that a log_in after a refused try starts from empty
        // boxes whatever the earlier try left in them.
        for (QWidget* box : {static_cast<QWidget*>(user_box()), static_cast<QWidget*>(password)}) {
            QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClick(box, Qt::Key_Delete);
        }
    }

    // Several log_in calls may follow each other in one open window, as after refused tries,
    // because each one clears both boxes first.
    void log_in(const account& who) const {
        clear_boxes();
        type_name(who.name);
        type_password(who.password);
        click_confirm();
    }

    // Focus on a child counts as focus on the control, so the combo counts as focused while its
    // line edit holds the keyboard focus.
    bool has_focus(const QWidget* control) const {
        const QWidget* focus = window.focusWidget();
        return focus != nullptr && (focus == control || control->isAncestorOf(focus));
    }

    // Used only in failure messages, to tell where the focus actually went.
    std::string focus_name() const {
        const QWidget* focus = window.focusWidget();
        return focus == nullptr ? "nothing" : focus->objectName().toStdString();
    }

    // The combo's item texts in list order; the opening cases compare this order exactly.
    QStringList listed_names() const {
        QStringList names;
        for (int i = 0; i < user->count(); ++i) {
            names << user->itemText(i);
        }
        return names;
    }

    QDialog& window;
    QComboBox* user;
    QLineEdit* password;
    QPushButton* confirm;
    QPushButton* cancel;
    QLabel* hint;
};

using login_steps = std::function<void(login_form&)>;

// Scripts the next modal login window.
void on_login_window(test_program& program, login_steps steps) {
    // The steps run inside the modal window while it is shown. If a named control is missing, a
    // failure is recorded and the window is hidden rather than left open with no steps to close
    // it.
    program.ui.on_modal(QStringLiteral("login_window"),
                        [steps = std::move(steps)](QDialog& window) {
                            login_form form(window);
                            if (!form.complete()) {
                                ADD_FAILURE() << "the login window lacks one of its named controls";
                                window.hide();
                                return;
                            }
                            steps(form);
                        });
}

// 重新登录 from the main window's menu, with the login window worked by the steps.
void re_login(test_program& program, login_steps steps) {
    // The handler must be registered before the trigger, because the modal window opens during
    // trigger() and the state is checked once it returns.
    on_login_window(program, std::move(steps));
    program.window().重新登录->trigger();
}

// Logs in as the account through the window, with cleared boxes and a click on 确定.
void re_login_as(test_program& program, const account& who) {
    re_login(program, [who](login_form& form) { form.log_in(who); });
}

// Flattens the six table names into a list in a fixed order, the same order expected_tables uses,
// so two logins' tables compare in one check.
QStringList table_names_list(const table_names& tables) {
    return {tables.ledger,
            tables.cash,
            tables.bank_movements,
            tables.income_categories,
            tables.expense_categories,
            tables.bank_cards};
}

// For example, the prefix ann gives ann收支表, ann现金表 and so on; an empty prefix gives the shared
// table names.
QStringList expected_tables(const QString& prefix) {
    return {prefix + QStringLiteral("收支表"),     prefix + QStringLiteral("现金表"),
            prefix + QStringLiteral("银行表"),     prefix + QStringLiteral("收入科目表"),
            prefix + QStringLiteral("支出科目表"), prefix + QStringLiteral("银行信息表")};
}

// Looks the name up in MSysObjects through the open working database; true only when the count
// comes back as the text 1.
bool table_exists(test_program& program, const QString& name) {
    const auto rows = program.query(
        QStringLiteral("SELECT count(*) AS [数量] FROM MSysObjects WHERE name=?"), {name});
    return !rows.empty() && rows[0][0] == QStringLiteral("1");
}

// Reads the operator's 结余 from the given cash table. With no row or several rows it returns a
// marker such as <0 rows>, so a failing comparison shows the count.
QString cash_balance(test_program& program, const QString& table, const QString& operator_name) {
    const auto rows = program.query(
        QStringLiteral("select [结余] from \"%1\" where [操作员]=?").arg(table), {operator_name});
    return rows.size() == 1 ? rows[0][0] : QStringLiteral("<%1 rows>").arg(rows.size());
}

// Adds the five accounts after the administrator, in this order; an is added after ann, so ann is
// listed first.
void add_accounts(test_program& program) {
    for (const account& who : {ann, bob, spaced_ann, spaced_admin, an}) {
        program.add_user(who.name, who.password);
    }
}

// The accounts above and a small book: every row goes into the ledger table that its operator has
// under the table mode, and every operator gets a cash row at 0.
void add_accounts_and_books(test_program& program) {
    add_accounts(program);
    // The mode comes from the current login, so the rows land in the tables that a later login
    // under the same settings uses.
    const table_mode mode = program.login().tables_mode;
    std::set<QString> tables_made;
    std::set<QString> cash_rows_made;
    // Creates each ledger and cash table the first time its name is seen, so in shared mode they
    // are made once. It inserts one zero cash row per operator.
    const auto ledger_of = [&](const QString& operator_name) {
        const table_names tables = get_table_names_for_user(operator_name, mode);
        // insert(...).second is true only for a name not seen before, which keeps a second create
        // statement from running on an existing table.
        if (tables_made.insert(tables.ledger).second) {
            EXPECT_TRUE(program.execute(ledger_table_create_statement(tables.ledger)));
            EXPECT_TRUE(program.execute(cash_table_create_statement(tables.cash)));
        }
        if (cash_rows_made.insert(operator_name).second) {
            EXPECT_TRUE(
                program.execute(QStringLiteral("insert into \"%1\" ([结余],[操作员]) values (0,?)")
                                    .arg(tables.cash),
                                {operator_name}));
        }
        return tables.ledger;
    };
    const QString cash = QStringLiteral("现金");
    // Out of date order, and two days with more than one row, so that the order shows.
    program.add_ledger_row(ledger_of(ann.name), QStringLiteral("2026-01-02"), cash, 5, 0, ann.name,
                           QStringLiteral("a2"));
    program.add_ledger_row(ledger_of(bob.name), QStringLiteral("2026-01-01"), cash, 1, 0, bob.name,
                           QStringLiteral("b1"));
    program.add_ledger_row(ledger_of(ann.name), QStringLiteral("2026-01-01"), cash, 0, 3, ann.name,
                           QStringLiteral("a1neg"));
    program.add_ledger_row(ledger_of(ann.name), QStringLiteral("2026-01-01"), cash, 10, 0, ann.name,
                           QStringLiteral("a1big"));
    // The administrator's only row, in the table the mode gives the name admin; it is the z row
    // that the administrator cases expect.
    program.add_ledger_row(ledger_of(admin), QStringLiteral("2026-01-03"), cash, 2, 0, admin,
                           QStringLiteral("z"));
}

// Must be called before start, because create() builds the context from the run folder's settings.
void use_per_user_tables(test_program& program) {
    program.write_settings(QStringLiteral("[tables]\nmode=per-user\n"));
}

// ---------------------------------------------------------------------------------------------
// What the window shows when it opens.

struct opening_case {
    const char* name;
    QStringList added_names; // rows added to the user table after the administrator's
    // The combo's expected items in order: each name once, at the place of its first row.
    QStringList listed;
    // True only in the cases whose list holds the administrator alone.
    bool hint_visible;
};

// Lets gtest print a case by its name in failure messages.
void PrintTo(const opening_case& c, std::ostream* os) {
    *os << c.name;
}

class login_window_opening : public ::testing::TestWithParam<opening_case> {};

TEST_P(login_window_opening, lists_each_name_once_and_shows_the_hint_only_for_a_single_name) {
    const opening_case& c = GetParam();
    // Logs in first, so that rows can be added to the user table before the window opens again
    // through 重新登录.
    test_program program;
    program.start_logged_in(admin, admin_password);
    for (const QString& name : c.added_names) {
        program.add_user(name, QStringLiteral("pw"));
    }

    re_login(program, [&](login_form& form) {
        EXPECT_EQ(form.listed_names(), c.listed);
        for (int i = 0; i < form.user->count(); ++i) {
            // A name held by several rows carries the key of the first of them.
            const auto first =
                program.query(QStringLiteral("select min([编号]) from [用户表] where [用户名]=?"),
                              {form.user->itemText(i)});
            EXPECT_EQ(form.user->itemData(i).toString(), first.at(0).at(0))
                << form.user->itemText(i).toStdString();
        }
        // The hint follows the list: it is shown only when the administrator is the only name
        // listed.
        EXPECT_EQ(form.hint->isVisible(), c.hint_visible);
        // A hint that no longer applies is emptied too: a screen reader reads a hidden label's
        // text.
        EXPECT_EQ(form.hint->text(),
                  c.hint_visible ? QStringLiteral("系统管理员初始密码：12345678") : QString());
        // Nothing is chosen for the person.
        EXPECT_EQ(form.user->currentIndex(), -1);
        EXPECT_EQ(form.user->currentText(), QString());
        EXPECT_EQ(form.password->text(), QString());
        // Cancel closes the window, so re_login returns with the administrator's login kept.
        form.click_cancel();
    });
}

// The last case shows that names are compared exactly: a different letter case and an inner space
// each make their own list item.
INSTANTIATE_TEST_SUITE_P(
    cases, login_window_opening,
    ::testing::Values(
        opening_case{"only_the_administrator", {}, {admin}, true},
        opening_case{
            "a_second_account", {QStringLiteral("ann")}, {admin, QStringLiteral("ann")}, false},
        opening_case{"a_second_row_with_the_administrator_name", {admin}, {admin}, true},
        opening_case{"a_name_held_by_two_rows",
                     {QStringLiteral("ann"), QStringLiteral("bob"), QStringLiteral("ann")},
                     {admin, QStringLiteral("ann"), QStringLiteral("bob")},
                     false},
        opening_case{"names_that_differ_in_letter_case_or_a_space",
                     {QStringLiteral("ann"), QStringLiteral("Ann"), QStringLiteral("a nn")},
                     {admin, QStringLiteral("ann"), QStringLiteral("Ann"), QStringLiteral("a nn")},
                     false}),
    [](const auto& info) { return std::string(info.param.name); });

// The hint shows the default password from the settings even after the stored hash has changed,
// and the changed password is the one that logs in.
TEST(login_window_hint, shows_the_default_administrator_password_setting_not_the_current_one) {
    test_program program;
    program.write_settings(QStringLiteral("[login]\ndefault_admin_password=24681357\n"));
    program.start_logged_in(admin, QStringLiteral("24681357"));
    // Replaces the administrator's stored hash directly, so the working password no longer matches
    // the one the hint shows.
    ASSERT_TRUE(
        program.execute(QStringLiteral("update [用户表] set [密码]=? where [用户名]=?"),
                        {hash_password(QStringLiteral("changed1"), hash_cost::minimal), admin}));

    re_login(program, [](login_form& form) {
        EXPECT_TRUE(form.hint->isVisible());
        EXPECT_EQ(form.hint->text(), QStringLiteral("系统管理员初始密码：24681357"));
        form.log_in({admin, QStringLiteral("changed1")});
    });
    EXPECT_EQ(program.login().operator_name, admin);
}

// The user table holds names and passwords of 10 characters at most.
TEST(login_window_boxes, take_no_more_than_10_characters) {
    test_program program;
    program.start_logged_in(admin, admin_password);
    re_login(program, [](login_form& form) {
        // Eleven characters typed into each box leave the first ten; the eleventh key event
        // changes nothing.
        form.type_name(QStringLiteral("用户名用户名用户名用户"));
        form.type_password(QStringLiteral("12345678901"));
        EXPECT_EQ(form.user_box()->text(), QStringLiteral("用户名用户名用户名用"));
        EXPECT_EQ(form.password->text(), QStringLiteral("1234567890"));
        form.click_cancel();
    });
}

// The hint passes if it is plain text, or auto text that Qt would not take for rich text; either
// way the tags show as characters.
TEST(login_window_hint, shows_a_default_password_that_looks_like_markup_as_it_stands) {
    test_program program;
    program.write_settings(QStringLiteral("[login]\ndefault_admin_password=<b>1</b>\n"));
    program.start_logged_in(admin, QStringLiteral("<b>1</b>"));

    re_login(program, [](login_form& form) {
        EXPECT_EQ(form.hint->text(), QStringLiteral("系统管理员初始密码：<b>1</b>"));
        EXPECT_TRUE(
            form.hint->textFormat() == Qt::PlainText ||
            (form.hint->textFormat() == Qt::AutoText && !Qt::mightBeRichText(form.hint->text())));
        // Logging in with the markup password shows that the administrator was seeded with the
        // setting exactly as written.
        form.log_in({admin, QStringLiteral("<b>1</b>")});
    });
    EXPECT_EQ(program.login().operator_name, admin);
}

// ---------------------------------------------------------------------------------------------
// Refused logins: one message each, and the window waits for the next try.

enum class box { user, password };
// How a try is made: a mouse click on 确定, or Enter while the focus is in the password box.
enum class trigger { click, enter_in_password_box };

struct refusal_case {
    const char* name;
    QString user;
    QString password;
    // When true, the user table is renamed away after typing and before the try, and renamed back
    // before the closing login.
    bool user_table_gone;
    trigger by;
    QString message;
    std::optional<box> focus_moves_to; // none: the focus stays where the person left it
    // Whether the password box is emptied with the message; only the wrong-password refusals empty
    // it.
    bool password_emptied;
};

void PrintTo(const refusal_case& c, std::ostream* os) {
    *os << c.name;
}

class refused_login : public ::testing::TestWithParam<refusal_case> {};

TEST_P(refused_login, shows_its_message_changes_no_login_and_lets_the_person_try_again) {
    const refusal_case& c = GetParam();
    test_program program;
    program.start_logged_in(admin, admin_password);
    add_accounts(program);
    // A copy of the login taken before the window opens, to show that a refused try changes
    // neither the operator nor the tables.
    const login_state before = program.login();
    program.ui.expect_message(c.message);

    re_login(program, [&](login_form& form) {
        form.type_name(c.user);
        form.type_password(c.password);
        // Renaming while the window is open makes the lookup fail after the window has already
        // listed its names.
        if (c.user_table_gone) {
            ASSERT_TRUE(
                program.execute(QStringLiteral("ALTER TABLE [用户表] RENAME TO [旧用户表]")));
        }
        // Where the person leaves the focus: on 确定 by clicking it, in the password box by
        // pressing Enter there.
        QWidget* left_on = form.confirm;
        if (c.by == trigger::click) {
            form.click_confirm();
        } else {
            // Enter is pressed with the focus set in the password box, as a person who has just
            // typed there would have it.
            form.password->setFocus();
            left_on = form.password;
            press_enter(form.password);
        }

        // Exactly one message is shown, the expected one, and every box shown is of the ok style.
        EXPECT_THAT(program.ui.shown_texts(), ElementsAre(c.message));
        for (const auto& shown : program.ui.shown()) {
            EXPECT_EQ(shown.style, box_style::ok);
        }
        EXPECT_TRUE(form.window.isVisible());
        EXPECT_EQ(form.user->currentText(), c.user);
        EXPECT_EQ(form.password->text(), c.password_emptied ? QString() : c.password);
        // Where no focus move is expected, the focus must stay where the try left it: on 确定 after
        // a click, or in the password box after Enter.
        QWidget* expected_focus = left_on;
        if (c.focus_moves_to == box::user) {
            expected_focus = form.user;
        } else if (c.focus_moves_to == box::password) {
            expected_focus = form.password;
        }
        EXPECT_TRUE(form.has_focus(expected_focus)) << "focus on " << form.focus_name();
        EXPECT_EQ(program.login().operator_name, before.operator_name);
        // The tables are compared in table_names_list order, so a refused try that switched any
        // one table name would fail here.
        EXPECT_EQ(table_names_list(program.login().tables), table_names_list(before.tables));

        // Renamed back before the closing log_in, which must succeed for the modal window to close
        // and the test to go on.
        if (c.user_table_gone) {
            ASSERT_TRUE(
                program.execute(QStringLiteral("ALTER TABLE [旧用户表] RENAME TO [用户表]")));
        }
        form.log_in(ann);
    });
    EXPECT_EQ(program.login().operator_name, ann.name);
}

// The cases show the order of the checks: an empty name is reported before an empty password, an
// empty password before the user table is opened, and a missing table before the password is
// checked. A prefix, a cut-short name, a leading space, or a space the stored name lacks or has
// are all refused with the same message as an unknown name.
INSTANTIATE_TEST_SUITE_P(
    cases, refused_login,
    ::testing::Values(
        refusal_case{"no_name", "", "annpw", false, trigger::click, no_name_message, box::user,
                     false},
        refusal_case{"no_name_by_enter", "", "annpw", false, trigger::enter_in_password_box,
                     no_name_message, box::user, false},
        refusal_case{"no_name_and_no_password", "", "", false, trigger::click, no_name_message,
                     box::user, false},
        refusal_case{"no_password", "ann", "", false, trigger::click, no_password_message,
                     box::password, false},
        refusal_case{"no_password_while_the_user_table_is_gone", "ann", "", true, trigger::click,
                     no_password_message, box::password, false},
        refusal_case{"the_user_table_is_gone", "ann", "annpw", true, trigger::click,
                     table_failure_message, std::nullopt, false},
        refusal_case{"the_user_table_is_gone_and_the_password_is_wrong", "ann", "nope", true,
                     trigger::click, table_failure_message, std::nullopt, false},
        refusal_case{"a_wrong_password", "ann", "nope", false, trigger::click,
                     wrong_password_message, box::password, true},
        refusal_case{"a_wrong_password_by_enter", "ann", "nope", false,
                     trigger::enter_in_password_box, wrong_password_message, box::password, true},
        refusal_case{"an_unknown_name", "carl", "annpw", false, trigger::click,
                     wrong_password_message, box::password, true},
        refusal_case{"another_accounts_password", "ann", "bobpw", false, trigger::click,
                     wrong_password_message, box::password, true},
        refusal_case{"a_name_without_the_space_it_is_stored_with", "ann", "spacedpw", false,
                     trigger::click, wrong_password_message, box::password, true},
        refusal_case{"a_name_with_a_space_it_is_not_stored_with", "a nn", "annpw", false,
                     trigger::click, wrong_password_message, box::password, true},
        refusal_case{"a_name_with_a_leading_space", " ann", "annpw", false, trigger::click,
                     wrong_password_message, box::password, true},
        refusal_case{"a_name_that_begins_a_listed_name", "an", "annpw", false, trigger::click,
                     wrong_password_message, box::password, true},
        refusal_case{"a_listed_name_cut_short", "bo", "bobpw", false, trigger::click,
                     wrong_password_message, box::password, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(refused_login, a_wrong_password_may_be_retried_any_number_of_times) {
    test_program program;
    program.start_logged_in(admin, admin_password);
    add_accounts(program);
    // Three wrong tries are registered, one message each.
    for (int i = 0; i < 3; ++i) {
        program.ui.expect_message(wrong_password_message);
    }

    re_login(program, [&](login_form& form) {
        form.type_name(ann.name);
        // Each wrong password differs from annpw by an extra character or by letter case, and each
        // is refused and emptied while the name stays.
        for (const QString& wrong :
             {QStringLiteral("x"), QStringLiteral("annpw1"), QStringLiteral("ANNPW")}) {
            form.type_password(wrong);
            form.click_confirm();
            EXPECT_TRUE(form.window.isVisible());
            EXPECT_EQ(form.user->currentText(), ann.name);
            EXPECT_EQ(form.password->text(), QString());
        }
        // The name stays in its box: only the password is typed again.
        form.type_password(ann.password);
        form.click_confirm();
    });
    // Exactly the three refusals showed a message; the right password showed none.
    EXPECT_EQ(program.ui.shown().size(), 3u);
    EXPECT_EQ(program.login().operator_name, ann.name);
}

// The accounts and password windows store a password without its blanks and invisible
// characters; the login takes it typed as it was typed there.
TEST(login, takes_a_password_typed_with_blanks_and_invisible_characters) {
    test_program program;
    program.start_logged_in(admin, admin_password);
    add_accounts(program);
    // Each form is annpw with blanks or invisible characters inside or around it, and the login
    // must take each as ann's password.
    for (const QString& typed :
         {QStringLiteral("ann pw"), QStringLiteral(" annpw\u3000"), QStringLiteral("ann\u00ADpw"),
          QStringLiteral("an\u2060npw"), QStringLiteral("\u200Eannpw\u202E")}) {
        re_login(program, [&](login_form& form) { form.log_in({ann.name, typed}); });
        EXPECT_EQ(program.login().operator_name, ann.name) << typed.toStdString();
        // Logs back in as the administrator, so that each try starts from the same login through
        // the window.
        re_login_as(program, administrator);
    }
    EXPECT_TRUE(program.ui.shown().empty());
}

TEST(login, still_takes_a_password_stored_with_an_invisible_character_by_earlier_versions) {
    test_program program;
    program.start_logged_in(admin, admin_password);
    // Earlier versions removed only the blanks before hashing.
    const QString typed = QStringLiteral("ab\u00ADcd ef");
    // The stored hash is of the password with only the blank removed and the invisible character
    // kept; typing the form with the blank must still match it.
    ASSERT_TRUE(
        program.execute(QStringLiteral("insert into [用户表] ([用户名],[密码]) values (?,?)"),
                        {QStringLiteral("old"),
                         hash_password(QStringLiteral("ab\u00ADcdef"), hash_cost::minimal)}));
    re_login(program, [&](login_form& form) { form.log_in({QStringLiteral("old"), typed}); });
    EXPECT_EQ(program.login().operator_name, QStringLiteral("old"));
    EXPECT_TRUE(program.ui.shown().empty());
}

// The administrator's first password is seeded from the settings as it is written there.
TEST(login, the_seeded_administrator_password_with_a_blank_logs_in_as_written) {
    test_program program;
    // The setting's password has an inner blank; typing it exactly as written logs in.
    program.write_settings(QStringLiteral("[login]\ndefault_admin_password=ab cd\n"));
    program.start_logged_in(admin, QStringLiteral("ab cd"));
    EXPECT_EQ(program.login().operator_name, admin);
}

// An account that an earlier version stored with an invisible character in its name keeps its
// own book: it is not the account whose name it looks like.
TEST(login, a_name_stored_with_a_format_character_keeps_its_own_book) {
    // Run under both modes: in shared mode the check is that bob's row stays hidden, and in
    // per-user mode also that the lookalike gets its own table prefix.
    for (const table_mode mode : {table_mode::shared, table_mode::per_user}) {
        test_program program;
        set_table_mode(program, mode);
        const QString lookalike = QStringLiteral("bo\u2060b");
        program.seed_users(
            {{QStringLiteral("bob"), QStringLiteral("bobpw")}, {lookalike, QStringLiteral("pw2")}});
        // bob's login gives him his tables in per-user mode.
        program.start_logged_in(QStringLiteral("bob"), QStringLiteral("bobpw"));
        // bob's ledger is bob收支表 in per-user mode and the shared 收支表 otherwise.
        const QString prefix = mode == table_mode::per_user ? QStringLiteral("bob") : QString();
        program.add_ledger_row(prefix + QStringLiteral("收支表"), "2026-01-02", "现金消费", 200, 0,
                               QStringLiteral("bob"), QStringLiteral("bob's"));

        re_login(program, [&](login_form& form) {
            form.log_in({lookalike, QStringLiteral("pw2")});
        });
        EXPECT_EQ(program.login().operator_name, lookalike);
        EXPECT_EQ(program.login().tables.ledger,
                  (mode == table_mode::per_user ? lookalike : QString()) +
                      QStringLiteral("收支表"));
        // Column 7 holds the notes, so an empty column means bob's row is not shown to the
        // lookalike account.
        EXPECT_TRUE(program.grid_column(7).isEmpty());
    }
}

// Names that the accounts window now refuses, held from an earlier version: each is found as it
// is stored and logs in to its own book, picked from the list or typed.
TEST(login, names_held_under_the_earlier_rule_on_names_still_log_in) {
    // Each name holds a character that the accounts window now refuses, and each must still be
    // found and kept exactly as stored.
    const std::vector<account> held{{QStringLiteral("Bob\uFE0F"), QStringLiteral("pw1")},
                                    {QStringLiteral("Bob\u034F"), QStringLiteral("pw2")},
                                    {QStringLiteral("\u3164"), QStringLiteral("pw3")},
                                    {QStringLiteral("\u2800"), QStringLiteral("pw4")}};
    for (const table_mode mode : {table_mode::shared, table_mode::per_user}) {
        SCOPED_TRACE(mode == table_mode::shared ? "shared" : "per-user");
        test_program program;
        set_table_mode(program, mode);
        std::vector<std::pair<QString, QString>> seeded{
            {QStringLiteral("Bob"), QStringLiteral("pw")}};
        for (const account& who : held) {
            seeded.emplace_back(who.name, who.password);
        }
        program.seed_users(seeded);
        program.start_logged_in(QStringLiteral("Bob"), QStringLiteral("pw"));
        for (const account& who : held) {
            // Each account logs in twice, once chosen from the list and once typed, and both ways
            // must give the stored name as the operator.
            for (const bool picked : {true, false}) {
                SCOPED_TRACE(picked ? "picked" : "typed");
                re_login(program, [&](login_form& form) {
                    if (picked) {
                        // The item is found by its exact text, so the chosen item is the held name
                        // and not the plain Bob listed with it.
                        form.user->setCurrentIndex(form.user->findText(who.name));
                        form.type_password(who.password);
                        form.click_confirm();
                    } else {
                        form.log_in(who);
                    }
                });
                EXPECT_EQ(program.login().operator_name, who.name);
                EXPECT_EQ(program.login().tables.ledger,
                          (mode == table_mode::per_user ? who.name : QString()) +
                              QStringLiteral("收支表"));
            }
        }
        EXPECT_TRUE(program.ui.shown().empty());
    }
}

// An account made while the tables were shared, whose tables SQLite keeps for itself once each
// user has his own: its login is refused with the accounts window's message, the window stays,
// and the current login and the tables are as they were.
TEST(refused_login, an_account_that_cannot_have_its_tables_in_the_mode) {
    const QString reserved_message =
        QStringLiteral("用户名不能以sqlite_开头，数据库保留这样的表名！");
    for (const table_mode mode : {table_mode::shared, table_mode::per_user}) {
        // Both letter cases of the prefix are checked, since SQLite treats table names without
        // regard to case.
        for (const QString& name : {QStringLiteral("SQLITE_x"), QStringLiteral("sqlite_x")}) {
            SCOPED_TRACE((mode == table_mode::shared ? "shared " : "per-user ") +
                         name.toStdString());
            test_program program;
            set_table_mode(program, mode);
            program.seed_users({{ann.name, ann.password}, {name, QStringLiteral("pw")}});
            program.start_logged_in(ann.name, ann.password);
            const auto tables_before =
                program.query(QStringLiteral("select name from MSysObjects"));
            // Only per-user mode makes tables named after the user, so only there is the login
            // refused; in shared mode it succeeds and the window closes.
            const bool refused = mode == table_mode::per_user;
            if (refused) {
                program.ui.expect_message(reserved_message);
            }
            re_login(program, [&](login_form& form) {
                form.log_in({name, QStringLiteral("pw")});
                EXPECT_EQ(form.window.isVisible(), refused);
                if (refused) {
                    EXPECT_TRUE(form.has_focus(form.user)) << form.focus_name();
                    // The refused try leaves the password in its box and moves the focus to the
                    // user box, unlike a wrong password.
                    EXPECT_EQ(form.password->text(), QStringLiteral("pw"));
                    form.click_cancel();
                }
            });
            // Every registered message was shown, so in per-user mode the reserved-name message
            // appeared.
            EXPECT_TRUE(program.ui.all_used());
            EXPECT_EQ(program.login().operator_name, refused ? ann.name : name);
            // No table was added or removed by either a refused or an accepted try.
            EXPECT_EQ(program.query(QStringLiteral("select name from MSysObjects")), tables_before);
        }
    }
}

TEST(refused_login, only_a_password_that_verifies_against_the_stored_hash_logs_in) {
    test_program program;
    program.start_logged_in(admin, admin_password);
    add_accounts(program);
    // A row whose 密码 holds the password itself, as no row ever should.
    ASSERT_TRUE(
        program.execute(QStringLiteral("insert into [用户表] ([用户名],[密码]) values (?,?)"),
                        {QStringLiteral("plain"), QStringLiteral("plainpw")}));
    // The stored hash typed as a password must be refused, as must the plain row's text, so a
    // match comes only from verifying against a hash.
    const auto stored_hash = program.query(
        QStringLiteral("select [密码] from [用户表] where [用户名]=?"), {ann.name})[0][0];
    const auto users_before = program.query(QStringLiteral("select * from [用户表]"));
    program.ui.expect_message(wrong_password_message);
    program.ui.expect_message(wrong_password_message);

    re_login(program, [&](login_form& form) {
        // Two refused tries, then ann's real password, all in one window: each log_in clears the
        // boxes first.
        form.log_in({ann.name, stored_hash});
        form.log_in({QStringLiteral("plain"), QStringLiteral("plainpw")});
        form.log_in(ann);
    });
    EXPECT_EQ(program.login().operator_name, ann.name);
    // The login writes nothing into the user table.
    EXPECT_EQ(program.query(QStringLiteral("select * from [用户表]")), users_before);
}

// ---------------------------------------------------------------------------------------------
// Keys.

TEST(login_window_keys, enter_in_the_user_box_moves_to_the_password_box_and_enter_there_logs_in) {
    test_program program;
    program.start_logged_in(admin, admin_password);
    add_accounts(program);

    re_login(program, [&](login_form& form) {
        const QStringList listed = form.listed_names();
        form.type_name(ann.name);
        form.type_password(ann.password);
        // The password box echoes one asterisk for each character typed.
        EXPECT_EQ(form.password->displayText(), QString(ann.password.size(), u'*'));
        form.user_box()->setFocus();

        // Enter in the user box only moves the focus; the window stays open and the login is still
        // the administrator's.
        press_enter(form.user_box());
        EXPECT_TRUE(form.window.isVisible());
        EXPECT_EQ(program.login().operator_name, admin);
        EXPECT_TRUE(form.has_focus(form.password));
        // A typed name is looked up, never added to the list.
        EXPECT_EQ(form.listed_names(), listed);
        EXPECT_EQ(form.user->currentText(), ann.name);

        // Enter in the password box makes the login, as a click on 确定 would.
        press_enter(form.password);
    });
    EXPECT_TRUE(program.ui.shown().empty());
    EXPECT_EQ(program.login().operator_name, ann.name);
}

struct not_leaving_case {
    const char* name;
    std::function<void(login_form&)> act;
};

void PrintTo(const not_leaving_case& c, std::ostream* os) {
    *os << c.name;
}

class login_window_stays : public ::testing::TestWithParam<not_leaving_case> {};

// Neither Esc in either box, Esc on the window nor a close request closes it, and afterwards a
// real login still works from the same window.
TEST_P(login_window_stays, open_until_one_of_its_two_buttons_is_clicked) {
    test_program program;
    program.start_logged_in(admin, admin_password);
    add_accounts(program);

    re_login(program, [&](login_form& form) {
        form.type_name(ann.name);
        form.type_password(ann.password);
        GetParam().act(form);
        EXPECT_TRUE(form.window.isVisible());
        EXPECT_EQ(program.login().operator_name, admin);
        form.log_in(ann);
    });
    EXPECT_TRUE(program.ui.shown().empty());
    EXPECT_EQ(program.login().operator_name, ann.name);
}

INSTANTIATE_TEST_SUITE_P(
    cases, login_window_stays,
    ::testing::Values(not_leaving_case{"esc_in_the_user_box",
                                       [](login_form& f) {
                                           QTest::keyClick(f.user_box(), Qt::Key_Escape);
                                       }},
                      not_leaving_case{"esc_in_the_password_box",
                                       [](login_form& f) {
                                           QTest::keyClick(f.password, Qt::Key_Escape);
                                       }},
                      not_leaving_case{"esc_on_the_window",
                                       [](login_form& f) {
                                           QTest::keyClick(&f.window, Qt::Key_Escape);
                                       }},
                      not_leaving_case{"a_close_request",
                                       [](login_form& f) {
                                           // close() returns false when the window refuses the
                                           // close request.
                                           EXPECT_FALSE(f.window.close());
                                       }}),
    [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------------------------
// Successful logins.

struct success_case {
    const char* name;
    bool per_user;
    account who;
    QString operator_name;
    QString table_prefix;
    QStringList notes;
    std::optional<QString> cash; // the operator's 结余 after the fill
};

void PrintTo(const success_case& c, std::ostream* os) {
    *os << c.name;
}

class successful_login : public ::testing::TestWithParam<success_case> {};

TEST_P(successful_login, replaces_operator_tables_and_grid) {
    const success_case& c = GetParam();
    test_program program;
    if (c.per_user) {
        use_per_user_tables(program);
    }
    // Gives the fake operating system a tray, so that the tray icon's hiding and showing can be
    // checked.
    program.os.tray = true;
    program.start_logged_in(admin, admin_password);
    add_accounts_and_books(program);
    // Each case replaces bob's login.
    re_login_as(program, bob);
    ASSERT_EQ(program.login().operator_name, bob.name);
    ASSERT_THAT(program.grid_column(7), ElementsAre(QStringLiteral("b1")));
    // Browse mode and a remembered grid row of 1 are set before the switch, and the new login must
    // carry both over.
    program.login().mode = grid_mode::browse;
    program.login().remembered_grid_row = 1;

    re_login(program, [&](login_form& form) {
        // The tray icon is hidden while the login window is open.
        EXPECT_FALSE(program.window().托盘图标->isVisible());
        form.log_in(c.who);
    });

    EXPECT_FALSE(program.ui.program_ended());
    const login_state& login = program.login();
    EXPECT_EQ(login.operator_name, c.operator_name);
    EXPECT_EQ(table_names_list(login.tables), expected_tables(c.table_prefix));
    EXPECT_EQ(program.grid_column(7), c.notes);
    // The grid holds one row besides the data rows; ann's three rows, for example, give 4.
    EXPECT_EQ(program.ctx().grid->row_count(), c.notes.size() + 1);
    EXPECT_EQ(login.loaded_row_count, c.notes.size());
    EXPECT_TRUE(login.grid_built);
    EXPECT_EQ(login.mode, grid_mode::browse);
    EXPECT_EQ(login.remembered_grid_row, 1);
    EXPECT_TRUE(program.window().托盘图标->isVisible());
    // Only the cases with a value check the cash table; std::nullopt skips the check.
    if (c.cash) {
        EXPECT_EQ(cash_balance(program, login.tables.cash, login.operator_name), *c.cash);
    }
}

// ann's notes in the order the grid shows them: both 2026-01-01 rows before the 2026-01-02 one,
// the reverse of the order they were added.
const QStringList ann_rows{QStringLiteral("a1big"), QStringLiteral("a1neg"), QStringLiteral("a2")};

// ann's 12 is 5 − 3 + 10 from her three rows, her cash row having started at 0; the
// administrator's 2 comes from the single z row.
INSTANTIATE_TEST_SUITE_P(
    cases, successful_login,
    ::testing::Values(
        success_case{"ann_with_shared_tables", false, ann, "ann", "", ann_rows, "12"},
        success_case{"ann_with_tables_per_user", true, ann, "ann", "ann", ann_rows, "12"},
        // The name is looked up with its space; the operator is the name without it.
        success_case{"a_name_typed_with_an_inner_space", true, spaced_ann, "ann", "ann", ann_rows,
                     "12"},
        // Typed, not chosen: the longer name listed before it keeps out.
        success_case{"a_name_that_begins_a_listed_name", false, an, "an", "", {}, std::nullopt},
        success_case{"the_administrator_with_shared_tables_sees_every_row",
                     false,
                     administrator,
                     admin,
                     "",
                     {"a1big", "b1", "a1neg", "a2", "z"},
                     std::nullopt},
        success_case{"the_administrator_with_tables_per_user_has_no_book",
                     true,
                     administrator,
                     admin,
                     admin,
                     {},
                     std::nullopt},
        // The administrator's view goes by the name as typed, not by the operator.
        success_case{"the_administrator_name_typed_with_a_space_with_shared_tables",
                     false,
                     spaced_admin,
                     admin,
                     "",
                     {"z"},
                     "2"},
        success_case{"the_administrator_name_typed_with_a_space_with_tables_per_user",
                     true,
                     spaced_admin,
                     admin,
                     admin,
                     {"z"},
                     "2"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(cancelled_re_login, keeps_the_login_and_the_program_and_still_provisions_new_users) {
    test_program program;
    use_per_user_tables(program);
    program.os.tray = true;
    program.start_logged_in(admin, admin_password);
    add_accounts_and_books(program);
    re_login_as(program, ann);
    ASSERT_EQ(program.grid_column(7), ann_rows);
    const login_state before = program.login();
    // carl is added while ann is logged in, so his per-user tables exist only if provisioning runs
    // after the window closes.
    program.add_user(QStringLiteral("carl"), QStringLiteral("carlpw"));
    program.ui.expect_message(wrong_password_message);

    re_login(program, [&](login_form& form) {
        // A refused try followed by a cancel: the message is shown once, and then the window
        // closes with ann's login kept.
        form.log_in({bob.name, QStringLiteral("nope")});
        form.click_cancel();
    });

    EXPECT_FALSE(program.ui.program_ended());
    const login_state& login = program.login();
    EXPECT_EQ(login.operator_name, ann.name);
    EXPECT_EQ(table_names_list(login.tables), expected_tables(QStringLiteral("ann")));
    EXPECT_EQ(program.grid_column(7), ann_rows);
    EXPECT_EQ(login.loaded_row_count, before.loaded_row_count);
    EXPECT_EQ(login.grid_built, before.grid_built);
    // The working database stays in use: nothing packed.
    EXPECT_TRUE(QFile::exists(program.path(QStringLiteral("Data/FV-tlk/Tolvik.mdb"))));
    // The tray icon went when the window opened and does not come back with a cancel.
    EXPECT_FALSE(program.window().托盘图标->isVisible());
    // Table provisioning ran after the window closed.
    for (const QString& table : expected_tables(QStringLiteral("carl"))) {
        EXPECT_TRUE(table_exists(program, table)) << table.toStdString();
    }
    // carl's new cash row starts at 0, written with the operator name carl.
    EXPECT_EQ(cash_balance(program, QStringLiteral("carl现金表"), QStringLiteral("carl")), "0");
}

} // namespace
} // namespace fenvara::testing
