#pragma once

#include <QString>

namespace fenvara::testing {

// A trigger that makes the database refuse every statement of one kind ("insert", "update",
// "delete") on a table, as a full disk or a broken file would.
inline QString refusing_trigger(const QString& table, const QString& event) {
    return QStringLiteral("create trigger refuse before %1 on [%2] "
                          "begin select raise(abort, 'refused'); end")
        .arg(event, table);
}

} // namespace fenvara::testing
