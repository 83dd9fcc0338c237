#include "os_services.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QSystemTrayIcon>
#include <array>
#include <optional>
#include <unistd.h>

namespace fenvara {

namespace {

QString read_link(const QString& path) {
    std::array<char, 4096> buffer{};
    const ssize_t length =
        ::readlink(QFile::encodeName(path).constData(), buffer.data(), buffer.size() - 1);
    if (length <= 0) {
        return {};
    }
    QString target = QFile::decodeName(QByteArray(buffer.data(), length));
    // A program file replaced while running (a rebuild) still names the running program.
    static const QString deleted = QStringLiteral(" (deleted)");
    if (target.endsWith(deleted)) {
        target.chop(deleted.size());
    }
    return target;
}

// The start of a process in clock ticks since boot: the 22nd field of /proc/<pid>/stat. The second
// field, the command name in parentheses, may hold spaces and parentheses itself, so the fields
// are counted from the last ")".
std::optional<quint64> start_ticks(const QString& process_folder) {
    QFile stat(process_folder + QStringLiteral("/stat"));
    if (!stat.open(QIODevice::ReadOnly)) {
        return std::nullopt;
    }
    const QByteArray line = stat.readAll();
    const qsizetype name_end = line.lastIndexOf(')');
    if (name_end < 0) {
        return std::nullopt;
    }
    // After the name: the state (field 3) onwards, so the start time is the 20th of these.
    constexpr qsizetype start_field = 22 - 3;
    const QList<QByteArray> fields = line.mid(name_end + 1).simplified().split(' ');
    if (fields.size() <= start_field) {
        return std::nullopt;
    }
    bool number = false;
    const quint64 ticks = fields[start_field].toULongLong(&number);
    return number ? std::optional<quint64>(ticks) : std::nullopt;
}

// A process read from its folder under /proc; nothing when it has ended meanwhile or belongs to
// another user, whose executable cannot be read.
std::optional<running_process> read_process(const QString& process_folder) {
    QString executable = read_link(process_folder + QStringLiteral("/exe"));
    if (executable.isEmpty()) {
        return std::nullopt;
    }
    const std::optional<quint64> started = start_ticks(process_folder);
    if (!started) {
        return std::nullopt;
    }
    return running_process{std::move(executable), *started};
}

} // namespace

system_os_services::system_os_services() : m_watched(std::make_unique<QObject>()) {
    m_started.start();
}

system_os_services::~system_os_services() {
    for (QProcess* process : m_watched->findChildren<QProcess*>()) {
        // Whatever it would report would reach windows that are gone by now.
        process->disconnect();
        process->kill();
        process->waitForFinished();
    }
}

QDateTime system_os_services::now() const {
    return QDateTime::currentDateTime();
}

qint64 system_os_services::milliseconds() const {
    return m_started.elapsed();
}

std::vector<running_process> system_os_services::running_processes() const {
    std::vector<running_process> processes;
    const QStringList entries =
        QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& entry : entries) {
        bool numeric = false;
        entry.toLongLong(&numeric);
        if (!numeric) {
            continue;
        }
        if (std::optional<running_process> process =
                read_process(QStringLiteral("/proc/") + entry)) {
            processes.push_back(std::move(*process));
        }
    }
    return processes;
}

running_process system_os_services::own_process() const {
    // This process can always read its own folder.
    return read_process(QStringLiteral("/proc/self")).value_or(running_process{});
}

QString system_os_services::find_program(const QString& name) const {
    return QStandardPaths::findExecutable(name);
}

bool system_os_services::start_detached(const QString& program, const QStringList& arguments) {
    return QProcess::startDetached(program, arguments);
}

bool system_os_services::start_watched(const QString& program, const QStringList& arguments,
                                       std::function<void()> failed) {
    auto process = std::make_unique<QProcess>();
    process->setProgram(program);
    process->setArguments(arguments);
    // Nobody reads what it writes: a full pipe would stop it, and with it the viewer it started.
    process->setStandardInputFile(QProcess::nullDevice());
    process->setStandardOutputFile(QProcess::nullDevice());
    process->setStandardErrorFile(QProcess::nullDevice());
    process->start();
    if (!process->waitForStarted()) {
        return false;
    }
    QProcess* running = process.release();
    running->setParent(m_watched.get());
    QObject::connect(running, &QProcess::finished, running,
                     [running, failed = std::move(failed)](int code, QProcess::ExitStatus status) {
                         running->deleteLater();
                         if (status != QProcess::NormalExit || code != 0) {
                             failed();
                         }
                     });
    return true;
}

bool system_os_services::system_tray_available() const {
    return QSystemTrayIcon::isSystemTrayAvailable();
}

} // namespace fenvara
