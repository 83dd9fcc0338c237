#include "support/test_program.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <optional>
#include <utility>
#include <vector>

namespace fenvara::testing {
namespace {

// Scripts that stand in for the programs a CHM viewer is found among, alone on PATH for one test.
// Each writes its process id and its arguments into a file named after it and ends with the
// exit code it was given.
class stand_in_programs {
public:
    stand_in_programs() : m_saved_path(qgetenv("PATH")) {
        qputenv("PATH", m_folder.path().toUtf8());
    }
    ~stand_in_programs() { qputenv("PATH", m_saved_path); }
    stand_in_programs(const stand_in_programs&) = delete;
    stand_in_programs& operator=(const stand_in_programs&) = delete;

    void add(const QString& name, int exit_code) {
        const QString record = record_path(name);
        QFile script(m_folder.filePath(name));
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        // Written aside and moved in whole, so that a test never reads half a record.
        script.write(QStringLiteral("#!/bin/sh\n"
                                    "echo $$ > '%1.part'\n"
                                    "printf '%s\\n' \"$@\" >> '%1.part'\n"
                                    "/bin/mv '%1.part' '%1'\n"
                                    "exit %2\n")
                         .arg(record)
                         .arg(exit_code)
                         .toUtf8());
        script.close();
        ASSERT_TRUE(script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    }

    // The arguments the program was started with; nothing when it never ran.
    std::optional<QStringList> arguments_of(const QString& name, bool expect_run) const {
        const std::optional<QStringList> lines = record(name, expect_run);
        return lines ? std::optional<QStringList>(lines->mid(1)) : std::nullopt;
    }

    // Waits until the program that the help command watches has ended and the event loop has
    // reaped it: it stays a zombie until then, and its end is reported at that moment.
    void wait_reaped(const QString& name) const {
        const std::optional<QStringList> lines = record(name, true);
        ASSERT_TRUE(lines && !lines->isEmpty());
        const QString process = QStringLiteral("/proc/") + lines->first();
        EXPECT_TRUE(QTest::qWaitFor([&] { return !QFile::exists(process); }, 20000))
            << name.toStdString() << " never ended";
    }

private:
    std::optional<QStringList> record(const QString& name, bool expect_run) const {
        QFile file(record_path(name));
        if (expect_run) {
            EXPECT_TRUE(QTest::qWaitFor([&] { return file.exists(); }, 20000))
                << name.toStdString() << " never ran";
        }
        if (!file.open(QIODevice::ReadOnly)) {
            return std::nullopt;
        }
        return QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts);
    }

    QString record_path(const QString& name) const { return m_folder.filePath(name + ".args"); }

    QTemporaryDir m_folder;
    QByteArray m_saved_path;
};

struct help_case {
    const char* name;
    std::vector<std::pair<const char*, int>> programs; // on PATH, with their exit codes
    bool help_file;
    const char* started; // the program that gets the help file; none when empty
    bool says_no_viewer; // the message that names the file
};

void PrintTo(const help_case& c, std::ostream* os) {
    *os << c.name;
}

class help_command : public ::testing::TestWithParam<help_case> {};

TEST_P(help_command, opens_the_file_in_a_viewer_or_says_why_not) {
    const help_case& c = GetParam();
    test_program program;
    program.create();
    ASSERT_TRUE(QDir().mkpath(program.path("Help")));
    const QString help_file = program.path("Help/Help.chm");
    if (c.help_file) {
        QFile file(help_file);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("ITSF");
    }
    stand_in_programs path;
    for (const auto& [name, exit_code] : c.programs) {
        path.add(QString::fromUtf8(name), exit_code);
    }
    if (!c.help_file) {
        program.ui.expect_message(QStringLiteral("没有找到帮助文件！"));
    } else if (c.says_no_viewer) {
        program.ui.expect_message(
            QStringLiteral("无法打开帮助文件。请用能阅读 CHM 文件的程序（例如 xchm）打开：\n") +
            help_file);
    }

    program.window().帮助主题->trigger();

    for (const auto& [name, exit_code] : c.programs) {
        const bool expect_run = QString::fromUtf8(name) == QString::fromUtf8(c.started);
        const std::optional<QStringList> arguments =
            path.arguments_of(QString::fromUtf8(name), expect_run);
        if (expect_run) {
            EXPECT_EQ(arguments, QStringList{help_file}) << name;
        } else {
            EXPECT_EQ(arguments, std::nullopt) << name << " was started";
        }
    }
    // The opener's end is reported from the event loop: a failure with the message, a success
    // with none.
    if (QString::fromUtf8(c.started) == QStringLiteral("xdg-open")) {
        path.wait_reaped(QStringLiteral("xdg-open"));
    }
    EXPECT_TRUE(QTest::qWaitFor([&] { return program.ui.all_used(); }, 20000));
}

INSTANTIATE_TEST_SUITE_P(
    cases, help_command,
    ::testing::Values(
        help_case{"the_viewer_itself", {{"xchm", 0}, {"xdg-open", 0}}, true, "xchm", false},
        help_case{"the_desktop_viewer_without_xchm", {{"xdg-open", 0}}, true, "xdg-open", false},
        help_case{"an_opener_that_finds_no_viewer", {{"xdg-open", 3}}, true, "xdg-open", true},
        help_case{"no_viewer_and_no_opener", {}, true, "", true},
        help_case{"no_help_file", {{"xchm", 0}, {"xdg-open", 0}}, false, "", false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(help_folder, missing_is_made_silently) {
    test_program program;
    program.create();
    stand_in_programs path;
    path.add(QStringLiteral("xchm"), 0);
    program.window().帮助主题->trigger();
    EXPECT_TRUE(QDir(program.path("help")).exists());
    EXPECT_EQ(path.arguments_of(QStringLiteral("xchm"), false), std::nullopt);
}

} // namespace
} // namespace fenvara::testing
