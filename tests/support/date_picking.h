#pragma once

#include <QAbstractItemView>
#include <QCalendarWidget>
#include <QDateEdit>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTest>
#include <gtest/gtest.h>

namespace fenvara::testing {

// Opens the calendar from the picker's arrow and presses Enter on the day, as a person picks it.
// The picker's window must be shown.
inline void pick_date(QDateEdit* picker, const QDate& day) {
    QStyleOptionComboBox option;
    option.initFrom(picker);
    option.editable = true;
    option.frame = true;
    const QRect arrow = picker->style()->subControlRect(QStyle::CC_ComboBox, &option,
                                                        QStyle::SC_ComboBoxArrow, picker);
    QTest::mouseClick(picker, Qt::LeftButton, {}, arrow.center());
    QCalendarWidget* calendar = picker->calendarWidget();
    ASSERT_TRUE(calendar->isVisible()) << "the calendar did not open";
    calendar->setSelectedDate(day);
    QTest::keyClick(calendar->findChild<QAbstractItemView*>(), Qt::Key_Return);
    ASSERT_FALSE(calendar->isVisible()) << "the calendar stayed open";
}

} // namespace fenvara::testing
