#include "run_lock.h"

#include "paths.h"

#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fenvara {

QString run_lock_path(const QString& archive_path) {
    const QFileInfo archive(file_behind(archive_path));
    return archive.absolutePath() + QStringLiteral("/.") + archive.fileName() +
           QStringLiteral(".lock");
}

run_lock::~run_lock() {
    release();
}

void run_lock::release() {
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
}

run_lock_result run_lock::take(const QString& archive_path) {
    release();
    // Read access is all that flock needs, so a lock file that another account made serves too.
    // A link in its place is not followed: the program makes no file through one.
    const int fd = ::open(QFile::encodeName(run_lock_path(archive_path)).constData(),
                          O_RDONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0644);
    if (fd < 0) {
        return run_lock_result::failed;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return run_lock_result::failed;
    }
    // A lock of flock belongs to this open file, not to the process: a second take in one process
    // is refused like one in another process.
    int locked = -1;
    do {
        locked = ::flock(fd, LOCK_EX | LOCK_NB);
    } while (locked != 0 && errno == EINTR);
    if (locked != 0) {
        const bool busy = errno == EWOULDBLOCK;
        ::close(fd);
        return busy ? run_lock_result::held_elsewhere : run_lock_result::failed;
    }
    m_fd = fd;
    return run_lock_result::taken;
}

} // namespace fenvara
