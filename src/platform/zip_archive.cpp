#include "zip_archive.h"

#include "part_files.h"
#include "paths.h"
#include "stored_archive.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStorageInfo>
#include <QTemporaryFile>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <fcntl.h>
#include <functional>
#include <libdeflate.h>
#include <memory>
#include <optional>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>
#include <zip.h>

namespace fenvara {

namespace {

struct archive_closer {
    void operator()(zip_t* archive) const { zip_discard(archive); }
};
using archive_handle = std::unique_ptr<zip_t, archive_closer>;

struct entry_closer {
    void operator()(zip_file_t* entry) const { zip_fclose(entry); }
};
using entry_handle = std::unique_ptr<zip_file_t, entry_closer>;

bool sync_path(const QString& path, int flags) {
    const int fd = ::open(QFile::encodeName(path).constData(), flags);
    if (fd < 0) {
        return false;
    }
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

bool rename_file(const QByteArray& from, const QByteArray& to, existing_archive existing) {
    if (existing == existing_archive::replace) {
        return std::rename(from.constData(), to.constData()) == 0;
    }
    if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0) {
        return true;
    }
    // A file system that cannot refuse the rename itself: only this program writes the folder,
    // and one run at a time, so a name that is free now stays free until the rename.
    struct stat there {};
    return (errno == EINVAL || errno == ENOSYS) && ::lstat(to.constData(), &there) != 0 &&
           errno == ENOENT && std::rename(from.constData(), to.constData()) == 0;
}

// Puts source in target's place in one step and makes the rename itself durable. Given a mode,
// source takes it first, through the descriptor that syncs it, so that even a mode without read
// access cannot keep the sync from opening it. With existing_archive::keep a file already named
// target stays as it is and the rename fails.
bool replace_file(const QString& source, const QString& target,
                  std::optional<mode_t> mode = std::nullopt,
                  existing_archive existing = existing_archive::replace) {
    const int fd = ::open(QFile::encodeName(source).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    const bool ready = ::fsync(fd) == 0 && (!mode || ::fchmod(fd, *mode) == 0);
    ::close(fd);
    if (!ready || !rename_file(QFile::encodeName(source), QFile::encodeName(target), existing)) {
        return false;
    }
    sync_path(QFileInfo(target).absolutePath(), O_RDONLY | O_DIRECTORY);
    return true;
}

// An entry name that stays inside the target folder: relative, no ".." step, no drive letter.
bool is_confined(const QString& name) {
    if (name.isEmpty() || name.startsWith(u'/') || name.startsWith(u'\\') ||
        (name.size() >= 2 && name[1] == u':')) {
        return false;
    }
    const QStringList steps = QString(name).replace(u'\\', u'/').split(u'/');
    return !steps.contains(QStringLiteral(".."));
}

// The permission bits for the archive that replaces target: those of the file there now (behind a
// link, the file it points to), so that a person's choice, such as a group-readable archive in a
// synced folder, outlives every pack; a new archive is the owner's alone.
mode_t archive_mode(const QString& target) {
    struct stat existing {};
    if (::stat(QFile::encodeName(target).constData(), &existing) == 0 &&
        S_ISREG(existing.st_mode)) {
        return existing.st_mode & (S_IRWXU | S_IRWXG | S_IRWXO);
    }
    return S_IRUSR | S_IWUSR;
}

struct file_descriptor {
    explicit file_descriptor(int value) : fd(value) {}
    file_descriptor(const file_descriptor&) = delete;
    file_descriptor& operator=(const file_descriptor&) = delete;
    ~file_descriptor() {
        if (fd >= 0) {
            ::close(fd);
        }
    }
    int fd;
};

// A read-only view of a whole file, mapped so that nothing closes the file's descriptor.
class mapped_file {
public:
    mapped_file(int fd, std::size_t size)
        : m_size(size), m_data(::mmap(nullptr, size, PROT_READ, MAP_SHARED, fd, 0)) {}
    mapped_file(const mapped_file&) = delete;
    mapped_file& operator=(const mapped_file&) = delete;
    ~mapped_file() {
        if (m_data != MAP_FAILED) {
            ::munmap(m_data, m_size);
        }
    }
    bool mapped() const { return m_data != MAP_FAILED; }
    const void* data() const { return m_data; }

private:
    std::size_t m_size;
    void* m_data;
};

bool pack_with_libzip(int source_fd, const struct stat& info, const QByteArray& name,
                      const QString& part) {
    const mapped_file source(source_fd, static_cast<std::size_t>(info.st_size));
    if (!source.mapped()) {
        return false;
    }
    int error = 0;
    archive_handle zip(
        zip_open(QFile::encodeName(part).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error));
    if (!zip) {
        return false;
    }
    zip_source_t* data =
        zip_source_buffer(zip.get(), source.data(), static_cast<zip_uint64_t>(info.st_size), 0);
    if (data == nullptr) {
        return false;
    }
    const zip_int64_t entry =
        zip_file_add(zip.get(), name.constData(), data, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE);
    if (entry < 0) {
        zip_source_free(data);
        return false;
    }
    if (zip_set_file_compression(zip.get(), static_cast<zip_uint64_t>(entry), ZIP_CM_STORE, 0) !=
        0) {
        return false;
    }
    if (zip_close(zip.get()) != 0) {
        return false;
    }
    zip.release(); // zip_close freed it
    return true;
}

// An archive open for reading, and the file it was opened from as it was then: a pack that puts a
// new file in its place meanwhile changes neither.
struct open_archive {
    archive_handle zip;
    struct stat file;
};

// Opens an archive for reading with libzip's consistency check: every entry's local header must
// agree with the central directory, and every entry's data must end before the directory, so a
// header that tells another place or size than the directory does fails here, before anything is
// read or written.
std::optional<open_archive> open_checked(const QString& archive_path) {
    // Without waiting: what lies there may be a pipe that no one writes to.
    file_descriptor input(
        ::open(QFile::encodeName(archive_path).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    struct stat file {};
    if (input.fd < 0 || ::fstat(input.fd, &file) != 0 || !S_ISREG(file.st_mode)) {
        return std::nullopt;
    }
    int error = 0;
    archive_handle zip(zip_fdopen(input.fd, ZIP_CHECKCONS, &error));
    if (!zip) {
        return std::nullopt;
    }
    // The archive closes the descriptor now.
    input.fd = -1;
    return open_archive{std::move(zip), file};
}

// What an archive claims for one entry.
struct entry_claim {
    zip_uint64_t size;
    zip_uint64_t compressed;
    std::uint32_t checksum;
    bool stored;
};

std::optional<entry_claim> claim_of(zip_t* zip, std::size_t index) {
    zip_stat_t stat;
    zip_stat_init(&stat);
    constexpr zip_uint64_t needed = ZIP_STAT_SIZE | ZIP_STAT_COMP_SIZE | ZIP_STAT_CRC |
                                    ZIP_STAT_COMP_METHOD | ZIP_STAT_ENCRYPTION_METHOD;
    if (zip_stat_index(zip, index, 0, &stat) != 0 || (stat.valid & needed) != needed ||
        stat.encryption_method != ZIP_EM_NONE) {
        return std::nullopt;
    }
    const bool stored = stat.comp_method == ZIP_CM_STORE;
    // A stored entry is the bytes the archive holds, no more and no fewer.
    if (stored && stat.comp_size != stat.size) {
        return std::nullopt;
    }
    return entry_claim{stat.size, stat.comp_size, stat.crc, stored};
}

// Reads an entry to its end and hands each piece to keep. The size the archive claims is all an
// entry may give: neither libzip nor the inflater stops at it, so a small archive that claims a
// small entry could otherwise fill the disk. False when the entry gives more or fewer bytes than
// claimed, fails its checksum, or keep fails.
bool read_entry(zip_t* zip, std::size_t index, const entry_claim& claim,
                const std::function<bool(const char*, std::size_t)>& keep) {
    // A stored entry is read as it lies and its checksum taken here, on large chunks; anything
    // else (an archive deflated by an earlier version) is inflated and checked by libzip.
    entry_handle entry(zip_fopen_index(zip, index, claim.stored ? ZIP_FL_COMPRESSED : 0));
    if (!entry) {
        return false;
    }
    std::vector<char> buffer(copy_chunk);
    std::uint32_t checksum = 0;
    zip_uint64_t total = 0;
    zip_int64_t read = 0;
    while ((read = zip_fread(entry.get(), buffer.data(), buffer.size())) > 0) {
        const auto size = static_cast<std::size_t>(read);
        total += size;
        if (total > claim.size) {
            return false;
        }
        if (claim.stored) {
            checksum = libdeflate_crc32(checksum, buffer.data(), size);
        }
        if (!keep(buffer.data(), size)) {
            return false;
        }
    }
    // A damaged entry reports its failure on the read or on the close (checksum).
    return read == 0 && zip_fclose(entry.release()) == 0 && total == claim.size &&
           (!claim.stored || checksum == claim.checksum);
}

// Whether an entry gives exactly what its archive claims. A compressed entry is inflated through
// to its end without keeping a byte, so that one which inflates to more or less than claimed, or
// fails its checksum, is refused before anything of it is written; a stored entry is no more than
// the bytes the archive holds and is checked as it is written.
bool inflates_as_claimed(zip_t* zip, std::size_t index, const entry_claim& claim) {
    return claim.stored ||
           read_entry(zip, index, claim, [](const char*, std::size_t) { return true; });
}

struct extracted_entry {
    QString target;
    std::unique_ptr<QTemporaryFile> part;
};

std::optional<std::vector<QString>> confined_entry_names(zip_t* zip) {
    const zip_int64_t count = zip_get_num_entries(zip, 0);
    std::vector<QString> names;
    for (zip_int64_t i = 0; i < count; ++i) {
        const char* raw = zip_get_name(zip, static_cast<zip_uint64_t>(i), ZIP_FL_ENC_GUESS);
        const QString name = raw != nullptr ? QString::fromUtf8(raw) : QString();
        if (!is_confined(name)) {
            return std::nullopt;
        }
        names.push_back(name);
    }
    return names;
}

bool is_folder_name(const QString& name) {
    return name.endsWith(u'/') || name.endsWith(u'\\');
}

// The name of an entry without the folders it has in the archive ("sub\dir\W.mdb" gives "W.mdb").
QString entry_file_name(const QString& name) {
    return QFileInfo(QString(name).replace(u'\\', u'/')).fileName();
}

// A plain file: no folder, and neither a symbolic link nor any other special file by the
// attributes that the tool which made the archive stored for it.
bool is_plain_file_entry(zip_t* zip, std::size_t index, const QString& name) {
    zip_uint8_t system = 0;
    zip_uint32_t attributes = 0;
    if (is_folder_name(name) ||
        zip_file_get_external_attributes(zip, index, 0, &system, &attributes) != 0) {
        return false;
    }
    constexpr zip_uint32_t dos_folder = 0x10;
    const auto type = static_cast<mode_t>(attributes >> 16) & S_IFMT;
    return (attributes & dos_folder) == 0 &&
           (system != ZIP_OPSYS_UNIX || type == 0 || type == S_IFREG);
}

// Reads one entry in full into a part file beside target, its checksum tested; nothing when the
// entry is damaged or cannot be written.
std::optional<extracted_entry> extract_entry(zip_t* zip, std::size_t index,
                                             const entry_claim& claim, const QString& target) {
    auto part = std::make_unique<QTemporaryFile>(part_file_template(target));
    if (!part->open() ||
        !read_entry(zip, index, claim, [&part](const char* data, std::size_t size) {
            return write_all(part->handle(), data, size);
        })) {
        return std::nullopt;
    }
    part->close();
    return extracted_entry{target, std::move(part)};
}

bool put_in_place(extracted_entry& entry) {
    if (!replace_file(entry.part->fileName(), entry.target)) {
        return false;
    }
    entry.part->setAutoRemove(false);
    return true;
}

// The free bytes of the disk that holds folder, or the nearest folder above it that exists.
quint64 free_bytes_for(const QString& folder) {
    QFileInfo place(folder);
    while (!place.exists() && !place.isRoot()) {
        place = QFileInfo(place.absolutePath());
    }
    return static_cast<quint64>(
        std::max<qint64>(QStorageInfo(place.absoluteFilePath()).bytesAvailable(), 0));
}

// Under which name the unpacked database stays: nothing, the entry's own file name; a name, the
// part file written beside that name, a name of the program's own that no person's file has.
using placement = std::optional<QString>;

// The first plain-file entry, in the archive's order, whose name (with the folders it has in the
// archive) chosen accepts; nothing when the archive holds an entry that would land outside a
// folder it is unpacked into, or no such entry.
struct found_entry {
    std::size_t index;
    QString name;
};

std::optional<found_entry> chosen_entry(zip_t* zip,
                                        const std::function<bool(const QString&)>& chosen) {
    const std::optional<std::vector<QString>> names = confined_entry_names(zip);
    if (!names) {
        return std::nullopt;
    }
    for (std::size_t i = 0; i < names->size(); ++i) {
        if (chosen((*names)[i]) && is_plain_file_entry(zip, i, (*names)[i])) {
            return found_entry{i, (*names)[i]};
        }
    }
    return std::nullopt;
}

archive_origin origin_of(const struct stat& file, const entry_claim& claim) {
    constexpr qint64 nanoseconds = 1'000'000'000;
    return archive_origin{static_cast<qint64>(file.st_size),
                          static_cast<qint64>(file.st_mtim.tv_sec) * nanoseconds +
                              file.st_mtim.tv_nsec,
                          claim.size, claim.checksum};
}

// The top entry of the database archive that is the working database: its name in any letter
// case, not in a folder of the archive.
std::function<bool(const QString&)> working_database_entry(const QString& file_name) {
    return [file_name](const QString& name) {
        return name.compare(file_name, Qt::CaseInsensitive) == 0;
    };
}

// Unpacks the one database of an archive: the chosen entry, written straight into folder
// (created when missing). Nothing is written when the archive fails its consistency check or
// holds an entry that would land outside the folder, when no entry is chosen, when the chosen
// one cannot be a database that fits on the disk, or when, compressed, it does not inflate to
// what the archive claims; a write that fails leaves nothing, not even the folder when this
// unpack made it.
unpacked_database unpack_one_database(const QString& archive_path, const QString& folder,
                                      const std::function<bool(const QString&)>& chosen,
                                      const placement& where) {
    const std::optional<open_archive> archive = open_checked(archive_path);
    if (!archive) {
        return {};
    }
    zip_t* zip = archive->zip.get();
    const std::optional<found_entry> found = chosen_entry(zip, chosen);
    if (!found) {
        return {};
    }
    const std::size_t index = found->index;
    const std::optional<entry_claim> claim = claim_of(zip, index);
    if (!claim || !may_hold_database({claim->size, claim->compressed}, free_bytes_for(folder)) ||
        !inflates_as_claimed(zip, index, *claim)) {
        return {};
    }
    const QDir root(folder);
    const bool made = !root.exists();
    if (!root.mkpath(QStringLiteral("."))) {
        return {};
    }
    const QString target = root.absoluteFilePath(where.value_or(entry_file_name(found->name)));
    std::optional<extracted_entry> entry = extract_entry(zip, index, *claim, target);
    const archive_origin origin = origin_of(archive->file, *claim);
    if (entry && where) {
        entry->part->setAutoRemove(false);
        return {entry->part->fileName(), origin};
    }
    if (entry && put_in_place(*entry)) {
        return {target, origin};
    }
    entry.reset();
    if (made) {
        QDir().rmdir(root.absolutePath());
    }
    return {};
}

} // namespace

int pack_file(const QString& file_path, const QString& archive_path) {
    const QFileInfo source(file_path);
    if (!source.isFile()) {
        return 0;
    }
    const file_descriptor input(
        ::open(QFile::encodeName(source.absoluteFilePath()).constData(), O_RDONLY | O_CLOEXEC));
    return pack_open_file(input.fd, source.fileName(), archive_path);
}

int pack_open_file(int source_fd, const QString& entry_name, const QString& archive_path,
                   existing_archive existing) {
    struct stat info {};
    if (source_fd < 0 || ::fstat(source_fd, &info) != 0 || !S_ISREG(info.st_mode) ||
        ::lseek(source_fd, 0, SEEK_SET) != 0) {
        return 0;
    }
    const QFileInfo archive(file_behind(archive_path));
    QTemporaryFile part(part_file_template(archive.absoluteFilePath()));
    if (!part.open()) {
        return 0;
    }
    const QByteArray name = entry_name.toUtf8();
    if (fits_stored_archive(info, name)) {
        // An encrypted database does not compress: Deflate would only cost time, at the pack and
        // at the unpack, for an archive no smaller.
        if (!write_stored_archive(part.handle(), source_fd, info, name)) {
            return 0;
        }
        part.close();
    } else {
        // Past 4 GiB the archive needs the 64-bit extension, which libzip writes.
        part.close();
        if (!pack_with_libzip(source_fd, info, name, part.fileName())) {
            return 0;
        }
    }
    // The mode is set on the complete part file, the one that takes the archive's place: libzip
    // writes a file of its own and renames it over the part.
    if (!replace_file(part.fileName(), archive.absoluteFilePath(),
                      archive_mode(archive.absoluteFilePath()), existing)) {
        return 0;
    }
    part.setAutoRemove(false);
    return 1;
}

bool may_hold_database(const entry_size& entry, quint64 free_bytes) {
    // Every page of the encrypted database looks random, so it does not compress; and a database
    // file is always a whole number of pages of at least 512 bytes. An empty entry is none: written
    // out, it would be taken for the working database at every later start, and never open.
    return entry.size >= 512 && entry.size <= free_bytes && entry.size % 512 == 0 &&
           entry.compressed >= entry.size / 2 + entry.size % 2;
}

unpacked_database unpack_working_database(const QString& archive_path, const QString& folder,
                                          const QString& file_name) {
    return unpack_one_database(archive_path, folder, working_database_entry(file_name),
                               std::nullopt);
}

std::optional<archive_origin> working_database_origin(const QString& archive_path,
                                                      const QString& file_name) {
    const std::optional<open_archive> archive = open_checked(archive_path);
    if (!archive) {
        return std::nullopt;
    }
    const std::optional<found_entry> found =
        chosen_entry(archive->zip.get(), working_database_entry(file_name));
    const std::optional<entry_claim> claim =
        found ? claim_of(archive->zip.get(), found->index) : std::nullopt;
    return claim ? std::optional(origin_of(archive->file, *claim)) : std::nullopt;
}

QString unpack_backup_database(const QString& archive_path, const QString& folder) {
    return unpack_one_database(
               archive_path, folder,
               [](const QString& name) {
                   return entry_file_name(name).endsWith(QStringLiteral(".mdb"),
                                                         Qt::CaseInsensitive);
               },
               // Named after the backup's own file ("2026-12-14-9.fv"), never after its entry,
               // whose name the archive's maker chose and may hold anything, a line break
               // included.
               part_file_stem(QFileInfo(archive_path).completeBaseName(),
                              QStringLiteral("backup")) +
                   QStringLiteral(".mdb"))
        .path;
}

} // namespace fenvara
