// Every amount box of the program, opened where a person opens it and typed into key by key: each
// keeps exactly what its save reads as an amount (a sign where the save takes one, up to 13
// integer digits, 2 decimals), and on the way to one the beginnings that a digit completes.

#include "app/main_window.h"
#include "app/rollup_menu.h"
#include "core/amounts.h"
#include "support/book_fixture.h"
#include "support/menu_items.h"
#include "support/typing.h"

#include <QAction>
#include <QDialog>
#include <QLineEdit>
#include <QTest>
#include <QToolBar>
#include <functional>
#include <gtest/gtest.h>
#include <ostream>
#include <vector>

namespace fenvara::testing {
namespace {

struct typed_case {
    const char* typed;
    const char* kept;
    // What a box without a sign keeps; nullptr: the same.
    const char* kept_without_sign = nullptr;
};

const std::vector<typed_case> typed_texts{
    {"12.5", "12.5"},
    {"-3.25", "-3.25", "3.25"},
    {"+5", "+5", "5"},
    {"12.", "12."},
    {".5", ".5"},
    {"-.5", "-.5", ".5"},
    // On the way to a number: kept while typing, refused if saved as it stands.
    {"-", "-", ""},
    {".", "."},
    // A third decimal and a 14th integer digit are not taken.
    {"1.234", "1.23"},
    {"-12.345", "-12.34", "12.34"},
    {"9999999999999.99", "9999999999999.99"},
    {"99999999999999", "9999999999999"},
    {"0000000000000001", "0000000000000001"},
    {"1.2.3", "1.23"},
    {"5-", "5"},
    {"+-5", "+5", "5"},
    {"1a2.5b", "12.5"},
    {"12a.5.3", "12.53"},
    {"1 5", "15"},
    {"abc", ""},
    {"1e3", "13"},
    {"1,000", "1000"},
    {" 5 ", "5"},
    {"五十", ""},
    {"１２", ""},
};

// A box by its name, with the sign rule of its save.
struct named_box {
    named_box(const char* box_name, amount_sign box_sign = amount_sign::allowed)
        : name(box_name), sign(box_sign) {}

    const char* name;
    amount_sign sign;
};

struct box_case {
    const char* name;
    // Opens the window as a person does and hands it to the check; closes it afterwards.
    std::function<void(test_program&, const std::function<void(QDialog&)>&)> open;
    std::vector<named_box> boxes;
};

void PrintTo(const box_case& c, std::ostream* os) {
    *os << c.name;
}

// A modal window, worked while its menu item runs it.
auto modal(const char* menu_item, const char* window) {
    return [=](test_program& program, const std::function<void(QDialog&)>& check) {
        bool opened = false;
        program.ui.on_modal(QString::fromUtf8(window), [&](QDialog& dialog) {
            opened = true;
            check(dialog);
            dialog.close();
        });
        ASSERT_NO_FATAL_FAILURE(trigger_menu_item(program, QString::fromUtf8(menu_item)));
        EXPECT_TRUE(opened) << window;
    };
}

// A modeless window owned by the main window, found once its opener has run.
auto modeless(std::function<void(test_program&)> opener, const char* window) {
    return [=](test_program& program, const std::function<void(QDialog&)>& check) {
        opener(program);
        auto* dialog = program.window().findChild<QDialog*>(QString::fromUtf8(window));
        ASSERT_NE(dialog, nullptr) << window;
        check(*dialog);
        dialog->close();
    };
}

class amount_box : public ::testing::TestWithParam<box_case> {
protected:
    void SetUp() override {
        start_with_users(program, {QStringLiteral("ann")}, QStringLiteral("ann"));
        program.window().show();
    }

    test_program program;
};

TEST_P(amount_box, keeps_what_the_save_reads_as_an_amount) {
    const box_case& c = GetParam();
    c.open(program, [&](QDialog& window) {
        for (const auto& [name, sign] : c.boxes) {
            auto* box = window.findChild<QLineEdit*>(QString::fromUtf8(name));
            ASSERT_NE(box, nullptr) << name;
            for (const typed_case& t : typed_texts) {
                const QString typed = QString::fromUtf8(t.typed);
                const char* kept = sign == amount_sign::none && t.kept_without_sign != nullptr
                                       ? t.kept_without_sign
                                       : t.kept;
                box->setFocus();
                QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
                QTest::keyClick(box, Qt::Key_Delete);
                type_text(box, typed);
                EXPECT_EQ(box->text(), QString::fromUtf8(kept)) << name << " typed " << t.typed;
                // Whatever the save takes can be typed whole.
                if (amount_cents_from_text(typed, sign)) {
                    EXPECT_EQ(box->text(), typed) << name << " typed " << t.typed;
                }
            }
        }
    });
}

INSTANTIATE_TEST_SUITE_P(
    windows, amount_box,
    ::testing::Values(
        box_case{"entry_window",
                 modeless(
                     [](test_program& program) {
                         program.window().工具条1->findChild<QAction*>("添加帐目")->trigger();
                     },
                     "entry_window"),
                 {"编辑框_收入", "编辑框_支出"}},
        box_case{"deposit_window",
                 modal("银行存取款", "deposit_window"),
                 // A deposit and a withdrawal take no sign, an initial value any.
                 {{"编辑框_存款", amount_sign::none},
                  {"编辑框_取款", amount_sign::none},
                  {"编辑框_初始值"}}},
        box_case{"cash_initial_window",
                 modal("初始现金户", "cash_initial_window"),
                 {"编辑框_增加的数值"}},
        // A batch of new incomes takes no sign.
        box_case{
            "batch_add", modal("批量添加", "batch_window"), {{"编辑框_收入", amount_sign::none}}},
        box_case{"batch_modify",
                 modeless([](test_program& program) { trigger_menu_item(program, "批量修改"); },
                          "batch_window"),
                 {"编辑框_收入1", "编辑框_支出"}},
        box_case{"combined_query",
                 modeless(
                     [](test_program& program) {
                         program.window().run_rollup_menu_item(rollup_menu::query_group, 0);
                     },
                     "query_window"),
                 {"编辑框_收入小值", "编辑框_收入大值", "编辑框_支出小值", "编辑框_支出大值"}}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace fenvara::testing
