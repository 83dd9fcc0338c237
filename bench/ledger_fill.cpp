// What a person waits for on a large book, each against the floor: one bare read of every row of
// the ledger table through the database (SELECT *, no order, values read and discarded).
//
//   fill          the default ledger view opened and the grid filled (running balance, totals,
//                 cash update, cursor), hidden window
//   query         the default view's own query through the record set
//   save-refresh  one ledger row saved, the grid refreshed and repainted, shown window
//   rss           resident memory after the fill over the database file's size (the program's
//                 own memory before the book was opened taken off)
//   pack          the exit's pack of the database against a plain copy of its file
//   resize        one resize step of the shown window in this year's view against the same step
//                 in the default view
//   fill-unordered  the first fill of a book of 100,000 rows written in shuffled date order
//                 against the bare read of that book
//
// Without arguments the benchmark runs a book of 100,000 and one of 1,000,000 rows, each in a
// process of its own so that the memory figures stay apart, and ends with one `ratio NAME VALUE`
// line per figure (the names of the large book end in @1m), then the shuffled book of 100,000 rows.
// `--rows N` runs one book in this process, `--rows N --unordered` the shuffled book. Generated
// books are kept in the cache folder (`--cache DIR`, by default fenvara-bench in the temporary
// folder) and copied for each run.

#include "app/main_window.h"
#include "app/period_views.h"
#include "app/rollup_menu.h"
#include "bench_support.h"
#include "core/app_context.h"
#include "core/date_text.h"
#include "core/ledger_grid.h"
#include "core/ledger_view.h"
#include "core/schema.h"
#include "platform/connection.h"
#include "platform/password_hash.h"
#include "platform/record_set.h"
#include "platform/settings.h"
#include "platform/sql_identifier.h"
#include "platform/zip_archive.h"

#include <QApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QScrollBar>
#include <QTableView>
#include <QTemporaryDir>
#include <QTextStream>
#include <QToolButton>
#include <array>
#include <cstdio>
#include <fcntl.h>
#include <numeric>
#include <random>
#include <sqlcipher/sqlite3.h>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

