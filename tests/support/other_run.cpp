/*
 * Forks a child that takes an exclusive flock on the archive's lock file and then sleeps until it
 * is killed. A one-byte pipe tells the parent whether the lock was taken, and the constructor
 * blocks on that byte, so the lock is settled before it returns.
 */
#include "other_run.h"

#include "platform/run_lock.h"

#include <QFile>
#include <csignal>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fenvara::testing {

other_run::other_run(const QString& archive_path) {
    const QByteArray lock_file = QFile::encodeName(run_lock_path(archive_path));
    int ready[2] = {-1, -1};
    if (::pipe(ready) != 0) {
        return;
    }
    m_pid = ::fork();
    if (m_pid == 0) {
        // The child of a process with threads may only make plain system calls.
        ::close(ready[0]);
        const int fd = ::open(lock_file.constData(), O_RDONLY | O_CREAT | O_CLOEXEC, 0644);
        const char held = fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) == 0 ? 1 : 0;
        [[maybe_unused]] const ssize_t told = ::write(ready[1], &held, 1);
        for (;;) {
            ::pause();
        }
    }
    ::close(ready[1]);
    char held = 0;
    // A failed fork, or a child that died before writing, counts as not holding the lock.
    m_held = m_pid > 0 && ::read(ready[0], &held, 1) == 1 && held == 1;
    ::close(ready[0]);
}

other_run::~other_run() {
    kill();
}

void other_run::kill() {
    if (m_pid > 0) {
        ::kill(m_pid, SIGKILL);
        ::waitpid(m_pid, nullptr, 0);
        // Setting -1 makes a second kill, and the destructor after it, do nothing.
        m_pid = -1;
    }
}

} // namespace fenvara::testing
