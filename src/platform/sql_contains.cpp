/*
 * Pairs a LIKE test with its bound pattern so that a column matches when it holds the typed text
 * anywhere, read literally.
 */
#include "sql_contains.h"

namespace fenvara {

namespace {

constexpr char16_t escape_character = u'\\';

} // namespace

QString contains_test(const QString& expression) {
    return expression + QStringLiteral(" LIKE ? ESCAPE '") + QChar(escape_character) +
           QStringLiteral("'");
}

QString contains_pattern(const QString& text) {
    QString pattern;
    pattern.reserve(text.size() + 2);
    pattern += u'%';
    for (const QChar c : text) {
        // Example: 50%_off becomes %50\%\_off%.
        if (c == u'%' || c == u'_' || c == escape_character) {
            pattern += escape_character;
        }
        pattern += c;
    }
    pattern += u'%';
    return pattern;
}

} // namespace fenvara
