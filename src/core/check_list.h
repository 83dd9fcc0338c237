#pragma once

#include <QString>
#include <Qt>

class QListWidget;
class QListWidgetItem;

namespace fenvara {

// A list whose items each carry a tick box: the windows that let a person pick several of a list
// (tables to restore, rows to change) build and read it through these.

// Appends an item with an empty tick box.
QListWidgetItem* add_check_item(QListWidget& list, const QString& text);

int ticked_count(const QListWidget& list);

void set_all_checks(QListWidget& list, Qt::CheckState state);

} // namespace fenvara
