#pragma once

#include <QWidget>

class QLineEdit;
class QListWidget;

namespace fenvara {

// A simple combo box: an edit field with its list always open under it. The next entry is typed
// into the field; the list shows what was entered so far.
class name_list_box final : public QWidget {
    Q_OBJECT

public:
    name_list_box(const QString& name, const QString& accessible_name, QWidget* parent);

    QLineEdit* lineEdit() const { return m_edit; }
    QListWidget* list() const { return m_list; }

    QString editText() const;
    void clearEditText();
    int count() const;
    QString itemText(int index) const;
    void addItem(const QString& text);
    // The focus goes to the edit field, where the next entry is typed.
    void focus_edit();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QLineEdit* m_edit;
    QListWidget* m_list;
};

} // namespace fenvara
