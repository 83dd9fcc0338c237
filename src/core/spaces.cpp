#include "spaces.h"

namespace fenvara {

QString remove_all_spaces(const QString& text) {
    QString kept;
    bool removed = false;
    const qsizetype size = text.size();
    for (qsizetype i = 0; i < size;) {
        const bool pair = i + 1 < size && text[i].isHighSurrogate() && text[i + 1].isLowSurrogate();
        const char32_t code =
            pair ? QChar::surrogateToUcs4(text[i], text[i + 1]) : char32_t{text[i].unicode()};
        const qsizetype length = pair ? 2 : 1;
        const bool blank = is_blank(code);
        if (blank && !removed) {
            // Most texts hold no blank at all and are handed back as they are, without a copy.
            removed = true;
            kept.reserve(size);
            kept.append(text.constData(), i);
        } else if (!blank && removed) {
            kept.append(text.constData() + i, length);
        }
        i += length;
    }
    return removed ? kept : text;
}

} // namespace fenvara
