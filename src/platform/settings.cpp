#include "settings.h"

#include "ini_text.h"

#include <QDir>
#include <QFile>
#include <array>
#include <cerrno>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace fenvara {

QString settings_file_path(const QString& run_folder) {
    return QDir(run_folder).filePath(QStringLiteral("Fenvara.ini"));
}

namespace {

enum class file_state { missing, unreadable, readable };

// Whether the file can be read as a plain file, and when it can, its bytes. Its type is looked at
// before it is opened: a FIFO would block the open, and with it the start, until something wrote
// into it. A link that leads nowhere is a file the person meant to be there, not a missing one.
file_state read_settings_file(const QString& path, QByteArray& bytes) {
    const QByteArray name = QFile::encodeName(path);
    struct stat info {};
    if (::stat(name.constData(), &info) != 0) {
        struct stat link {};
        return errno == ENOENT && ::lstat(name.constData(), &link) != 0 ? file_state::missing
                                                                        : file_state::unreadable;
    }
    if (!S_ISREG(info.st_mode)) {
        return file_state::unreadable;
    }
    // Without blocking, in case a FIFO took the file's place meanwhile.
    const int fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        return file_state::unreadable;
    }
    bool readable = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
    std::array<char, 4096> block{};
    while (readable) {
        const ssize_t count = ::read(fd, block.data(), block.size());
        if (count < 0 && errno == EINTR) {
            continue;
        }
        readable = count >= 0;
        if (count <= 0) {
            break;
        }
        bytes.append(block.data(), count);
    }
    ::close(fd);
    return readable ? file_state::readable : file_state::unreadable;
}

// A key as the messages name it ("[tables] mode"); sections and names are matched without regard
// to letter case, as INI files are read where such settings come from: "[Tables]" and "Mode="
// mean the table mode, not an unknown key that leaves the default in force.
struct setting_key {
    QString section;
    QString name;

    bool names(const QString& written_section, const QString& written_name) const {
        return written_section.compare(section, Qt::CaseInsensitive) == 0 &&
               written_name.compare(name, Qt::CaseInsensitive) == 0;
    }
    QString shown() const {
        return section.isEmpty() ? name : u'[' + section + QStringLiteral("] ") + name;
    }
};

const setting_key database_password_key{QStringLiteral("database"), QStringLiteral("password")};
const setting_key admin_password_key{QStringLiteral("login"),
                                     QStringLiteral("default_admin_password")};
const setting_key mode_key{QStringLiteral("tables"), QStringLiteral("mode")};

QString in_the_file(const setting_key& key) {
    return QStringLiteral("设置文件 Fenvara.ini 中 ") + key.shown();
}

// The key of a fault as the program names it, or as written when the program reads no such key.
setting_key key_of(const ini_reading& file) {
    for (const setting_key* known : {&database_password_key, &admin_password_key, &mode_key}) {
        if (known->names(file.section, file.key)) {
            return *known;
        }
    }
    return setting_key{file.section, file.key};
}

QString line_of(const QString& path, int line) {
    return QStringLiteral("设置文件“") + path + QStringLiteral("”第 ") + QString::number(line) +
           QStringLiteral(" 行");
}

// The message with which the start refuses a file that would not be read as it was written.
QString refusal_for(const ini_reading& file, const QString& path) {
    const QString save_as_utf8 = QStringLiteral("无法读取；请把文件存为 UTF-8 编码。");
    switch (file.fault) {
    case ini_fault::none:
        return {};
    case ini_fault::not_text:
        return file.line == 0
                   ? QStringLiteral("设置文件“") + path +
                         QStringLiteral("”不是 UTF-8 或 UTF-16 文本，") + save_as_utf8
                   : line_of(path, file.line) + QStringLiteral("不是 UTF-8 文本，") + save_as_utf8;
    case ini_fault::unreadable_line:
        return line_of(path, file.line) +
               QStringLiteral("无法读取：每行只能是空行、以 ; 或 # 开头的注释、[节名] 或 键名=值，"
                              "名字里不能有 % \\ / ;，节名里也不能有 [ ]。");
    case ini_fault::value_not_text:
        return in_the_file(key_of(file)) + QStringLiteral(" 的值不是 UTF-8 文本，") + save_as_utf8;
    case ini_fault::value_changed:
        return in_the_file(key_of(file)) +
               QStringLiteral(" 的值会被读成别的样子：含有 , ; \\ 或 \" 的值要整个写在双引号里，"
                              "引号里的 \\ 写成 \\\\，\" 写成 \\\"。");
    case ini_fault::conflicting:
        return in_the_file(key_of(file)) + QStringLiteral(" 写了多次且值各不相同，只能保留一个。");
    }
    return {};
}

