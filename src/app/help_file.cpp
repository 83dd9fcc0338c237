#include "help_file.h"

#include "core/app_context.h"
#include "platform/paths.h"

#include <QDir>

namespace fenvara {

namespace {

// Said when no viewer could be started or the one started gave up: the full path lets a person
// open the file some other way.
QString no_viewer_text(const QString& help_file) {
    return QStringLiteral("无法打开帮助文件。请用能阅读 CHM 文件的程序（例如 xchm）打开：\n") +
           QDir::toNativeSeparators(help_file);
}

} // namespace

void open_help_file(app_context& ctx) {
    if (!find_folder(ctx.run_folder, QStringLiteral("\\help"))) {
        QDir().mkpath(resolve_path(ctx.run_folder, QStringLiteral("\\help")));
        return;
    }
    const std::optional<QString> help_file =
        find_file(ctx.run_folder, QStringLiteral("\\Help\\Help.chm"));
    if (!help_file) {
        ctx.ui.message_box(QStringLiteral("没有找到帮助文件！"));
        return;
    }
    // The viewer that ./run installs opens the file by itself. xdg-open without a desktop
    // environment needs a tool to tell the file's type that a minimal system lacks, and it
    // waits for the viewer it starts, so its failure is known only when it ends.
    const QString viewer = ctx.os.find_program(QStringLiteral("xchm"));
    if (!viewer.isEmpty() && ctx.os.start_detached(viewer, {*help_file})) {
        return;
    }
    // Otherwise the desktop's own viewer for CHM files, through an argument list, never a shell.
    app_context* const context = &ctx;
    const auto cannot_open = [context, path = *help_file] {
        context->ui.message_box(no_viewer_text(path));
    };
    const QString opener = ctx.os.find_program(QStringLiteral("xdg-open"));
    if (opener.isEmpty() || !ctx.os.start_watched(opener, {*help_file}, cannot_open)) {
        cannot_open();
    }
}

} // namespace fenvara
