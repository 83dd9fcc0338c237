#pragma once

#include <QString>

namespace fenvara {

// What a window says of a filled box that it cannot read: the batch window and the combined query
// of a condition or a new value, the entry window of an amount to save.
inline const QString unreadable_start_date =
    QStringLiteral("开始日期不是有效的日期！请按 YYYY-MM-DD 输入。");
inline const QString unreadable_end_date =
    QStringLiteral("结束日期不是有效的日期！请按 YYYY-MM-DD 输入。");
inline const QString unreadable_income = QStringLiteral("收入不是有效的金额！");
inline const QString unreadable_expense = QStringLiteral("支出不是有效的金额！");

} // namespace fenvara
