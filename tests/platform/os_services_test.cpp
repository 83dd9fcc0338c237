#include "platform/os_services.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <memory>

namespace fenvara::testing {
namespace {

TEST(watched_program, that_cannot_start_is_refused_at_once_and_never_reported) {
    system_os_services os;
    bool reported = false;
    EXPECT_FALSE(
        os.start_watched(QStringLiteral("/nonexistent/opener"), {}, [&] { reported = true; }));
    EXPECT_FALSE(reported);
}

// An opener still waiting for its viewer when the program ends is ended with it, and its end
// reaches no window, as those are gone by then.
TEST(watched_program, still_running_when_the_services_go_is_ended_without_a_report) {
    QTemporaryDir folder;
    const QString pid_file = folder.filePath(QStringLiteral("pid"));
    bool reported = false;
    {
        system_os_services os;
        ASSERT_TRUE(os.start_watched(
            QStringLiteral("/bin/sh"),
            {QStringLiteral("-c"), QStringLiteral("echo $$ > '%1'; exec sleep 60").arg(pid_file)},
            [&] { reported = true; }));
        ASSERT_TRUE(QTest::qWaitFor([&] { return QFile(pid_file).size() > 0; }, 20000));
    }
    QFile record(pid_file);
    ASSERT_TRUE(record.open(QIODevice::ReadOnly));
    EXPECT_FALSE(
        QFile::exists(QStringLiteral("/proc/") + QString::fromUtf8(record.readAll()).trimmed()));
    EXPECT_FALSE(reported);
}

// The process list holds this process as it reads itself, and a process started after it with a
// start no earlier: only a start earlier than this one's makes another copy count.
TEST(process_list, holds_this_process_and_a_later_one_started_no_earlier) {
    system_os_services os;
    const running_process own = os.own_process();
    EXPECT_EQ(own.executable, QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget());
    // A program file of its own, so that no other process of that path runs.
    QTemporaryDir folder;
    const QString program = folder.filePath(QStringLiteral("later"));
    ASSERT_TRUE(QFile::copy(QStringLiteral("/bin/sleep"), program));
    QProcess later;
    later.start(program, {QStringLiteral("30")});
    ASSERT_TRUE(later.waitForStarted());
    const std::vector<running_process> processes = os.running_processes();
    later.kill();
    later.waitForFinished();

    const auto started_of = [&](const QString& executable) {
        std::vector<quint64> starts;
        for (const running_process& process : processes) {
            if (process.executable == executable) {
                starts.push_back(process.started);
            }
        }
        return starts;
    };
    EXPECT_THAT(started_of(own.executable), ::testing::Contains(own.started));
    const std::vector<quint64> sleeping = started_of(QFileInfo(program).canonicalFilePath());
    ASSERT_FALSE(sleeping.empty());
    EXPECT_THAT(sleeping, ::testing::Each(::testing::Ge(own.started)));
}

} // namespace
} // namespace fenvara::testing
