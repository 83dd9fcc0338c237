#include "user_names.h"

#include "core/spaces.h"

#include <QList>
#include <algorithm>

namespace fenvara {

namespace {

const QString reserved_prefix = QStringLiteral("sqlite_");

bool holds_control_character(const QString& text) {
    // Code points, not UTF-16 units: a surrogate pair is one character, never a control.
    const QList<uint> codes = text.toUcs4();
    return std::ranges::any_of(
        codes, [](uint code) { return QChar::category(char32_t{code}) == QChar::Other_Control; });
}

} // namespace

QString stored_user_name(const QString& typed) {
    return remove_invisible_characters(typed);
}

std::optional<user_name_fault> user_name_fault_of(const QString& typed, table_mode mode) {
    const QString name = stored_user_name(typed);
    if (name.isEmpty()) {
        return user_name_fault::empty;
    }
    if (holds_control_character(name)) {
        return user_name_fault::control_character;
    }
    // SQLite's own test of a table name, which takes ASCII letters in either case.
    if (mode == table_mode::per_user && name.startsWith(reserved_prefix, Qt::CaseInsensitive)) {
        return user_name_fault::reserved_table_name;
    }
    return std::nullopt;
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
