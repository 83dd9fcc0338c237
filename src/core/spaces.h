#pragma once

#include <QChar>
#include <QString>

namespace fenvara {

// Every Unicode blank (the ASCII blank, tabs and line breaks, the full-width blank that Chinese
// input methods type, the no-break blanks) and the invisible zero-width characters: a name that
// differs from another only in one of them looks the same and is the same name.
inline bool is_blank(QChar c) {
    const char16_t code = c.unicode();
    return c.isSpace() || (code >= 0x200B && code <= 0x200D) || code == 0xFEFF;
}

// User names, passwords, category names, card data and most typed values are cleaned of every
// blank, not only the outer ones. Stored texts were cleaned this way and are found again by it:
// a user's operator name and table names, a bank movement's mirror row.
inline QString remove_all_spaces(QString text) {
    text.removeIf(is_blank);
    return text;
}

// What an account's password is stored and compared as: without any blank and without any format
// character, which shows nothing of its own (soft hyphen, word joiner, direction marks and
// embeddings, tag characters). A name loses these and more (core/user_names.h).
QString remove_invisible_characters(const QString& text);
// Whether remove_invisible_characters takes the code point out.
bool is_invisible(char32_t code);

// The text without the code points of the kind; a character beyond the basic plane is judged and
// taken out whole, never one half of it.
QString remove_code_points_if(const QString& text, bool (*removed_kind)(char32_t));

} // namespace fenvara
