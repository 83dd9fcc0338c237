#include "ledger_print.h"

#include "app/ledger_print_columns.h"
#include "core/app_context.h"
#include "core/ledger_grid.h"

#include <QFontMetricsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <algorithm>
#include <array>
#include <numeric>
#include <vector>

namespace fenvara {

namespace {

constexpr double body_point_size = 8.5;
// Below this the text would be unreadable on any paper; a table that still does not fit runs
// past the page's edge rather than being cut.
constexpr double smallest_point_size = 2.0;

// How each grid column gives way on a narrow page, by its place in the grid: 日期 消费方式
// 收入科目 支出科目 收入 支出 结余 说明 卡号 操作员 编号 银行.
constexpr std::array<column_yield, ledger_grid_model::column_count> column_yields{
    column_yield::never, column_yield::never, column_yield::after_note, column_yield::after_note,
    column_yield::never, column_yield::never, column_yield::never,      column_yield::first,
    column_yield::never, column_yield::never, column_yield::never,      column_yield::after_note};

// How far a measured text may pass its cell's edge and still count as fitting, in device pixels.
constexpr double fit_tolerance = 0.5;

// A column that gives way keeps at least its title and a few characters of text.
const QString least_text = QStringLiteral("四个汉字");

QFont emphasised(QFont font) {
    font.setBold(true);
    return font;
}

QString total_cell(const ledger_grid& grid, int column) {
    return column < ledger_grid::totals_column_count ? grid.total_text(column) : QString();
}

// The table as it goes on paper: which grid columns, how wide, in which font.
struct printed_table {
    std::vector<int> columns;
    std::vector<double> widths; // in device pixels
    QFont font;                 // of the rows; the header and totals rows use its bold
    double padding = 0;         // on each side of a text within its cell
};

double padding_for(const QFontMetricsF& metrics) {
    return metrics.height() * 0.2;
}

std::vector<column_need> measure(const ledger_grid& grid, const std::vector<int>& columns,
                                 const QFont& font, QPaintDevice& device) {
    const QFontMetricsF body(font, &device);
    const QFontMetricsF bold(emphasised(font), &device);
    const double padding = 2 * padding_for(body);
    std::vector<column_need> needs;
    for (const int column : columns) {
        const double title = bold.horizontalAdvance(grid.cell_text(0, column));
        double widest = std::max(title, bold.horizontalAdvance(total_cell(grid, column)));
        for (int row = 1; row < grid.row_count(); ++row) {
            widest = std::max(widest, body.horizontalAdvance(grid.cell_text(row, column)));
        }
        const double least = std::max(title, body.horizontalAdvance(least_text));
        needs.push_back(
            {column_yields[static_cast<std::size_t>(column)], widest + padding, least + padding});
    }
    return needs;
}

// The narrowest the table can be made in the font it was measured in.
double narrowest(const std::vector<column_need>& needs) {
    return std::accumulate(
        needs.begin(), needs.end(), 0.0, [](double sum, const column_need& need) {
            return sum + (need.yield == column_yield::never ? need.widest
                                                            : std::min(need.least, need.widest));
        });
}

// Sizes the columns to the page, drawing all text smaller when the texts that must stay whole
// do not fit at the usual size.
printed_table lay_out(const ledger_grid& grid, QPrinter& printer, double page_width) {
    printed_table table;
    for (int column = 0; column < ledger_grid_model::column_count; ++column) {
        if (grid.column_width(column) > 0) {
            table.columns.push_back(column);
        }
    }
    table.font.setPointSizeF(body_point_size);
    for (;;) {
        const std::vector<column_need> needs = measure(grid, table.columns, table.font, printer);
        table.padding = padding_for(QFontMetricsF(table.font, &printer));
        if (auto widths = fit_columns(needs, page_width)) {
            table.widths = std::move(*widths);
            return table;
        }
        const double smaller =
            table.font.pointSizeF() * std::min(0.97, page_width / narrowest(needs));
        if (smaller < smallest_point_size) {
            for (const column_need& need : needs) {
                table.widths.push_back(need.yield == column_yield::never
                                           ? need.widest
                                           : std::min(need.least, need.widest));
            }
            return table;
        }
        table.font.setPointSizeF(smaller);
    }
}

// The pages of the print, first to last as they go to the printer (0-based).
std::vector<int> chosen_pages(const QPrinter& printer, int page_count, int cursor_page) {
    int first = 0;
    int last = page_count - 1;
    if (printer.printRange() == QPrinter::PageRange &&
        (printer.fromPage() > 0 || printer.toPage() > 0)) {
        first = std::max(printer.fromPage(), 1) - 1;
        if (printer.toPage() > 0) {
            last = std::min(last, printer.toPage() - 1);
        }
    } else if (printer.printRange() == QPrinter::CurrentPage) {
        first = last = cursor_page;
    }
    std::vector<int> pages;
    for (int page = first; page <= last; ++page) {
        pages.push_back(page);
    }
    if (printer.pageOrder() == QPrinter::LastPageFirst) {
        std::reverse(pages.begin(), pages.end());
    }
    return pages;
}

// The part of the paper that the printer prints, in the painter's coordinates: the paper less
// the page layout's margins. In full-page mode the painter's origin is the paper's corner and the
// layout's paint rect is the whole paper, so the margins are taken off here; otherwise the origin
// is the margins' corner. Nothing is drawn past the device's own extent either, whatever the
// layout says: a printer drops what lies outside the area it prints.
QRectF printable_area(const QPrinter& printer) {
    const QPageLayout layout = printer.pageLayout();
    const int resolution = printer.resolution();
    const QRectF paper = layout.fullRectPixels(resolution);
    const QRectF inside = paper.marginsRemoved(layout.marginsPixels(resolution));
    const QPointF origin = printer.fullPage() ? paper.topLeft() : inside.topLeft();
    return inside.translated(-origin).intersected(QRectF(0, 0, printer.width(), printer.height()));
}

class table_painter {
public:
    table_painter(QPrinter& printer, const printed_table& table, double left)
        : m_painter(&printer), m_table(table), m_left(left) {
        m_painter.setFont(table.font);
    }

