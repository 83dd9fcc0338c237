/*
 * Provides a stand-alone widget made of a one-line edit box above a list, with calls like those of
 * an editable combo (edit text, count, item text, add item) for the batch window's name list.
 * Focus given to the widget goes to the edit box, and on each resize the edit box keeps a 22-pixel
 * strip at the top while the list fills the rest.
 */
#include "name_list_box.h"

#include <QLineEdit>
#include <QListWidget>

namespace fenvara {

namespace {

constexpr int edit_height = 22;

} // namespace

name_list_box::name_list_box(const QString& name, const QString& accessible_name, QWidget* parent)
    : QWidget(parent), m_edit(new QLineEdit(this)), m_list(new QListWidget(this)) {
    setObjectName(name);
    setAccessibleName(accessible_name);
    // Each child's object name adds a suffix to the widget's name, and both children share the
    // widget's accessible name.
    m_edit->setObjectName(name + QStringLiteral("_编辑"));
    m_edit->setAccessibleName(accessible_name);
    m_list->setObjectName(name + QStringLiteral("_列表"));
    m_list->setAccessibleName(accessible_name);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    setFocusProxy(m_edit);
}

QString name_list_box::editText() const {
    return m_edit->text();
}

void name_list_box::clearEditText() {
    m_edit->clear();
}

int name_list_box::count() const {
    return m_list->count();
}

QString name_list_box::itemText(int index) const {
    const QListWidgetItem* item = m_list->item(index);
    // An index outside the list yields an empty text instead of dereferencing a null item.
    return item != nullptr ? item->text() : QString();
}

void name_list_box::addItem(const QString& text) {
    m_list->addItem(text);
}

void name_list_box::focus_edit() {
    m_edit->setFocus();
}

void name_list_box::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    m_edit->setGeometry(0, 0, width(), edit_height);
    // At the batch window's size of 244 by 240, the list gets a height of 218 below the edit box.
    m_list->setGeometry(0, edit_height, width(), height() - edit_height);
}

} // namespace fenvara
