#include "number_text.h"

#include <array>
#include <charconv>
#include <cmath>

namespace fenvara {

namespace {

template <typename T> QString shortest_fixed(T value) {
    std::array<char, 400> buffer{};
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                                      std::chars_format::fixed);
    return QString::fromLatin1(buffer.data(), result.ptr - buffer.data());
}

} // namespace

QString number_text(float value) {
    return shortest_fixed(value + 0.0f);
}

QString number_text(double value) {
    const auto narrow = static_cast<float>(value);
    if (static_cast<double>(narrow) == value) {
        return number_text(narrow);
    }
    return shortest_fixed(value + 0.0);
}

double read_number(const QString& text) {
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    // "nan" and "inf" read as numbers, but no amount is either; one would spoil every total.
    return ok && std::isfinite(value) ? value : 0.0;
}

} // namespace fenvara
