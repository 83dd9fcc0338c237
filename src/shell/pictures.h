#pragma once

#include <QIcon>
#include <QPixmap>

namespace fenvara {

// The program's pictures, drawn here rather than shipped as files.
QIcon program_icon();

enum class toolbar_picture { add, modify, remove, preview, print, exit };
QIcon toolbar_icon(toolbar_picture picture);

} // namespace fenvara
