#pragma once

#include <QDateTime>
#include <QElapsedTimer>
#include <QString>
#include <QStringList>

namespace fenvara {

// What the program asks of the operating system. Tests replace the clock, the millisecond
// counter and the process list.
class os_services {
public:
    virtual ~os_services() = default;

    virtual QDateTime now() const = 0;
    virtual qint64 milliseconds() const = 0;
    // The full executable path of every running process that can be read.
    virtual QStringList running_executables() const = 0;
    virtual QString own_executable_path() const = 0;
    // Starts a program with an argument list, never through a shell, without waiting.
    virtual bool start_detached(const QString& program, const QStringList& arguments) = 0;
    // Many Linux desktops (and Xvfb) have no system tray.
    virtual bool system_tray_available() const = 0;
};

class system_os_services final : public os_services {
public:
    system_os_services();

    QDateTime now() const override;
    qint64 milliseconds() const override;
    QStringList running_executables() const override;
    QString own_executable_path() const override;
    bool start_detached(const QString& program, const QStringList& arguments) override;
    bool system_tray_available() const override;

private:
    QElapsedTimer m_started;
};

} // namespace fenvara
