// How fast the batch window adds, changes and deletes rows in a book of 100,000 rows, measured
// against a bare loop of the same statements in one transaction on the same file. A run commits
// every row on its own (it rolls nothing back and lets the window breathe between rows), so it is
// expected to be slower than the bare loop; what matters is that its time per row does not grow
// with the rows: 10,000 rows must take about ten times as long as 1,000.

#include "app/main_window.h"
#include "bench_support.h"
#include "core/app_context.h"
#include "core/book_reach.h"
#include "core/date_text.h"
#include "core/schema.h"
#include "platform/connection.h"
#include "platform/settings.h"
#include "platform/sql_identifier.h"
#include "query/batch_statements.h"
#include "query/batch_window.h"
#include "query/name_list_box.h"

#include <QApplication>
#include <QComboBox>
#include <QDate>
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <cstdio>
#include <memory>
#include <optional>

namespace fenvara::bench {

namespace {

// The one book all the runs share; category_of_row marks exactly the row counts the two sets below
// ask for within it.
constexpr int book_rows = 100'000;
const QString operator_name = QStringLiteral("张晓明");

// The marked cash rows that the runs find by their income category: for each size one set for
// the window's run and one for the bare loop, all disjoint.
struct marked_set {
    int rows;
    QString window_category;
    QString bare_category;
};
// The window and bare categories of each size differ, so each bare loop touches rows the window's
// run never found.
const marked_set small_set{1'000, QStringLiteral("甲窗"), QStringLiteral("甲裸")};
const marked_set large_set{10'000, QStringLiteral("乙窗"), QStringLiteral("乙裸")};

// The tests run in order and give each row one category. Rows with i%100 of 0 or 50 end in 0, so
// they never reach the i%10 tests. Over 100,000 rows this gives 1,000 rows to each small category
// and 10,000 to each large one, the counts the sets name. For example, row 250 gets 甲裸, row 13
// gets 乙窗 and row 11 gets 工资.
QString category_of_row(int i) {
    if (i % 100 == 0) {
        return small_set.window_category;
    }
    if (i % 100 == 50) {
        return small_set.bare_category;
    }
    if (i % 10 == 3) {
        return large_set.window_category;
    }
    if (i % 10 == 7) {
        return large_set.bare_category;
    }
    return QStringLiteral("工资");
}

bool write_book(connection& db, const table_names& tables) {
    const QString insert =
        QStringLiteral("insert into %1 ([日期],[消费方式],[说明],[收入科目],[支出科目],[收入],"
                       "[支出],[结余],[卡号],[操作员],[银行]) values (?,?,?,?,?,?,?,?,?,?,?)")
            .arg(quote_identifier(tables.ledger));
    const QDate first_day(2011, 1, 1);
    transaction book(db);
    if (!book.started()) {
        return false;
    }
    for (int i = 0; i < book_rows; ++i) {
        // Twenty rows a day: row 45 falls on day 45/20 = 2, which is 2011-01-03.
        const QString date = format_date_ymd(first_day.addDays(i / 20));
        const QString category = category_of_row(i);
        // Every fourth unmarked row is a card payment, which no run may touch.
        const bool card = category == QStringLiteral("工资") && i % 4 == 1;
        // Amounts run from 1.00 to 50.99: row 4321 gives 4321/100 + 1 = 44.21. A card row spends
        // it and a cash row takes it in, so the balance is its negative or itself.
        const float amount = static_cast<float>(i % 5000) / 100.0f + 1.0f;
        const sql_params row{date,
                             card ? QStringLiteral("刷卡消费") : QStringLiteral("现金消费"),
                             QStringLiteral("前") + QString::number(i) + QStringLiteral("后"),
                             category,
                             card ? sql_value{QStringLiteral("购物")} : sql_value{nullptr},
                             real32{card ? 0.0f : amount},
                             real32{card ? amount : 0.0f},
                             real32{card ? -amount : amount},
                             card ? sql_value{QStringLiteral("6222021001234567890")}
                                  : sql_value{nullptr},
                             operator_name,
                             card ? sql_value{QStringLiteral("工商银行")} : sql_value{nullptr}};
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
    // The chain stops at the first failing statement, and db.last_error() then tells which one
    // failed. The cash table gets a single starting row with balance 0 for the operator before the
    // ledger rows are written.
    const bool ok = db.execute(user_table_create_statement()) &&
                    db.execute(ledger_table_create_statement(tables.ledger)) &&
                    db.execute(cash_table_create_statement(tables.cash)) &&
                    db.execute(QStringLiteral("insert into %1 ([结余],[操作员]) values (?,?)")
                                   .arg(quote_identifier(tables.cash)),
                               {real32{0.0f}, operator_name}) &&
                    db.execute(category_table_create_statement(tables.income_categories,
                                                               QStringLiteral("收入科目"))) &&
                    db.execute(category_table_create_statement(tables.expense_categories,
                                                               QStringLiteral("支出科目"))) &&
                    write_book(db, tables);
    if (!ok) {
        std::fprintf(stderr, "cannot write the book: %s\n", qPrintable(db.last_error()));
    }
    return ok;
}

struct timing {
    int rows = 0;
    int successes = 0;
    double ms = 0.0;

    // Both rates give 0 instead of dividing by zero when a run measured nothing.
    double rows_per_second() const { return ms > 0.0 ? rows * 1000.0 / ms : 0.0; }
    double us_per_row() const { return rows > 0 ? ms * 1000.0 / rows : 0.0; }
};

void print_line(const char* what, const timing& t) {
    std::printf("  %-44s %6d rows (%6d ok) %10.1f ms %10.0f rows/s %8.1f us/row\n", what, t.rows,
                t.successes, t.ms, t.rows_per_second(), t.us_per_row());
}

// The same statements as a run, in one transaction, with nothing between the rows.
template <typename Statement> timing bare_loop(connection& db, int rows, Statement statement) {
    timing t;
    t.rows = rows;
    t.ms = elapsed_ms([&] {
        transaction all(db);
        for (int i = 0; i < rows; ++i) {
            if (statement(i)) {
                ++t.successes;
            }
        }
        all.commit();
    });
    return t;
}

// m_ui and m_os are declared before m_ctx, so they are already constructed when m_ctx receives
// references to them; moving them below m_ctx would hand it unbuilt objects.
class bench_program {
public:
    bench_program(const QString& folder, const QString& database, const table_names& tables)
        : m_ctx(folder, settings{}, m_os, m_ui) {
        m_window = std::make_unique<main_window>(m_ctx);
        // The login is filled in even when the open fails, so callers must check ok() before
        // running anything.
        m_ok = m_ctx.数据库连接1.open(database, m_ctx.config.database_password);
        m_ctx.记录集1.attach(m_ctx.数据库连接1);
        m_ctx.login.tables_mode = table_mode::shared;
        m_ctx.login.operator_name = operator_name;
        m_ctx.login.tables = tables;
        m_ui.quiet = true;
    }

    bool ok() const { return m_ok; }
    app_context& ctx() { return m_ctx; }
    connection& db() { return m_ctx.数据库连接1; }
    // The operator and ledger table that the bare statements act on, taken from the login so that
    // they match what the windows use.
    batch_list_owner owner() const {
        return {m_ctx.login.operator_name, m_ctx.login.tables.ledger};
    }

    // The mode must be on the login before the window is constructed. processEvents lets the
    // window show and lay out before any timing starts.
    std::unique_ptr<batch_window> open(const QString& mode) {
        m_ctx.login.batch_window_mode = mode;
        auto window = std::make_unique<batch_window>(m_ctx, nullptr);
        window->show();
        QApplication::processEvents();
        return window;
    }

private:
    console_prompts m_ui;
    bench_os_services m_os;
    app_context m_ctx;
    std::unique_ptr<main_window> m_window;
    bool m_ok = false;
};

// Each name goes through the same slot as the button. For example, stem 名1000- with count 1000
// adds 名1000-0 through 名1000-999, so the two sizes never share a name.
void enter_names(batch_window& window, const QString& stem, int count) {
    for (int i = 0; i < count; ++i) {
        window.组合框_名称列表->lineEdit()->setText(stem + QString::number(i));
        window.add_batch_name_or_toggle_ticks();
    }
    window.编辑框_收入->setText(QStringLiteral("12.5"));
    window.编辑框_说明前辍->setText(QStringLiteral("批"));
    window.编辑框_说明后辍->setText(QStringLiteral("量"));
}

// Finds the marked rows of a category in a find window and ticks them all.
void find_and_tick(batch_window& window, const QString& category) {
    // The expense category is cleared so that the find goes by the income category alone.
    window.组合框_收入科目1->setEditText(category);
    window.组合框_支出科目->setEditText(QString());
    window.find_batch_records();
    // The shared slot is called with the button reading 全选, as the select-all press does, so it
    // ticks the found rows instead of adding a name.
    window.按钮_确定->setText(QStringLiteral("全选"));
    window.add_batch_name_or_toggle_ticks();
}

// The loops of the three runs, without the refresh at their end.
struct run_times {
    timing add;
    timing modify;
    timing remove;
};

// The three runs go in order: add, modify, delete. bare_ids is filled during modify and used again
// by the bare deletes, so those remove the very rows the bare updates changed.
run_times run_size(bench_program& program, const marked_set& set) {
    std::printf("\n%d rows\n", set.rows);
    run_times times;
    const batch_list_owner owner = program.owner();

    // Batch add.
    {
        auto window = program.open(QStringLiteral("批量添加记录窗口"));
        // The stem carries the set's size, so the names of the small run and the large run stay
        // apart.
        enter_names(*window, QStringLiteral("名") + QString::number(set.rows) + u'-', set.rows);
        timing run;
        run.ms = elapsed_ms([&] {
            // The run reads the book's reach before its loop, as the button does.
            held_book_reach reach(program.ctx());
            if (reach.current() == nullptr) {
                std::fprintf(stderr, "cannot read the book\n");
                return;
            }
            const batch_counts counts = window->add_named_rows(1250, reach);
            run.rows = counts.count;
            run.successes = counts.successes;
        });
        print_line("batch add, run", run);
        times.add = run;
        // The same names again through the button: the run, one refresh of the grid over the
        // whole book and the result box.
        timing whole;
        whole.rows = set.rows;
        whole.successes = set.rows;
        whole.ms = elapsed_ms([&] { window->run_batch_operation(); });
        print_line("batch add, click (run + refresh + box)", whole);
        // The bare inserts use names 裸0 onward on a fixed date, a set of their own in the same
        // book.
        const timing bare = bare_loop(program.db(), set.rows, [&](int i) {
            return insert_batch_row(program.db(), owner,
                                    {QStringLiteral("2026-01-01"), QStringLiteral("现金消费"),
                                     QString(), 1250, QStringLiteral("裸") + QString::number(i)});
        });
        print_line("bare inserts, one transaction", bare);
        std::printf("  run / bare per row: %.1f\n", run.us_per_row() / bare.us_per_row());
    }

    // Batch modify: the window's set through the window, the other set bare.
    std::vector<qint64> bare_ids;
    {
        auto window = program.open(QStringLiteral("批量修改记录窗口"));
        // The bare set is found first only to copy its ids from the list's UserRole data. The ids
        // must be read before the second find, which fills the list with the window's set.
        find_and_tick(*window, set.bare_category);
        for (int i = 0; i < window->选择列表框1->count(); ++i) {
            bare_ids.push_back(window->选择列表框1->item(i)->data(Qt::UserRole).toLongLong());
        }
        find_and_tick(*window, set.window_category);
        // The window's change: the expense category becomes 杂项 and 改 is added after each note. The
        // bare changes below use the same category and suffix.
        window->组合框_支出科目->setEditText(QStringLiteral("杂项"));
        window->编辑框_说明后辍1->setText(QStringLiteral("改"));
        timing run;
        run.ms = elapsed_ms([&] {
            held_book_reach reach(program.ctx());
            if (reach.current() == nullptr) {
                std::fprintf(stderr, "cannot read the book\n");
                return;
            }
            const batch_counts counts = window->modify_ticked_rows(reach);
            run.rows = counts.count;
            run.successes = counts.successes;
        });
        print_line("batch modify, run", run);
        times.modify = run;
        batch_changes changes;
        changes.payment_kind = QStringLiteral("现金消费");
        changes.income_category = set.bare_category;
        changes.expense_category = QStringLiteral("杂项");
        const timing bare = bare_loop(program.db(), static_cast<int>(bare_ids.size()), [&](int i) {
            changes.note = QStringLiteral("前") + QString::number(i) + QStringLiteral("后改");
            return update_batch_row(program.db(), owner, bare_ids[static_cast<std::size_t>(i)],
                                    changes);
        });
        print_line("bare updates, one transaction", bare);
        std::printf("  run / bare per row: %.1f\n", run.us_per_row() / bare.us_per_row());
    }

    // Batch delete.
    {
        auto window = program.open(QStringLiteral("批量删除记录窗口"));
        // The window's set is found again by its income category. No book reach is held around the
        // delete loop, unlike the add and modify loops.
        find_and_tick(*window, set.window_category);
        timing run;
        run.ms = elapsed_ms([&] {
            const batch_counts counts = window->delete_ticked_rows();
            run.rows = counts.count;
            run.successes = counts.successes;
        });
        print_line("batch delete, run", run);
        times.remove = run;
        // The count comes from bare_ids, the rows the bare updates changed, not from the window's
        // count.
        const timing bare = bare_loop(program.db(), static_cast<int>(bare_ids.size()), [&](int i) {
            return delete_batch_row(program.db(), owner, bare_ids[static_cast<std::size_t>(i)]);
        });
        print_line("bare deletes, one transaction", bare);
        std::printf("  run / bare per row: %.1f\n", run.us_per_row() / bare.us_per_row());
    }
    // Only the window's loops are returned; the clicks and the bare loops are printed and then
    // dropped.
    return times;
}

// Large over small: growth in step with the rows gives 10, the 10,000 to 1,000 ratio.
void print_growth(const char* what, const timing& small, const timing& large) {
    std::printf("  %-8s %8.1f ms / %8.1f ms = %5.2f   (time per row %6.1f us -> %6.1f us)\n", what,
                large.ms, small.ms, large.ms / small.ms, small.us_per_row(), large.us_per_row());
}

int run() {
    QTemporaryDir run_folder;
    if (!run_folder.isValid()) {
        std::fprintf(stderr, "no temporary folder\n");
        return 1;
    }
    // The book is written fresh into this run's folder on every run; no cache is used.
    const QString database = working_database_in(run_folder.path());
    const table_names tables = get_table_names_for_user(operator_name, table_mode::shared);
    std::printf("Batch operations benchmark: a book of %d rows for one operator, on %s\n",
                book_rows, qPrintable(database));
    if (!make_database(database, tables)) {
        return 1;
    }
    // make_database's connection was local, so it has closed before the program opens the file.
    bench_program program(run_folder.path(), database, tables);
    if (!program.ok()) {
        std::fprintf(stderr, "cannot open the book\n");
        return 1;
    }
    // The small size runs first on the same book, so the large runs meet a book grown by the small
    // run's added rows. The sets' categories differ, so the finds of one size never see the other
    // size's marked rows.
    const run_times small = run_size(program, small_set);
    const run_times large = run_size(program, large_set);
    std::printf("\nrun time for %d rows / run time for %d rows (linear: %.0f)\n", large_set.rows,
                small_set.rows, static_cast<double>(large_set.rows) / small_set.rows);
    print_growth("add", small.add, large.add);
    print_growth("modify", small.modify, large.modify);
    print_growth("delete", small.remove, large.remove);
    // The ratio lines are what the run is judged by: each should come close to 10.
    std::printf("ratio add-10k/add-1k %.2f\n", large.add.ms / small.add.ms);
    std::printf("ratio modify-10k/modify-1k %.2f\n", large.modify.ms / small.modify.ms);
    std::printf("ratio delete-10k/delete-1k %.2f\n", large.remove.ms / small.remove.ms);
    return 0;
}

} // namespace

} // namespace fenvara::bench

int main(int argc, char* argv[]) {
    const auto app = fenvara::bench::start_application(argc, argv);
    return fenvara::bench::run();
}
