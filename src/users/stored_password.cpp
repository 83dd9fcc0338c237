#include "stored_password.h"

#include "core/spaces.h"

namespace fenvara {

namespace {

// Earlier versions removed only the blanks and the zero-width characters before hashing, and
// kept the other format characters: an account whose password held one still logs in with it.
QString cleaned_as_before(QString typed) {
    typed.removeIf([](QChar c) {
        const char16_t code = c.unicode();
        return c.isSpace() || (code >= 0x200B && code <= 0x200D) || code == 0xFEFF;
    });
    return typed;
}

} // namespace

QString stored_password_hash(const QString& typed, hash_cost cost) {
    const QString text = remove_all_spaces(typed);
    if (text.size() > password_width) {
        return {};
    }
    return hash_password(text, cost);
}

bool password_matches(const QString& stored_hash, const QString& typed) {
    const QString cleaned = remove_all_spaces(typed);
    if (verify_password(stored_hash, cleaned)) {
        return true;
    }
    const QString earlier = cleaned_as_before(typed);
    return earlier != cleaned && verify_password(stored_hash, earlier);
}

} // namespace fenvara
