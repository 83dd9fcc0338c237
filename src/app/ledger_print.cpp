#include "ledger_print.h"

#include "core/app_context.h"
#include "core/ledger_grid.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <vector>

namespace fenvara {

namespace {

struct printed_column {
    int column;
    double width; // in device pixels
};

std::vector<printed_column> printed_columns(const ledger_grid& grid, double page_width) {
    std::vector<printed_column> columns;
    double total = 0;
    for (int column = 0; column < ledger_grid_model::column_count; ++column) {
        const int width = grid.column_width(column);
        if (width > 0) {
            columns.push_back({column, static_cast<double>(width)});
            total += width;
        }
    }
    for (printed_column& column : columns) {
        column.width = column.width * page_width / total;
    }
    return columns;
}

class page_writer {
public:
    page_writer(QPrinter& printer, const std::vector<printed_column>& columns)
        : m_printer(printer), m_painter(&printer), m_columns(columns) {
        QFont font = m_painter.font();
        font.setPointSizeF(8.5);
        m_painter.setFont(font);
        m_row_height = m_painter.fontMetrics().height() * 1.5;
        m_page_height = printer.pageLayout().paintRectPixels(printer.resolution()).height();
    }

    bool active() const { return m_painter.isActive(); }

    void write_row(const std::vector<QString>& cells, bool emphasised) {
        if (m_y + m_row_height > m_page_height) {
            m_printer.newPage();
            m_y = 0;
            write_header();
        }
        draw(cells, emphasised);
    }

    void write_header() {
        std::vector<QString> titles;
        for (const printed_column& column : m_columns) {
            titles.push_back(m_titles.at(static_cast<std::size_t>(column.column)));
        }
        draw(titles, true);
    }

    void set_titles(std::vector<QString> titles) { m_titles = std::move(titles); }

private:
    void draw(const std::vector<QString>& cells, bool emphasised) {
        QFont font = m_painter.font();
        font.setBold(emphasised);
        m_painter.setFont(font);
        double x = 0;
        for (std::size_t i = 0; i < m_columns.size(); ++i) {
            const QRectF cell(x, m_y, m_columns[i].width, m_row_height);
            if (emphasised) {
                m_painter.fillRect(cell, QColor(232, 232, 232));
            }
            m_painter.drawRect(cell);
            const QString text = m_painter.fontMetrics().elidedText(
                i < cells.size() ? cells[i] : QString(), Qt::ElideRight,
                static_cast<int>(cell.width() - 6));
            m_painter.drawText(cell.adjusted(3, 0, -3, 0), Qt::AlignVCenter | Qt::AlignLeft, text);
            x += m_columns[i].width;
        }
        m_y += m_row_height;
    }

    QPrinter& m_printer;
    QPainter m_painter;
    const std::vector<printed_column>& m_columns;
    std::vector<QString> m_titles;
    double m_row_height = 0;
    double m_page_height = 0;
    double m_y = 0;
};

} // namespace

void render_ledger_grid(const ledger_grid& grid, QPrinter& printer) {
    printer.setPageSize(QPageSize(QPageSize::A4));
    const double page_width = printer.pageLayout().paintRectPixels(printer.resolution()).width();
    const std::vector<printed_column> columns = printed_columns(grid, page_width);
    page_writer pages(printer, columns);
    if (!pages.active()) {
        return;
    }
    std::vector<QString> titles;
    for (int column = 0; column < ledger_grid_model::column_count; ++column) {
        titles.push_back(grid.cell_text(0, column));
    }
    pages.set_titles(std::move(titles));
    pages.write_header();
    for (int row = 1; row < grid.row_count(); ++row) {
        std::vector<QString> cells;
        for (const printed_column& column : columns) {
            cells.push_back(grid.cell_text(row, column.column));
        }
        pages.write_row(cells, false);
    }
    std::vector<QString> totals;
    for (const printed_column& column : columns) {
        totals.push_back(column.column < ledger_grid::totals_column_count
                             ? grid.total_text(column.column)
                             : QString());
    }
    pages.write_row(totals, true);
}

void preview_ledger_grid(app_context& ctx) {
    QPrinter printer(QPrinter::HighResolution);
    QPrintPreviewDialog preview(&printer);
    preview.setObjectName(QStringLiteral("print_preview"));
    QObject::connect(&preview, &QPrintPreviewDialog::paintRequested, &preview,
                     [&ctx](QPrinter* target) { render_ledger_grid(*ctx.grid, *target); });
    ctx.ui.run_modal(preview);
}

void print_ledger_grid(app_context& ctx) {
    QPrinter printer(QPrinter::HighResolution);
    QPrintDialog choose(&printer);
    choose.setObjectName(QStringLiteral("print_dialog"));
    ctx.ui.run_modal(choose);
    if (choose.result() == QDialog::Accepted) {
        render_ledger_grid(*ctx.grid, printer);
    }
}

} // namespace fenvara
