#pragma once

#include <QString>

class QComboBox;

namespace fenvara {

struct app_context;

// One item per row of the table, with the row's 编号 as item data; equal texts give several items.
void fill_combo_with_ids(app_context& ctx, const QString& table, const QString& field,
                         QComboBox& combo);

// Each distinct value of the field once, in the order of first appearance; values that differ in
// letter case or spaces are different values.
void fill_combo_distinct(app_context& ctx, const QString& table, const QString& field,
                         QComboBox& combo);

// The values of the rows whose key field equals the key combo's text (the card numbers of a
// chosen bank). An empty key leaves the target as it is.
void fill_dependent_combo(app_context& ctx, const QComboBox& key_combo, QComboBox& target,
                          const QString& table, const QString& key_field,
                          const QString& value_field);

} // namespace fenvara
