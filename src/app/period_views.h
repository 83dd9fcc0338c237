#pragma once

#include <QDate>
#include <QString>

namespace fenvara {

struct app_context;

// The views of the roll-up menu's query group, numbered as its items.
enum class period { today = 1, week = 2, month = 3, quarter = 4, year = 5, all = 6 };

// The first date of the period that holds today; every period runs on without an end date, so
// rows dated later belong to it too. Nothing for the whole book.
QString period_start_date(period which, const QDate& today);

// Opens the operator's rows of the period on the shared record set (every operator's for the
// administrator).
void open_period_view(app_context& ctx, period which);

} // namespace fenvara
