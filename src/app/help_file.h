#pragma once

namespace fenvara {

struct app_context;

// Opens Help/Help.chm in a CHM viewer: xchm when it is installed, else the desktop's viewer
// through xdg-open. Without a help folder it makes the folder and shows nothing; without the
// file it says "没有找到帮助文件！"; when no viewer opens it, a message names the file.
void open_help_file(app_context& ctx);

} // namespace fenvara
