// Printing the ledger grid.

#include "app/ledger_print.h"
#include "core/ledger_grid.h"
#include "core/ledger_view.h"
#include "support/book_fixture.h"
#include "support/typing.h"

#include <QAction>
#include <QComboBox>
#include <QDate>
#include <QDialogButtonBox>
#include <QFile>
#include <QLineEdit>
#include <QPageLayout>
#include <QPageSize>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>
#include <algorithm>
#include <functional>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace fenvara::testing {
namespace {

using ::testing::HasSubstr;

// The two kinds of entry the rows use; a card row also carries a card number and a bank.
const QString cash = QStringLiteral("现金消费");
const QString card = QStringLiteral("刷卡消费");

// The text of a PDF file as poppler reads it, each page ending with a form feed; the columns of a
// row keep to one line.
QString pdf_text(const QString& file) {
    // -layout keeps each row's cells on one line in column order, UTF-8 keeps the Chinese text
    // readable, and "-" sends the text to standard output. waitForFinished(-1) waits without a
    // time limit. If pdftotext cannot run, that expectation fails.
    QProcess reader;
    reader.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), QStringLiteral("-enc"),
                                               QStringLiteral("UTF-8"), file, QStringLiteral("-")});
    EXPECT_TRUE(reader.waitForFinished(-1));
    EXPECT_EQ(reader.exitCode(), 0) << reader.readAllStandardError().toStdString();
    return QString::fromUtf8(reader.readAllStandardOutput());
}

// Reads the "Page size:" line of pdfinfo, such as "595.28 x 841.89 pts (A4)". The result is empty
// when the line is missing, and the paper test's pattern then refuses it.
QString pdf_page_size(const QString& file) {
    QProcess reader;
    reader.start(QStringLiteral("pdfinfo"), {file});
    EXPECT_TRUE(reader.waitForFinished(-1));
    const QString info = QString::fromUtf8(reader.readAllStandardOutput());
    const QRegularExpressionMatch size =
        QRegularExpression(QStringLiteral("Page size:\\s*(.*)")).match(info);
    return size.hasMatch() ? size.captured(1).trimmed() : QString();
}

// Collapses runs of spaces so that a row reads as its cells separated by one space.
QStringList lines_of(const QString& page) {
    QStringList lines;
    for (QString line : page.split(u'\n')) {
        // simplified() trims the line and turns each run of whitespace into one space, so
        // "2026-03-01      现金消费" becomes "2026-03-01 现金消费". Lines left empty are dropped.
        line = line.simplified();
        if (!line.isEmpty()) {
            lines << line;
        }
    }
    return lines;
}

// Every page's first printed line must equal this text exactly.
const QString printed_header =
    QStringLiteral("日期 消费方式 收入科目 支出科目 收入 支出 结余 说明 卡号 操作员");

// ann's book shown in the ledger grid, printed into a PDF file in a temporary folder.
class ledger_print : public ::testing::Test {
protected:
    void SetUp() override {
        start_with_users(program, {QStringLiteral("ann")}, QStringLiteral("ann"));
    }

    // Amounts are written as the exact doubles of their cents, as the program writes them.
    void add_row(const QString& date, const QString& kind, double income, double expense,
                 const QString& note, const QString& card_number = {}, const QString& bank = {}) {
        // The row goes straight into 收支表 with its balance as income minus expense. The income
        // subject is set only for an income, and the expense subject only for an expense.
        ASSERT_TRUE(program.execute(
            QStringLiteral("insert into [收支表] ([日期],[消费方式],[收入科目],[支出科目],[说明],"
                           "[收入],[支出],[结余],[卡号],[操作员],[银行]) "
                           "values (?,?,?,?,?,?,?,?,?,?,?)"),
            {date, kind, income > 0 ? QStringLiteral("工资") : QString(),
             expense > 0 ? QStringLiteral("餐饮") : QString(), note, real64{income},
             real64{expense}, real64{income - expense}, card_number, QStringLiteral("ann"), bank}));
    }

    // An income of 1 a day, far more rows than one page holds.
    void show_a_long_book(int rows) {
        // Row i is dated i−1 days after 2026-01-01 and noted 第i笔, so each printed row can be found
        // by its number; row 150, for example, is dated 2026-05-30.
        QDate day(2026, 1, 1);
        for (int i = 1; i <= rows; ++i) {
            add_row(day.toString(Qt::ISODate), cash, 1, 0, QStringLiteral("第%1笔").arg(i));
            day = day.addDays(1);
        }
        refresh_ledger(program.ctx());
    }

