#include "sql_identifier.h"

namespace fenvara {

namespace {

QString quoted(QString text, QChar quote) {
    // A NUL would cut the statement short inside SQLite's parser.
    text.remove(QChar(u'\0'));
    text.replace(quote, QString(2, quote));
    return quote + text + quote;
}

} // namespace

QString quote_identifier(const QString& name) {
    return quoted(name, u'"');
}

QString quote_literal(const QString& text) {
    return quoted(text, u'\'');
}

} // namespace fenvara
