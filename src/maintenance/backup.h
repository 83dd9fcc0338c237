#pragma once

#include <QDateTime>
#include <QString>

namespace fenvara {

struct app_context;

// The name of a backup: the date, a hyphen and the hour without a leading zero (2024-03-05-9).
// Both parts come from one reading of the clock, so a backup at midnight is not named by
// yesterday's date with today's hour.
QString backup_stamp(const QDateTime& moment);

// Saves the whole working database as Beifei/<stamp>.fv below the run folder. Refusals and success
// are told in plain message boxes; a copy or pack that fails stays silent, and the earlier archive
// of the same stamp, if any, stays whole.
void backup_database(app_context& ctx);

} // namespace fenvara