    // Prints into a PDF file on A4 portrait, or on what `set_up` sets on the printer.
    QString print_to_pdf(const std::function<void(QPrinter&)>& set_up = {},
                         const QString& name = QStringLiteral("ledger.pdf")) {
        // A4 is set before set_up, so an empty set_up prints on A4 portrait. The output file name
        // is set after set_up, so a set_up cannot send the print elsewhere.
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setPageSize(QPageSize(QPageSize::A4));
        if (set_up) {
            set_up(printer);
        }
        const QString file = folder.filePath(name);
        printer.setOutputFileName(file);
        render_ledger_grid(*program.ctx().grid, printer);
        EXPECT_TRUE(QFile::exists(file));
        return file;
    }

    test_program program;
    QTemporaryDir folder;
};

TEST_F(ledger_print, prints_the_header_every_row_and_the_totals_row) {
    add_row("2026-03-01", cash, 3000, 0, QStringLiteral("三月工资"));
    add_row("2026-03-02", cash, 0, 12.5f, QStringLiteral("午饭"));
    add_row("2026-03-03", card, 0, 88, QStringLiteral("超市"), "6222020200112233",
            QStringLiteral("工商银行"));
    refresh_ledger(program.ctx());

    // The cash balance runs 3000, then 3000 − 12.5 = 2987.5. The card row shows no balance, and
    // the totals row counts 3 rows but sums 12.5 as the expense, leaving out the card row's 88.
    const QStringList lines = lines_of(pdf_text(print_to_pdf()));

    // The hidden columns (编号, 银行) stay off the paper, as they stay off the screen.
    EXPECT_THAT(lines,
                ::testing::ElementsAre(
                    printed_header,
                    QStringLiteral("2026-03-01 现金消费 工资 3000 0 3000 三月工资 ann"),
                    QStringLiteral("2026-03-02 现金消费 餐饮 0 12.5 2987.5 午饭 ann"),
                    QStringLiteral("2026-03-03 刷卡消费 餐饮 0 88 超市 6222020200112233 ann"),
                    QStringLiteral("合计 3 3000 12.5 2987.5")));
}

// The pages of a PDF file as poppler reads them, each as its lines.
std::vector<QStringList> pages_of(const QString& file) {
    // pdftotext ends each page with a form feed, so splitting on it leaves an empty piece after
    // the last page, which is dropped.
    std::vector<QStringList> pages;
    for (const QString& page : pdf_text(file).split(u'\f')) {
        pages.push_back(lines_of(page));
    }
    if (!pages.empty() && pages.back().isEmpty()) {
        pages.pop_back();
    }
    return pages;
}

// Checks the pages of a print of show_a_long_book: the header on top of each page, and under the
// headers every row once, in its order, then the totals row.
void expect_the_long_book(const std::vector<QStringList>& pages, int rows) {
    // Needs more than one page, because otherwise no header is repeated. The lines under each
    // page's header are joined, giving rows + 1 lines with the totals last. After i rows of income
    // 1 the balance is i, so row i contains " i 第i笔 ann". For 150 rows the totals read "合计 150 150
    // 0 150": count, income, expense and balance.
    ASSERT_GT(pages.size(), 1U);
    QStringList printed_rows;
    for (const QStringList& lines : pages) {
        ASSERT_FALSE(lines.isEmpty());
        EXPECT_EQ(lines.front(), printed_header);
        printed_rows << lines.mid(1);
    }
    ASSERT_EQ(printed_rows.size(), rows + 1);
    for (int i = 1; i <= rows; ++i) {
        EXPECT_THAT(printed_rows[i - 1].toStdString(),
                    HasSubstr(QStringLiteral(" %1 第%1笔 ann").arg(i).toStdString()));
    }
    EXPECT_EQ(printed_rows.back(), QStringLiteral("合计 %1 %1 0 %1").arg(rows));
}

TEST_F(ledger_print, a_long_book_repeats_the_header_on_each_page_and_ends_with_the_totals) {
    const int rows = 150;
    show_a_long_book(rows);

    expect_the_long_book(pages_of(print_to_pdf()), rows);
}

