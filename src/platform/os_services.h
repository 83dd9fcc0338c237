#pragma once

#include <QDateTime>
#include <QElapsedTimer>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

class QObject;

namespace fenvara {

// A running process: the full path of its executable and when it started, in clock ticks since the
// system booted. Two processes started within one tick cannot be told apart by this.
struct running_process {
    QString executable;
    quint64 started = 0;
};

// What the program asks of the operating system. Tests replace the clock, the millisecond
// counter and the process list.
class os_services {
public:
    virtual ~os_services() = default;

    virtual QDateTime now() const = 0;
    virtual qint64 milliseconds() const = 0;
    // Every running process whose executable and start can be read, this one included.
    virtual std::vector<running_process> running_processes() const = 0;
    // This process, read the same way.
    virtual running_process own_process() const = 0;
    // The full path of a program found on PATH; empty when there is none.
    virtual QString find_program(const QString& name) const = 0;
    // Starts a program with an argument list, never through a shell, without waiting; false when
    // it cannot be started.
    virtual bool start_detached(const QString& program, const QStringList& arguments) = 0;
    // The same, for a program whose failure is only known when it ends (an opener that looks for
    // a viewer): when it ends with an error, `failed` runs later from the event loop. A program
    // still running when this object goes is ended without a report.
    virtual bool start_watched(const QString& program, const QStringList& arguments,
                               std::function<void()> failed) = 0;
    // Many Linux desktops (and Xvfb) have no system tray.
    virtual bool system_tray_available() const = 0;
};

class system_os_services final : public os_services {
public:
    system_os_services();
    ~system_os_services() override;
    system_os_services(const system_os_services&) = delete;
    system_os_services& operator=(const system_os_services&) = delete;

    QDateTime now() const override;
    qint64 milliseconds() const override;
    std::vector<running_process> running_processes() const override;
    running_process own_process() const override;
    QString find_program(const QString& name) const override;
    bool start_detached(const QString& program, const QStringList& arguments) override;
    bool start_watched(const QString& program, const QStringList& arguments,
                       std::function<void()> failed) override;
    bool system_tray_available() const override;

private:
    QElapsedTimer m_started;
    // The parent of the watched programs' processes.
    std::unique_ptr<QObject> m_watched;
};

} // namespace fenvara
