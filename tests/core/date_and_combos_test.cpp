/*
 * Checks the date text helpers and the helpers that fill a QComboBox from a table of the test
 * book. Dates are written and accepted only in the zero-padded "yyyy-MM-dd" form, and every
 * written day is checked to read back as a date. The combo fixture first sets up a book with one
 * user. Each combo test then inserts rows and calls one filler on the shared combo.
 */
#include "core/combo_fillers.h"
#include "core/date_text.h"
#include "support/book_fixture.h"

#include <QComboBox>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace fenvara::testing {
namespace {

using ::testing::ElementsAreArray;

TEST(date_text, pads_month_and_day_to_two_digits) {
    const std::vector<std::pair<QDate, QString>> cases{
        {QDate(2009, 3, 7), "2009-03-07"},
        {QDate(2010, 11, 25), "2010-11-25"},
        {QDate(2010, 10, 1), "2010-10-01"},
        {QDate(2026, 12, 31), "2026-12-31"},
    };
    for (const auto& [date, text] : cases) {
        EXPECT_EQ(format_date_ymd(date), text);
    }
}

// A text is a date only if it is exactly ten ASCII characters in the stored form, names a real
// calendar day and has a year from 1000 to 9999. That is why 2024-02-29 passes and 2026-02-29
// fails.
TEST(date_text, a_date_is_a_day_in_exactly_the_stored_form) {
    const std::vector<std::pair<QString, bool>> cases{
        {"2026-05-01", true},
        {"2024-02-29", true},
        {"9999-12-31", true},
        {"1000-01-01", true},
        {"2026-02-29", false},
        {"2026-13-45", false},
        {"2026-00-10", false},
        {"2026-04-31", false},
        {"2026-5-1", false},
        {"2026/05/01", false},
        {"2026-05-01 ", false},
        {" 2026-05-01", false},
        {"0999-01-01", false},
        {"0000-01-01", false},
        {"+026-05-01", false},
        {"２０２６-05-01", false},
        {"", false},
        {"2026-05-0x", false},
    };
    for (const auto& [text, valid] : cases) {
        EXPECT_EQ(is_date_ymd(text), valid) << text.toStdString();
    }
    // Every day that the stored form writes reads as a date again.
    for (QDate day(2023, 1, 1); day <= QDate(2024, 12, 31); day = day.addDays(1)) {
        // These two years include the leap day of 2024, so padding and leap-year checks are
        // round-tripped together.
        EXPECT_TRUE(is_date_ymd(format_date_ymd(day))) << day.toString().toStdString();
    }
}

// Collects the combo's item texts in order so a whole list can be compared in one assertion.
QStringList items(const QComboBox& combo) {
    QStringList texts;
    for (int i = 0; i < combo.count(); ++i) {
        texts << combo.itemText(i);
    }
    return texts;
}

class combo_fillers : public ::testing::Test {
protected:
    void SetUp() override {
        start_with_users(program, {QStringLiteral("ann")}, QStringLiteral("ann"));
    }
    // ASSERT_TRUE in a void helper only leaves the helper, so a failed insert does not stop the
    // calling test.
    void add_card(const QString& bank, const QString& number) {
        ASSERT_TRUE(
            program.execute(QStringLiteral("insert into [银行信息表] ([银行],[卡号]) values (?,?)"),
                            {bank, number}));
    }
    test_program program;
    QComboBox combo;
};

TEST_F(combo_fillers, ids_list_every_row_with_its_own_key) {
    for (const char* name : {"工资", "奖金", "工资"}) {
        program.execute(QStringLiteral("insert into [收入科目表] ([收入科目]) values (?)"),
                        {QString::fromUtf8(name)});
    }
    // The "old" item shows that filling replaces what the combo held rather than appending to it.
    combo.addItem(QStringLiteral("old"));
    fill_combo_with_ids(program.ctx(), QStringLiteral("收入科目表"), QStringLiteral("收入科目"),
                        combo);

    EXPECT_THAT(items(combo), ElementsAreArray({"工资", "奖金", "工资"}));
    // Each item carries its row's key as item data, so the two items with the same text stay apart
    // by key: 10 for the first, 20 for the third.
    EXPECT_EQ(combo.itemData(0).toLongLong(), 10);
    EXPECT_EQ(combo.itemData(2).toLongLong(), 20);
}

TEST_F(combo_fillers, an_empty_or_missing_table_leaves_an_empty_list) {
    combo.addItem(QStringLiteral("old"));
    fill_combo_with_ids(program.ctx(), QStringLiteral("支出科目表"), QStringLiteral("支出科目"),
                        combo);
    // Both fillers clear the combo even when the table has no rows or does not exist.
    EXPECT_EQ(combo.count(), 0);
    combo.addItem(QStringLiteral("old"));
    fill_combo_distinct(program.ctx(), QStringLiteral("no such table"), QStringLiteral("银行"),
                        combo);
    EXPECT_EQ(combo.count(), 0);
}

TEST_F(combo_fillers, distinct_lists_a_bank_once_and_tells_case_and_spaces_apart) {
    add_card(QStringLiteral("工行"), "1");
    add_card(QStringLiteral("工行"), "2");
    add_card(QStringLiteral("ICBC"), "3");
    add_card(QStringLiteral("icbc"), "4");
    add_card(QStringLiteral("工 行"), "5");
    add_card(QStringLiteral("工行"), "6");
    fill_combo_distinct(program.ctx(), QStringLiteral("银行信息表"), QStringLiteral("银行"), combo);
    // Banks are listed once each in the order they first appear. Comparison is exact, so case and
    // an inner space make distinct entries.
    EXPECT_THAT(items(combo), ElementsAreArray({"工行", "ICBC", "icbc", "工 行"}));
}

TEST_F(combo_fillers, dependent_lists_the_cards_of_the_chosen_bank) {
    add_card(QStringLiteral("工行"), "111");
    add_card(QStringLiteral("农行"), "222");
    add_card(QStringLiteral("工行"), "333");
    add_card(QStringLiteral("工行"), "111");
    QComboBox bank;
    // setEditText only shows text on an editable combo, so both combos are made editable before
    // the bank is typed.
    bank.setEditable(true);
    combo.setEditable(true);

    bank.setEditText(QStringLiteral("工行"));
    fill_dependent_combo(program.ctx(), bank, combo, QStringLiteral("银行信息表"),
                         QStringLiteral("银行"), QStringLiteral("卡号"));
    // The cards of the typed bank are listed with duplicates kept, and the shown number is
    // cleared.
    EXPECT_THAT(items(combo), ElementsAreArray({"111", "333", "111"}));
    EXPECT_EQ(combo.currentText(), "");

    // An empty bank leaves the cards, and the number shown, as they were.
    combo.setEditText(QStringLiteral("333"));
    bank.setEditText(QString());
    fill_dependent_combo(program.ctx(), bank, combo, QStringLiteral("银行信息表"),
                         QStringLiteral("银行"), QStringLiteral("卡号"));
    EXPECT_EQ(combo.count(), 3);
    EXPECT_EQ(combo.currentText(), "333");
}

} // namespace
} // namespace fenvara::testing
