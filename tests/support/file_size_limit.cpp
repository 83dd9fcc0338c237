#include "file_size_limit.h"

namespace fenvara::testing {

namespace {

// Counted by the signal the kernel sends for each write past the limit; a signal handler can
// reach nothing else.
volatile std::sig_atomic_t refused = 0;

extern "C" void count_refused_write(int) {
    refused = refused + 1;
}

} // namespace

file_size_limit::file_size_limit(rlim_t bytes) {
    refused = 0;
    struct sigaction counting {};
    counting.sa_handler = count_refused_write;
    sigemptyset(&counting.sa_mask);
    ::sigaction(SIGXFSZ, &counting, &m_signal_before);
    ::getrlimit(RLIMIT_FSIZE, &m_before);
    const rlimit limited{bytes, m_before.rlim_max};
    ::setrlimit(RLIMIT_FSIZE, &limited);
}

file_size_limit::~file_size_limit() {
    ::setrlimit(RLIMIT_FSIZE, &m_before);
    ::sigaction(SIGXFSZ, &m_signal_before, nullptr);
}

int file_size_limit::refused_writes() const {
    return refused;
}

} // namespace fenvara::testing