// The rows of a print and its whole texts: the incomes of the report that made the totals row
// 3580246.81, amounts and a balance of thirteen figures, a 20-digit card number and the longest
// note a row holds.
class whole_texts : public ledger_print {
protected:
    // The two cash incomes add up to 1234567.89 + 2345678.92 = 3580246.81. The last row's expense
    // of 9000000000000 takes the balance to thirteen integer figures. The card row carries the
    // 20-digit card number.
    void SetUp() override {
        ledger_print::SetUp();
        add_row("2026-03-01", cash, 1234567.89, 0, long_note);
        add_row("2026-03-02", cash, 2345678.92, 0, QStringLiteral("奖金"));
        add_row("2026-03-03", card, 0, 1234567.89, QStringLiteral("家电"), "62220000111122223333",
                QStringLiteral("工商银行"));
        add_row("2026-03-04", cash, 0, 9000000000000, QStringLiteral("房款"));
        refresh_ledger(program.ctx());
    }

    // Checks that every row, the header and the totals row print with each text whole, the
    // note either whole or cut with a mark.
    void expect_every_text_whole(const QString& file) {
        const ledger_grid& grid = *program.ctx().grid;
        const std::vector<QStringList> pages = pages_of(file);
        ASSERT_EQ(pages.size(), 1U);
        const QStringList& lines = pages.front();
        ASSERT_EQ(lines.size(), grid.row_count() + 1);
        EXPECT_EQ(lines.front(), printed_header);
        for (int row = 1; row < grid.row_count(); ++row) {
            // Splitting the line on single spaces must give exactly the grid's non-empty cells of
            // columns 0 to 9 in order, so a cell cut off or run together fails the size check.
            const QStringList printed = lines[row].split(u' ');
            QStringList shown;
            for (int column = 0; column < 10; ++column) {
                if (!grid.cell_text(row, column).isEmpty()) {
                    shown << grid.cell_text(row, column);
                }
            }
            ASSERT_EQ(printed.size(), shown.size()) << lines[row].toStdString();
            for (int i = 0; i < shown.size(); ++i) {
                // chopped(1) removes the mark, so a note printed as its first characters followed
                // by "…" counts as cut. Only long_note may print cut; every other text must match
                // whole.
                const bool cut_with_mark =
                    printed[i].endsWith(u'…') && shown[i].startsWith(printed[i].chopped(1));
                EXPECT_TRUE(printed[i] == shown[i] || (shown[i] == long_note && cut_with_mark))
                    << "row " << row << ": " << printed[i].toStdString() << " for "
                    << shown[i].toStdString();
            }
        }
        // The totals row is rebuilt the same way from the grid's non-empty total cells, joined by
        // single spaces.
        QStringList totals;
        for (int column = 0; column < ledger_grid::totals_column_count; ++column) {
            if (!grid.total_text(column).isEmpty()) {
                totals << grid.total_text(column);
            }
        }
        EXPECT_EQ(lines.back(), totals.join(u' '));
    }

    // The longest note a row holds.
    const QString long_note =
        QString(QStringLiteral("这是一条很长的说明")).repeated(4) + QStringLiteral("到此为止");
};

TEST_F(whole_texts, the_issues_incomes_print_whole_with_their_balances_and_totals) {
    const QStringList lines = pages_of(print_to_pdf()).front();
    ASSERT_GE(lines.size(), 3);
    EXPECT_THAT(lines[1].toStdString(), HasSubstr(" 1234567.89 0 1234567.89 "));
    EXPECT_THAT(lines[2].toStdString(), HasSubstr(" 2345678.92 0 3580246.81 "));
    EXPECT_THAT(lines[3].toStdString(), HasSubstr(" 62220000111122223333 "));
}

struct whole_texts_case {
    const char* name;
    int window_width; // 0: the window's default size
    QPageSize::PageSizeId paper;
    QPageLayout::Orientation orientation;
};

void PrintTo(const whole_texts_case& c, std::ostream* os) {
    *os << c.name;
}

class whole_texts_on : public whole_texts,
                       public ::testing::WithParamInterface<whole_texts_case> {};

