/*
 * Tests the password-change window that the main window's menu opens, driving it through a
 * test_program that seeds users, logs in, scripts expected message boxes and reads back the user
 * table. password_form looks up each control by object name once. Each test opens the window with
 * with_password_window, works it inside a steps lambda, then checks the shown messages and the
 * stored rows. Tests register the message they expect with expect_message before the window is
 * opened. Two parameterized suites cover refused changes, each with its message, focused box and
 * box contents, and accepted changes made by a click or by Enter.
 */
#include "support/accessibility.h"
#include "support/book_fixture.h"
#include "users/users_fixture.h"

#include <QLabel>
#include <gmock/gmock.h>

namespace fenvara::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Compared against what program.ui shows: changed_message after a stored change,
// change_failed_message when the update reaches no row.
const QString changed_message = QStringLiteral("密码修改成功！");
const QString change_failed_message = QStringLiteral("密码修改失败！");
// ann and ann_password are the operator and password used by start_as_ann and by most tests.
const QString ann = QStringLiteral("ann");
const QString ann_password = QStringLiteral("annpw");

// The password window as a person meets it: its controls found by name.
class password_form {
public:
    // Each pointer is null when the window has no descendant of that type and object name. The
    // controls stay owned by the window, which must outlive the form.
    explicit password_form(QDialog& window)
        : window(window), user(window.findChild<QLabel*>(QStringLiteral("标签_用户名"))),
          old_password(window.findChild<QLineEdit*>(QStringLiteral("编辑框_原密码"))),
          new_password(window.findChild<QLineEdit*>(QStringLiteral("编辑框_新密码"))),
          confirmation(window.findChild<QLineEdit*>(QStringLiteral("编辑框_新密码确认"))),
          change(window.findChild<QPushButton*>(QStringLiteral("按钮_确定修改"))),
          leave(window.findChild<QPushButton*>(QStringLiteral("按钮_退出修改"))) {}

    // fill, texts and the tests dereference the pointers directly, so they rely on this holding.
    bool complete() const {
        return user != nullptr && old_password != nullptr && new_password != nullptr &&
               confirmation != nullptr && change != nullptr && leave != nullptr;
    }

    // Boxes are filled in the order old, new, confirmation, the same order texts() reports and
    // refusal_case::texts_after lists.
    void fill(const QString& old_text, const QString& new_text, const QString& again) const {
        retype(old_password, old_text);
        retype(new_password, new_text);
        retype(confirmation, again);
    }

    QStringList texts() const {
        return {old_password->text(), new_password->text(), confirmation->text()};
    }

    void leave_window() const { QTest::mouseClick(leave, Qt::LeftButton); }

    QDialog& window;
    QLabel* user;
    QLineEdit* old_password;
    QLineEdit* new_password;
    QLineEdit* confirmation;
    QPushButton* change;
    QPushButton* leave;
};

using password_steps = std::function<void(password_form&)>;

// 修改密码 from the main window's menu, with the window worked by the steps and then left through
// 退出修改 when it is still open.
void with_password_window(test_program& program, password_steps steps) {
    with_window<password_form>(program, QStringLiteral("password_window"),
                               QStringLiteral("修改密码"), std::move(steps));
}

// ann logged in; bob shares no password with her.
void start_as_ann(test_program& program) {
    program.seed_users({{ann, ann_password}, {QStringLiteral("bob"), QStringLiteral("bobpw")}});
    program.start_logged_in(ann, ann_password);
}

// Every password a row may hold in these tests, passed to user_rows for each check of the table.
const QStringList candidates{ann_password, QStringLiteral("bobpw"), QStringLiteral("newpw"),
                             admin_password};

