#pragma once

class QWidget;

namespace fenvara {

// What the shell's routines need of the main window, without depending on it.
class main_frame {
public:
    virtual ~main_frame() = default;

    virtual int client_width() const = 0;
    virtual int rollup_menu_width() const = 0;
    virtual void show_tray_icon() = 0;
    virtual void remove_tray_icon() = 0;
    // Closes every window but the main window and the one to keep (the login): the entry window,
    // the query window, the batch windows and any other, as each one's own 返回 closes it,
    // without saving. The login has counted itself by then, so a window amid a question or a run
    // tells this close from its own user's and closes too.
    virtual void close_task_windows(const QWidget& keep) = 0;

protected:
    main_frame() = default;
    main_frame(const main_frame&) = default;
    main_frame& operator=(const main_frame&) = default;
};

} // namespace fenvara