// However wide the note is on screen and however narrow the paper, the amounts, dates, card
// numbers and names print whole; on paper too narrow for them all the text is drawn smaller.
TEST_P(whole_texts_on, every_amount_date_and_card_number_prints_whole) {
    // A width of 0 leaves the window unshown at its default size. Otherwise the window is shown
    // and widened until the note column (7) is wider than 600, so the note is wide on screen.
    if (GetParam().window_width > 0) {
        program.window().show();
        program.window().resize(GetParam().window_width, 500);
        ASSERT_GT(program.ctx().grid->column_width(7), 600);
    }
    expect_every_text_whole(print_to_pdf([](QPrinter& printer) {
        printer.setPageSize(QPageSize(GetParam().paper));
        printer.setPageOrientation(GetParam().orientation);
    }));
}

INSTANTIATE_TEST_SUITE_P(
    pages, whole_texts_on,
    ::testing::Values(
        whole_texts_case{"default_window_a4", 0, QPageSize::A4, QPageLayout::Portrait},
        whole_texts_case{"wide_window_a4", 1600, QPageSize::A4, QPageLayout::Portrait},
        whole_texts_case{"wide_window_a4_landscape", 1600, QPageSize::A4, QPageLayout::Landscape},
        whole_texts_case{"narrow_paper", 0, QPageSize::A6, QPageLayout::Portrait}),
    [](const auto& info) { return std::string(info.param.name); });

struct paper_case {
    const char* name;
    QPageSize::PageSizeId paper;
    QPageLayout::Orientation orientation;
};

void PrintTo(const paper_case& c, std::ostream* os) {
    *os << c.name;
}

class paper : public ledger_print, public ::testing::WithParamInterface<paper_case> {};

TEST_P(paper, prints_on_the_paper_and_orientation_the_printer_was_set_to) {
    add_row("2026-03-01", cash, 1, 0, QStringLiteral("一"));
    refresh_ledger(program.ctx());
    const QString file = print_to_pdf([](QPrinter& printer) {
        printer.setPageSize(QPageSize(GetParam().paper));
        printer.setPageOrientation(GetParam().orientation);
    });
    // pdfinfo gives the size in points. Both numbers must match the paper's size in points within
    // 1 point, with width and height swapped for landscape.
    const QRegularExpressionMatch size =
        QRegularExpression(QStringLiteral("^([0-9.]+) x ([0-9.]+) pts")).match(pdf_page_size(file));
    ASSERT_TRUE(size.hasMatch()) << pdf_page_size(file).toStdString();
    QSizeF expected = QPageSize(GetParam().paper).size(QPageSize::Point);
    if (GetParam().orientation == QPageLayout::Landscape) {
        expected.transpose();
    }
    EXPECT_NEAR(size.captured(1).toDouble(), expected.width(), 1);
    EXPECT_NEAR(size.captured(2).toDouble(), expected.height(), 1);
}

INSTANTIATE_TEST_SUITE_P(
    chosen, paper,
    ::testing::Values(paper_case{"a5", QPageSize::A5, QPageLayout::Portrait},
                      paper_case{"a5_landscape", QPageSize::A5, QPageLayout::Landscape},
                      paper_case{"a4_landscape", QPageSize::A4, QPageLayout::Landscape},
                      paper_case{"letter", QPageSize::Letter, QPageLayout::Portrait}),
    [](const auto& info) { return std::string(info.param.name); });

// from and to are 1-based page numbers; the cases that print all pages or the current page set
// both to 0.
struct page_range_case {
    const char* name;
    QPrinter::PrintRange range;
    int from;
    int to;
    QPrinter::PageOrder order;
    // The pages expected, numbered as in the print of all pages, given how many that has and
    // the page of the cursor's row.
    std::function<std::vector<int>(int, int)> pages;
};

void PrintTo(const page_range_case& c, std::ostream* os) {
    *os << c.name;
}

class page_range : public ledger_print, public ::testing::WithParamInterface<page_range_case> {};

// The cursor stands on this row for the current page.
constexpr int cursor_row = 100;