TEST(password_window, opens_on_the_new_password_with_the_operator_shown) {
    test_program program;
    start_as_ann(program);

    with_password_window(program, [](password_form& form) {
        EXPECT_EQ(form.window.windowTitle(), QStringLiteral("用户密码修改"));
        EXPECT_THAT(nameless_controls(form.window), IsEmpty());
        EXPECT_EQ(form.user->text(), ann);
        // focus_name is streamed so a failure shows which control held the focus.
        EXPECT_TRUE(focus_is_on(form.window, form.new_password)) << focus_name(form.window);
        QStringList captions;
        // Every label is collected, the user label included. IsSupersetOf lets extra captions pass
        // while requiring all five listed ones.
        for (const QLabel* label : form.window.findChildren<QLabel*>()) {
            captions << label->text();
        }
        EXPECT_THAT(captions, ::testing::IsSupersetOf(
                                  {QStringLiteral("用户名:"), QStringLiteral("原密码:"),
                                   QStringLiteral("↓ 用户密码修改为 ↓"), QStringLiteral("新密码:"),
                                   QStringLiteral("新密码确认：:")}));
        for (QLineEdit* box : {form.old_password, form.new_password, form.confirmation}) {
            EXPECT_EQ(box->echoMode(), QLineEdit::Password);
            EXPECT_EQ(box->text(), QString());
            // A password holds 10 characters.
            type_text(box, QStringLiteral("abcdefghijkl"));
            // Twelve typed characters leave only the first ten, so "kl" is dropped.
            EXPECT_EQ(box->text(), QStringLiteral("abcdefghij"));
        }
    });
}

// The name must be shown as the text it is, not rendered as underlined markup.
TEST(password_window, shows_an_operator_name_that_looks_like_markup_as_it_stands) {
    test_program program;
    const QString name = QStringLiteral("<u>u</u>");
    program.seed_users({{name, ann_password}});
    program.start_logged_in(name, ann_password);

    with_password_window(program, [&](password_form& form) {
        EXPECT_EQ(form.user->text(), name);
        // PlainText always passes. AutoText passes only when Qt does not judge the name to be rich
        // text.
        EXPECT_TRUE(form.user->textFormat() == Qt::PlainText ||
                    (form.user->textFormat() == Qt::AutoText && !Qt::mightBeRichText(name)));
    });
}

// ---------------------------------------------------------------------------------------------
// The six tests, in order: the first that fails speaks, clears and moves the focus.

enum class box { old_password, new_password, confirmation };

// name labels the test and its printout. focus is the box that must hold the focus after the
// refusal. texts_after is what the three boxes must then contain.
struct refusal_case {
    const char* name;
    QString old_text;
    QString new_text;
    QString again;
    QString message;
    box focus;
    QStringList texts_after; // old, new, confirmation
};

// Lets googletest print a case by its name rather than by its raw bytes.
void PrintTo(const refusal_case& c, std::ostream* os) {
    *os << c.name;
}

class a_refused_change : public ::testing::TestWithParam<refusal_case> {};

TEST_P(a_refused_change, shows_its_message_and_keeps_the_old_password) {
    const refusal_case& c = GetParam();
    test_program program;
    start_as_ann(program);
    program.ui.expect_message(c.message);

    with_password_window(program, [&](password_form& form) {
        form.fill(c.old_text, c.new_text, c.again);
        QTest::mouseClick(form.change, Qt::LeftButton);
        // Exactly one message must appear, the case's own, so no later check speaks as well.
        EXPECT_THAT(program.ui.shown_texts(), ElementsAre(c.message));
        EXPECT_EQ(program.ui.shown().at(0).style, box_style::ok);
        EXPECT_TRUE(form.window.isVisible());
        // The refusal leaves the window open, and the boxes keep or lose text as the case says.
        EXPECT_EQ(form.texts(), c.texts_after);
        QWidget* focus = c.focus == box::old_password   ? form.old_password
                         : c.focus == box::new_password ? form.new_password
                                                        : form.confirmation;
        EXPECT_TRUE(focus_is_on(form.window, focus)) << focus_name(form.window);
    });
    // However the change was refused, no row changes: ann keeps ann_password and bob keeps bobpw.
    EXPECT_THAT(user_rows(program, candidates),
                ElementsAre(std::pair{admin, admin_password}, std::pair{ann, ann_password},
                            std::pair{QStringLiteral("bob"), QStringLiteral("bobpw")}));
}

