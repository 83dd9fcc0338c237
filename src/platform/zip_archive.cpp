#include "zip_archive.h"

#include "stored_archive.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryFile>
#include <cstdint>
#include <cstdio>
#include <fcntl.h>
#include <libdeflate.h>
#include <memory>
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

// A hidden file beside the target, renamed over it only once it is whole.
QString part_file_template(const QFileInfo& target) {
    return target.absolutePath() + QStringLiteral("/.") + target.fileName() +
           QStringLiteral(".XXXXXX");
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
    QTemporaryFile part(part_file_template(archive));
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
    const zip_int64_t count = zip_get_num_entries(zip.get(), 0);
    std::vector<QString> names;
    for (zip_int64_t i = 0; i < count; ++i) {
        const char* raw = zip_get_name(zip.get(), static_cast<zip_uint64_t>(i), ZIP_FL_ENC_GUESS);
        const QString name = raw != nullptr ? QString::fromUtf8(raw) : QString();
        if (!is_confined(name)) {
            return 0;
        }
        names.push_back(name);
    }

    const QDir root(folder);
    if (!root.mkpath(QStringLiteral("."))) {
        return 0;
    }
    std::vector<extracted_entry> extracted;
    for (zip_int64_t i = 0; i < count; ++i) {
        const QString name = names[static_cast<std::size_t>(i)];
        const QString target = root.absoluteFilePath(name);
        if (name.endsWith(u'/')) {
            if (!root.mkpath(name)) {
                return 0;
            }
            continue;
        }
        const QFileInfo target_info(target);
        if (!root.mkpath(target_info.absolutePath())) {
            return 0;
        }
        zip_stat_t stat;
        zip_stat_init(&stat);
        if (zip_stat_index(zip.get(), static_cast<zip_uint64_t>(i), 0, &stat) != 0) {
            return 0;
        }
        // A stored entry is read as it lies and its checksum taken here, on large chunks; anything
        // else (an archive deflated by an earlier version) is inflated and checked by libzip.
        constexpr zip_uint64_t needed =
            ZIP_STAT_SIZE | ZIP_STAT_CRC | ZIP_STAT_COMP_METHOD | ZIP_STAT_ENCRYPTION_METHOD;
        const bool stored = (stat.valid & needed) == needed && stat.comp_method == ZIP_CM_STORE &&
                            stat.encryption_method == ZIP_EM_NONE;
        auto part = std::make_unique<QTemporaryFile>(part_file_template(target_info));
        entry_handle entry(zip_fopen_index(zip.get(), static_cast<zip_uint64_t>(i),
                                           stored ? ZIP_FL_COMPRESSED : 0));
        if (!entry || !part->open()) {
            return 0;
        }
        std::vector<char> buffer(copy_chunk);
        std::uint32_t checksum = 0;
        zip_uint64_t total = 0;
        zip_int64_t read = 0;
        while ((read = zip_fread(entry.get(), buffer.data(), buffer.size())) > 0) {
            const auto size = static_cast<std::size_t>(read);
            if (stored) {
                checksum = libdeflate_crc32(checksum, buffer.data(), size);
                total += size;
            }
            if (!write_all(part->handle(), buffer.data(), size)) {
                return 0;
            }
        }
        // A damaged entry reports its failure on the read or on the close (checksum).
        if (read < 0 || zip_fclose(entry.release()) != 0 ||
            (stored && (total != stat.size || checksum != stat.crc))) {
            return 0;
        }
        part->close();
        extracted.push_back({target, std::move(part)});
    }
    for (extracted_entry& entry : extracted) {
        if (!replace_file(entry.part->fileName(), entry.target)) {
            return 0;
        }
        entry.part->setAutoRemove(false);
    }
    if (written != nullptr) {
        for (const extracted_entry& entry : extracted) {
            written->append(entry.target);
        }
    }
    return 1;
}

void remove_part_files(const QString& target_path) {
    QStringList targets{QFileInfo(target_path).absoluteFilePath()};
    const QString behind = file_behind(target_path);
    if (behind != targets.front()) {
        targets << behind;
    }
    for (const QString& target : targets) {
        const QFileInfo info(target);
        const QDir folder = info.absoluteDir();
        const QRegularExpression part_name(QStringLiteral("^\\.%1\\.[A-Za-z0-9]{6}$")
                                               .arg(QRegularExpression::escape(info.fileName())),
                                           QRegularExpression::CaseInsensitiveOption);
        for (const QString& name : folder.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
            if (part_name.match(name).hasMatch()) {
                QFile::remove(folder.filePath(name));
            }
        }
    }
}

} // namespace fenvara
