#pragma once

#include "app/main_window.h"
#include "support/test_program.h"

#include <QAction>
#include <gtest/gtest.h>

namespace fenvara::testing {

// Chooses an item of the main window's menu, as a person can only when it is there and enabled.
inline void trigger_menu_item(test_program& program, const QString& caption) {
    auto* item = program.window().findChild<QAction*>(caption);
    ASSERT_NE(item, nullptr) << caption.toStdString();
    ASSERT_TRUE(item->isEnabled()) << caption.toStdString();
    item->trigger();
}

} // namespace fenvara::testing
