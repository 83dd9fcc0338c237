#pragma once

#include <QToolBox>
#include <array>
#include <vector>

class QToolButton;

namespace fenvara {

// 卷帘式菜单1: two groups of picture items that roll open one at a time. Every item holds an
// integer item value (0 at first); the menu remembers which item of each group was clicked last.
class rollup_menu final : public QToolBox {
    Q_OBJECT

public:
    static constexpr int browse_group = 0;
    static constexpr int query_group = 1;

    explicit rollup_menu(QWidget* parent);

    int item_value(int group, int item) const;
    void set_item_value(int group, int item, int value);
    // The item last clicked in the group now open; -1 when none was.
    int current_item() const;
    QToolButton* item_button(int group, int item) const;

signals:
    void item_clicked(int group, int item);

private:
    struct menu_item {
        QToolButton* button = nullptr;
        int value = 0;
    };
    std::array<std::vector<menu_item>, 2> m_items;
    std::array<int, 2> m_current_item{-1, -1};
};

} // namespace fenvara
