#pragma once

#include <QDate>
#include <QString>

namespace fenvara {

// The form in which every date is stored and compared, YYYY-MM-DD: month and day always have two
// digits, so text order is time order.
QString format_date_ymd(const QDate& date);

// Whether a text is a date in exactly that form, of a day that exists.
bool is_date_ymd(const QString& text);

} // namespace fenvara
