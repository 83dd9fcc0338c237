#pragma once

#include <QString>

namespace fenvara {

// The shortest plain decimal text (no exponent, no thousands separator) that reads back to the
// same 32-bit value: 0.1f gives "0.1", 100000000.0f gives "100000000".
QString number_text(float value);
// The shortest plain decimal text of the 64-bit value (1500000.25 gives "1500000.25"); a 32-bit
// real that an earlier version stored widened to 64 bits (0.1f, stored as 0.100000001490116) is
// written as the 32-bit real. Amounts are not shown through this: see amount_text.
QString number_text(double value);

// A text read as a number; an empty or unreadable text reads as 0.
double read_number(const QString& text);

} // namespace fenvara
