#include "help_file.h"

#include "core/app_context.h"
#include "platform/paths.h"

#include <QDir>

namespace fenvara {

void open_help_file(app_context& ctx) {
    if (!find_folder(ctx.run_folder, QStringLiteral("\\help"))) {
        QDir().mkpath(resolve_path(ctx.run_folder, QStringLiteral("\\help")));
        return;
    }
    // The desktop opens the file in the viewer it has for it; an argument list, never a shell.
    const QString help_file = resolve_path(ctx.run_folder, QStringLiteral("\\Help\\Help.chm"));
    if (!ctx.os.start_detached(QStringLiteral("xdg-open"), {help_file})) {
        ctx.ui.message_box(QStringLiteral("没有找到帮助文件！"));
    }
}

} // namespace fenvara
