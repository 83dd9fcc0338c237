#pragma once

#include <QString>

namespace fenvara {

// What the batch window and the combined query say of a filled box they cannot read as a condition.
inline const QString unreadable_start_date =
    QStringLiteral("开始日期不是有效的日期！请按 YYYY-MM-DD 输入。");
inline const QString unreadable_end_date =
    QStringLiteral("结束日期不是有效的日期！请按 YYYY-MM-DD 输入。");
inline const QString unreadable_income = QStringLiteral("收入不是有效的金额！");
inline const QString unreadable_expense = QStringLiteral("支出不是有效的金额！");

} // namespace fenvara
