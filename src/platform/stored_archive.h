#pragma once

#include <QByteArray>
#include <cstddef>
#include <sys/stat.h>

namespace fenvara {

// Large enough that a copy through it costs little more than the kernel's own, small enough to
// stay in the processor's cache between the checksum and the write.
constexpr std::size_t copy_chunk = std::size_t{1} << 20;

// Writes all of data to fd, through short writes and interruptions.
bool write_all(int fd, const char* data, std::size_t size);

// Whether an archive without the 64-bit extension holds the file: its size and the offsets below
// 4 GiB, a name of fewer than 65535 bytes.
bool fits_stored_archive(const struct stat& info, const QByteArray& name);

// Writes to fd a whole archive of one entry named name, the bytes of source (of which info is the
// stat) stored as they are. The bytes are copied in large chunks and their checksum is taken on
// the same chunks as they pass, so the archive describes exactly what it holds; a source that
// grows or shrinks meanwhile fails the write. False on any failure.
bool write_stored_archive(int fd, int source, const struct stat& info, const QByteArray& name);

} // namespace fenvara
