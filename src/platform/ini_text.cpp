#include "ini_text.h"

#include <QStringDecoder>
#include <algorithm>
#include <optional>

namespace fenvara {

namespace {

// Only whole pairs of surrogates make characters; an odd byte at the end is half a character.
std::optional<QByteArray> utf16_as_utf8(QByteArrayView bytes, bool little_endian) {
    if (bytes.size() % 2 != 0) {
        return std::nullopt;
    }
    QString text(bytes.size() / 2, Qt::Uninitialized);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const auto first = static_cast<unsigned char>(bytes[2 * i]);
        const auto second = static_cast<unsigned char>(bytes[2 * i + 1]);
        text[i] =
            QChar(static_cast<char16_t>(little_endian ? first | second << 8 : first << 8 | second));
    }
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            ++i;
        } else if (text[i].isSurrogate()) {
            return std::nullopt;
        }
    }
    return text.toUtf8();
}

// The file as UTF-8 bytes without a byte-order mark; nothing when it is no text of either kind.
// UTF-8 holds a zero byte only for a NUL, which no line of text holds; UTF-16 has one in every
// ASCII character, and on which side of it the zero falls tells the byte order. Without a mark
// the first character must tell it: INI lines begin with "[", ";" or an ASCII key, and a file
// whose first character is none leaves the order a guess, so it is refused.
std::optional<QByteArray> as_utf8(const QByteArray& bytes) {
    if (bytes.startsWith("\xEF\xBB\xBF")) {
        return bytes.sliced(3);
    }
    if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF")) {
        return utf16_as_utf8(QByteArrayView(bytes).sliced(2), bytes[0] == '\xFF');
    }
    if (!bytes.contains('\0')) {
        return bytes;
    }
    if (bytes.size() >= 2 && (bytes[0] == '\0') != (bytes[1] == '\0')) {
        return utf16_as_utf8(bytes, bytes[1] == '\0');
    }
    return std::nullopt;
}

// Lines end as Qt ends them: at a line feed, a carriage return or both.
std::vector<QByteArrayView> lines_of(QByteArrayView text) {
    std::vector<QByteArrayView> lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == '\n' || text[i] == '\r') {
            lines.push_back(text.sliced(start, i - start));
            if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
                ++i;
            }
            start = i + 1;
        }
    }
    lines.push_back(text.sliced(start));
    return lines;
}

std::optional<QString> utf8_text(QByteArrayView bytes) {
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless |
                                                     QStringDecoder::Flag::ConvertInitialBom);
    QString text = decoder.decode(bytes);
    if (decoder.hasError()) {
        return std::nullopt;
    }
    return text;
}

// Qt takes only spaces and tabs off the ends of names and values.
bool is_blank(QChar c) {
    return c == u' ' || c == u'\t';
}

bool is_blank(char c) {
    return c == ' ' || c == '\t';
}

template <typename View> View without_blanks(View text) {
    while (!text.isEmpty() && is_blank(text.front())) {
        text = text.sliced(1);
    }
    while (!text.isEmpty() && is_blank(text.back())) {
        text.chop(1);
    }
    return text;
}

// Qt reads %-escapes and \ in a name as other characters, a / as a section inside the name and
// a ; as the start of a comment; it ends a line at a NUL.
bool is_plain_name(QStringView name, QStringView also_refused) {
    return !name.isEmpty() && std::none_of(name.begin(), name.end(), [&](QChar c) {
        return QStringView(u"%\\/;").contains(c) || also_refused.contains(c) || c.isNull();
    });
}

// The value that Qt reads for what is written after the "=", when it is the text written: either
// no quote, backslash, semicolon or NUL at all, or the whole value in double quotes with \\ and
// \" its only escapes.
bool read_value(QStringView written, ini_entry& entry) {
    if (!written.startsWith(u'"')) {
        entry.value = written.toString();
        return std::none_of(written.begin(), written.end(), [](QChar c) {
            return QStringView(u"\"\\;").contains(c) || c.isNull();
        });
    }
    entry.quoted = true;
    for (qsizetype i = 1; i < written.size(); ++i) {
        const QChar c = written[i];
        if (c == u'"') {
            return i + 1 == written.size();
        }
        if (c == u'\\') {
            if (i + 1 == written.size() || (written[i + 1] != u'\\' && written[i + 1] != u'"')) {
                return false;
            }
            ++i;
        } else if (c.isNull()) {
            return false;
        }
        entry.value += written[i];
    }
    return false;
}

