// Every window as a screen reader meets it: no focusable or clickable control without a name.

#include "app/about_window.h"
#include "book/entry_window.h"
#include "core/ledger_grid.h"
#include "core/ledger_view.h"
#include "query/query_window.h"
#include "support/accessibility.h"
#include "support/book_fixture.h"
#include "users/login_window.h"

#include <QAccessible>
#include <QAction>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <ostream>

// Lets googletest print a QString in a failed expectation as its UTF-8 text in quotes; it stays
// outside the namespaces so that argument-dependent lookup finds it for a QString.
static void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}

namespace fenvara::testing {
namespace {

const QString ann = QStringLiteral("ann");

// A program logged in as ann with one row in her book, so the entry window can also open on a row.
class named_window_fixture : public ::testing::Test {
protected:
    void SetUp() override {
        // Seeds one user, logs in as that user and adds one row to the ledger table, then
        // refreshes the grid so that the row is shown before any window opens.
        start_with_users(program, {ann}, ann);
        program.add_ledger_row(program.login().tables.ledger, QStringLiteral("2026-12-01"),
                               QStringLiteral("现金消费"), 10.0F, 0.0F, ann,
                               QStringLiteral("工资"));
        refresh_ledger(program.ctx());
    }

    // Reads the name through Qt's accessibility layer, as a screen reader would. An object with no
    // accessible interface reads as an empty name, so the comparison fails instead of
    // dereferencing null.
    QString name_of(QObject& object) {
        QAccessibleInterface* face = QAccessible::queryAccessibleInterface(&object);
        return face != nullptr ? face->text(QAccessible::Name) : QString();
    }

    test_program program;
};

struct window_case {
    const char* label;
    // Opens the window in the program; the returned window is owned by the program or the case.
    std::function<QWidget*(test_program&, std::unique_ptr<QWidget>&)> open;
    QString expected_name;
};

void PrintTo(const window_case& entry, std::ostream* os) {
    *os << entry.label;
}

// The mode is set before the window opens, because it decides whether the window adds or modifies.
// Cursor row 1 gives the modifying window a row to open on. The window is then found as a child of
// the main window, which owns it.
QWidget* entry_window_in(test_program& program, grid_mode mode) {
    program.login().mode = mode;
    program.ctx().grid->set_cursor(1);
    open_entry_window(program.ctx(), &program.window());
    return program.window().findChild<entry_window*>();
}

const window_case windows[] = {
    {"main_window", [](test_program& program, auto&) { return &program.window(); },
     QStringLiteral("FenvaraV2003")},
    {"login_window",
     [](test_program& program, std::unique_ptr<QWidget>& owned) {
         // The login window gets no parent, so the case's unique_ptr owns it and deletes it when
         // the test ends.
         owned = std::make_unique<login_window>(program.ctx(), login_reason::re_login);
         return owned.get();
     },
     QStringLiteral("登录")},
    {"entry_window_adding",
     [](test_program& program, auto&) { return entry_window_in(program, grid_mode::add); },
     QStringLiteral("收支信息录入")},
    {"entry_window_modifying",
     [](test_program& program, auto&) { return entry_window_in(program, grid_mode::modify); },
     QStringLiteral("收支信息修改")},
    {"query_window",
     [](test_program& program, auto&) -> QWidget* {
         open_query_window(program.ctx(), &program.window());
         return program.window().findChild<query_window*>();
     },
     QStringLiteral("综合查询窗口")},
    {"about_window",
     [](test_program& program, auto&) -> QWidget* {
         open_about_window(&program.window());
         return program.window().findChild<about_window*>();
     },
     QStringLiteral("关于")},
};

class every_window : public named_window_fixture,
                     public ::testing::WithParamInterface<window_case> {};

TEST_P(every_window, names_itself_and_every_control) {
    std::unique_ptr<QWidget> owned;
    // owned stays empty for windows the program owns. It lives to the end of the test, so a window
    // it holds outlives the checks.
    QWidget* window = GetParam().open(program, owned);
    ASSERT_NE(window, nullptr);
    window->show();
    EXPECT_EQ(name_of(*window), GetParam().expected_name);
    // An empty list means every focusable or clickable control has a name; on failure the list
    // shows the controls that have none.
    EXPECT_EQ(nameless_controls(*window), QStringList());
}

// The label names each instantiated test, so a failing run shows which window failed.
INSTANTIATE_TEST_SUITE_P(accessibility, every_window, ::testing::ValuesIn(windows),
                         [](const auto& info) { return std::string(info.param.label); });

// Toolbar buttons are read by their hints, the two grids by what they list.
TEST_F(named_window_fixture, main_window_parts_read_by_hint_or_content) {
    main_window& window = program.window();
    for (QToolButton* button : window.工具条1->findChildren<QToolButton*>()) {
        // Only buttons that show an action are checked, because their name must equal that
        // action's tool tip; other tool buttons of the toolbar have no action to compare with.
        if (button->defaultAction() != nullptr) {
            EXPECT_EQ(name_of(*button), button->defaultAction()->toolTip());
        }
    }
    EXPECT_EQ(name_of(*window.高级表格1), QStringLiteral("收支明细"));
    EXPECT_EQ(name_of(*window.高级表格_尾), QStringLiteral("合计"));
}

} // namespace
} // namespace fenvara::testing
