#pragma once

#include "support/test_program.h"

#include <QStringList>

namespace fenvara::testing {

inline const QString admin = QStringLiteral("系统管理员");
inline const QString admin_password = QStringLiteral("12345678");
inline const QString user_password = QStringLiteral("pw");

// Starts a program whose user table holds the users (each with the password "pw") and logs in as
// one of them; the users were added by the administrator in an earlier run.
inline void start_with_users(test_program& program, const QStringList& users,
                             const QString& login_as) {
    std::vector<std::pair<QString, QString>> accounts;
    for (const QString& user : users) {
        accounts.emplace_back(user, user_password);
    }
    program.seed_users(accounts);
    program.start_logged_in(login_as, login_as == admin ? admin_password : user_password);
}

} // namespace fenvara::testing