    bool active() const { return m_painter.isActive(); }

    void draw_row(double y, double height, const std::vector<QString>& cells, bool bold) {
        m_painter.setFont(bold ? emphasised(m_table.font) : m_table.font);
        const QFontMetricsF metrics = m_painter.fontMetrics();
        double x = m_left;
        for (std::size_t i = 0; i < m_table.columns.size(); ++i) {
            const QRectF cell(x, y, m_table.widths[i], height);
            if (bold) {
                m_painter.fillRect(cell, QColor(232, 232, 232));
            }
            m_painter.drawRect(cell);
            const QRectF inside = cell.adjusted(m_table.padding, 0, -m_table.padding, 0);
            const QString& text = cells[i];
            // A column that never yields is sized to hold its texts, and a text that fits a
            // column that yields is drawn as it is: a rounding in the last digit never cuts it.
            const bool whole = column_yields[static_cast<std::size_t>(m_table.columns[i])] ==
                                   column_yield::never ||
                               metrics.horizontalAdvance(text) <= inside.width() + fit_tolerance;
            m_painter.drawText(
                inside, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine | Qt::TextDontClip,
                whole ? text : metrics.elidedText(text, Qt::ElideRight, inside.width()));
            x += m_table.widths[i];
        }
    }

private:
    QPainter m_painter;
    const printed_table& m_table;
    double m_left;
};

} // namespace

void render_ledger_grid(const ledger_grid& grid, QPrinter& printer) {
    const QRectF page = printable_area(printer);
    const printed_table table = lay_out(grid, printer, page.width());
    const double row_height = QFontMetricsF(table.font, &printer).height() * 1.5;

    // Every page holds the header row and as many rows as fit under it; the totals row follows
    // the last data row like one more row.
    const int rows_per_page = std::max(1, static_cast<int>(page.height() / row_height) - 1);
    const int printed_rows = grid.row_count(); // the data rows and the totals row
    const int page_count = (printed_rows + rows_per_page - 1) / rows_per_page;
    const int cursor_page = std::max(grid.cursor_row() - 1, 0) / rows_per_page;
    const std::vector<int> pages = chosen_pages(printer, page_count, cursor_page);
    if (pages.empty()) {
        return;
    }

    table_painter painter(printer, table, page.left());
    if (!painter.active()) {
        return;
    }
    std::vector<QString> cells(table.columns.size());
    const auto fill = [&](auto text_of) {
        for (std::size_t i = 0; i < table.columns.size(); ++i) {
            cells[i] = text_of(table.columns[i]);
        }
    };
    bool first_page = true;
    for (const int page_index : pages) {
        if (!first_page) {
            printer.newPage();
        }
        first_page = false;
        fill([&](int column) { return grid.cell_text(0, column); });
        painter.draw_row(page.top(), row_height, cells, true);
        const int first = page_index * rows_per_page;
        const int end = std::min(first + rows_per_page, printed_rows);
        for (int index = first; index < end; ++index) {
            const double y = page.top() + (index - first + 1) * row_height;
            if (index + 1 < grid.row_count()) {
                fill([&](int column) { return grid.cell_text(index + 1, column); });
                painter.draw_row(y, row_height, cells, false);
            } else {
                fill([&](int column) { return total_cell(grid, column); });
                painter.draw_row(y, row_height, cells, true);
            }
        }
    }
}

void preview_ledger_grid(app_context& ctx) {
    QPrinter printer(QPrinter::HighResolution);
    // The paper offered first; the preview's own page setup may change it.
    printer.setPageSize(QPageSize(QPageSize::A4));
    QPrintPreviewDialog preview(&printer);
    preview.setObjectName(QStringLiteral("print_preview"));
    QObject::connect(&preview, &QPrintPreviewDialog::paintRequested, &preview,
                     [&ctx](QPrinter* target) { render_ledger_grid(*ctx.grid, *target); });
    ctx.ui.run_modal(preview);
}

void print_ledger_grid(app_context& ctx) {
    QPrinter printer(QPrinter::HighResolution);
    // The paper offered first; whatever the dialog then sets is what prints.
    printer.setPageSize(QPageSize(QPageSize::A4));
    QPrintDialog choose(&printer);
    choose.setObjectName(QStringLiteral("print_dialog"));
    ctx.ui.run_modal(choose);
    if (choose.result() == QDialog::Accepted) {
        render_ledger_grid(*ctx.grid, printer);
    }
}

} // namespace fenvara
