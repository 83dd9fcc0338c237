#pragma once

#include <QString>
#include <QtGlobal>
#include <optional>

namespace fenvara {

// The 编号 of a row as a grid cell or an edit box shows it, read exactly: a 编号 at or above 2^53
// (a database from elsewhere may hold one) does not survive a pass through a real, and the row
// next to it would be taken. None when the text names no row: empty, a title such as "编号", a
// fraction, a number beyond 64 bits, or 0, which no autonumber gives.
std::optional<qint64> read_row_id(const QString& text);

} // namespace fenvara
