/*
 * Writes a ZIP archive of one stored, uncompressed entry straight to a descriptor. The local
 * header goes out first with a zero checksum. The source is then copied in chunks while its CRC-32
 * is taken, and pwrite puts the checksum into the header. The central directory and its end record
 * follow. Offsets are counted from the local header, so fd must start empty at position zero.
 */
#include "stored_archive.h"

#include <cerrno>
#include <cstdint>
#include <ctime>
#include <libdeflate.h>
#include <limits>
#include <unistd.h>
#include <vector>

namespace fenvara {

namespace {

// The signatures that open each record of the archive.
constexpr std::uint32_t local_header_signature = 0x04034b50;
constexpr std::uint32_t directory_entry_signature = 0x02014b50;
constexpr std::uint32_t directory_end_signature = 0x06054b50;

// Little-endian fields of the archive's headers.
class header_bytes {
public:
    // Low byte first, bits above 16 dropped: u16(0x1234) appends 0x34, then 0x12.
    header_bytes& u16(std::uint32_t value) {
        bytes_.push_back(static_cast<char>(value & 0xFF));
        bytes_.push_back(static_cast<char>((value >> 8) & 0xFF));
        return *this;
    }
    header_bytes& u32(std::uint32_t value) { return u16(value & 0xFFFF).u16(value >> 16); }
    header_bytes& text(const QByteArray& value) {
        bytes_.insert(bytes_.end(), value.begin(), value.end());
        return *this;
    }
    const std::vector<char>& bytes() const { return bytes_; }

private:
    std::vector<char> bytes_;
};

struct dos_time {
    std::uint32_t time = 0;
    std::uint32_t date = (1 << 5) | 1; // 1980-01-01, the earliest an archive can name
};

dos_time dos_time_of(std::time_t when) {
    std::tm local{};
    // tm_year counts from 1900, so a value below 80 is before 1980; such a time, and a failed
    // conversion, give the default.
    if (localtime_r(&when, &local) == nullptr || local.tm_year < 80) {
        return {};
    }
    // Seconds are halved into five bits, so odd ones round down: 14:30:45 packs as (14 << 11) |
    // (30 << 5) | 22 = 29654.
    return {static_cast<std::uint32_t>((local.tm_hour << 11) | (local.tm_min << 5) |
                                       (local.tm_sec / 2)),
            static_cast<std::uint32_t>(((local.tm_year - 80) << 9) | ((local.tm_mon + 1) << 5) |
                                       local.tm_mday)};
}

} // namespace

bool write_all(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        const ssize_t written = ::write(fd, data, size);
        if (written < 0 && errno == EINTR) {
            continue;
        }
        // A write of zero bytes counts as failure, so the loop cannot spin without progress.
        if (written <= 0) {
            return false;
        }
        data += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

bool write_stored_archive(int fd, int source, const struct stat& info, const QByteArray& name) {
    const std::uint16_t version = 20; // 2.0: folders, stored entries
    const std::uint16_t made_on_unix = 0x0300 | version;
    const std::uint16_t utf8_name = 1 << 11; // the name is UTF-8
    // The cast keeps the low 32 bits; fits_stored_archive tells whether the size lies below that.
    const auto size = static_cast<std::uint32_t>(info.st_size);
    const dos_time modified = dos_time_of(info.st_mtime);

    header_bytes local;
    local.u32(local_header_signature)
        .u16(version)
        .u16(utf8_name)
        .u16(0)
        .u16(modified.time)
        .u16(modified.date);
    // The checksum field lies fourteen bytes in; the zero written there now is replaced once all
    // the data has been read.
    const std::size_t checksum_at = local.bytes().size();
    local.u32(0).u32(size).u32(size).u16(static_cast<std::uint32_t>(name.size())).u16(0).text(name);
    if (!write_all(fd, local.bytes().data(), local.bytes().size())) {
        return false;
    }

    std::vector<char> chunk(copy_chunk);
    std::uint32_t checksum = 0;
    std::uint64_t copied = 0;
    while (copied < size) {
        const ssize_t read = ::read(source, chunk.data(), chunk.size());
        if (read < 0 && errno == EINTR) {
            continue;
        }
        if (read <= 0 || copied + static_cast<std::uint64_t>(read) > size) {
            return false; // the file changed under the pack
        }
        checksum = libdeflate_crc32(checksum, chunk.data(), static_cast<std::size_t>(read));
        if (!write_all(fd, chunk.data(), static_cast<std::size_t>(read))) {
            return false;
        }
        copied += static_cast<std::uint64_t>(read);
    }
    char more = 0;
    // One more read must find the end of the file, or the size already written in the header would
    // be too small.
    if (::read(source, &more, 1) != 0) {
        return false; // the file grew, or could not be read to its end
    }

    header_bytes field;
    field.u32(checksum);
    // pwrite leaves the descriptor's offset alone, so the directory written next still follows the
    // data.
    if (::pwrite(fd, field.bytes().data(), field.bytes().size(), static_cast<off_t>(checksum_at)) !=
        static_cast<ssize_t>(field.bytes().size())) {
        return false;
    }

    const std::uint32_t directory_at = static_cast<std::uint32_t>(local.bytes().size()) + size;
    header_bytes directory;
    directory.u32(directory_entry_signature)
        .u16(made_on_unix)
        .u16(version)
        .u16(utf8_name)
        .u16(0)
        .u16(modified.time)
        .u16(modified.date)
        .u32(checksum)
        .u32(size)
        .u32(size)
        .u16(static_cast<std::uint32_t>(name.size()))
        .u16(0)
        .u16(0)
        .u16(0)
        .u16(0)
        .u32(static_cast<std::uint32_t>(info.st_mode & 0xFFFF) << 16)
        .u32(0)
        .text(name);
    const auto directory_size = static_cast<std::uint32_t>(directory.bytes().size());
    // Disk numbers 0, one entry on this disk and one in all, then the directory's size and offset,
    // and no comment.
    directory.u32(directory_end_signature)
        .u16(0)
        .u16(0)
        .u16(1)
        .u16(1)
        .u32(directory_size)
        .u32(directory_at)
        .u16(0);
    return write_all(fd, directory.bytes().data(), directory.bytes().size());
}

bool fits_stored_archive(const struct stat& info, const QByteArray& name) {
    // Keeps 1 << 20 bytes of room under 4 GiB for the headers around the data; the name's length
    // must fit its 16-bit field.
    constexpr std::uint64_t limit = std::numeric_limits<std::uint32_t>::max() - (1 << 20);
    return info.st_size >= 0 && static_cast<std::uint64_t>(info.st_size) < limit &&
           name.size() < 0xFFFF;
}

} // namespace fenvara