// Several cases share a message, because a box of only spaces counts as empty: no_old answers both
// "" and "  ", and no_new answers "" and "   ".
const QString no_old = QStringLiteral("请输入原密码！");
const QString wrong_old = QStringLiteral("原密码不正确不能进行新密码修改操作！");
const QString no_new = QStringLiteral("请输入新密码！");
const QString no_again = QStringLiteral("请输入确认密码！");
const QString mismatch = QStringLiteral("两次输入的密码不一致请检查后重新输入！");
const QString same_as_old = QStringLiteral("你输入的密码和原密码相同，如想更改请输入其他密码！");

// Checks run in order, so each case fills the boxes before its own check correctly. bobpw is
// refused as ann's old password because it is bob's. A differing confirmation clears only the
// confirmation box and focuses it. Spaces are removed from the new password before it is compared,
// so "ann pw " becomes "annpw", matches the old password, and clears both new boxes with the focus
// on the new one. Each test is named after the case's name field.
INSTANTIATE_TEST_SUITE_P(
    cases, a_refused_change,
    ::testing::Values(
        refusal_case{"no_old_password", "", "", "", no_old, box::old_password, {"", "", ""}},
        refusal_case{"an_old_password_of_spaces",
                     "  ",
                     "newpw",
                     "newpw",
                     no_old,
                     box::old_password,
                     {"  ", "newpw", "newpw"}},
        refusal_case{"a_wrong_old_password",
                     "bobpw",
                     "newpw",
                     "newpw",
                     wrong_old,
                     box::old_password,
                     {"bobpw", "newpw", "newpw"}},
        refusal_case{"no_new_password",
                     "annpw",
                     "",
                     "newpw",
                     no_new,
                     box::new_password,
                     {"annpw", "", "newpw"}},
        refusal_case{"a_new_password_of_spaces",
                     "annpw",
                     "   ",
                     "   ",
                     no_new,
                     box::new_password,
                     {"annpw", "   ", "   "}},
        refusal_case{"no_confirmation",
                     "annpw",
                     "newpw",
                     "",
                     no_again,
                     box::confirmation,
                     {"annpw", "newpw", ""}},
        refusal_case{"a_confirmation_that_differs",
                     "annpw",
                     "newpw",
                     "newpx",
                     mismatch,
                     box::confirmation,
                     {"annpw", "newpw", ""}},
        refusal_case{"a_confirmation_that_differs_by_a_space",
                     "annpw",
                     "newpw",
                     "new pw",
                     mismatch,
                     box::confirmation,
                     {"annpw", "newpw", ""}},
        refusal_case{"the_old_password_again",
                     "annpw",
                     "annpw",
                     "annpw",
                     same_as_old,
                     box::new_password,
                     {"annpw", "", ""}},
        refusal_case{"the_old_password_with_spaces",
                     "annpw",
                     "ann pw ",
                     "ann pw ",
                     same_as_old,
                     box::new_password,
                     {"annpw", "", ""}}),
    [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------------------------
// A change that goes through, and what the login then accepts.

enum class trigger { click, enter_in_confirmation };

class a_change : public ::testing::TestWithParam<trigger> {};

// "new pw" is typed twice. The row shows "newpw", so the spaces are removed before storing, and a
// successful change closes the window.
TEST_P(a_change, stores_the_new_password_without_spaces_and_only_it_logs_in) {
    test_program program;
    start_as_ann(program);
    program.ui.expect_message(changed_message);

    with_password_window(program, [&](password_form& form) {
        form.fill(ann_password, QStringLiteral("new pw"), QStringLiteral("new pw"));
        if (GetParam() == trigger::click) {
            QTest::mouseClick(form.change, Qt::LeftButton);
        } else {
            // Enter in the confirmation box submits the change. The Enter test further down shows
            // that Enter in the other boxes does not.
            press_enter(form.confirmation);
        }
        EXPECT_FALSE(form.window.isVisible());
    });
    EXPECT_THAT(user_rows(program, candidates),
                ElementsAre(std::pair{admin, admin_password}, std::pair{ann, QString("newpw")},
                            std::pair{QStringLiteral("bob"), QStringLiteral("bobpw")}));

    // ann's old password is refused, bob's still passes, and ann's new one passes and makes her
    // the operator.
    try_login(program, ann, ann_password, false);
    try_login(program, QStringLiteral("bob"), QStringLiteral("bobpw"), true);
    try_login(program, ann, QStringLiteral("newpw"), true);
    EXPECT_EQ(program.login().operator_name, ann);
}

INSTANTIATE_TEST_SUITE_P(cases, a_change,
                         ::testing::Values(trigger::click, trigger::enter_in_confirmation),
                         [](const auto& info) {
                             // The suffixes "click" and "enter" name the two instantiated tests.
                             return info.param == trigger::click ? "click" : "enter";
                         });

// The old password is cleaned as the login cleans it; the change goes to the operator of the
// login, whatever the window shows.
TEST(password_window, takes_the_old_password_as_the_login_does_and_changes_the_operators_own) {
    // Both texts must clean to annpw. The first holds a space, the second a soft hyphen (U+00AD)
    // and a trailing space.
    for (const QString& old_text : {QStringLiteral("ann pw"), QStringLiteral("ann\u00ADpw ")}) {
        test_program program;
        start_as_ann(program);
        program.ui.expect_message(changed_message);
        with_password_window(program, [&](password_form& form) {
            // The label is changed to bob, yet bob's row stays bobpw, so the change follows the
            // logged-in operator rather than the label.
            form.user->setText(QStringLiteral("bob"));
            form.fill(old_text, QStringLiteral("newpw"), QStringLiteral("newpw"));
            QTest::mouseClick(form.change, Qt::LeftButton);
        });
        // The old text is streamed so a failure shows which of the two inputs failed.
        EXPECT_TRUE(program.ui.all_used()) << old_text.toStdString();
        EXPECT_THAT(user_rows(program, candidates),
                    ElementsAre(std::pair{admin, admin_password}, std::pair{ann, QString("newpw")},
                                std::pair{QStringLiteral("bob"), QStringLiteral("bobpw")}));
    }
}

// A screen reader can trigger 重新登录 while the modal window is open: the window of ann's login
// goes, and it changes no password under bob's.
TEST(password_window, closes_when_another_login_begins) {
    test_program program;
    start_as_ann(program);
    with_password_window(program, [&](password_form& form) {
        form.fill(ann_password, QStringLiteral("newpw"), QStringLiteral("newpw"));
        // bob's login is scripted before the trigger because triggering 重新登录 starts the login that
        // consumes it.
        program.script_login(QStringLiteral("bob"), QStringLiteral("bobpw"));
        program.window().findChild<QAction*>(QStringLiteral("重新登录"))->trigger();
        EXPECT_EQ(program.login().operator_name, QStringLiteral("bob"));
        // ann's window is gone, so the filled change can never be applied while bob is the
        // operator.
        EXPECT_FALSE(form.window.isVisible());
    });
    EXPECT_TRUE(program.ui.all_used());
    EXPECT_THAT(user_rows(program, candidates),
                ElementsAre(std::pair{admin, admin_password}, std::pair{ann, ann_password},
                            std::pair{QStringLiteral("bob"), QStringLiteral("bobpw")}));
}

// Enter in the old password box moves nothing, and Enter in the new password box only moves to the
// confirmation. Neither shows a message or closes the window.
TEST(password_window, enter_moves_from_the_new_password_to_its_confirmation) {
    test_program program;
    start_as_ann(program);

    with_password_window(program, [&](password_form& form) {
        form.old_password->setFocus();
        press_enter(form.old_password);
        EXPECT_TRUE(focus_is_on(form.window, form.old_password)) << focus_name(form.window);
        form.new_password->setFocus();
        press_enter(form.new_password);
        EXPECT_TRUE(focus_is_on(form.window, form.confirmation)) << focus_name(form.window);
        EXPECT_THAT(program.ui.shown_texts(), IsEmpty());
        EXPECT_TRUE(form.window.isVisible());
    });
}

// The administrator's change is stored like anyone's, while the login window's hint keeps its
// fixed text.
TEST(password_window, the_administrator_changes_the_own_password_and_the_hint_stays) {
    test_program program;
    program.start_logged_in(admin, admin_password);
    program.ui.expect_message(changed_message);
    with_password_window(program, [](password_form& form) {
        EXPECT_EQ(form.user->text(), admin);
        form.fill(admin_password, QStringLiteral("newpw"), QStringLiteral("newpw"));
        QTest::mouseClick(form.change, Qt::LeftButton);
    });

    // The handler is registered before 重新登录 is triggered, because the login window is modal and
    // must be answered while the trigger runs.
    program.ui.on_modal(QStringLiteral("login_window"), [](QDialog& window) {
        auto& login = static_cast<login_window&>(window);
        EXPECT_TRUE(login.透明标签_密码提示->isVisible());
        EXPECT_EQ(login.透明标签_密码提示->text(), QStringLiteral("系统管理员初始密码：12345678"));
        log_in_through(login, admin, QStringLiteral("newpw"));
    });
    program.window().findChild<QAction*>(QStringLiteral("重新登录"))->trigger();
    EXPECT_EQ(program.login().operator_name, admin);
    // After the change, the administrator's old password no longer logs in.
    try_login(program, admin, admin_password, false);
}

// The row named ann is renamed between filling the boxes and clicking, so the update matches no
// row.
TEST(password_window, a_change_that_reaches_no_row_fails_and_keeps_the_window) {
    test_program program;
    start_as_ann(program);
    program.ui.expect_message(change_failed_message);

    with_password_window(program, [&](password_form& form) {
        form.fill(ann_password, QStringLiteral("newpw"), QStringLiteral("newpw"));
        // The row is renamed by other means while the window is open.
        ASSERT_TRUE(program.execute(
            QStringLiteral("update [用户表] set [用户名]='anne' where [用户名]=?"), {ann}));
        QTest::mouseClick(form.change, Qt::LeftButton);
        // The failure keeps the window open with all three boxes as typed. The message is
        // change_failed_message, not wrong_old.
        EXPECT_TRUE(form.window.isVisible());
        EXPECT_EQ(form.texts(),
                  (QStringList{ann_password, QStringLiteral("newpw"), QStringLiteral("newpw")}));
    });
    // The renamed row keeps ann's old password, and no row was created for ann.
    EXPECT_THAT(user_rows(program, candidates),
                ElementsAre(std::pair{admin, admin_password},
                            std::pair{QStringLiteral("anne"), ann_password},
                            std::pair{QStringLiteral("bob"), QStringLiteral("bobpw")}));
}

// The row "a nn" is seeded and used to log in, but the operator shown is ann.
TEST(password_window, an_operator_without_a_row_of_that_name_has_no_old_password_to_match) {
    test_program program;
    // Written by other means with a space: the login finds it, the operator loses the space.
    program.seed_users({{QStringLiteral("a nn"), ann_password}});
    program.start_logged_in(QStringLiteral("a nn"), ann_password);
    program.ui.expect_message(wrong_old);

    with_password_window(program, [&](password_form& form) {
        EXPECT_EQ(form.user->text(), ann);
        form.fill(ann_password, QStringLiteral("newpw"), QStringLiteral("newpw"));
        // No row is named ann, so the old password cannot be matched and wrong_old is shown.
        QTest::mouseClick(form.change, Qt::LeftButton);
    });
    // Only the administrator and "a nn" rows exist, and "a nn" keeps its password.
    EXPECT_THAT(user_rows(program, candidates),
                ElementsAre(std::pair{admin, admin_password},
                            std::pair{QStringLiteral("a nn"), ann_password}));
}

} // namespace
} // namespace fenvara::testing
