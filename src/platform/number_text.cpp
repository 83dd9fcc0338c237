#include "number_text.h"

#include <array>
#include <charconv>
#include <cmath>
#include <limits>

namespace fenvara {

namespace {

template <typename T> QString shortest_fixed(T value) {
    std::array<char, 400> buffer{};
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                                      std::chars_format::fixed);
    return QString::fromLatin1(buffer.data(), result.ptr - buffer.data());
}

int significant_digits(const QString& text) {
    int digits = 0;
    for (const QChar c : text) {
        if (c.isDigit() && (digits > 0 || c != u'0')) {
            ++digits;
        }
    }
    return digits;
}

} // namespace

QString number_text(float value) {
    return shortest_fixed(value + 0.0f);
}

QString number_text(double value) {
    const QString exact = shortest_fixed(value + 0.0);
    // Only a widened 32-bit real is written as the 32-bit real: a fraction that needs more
    // digits than any 32-bit real does. A value that merely happens to be one (1500000.25, or a
    // whole 1234567936) keeps its own text, which the 32-bit text would round to another number.
    const auto narrow = static_cast<float>(value);
    const bool widened = static_cast<double>(narrow) == value && value != std::trunc(value) &&
                         significant_digits(exact) > std::numeric_limits<float>::max_digits10;
    return widened ? number_text(narrow) : exact;
}

double read_number(const QString& text) {
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    // "nan" and "inf" read as numbers, but no amount is either; one would spoil every total.
    return ok && std::isfinite(value) ? value : 0.0;
}

} // namespace fenvara
