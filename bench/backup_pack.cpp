// The backup from the menu's routine against the exit's pack of the same book, on books of 100,000
// and 1,000,000 ledger rows, in a run folder on the disk that holds the temporary folder (never a
// memory file system: both write an archive as large as the book and sync it).
//
//   backup   backup_database: the look-up of the operator's first row, the pack of the working
//            file under a read transaction, the archive synced and renamed into place
//   pack     pack_file of the same working file, as the exit packs it
//
// Ends with the lines `ratio backup/pack VALUE` and `ratio backup/pack@1m VALUE`. Generated books
// are kept in the cache folder (`--cache DIR`, by default fenvara-bench in the temporary folder).

#include "bench_support.h"
#include "core/app_context.h"
#include "core/schema.h"
#include "core/working_database.h"
#include "maintenance/backup.h"
#include "platform/connection.h"
#include "platform/password_hash.h"
#include "platform/settings.h"
#include "platform/sql_identifier.h"
#include "platform/zip_archive.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cstdio>
#include <vector>

namespace fenvara::bench {

namespace {

// Bump when the program's tables change, so that cached books are made again.
constexpr int book_version = 1;
constexpr int repetitions = 5;
// The book covers this many days, a few rows a day.
constexpr int book_days = 10'000;

const QString operator_name = QStringLiteral("张晓明");

// The rows written by the database itself in one statement: a day's rows together, a card payment
// in four, a note of everyday length.
bool write_rows(connection& db, const QString& ledger, int rows) {
    return db.execute(
        QStringLiteral(
            "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i+1 FROM n WHERE i+1<?) "
            "INSERT INTO %1 ([日期],[消费方式],[说明],[收入科目],[支出科目],[收入],[支出],[结余],"
            "[卡号],[操作员],[银行]) "
            "SELECT date('1999-01-01','+'||(i*?/?)||' days'),"
            "CASE WHEN i%4=0 THEN '刷卡消费' ELSE '现金消费' END,"
            "CASE WHEN i%3=0 THEN '超市购物：蔬菜水果和日用品' ELSE '午餐 公司楼下快餐店' END,"
            "NULL,'餐饮',0,(i%40000)/100.0,-(i%40000)/100.0,"
            "CASE WHEN i%4=0 THEN '6222021001234567890' END,?,"
            "CASE WHEN i%4=0 THEN '工商银行' END FROM n")
            .arg(quote_identifier(ledger)),
        {qint64{rows}, qint64{book_days}, qint64{rows}, operator_name});
}

bool make_book(const QString& path, const table_names& tables, int rows) {
    if (!connection::create_empty(path, settings::default_password)) {
        return false;
    }
    connection db;
    return db.open(path, settings::default_password) && db.execute(user_table_create_statement()) &&
           db.execute(QStringLiteral("insert into [用户表] ([用户名],[密码]) values (?,?)"),
                      {operator_name, hash_password(settings::default_password)}) &&
           db.execute(ledger_table_create_statement(tables.ledger)) &&
           db.execute(ledger_index_statement(tables.ledger)) && write_rows(db, tables.ledger, rows);
}

QString cached_book(const QString& cache, int rows, const table_names& tables) {
    return cached_book_file(
        QDir(cache).filePath(QStringLiteral("backup-%1-v%2.mdb").arg(rows).arg(book_version)),
        [&](const QString& part) { return make_book(part, tables, rows); });
}

// The median backup over the median pack of one book; 0 when a run failed.
double run_book(const QString& cache, int rows) {
    const table_names tables = get_table_names_for_user(operator_name, table_mode::shared);
    const QString source = cached_book(cache, rows, tables);
    QTemporaryDir run_folder(QDir::temp().filePath(QStringLiteral("fenvara-backup-XXXXXX")));
    if (source.isEmpty() || !run_folder.isValid()) {
        std::fprintf(stderr, "no book of %d rows\n", rows);
        return 0.0;
    }
    const QString database = copy_book_into(run_folder.path(), source);
    if (database.isEmpty()) {
        return 0.0;
    }
    std::printf("\n== book of %d rows, file %.0f KiB, in %s\n", rows,
                static_cast<double>(QFileInfo(database).size()) / 1024.0,
                qPrintable(run_folder.path()));

    console_prompts ui;
    ui.quiet = true;
    bench_os_services os;
    settings config;
    config.mode = table_mode::shared;
    app_context ctx(run_folder.path(), config, os, ui);
    ctx.working_database_path = database;
    if (!ctx.数据库连接1.open(database, config.database_password)) {
        std::fprintf(stderr, "cannot open the book\n");
        return 0.0;
    }
    ctx.记录集1.attach(ctx.数据库连接1);
    ctx.login.tables_mode = table_mode::shared;
    ctx.login.operator_name = operator_name;
    ctx.login.tables = tables;

    const QString exit_archive = run_folder.filePath(QStringLiteral("Data/Tolvik.fv"));
    std::vector<double> backup_times;
    std::vector<double> pack_times;
    // Alternating keeps a slow moment of the machine, or of the disk, from landing on one side.
    for (int i = 0; i < repetitions; ++i) {
        ui.last_message.clear();
        backup_times.push_back(elapsed_ms([&] { backup_database(ctx); }));
        if (ui.last_message != QStringLiteral("备份数据成功！")) {
            std::fprintf(stderr, "the backup failed: %s\n", qPrintable(ui.last_message));
            return 0.0;
        }
        pack_times.push_back(
            elapsed_ms([&] { pack_file(working_database_file(ctx), exit_archive); }));
    }
    print_times("backup from the menu's routine", backup_times);
    print_times("the exit's pack", pack_times);
    return median(backup_times) / median(pack_times);
}

} // namespace

} // namespace fenvara::bench

int main(int argc, char* argv[]) {
    const auto app = fenvara::bench::start_application(argc, argv);
    const QString cache = fenvara::bench::cache_folder(QApplication::arguments());
    const double small = fenvara::bench::run_book(cache, 100'000);
    const double large = fenvara::bench::run_book(cache, 1'000'000);
    if (small <= 0.0 || large <= 0.0) {
        return 1;
    }
    std::printf("\nratio backup/pack %.2f\nratio backup/pack@1m %.2f\n", small, large);
    return 0;
}
