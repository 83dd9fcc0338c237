#pragma once

// A program logged in as ann (bo is the other operator) and the batch window worked through its
// controls by name, as a person would.

#include "query/batch_window.h"
#include "query/name_list_box.h"
#include "support/book_fixture.h"
#include "support/typing.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace fenvara::testing {

inline const QString ledger = QStringLiteral("收支表");

inline void click(QPushButton* button) {
    QTest::mouseClick(button, Qt::LeftButton);
}

inline QStringList item_texts(const QListWidget& list) {
    QStringList texts;
    for (int i = 0; i < list.count(); ++i) {
        texts << list.item(i)->text();
    }
    return texts;
}

inline QStringList name_texts(const name_list_box& names) {
    QStringList texts;
    for (int i = 0; i < names.count(); ++i) {
        texts << names.itemText(i);
    }
    return texts;
}

// Ticks the items with these texts, clicking each on its tick box.
inline void tick(QListWidget& list, const QStringList& texts) {
    for (int i = 0; i < list.count(); ++i) {
        QListWidgetItem* item = list.item(i);
        if (texts.contains(item->text())) {
            const QRect place = list.visualItemRect(item);
            QTest::mouseClick(list.viewport(), Qt::LeftButton, {},
                              QPoint(place.left() + 10, place.center().y()));
            ASSERT_EQ(item->checkState(), Qt::Checked) << item->text().toStdString();
        }
    }
}

// Types the text into a box after clearing it.
inline void retype(QLineEdit* box, const QString& text) {
    box->clear();
    type_text(box, text);
}

class batch_fixture : public ::testing::Test {
protected:
    void SetUp() override { start_with_users(program, {"ann", "bo"}, "ann"); }

    void add_rows(const std::vector<ledger_row>& rows) { add_ledger_rows(program, rows); }

    void add_categories(const QString& table, const QString& column, const QStringList& names) {
        for (const QString& name : names) {
            ASSERT_TRUE(program.execute(
                QStringLiteral("insert into [%1] ([%2]) values (?)").arg(table, column), {name}));
        }
    }

    QAction* menu_item(const QString& caption) {
        auto* item = program.window().findChild<QAction*>(caption);
        EXPECT_NE(item, nullptr) << caption.toStdString();
        return item;
    }

    // Opens a find mode through its menu item: 批量修改 or 批量删除.
    batch_window* open_find_mode(const QString& item) {
        menu_item(item)->trigger();
        auto* window = program.window().findChild<batch_window*>(QStringLiteral("batch_window"));
        EXPECT_NE(window, nullptr);
        return window;
    }

    // Every ledger row, in the order written: 日期, 消费方式, 收入科目, 支出科目, 收入, 支出, 结余,
    // 说明, 操作员.
    std::vector<QStringList> rows() {
        return program.query(QStringLiteral(
            "select [日期],[消费方式],[收入科目],[支出科目],[收入],[支出],[结余],[说明],[操作员] "
            "from [收支表] order by [编号]"));
    }

    QStringList notes() {
        QStringList texts;
        for (const QStringList& row :
             program.query(QStringLiteral("select [说明] from [收支表] order by [编号]"))) {
            texts << row[0];
        }
        return texts;
    }

    test_program program;
};

} // namespace fenvara::testing
