// How long the ledger grid takes to fill and to scroll on a book of 100,000 rows, measured against
// a bare scan of the same view through the database component. The fill may cost at most three
// bare scans: past that, the grid is doing work the rows do not need.

#include "app/main_window.h"
#include "core/app_context.h"
#include "core/date_text.h"
#include "core/ledger_grid.h"
#include "core/ledger_view.h"
#include "core/schema.h"
#include "platform/connection.h"
#include "platform/os_services.h"
#include "platform/password_hash.h"
#include "platform/prompts.h"
#include "platform/record_set.h"
#include "platform/settings.h"
#include "platform/sql_identifier.h"

#include <QApplication>
#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QScrollBar>
#include <QTableView>
#include <QTemporaryDir>
#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <functional>
#include <random>
#include <sys/resource.h>
#include <vector>

namespace fenvara::bench {

namespace {

constexpr int book_rows = 100'000;
constexpr int repetitions = 5;
constexpr int scroll_steps = 200;
constexpr double fill_target_ratio = 3.0;
// One frame at 60 Hz: a scroll step slower than this is a visible stutter.
constexpr double frame_ms = 1000.0 / 60.0;

const QString operator_name = QStringLiteral("张晓明");
const QString cash_payment = QStringLiteral("现金消费");
const QString card_payment = QStringLiteral("刷卡消费");

// Nothing here is interactive: a box prints its text and is answered with OK, and no window is
// ever run modally.
class console_prompts final : public prompts {
public:
    box_answer message_box(const QString& text, box_style, const std::optional<QString>&,
                           box_default) override {
        std::printf("[message box] %s\n", qPrintable(text));
        return box_answer::ok;
    }
    QString open_file(QWidget*, const QString&, const QString&, const QString&) override {
        return {};
    }
    void run_modal(QDialog&) override { std::printf("[modal window skipped]\n"); }

protected:
    void stop_event_loops(int) override {}
};

class bench_os_services final : public os_services {
public:
    bench_os_services() { m_started.start(); }

