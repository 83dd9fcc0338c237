#pragma once

#include <QString>
#include <cstddef>
#include <variant>
#include <vector>

namespace fenvara {

// A 32-bit real, bound as the double it widens to exactly (0.1f goes in as 0.100000001490116).
// The program writes no amount this way; it is how rows that older versions wrote as 32-bit
// reals are made again, and those read back as the cents they show.
struct real32 {
    float value = 0.0f;
};

// A real bound with all its 64 bits, as given. Every amount the program writes goes this way, as
// the exact double of its whole cents (amount_param in core/amounts).
struct real64 {
    double value = 0.0;
};

// A value bound to a statement parameter. Every value that reaches a statement travels this way;
// nothing typed by a user is ever spliced into statement text.
using sql_value = std::variant<std::nullptr_t, qint64, real32, real64, QString>;

using sql_params = std::vector<sql_value>;

} // namespace fenvara
