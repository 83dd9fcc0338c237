#pragma once

#include <QString>
#include <sys/types.h>

namespace fenvara::testing {

// Another run of the program on an archive, in a process of its own: it holds the archive's lock
// as a run does, until it is killed, as a run that crashed or was ended from outside.
class other_run {
public:
    explicit other_run(const QString& archive_path);
    ~other_run();
    other_run(const other_run&) = delete;
    other_run& operator=(const other_run&) = delete;

    // Whether the process took the lock.
    bool holds_lock() const { return m_held; }
    // Ends the process with SIGKILL and waits for it: nothing of it runs any more.
    void kill();

private:
    pid_t m_pid = -1;
    bool m_held = false;
};

} // namespace fenvara::testing
