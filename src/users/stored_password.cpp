#include "stored_password.h"

#include "core/spaces.h"

#include <algorithm>
#include <iterator>

namespace fenvara {

QString stored_password_hash(const QString& typed, hash_cost cost) {
    const QString text = remove_invisible_characters(typed);
    if (text.size() > password_width) {
        return {};
    }
    return hash_password(text, cost);
}

bool password_matches(const QString& stored_hash, const QString& typed) {
    // As stored now; as earlier versions stored it, without the blanks only; and as typed, the
    // form in which the administrator's first password is seeded from the settings.
    const QString forms[] = {remove_invisible_characters(typed), remove_all_spaces(typed), typed};
    for (std::size_t i = 0; i < std::size(forms); ++i) {
        const bool tried = std::find(forms, forms + i, forms[i]) != forms + i;
        if (!tried && verify_password(stored_hash, forms[i])) {
            return true;
        }
    }
    return false;
}

} // namespace fenvara
