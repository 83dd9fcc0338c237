#include "row_id.h"

namespace fenvara {

std::optional<qint64> read_row_id(const QString& text) {
    bool whole = false;
    // Base 10 only: a grid never shows a 编号 in hex, so "0x10" names no row.
    const qint64 id = text.trimmed().toLongLong(&whole, 10);
    if (!whole || id == 0) {
        return std::nullopt;
    }
    return id;
}

} // namespace fenvara
