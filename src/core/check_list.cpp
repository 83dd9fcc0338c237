/*
 * Builds and reads tick-box lists. Items are added checkable and unticked, then counted or set all
 * at once by walking every item in the list.
 */
#include "check_list.h"

#include <QListWidget>

namespace fenvara {

QListWidgetItem* add_check_item(QListWidget& list, const QString& text) {
    // Passing the list as parent appends the item to it.
    auto* item = new QListWidgetItem(text, &list);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(Qt::Unchecked);
    return item;
}

int ticked_count(const QListWidget& list) {
    int ticked = 0;
    for (int i = 0; i < list.count(); ++i) {
        // Partially checked items are not counted.
        if (list.item(i)->checkState() == Qt::Checked) {
            ++ticked;
        }
    }
    return ticked;
}

void set_all_checks(QListWidget& list, Qt::CheckState state) {
    for (int i = 0; i < list.count(); ++i) {
        list.item(i)->setCheckState(state);
    }
}

} // namespace fenvara