const ini_entry* entry_of(const ini_reading& file, const setting_key& key) {
    for (const ini_entry& entry : file.entries) {
        if (key.names(entry.section, entry.key)) {
            return &entry;
        }
    }
    return nullptr;
}

// Qt's settings read a value that begins with "@" as another type ("@Invalid()", "@Variant(…)",
// "@ByteArray(…)") or without its first "@", and one with an unquoted comma as a list.
bool is_list(const ini_entry& entry) {
    return !entry.quoted && entry.value.contains(QLatin1Char(','));
}

bool is_text(const ini_entry& entry) {
    return !entry.value.startsWith(QLatin1Char('@')) && !is_list(entry);
}

class settings_reader {
public:
    explicit settings_reader(const ini_reading& file, settings& result)
        : m_file(file), m_result(result) {}

    // The text of a key; nothing when it is missing or empty (an empty password would key no
    // database and seed an administrator whom the login never lets in) or when it is refused.
    std::optional<QString> text(const setting_key& key, const QString& not_a_text) {
        const ini_entry* entry = entry_of(m_file, key);
        if (entry == nullptr) {
            return std::nullopt;
        }
        if (!is_text(*entry)) {
            refuse(in_the_file(key) + not_a_text);
            return std::nullopt;
        }
        return entry->value.isEmpty() ? std::nullopt : std::optional<QString>(entry->value);
    }

    // The table mode as written: "per-user,shared" is shown as written.
    std::optional<QString> mode_text() {
        const ini_entry* entry = entry_of(m_file, mode_key);
        if (entry != nullptr && is_list(*entry) && !entry->value.startsWith(QLatin1Char('@'))) {
            return entry->value;
        }
        return text(mode_key, QStringLiteral(" 的值无效，只能是 shared 或 per-user。"));
    }

    // The first refusal is the one the start shows.
    void refuse(const QString& message) {
        if (m_result.refusal.isEmpty()) {
            m_result.refusal = message;
        }
    }

private:
    const ini_reading& m_file;
    settings& m_result;
};

const QString password_not_a_text =
    QStringLiteral(" 的值无效，只能是文本；含有 , ; \\ 或 \" 的值要写在双引号里。");

} // namespace

settings load_settings(const QString& run_folder) {
    const QString path = settings_file_path(run_folder);
    settings result;
    QByteArray bytes;
    switch (read_settings_file(path, bytes)) {
    case file_state::missing:
        return result;
    case file_state::unreadable:
        result.refusal = QStringLiteral("设置文件“") + path +
                         QStringLiteral("”无法读取，它只能是可以读取的普通文本文件。");
        return result;
    case file_state::readable:
        break;
    }
    const ini_reading file = read_ini_text(bytes);
    if (file.fault != ini_fault::none) {
        result.refusal = refusal_for(file, path);
        return result;
    }
    settings_reader reader(file, result);
    if (const auto password = reader.text(database_password_key, password_not_a_text)) {
        result.database_password = *password;
    }
    if (const auto password = reader.text(admin_password_key, password_not_a_text)) {
        result.default_admin_password = *password;
    }
    if (result.default_admin_password.size() > login_password_length) {
        reader.refuse(in_the_file(admin_password_key) + QStringLiteral(" 的值无效，最多只能有 ") +
                      QString::number(login_password_length) + QStringLiteral(" 个字符。"));
    }
    if (const auto written = reader.mode_text()) {
        const QString mode = written->trimmed();
        if (mode.compare(QStringLiteral("per-user"), Qt::CaseInsensitive) == 0) {
            result.mode = table_mode::per_user;
        } else if (!mode.isEmpty() &&
                   mode.compare(QStringLiteral("shared"), Qt::CaseInsensitive) != 0) {
            reader.refuse(in_the_file(mode_key) + QStringLiteral(" 的值“") + mode +
                          QStringLiteral("”无效，只能是 shared 或 per-user。"));
        }
    }
    return result;
}

} // namespace fenvara
