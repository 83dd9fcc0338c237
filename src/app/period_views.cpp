/*
 * Works out where a period starts and opens the ledger rows of that period on the shared record
 * set. period_start_date turns today's date into the period's first date as text through
 * format_date_ymd. open_period_view builds a parameterised SELECT on the quoted ledger table from
 * that date, limits it to the operator unless is_administrator holds, and picks a sort order for
 * each period. The whole book is not queried here and goes to open_ledger_for_current_user
 * instead.
 */
#include "period_views.h"

#include "core/app_context.h"
#include "core/date_text.h"
#include "core/ledger_view.h"
#include "platform/sql_identifier.h"

namespace fenvara {

QString period_start_date(period which, const QDate& today) {
    switch (which) {
    case period::today:
        return format_date_ymd(today);
    case period::week: {
        // Weeks begin on Sunday: counted 1 for Sunday to 7 for Saturday.
        const int weekday = today.dayOfWeek() % 7 + 1;
        return format_date_ymd(today.addDays(-(weekday - 1)));
    }
    case period::month:
        // The 17th steps back 16 days to the 1st of the same month.
        return format_date_ymd(today.addDays(-(today.day() - 1)));
    case period::quarter: {
        static const char* const quarter_starts[] = {"-01-01", "-04-01", "-07-01", "-10-01"};
        // Months 1–3 give index 0 and months 4–6 give index 1; May gives (5 - 1) / 3 = 1 and so
        // "-04-01".
        return QString::number(today.year()) +
               QString::fromLatin1(quarter_starts[(today.month() - 1) / 3]);
    }
    case period::year:
        return QString::number(today.year()) + QStringLiteral("-01-01");
    case period::all:
        break;
    }
    // period::all ends here with an empty string.
    return {};
}

void open_period_view(app_context& ctx, period which) {
    if (which == period::all) {
        open_ledger_for_current_user(ctx);
        return;
    }
    release_ledger_rows(ctx);
    const bool administrator = is_administrator(ctx.login);
    QString statement =
        QStringLiteral("SELECT * FROM ") + quote_identifier(ctx.login.tables.ledger);
    sql_params params;
    QStringList conditions;
    // The placeholders are bound in order, so the operator's condition and its parameter must both
    // come before the date's.
    if (!administrator) {
        conditions << QStringLiteral("[操作员]=?");
        params.emplace_back(ctx.login.operator_name);
    }
    // Today matches one date exactly; every other period takes each row from its start date on.
    conditions << (which == period::today ? QStringLiteral("[日期]=?")
                                          : QStringLiteral("[日期]>=?"));
    // Today is read through ctx.os, not from the system clock directly.
    params.emplace_back(period_start_date(which, ctx.os.now().date()));
    statement += QStringLiteral(" WHERE ") + conditions.join(QStringLiteral(" AND "));
    switch (which) {
    case period::today:
        statement += QStringLiteral(" ORDER BY [结余] DESC");
        break;
    case period::week:
        // A day's rows of the week come in the database's own order.
        statement += QStringLiteral(" ORDER BY [日期] ASC");
        break;
    default:
        statement += QStringLiteral(" ORDER BY [日期] ASC, [结余] DESC");
        break;
    }
    ctx.记录集1.open(statement, params);
}

} // namespace fenvara
