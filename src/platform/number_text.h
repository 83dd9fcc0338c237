#pragma once

#include <QString>

namespace fenvara {

// The shortest plain decimal text (no exponent, no thousands separator) that reads back to the
// same 32-bit value: 0.1f gives "0.1", 100000000.0f gives "100000000".
QString number_text(float value);
// A stored value that a 32-bit real holds exactly is written as that 32-bit real.
QString number_text(double value);

// A text read as a number; an empty or unreadable text reads as 0.
double read_number(const QString& text);

} // namespace fenvara
