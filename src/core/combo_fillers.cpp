/*
 * Fills combo boxes from a table read on the shared record set. Each filler creates a text_kept
 * guard whose destructor runs when the filler returns, including the early return after a failed
 * open. The guard clears the current index and gives an editable box back the text captured when
 * the guard was made.
 */
#include "combo_fillers.h"

#include "core/app_context.h"

#include <QComboBox>

namespace fenvara {

namespace {

// Writing a list never changes what an editable box shows (Qt would show the first item added);
// a box without a text of its own shows no item.
class text_kept {
public:
    explicit text_kept(QComboBox& combo) : m_combo(combo), m_text(combo.currentText()) {}
    ~text_kept() {
        // The index is cleared before the text is restored, so no list item ends up current.
        m_combo.setCurrentIndex(-1);
        if (m_combo.isEditable()) {
            m_combo.setEditText(m_text);
        }
    }
    text_kept(const text_kept&) = delete;
    text_kept& operator=(const text_kept&) = delete;

private:
    QComboBox& m_combo;
    QString m_text;
};

} // namespace

void fill_combo_with_ids(app_context& ctx, const QString& table, const QString& field,
                         QComboBox& combo) {
    // Declared before clear(), so it captures the text shown before the list is emptied.
    const text_kept shown(combo);
    combo.clear();
    record_set& rows = ctx.记录集1;
    if (!rows.open_table(table)) {
        return;
    }
    const int count = rows.record_count();
    for (int i = 0; i < count; ++i) {
        // Each item carries its row's 编号 as data, so items with equal texts stay distinct by id.
        combo.addItem(rows.read_text(field), rows.read_int(QStringLiteral("编号")));
        rows.move_next();
    }
    rows.close();
}

void fill_combo_distinct(app_context& ctx, const QString& table, const QString& field,
                         QComboBox& combo) {
    const text_kept shown(combo);
    combo.clear();
    record_set& rows = ctx.记录集1;
    if (!rows.open_table(table)) {
        return;
    }
    const int count = rows.record_count();
    for (int i = 0; i < count; ++i) {
        const QString value = rows.read_text(field);
        // An exact, case-sensitive match keeps only the first appearance: "ICBC", "icbc", "ICBC"
        // give two items.
        if (combo.findText(value, Qt::MatchExactly | Qt::MatchCaseSensitive) < 0) {
            combo.addItem(value);
        }
        rows.move_next();
    }
    rows.close();
}

void fill_dependent_combo(app_context& ctx, const QComboBox& key_combo, QComboBox& target,
                          const QString& table, const QString& key_field,
                          const QString& value_field) {
    // An empty key returns before clear(), so the target keeps its old list and text.
    if (key_combo.currentText().isEmpty()) {
        return;
    }
    target.clear();
    target.setEditText(QString());
    // Made after the edit text was emptied, so the target ends showing no text and no current
    // item.
    const text_kept shown(target);
    record_set& rows = ctx.记录集1;
    rows.open_table(table);
    const int count = rows.record_count();
    for (int i = 0; i < count; ++i) {
        // Every row of the table is compared with the key box's current text.
        if (rows.read_text(key_field) == key_combo.currentText()) {
            target.addItem(rows.read_text(value_field));
        }
        rows.move_next();
    }
    rows.close();
}

} // namespace fenvara
