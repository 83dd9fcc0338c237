#include "os_services.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QSystemTrayIcon>
#include <array>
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

QStringList system_os_services::running_executables() const {
    QStringList executables;
    const QStringList entries =
        QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& entry : entries) {
        bool numeric = false;
        entry.toLongLong(&numeric);
        if (!numeric) {
            continue;
        }
        // Processes of other users cannot be read and are left out.
        const QString executable = read_link(QStringLiteral("/proc/%1/exe").arg(entry));
        if (!executable.isEmpty()) {
            executables << executable;
        }
    }
    return executables;
}

QString system_os_services::own_executable_path() const {
    return read_link(QStringLiteral("/proc/self/exe"));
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
