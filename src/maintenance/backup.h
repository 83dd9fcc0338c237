#pragma once

#include <QDateTime>
#include <QString>

namespace fenvara {

struct app_context;

// The name of a backup: the date, a hyphen and the hour without a leading zero (2024-03-05-9).
// Both parts come from one reading of the clock, so a backup at midnight is not named by
// yesterday's date with today's hour.
QString backup_stamp(const QDateTime& moment);

// Saves the whole working database as Beifei/<stamp>.fv below the run folder, packed straight from
// the working file while the shared connection stays open. Refusals and success are told in plain
// message boxes; a pack that fails stays silent, leaves no file of its own, and the earlier archive
// of the same stamp, if any, stays whole.
void backup_database(app_context& ctx);

} // namespace fenvara
