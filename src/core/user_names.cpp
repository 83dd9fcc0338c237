#include "user_names.h"

#include "core/ignorable_code_points.h"
#include "core/spaces.h"

#include <QList>
#include <algorithm>

namespace fenvara {

namespace {

const QString reserved_prefix = QStringLiteral("sqlite_");

// The braille pattern without dots is a symbol that shows as a blank.
constexpr char32_t braille_blank = 0x2800;

bool hidden_in_names(char32_t code) {
    return is_invisible(code) || is_default_ignorable(code);
}

bool holds_control_character(const QList<uint>& codes) {
    return std::ranges::any_of(
        codes, [](uint code) { return QChar::category(char32_t{code}) == QChar::Other_Control; });
}

// A letter, a digit or other number, a punctuation mark or a symbol shows something of its own.
// A combining mark shows only on what it follows; private-use, unassigned and lone surrogate code
// points show nothing that a reader could tell apart.
bool is_visible(char32_t code) {
    if (code == braille_blank) {
        return false;
    }
    switch (QChar::category(code)) {
    case QChar::Letter_Uppercase:
    case QChar::Letter_Lowercase:
    case QChar::Letter_Titlecase:
    case QChar::Letter_Modifier:
    case QChar::Letter_Other:
    case QChar::Number_DecimalDigit:
    case QChar::Number_Letter:
    case QChar::Number_Other:
    case QChar::Punctuation_Connector:
    case QChar::Punctuation_Dash:
    case QChar::Punctuation_Open:
    case QChar::Punctuation_Close:
    case QChar::Punctuation_InitialQuote:
    case QChar::Punctuation_FinalQuote:
    case QChar::Punctuation_Other:
    case QChar::Symbol_Math:
    case QChar::Symbol_Currency:
    case QChar::Symbol_Modifier:
    case QChar::Symbol_Other:
        return true;
    default:
        return false;
    }
}

} // namespace

QString stored_user_name(const QString& typed) {
    return remove_code_points_if(typed, hidden_in_names);
}

std::optional<user_name_fault> user_name_fault_of(const QString& typed, table_mode mode) {
    // Empty as the accounts window's own test of its boxes sees it; what else is taken out leaves
    // a name that shows nothing, told as such.
    if (remove_invisible_characters(typed).isEmpty()) {
        return user_name_fault::empty;
    }
    const QString name = stored_user_name(typed);
    // Code points, not UTF-16 units: a surrogate pair is one character, never a control.
    const QList<uint> codes = name.toUcs4();
    if (holds_control_character(codes)) {
        return user_name_fault::control_character;
    }
    if (std::ranges::none_of(codes, [](uint code) { return is_visible(char32_t{code}); })) {
        return user_name_fault::no_visible_character;
    }
    if (names_reserved_tables(name, mode)) {
        return user_name_fault::reserved_table_name;
    }
    return std::nullopt;
}

bool names_reserved_tables(const QString& operator_name, table_mode mode) {
    // SQLite's own test of a table name, which takes ASCII letters in either case.
    return mode == table_mode::per_user &&
           operator_name.startsWith(reserved_prefix, Qt::CaseInsensitive);
}

QString user_name_refusal(user_name_fault fault) {
    switch (fault) {
    case user_name_fault::empty:
        return QStringLiteral("请输入用户名！");
    case user_name_fault::control_character:
        return QStringLiteral("用户名不能包含控制字符！");
    case user_name_fault::no_visible_character:
        return QStringLiteral("用户名不能只由空白或附加符号组成！");
    case user_name_fault::reserved_table_name:
        break;
    }
    return QStringLiteral("用户名不能以sqlite_开头，数据库保留这样的表名！");
}

QString user_name_identity(const QString& name) {
    // Folding the case may leave a text that is no longer in normal form (a folded compatibility
    // character), so it is normalised again.
    return stored_user_name(name)
        .normalized(QString::NormalizationForm_KC)
        .toCaseFolded()
        .normalized(QString::NormalizationForm_KC);
}

} // namespace fenvara
