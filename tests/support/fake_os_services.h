#pragma once

#include "platform/os_services.h"

#include <QDateTime>
#include <QStringList>
#include <functional>
#include <utility>
#include <vector>

namespace fenvara::testing {

// The clock, the millisecond counter and the process list as a test sets them. Programs are
// found on PATH and started for real: a test puts scripts of its own first on PATH.
class fake_os_services final : public os_services {
public:
    QDateTime clock = QDateTime(QDate(2026, 12, 14), QTime(9, 30, 0));
    qint64 counter = 0;
    // This program, and the other processes that run beside it.
    running_process own{QStringLiteral("/opt/fenvara/fenvara"), 5000};
    std::vector<running_process> others;
    bool tray = false;

    QDateTime now() const override { return clock; }
    qint64 milliseconds() const override { return counter; }
    std::vector<running_process> running_processes() const override {
        std::vector<running_process> all = others;
        all.push_back(own);
        return all;
    }
    running_process own_process() const override { return own; }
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
