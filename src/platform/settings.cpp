#include "settings.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QStringList>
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

// Whether the file can be read as a plain file. Its type is looked at before it is opened: a
// FIFO would block the open, and with it the start, until something wrote into it. A link that
// leads nowhere is a file the person meant to be there, not a missing one.
file_state settings_file_state(const QString& path) {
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
    std::array<char, 512> start{};
    const bool readable = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) &&
                          ::read(fd, start.data(), start.size()) >= 0;
    ::close(fd);
    return readable ? file_state::readable : file_state::unreadable;
}

// A key as the messages name it ("[tables] mode") and as QSettings files it ("tables/mode").
struct setting_key {
    QString section;
    QString name;

    QString path() const { return section + u'/' + name; }
    QString shown() const { return u'[' + section + QStringLiteral("] ") + name; }
};

const setting_key database_password_key{QStringLiteral("database"), QStringLiteral("password")};
const setting_key admin_password_key{QStringLiteral("login"),
                                     QStringLiteral("default_admin_password")};
const setting_key mode_key{QStringLiteral("tables"), QStringLiteral("mode")};

QString in_the_file(const setting_key& key) {
    return QStringLiteral("设置文件 Fenvara.ini 中 ") + key.shown();
}

// What the file gives for a key. Sections and names are matched without regard to letter case,
// as INI files are read where such settings come from: "[Tables]" and "Mode=" mean the table
// mode, not an unknown key that leaves the default in force.
struct found_value {
    std::optional<QVariant> value;
    // Written more than once, in spellings that differ in letter case, with values that differ.
    bool conflicting = false;
};

found_value value_of(const QSettings& file, const setting_key& key) {
    found_value found;
    for (const QString& written : file.allKeys()) {
        if (written.compare(key.path(), Qt::CaseInsensitive) != 0) {
            continue;
        }
        const QVariant value = file.value(written);
        if (found.value && *found.value != value) {
            found.conflicting = true;
        }
        found.value = value;
    }
    return found;
}

class settings_reader {
public:
    explicit settings_reader(const QSettings& file, settings& result)
        : m_file(file), m_result(result) {}

    // The text of a key; nothing when it is missing or empty (an empty password would key no
    // database and seed an administrator whom the login never lets in) or when it is refused.
    // Only a text is a value: Qt reads "@Invalid()", "@Variant(…)" or "@ByteArray(…)" as other
    // types, and a value with an unquoted comma as a list.
    std::optional<QString> text(const setting_key& key, const QString& not_a_text) {
        const found_value found = value_of(m_file, key);
        if (!found.value) {
            return std::nullopt;
        }
        if (found.conflicting) {
            refuse(in_the_file(key) + QStringLiteral(" 写了多次且值各不相同，只能保留一个。"));
            return std::nullopt;
        }
        const QVariant& value = *found.value;
        if (value.typeId() != QMetaType::QString) {
            refuse(in_the_file(key) + not_a_text);
            return std::nullopt;
        }
        const QString text = value.toString();
        return text.isEmpty() ? std::nullopt : std::optional<QString>(text);
    }

    // The table mode as written, a list joined again: "per-user,shared" is shown as written.
    std::optional<QString> mode_text() {
        const found_value found = value_of(m_file, mode_key);
        if (found.value && !found.conflicting && found.value->typeId() == QMetaType::QStringList) {
            return found.value->toStringList().join(QLatin1Char(','));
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
    const QSettings& m_file;
    settings& m_result;
};

const QString password_not_a_text =
    QStringLiteral(" 的值无效，只能是文本；含有 , ; \\ 或 \" 的值要写在双引号里。");

} // namespace

settings load_settings(const QString& run_folder) {
    const QString path = settings_file_path(run_folder);
    settings result;
    const QString unreadable = QStringLiteral("设置文件“") + path +
                               QStringLiteral("”无法读取，它只能是可以读取的普通文本文件。");
    switch (settings_file_state(path)) {
    case file_state::missing:
        return result;
    case file_state::unreadable:
        result.refusal = unreadable;
        return result;
    case file_state::readable:
        break;
    }
    const QSettings file(path, QSettings::IniFormat);
    if (file.status() != QSettings::NoError) {
        result.refusal = unreadable;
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
