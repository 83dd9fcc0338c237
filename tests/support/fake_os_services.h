#pragma once

#include "platform/os_services.h"

#include <QDateTime>
#include <QStringList>
#include <utility>
#include <vector>

namespace fenvara::testing {

// The clock, the millisecond counter and the process list as a test sets them.
class fake_os_services final : public os_services {
public:
    QDateTime clock = QDateTime(QDate(2026, 12, 14), QTime(9, 30, 0));
    qint64 counter = 0;
    QStringList processes{QStringLiteral("/opt/fenvara/fenvara")};
    QString own_path = QStringLiteral("/opt/fenvara/fenvara");
    bool tray = false;
    bool can_start_programs = true;
    std::vector<std::pair<QString, QStringList>> started;

    QDateTime now() const override { return clock; }
    qint64 milliseconds() const override { return counter; }
    QStringList running_executables() const override { return processes; }
    QString own_executable_path() const override { return own_path; }
    bool start_detached(const QString& program, const QStringList& arguments) override {
        started.emplace_back(program, arguments);
        return can_start_programs;
    }
    bool system_tray_available() const override { return tray; }
};

} // namespace fenvara::testing
