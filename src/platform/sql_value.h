#pragma once

#include <QString>
#include <cstddef>
#include <variant>
#include <vector>

namespace fenvara {

// An amount column holds a 32-bit real; binding through this type stores exactly the value
// such a column holds, so a value read back compares equal to the one written.
struct real32 {
    float value = 0.0f;
};

// A real bound with all its 64 bits: an amount in whole cents is written as its exact double.
struct real64 {
    double value = 0.0;
};

// A value bound to a statement parameter. Every value that reaches a statement travels this way;
// nothing typed by a user is ever spliced into statement text.
using sql_value = std::variant<std::nullptr_t, qint64, real32, real64, QString>;

using sql_params = std::vector<sql_value>;

} // namespace fenvara