TEST_P(page_range, prints_only_the_pages_chosen) {
    show_a_long_book(200);
    program.ctx().grid->set_cursor(cursor_row);
    // The whole print, made from the same grid and cursor, is the reference: the ranged print must
    // equal exactly the chosen pages of it.
    const std::vector<QStringList> all = pages_of(print_to_pdf({}, QStringLiteral("all.pdf")));
    // At least four pages are required, so that pages 2 to 3 and page 3 exist and the past_the_end
    // case really stops at the last page.
    ASSERT_GE(all.size(), 4U);

    const std::vector<QStringList> printed = pages_of(print_to_pdf([](QPrinter& printer) {
        printer.setPrintRange(GetParam().range);
        printer.setFromTo(GetParam().from, GetParam().to);
        printer.setPageOrder(GetParam().order);
    }));

    const auto cursor_page = std::find_if(all.begin(), all.end(), [](const QStringList& page) {
        return page.join(u'\n').contains(QStringLiteral("第%1笔").arg(cursor_row));
    });
    ASSERT_NE(cursor_page, all.end());
    // cursor_page is the 1-based page that holds 第100笔. It must lie past page 1, so that a
    // current-page print differs from printing the first page.
    ASSERT_NE(cursor_page, all.begin()) << "the cursor's row is past the first page";
    std::vector<QStringList> expected;
    for (const int page : GetParam().pages(static_cast<int>(all.size()),
                                           static_cast<int>(cursor_page - all.begin()) + 1)) {
        expected.push_back(all.at(static_cast<std::size_t>(page - 1)));
    }
    EXPECT_EQ(printed, expected);
}

// Gives the inclusive run first..last, which is empty when first > last.
std::vector<int> page_numbers(int first, int last) {
    std::vector<int> pages;
    for (int page = first; page <= last; ++page) {
        pages.push_back(page);
    }
    return pages;
}

INSTANTIATE_TEST_SUITE_P(
    chosen, page_range,
    ::testing::Values(
        page_range_case{"all", QPrinter::AllPages, 0, 0, QPrinter::FirstPageFirst,
                        [](int count, int) {
                            return page_numbers(1, count);
                        }},
        page_range_case{"two_to_three", QPrinter::PageRange, 2, 3, QPrinter::FirstPageFirst,
                        [](int, int) {
                            return page_numbers(2, 3);
                        }},
        page_range_case{"one_page", QPrinter::PageRange, 3, 3, QPrinter::FirstPageFirst,
                        [](int, int) {
                            return page_numbers(3, 3);
                        }},
        page_range_case{"past_the_end", QPrinter::PageRange, 2, 999, QPrinter::FirstPageFirst,
                        [](int count, int) {
                            // A "to" of 999, beyond the page count, prints from page 2 through the
                            // last page.
                            return page_numbers(2, count);
                        }},
        page_range_case{"last_page_first", QPrinter::PageRange, 2, 3, QPrinter::LastPageFirst,
                        [](int, int) {
                            // LastPageFirst prints the same range 2 to 3 in reverse.
                            return std::vector<int>{3, 2};
                        }},
        page_range_case{"current_page", QPrinter::CurrentPage, 0, 0, QPrinter::FirstPageFirst,
                        [](int, int cursor_page) {
                            // CurrentPage prints only the page that holds the cursor's row.
                            return std::vector<int>{cursor_page};
                        }}),
    [](const auto& info) { return std::string(info.param.name); });

// Where poppler finds the words of one page of a PDF file, in points from the paper's top left.
struct page_words {
    // The page size in points taken from the page tag; it is used only in the failure message.
    QSizeF paper;
    QRectF words; // the box around every word of the page
};

std::vector<page_words> words_of(const QString& file) {
    // -bbox writes each page as a page tag with its size, followed by word tags with their boxes.
    // The output is split at each closing page tag, and pieces without a page tag, such as the
    // trailing text, are skipped.
    QProcess reader;
    reader.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), QStringLiteral("-enc"),
                                               QStringLiteral("UTF-8"), file, QStringLiteral("-")});
    EXPECT_TRUE(reader.waitForFinished(-1));
    EXPECT_EQ(reader.exitCode(), 0) << reader.readAllStandardError().toStdString();
    const QString boxes = QString::fromUtf8(reader.readAllStandardOutput());
    static const QRegularExpression page_tag(
        QStringLiteral(R"x(<page width="([0-9.]+)" height="([0-9.]+)">)x"));
    static const QRegularExpression word_tag(QStringLiteral(
        R"x(<word xMin="([0-9.]+)" yMin="([0-9.]+)" xMax="([0-9.]+)" yMax="([0-9.]+)">)x"));
    std::vector<page_words> pages;
    for (const QString& page : boxes.split(QStringLiteral("</page>"))) {
        const QRegularExpressionMatch size = page_tag.match(page);
        if (!size.hasMatch()) {
            continue;
        }
        page_words words;
        words.paper = QSizeF(size.captured(1).toDouble(), size.captured(2).toDouble());
        for (auto word = word_tag.globalMatch(page); word.hasNext();) {
            const QRegularExpressionMatch box = word.next();
            // Each word's box is united into one rectangle. Uniting with the initial null QRectF
            // yields the first box, so the result bounds every word on the page.
            words.words |= QRectF(QPointF(box.captured(1).toDouble(), box.captured(2).toDouble()),
                                  QPointF(box.captured(3).toDouble(), box.captured(4).toDouble()));
        }
        pages.push_back(words);
    }
    return pages;
}

