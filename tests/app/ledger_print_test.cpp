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
#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace fenvara::testing {
namespace {

using ::testing::HasSubstr;

const QString cash = QStringLiteral("现金消费");
const QString card = QStringLiteral("刷卡消费");

// The text of a PDF file as poppler reads it, each page ending with a form feed; the columns of a
// row keep to one line.
QString pdf_text(const QString& file) {
    QProcess reader;
    reader.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), QStringLiteral("-enc"),
                                               QStringLiteral("UTF-8"), file, QStringLiteral("-")});
    EXPECT_TRUE(reader.waitForFinished(-1));
    EXPECT_EQ(reader.exitCode(), 0) << reader.readAllStandardError().toStdString();
    return QString::fromUtf8(reader.readAllStandardOutput());
}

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
        line = line.simplified();
        if (!line.isEmpty()) {
            lines << line;
        }
    }
    return lines;
}

const QString printed_header =
    QStringLiteral("日期 消费方式 收入科目 支出科目 收入 支出 结余 说明 卡号 操作员");

// ann's book shown in the ledger grid, printed into a PDF file in a temporary folder.
class ledger_print : public ::testing::Test {
protected:
    void SetUp() override {
        start_with_users(program, {QStringLiteral("ann")}, QStringLiteral("ann"));
    }

    void add_row(const QString& date, const QString& kind, float income, float expense,
                 const QString& note, const QString& card_number = {}, const QString& bank = {}) {
        ASSERT_TRUE(program.execute(
            QStringLiteral("insert into [收支表] ([日期],[消费方式],[收入科目],[支出科目],[说明],"
                           "[收入],[支出],[结余],[卡号],[操作员],[银行]) "
                           "values (?,?,?,?,?,?,?,?,?,?,?)"),
            {date, kind, income > 0 ? QStringLiteral("工资") : QString(),
             expense > 0 ? QStringLiteral("餐饮") : QString(), note, real32{income},
             real32{expense}, real32{income - expense}, card_number, QStringLiteral("ann"), bank}));
    }

    // An income of 1 a day, far more rows than one page holds.
    void show_a_long_book(int rows) {
        QDate day(2026, 1, 1);
        for (int i = 1; i <= rows; ++i) {
            add_row(day.toString(Qt::ISODate), cash, 1, 0, QStringLiteral("第%1笔").arg(i));
            day = day.addDays(1);
        }
        refresh_ledger(program.ctx());
    }

    QString print_to_pdf(QPageSize::PageSizeId printer_default = QPageSize::A4) {
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setPageSize(QPageSize(printer_default));
        const QString file = folder.filePath(QStringLiteral("ledger.pdf"));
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

TEST_F(ledger_print, a_long_book_repeats_the_header_on_each_page_and_ends_with_the_totals) {
    const int rows = 150;
    show_a_long_book(rows);

    QStringList pages = pdf_text(print_to_pdf()).split(u'\f');
    if (!pages.isEmpty() && lines_of(pages.back()).isEmpty()) {
        pages.removeLast();
    }
    ASSERT_GT(pages.size(), 1);
    QStringList printed_rows;
    for (const QString& page : pages) {
        const QStringList lines = lines_of(page);
        ASSERT_FALSE(lines.isEmpty());
        EXPECT_EQ(lines.front(), printed_header);
        printed_rows << lines.mid(1);
    }
    ASSERT_EQ(printed_rows.size(), rows + 1);
    for (int i = 1; i <= rows; ++i) {
        EXPECT_THAT(printed_rows[i - 1].toStdString(),
                    HasSubstr(QStringLiteral(" %1 第%1笔 ann").arg(i).toStdString()));
    }
    EXPECT_EQ(printed_rows.back(), QStringLiteral("合计 150 150 0 150"));
}

TEST_F(ledger_print, prints_on_a4_whatever_the_printer_was_set_to) {
    add_row("2026-03-01", cash, 1, 0, QStringLiteral("一"));
    refresh_ledger(program.ctx());
    EXPECT_THAT(pdf_page_size(print_to_pdf(QPageSize::Letter)).toStdString(), HasSubstr("(A4)"));
}

QAction* toolbar_action(test_program& program, const QString& caption) {
    return program.window().工具条1->findChild<QAction*>(caption);
}

TEST_F(ledger_print, the_preview_runs_modally_and_shows_the_grid_on_a4_pages) {
    show_a_long_book(150);
    const QString printed = pdf_text(print_to_pdf());
    const auto printed_pages = static_cast<int>(printed.count(u'\f'));

    int shown_pages = 0;
    program.ui.on_modal(QStringLiteral("print_preview"), [&](QDialog& dialog) {
        auto& preview = static_cast<QPrintPreviewDialog&>(dialog);
        auto* pages = preview.findChild<QPrintPreviewWidget*>();
        ASSERT_NE(pages, nullptr);
        shown_pages = pages->pageCount();
        EXPECT_EQ(preview.printer()->pageLayout().pageSize().id(), QPageSize::A4);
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
        file_name->clear();
        type_text(file_name, file);
        QTest::mouseClick(buttons->button(GetParam().button), Qt::LeftButton);
    });

    toolbar_action(program, QStringLiteral("打印记录"))->trigger();

    EXPECT_TRUE(program.ui.all_used());
    ASSERT_EQ(QFile::exists(file), GetParam().printed);
    if (GetParam().printed) {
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
