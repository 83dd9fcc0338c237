#pragma once

#include "platform/os_services.h"

#include <QDateTime>
#include <QStringList>
#include <functional>
#include <utility>

namespace fenvara::testing {

// The clock, the millisecond counter and the process list as a test sets them. Programs are
// found on PATH and started for real: a test puts scripts of its own first on PATH.
class fake_os_services final : public os_services {
public:
    QDateTime clock = QDateTime(QDate(2026, 12, 14), QTime(9, 30, 0));
    qint64 counter = 0;
    QStringList processes{QStringLiteral("/opt/fenvara/fenvara")};
    QString own_path = QStringLiteral("/opt/fenvara/fenvara");
    bool tray = false;

    QDateTime now() const override { return clock; }
    qint64 milliseconds() const override { return counter; }
    QStringList running_executables() const override { return processes; }
    QString own_executable_path() const override { return own_path; }
    QString find_program(const QString& name) const override { return m_system.find_program(name); }
    bool start_detached(const QString& program, const QStringList& arguments) override {
        return m_system.start_detached(program, arguments);
    }
    bool start_watched(const QString& program, const QStringList& arguments,
                       std::function<void()> failed) override {
        return m_system.start_watched(program, arguments, std::move(failed));
    }
    bool system_tray_available() const override { return tray; }

private:
    system_os_services m_system;
};

} // namespace fenvara::testing
