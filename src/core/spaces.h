#pragma once

#include <QChar>
#include <QString>

namespace fenvara {

// Every Unicode blank (the ASCII blank, tabs and line breaks, the full-width blank that Chinese
// input methods type, the no-break blanks) and every format character, which shows nothing of its
// own (soft hyphen, word joiner, the zero-width characters, direction marks and embeddings, the
// byte-order mark, tag characters): a name that differs from another only in one of them looks
// the same and is the same name.
inline bool is_blank(char32_t code) {
    return QChar::isSpace(code) || QChar::category(code) == QChar::Other_Format;
}

inline bool is_blank(QChar c) {
    return is_blank(char32_t{c.unicode()});
}

// User names, passwords, category names, card data and most typed values are cleaned of every
// blank, not only the outer ones. Characters beyond the basic plane are taken whole, so the tag
// characters go and no surrogate is ever left alone.
QString remove_all_spaces(const QString& text);

} // namespace fenvara
