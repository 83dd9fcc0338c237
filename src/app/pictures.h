#pragma once

#include <QIcon>
#include <QPixmap>

namespace fenvara {

// The program's pictures, drawn here rather than shipped as files.
QIcon program_icon();

enum class toolbar_picture { add, modify, remove, preview, print, exit };
QIcon toolbar_icon(toolbar_picture picture);

enum class rollup_picture {
    first,
    previous,
    next,
    last,
    query,
    day,
    week,
    month,
    quarter,
    year,
    all
};
QIcon rollup_icon(rollup_picture picture);

// The about window's banner.
QPixmap about_banner(const QSize& size);

} // namespace fenvara
