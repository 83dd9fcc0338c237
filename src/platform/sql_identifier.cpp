#include "sql_identifier.h"

namespace fenvara {

namespace {

QString quoted(QString text, QChar quote) {
    // A NUL stays where it is: dropped, it would make another name ("a", NUL, "b" would be ab's
    // table). The database component refuses every statement that holds one.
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
