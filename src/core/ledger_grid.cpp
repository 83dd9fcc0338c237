/*
 * Drives two table views as one grid: a ledger showing ledger_grid_model rows, and a one-row
 * totals grid backed by a QStandardItemModel. Rows are counted with the header as row 0, so grid
 * row n is model row n−1 and cursor 0 means no current row. The widths and sideways scrolling of
 * the ledger columns are mirrored onto the totals, up to totals_column_count columns. A width of 0
 * hides a column in both views.
 */
#include "ledger_grid.h"

#include <QHeaderView>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QTableView>

namespace fenvara {

namespace {

void set_view_column_width(QTableView& view, int column, int width) {
    // A width of 0 or less hides the column and leaves its last width untouched.
    view.setColumnHidden(column, width <= 0);
    if (width > 0) {
        view.setColumnWidth(column, width);
    }
}

} // namespace

ledger_grid::ledger_grid(QTableView& ledger, QTableView& totals)
    : m_ledger(ledger), m_totals(totals), m_rows(new ledger_grid_model(&ledger)),
      m_totals_row(new QStandardItemModel(1, totals_column_count, &totals)) {
    m_ledger.setModel(m_rows);
    m_ledger.setSelectionBehavior(QAbstractItemView::SelectRows);
    m_ledger.setSelectionMode(QAbstractItemView::SingleSelection);
    m_ledger.setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_ledger.verticalHeader()->hide();
    // Fixed row heights: the view never measures rows, however many there are.
    m_ledger.verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Font height plus 8 pixels: a 16-pixel font gives 24-pixel rows.
    m_ledger.verticalHeader()->setDefaultSectionSize(m_ledger.fontMetrics().height() + 8);
    // A minimum of 0 lets set_column_width make a section narrower than the style's default
    // minimum.
    m_ledger.horizontalHeader()->setMinimumSectionSize(0);

    m_totals.setModel(m_totals_row);
    m_totals.setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_totals.setSelectionMode(QAbstractItemView::NoSelection);
    m_totals.horizontalHeader()->hide();
    m_totals.verticalHeader()->hide();
    m_totals.horizontalHeader()->setMinimumSectionSize(0);
    // With no scroll bars, the totals move sideways only through the offset that follow_offset
    // copies.
    m_totals.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_totals.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    follow_ledger_columns();
}

// The totals stand under the ledger columns of their positions: a column widened by hand takes
// its total along, and when the ledger grid scrolls sideways the totals row scrolls with it. The
// totals grid has no scroll range of its own (its seven columns fit), so it takes the ledger
// grid's offset directly.
void ledger_grid::follow_ledger_columns() {
    QHeaderView* ledger_header = m_ledger.horizontalHeader();
    const auto follow_offset = [this] {
        m_totals.horizontalHeader()->setOffset(m_ledger.horizontalHeader()->offset());
        m_totals.viewport()->update();
    };
    // The connections are made on m_column_links as their context, so they last only as long as it
    // does.
    QObject::connect(ledger_header, &QHeaderView::sectionResized, &m_column_links,
                     [this, follow_offset](int column, int, int width) {
                         // Only the first totals_column_count ledger columns have a total, but
                         // resizing any column still shifts the offset.
                         if (column < totals_column_count) {
                             set_view_column_width(m_totals, column, width);
                         }
                         follow_offset();
                     });
    // Covers header geometry changes that come without a section resize.
    QObject::connect(ledger_header, &QHeaderView::geometriesChanged, &m_column_links,
                     follow_offset);
    QObject::connect(m_ledger.horizontalScrollBar(), &QScrollBar::valueChanged, &m_column_links,
                     follow_offset);
}

int ledger_grid::row_count() const {
    // One more for the header row: 3 model rows give a row_count of 4, with data in rows 1 to 3.
    return m_rows->rowCount() + 1;
}

int ledger_grid::cursor_row() const {
    const QModelIndex current = m_ledger.currentIndex();
    // No current index reads as row 0, which the browse steps treat as having no cursor.
    return current.isValid() ? current.row() + 1 : 0;
}

void ledger_grid::set_cursor(int row) {
    // Row 0, or any row out of range, clears the selection instead of selecting. clear() also
    // drops the current index, so cursor_row then returns 0; this is where "first" on an empty
    // grid ends up.
    if (row <= 0 || row >= row_count()) {
        m_ledger.selectionModel()->clear();
        m_ledger.scrollToTop();
        return;
    }
    const QModelIndex target = m_rows->index(row - 1, 0);
    m_ledger.selectionModel()->setCurrentIndex(target, QItemSelectionModel::ClearAndSelect |
                                                           QItemSelectionModel::Rows);
    m_ledger.scrollTo(target);
}

QString ledger_grid::cell_text(int row, int column) const {
    // A cell outside the grid gives an empty text.
    if (column < 0 || column >= ledger_grid_model::column_count || row < 0 || row >= row_count()) {
        return {};
    }
    // Row 0 gives the column's title; any other row gives the model's text for row−1.
    return row == 0 ? m_rows->title(column) : m_rows->cell_text(row - 1, column);
}

void ledger_grid::set_column_width(int column, int width) {
    set_view_column_width(m_ledger, column, width);
    if (column < totals_column_count) {
        set_view_column_width(m_totals, column, width);
    }
}

int ledger_grid::column_width(int column) const {
    // A hidden column reports 0, matching the way set_column_width uses 0 to hide it.
    return m_ledger.isColumnHidden(column) ? 0 : m_ledger.columnWidth(column);
}

void ledger_grid::set_total(int column, const QString& text) {
    // The totals model has a single row, so every total sits in row 0.
    m_totals_row->setData(m_totals_row->index(0, column), text);
}

QString ledger_grid::total_text(int column) const {
    return m_totals_row->index(0, column).data().toString();
}

void ledger_grid::set_totals_alignment(Qt::Alignment alignment) {
    // Gives every totals cell the same alignment.
    for (int column = 0; column < totals_column_count; ++column) {
        m_totals_row->setData(m_totals_row->index(0, column), QVariant::fromValue(alignment),
                              Qt::TextAlignmentRole);
    }
}

} // namespace fenvara
