#include "zip_archive.h"

#include "part_files.h"
#include "stored_archive.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStorageInfo>
#include <QTemporaryFile>
#include <cstdint>
#include <cstdio>
#include <fcntl.h>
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

// Replaces target with source in one step and makes the rename itself durable.
bool replace_file(const QString& source, const QString& target) {
    if (!sync_path(source, O_RDONLY) || std::rename(QFile::encodeName(source).constData(),
                                                    QFile::encodeName(target).constData()) != 0) {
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

// The file that a path names: a symbolic link is followed to its end, so that a pack over it
// writes the file it points to and the link stays a link.
QString file_behind(const QString& path) {
    const QFileInfo info(path);
    if (!info.isSymLink()) {
        return info.absoluteFilePath();
    }
    const QString canonical = info.canonicalFilePath();
    return canonical.isEmpty() ? info.symLinkTarget() : canonical;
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

// An entry that a Unix tool stored as a symbolic link.
bool is_link_entry(zip_t* zip, std::size_t index) {
    zip_uint8_t system = 0;
    zip_uint32_t attributes = 0;
    return zip_file_get_external_attributes(zip, index, 0, &system, &attributes) == 0 &&
           system == ZIP_OPSYS_UNIX && S_ISLNK(static_cast<mode_t>(attributes >> 16));
}

// Reads one entry in full into a part file beside target, its checksum tested; nothing when the
// entry is damaged or cannot be written.
std::optional<extracted_entry> extract_entry(zip_t* zip, std::size_t index, const QString& target) {
    zip_stat_t stat;
    zip_stat_init(&stat);
    if (zip_stat_index(zip, index, 0, &stat) != 0) {
        return std::nullopt;
    }
    // A stored entry is read as it lies and its checksum taken here, on large chunks; anything
    // else (an archive deflated by an earlier version) is inflated and checked by libzip.
    constexpr zip_uint64_t needed =
        ZIP_STAT_SIZE | ZIP_STAT_CRC | ZIP_STAT_COMP_METHOD | ZIP_STAT_ENCRYPTION_METHOD;
    const bool stored = (stat.valid & needed) == needed && stat.comp_method == ZIP_CM_STORE &&
                        stat.encryption_method == ZIP_EM_NONE;
    // The size the archive gives is all an entry may write: neither libzip nor the inflater stops
    // at it, so a small archive that claims a small entry could otherwise fill the disk.
    if ((stat.valid & ZIP_STAT_SIZE) == 0 ||
        (stored && ((stat.valid & ZIP_STAT_COMP_SIZE) == 0 || stat.comp_size != stat.size))) {
        return std::nullopt;
    }
    auto part = std::make_unique<QTemporaryFile>(part_file_template(target));
    entry_handle entry(zip_fopen_index(zip, index, stored ? ZIP_FL_COMPRESSED : 0));
    if (!entry || !part->open()) {
        return std::nullopt;
    }
    std::vector<char> buffer(copy_chunk);
    std::uint32_t checksum = 0;
    zip_uint64_t total = 0;
    zip_int64_t read = 0;
    while ((read = zip_fread(entry.get(), buffer.data(), buffer.size())) > 0) {
        const auto size = static_cast<std::size_t>(read);
        total += size;
        if (total > stat.size) {
            return std::nullopt;
        }
        if (stored) {
            checksum = libdeflate_crc32(checksum, buffer.data(), size);
        }
        if (!write_all(part->handle(), buffer.data(), size)) {
            return std::nullopt;
        }
    }
    // A damaged entry reports its failure on the read or on the close (checksum).
    if (read < 0 || zip_fclose(entry.release()) != 0 || total != stat.size ||
        (stored && checksum != stat.crc)) {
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

int pack_open_file(int source_fd, const QString& entry_name, const QString& archive_path) {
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
    if (!replace_file(part.fileName(), archive.absoluteFilePath())) {
        return 0;
    }
    part.setAutoRemove(false);
    return 1;
}

int unpack_archive(const QString& archive_path, const QString& folder, QStringList* written) {
    if (written != nullptr) {
        written->clear();
    }
    int error = 0;
    archive_handle zip(zip_open(QFile::encodeName(archive_path).constData(), ZIP_RDONLY, &error));
    if (!zip) {
        return 0;
    }
    const std::optional<std::vector<QString>> names = confined_entry_names(zip.get());
    if (!names) {
        return 0;
    }
    const QDir root(folder);
    if (!root.mkpath(QStringLiteral("."))) {
        return 0;
    }
    std::vector<extracted_entry> extracted;
    for (std::size_t i = 0; i < names->size(); ++i) {
        const QString& name = (*names)[i];
        if (name.endsWith(u'/')) {
            if (!root.mkpath(name)) {
                return 0;
            }
            continue;
        }
        const QString target = root.absoluteFilePath(name);
        if (!root.mkpath(QFileInfo(target).absolutePath())) {
            return 0;
        }
        std::optional<extracted_entry> entry = extract_entry(zip.get(), i, target);
        if (!entry) {
            return 0;
        }
        extracted.push_back(std::move(*entry));
    }
    for (extracted_entry& entry : extracted) {
        if (!put_in_place(entry)) {
            return 0;
        }
    }
    if (written != nullptr) {
        for (const extracted_entry& entry : extracted) {
            written->append(entry.target);
        }
    }
    return 1;
}

bool may_hold_database(const entry_size& entry, quint64 free_bytes) {
    // Every page of the encrypted database looks random, so it does not compress; and a database
    // file is always a whole number of pages of at least 512 bytes.
    return entry.size <= free_bytes && entry.size % 512 == 0 &&
           entry.compressed >= entry.size / 2 + entry.size % 2;
}

QString unpack_database_entry(const QString& archive_path, const QString& folder) {
    int error = 0;
    archive_handle zip(zip_open(QFile::encodeName(archive_path).constData(), ZIP_RDONLY, &error));
    if (!zip) {
        return {};
    }
    const std::optional<std::vector<QString>> names = confined_entry_names(zip.get());
    if (!names) {
        return {};
    }
    std::optional<std::size_t> index;
    for (std::size_t i = 0; i < names->size() && !index; ++i) {
        const QString& name = (*names)[i];
        if (!name.endsWith(u'/') && name.endsWith(QStringLiteral(".mdb"), Qt::CaseInsensitive) &&
            !is_link_entry(zip.get(), i)) {
            index = i;
        }
    }
    if (!index) {
        return {};
    }
    zip_stat_t stat;
    zip_stat_init(&stat);
    constexpr zip_uint64_t sizes = ZIP_STAT_SIZE | ZIP_STAT_COMP_SIZE;
    if (zip_stat_index(zip.get(), *index, 0, &stat) != 0 || (stat.valid & sizes) != sizes) {
        return {};
    }
    const QDir root(folder);
    if (!root.mkpath(QStringLiteral("."))) {
        return {};
    }
    const QStorageInfo disk(root.absolutePath());
    if (!may_hold_database({stat.size, stat.comp_size},
                           static_cast<quint64>(std::max<qint64>(disk.bytesAvailable(), 0)))) {
        return {};
    }
    // The entry's own folders play no part: the file lands in the folder itself.
    const QString target =
        root.absoluteFilePath(QFileInfo(QString((*names)[*index]).replace(u'\\', u'/')).fileName());
    std::optional<extracted_entry> entry = extract_entry(zip.get(), *index, target);
    if (!entry || !put_in_place(*entry)) {
        return {};
    }
    return target;
}

} // namespace fenvara
