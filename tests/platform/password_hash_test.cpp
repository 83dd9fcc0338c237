/*
 * Checks the password hashing pair: hash_password turns a password into a stored text, and
 * verify_password accepts that text only with the same password. A parameterized test runs each
 * password through hashing twice and through verification against near misses; the passwords
 * include a non-ASCII one and an empty one. Two further tests check that the stored text carries
 * its own cost, and that empty, plain, cut, padded or prefixed texts verify nothing.
 */
#include "platform/password_hash.h"
#include "support/qt_printers.h"

#include <gtest/gtest.h>

namespace fenvara::testing {
namespace {

class password_hash : public ::testing::TestWithParam<QString> {};

TEST_P(password_hash, verifies_its_own_password_only_and_is_salted) {
    const QString& password = GetParam();
    const QString hash = hash_password(password);
    ASSERT_FALSE(hash.isEmpty());
    EXPECT_NE(hash, password);
    if (!password.isEmpty()) {
        EXPECT_FALSE(hash.contains(password)); // nothing of the password shows in what is stored
    }
    EXPECT_TRUE(verify_password(hash, password));
    for (const QString& other :
         {password + u'9', QStringLiteral("12345679"), QString(), password.toUpper() + u'X'}) {
        // Skips a candidate equal to the password itself, as the empty QString() is in the empty
        // case, since that one must verify.
        if (other != password) {
            EXPECT_FALSE(verify_password(hash, other)) << other.toStdString();
        }
    }

    // A second hash of the same password differs from the first yet still verifies, so each hash
    // carries its own salt.
    const QString again = hash_password(password);
    EXPECT_NE(again, hash);
    EXPECT_TRUE(verify_password(again, password));
}

INSTANTIATE_TEST_SUITE_P(passwords, password_hash,
                         ::testing::Values(QStringLiteral("12345678"), QStringLiteral("密码"),
                                           QString()));

TEST(stored_hash, carries_the_cost_it_was_made_with_and_verifies_at_either) {
    const QString slow = hash_password(QStringLiteral("pw"));
    // The program's hashes are argon2id at the interactive cost: 64 MiB and two passes.
    EXPECT_TRUE(slow.startsWith(QStringLiteral("$argon2id$v=19$m=65536,t=2,p=1$")))
        << slow.toStdString();
    // The minimal cost gives a different header and still verifies, so the cost is read from the
    // stored text rather than fixed in verify_password.
    const QString quick = hash_password(QStringLiteral("pw"), hash_cost::minimal);
    EXPECT_FALSE(quick.startsWith(QStringLiteral("$argon2id$v=19$m=65536,t=2,p=1$")));
    EXPECT_TRUE(verify_password(slow, QStringLiteral("pw")));
    EXPECT_TRUE(verify_password(quick, QStringLiteral("pw")));
    EXPECT_FALSE(verify_password(quick, QStringLiteral("pv")));
}

TEST(stored_hash, that_is_empty_or_garbage_verifies_nothing) {
    const QString password = QStringLiteral("12345678");
    const QString hash = hash_password(password);
    ASSERT_FALSE(hash.isEmpty());
    const QString stored[] = {
        QString(),
        QStringLiteral("garbage"),
        // A password kept as plain text, as an old book might hold it.
        password,
        hash.left(hash.size() / 2),
        hash + QStringLiteral("x"),
        hash + QString(200, u'a'),
        QStringLiteral("汉字") + hash,
    };
    for (const QString& text : stored) {
        EXPECT_FALSE(verify_password(text, password)) << text.toStdString();
        EXPECT_FALSE(verify_password(text, QString())) << text.toStdString();
    }
}

} // namespace
} // namespace fenvara::testing
