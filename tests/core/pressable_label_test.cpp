// Labels that act as buttons, as an assistive tool meets them: announced as buttons, and worked
// through the press action instead of the mouse.

#include "core/pressable_label.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>
#include <memory>
#include <ostream>

namespace fenvara::testing {
namespace {

// Counts the left-button releases that reach a label, the event on which the windows act.
class release_counter final : public QObject {
public:
    // Counts releases only; presses and other events pass uncounted.
    int releases = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::MouseButtonRelease) {
            ++releases;
        }
        // Returns the base result, so the release still reaches the label after it is counted.
        return QObject::eventFilter(watched, event);
    }
};

struct pressable_label_test : ::testing::Test {
    QWidget window;
    QLabel* label = new QLabel(QStringLiteral("← 点我存款 →"), &window);
    release_counter counter;

    void SetUp() override {
        label->setGeometry(10, 10, 108, 24);
        label->setAccessibleName(QStringLiteral("点我存款"));
        label->installEventFilter(&counter);
    }
};

TEST_F(pressable_label_test, is_announced_as_a_button_whose_press_clicks_it_once) {
    // The label's interface was already made when its caption and name were set.
    ASSERT_NE(QAccessible::queryAccessibleInterface(label), nullptr);
    // Called after the interface exists, so the role must change on an interface that was already
    // made.
    make_pressable_for_readers(*label);

    QAccessibleInterface* access = QAccessible::queryAccessibleInterface(label);
    ASSERT_NE(access, nullptr);
    EXPECT_EQ(access->role(), QAccessible::Button);
    EXPECT_EQ(access->text(QAccessible::Name), QStringLiteral("点我存款"));
    QAccessibleActionInterface* actions = access->actionInterface();
    ASSERT_NE(actions, nullptr);
    // The press is the only action offered.
    EXPECT_EQ(actions->actionNames(), QStringList{QAccessibleActionInterface::pressAction()});

    // The press returns before the click is handled, which may open a modal message box.
    actions->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(counter.releases, 0);
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(counter.releases, 1);
    // An unknown action name posts nothing, so the count stays at 1.
    actions->doAction(QStringLiteral("unknown"));
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(counter.releases, 1);
}

TEST_F(pressable_label_test, a_plain_label_stays_text_without_a_press) {
    // A second label in the same window shows that only the label passed in becomes pressable.
    QLabel plain(QStringLiteral("说明"), &window);
    make_pressable_for_readers(*label);
    QAccessibleInterface* access = QAccessible::queryAccessibleInterface(&plain);
    ASSERT_NE(access, nullptr);
    EXPECT_EQ(access->role(), QAccessible::StaticText);
    const QAccessibleActionInterface* actions = access->actionInterface();
    EXPECT_TRUE(actions == nullptr ||
                !actions->actionNames().contains(QAccessibleActionInterface::pressAction()));
}

TEST_F(pressable_label_test, a_press_whose_click_closes_the_labels_window_ends_there) {
    // A 返回 label deletes its window on the click; the release that follows finds no label.
    auto owner = std::make_unique<QWidget>();
    auto* back = new QLabel(QStringLiteral("返回"), owner.get());
    back->setGeometry(0, 0, 39, 24);
    make_pressable_for_readers(*back);
    struct closer final : QObject {
        std::unique_ptr<QWidget>* owner;
        // Deletes the window on the press and consumes the press, so no label remains for the
        // release.
        bool eventFilter(QObject*, QEvent* event) override {
            if (event->type() == QEvent::MouseButtonPress) {
                owner->reset();
                return true;
            }
            return false;
        }
    } close_on_press;
    close_on_press.owner = &owner;
    back->installEventFilter(&close_on_press);
    // Becomes null once the label is deleted with its window.
    const QPointer<QLabel> watched = back;
    QAccessible::queryAccessibleInterface(back)->actionInterface()->doAction(
        QAccessibleActionInterface::pressAction());
    QCoreApplication::sendPostedEvents();
    // The press ran to its end without touching the deleted label.
    EXPECT_EQ(owner, nullptr);
    EXPECT_TRUE(watched.isNull());
}

// --- the keyboard ------------------------------------------------------------------------------

struct key_case {
    const char* name;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    int releases;
};

void PrintTo(const key_case& c, std::ostream* os) {
    *os << c.name;
}

class key_on_a_label : public pressable_label_test,
                       public ::testing::WithParamInterface<key_case> {};

TEST_P(key_on_a_label, presses_it_on_space_and_enter_only) {
    const key_case& c = GetParam();
    make_pressable_by_keyboard(*label);
    window.show();
    label->setFocus();
    QTest::keyClick(label, c.key, c.modifiers);
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(counter.releases, c.releases);
}

// Plain Space, Return and keypad Enter press the label. A letter, Control+Space and Alt+Return do
// not.
INSTANTIATE_TEST_SUITE_P(
    keys, key_on_a_label,
    ::testing::Values(key_case{"space", Qt::Key_Space, Qt::NoModifier, 1},
                      key_case{"return", Qt::Key_Return, Qt::NoModifier, 1},
                      key_case{"keypad_enter", Qt::Key_Enter, Qt::KeypadModifier, 1},
                      key_case{"a_letter", Qt::Key_A, Qt::NoModifier, 0},
                      key_case{"control_space", Qt::Key_Space, Qt::ControlModifier, 0},
                      key_case{"alt_return", Qt::Key_Return, Qt::AltModifier, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// Reached with Tab from the control before it, it shows a frame that it does not show otherwise.
TEST_F(pressable_label_test, is_reached_with_tab_and_shows_a_focus_frame) {
    auto* before = new QLineEdit(&window);
    before->setGeometry(10, 40, 100, 22);
    QWidget::setTabOrder(before, label);
    make_pressable_by_keyboard(*label);
    window.show();
    // The window must be active for Tab to move focus between its children.
    QApplication::setActiveWindow(&window);
    before->setFocus();
    // Grabbed while the line edit has focus, as the picture to compare against once Tab reaches
    // the label.
    const QImage unfocused = label->grab().toImage();

    QTest::keyClick(before, Qt::Key_Tab);
    ASSERT_TRUE(label->hasFocus());
    EXPECT_NE(label->grab().toImage(), unfocused);
    QTest::keyClick(label, Qt::Key_Space);
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(counter.releases, 1);
}

} // namespace
} // namespace fenvara::testing
