/*
 * Hashes and verifies login passwords with libsodium's crypto_pwhash string format, whose stored
 * text carries its own salt and cost. Both calls first make sure the library has been initialised.
 */
#include "password_hash.h"

#include <array>
#include <sodium.h>

namespace fenvara {

namespace {

bool sodium_ready() {
    // The static is set once per process, so sodium_init runs a single time and its outcome is
    // kept for every later call.
    static const bool ready = sodium_init() >= 0;
    return ready;
}

} // namespace

QString hash_password(const QString& password, hash_cost cost) {
    if (!sodium_ready()) {
        return {};
    }
    const QByteArray text = password.toUtf8();
    std::array<char, crypto_pwhash_STRBYTES> hash{};
    const bool interactive = cost == hash_cost::interactive;
    if (crypto_pwhash_str(
            hash.data(), text.constData(), static_cast<unsigned long long>(text.size()),
            interactive ? crypto_pwhash_OPSLIMIT_INTERACTIVE : crypto_pwhash_OPSLIMIT_MIN,
            interactive ? crypto_pwhash_MEMLIMIT_INTERACTIVE : crypto_pwhash_MEMLIMIT_MIN) != 0) {
        return {};
    }
    return QString::fromLatin1(hash.data());
}

bool verify_password(const QString& stored_hash, const QString& password) {
    if (!sodium_ready()) {
        return false;
    }
    const QByteArray hash = stored_hash.toLatin1();
    // The stored text, with its terminating zero, must fit the library's fixed string size, so an
    // empty or longer hash is refused before the library reads it.
    if (hash.isEmpty() || hash.size() >= crypto_pwhash_STRBYTES) {
        return false;
    }
    const QByteArray text = password.toUtf8();
    return crypto_pwhash_str_verify(hash.constData(), text.constData(),
                                    static_cast<unsigned long long>(text.size())) == 0;
}

} // namespace fenvara
