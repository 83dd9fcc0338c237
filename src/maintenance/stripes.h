#pragma once

class QWidget;

namespace fenvara {

// The rows of full-width backslashes along the lower edge of the restore and clearing windows,
// the first at top: 透明标签1, then 透明标签9 to 透明标签13.
void add_stripes(QWidget& window, int top);

} // namespace fenvara
