#pragma once

#include <QIcon>
#include <QPixmap>

namespace fenvara {

// The program's pictures, drawn here rather than shipped as files.
QIcon program_icon();

} // namespace fenvara
