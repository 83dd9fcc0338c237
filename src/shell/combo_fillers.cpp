/*
 * Fills combo boxes from a table read row by row through the shared record set ctx.记录集1, closing
 * it after each fill and leaving no item chosen. One fill stores each row's 编号 as item data, one
 * keeps only distinct values, and one lists the values whose key column equals another combo's
 * current text.
 */
#include "combo_fillers.h"

#include "shell/app_context.h"

#include <QComboBox>

namespace fenvara {

namespace {

// Filling a list never chooses an item: Qt makes the first item added current, the program
// leaves the box's text empty until someone chooses.
void choose_nothing(QComboBox& combo) {
    combo.setCurrentIndex(-1);
    if (combo.isEditable()) {
        combo.setEditText(QString());
    }
}

} // namespace

void fill_combo_with_ids(app_context& ctx, const QString& table, const QString& field,
                         QComboBox& combo) {
    combo.clear();
    record_set& rows = ctx.记录集1;
    // If the table cannot be opened, the combo is left empty.
    if (!rows.open_table(table)) {
        return;
    }
    const int count = rows.record_count();
    for (int i = 0; i < count; ++i) {
        combo.addItem(rows.read_text(field), rows.read_int(QStringLiteral("编号")));
        rows.move_next();
    }
    rows.close();
    choose_nothing(combo);
}

void fill_combo_distinct(app_context& ctx, const QString& table, const QString& field,
                         QComboBox& combo) {
    combo.clear();
    record_set& rows = ctx.记录集1;
    if (!rows.open_table(table)) {
        return;
    }
    const int count = rows.record_count();
    for (int i = 0; i < count; ++i) {
        const QString value = rows.read_text(field);
        // The match is exact and case-sensitive: rows A, B, A give the items A and B, while a and
        // A would both stay.
        if (combo.findText(value, Qt::MatchExactly | Qt::MatchCaseSensitive) < 0) {
            combo.addItem(value);
        }
        rows.move_next();
    }
    rows.close();
    choose_nothing(combo);
}

void fill_dependent_combo(app_context& ctx, const QComboBox& key_combo, QComboBox& target,
                          const QString& table, const QString& key_field,
                          const QString& value_field) {
    // An empty key leaves the target with its old items. A non-empty key clears the target even
    // when no row matches.
    if (key_combo.currentText().isEmpty()) {
        return;
    }
    target.clear();
    record_set& rows = ctx.记录集1;
    rows.open_table(table);
    const int count = rows.record_count();
    for (int i = 0; i < count; ++i) {
        if (rows.read_text(key_field) == key_combo.currentText()) {
            target.addItem(rows.read_text(value_field));
        }
        rows.move_next();
    }
    rows.close();
    choose_nothing(target);
}

} // namespace fenvara
