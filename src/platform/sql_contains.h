#pragma once

#include <QString>

namespace fenvara {

// "Contains" as a condition: the column holds the typed text somewhere, taken literally. LIKE alone
// would read a typed % as any text and a typed _ as any one character, so the pattern escapes both,
// and the escape character itself, and the test names that character.

// The test on a text expression, with one parameter for contains_pattern's value.
QString contains_test(const QString& expression);

// The bound value of contains_test: the text between two %, every %, _ and \ of it escaped.
QString contains_pattern(const QString& text);

} // namespace fenvara
