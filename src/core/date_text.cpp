#include "date_text.h"

namespace fenvara {

QString format_date_ymd(const QDate& date) {
    return QStringLiteral("%1-%2-%3")
        .arg(date.year())
        .arg(date.month(), 2, 10, QChar(u'0'))
        .arg(date.day(), 2, 10, QChar(u'0'));
}

bool is_date_ymd(const QString& text) {
    // Read in place, not parsed by a format: a restore checks a date in each of a million rows.
    if (text.size() != 10 || text[4] != u'-' || text[7] != u'-') {
        return false;
    }
    const auto number = [&text](qsizetype from, qsizetype digits) {
        int value = 0;
        for (qsizetype i = from; i < from + digits; ++i) {
            const char16_t c = text[i].unicode();
            if (c < u'0' || c > u'9') {
                return -1;
            }
            value = value * 10 + (c - u'0');
        }
        return value;
    };
    const int year = number(0, 4);
    const int month = number(5, 2);
    const int day = number(8, 2);
    // A year below 1000 is never written with four digits (see format_date_ymd).
    return year >= 1000 && month >= 0 && day >= 0 && QDate::isValid(year, month, day);
}

} // namespace fenvara
