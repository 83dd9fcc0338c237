// The restore's row merge and the backup, measured. The merge of a ledger table into one of the
// same size, half the rows shared, at 2,000, 20,000 and 200,000 rows a side: its time must grow
// about tenfold from one size to the next (a count of the target's rows, one look-up per source
// row), and at 20,000 rows it must beat a rescan of the whole target for every source row by at
// least a hundredfold. The rescan is timed over a sample of source rows and scaled to all of them.
// Then the backup of a 200,000-row database next to a plain copy of its file.
//
// Last, a restore as a user meets it, on the real disk (a sync costs there what it costs a user;
// on tmpfs it is free): a backup of 100,000 and of 1,000,000 ledger rows, some of them equal in
// pairs, restored into a book that lacks every tenth of them. The floor is the same merge as bare
// SQL statements in one transaction: the target's compared columns counted in a hash, the source
// read, the missing rows inserted through one prepared statement. `ratio restore/floor` (100k) and
// `ratio restore/floor@1m` must stay at or under 3.

#include "bench_support.h"
#include "core/app_context.h"
#include "core/schema.h"
#include "core/spaces.h"
#include "maintenance/backup.h"
#include "maintenance/backup_merge.h"
#include "platform/connection.h"
#include "platform/os_services.h"
#include "platform/prompts.h"
#include "platform/record_set.h"
#include "platform/row_cursor.h"
#include "platform/settings.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <sqlcipher/sqlite3.h>
#include <string>
#include <sys/resource.h>
#include <unistd.h>
#include <unordered_map>

