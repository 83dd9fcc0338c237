/*
 * Shared helpers for the benchmarks: prompts that record and answer every box without a person, an
 * application started offscreen, the run folder's working database path, generated books cached
 * through a part file, and timing with best and median. cached_book_file makes a book into the
 * cache once, and copy_book_into then gives each run its own copy of it at working_database_in's
 * path. best and median take their vectors by value, so the sort inside median leaves the caller's
 * order of times as measured.
 */
#include "bench_support.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <chrono>
#include <cstdio>

namespace fenvara::bench {

// The text and the time of each box are kept, so a benchmark can check which message appeared and
// time how long it took. The reply is whatever answer holds at that moment, ok by default.
box_answer console_prompts::show_message_box(const QString& text, box_style,
                                             const std::optional<QString>&, box_default) {
    last_message_at = std::chrono::steady_clock::now();
    last_message = text;
    if (!quiet) {
        std::printf("[message box] %s\n", qPrintable(text));
    }
    return answer;
}

// Nothing is shown; only a line is printed, so a caller waiting on the window carries on at once.
void console_prompts::run_modal(QDialog&) {
    std::printf("[modal window skipped]\n");
}

running_process bench_os_services::own_process() const {
    return {QCoreApplication::applicationFilePath(), 0};
}

std::unique_ptr<QApplication> start_application(int& argc, char* argv[]) {
    // An explicit QT_QPA_PLATFORM is kept, so a run can still be watched on screen. The variable
    // must be set before the QApplication below is built.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    auto app = std::make_unique<QApplication>(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Fenvara"));
    // This keeps the application from quitting when a benchmark closes its last window and then
    // carries on processing events.
    QApplication::setQuitOnLastWindowClosed(false);
    return app;
}

QString working_database_in(const QString& run_folder) {
    // mkpath also succeeds when the folders already exist.
    if (!QDir(run_folder).mkpath(QStringLiteral("Data/FV-tlk"))) {
        return {};
    }
    return QDir(run_folder).filePath(QStringLiteral("Data/FV-tlk/Tolvik.mdb"));
}

QString copy_book_into(const QString& run_folder, const QString& book) {
    const QString database = working_database_in(run_folder);
    // QFile::copy does not overwrite, so a run folder that already holds a working database makes
    // this fail.
    if (database.isEmpty() || !QFile::copy(book, database)) {
        std::fprintf(stderr, "cannot copy the book\n");
        return {};
    }
    return database;
}

QString cached_book_file(const QString& path,
                         const std::function<bool(const QString& part)>& make) {
    if (QFileInfo::exists(path)) {
        return path;
    }
    // A path of a file that exists counts as a finished book, since only the rename below ever
    // places a file there.
    QDir().mkpath(QFileInfo(path).path());
    std::printf("writing a book into %s ...\n", qPrintable(path));
    std::fflush(stdout);
    const QString part = path + QStringLiteral(".part");
    // A part file left by an interrupted earlier run is removed, so make starts from nothing.
    QFile::remove(part);
    const double ms = elapsed_ms([&] {
        // A failed make or a failed rename leaves no part file behind, and the exists check below
        // then returns "".
        if (!make(part) || !QFile::rename(part, path)) {
            QFile::remove(part);
        }
    });
    std::printf("book written in %.1f s\n", ms / 1000.0);
    return QFileInfo::exists(path) ? path : QString();
}

QString cache_folder(const QStringList& args) {
    const qsizetype at = args.indexOf(QStringLiteral("--cache"));
    // at > 0 skips argument 0, the program's path. A --cache with nothing after it falls back to
    // the default: "bench --cache /x" gives /x.
    return at > 0 && at + 1 < args.size() ? args[at + 1]
                                          : QDir::temp().filePath(QStringLiteral("fenvara-bench"));
}

double elapsed_ms(const std::function<void()>& work) {
    const auto start = std::chrono::steady_clock::now();
    work();
    const std::chrono::duration<double, std::milli> taken =
        std::chrono::steady_clock::now() - start;
    return taken.count();
}

void print_times(const char* what, const std::vector<double>& times) {
    std::printf("%-34s best %9.1f ms   median %9.1f ms   (", what, best(times), median(times));
    for (std::size_t i = 0; i < times.size(); ++i) {
        std::printf(i == 0 ? "%.1f" : " %.1f", times[i]);
    }
    std::printf(")\n");
}

double best(std::vector<double> times) {
    return *std::min_element(times.begin(), times.end());
}

double median(std::vector<double> times) {
    std::sort(times.begin(), times.end());
    const std::size_t middle = times.size() / 2;
    // For example, {5,1,3,2} sorts to {1,2,3,5}: middle is 2 and the size is even, so the median
    // is (2+3)/2 = 2.5. With five times it is the third smallest.
    return times.size() % 2 == 1 ? times[middle] : (times[middle - 1] + times[middle]) / 2.0;
}

} // namespace fenvara::bench