struct printable_area_case {
    const char* name;
    std::function<void(QPrinter&)> set_up;
};

void PrintTo(const printable_area_case& c, std::ostream* os) {
    *os << c.name;
}

class printable_area : public ledger_print,
                       public ::testing::WithParamInterface<printable_area_case> {};

// A printer drops what lies in its paper's margins: each page's header, rows and the totals row
// stay inside the paper less the margins of the printer's page layout, and still every row prints,
// once, in its order.
TEST_P(printable_area, holds_every_page_from_the_header_to_the_last_row) {
    const int rows = 150;
    show_a_long_book(rows);
    QRectF area; // in points
    // The printable area is taken inside set_up, after the case has changed the printer. It is the
    // layout's full paper size less its margins, measured from the paper's top left as poppler
    // measures.
    const QString file = print_to_pdf([&area](QPrinter& printer) {
        GetParam().set_up(printer);
        const QPageLayout layout = printer.pageLayout();
        area = QRectF(QPointF(), layout.fullRect(QPageLayout::Point).size())
                   .marginsRemoved(layout.margins(QPageLayout::Point));
    });

    const std::vector<page_words> pages = words_of(file);
    // poppler's boxes are whole glyph cells; a hair's rounding is not a row in the margin.
    const QRectF inside = area.adjusted(-0.5, -0.5, 0.5, 0.5);
    for (std::size_t page = 0; page < pages.size(); ++page) {
        const QRectF& words = pages[page].words;
        EXPECT_TRUE(inside.contains(words))
            << "page " << page + 1 << ": words from " << words.top() << " to " << words.bottom()
            << " pt and " << words.left() << " to " << words.right() << " pt; printable "
            << area.top() << " to " << area.bottom() << " and " << area.left() << " to "
            << area.right() << " of " << pages[page].paper.height() << " pt";
    }
    expect_the_long_book(pages_of(file), rows);
    // words_of and pages_of must count the same pages, so no page was skipped by either reader.
    EXPECT_EQ(pages.size(), pages_of(file).size());
}

INSTANTIATE_TEST_SUITE_P(
    papers, printable_area,
    ::testing::Values(printable_area_case{"a4_portrait",
                                          [](QPrinter&) {
                                          }},
                      printable_area_case{"a5_landscape",
                                          [](QPrinter& printer) {
                                              printer.setPageSize(QPageSize(QPageSize::A5));
                                              printer.setPageOrientation(QPageLayout::Landscape);
                                          }},
                      printable_area_case{"letter",
                                          [](QPrinter& printer) {
                                              printer.setPageSize(QPageSize(QPageSize::Letter));
                                          }},
                      // The margins of a printer that cannot print near the paper's edges.
                      printable_area_case{"a4_with_wide_margins",
                                          [](QPrinter& printer) {
                                              // The margins are left 12, top 25, right 18 and
                                              // bottom 30 millimetres.
                                              printer.setPageMargins(QMarginsF(12, 25, 18, 30),
                                                                     QPageLayout::Millimeter);
                                          }},
                      // The painter's origin moves to the paper's corner; the margins still hold.
                      printable_area_case{"a4_full_page",
                                          [](QPrinter& printer) {
                                              printer.setPageMargins(QMarginsF(15, 15, 15, 15),
                                                                     QPageLayout::Millimeter);
                                              // With full page on, the painter's origin is the
                                              // paper's corner, so the print itself must keep out
                                              // of the 15 mm margins.
                                              printer.setFullPage(true);
                                          }},
                      printable_area_case{"a5_landscape_full_page_without_margins",
                                          [](QPrinter& printer) {
                                              printer.setPageSize(QPageSize(QPageSize::A5));
                                              printer.setPageOrientation(QPageLayout::Landscape);
                                              printer.setPageMargins(QMarginsF(),
                                                                     QPageLayout::Millimeter);
                                              printer.setFullPage(true);
                                          }}),
    [](const auto& info) { return std::string(info.param.name); });

