#include "stored_password.h"

#include "core/spaces.h"

namespace fenvara {

QString stored_password_hash(const QString& typed, hash_cost cost) {
    const QString text = remove_all_spaces(typed);
    if (text.size() > password_width) {
        return {};
    }
    return hash_password(text, cost);
}

} // namespace fenvara
