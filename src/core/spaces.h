#pragma once

#include <QString>

namespace fenvara {

// User names, passwords, category names, card data and most typed values are cleaned of every
// space, not only the outer ones; the full-width blank that Chinese input methods type counts as
// a space too, so a name typed with one is the same name.
inline QString remove_all_spaces(QString text) {
    return text.remove(u' ').remove(QChar(0x3000));
}

} // namespace fenvara