// A line beginning with "#" is a comment too, as people write one in the INI files of this
// system; Qt would take it for a key no setting has, so nothing that it meant is lost.
bool is_comment(QByteArrayView line) {
    const QByteArrayView text = without_blanks(line);
    return !text.isEmpty() && (text.front() == ';' || text.front() == '#');
}

bool same_key(const ini_entry& one, const ini_entry& other) {
    return one.section.compare(other.section, Qt::CaseInsensitive) == 0 &&
           one.key.compare(other.key, Qt::CaseInsensitive) == 0;
}

// A value with an unquoted comma is a list to Qt, the same text in quotes is not.
bool same_meaning(const ini_entry& one, const ini_entry& other) {
    return one.value == other.value &&
           (one.quoted == other.quoted || !one.value.contains(QLatin1Char(',')));
}

class ini_parser {
public:
    // Whether the line may be read on.
    bool read_line(int number, QByteArrayView line) {
        m_number = number;
        if (is_comment(line)) {
            return true;
        }
        const std::optional<QString> text = utf8_text(line);
        if (!text) {
            return fail_undecodable(line);
        }
        const QStringView written = without_blanks(QStringView(*text));
        if (written.isEmpty()) {
            return true;
        }
        if (written.front() == u'[') {
            if (written.size() < 2 || written.back() != u']') {
                return fail(ini_fault::unreadable_line);
            }
            const QStringView name = without_blanks(written.sliced(1, written.size() - 2));
            if (!is_plain_name(name, u"[]")) {
                return fail(ini_fault::unreadable_line);
            }
            m_section = name.toString();
            return true;
        }
        const qsizetype equals = written.indexOf(u'=');
        const QStringView key = without_blanks(written.first(std::max<qsizetype>(equals, 0)));
        if (equals < 0 || !is_plain_name(key, {})) {
            return fail(ini_fault::unreadable_line);
        }
        ini_entry entry{m_section, key.toString(), {}, false};
        if (!read_value(without_blanks(written.sliced(equals + 1)), entry)) {
            return fail(ini_fault::value_changed, entry);
        }
        const auto earlier = std::find_if(m_reading.entries.begin(), m_reading.entries.end(),
                                          [&](const ini_entry& e) { return same_key(e, entry); });
        if (earlier == m_reading.entries.end()) {
            m_reading.entries.push_back(std::move(entry));
        } else if (!same_meaning(*earlier, entry)) {
            return fail(ini_fault::conflicting, *earlier);
        }
        return true;
    }

    ini_reading& reading() { return m_reading; }

private:
    // Names the key when the bytes before the "=" are a plain name in UTF-8: in UTF-8 and in the
    // usual legacy encodings no byte of a longer character is an "=".
    bool fail_undecodable(QByteArrayView line) {
        const qsizetype equals = line.indexOf('=');
        const std::optional<QString> head =
            equals < 0 ? std::nullopt : utf8_text(line.first(equals));
        if (head) {
            const QStringView key = without_blanks(QStringView(*head));
            if (!key.startsWith(u'[') && is_plain_name(key, {})) {
                return fail(ini_fault::value_not_text,
                            ini_entry{m_section, key.toString(), {}, false});
            }
        }
        return fail(ini_fault::not_text);
    }

    bool fail(ini_fault fault, const ini_entry& of = {}) {
        m_reading.fault = fault;
        m_reading.line = m_number;
        m_reading.section = of.key.isEmpty() ? QString() : of.section;
        m_reading.key = of.key;
        return false;
    }

    ini_reading m_reading;
    QString m_section;
    int m_number = 0;
};

} // namespace

ini_reading read_ini_text(const QByteArray& bytes) {
    const std::optional<QByteArray> text = as_utf8(bytes);
    if (!text) {
        ini_reading reading;
        reading.fault = ini_fault::not_text;
        return reading;
    }
    ini_parser parser;
    int number = 0;
    for (const QByteArrayView line : lines_of(*text)) {
        if (!parser.read_line(++number, line)) {
            break;
        }
    }
    return std::move(parser.reading());
}

} // namespace fenvara
