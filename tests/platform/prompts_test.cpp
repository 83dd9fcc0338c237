#include "platform/prompts.h"

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <utility>
#include <vector>

namespace fenvara::testing {
namespace {

struct enter_case {
    const char* name;
    box_style style;
    box_default default_button;
    Qt::Key key;
    box_answer answer;
};

void PrintTo(const enter_case& c, std::ostream* out) {
    *out << c.name;
}

class key_on_a_question : public ::testing::TestWithParam<enter_case> {};

// A question whose safe answer is the second button must not be confirmed by a hasty Enter.
TEST_P(key_on_a_question, answers_with_the_default_button_or_the_escape) {
    const enter_case& c = GetParam();
    QString shown;
    QTimer::singleShot(0, [&shown, key = c.key] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        shown = box->text();
        QTest::keyClick(box, key);
    });
    qt_prompts ui;
    EXPECT_EQ(ui.message_box(QStringLiteral("确定？"), c.style, std::nullopt, c.default_button),
              c.answer);
    EXPECT_EQ(shown, QStringLiteral("确定？"));
}

INSTANTIATE_TEST_SUITE_P(
    cases, key_on_a_question,
    ::testing::Values(enter_case{"ok_cancel_enter", box_style::ok_cancel_question,
                                 box_default::first, Qt::Key_Return, box_answer::ok},
                      enter_case{"ok_cancel_cancel_first_enter", box_style::ok_cancel_question,
                                 box_default::second, Qt::Key_Return, box_answer::cancel},
                      enter_case{"ok_cancel_escape", box_style::ok_cancel_question,
                                 box_default::first, Qt::Key_Escape, box_answer::cancel},
                      enter_case{"yes_no_enter", box_style::yes_no_question, box_default::first,
                                 Qt::Key_Return, box_answer::yes},
                      enter_case{"yes_no_no_first_enter", box_style::yes_no_question,
                                 box_default::second, Qt::Key_Return, box_answer::no},
                      enter_case{"yes_no_escape", box_style::yes_no_question, box_default::first,
                                 Qt::Key_Escape, box_answer::no}),
    [](const auto& info) { return std::string(info.param.name); });

// A new login ends the boxes that the windows of the last one still have open: each closes and
// answers as its Cancel, whatever a person would have pressed; a box shown afterwards is answered
// as usual.
TEST(message_box, ended_by_a_new_login_closes_and_answers_as_its_cancel) {
    const std::vector<std::pair<box_style, box_answer>> cases{
        {box_style::ok_cancel_question, box_answer::cancel},
        {box_style::yes_no_question, box_answer::no},
        {box_style::ok, box_answer::ok},
    };
    for (const auto& [style, cancel] : cases) {
        qt_prompts ui;
        QTimer::singleShot(0, [&ui] {
            ASSERT_NE(qobject_cast<QMessageBox*>(QApplication::activeModalWidget()), nullptr);
            ui.end_open_questions();
        });
        EXPECT_EQ(ui.message_box(QStringLiteral("确定？"), style), cancel)
            << static_cast<int>(style);
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);

        QTimer::singleShot(0, [] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            QTest::keyClick(box, Qt::Key_Return);
        });
        EXPECT_EQ(ui.message_box(QStringLiteral("确定？"), style),
                  style == box_style::yes_no_question ? box_answer::yes : box_answer::ok);
    }
}

// A box asked while another one is open: both end, the inner one first.
TEST(message_box, ended_by_a_new_login_closes_every_open_box) {
    qt_prompts ui;
    box_answer inner = box_answer::ok;
    QTimer::singleShot(0, [&ui, &inner] {
        QTimer::singleShot(0, [&ui] { ui.end_open_questions(); });
        inner = ui.message_box(QStringLiteral("里面？"), box_style::ok_cancel_question);
    });
    EXPECT_EQ(ui.message_box(QStringLiteral("外面？"), box_style::yes_no_question), box_answer::no);
    EXPECT_EQ(inner, box_answer::cancel);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

// Typed data in a message is shown as typed: a bank "<h1>B</h1>" and a card "<img src=...>" in
// the deposit question are not markup that hides the card number from the person who answers.
TEST(message_box, shows_its_text_as_plain_text_in_every_style) {
    const QString text =
        QStringLiteral("确认要将 5 元现金存入【<h1>B</h1>】卡号为[<img src=/etc/hosts>]的帐户吗？");
    for (const box_style style : {box_style::ok, box_style::ok_question,
                                  box_style::ok_cancel_question, box_style::yes_no_question}) {
        Qt::TextFormat format = Qt::AutoText;
        QString label_text;
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            const auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
            ASSERT_NE(label, nullptr);
            format = label->textFormat();
            label_text = label->text();
            QTest::keyClick(box, Qt::Key_Escape);
        });
        qt_prompts ui;
        ui.message_box(text, style, std::nullopt, box_default::first);
        EXPECT_EQ(format, Qt::PlainText) << static_cast<int>(style);
        EXPECT_EQ(label_text, text);
    }
}

} // namespace
} // namespace fenvara::testing
