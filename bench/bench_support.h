#pragma once

// What every benchmark needs to run the program's windows without a person: prompts that answer
// by themselves, an operating system with the real clock, and timing helpers.

#include "platform/os_services.h"
#include "platform/prompts.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QString>
#include <QStringList>
#include <chrono>
#include <functional>
#include <memory>
#include <vector>

namespace fenvara::bench {

// Nothing here is interactive: a box prints its text and is answered with OK, and no window is
// ever run modally.
class console_prompts final : public prompts {
public:
    QString open_file(QWidget*, const QString&, const QString&, const QString&) override {
        return {};
    }
    void run_modal(QDialog&) override;
    // While set, boxes are answered without printing their texts.
    bool quiet = false;
    // The text of the last box shown, and when it was shown.
    QString last_message;
    std::chrono::steady_clock::time_point last_message_at;
    // How a question is answered.
    box_answer answer = box_answer::ok;

protected:
    box_answer show_message_box(const QString& text, box_style, const std::optional<QString>&,
                                box_default) override;
    void close_open_boxes() override {}
    void stop_event_loops(int) override {}
};

class bench_os_services final : public os_services {
public:
    bench_os_services() { m_started.start(); }

    QDateTime now() const override { return QDateTime::currentDateTime(); }
    qint64 milliseconds() const override { return m_started.elapsed(); }
    std::vector<running_process> running_processes() const override { return {own_process()}; }
    running_process own_process() const override;
    // A benchmark starts no other program.
    QString find_program(const QString&) const override { return {}; }
    bool start_detached(const QString&, const QStringList&) override { return false; }
    bool start_watched(const QString&, const QStringList&, std::function<void()>) override {
        return false;
    }
    bool system_tray_available() const override { return false; }

private:
    QElapsedTimer m_started;
};

// The application of a benchmark: offscreen unless a platform is asked for, named as the program
// (its settings and paths), and kept running when its last window closes.
std::unique_ptr<QApplication> start_application(int& argc, char* argv[]);

// The working database's place in a run folder, its folder made; "" when it cannot be made.
QString working_database_in(const QString& run_folder);

// A cached book copied into a run folder as its working database; its path, or "" (said on the
// error stream) when the copy failed.
QString copy_book_into(const QString& run_folder, const QString& book);

// A generated book kept at path: made once by make (given a part file beside path, renamed into
// place only when whole), then found there. "" when it could not be made.
QString cached_book_file(const QString& path, const std::function<bool(const QString& part)>& make);

// The cache folder of generated books: `--cache DIR`, else fenvara-bench in the temporary folder.
QString cache_folder(const QStringList& args);

double elapsed_ms(const std::function<void()>& work);
double best(std::vector<double> times);

// One line of measurements: what was timed, the best and the median time, then every time.
void print_times(const char* what, const std::vector<double>& times);
double median(std::vector<double> times);

} // namespace fenvara::bench
