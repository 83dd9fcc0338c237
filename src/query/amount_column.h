#pragma once

#include <QString>

namespace fenvara {

// An amount column compared by its whole cents, so that a row written as a 32-bit real (0.1
// stored as 0.100000001) and one written as the exact double of its cents both match the typed
// 0.1. A missing amount reads as 0, as the ledger grid shows it.
inline QString amount_cents_column(const QString& name) {
    return QStringLiteral("round(ifnull([%1],0)*100)").arg(name);
}

} // namespace fenvara