// Finds the toolbar's action by its object name.
QAction* toolbar_action(test_program& program, const QString& caption) {
    return program.window().工具条1->findChild<QAction*>(caption);
}

TEST_F(ledger_print, the_preview_runs_modally_and_shows_the_grid_on_a4_pages) {
    show_a_long_book(150);
    const QString printed = pdf_text(print_to_pdf());
    // Each printed page ends with a form feed, so counting them gives the number of pages the
    // preview must show for the same grid.
    const auto printed_pages = static_cast<int>(printed.count(u'\f'));

    int shown_pages = 0;
    program.ui.on_modal(QStringLiteral("print_preview"), [&](QDialog& dialog) {
        auto& preview = static_cast<QPrintPreviewDialog&>(dialog);
        auto* pages = preview.findChild<QPrintPreviewWidget*>();
        ASSERT_NE(pages, nullptr);
        shown_pages = pages->pageCount();
        EXPECT_EQ(preview.printer()->pageLayout().pageSize().id(), QPageSize::A4);
        // Rejecting the preview closes it without printing.
        preview.reject();
    });
    toolbar_action(program, QStringLiteral("打印预览"))->trigger();

    EXPECT_TRUE(program.ui.all_used());
    EXPECT_GT(printed_pages, 1);
    EXPECT_EQ(shown_pages, printed_pages);
}

struct print_dialog_case {
    const char* name;
    QDialogButtonBox::StandardButton button;
    bool printed;
};

void PrintTo(const print_dialog_case& c, std::ostream* os) {
    *os << c.name;
}

class print_dialog : public ledger_print,
                     public ::testing::WithParamInterface<print_dialog_case> {};

TEST_P(print_dialog, prints_the_grid_only_when_the_user_goes_on) {
    add_row("2026-03-02", cash, 0, 12.5f, QStringLiteral("午饭"));
    refresh_ledger(program.ctx());
    const QString file = folder.filePath(QStringLiteral("chosen.pdf"));
    // The printer's output is pointed at chosen.pdf before any button is pressed. Only Ok may let
    // the file appear; Cancel must leave it absent.
    program.ui.on_modal(QStringLiteral("print_dialog"), [&](QDialog& dialog) {
        // Whatever the dialog then does with it, a print would land in the file.
        QPrinter& printer = *static_cast<QPrintDialog&>(dialog).printer();
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(file);
        // The printer the user picks: the PDF file printer, into the same file.
        auto* printers = dialog.findChild<QComboBox*>(QStringLiteral("printers"));
        auto* file_name = dialog.findChild<QLineEdit*>(QStringLiteral("filename"));
        auto* buttons = dialog.findChild<QDialogButtonBox*>();
        ASSERT_TRUE(printers != nullptr && file_name != nullptr && buttons != nullptr);
        printers->setCurrentIndex(printers->count() - 1);
        // The name box is cleared first so that the typed path replaces whatever the dialog filled
        // in.
        file_name->clear();
        type_text(file_name, file);
        QTest::mouseClick(buttons->button(GetParam().button), Qt::LeftButton);
    });

    toolbar_action(program, QStringLiteral("打印记录"))->trigger();

    EXPECT_TRUE(program.ui.all_used());
    ASSERT_EQ(QFile::exists(file), GetParam().printed);
    if (GetParam().printed) {
        // A lone expense of 12.5 gives a balance of 0 − 12.5 = −12.5. The totals read 1 row,
        // income 0, expense 12.5 and balance −12.5.
        EXPECT_THAT(
            lines_of(pdf_text(file)),
            ::testing::ElementsAre(printed_header,
                                   QStringLiteral("2026-03-02 现金消费 餐饮 0 12.5 -12.5 午饭 ann"),
                                   QStringLiteral("合计 1 0 12.5 -12.5")));
    }
}

INSTANTIATE_TEST_SUITE_P(answers, print_dialog,
                         ::testing::Values(print_dialog_case{"print", QDialogButtonBox::Ok, true},
                                           print_dialog_case{"cancel", QDialogButtonBox::Cancel,
                                                             false}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace fenvara::testing