namespace fenvara::bench {

namespace {

constexpr std::array sizes{2'000, 20'000, 200'000};
constexpr int rescan_sample = 200;
const QString operator_name = QStringLiteral("张晓明");

// Ledger rows numbered from first: every text and amount tells one row from another.
void fill_ledger(connection& db, int first, int count) {
    transaction all(db);
    for (int i = first; i < first + count; ++i) {
        db.execute(QStringLiteral("insert into [收支表] ([日期],[消费方式],[说明],[收入科目],"
                                  "[支出科目],[银行],[卡号],[收入],[支出],[结余],[操作员]) "
                                  "values (?,?,?,?,?,?,?,?,?,?,?)"),
                   {QStringLiteral("2026-%1-%2")
                        .arg(1 + i % 12, 2, 10, QChar(u'0'))
                        .arg(1 + i % 28, 2, 10, QChar(u'0')),
                    QStringLiteral("现金消费"), QStringLiteral("第 %1 笔").arg(i),
                    QStringLiteral("工资"), QString(), QString(), QString(),
                    real32{static_cast<float>(i % 1000) + 0.25F}, real32{0.0F},
                    real32{static_cast<float>(i % 1000) + 0.25F}, operator_name});
    }
    all.commit();
}

bool make_ledger_database(const QString& path) {
    connection db;
    return connection::create_empty(path, settings::default_password) &&
           db.open(path, settings::default_password) &&
           db.execute(ledger_table_create_statement(QStringLiteral("收支表"))) &&
           db.execute(user_table_create_statement());
}

qint64 count_rows(connection& db) {
    record_set rows;
    rows.attach(db);
    rows.open(QStringLiteral("select count(*) from [收支表]"));
    rows.move_first();
    return rows.read_int(0);
}

struct merge_run {
    double merge_ms;
    double rescan_ms; // scaled to every source row
    qint64 written;
};

// The comparison of the merge done the slow way: every target row read and cleaned again for
// each source row. Only the scan is timed, not the writes.
double rescan_ms_for(app_context& ctx, int source_rows) {
    record_set source;
    source.attach(ctx.数据库连接2);
    source.open(QStringLiteral("select * from [收支表]"));
    record_set target;
    target.attach(ctx.数据库连接1);
    target.open(QStringLiteral("select * from [收支表]"));
    const QStringList every_space{"日期", "消费方式", "收入科目", "支出科目",
                                  "银行", "卡号",     "操作员"};
    const auto cleaned = [&](const record_set& rows) {
        QStringList values;
        for (const QString& column : every_space) {
            values << remove_all_spaces(rows.read_text(column));
        }
        values << rows.read_text(QStringLiteral("说明")).trimmed();
        return std::pair{values, std::pair{rows.read_real(QStringLiteral("收入")),
                                           rows.read_real(QStringLiteral("支出"))}};
    };
    int found = 0;
    const double sample_ms = elapsed_ms([&] {
        // Source rows spread evenly over the table, shared and new alike, so the sample scans as
        // far into the target on average as all the rows would.
        const int step = source.record_count() / rescan_sample;
        source.move_first();
        for (int i = 0; i < rescan_sample; ++i) {
            const auto wanted = cleaned(source);
            target.move_first();
            for (int j = 0; j < target.record_count(); ++j) {
                if (cleaned(target) == wanted) {
                    ++found;
                    break;
                }
                target.move_next();
            }
            for (int skip = 0; skip < step; ++skip) {
                source.move_next();
            }
        }
    });
    if (found < 0) {
        std::printf("impossible\n");
    }
    return sample_ms * source_rows / rescan_sample;
}

merge_run run_merge(const QString& folder, int rows, bool with_rescan) {
    const QString working = folder + QStringLiteral("/working-%1.mdb").arg(rows);
    const QString backup = folder + QStringLiteral("/backup-%1.mdb").arg(rows);
    console_prompts ui;
    ui.quiet = true;
    bench_os_services os;
    app_context ctx(folder, settings{}, os, ui);
    if (!make_ledger_database(working) || !make_ledger_database(backup) ||
        !ctx.数据库连接1.open(working, settings::default_password) ||
        !ctx.数据库连接2.open(backup, settings::default_password)) {
        std::printf("cannot make the databases in %s\n", qPrintable(folder));
        return {};
    }
    ctx.记录集1.attach(ctx.数据库连接1);
    ctx.记录集2.attach(ctx.数据库连接2);
    // Target rows 0 .. n-1, source rows n/2 .. 3n/2-1: half of each side is shared.
    fill_ledger(ctx.数据库连接1, 0, rows);
    fill_ledger(ctx.数据库连接2, rows / 2, rows);
    merge_run run{};
    if (with_rescan) {
        run.rescan_ms = rescan_ms_for(ctx, rows);
    }
    run.merge_ms = elapsed_ms([&] {
        merge_backup_table(ctx, {}, QString(), QStringLiteral("收支表"), backup_table_kind::ledger);
    });
    run.written = count_rows(ctx.数据库连接1) - rows;
    return run;
}

constexpr std::array restore_sizes{100'000, 1'000'000};
const QString ledger_columns = QStringLiteral(
    "[日期],[消费方式],[说明],[收入科目],[支出科目],[银行],[卡号],[收入],[支出],[操作员]");

// A book of the given size in one transaction; every 50th row repeats the one before it, as two
// equal coffees of one day do.
bool write_book(connection& db, int rows) {
    transaction all(db);
    repeated_statement insert;
    if (!insert.prepare(db, QStringLiteral("insert into [收支表] ([日期],[消费方式],[说明],"
                                           "[收入科目],[支出科目],[银行],[卡号],[收入],[支出],"
                                           "[结余],[操作员]) values (?,?,?,?,?,?,?,?,?,?,?)"))) {
        return false;
    }
    for (int row = 0; row < rows; ++row) {
        const int i = row % 50 == 49 ? row - 1 : row;
        const float income = static_cast<float>(i % 1000) + 0.25F;
        if (!insert.run({QStringLiteral("2026-%1-%2")
                             .arg(1 + i % 12, 2, 10, QChar(u'0'))
                             .arg(1 + i % 28, 2, 10, QChar(u'0')),
                         QStringLiteral("现金消费"), QStringLiteral("第 %1 笔").arg(i),
                         QStringLiteral("工资"), QString(), QString(), QString(), real32{income},
                         real32{0.0F}, real32{income}, operator_name})) {
            return false;
        }
    }
    return all.commit();
}

// The file's pages on the disk before anything is timed, so that no timed sync pays for them.
void sync_file(const QString& path) {
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

struct restore_books {
    QString backup;
    QString lacking; // the book without every tenth row, copied afresh for every run
    qint64 missing = 0;
};

restore_books make_restore_books(const QString& folder, int rows) {
    restore_books books;
    books.backup = folder + QStringLiteral("/restore-backup-%1.mdb").arg(rows);
    books.lacking = folder + QStringLiteral("/restore-lacking-%1.mdb").arg(rows);
    {
        connection db;
        if (!make_ledger_database(books.backup) ||
            !db.open(books.backup, settings::default_password) || !write_book(db, rows)) {
            return {};
        }
    }
    QFile::copy(books.backup, books.lacking);
    connection db;
    if (!db.open(books.lacking, settings::default_password) ||
        !db.execute(QStringLiteral("delete from [收支表] where (([编号]-10)/5)%10=3"))) {
        return {};
    }
    books.missing = db.changes();
    db.close();
    sync_file(books.backup);
    sync_file(books.lacking);
    return books;
}

QString fresh_working_copy(const restore_books& books, const QString& folder) {
    const QString working = folder + QStringLiteral("/restore-working.mdb");
    QFile::remove(working);
    QFile::copy(books.lacking, working);
    sync_file(working);
    return working;
}

long peak_rss_kib() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

struct restore_run {
    double ms = 0;
    qint64 written = 0;
};

// The program's restore of the ledger table, in shared table mode.
restore_run time_restore(const restore_books& books, const QString& folder) {
    const QString working = fresh_working_copy(books, folder);
    console_prompts ui;
    ui.quiet = true;
    bench_os_services os;
    app_context ctx(folder, settings{}, os, ui);
    if (!ctx.数据库连接1.open(working, settings::default_password) ||
        !ctx.数据库连接2.open(books.backup, settings::default_password)) {
        return {};
    }
    ctx.记录集1.attach(ctx.数据库连接1);
    ctx.记录集2.attach(ctx.数据库连接2);
    const qint64 before = count_rows(ctx.数据库连接1);
    restore_run run;
    run.ms = elapsed_ms([&] {
        merge_backup_table(ctx, {}, QString(), QStringLiteral("收支表"), backup_table_kind::ledger);
    });
    run.written = count_rows(ctx.数据库连接1) - before;
    return run;
}

// One row's compared columns as a key: each text behind its length, the amounts as their doubles.
std::string bare_key(sqlite3_stmt* row) {
    std::string key;
    for (int i = 0; i < 10; ++i) {
        if (i == 7 || i == 8) {
            const double amount = sqlite3_column_double(row, i);
            key.append(reinterpret_cast<const char*>(&amount), sizeof amount);
            continue;
        }
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(row, i));
        const int bytes = sqlite3_column_bytes(row, i);
        key.append(reinterpret_cast<const char*>(&bytes), sizeof bytes);
        if (text != nullptr) {
            key.append(text, static_cast<std::size_t>(bytes));
        }
    }
    return key;
}

// The same merge as bare SQL statements in one transaction.
restore_run time_floor(const restore_books& books, const QString& folder) {
    const QString working = fresh_working_copy(books, folder);
    connection target;
    connection source;
    if (!target.open(working, settings::default_password) ||
        !source.open(books.backup, settings::default_password)) {
        return {};
    }
    const qint64 before = count_rows(target);
    restore_run run;
    run.ms = elapsed_ms([&] {
        const QString select = QStringLiteral("select %1 from [收支表]").arg(ledger_columns);
        std::unordered_map<std::string, qint64> held;
        {
            const prepared_statement rows = target.prepare(select, {});
            while (sqlite3_step(rows.get()) == SQLITE_ROW) {
                ++held[bare_key(rows.get())];
            }
        }
        target.execute(QStringLiteral("BEGIN"));
        const prepared_statement insert = target.prepare_unbound(
            QStringLiteral("insert into [收支表] ([日期],[消费方式],[说明],[收入科目],[支出科目],"
                           "[银行],[卡号],[收入],[支出],[操作员],[结余]) "
                           "values (?,?,?,?,?,?,?,?,?,?,?)"));
        const prepared_statement rows = source.prepare(select, {});
        while (sqlite3_step(rows.get()) == SQLITE_ROW) {
            const auto found = held.find(bare_key(rows.get()));
            if (found != held.end() && found->second > 0) {
                --found->second;
                continue;
            }
            for (int i = 0; i < 10; ++i) {
                sqlite3_bind_value(insert.get(), i + 1, sqlite3_column_value(rows.get(), i));
            }
            sqlite3_bind_double(insert.get(), 11,
                                sqlite3_column_double(rows.get(), 7) -
                                    sqlite3_column_double(rows.get(), 8));
            sqlite3_step(insert.get());
            sqlite3_reset(insert.get());
        }
        target.execute(QStringLiteral("COMMIT"));
    });
    run.written = count_rows(target) - before;
    return run;
}

struct restore_ratio {
    double restore_ms = 0;
    double floor_ms = 0;
};

restore_ratio measure_restore(const QString& folder, int rows) {
    const restore_books books = make_restore_books(folder, rows);
    if (books.backup.isEmpty()) {
        std::printf("cannot make the books of %d rows in %s\n", rows, qPrintable(folder));
        return {};
    }
    const long peak_before_kib = peak_rss_kib();
    const restore_run restore = time_restore(books, folder);
    const long peak_after_kib = peak_rss_kib();
    const restore_run floor = time_floor(books, folder);
    std::printf("restore of %7d rows, %6lld missing: restore %9.1f ms (%lld written %s), floor "
                "%9.1f ms (%lld written %s); peak memory %ld KiB%s\n",
                rows, static_cast<long long>(books.missing), restore.ms,
                static_cast<long long>(restore.written),
                restore.written == books.missing ? "ok" : "WRONG", floor.ms,
                static_cast<long long>(floor.written),
                floor.written == books.missing ? "ok" : "WRONG", peak_after_kib,
                peak_after_kib > peak_before_kib ? "" : " (no higher than before)");
    QFile::remove(books.backup);
    QFile::remove(books.lacking);
    QFile::remove(folder + QStringLiteral("/restore-working.mdb"));
    return {restore.ms, floor.ms};
}

// One merge of the given size and nothing else, for a profiler.
int run_one(int rows) {
    QTemporaryDir folder;
    const merge_run run = run_merge(folder.path(), rows, false);
    std::printf("merge %d rows a side: %.1f ms\n", rows, run.merge_ms);
    return 0;
}

int run() {
    // The growth and the rescan are about the comparison, not the disk: on tmpfs its syncs do not
    // blur them.
    const QString base =
        QDir(QStringLiteral("/dev/shm")).exists() ? QStringLiteral("/dev/shm") : QDir::tempPath();
    QTemporaryDir folder(base + QStringLiteral("/fenvara-bench-XXXXXX"));
    std::printf("databases in %s\n", qPrintable(folder.path()));

    std::array<merge_run, sizes.size()> runs{};
    for (std::size_t i = 0; i < sizes.size(); ++i) {
        runs[i] = run_merge(folder.path(), sizes[i], sizes[i] == 20'000);
        std::printf("merge %7d rows a side: %10.1f ms, %7lld rows written (expected %d) %s\n",
                    sizes[i], runs[i].merge_ms, static_cast<long long>(runs[i].written),
                    sizes[i] / 2, runs[i].written == sizes[i] / 2 ? "ok" : "WRONG");
    }
    std::printf("rescan 20000 rows a side (from %d source rows): %10.1f ms\n", rescan_sample,
                runs[1].rescan_ms);

    // Backup of a 200,000-row database against a plain copy of its file.
    const QString run_folder = folder.filePath(QStringLiteral("run"));
    QDir().mkpath(run_folder);
    const QString database = folder.filePath(QStringLiteral("backup-200000.mdb"));
    console_prompts ui;
    ui.quiet = true;
    bench_os_services os;
    app_context ctx(run_folder, settings{}, os, ui);
    ctx.数据库连接1.open(database, settings::default_password);
    ctx.记录集1.attach(ctx.数据库连接1);
    ctx.login.operator_name = operator_name;
    ctx.login.tables.ledger = QStringLiteral("收支表");
    const double copy_ms = elapsed_ms(
        [&] { QFile::copy(database, folder.filePath(QStringLiteral("plain-copy.mdb"))); });
    const double online_ms = elapsed_ms([&] {
        ctx.数据库连接1.backup_to(folder.filePath(QStringLiteral("online-copy.mdb")),
                                  settings::default_password);
    });
    const double backup_ms = elapsed_ms([&] { backup_database(ctx); });
    std::printf("database file %lld bytes\n", static_cast<long long>(QFileInfo(database).size()));
    std::printf("plain file copy %10.1f ms\n", copy_ms);
    std::printf("online backup copy alone %10.1f ms (ratio %.2f)\n", online_ms,
                online_ms / copy_ms);
    std::printf("backup_database (count, online copy, pack) %10.1f ms: %s\n", backup_ms,
                qPrintable(ui.last_message));

    // The restore as a user meets it: on the real disk.
    QTemporaryDir disk_folder(QDir::tempPath() + QStringLiteral("/fenvara-restore-XXXXXX"));
    std::printf("restore books in %s\n", qPrintable(disk_folder.path()));
    std::array<restore_ratio, restore_sizes.size()> restores{};
    for (std::size_t i = 0; i < restore_sizes.size(); ++i) {
        restores[i] = measure_restore(disk_folder.path(), restore_sizes[i]);
    }

    std::printf("ratio merge-200k/merge-20k %.2f\n", runs[2].merge_ms / runs[1].merge_ms);
    std::printf("ratio rescan-20k/merge-20k %.1f\n", runs[1].rescan_ms / runs[1].merge_ms);
    std::printf("ratio backup/copy %.2f\n", backup_ms / copy_ms);
    std::printf("ratio restore/floor %.2f\n", restores[0].restore_ms / restores[0].floor_ms);
    std::printf("ratio restore/floor@1m %.2f\n", restores[1].restore_ms / restores[1].floor_ms);
    return 0;
}

} // namespace

} // namespace fenvara::bench

int main(int argc, char* argv[]) {
    const auto app = fenvara::bench::start_application(argc, argv);
    if (argc == 3 && QByteArray(argv[1]) == "--only") {
        return fenvara::bench::run_one(QByteArray(argv[2]).toInt());
    }
    return fenvara::bench::run();
}
