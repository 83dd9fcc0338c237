/*
 * Builds the roll-up menu as a QToolBox with two pages, one per caption group, and a tool button
 * for each caption. The constructor records each button with value 0 in m_items in caption order,
 * so an item's number is its position in its group. A click stores that number as its group's
 * current item before item_clicked is emitted. Every accessor indexes with at(), so a group or
 * item out of range throws std::out_of_range instead of reading past the end.
 */
#include "rollup_menu.h"

#include "app/pictures.h"

#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace fenvara {

namespace {

struct item_caption {
    const char16_t* caption;
    rollup_picture picture;
};

// The query group's items are numbered 0 for 综合查询 through 6 for 全部显示, so items 1 to 6 match the
// numbers of the period enum.
const std::array<std::vector<item_caption>, 2> captions{{
    {{u"首记录", rollup_picture::first},
     {u"上一记录", rollup_picture::previous},
     {u"下一记录", rollup_picture::next},
     {u"尾记录", rollup_picture::last}},
    {{u"综合查询", rollup_picture::query},
     {u"本日查询", rollup_picture::day},
     {u"本周查询", rollup_picture::week},
     {u"本月查询", rollup_picture::month},
     {u"本季查询", rollup_picture::quarter},
     {u"本年查询", rollup_picture::year},
     {u"全部显示", rollup_picture::all}},
}};

} // namespace

rollup_menu::rollup_menu(QWidget* parent) : QToolBox(parent) {
    setObjectName(QStringLiteral("卷帘式菜单1"));
    setAccessibleName(QStringLiteral("卷帘式菜单"));
    const std::array<QString, 2> group_titles{QStringLiteral("浏览"), QStringLiteral("查询")};
    for (int group = 0; group < 2; ++group) {
        auto* page = new QWidget(this);
        auto* column = new QVBoxLayout(page);
        column->setContentsMargins(2, 4, 2, 4);
        column->setSpacing(2);
        for (const item_caption& entry : captions[static_cast<std::size_t>(group)]) {
            // The count is read before the push_back below, so the first button of each group gets
            // item 0.
            const int item = static_cast<int>(m_items[static_cast<std::size_t>(group)].size());
            auto* button = new QToolButton(page);
            const QString caption = QString::fromUtf16(entry.caption);
            button->setObjectName(caption);
            button->setText(caption);
            button->setIcon(rollup_icon(entry.picture));
            button->setIconSize(QSize(28, 28));
            button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
            button->setAutoRaise(true);
            button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
            column->addWidget(button);
            // group and item are captured by value, and the current item is set before the signal,
            // so a slot that reads current_item sees this click.
            connect(button, &QToolButton::clicked, this, [this, group, item] {
                m_current_item[static_cast<std::size_t>(group)] = item;
                emit item_clicked(group, item);
            });
            m_items[static_cast<std::size_t>(group)].push_back({button, 0});
        }
        column->addStretch(1);
        addItem(page, group_titles[static_cast<std::size_t>(group)]);
        // The box shows each group in a scroll area of its own, read by the group's title.
        for (QWidget* up = page->parentWidget(); up != nullptr && up != this;
             up = up->parentWidget()) {
            if (auto* area = qobject_cast<QScrollArea*>(up)) {
                area->setAccessibleName(group_titles[static_cast<std::size_t>(group)]);
                break;
            }
        }
    }
}

int rollup_menu::item_value(int group, int item) const {
    return m_items.at(static_cast<std::size_t>(group)).at(static_cast<std::size_t>(item)).value;
}

void rollup_menu::set_item_value(int group, int item, int value) {
    m_items.at(static_cast<std::size_t>(group)).at(static_cast<std::size_t>(item)).value = value;
}

int rollup_menu::current_item() const {
    // The index is taken from the page that is open now, not from the page the last click came
    // from.
    return m_current_item.at(static_cast<std::size_t>(currentIndex()));
}

QToolButton* rollup_menu::item_button(int group, int item) const {
    return m_items.at(static_cast<std::size_t>(group)).at(static_cast<std::size_t>(item)).button;
}

} // namespace fenvara
