#pragma once

namespace fenvara {

struct app_context;

// Opens Help\Help.chm in the desktop's viewer. Without a help folder it makes the folder and
// shows nothing.
void open_help_file(app_context& ctx);

} // namespace fenvara