    QDateTime now() const override { return QDateTime::currentDateTime(); }
    qint64 milliseconds() const override { return m_started.elapsed(); }
    QStringList running_executables() const override { return {own_executable_path()}; }
    QString own_executable_path() const override { return QCoreApplication::applicationFilePath(); }
    bool start_detached(const QString&, const QStringList&) override { return false; }
    bool system_tray_available() const override { return false; }

private:
    QElapsedTimer m_started;
};

double elapsed_ms(const std::function<void()>& work) {
    const auto start = std::chrono::steady_clock::now();
    work();
    const std::chrono::duration<double, std::milli> taken =
        std::chrono::steady_clock::now() - start;
    return taken.count();
}

double best(std::vector<double> times) {
    return *std::min_element(times.begin(), times.end());
}

double median(std::vector<double> times) {
    std::sort(times.begin(), times.end());
    const std::size_t middle = times.size() / 2;
    return times.size() % 2 == 1 ? times[middle] : (times[middle - 1] + times[middle]) / 2.0;
}

long peak_rss_kib() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// An amount with two decimals, as a person types it.
float amount_between(std::mt19937& random, int low_cents, int high_cents) {
    std::uniform_int_distribution<int> cents(low_cents, high_cents);
    return static_cast<float>(cents(random)) / 100.0f;
}

template <std::size_t n>
const QString& pick(std::mt19937& random, const std::array<QString, n>& texts) {
    std::uniform_int_distribution<std::size_t> index(0, n - 1);
    return texts[index(random)];
}

// About fifteen years of one person's book: dates in order, mostly cash spending, a card payment
// in four, an income now and then.
bool write_book(connection& db, const table_names& tables) {
    const std::array<QString, 5> income_categories{
        QStringLiteral("工资"), QStringLiteral("奖金"), QStringLiteral("理财收益"),
        QStringLiteral("兼职收入"), QStringLiteral("报销")};
    const std::array<QString, 9> expense_categories{
        QStringLiteral("餐饮"),     QStringLiteral("交通"), QStringLiteral("购物"),
        QStringLiteral("水电煤气"), QStringLiteral("通讯"), QStringLiteral("医疗"),
        QStringLiteral("娱乐"),     QStringLiteral("教育"), QStringLiteral("住房")};
    const std::array<QString, 12> notes{QStringLiteral("午餐 公司楼下快餐店"),
                                        QStringLiteral("超市购物：蔬菜水果和日用品"),
                                        QStringLiteral("地铁月票充值"),
                                        QStringLiteral("给孩子买的练习册和文具"),
                                        QStringLiteral("周末和朋友聚餐，AA制"),
                                        QStringLiteral("电费、水费（两个月）"),
                                        QStringLiteral("手机话费"),
                                        QStringLiteral("感冒买药"),
                                        QStringLiteral("电影票两张"),
                                        QStringLiteral("本月工资，已扣社保和公积金"),
                                        QStringLiteral("年终奖"),
                                        QStringLiteral("")};
    const std::array<QString, 4> banks{QStringLiteral("工商银行"), QStringLiteral("建设银行"),
                                       QStringLiteral("招商银行"), QStringLiteral("农业银行")};
    const std::array<QString, 4> cards{
        QStringLiteral("6222021001234567890"), QStringLiteral("6227001234567890123"),
        QStringLiteral("6225880123456789"), QStringLiteral("6228480012345678912")};

    const QString insert =
        QStringLiteral("insert into %1 ([日期],[消费方式],[说明],[收入科目],[支出科目],[收入],"
                       "[支出],[结余],[卡号],[操作员],[银行]) values (?,?,?,?,?,?,?,?,?,?,?)")
            .arg(quote_identifier(tables.ledger));
    const QDate first_day(2011, 1, 1);
    const qint64 days = first_day.daysTo(QDate(2025, 12, 31));
    std::mt19937 random(20111);
    std::uniform_int_distribution<int> percent(0, 99);

    transaction book(db);
    if (!book.started()) {
        return false;
    }
    for (int i = 0; i < book_rows; ++i) {
        const QString date = format_date_ymd(first_day.addDays(i * days / book_rows));
        const int roll = percent(random);
        sql_params row;
        if (roll < 8) {
            const float income = amount_between(random, 50'000, 1'500'000);
            row = {date,
                   cash_payment,
                   pick(random, notes),
                   pick(random, income_categories),
                   nullptr,
                   real32{income},
                   real32{0.0f},
                   real32{income},
                   nullptr,
                   operator_name,
                   nullptr};
        } else {
            const bool card = roll >= 75;
            const float expense = amount_between(random, 100, card ? 300'000 : 40'000);
            const std::size_t account = static_cast<std::size_t>(roll) % cards.size();
            row = {date,
                   card ? card_payment : cash_payment,
                   pick(random, notes),
                   nullptr,
                   pick(random, expense_categories),
                   real32{0.0f},
                   real32{expense},
                   real32{0.0f - expense},
                   card ? sql_value{cards[account]} : sql_value{nullptr},
                   operator_name,
                   card ? sql_value{banks[account]} : sql_value{nullptr}};
        }
        if (!db.execute(insert, row)) {
            std::fprintf(stderr, "insert failed: %s\n", qPrintable(db.last_error()));
            return false;
        }
    }
    return book.commit();
}

bool make_database(const QString& path, const table_names& tables) {
    if (!connection::create_empty(path, settings::default_password)) {
        std::fprintf(stderr, "cannot create %s\n", qPrintable(path));
        return false;
    }
    connection db;
    if (!db.open(path, settings::default_password)) {
        std::fprintf(stderr, "cannot open %s: %s\n", qPrintable(path), qPrintable(db.last_error()));
        return false;
    }
    const bool ok =
        db.execute(user_table_create_statement()) &&
        db.execute(QStringLiteral("insert into [用户表] ([用户名],[密码]) values (?,?)"),
                   {operator_name, hash_password(settings::default_password)}) &&
        db.execute(ledger_table_create_statement(tables.ledger)) &&
        // The fill of the default view stores the running balance in the operator's cash row.
        db.execute(cash_table_create_statement(tables.cash)) &&
        db.execute(QStringLiteral("insert into %1 ([结余],[操作员]) values (?,?)")
                       .arg(quote_identifier(tables.cash)),
                   {real32{0.0f}, operator_name}) &&
        write_book(db, tables);
    if (!ok) {
        std::fprintf(stderr, "cannot write the book: %s\n", qPrintable(db.last_error()));
    }
    return ok;
}

// The operator's default ledger view read through the database component alone: every field of
// every row, each by the read its column type calls for. The record set lives across runs, as the
// shared one does, so both sides start from the same state. The sum keeps the reads from being
// optimised away.
double bare_scan(record_set& view, qint64& checksum) {
    const QString query = QStringLiteral("SELECT * FROM ") +
                          quote_identifier(QStringLiteral("收支表")) +
                          QStringLiteral(" WHERE [操作员]=? ORDER BY [日期] ASC, [结余] DESC");
    return elapsed_ms([&] {
        view.open(query, {operator_name});
        enum class read { text, real, integer };
        std::vector<read> reads;
        for (int field = 0; field < view.field_count(); ++field) {
            const QString name = view.field_name(field);
            if (name == QStringLiteral("编号")) {
                reads.push_back(read::integer);
            } else if (name == QStringLiteral("收入") || name == QStringLiteral("支出") ||
                       name == QStringLiteral("结余")) {
                reads.push_back(read::real);
            } else {
                reads.push_back(read::text);
            }
        }
        qint64 sum = 0;
        view.move_first();
        for (int row = 0; row < view.record_count(); ++row) {
            for (int field = 0; field < view.field_count(); ++field) {
                switch (reads[static_cast<std::size_t>(field)]) {
                case read::text:
                    sum += view.read_text(field).size();
                    break;
                case read::real:
                    sum += static_cast<qint64>(view.read_real(field));
                    break;
                case read::integer:
                    sum += view.read_int(field);
                    break;
                }
            }
            view.move_next();
        }
        checksum = sum;
        view.close();
    });
}

double full_fill(app_context& ctx) {
    ctx.login.grid_built = false;
    return elapsed_ms([&] {
        open_ledger_for_current_user(ctx);
        fill_ledger_grid(ctx, true);
    });
}

void print_times(const char* what, const std::vector<double>& times) {
    std::printf("%-34s best %9.1f ms   median %9.1f ms   (", what, best(times), median(times));
    for (std::size_t i = 0; i < times.size(); ++i) {
        std::printf(i == 0 ? "%.1f" : " %.1f", times[i]);
    }
    std::printf(")\n");
}

int run() {
    QTemporaryDir run_folder;
    if (!run_folder.isValid()) {
        std::fprintf(stderr, "no temporary folder\n");
        return 1;
    }
    const QString database = run_folder.filePath(QStringLiteral("Data/FV-tlk/Tolvik.mdb"));
    QDir(run_folder.path()).mkpath(QStringLiteral("Data/FV-tlk"));
    const table_names tables = get_table_names_for_user(operator_name, table_mode::shared);

    std::printf("Ledger fill benchmark: %d rows for one operator\n", book_rows);
    bool written = false;
    const double written_ms = elapsed_ms([&] { written = make_database(database, tables); });
    if (!written) {
        return 1;
    }
    std::printf("book written in one transaction     %9.1f ms\n", written_ms);

    console_prompts ui;
    bench_os_services os;
    settings config;
    config.mode = table_mode::shared;
    app_context ctx(run_folder.path(), config, os, ui);
    main_window window(ctx);
    if (!ctx.数据库连接1.open(database, ctx.config.database_password)) {
        std::fprintf(stderr, "cannot open the book: %s\n",
                     qPrintable(ctx.数据库连接1.last_error()));
        return 1;
    }
    ctx.记录集1.attach(ctx.数据库连接1);
    ctx.login.tables_mode = table_mode::shared;
    ctx.login.operator_name = operator_name;
    ctx.login.tables = tables;

    // Alternating the two keeps a slow moment of the machine from landing on one side only.
    std::vector<double> fill_times;
    std::vector<double> scan_times;
    record_set scanned;
    scanned.attach(ctx.数据库连接1);
    qint64 checksum = 0;
    // What the program alone needs, before the scan's own record set adds its rows.
    long peak_after_first_fill = 0;
    for (int i = 0; i < repetitions; ++i) {
        fill_times.push_back(full_fill(ctx));
        if (i == 0) {
            peak_after_first_fill = peak_rss_kib();
        }
        scan_times.push_back(bare_scan(scanned, checksum));
    }
    ledger_grid& grid = *ctx.grid;
    if (ctx.login.loaded_row_count != book_rows || grid.row_count() != book_rows + 1) {
        std::fprintf(stderr, "the fill showed %d rows, not %d\n", ctx.login.loaded_row_count,
                     book_rows);
        return 1;
    }
    std::printf(
        "\nhidden window, %d runs each (checksum %lld, grid rows %d, totals %s / %s / %s)\n",
        repetitions, static_cast<long long>(checksum), grid.row_count() - 1,
        qPrintable(grid.total_text(4)), qPrintable(grid.total_text(5)),
        qPrintable(grid.total_text(6)));
    print_times("open view + full fill", fill_times);
    print_times("bare scan of the same view", scan_times);
    const double ratio = best(fill_times) / best(scan_times);
    std::printf("ratio fill / bare scan (best)      %9.2f   target <= %.1f: %s\n", ratio,
                fill_target_ratio, ratio <= fill_target_ratio ? "met" : "NOT MET");
    std::printf("ratio fill / bare scan (median)    %9.2f\n",
                median(fill_times) / median(scan_times));
    // The first run of each grows its buffers from nothing, as the first fill after a login does;
    // the later runs reuse what the earlier ones left.
    std::printf("first runs (cold buffers)          fill %.1f ms, bare scan %.1f ms, ratio %.2f\n",
                fill_times.front(), scan_times.front(), fill_times.front() / scan_times.front());
    std::printf("peak memory after the first fill   %9ld KiB\n", peak_after_first_fill);
    std::printf("peak memory after fills and scans  %9ld KiB\n", peak_rss_kib());

    // The program refreshes the grid after every write while the window is on screen.
    window.show();
    QApplication::processEvents();
    std::vector<double> shown_fill_times;
    for (int i = 0; i < repetitions; ++i) {
        shown_fill_times.push_back(elapsed_ms([&] {
            full_fill(ctx);
            QApplication::processEvents();
        }));
    }
    std::printf("\nshown window (%dx%d, platform %s)\n", window.width(), window.height(),
                qPrintable(QGuiApplication::platformName()));
    print_times("open view + full fill + repaint", shown_fill_times);

    QTableView& view = *window.高级表格1;
    QScrollBar& bar = *view.verticalScrollBar();
    const int top = bar.minimum();
    const int range = bar.maximum() - top;
    const double scroll_ms = elapsed_ms([&] {
        for (int step = 0; step <= scroll_steps; ++step) {
            bar.setValue(top + static_cast<int>(static_cast<qint64>(range) * step / scroll_steps));
            view.viewport()->repaint();
            QApplication::processEvents();
        }
    });
    std::printf("scroll through %d positions (0..%d): total %.1f ms, %.2f ms a step "
                "(one frame at 60 Hz: %.1f ms) %s\n",
                scroll_steps + 1, range, scroll_ms, scroll_ms / (scroll_steps + 1), frame_ms,
                scroll_ms / (scroll_steps + 1) <= frame_ms ? "smooth" : "SLOW");

    window.hide();
    std::printf("\npeak memory (ru_maxrss)            %9ld KiB\n", peak_rss_kib());
    return 0;
}

} // namespace

} // namespace fenvara::bench

int main(int argc, char* argv[]) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Fenvara"));
    QApplication::setQuitOnLastWindowClosed(false);
    return fenvara::bench::run();
}
