#include "platform/prompts.h"

#include <QApplication>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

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

} // namespace
} // namespace fenvara::testing
