#pragma once

#include <csignal>
#include <sys/resource.h>

namespace fenvara::testing {

// While it lives, no file of this process grows past the limit: a write beyond it fails, as on a
// full disk, instead of ending the process, and is counted. With a limit of 0 the count tells
// whether anything at all was written to a file, a file without a name in any folder included.
class file_size_limit {
public:
    explicit file_size_limit(rlim_t bytes);
    ~file_size_limit();
    file_size_limit(const file_size_limit&) = delete;
    file_size_limit& operator=(const file_size_limit&) = delete;

    // How many writes went past the limit while it lived.
    int refused_writes() const;

private:
    rlimit m_before{};
    struct sigaction m_signal_before {};
};

} // namespace fenvara::testing
