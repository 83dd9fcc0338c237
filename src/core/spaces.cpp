#include "spaces.h"

namespace fenvara {

bool is_invisible(char32_t code) {
    return QChar::isSpace(code) || QChar::category(code) == QChar::Other_Format;
}

QString remove_invisible_characters(const QString& text) {
    return remove_code_points_if(text, is_invisible);
}

// Characters beyond the basic plane are taken whole, so the tag characters go and no surrogate is
// ever left alone.
QString remove_code_points_if(const QString& text, bool (*removed_kind)(char32_t)) {
    QString kept;
    bool removed = false;
    const qsizetype size = text.size();
    for (qsizetype i = 0; i < size;) {
        const bool pair = i + 1 < size && text[i].isHighSurrogate() && text[i + 1].isLowSurrogate();
        const char32_t code =
            pair ? QChar::surrogateToUcs4(text[i], text[i + 1]) : char32_t{text[i].unicode()};
        const qsizetype length = pair ? 2 : 1;
        const bool goes = removed_kind(code);
        if (goes && !removed) {
            // Most texts hold nothing of the kind and are handed back as they are, without a copy.
            removed = true;
            kept.reserve(size);
            kept.append(text.constData(), i);
        } else if (!goes && removed) {
            kept.append(text.constData() + i, length);
        }
        i += length;
    }
    return removed ? kept : text;
}

} // namespace fenvara
