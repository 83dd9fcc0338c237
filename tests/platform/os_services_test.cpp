#include "platform/os_services.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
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

} // namespace
} // namespace fenvara::testing
