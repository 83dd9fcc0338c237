#pragma once

#include "core/app_context.h"

#include <QString>

namespace fenvara {

// Runs a task window modally for an operator; the administrator, who keeps no book of his own,
// gets the refusal instead and no window.
template <typename Window>
void run_modal_for_operator(app_context& ctx, const QString& administrator_refusal) {
    if (is_administrator(ctx.login)) {
        ctx.ui.message_box(administrator_refusal);
        return;
    }
    Window window(ctx);
    ctx.ui.run_modal(window);
}

} // namespace fenvara
