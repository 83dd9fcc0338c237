#pragma once

#include <QString>

namespace fenvara {

// The hidden file beside an archive ("Data/.Tolvik.fv.lock") whose lock says that a run works on
// that archive. A link is followed to its end first, so that every run folder whose archive links
// to one file meets at one lock. It is never removed: a run that removed it while another held
// its lock would let a third run make a new one and lock that.
QString run_lock_path(const QString& archive_path);

// What taking the lock came to.
enum class run_lock_result {
    taken,
    // Another run holds it.
    held_elsewhere,
    // The lock file cannot be made or opened there, or the file system refuses the lock.
    failed,
};

// An exclusive advisory lock on the lock file of one archive, held for as long as this object
// lives. The system lets go of it when the process ends, however it ends, so a run that was
// killed never keeps the next one out. The lock is on a file of its own, not on the archive: each
// pack puts a new file in the archive's place, and a lock on the old one would go with it.
class run_lock {
public:
    run_lock() = default;
    ~run_lock();
    run_lock(const run_lock&) = delete;
    run_lock& operator=(const run_lock&) = delete;

    // Takes the lock of the archive, giving up at once when another run holds it.
    run_lock_result take(const QString& archive_path);
    bool held() const { return m_fd >= 0; }

private:
    void release();

    int m_fd = -1;
};

} // namespace fenvara