namespace fenvara::bench {

namespace {

// Bump when the program's tables change, so that cached books are made again.
constexpr int book_version = 3;
constexpr int repetitions = 5;
constexpr int resize_steps = 20;
constexpr int scroll_steps = 200;
// The book covers this many days up to today, so that this year's view has rows.
constexpr int book_days = 10'000;

const QString operator_name = QStringLiteral("张晓明");
const QString cash_payment = QStringLiteral("现金消费");
const QString card_payment = QStringLiteral("刷卡消费");

long peak_rss_kib() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

double resident_kib() {
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly)) {
        return 0.0;
    }
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() < 2
               ? 0.0
               : fields[1].toDouble() * static_cast<double>(sysconf(_SC_PAGESIZE)) / 1024.0;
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

QString insert_statement(const table_names& tables) {
    return QStringLiteral("insert into %1 ([日期],[消费方式],[说明],[收入科目],[支出科目],[收入],"
                          "[支出],[结余],[卡号],[操作员],[银行]) values (?,?,?,?,?,?,?,?,?,?,?)")
        .arg(quote_identifier(tables.ledger));
}

// One person's book up to today: mostly cash spending, a card payment in four, an income now and
// then. Its rows come in date order, or, shuffled, in no order at all, as a restore or a batch add
// can leave them.
bool write_book(connection& db, const table_names& tables, int rows, bool shuffled) {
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

    const QString insert = insert_statement(tables);
    const QDate first_day = QDate::currentDate().addDays(-book_days);
    std::mt19937 random(20111);
    std::uniform_int_distribution<int> percent(0, 99);
    std::vector<int> day_of_row(static_cast<std::size_t>(rows));
    std::iota(day_of_row.begin(), day_of_row.end(), 0);
    if (shuffled) {
        std::shuffle(day_of_row.begin(), day_of_row.end(), std::mt19937(2111));
    }

    transaction book(db);
    if (!book.started()) {
        return false;
    }
    for (int i = 0; i < rows; ++i) {
        const QString date = format_date_ymd(first_day.addDays(
            static_cast<qint64>(day_of_row[static_cast<std::size_t>(i)]) * book_days / rows));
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

// Opens the book on the shared connection as a login does, provisioning included.
bool log_in(app_context& ctx, const QString& database, const table_names& tables) {
    ctx.working_database_path = database;
    if (!ctx.数据库连接1.open(database, ctx.config.database_password)) {
        std::fprintf(stderr, "cannot open the book: %s\n",
                     qPrintable(ctx.数据库连接1.last_error()));
        return false;
    }
    ctx.记录集1.attach(ctx.数据库连接1);
    ctx.login.tables_mode = table_mode::shared;
    ctx.login.operator_name = operator_name;
    ctx.login.tables = tables;
    provision_user_tables(ctx);
    return true;
}

// The user and the tables as the program makes them, then the rows.
bool make_book(app_context& ctx, const QString& path, const table_names& tables, int rows,
               bool shuffled) {
    if (!connection::create_empty(path, settings::default_password)) {
        std::fprintf(stderr, "cannot create %s\n", qPrintable(path));
        return false;
    }
    {
        connection db;
        if (!db.open(path, settings::default_password) ||
            !db.execute(user_table_create_statement()) ||
            !db.execute(QStringLiteral("insert into [用户表] ([用户名],[密码]) values (?,?)"),
                        {operator_name, hash_password(settings::default_password)})) {
            std::fprintf(stderr, "cannot make the user table: %s\n", qPrintable(db.last_error()));
            return false;
        }
    }
    if (!log_in(ctx, path, tables)) {
        return false;
    }
    const bool written = write_book(ctx.数据库连接1, tables, rows, shuffled);
    ctx.数据库连接1.close();
    return written;
}

QString cached_book(const QString& cache, int rows, const table_names& tables,
                    bool shuffled = false) {
    const QString path =
        QDir(cache).filePath(QStringLiteral("ledger-%1%2-v%3.mdb")
                                 .arg(rows)
                                 .arg(shuffled ? QStringLiteral("-shuffled") : QString())
                                 .arg(book_version));
    return cached_book_file(path, [&](const QString& part) {
        console_prompts ui;
        bench_os_services os;
        settings config;
        config.mode = table_mode::shared;
        QTemporaryDir run_folder;
        app_context ctx(run_folder.path(), config, os, ui);
        return make_book(ctx, part, tables, rows, shuffled);
    });
}

// Every row of a query read once by the database alone, each value by its own type.
double bare_read(connection& db, const QString& query, const sql_params& params, qint64& checksum) {
    return elapsed_ms([&] {
        const prepared_statement statement = db.prepare(query, params);
        sqlite3_stmt* const rows = statement.get();
        const int columns = sqlite3_column_count(rows);
        qint64 sum = 0;
        while (sqlite3_step(rows) == SQLITE_ROW) {
            for (int i = 0; i < columns; ++i) {
                switch (sqlite3_column_type(rows, i)) {
                case SQLITE_INTEGER:
                    sum += sqlite3_column_int64(rows, i);
                    break;
                case SQLITE_FLOAT:
                    sum += static_cast<qint64>(sqlite3_column_double(rows, i));
                    break;
                case SQLITE_NULL:
                    break;
                default:
                    sum +=
                        sqlite3_column_text(rows, i) != nullptr ? sqlite3_column_bytes(rows, i) : 0;
                }
            }
        }
        checksum = sum;
    });
}

// The floor: every row of the table, in the table's own order.
double floor_read(connection& db, const QString& table, qint64& checksum) {
    return bare_read(db, QStringLiteral("SELECT * FROM ") + quote_identifier(table), {}, checksum);
}

// The default view's statement read the same bare way: what its order and condition cost.
double bare_view_read(connection& db, const QString& table, qint64& checksum) {
    return bare_read(db,
                     QStringLiteral("SELECT * FROM ") + quote_identifier(table) +
                         QStringLiteral(" WHERE [操作员]=? ORDER BY [日期] ASC, [结余] DESC"),
                     {operator_name}, checksum);
}

double view_query(app_context& ctx) {
    return elapsed_ms([&] {
        open_ledger_for_current_user(ctx);
        ctx.记录集1.close();
    });
}

double full_fill(app_context& ctx) {
    ctx.login.grid_built = false;
    return elapsed_ms([&] {
        open_ledger_for_current_user(ctx);
        fill_ledger_grid(ctx, true);
    });
}

// One step of a drag: the window a few pixels wider or narrower, laid out and painted.
double resize_step(main_window& window, int step) {
    const int width = main_window::design_width + 200 + (step % 2 == 0 ? 8 : 0);
    return elapsed_ms([&] {
        window.resize(width, window.height());
        QApplication::processEvents();
        window.repaint();
    });
}

std::vector<double> resize_steps_in(main_window& window, int group) {
    window.卷帘式菜单1->setCurrentIndex(group);
    std::vector<double> times;
    for (int step = 0; step < resize_steps; ++step) {
        times.push_back(resize_step(window, step));
    }
    return times;
}

double copy_ms(const QString& from, const QString& to) {
    QFile::remove(to);
    return elapsed_ms([&] { QFile::copy(from, to); });
}

// A copy made as lasting as the pack makes its archive: written through to the disk before it is
// relied on.
double synced_copy_ms(const QString& from, const QString& to) {
    QFile::remove(to);
    return elapsed_ms([&] {
        QFile::copy(from, to);
        const int fd = ::open(QFile::encodeName(to).constData(), O_RDONLY);
        if (fd >= 0) {
            ::fsync(fd);
            ::close(fd);
        }
    });
}

int run_book(int rows, const QString& cache) {
    const table_names tables = get_table_names_for_user(operator_name, table_mode::shared);
    const QString source = cached_book(cache, rows, tables);
    if (source.isEmpty()) {
        return 1;
    }
    QTemporaryDir run_folder;
    if (!run_folder.isValid()) {
        std::fprintf(stderr, "no temporary folder\n");
        return 1;
    }
    const QString database = copy_book_into(run_folder.path(), source);
    if (database.isEmpty()) {
        return 1;
    }
    const double file_kib = static_cast<double>(QFileInfo(database).size()) / 1024.0;
    std::printf("\n== book of %d rows for one operator, file %.0f KiB\n", rows, file_kib);

    console_prompts ui;
    ui.quiet = true;
    bench_os_services os;
    settings config;
    config.mode = table_mode::shared;
    app_context ctx(run_folder.path(), config, os, ui);
    main_window window(ctx);
    QApplication::processEvents();
    const double empty_program_kib = resident_kib();
    const long empty_peak_kib = peak_rss_kib();
    if (!log_in(ctx, database, tables)) {
        return 1;
    }

    // The first fill is the one after a login, from cold buffers.
    const double first_fill_ms = full_fill(ctx);
    const double after_fill_kib = resident_kib() - empty_program_kib;
    const double peak_kib = static_cast<double>(peak_rss_kib() - empty_peak_kib);
    ledger_grid& grid = *ctx.grid;
    if (ctx.login.loaded_row_count != rows || grid.row_count() != rows + 1) {
        std::fprintf(stderr, "the fill showed %d rows, not %d\n", ctx.login.loaded_row_count, rows);
        return 1;
    }
    std::printf("first fill after the login        %9.1f ms (totals %s / %s / %s)\n", first_fill_ms,
                qPrintable(grid.total_text(4)), qPrintable(grid.total_text(5)),
                qPrintable(grid.total_text(6)));
    std::printf("resident memory after the fill    %9.0f KiB over the program's own %.0f KiB "
                "(%.2f x the file); peak %.0f KiB (%.2f x the file)\n",
                after_fill_kib, empty_program_kib, after_fill_kib / file_kib, peak_kib,
                peak_kib / file_kib);

    // Alternating keeps a slow moment of the machine from landing on one side only.
    std::vector<double> floor_times;
    std::vector<double> query_times;
    std::vector<double> fill_times;
    std::vector<double> bare_view_times;
    qint64 checksum = 0;
    for (int i = 0; i < repetitions; ++i) {
        floor_times.push_back(floor_read(ctx.数据库连接1, tables.ledger, checksum));
        bare_view_times.push_back(bare_view_read(ctx.数据库连接1, tables.ledger, checksum));
        query_times.push_back(view_query(ctx));
        fill_times.push_back(full_fill(ctx));
    }
    std::printf("hidden window, %d runs each (checksum %lld)\n", repetitions,
                static_cast<long long>(checksum));
    print_times("floor: bare read of every row", floor_times);
    print_times("bare read of the view's query", bare_view_times);
    print_times("default view's query", query_times);
    print_times("open view + full fill", fill_times);

    // After every save the grid is refilled while the window is on screen.
    window.resize(main_window::design_width + 200, 600);
    window.show();
    QApplication::processEvents();
    const QString insert = insert_statement(tables);
    const sql_params saved{format_date_ymd(QDate::currentDate()),
                           cash_payment,
                           QStringLiteral("午餐"),
                           nullptr,
                           QStringLiteral("餐饮"),
                           real32{0.0f},
                           real32{25.5f},
                           real32{-25.5f},
                           nullptr,
                           operator_name,
                           nullptr};
    std::vector<double> save_times;
    for (int i = 0; i < repetitions; ++i) {
        save_times.push_back(elapsed_ms([&] {
            ctx.数据库连接1.execute(insert, saved);
            refresh_ledger(ctx);
            window.repaint();
            QApplication::processEvents();
        }));
    }
    std::printf("shown window (%dx%d, platform %s)\n", window.width(), window.height(),
                qPrintable(QGuiApplication::platformName()));
    print_times("save + refresh + repaint", save_times);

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
    std::printf("scroll through %d positions          %9.2f ms a step\n", scroll_steps + 1,
                scroll_ms / (scroll_steps + 1));

    // This year's view: once built, a resize step only fits its columns, as in the default view.
    window.卷帘式菜单1->setCurrentIndex(rollup_menu::query_group);
    window.卷帘式菜单1->item_button(rollup_menu::query_group, static_cast<int>(period::year))
        ->click();
    QApplication::processEvents();
    const int year_rows = ctx.login.loaded_row_count;
    std::vector<double> default_steps;
    std::vector<double> period_steps;
    for (int i = 0; i < 2; ++i) {
        for (double t : resize_steps_in(window, rollup_menu::browse_group)) {
            default_steps.push_back(t);
        }
        for (double t : resize_steps_in(window, rollup_menu::query_group)) {
            period_steps.push_back(t);
        }
    }
    std::printf("resize steps (this year's view: %d rows)\n", year_rows);
    std::printf("%-34s median %9.2f ms\n", "  in the default view", median(default_steps));
    std::printf("%-34s median %9.2f ms\n", "  in this year's view", median(period_steps));

    // The close box: how long until the question shows, then the exit's pack.
    ui.answer = box_answer::no;
    const auto closing = std::chrono::steady_clock::now();
    const QString archive = run_folder.filePath(QStringLiteral("Data/FV-tlk/Tolvik.zip"));
    window.close();
    const std::chrono::duration<double, std::milli> question = ui.last_message_at - closing;
    std::printf("close box -> question             %9.2f ms (%s)\n", question.count(),
                qPrintable(ui.last_message));
    window.hide();

    // The pack and the unpack against a plain copy of the file, alternated.
    QDir(run_folder.path()).mkpath(QStringLiteral("copies"));
    const QString copy = run_folder.filePath(QStringLiteral("copies/Tolvik.mdb"));
    const QString pack_source = run_folder.filePath(QStringLiteral("copies/source.mdb"));
    QFile::copy(source, pack_source);
    const QString packed = run_folder.filePath(QStringLiteral("copies/packed.zip"));
    const QString unpacked = run_folder.filePath(QStringLiteral("unpacked"));
    std::vector<double> copy_times;
    std::vector<double> synced_copy_times;
    std::vector<double> pack_times;
    std::vector<double> unpack_times;
    for (int i = 0; i < 3; ++i) {
        copy_times.push_back(copy_ms(pack_source, copy));
        synced_copy_times.push_back(synced_copy_ms(pack_source, copy));
        pack_times.push_back(elapsed_ms([&] { pack_file(pack_source, packed); }));
        // As at a start, which unpacks only when the working database is missing, and as the copy,
        // whose target is removed before it is timed: the unpack writes a file not there yet.
        QFile::remove(QDir(unpacked).filePath(QFileInfo(pack_source).fileName()));
        unpack_times.push_back(elapsed_ms(
            [&] { unpack_working_database(packed, unpacked, QFileInfo(pack_source).fileName()); }));
    }
    std::printf("archive %.0f KiB for a file of %.0f KiB\n",
                static_cast<double>(QFileInfo(packed).size()) / 1024.0,
                static_cast<double>(QFileInfo(pack_source).size()) / 1024.0);
    print_times("plain copy of the file", copy_times);
    print_times("copy synced to the disk", synced_copy_times);
    print_times("pack", pack_times);
    print_times("unpack", unpack_times);

    const char* suffix = rows >= 1'000'000 ? "@1m" : "";
    std::printf("\nfloor %.1f ms; unpack/copy %.2f; pack/synced copy %.2f; peak/file %.2f; "
                "close question %.2f ms\n",
                median(floor_times), median(unpack_times) / median(copy_times),
                median(pack_times) / median(synced_copy_times), peak_kib / file_kib,
                question.count());
    std::printf("ratio fill/floor%s %.2f\n", suffix, median(fill_times) / median(floor_times));
    std::printf("ratio query/floor%s %.2f\n", suffix, median(query_times) / median(floor_times));
    std::printf("ratio save-refresh/floor%s %.2f\n", suffix,
                median(save_times) / median(floor_times));
    std::printf("ratio rss/file%s %.2f\n", suffix, after_fill_kib / file_kib);
    std::printf("ratio pack/copy%s %.2f\n", suffix, median(pack_times) / median(copy_times));
    std::printf("ratio resize-period/resize-default%s %.2f\n", suffix,
                median(period_steps) / median(default_steps));
    std::fflush(stdout);
    return 0;
}

// The first fill of a book whose rows were written in shuffled date order, against the bare read
// of the same book.
int run_unordered_book(int rows, const QString& cache) {
    const table_names tables = get_table_names_for_user(operator_name, table_mode::shared);
    const QString source = cached_book(cache, rows, tables, true);
    QTemporaryDir run_folder;
    if (source.isEmpty() || !run_folder.isValid()) {
        return 1;
    }
    const QString database = copy_book_into(run_folder.path(), source);
    if (database.isEmpty()) {
        return 1;
    }
    std::printf("\n== book of %d rows written in shuffled date order\n", rows);
    console_prompts ui;
    ui.quiet = true;
    bench_os_services os;
    settings config;
    config.mode = table_mode::shared;
    app_context ctx(run_folder.path(), config, os, ui);
    main_window window(ctx);
    if (!log_in(ctx, database, tables)) {
        return 1;
    }
    std::vector<double> floor_times;
    std::vector<double> fill_times;
    qint64 checksum = 0;
    for (int i = 0; i < repetitions; ++i) {
        floor_times.push_back(floor_read(ctx.数据库连接1, tables.ledger, checksum));
        fill_times.push_back(full_fill(ctx));
    }
    if (ctx.login.loaded_row_count != rows) {
        std::fprintf(stderr, "the fill showed %d rows, not %d\n", ctx.login.loaded_row_count, rows);
        return 1;
    }
    print_times("floor: bare read of every row", floor_times);
    print_times("open view + full fill", fill_times);
    std::printf("ratio fill-unordered/floor %.2f\n", median(fill_times) / median(floor_times));
    std::fflush(stdout);
    return 0;
}

// Each book in a process of its own; the ratio lines of all of them come last.
int run_all(const QString& cache) {
    QStringList ratios;
    struct book {
        int rows;
        bool unordered;
    };
    for (const book each : {book{100'000, false}, book{1'000'000, false}, book{100'000, true}}) {
        const int rows = each.rows;
        QStringList arguments{QStringLiteral("--rows"), QString::number(rows),
                              QStringLiteral("--cache"), cache};
        if (each.unordered) {
            arguments << QStringLiteral("--unordered");
        }
        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child.start(QCoreApplication::applicationFilePath(), arguments);
        child.waitForFinished(-1);
        const QString output = QString::fromUtf8(child.readAllStandardOutput());
        std::printf("%s", qPrintable(output));
        for (const QString& line : output.split(u'\n')) {
            if (line.startsWith(QStringLiteral("ratio "))) {
                ratios << line;
            }
        }
        if (child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0) {
            std::fprintf(stderr, "the run of %d rows failed\n", rows);
            return 1;
        }
    }
    std::printf("\n%s\n", qPrintable(ratios.join(u'\n')));
    return 0;
}

} // namespace

} // namespace fenvara::bench

int main(int argc, char* argv[]) {
    const auto app = fenvara::bench::start_application(argc, argv);
    const QStringList args = QApplication::arguments();
    const QString cache = fenvara::bench::cache_folder(args);
    const bool unordered = args.contains(QStringLiteral("--unordered"));
    int rows = 0;
    for (qsizetype i = 1; i + 1 < args.size(); ++i) {
        if (args[i] == QStringLiteral("--rows")) {
            rows = args[i + 1].toInt();
        }
    }
    if (rows <= 0) {
        return fenvara::bench::run_all(cache);
    }
    return unordered ? fenvara::bench::run_unordered_book(rows, cache)
                     : fenvara::bench::run_book(rows, cache);
}
