/*
 * Maps the program's row numbers onto a QTableView and its own QStandardItemModel. Program row 0
 * is the horizontal header, and program row r is model row r-1. The totals row, when
 * m_has_totals_row is set, is always the model's last row. Each change made by code holds a
 * quiet_scope, which raises m_quiet, so the currentChanged handler emits cursor_moved only for
 * moves that the user makes.
 */
#include "small_grid.h"

#include <QHeaderView>
#include <QStandardItemModel>

namespace fenvara {

small_grid::small_grid(QWidget* parent)
    : QTableView(parent), m_rows(new QStandardItemModel(0, 0, this)) {
    setModel(m_rows);
    // Starts with one column, whose header cell is blanked like that of any column added later.
    set_column_count(1);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Tab leaves the grid for the next widget instead of stepping through its cells.
    setTabKeyNavigation(false);
    verticalHeader()->hide();
    horizontalHeader()->setMinimumSectionSize(0);
    horizontalHeader()->setHighlightSections(false);

    connect(selectionModel(), &QItemSelectionModel::currentChanged, this, [this] {
        if (m_quiet == 0) {
            emit cursor_moved();
        }
    });
    // The header row is a row of the grid: a click on it puts the cursor there.
    connect(horizontalHeader(), &QHeaderView::sectionPressed, this, [this] {
        if (cursor_row() == 0) {
            return;
        }
        // move_to_header_row is quiet, so this move is announced here by hand.
        move_to_header_row();
        emit cursor_moved();
    });
}

void small_grid::clear_rows() {
    // m_quiet is a counter rather than a flag, so the scope nested inside move_to_header_row ends
    // without making the grid loud while this one is still alive.
    const quiet_scope quiet(*this);
    m_rows->setRowCount(0);
    m_has_totals_row = false;
    move_to_header_row();
}

void small_grid::set_column_count(int count) {
    const quiet_scope quiet(*this);
    const int before = m_rows->columnCount();
    m_rows->setColumnCount(count);
    // A new column's header cell is empty until written (the model would number it).
    for (int column = before; column < count; ++column) {
        m_rows->setHeaderData(column, Qt::Horizontal, QString());
    }
}

int small_grid::column_count() const {
    return m_rows->columnCount();
}

void small_grid::set_column_width(int column, int width) {
    // A width of 0 or -5 hides the column and keeps its last width; a width of 80 shows it at 80.
    setColumnHidden(column, width <= 0);
    if (width > 0) {
        setColumnWidth(column, width);
    }
}

int small_grid::column_width(int column) const {
    return isColumnHidden(column) ? 0 : columnWidth(column);
}

int small_grid::append_row() {
    const quiet_scope quiet(*this);
    // Inserting at model row data_row_count puts the row just before the totals row. With two data
    // rows and a totals row, the new row is program row 3 and the totals row moves to program row
    // 4.
    const int index = data_row_count();
    m_rows->insertRow(index);
    return index + 1;
}

int small_grid::append_totals_row() {
    const quiet_scope quiet(*this);
    // A second call adds no row and returns the existing totals row.
    if (!m_has_totals_row) {
        m_rows->insertRow(m_rows->rowCount());
        m_has_totals_row = true;
    }
    return row_count() - 1;
}

int small_grid::row_count() const {
    return m_rows->rowCount() + 1;
}

int small_grid::data_row_count() const {
    return m_rows->rowCount() - (m_has_totals_row ? 1 : 0);
}

void small_grid::set_cell(int row, int column, const QString& text) {
    // The bounds are in program rows, so row 0 (the header) passes, while a negative row or one
    // past the last row is ignored.
    if (column < 0 || column >= column_count() || row < 0 || row >= row_count()) {
        return;
    }
    if (row == 0) {
        m_rows->setHeaderData(column, Qt::Horizontal, text);
    } else {
        m_rows->setData(m_rows->index(row - 1, column), text);
    }
}

QString small_grid::cell_text(int row, int column) const {
    if (column < 0 || column >= column_count() || row < 0 || row >= row_count()) {
        return {};
    }
    if (row == 0) {
        return m_rows->headerData(column, Qt::Horizontal).toString();
    }
    return m_rows->index(row - 1, column).data().toString();
}

void small_grid::set_alignment(int first_row, int last_row, int first_column, int last_column,
                               Qt::Alignment alignment) {
    const QVariant value = QVariant::fromValue(alignment);
    // Both ranges are clipped to the grid, so a last_row past the end touches only the rows that
    // exist.
    for (int row = std::max(first_row, 0); row <= last_row && row < row_count(); ++row) {
        for (int column = std::max(first_column, 0);
             column <= last_column && column < column_count(); ++column) {
            if (row == 0) {
                m_rows->setHeaderData(column, Qt::Horizontal, value, Qt::TextAlignmentRole);
            } else {
                m_rows->setData(m_rows->index(row - 1, column), value, Qt::TextAlignmentRole);
            }
        }
    }
}

Qt::Alignment small_grid::alignment(int row, int column) const {
    const QVariant value = row == 0
                               ? m_rows->headerData(column, Qt::Horizontal, Qt::TextAlignmentRole)
                               : m_rows->index(row - 1, column).data(Qt::TextAlignmentRole);
    return value.isValid() ? value.value<Qt::Alignment>() : Qt::Alignment();
}

int small_grid::cursor_row() const {
    const QModelIndex current = currentIndex();
    // With no current index the cursor stands on the header row; otherwise model row 0 reads as
    // program row 1.
    return current.isValid() ? current.row() + 1 : 0;
}

int small_grid::cursor_column() const {
    const QModelIndex current = currentIndex();
    return current.isValid() ? current.column() : 0;
}

std::optional<int> small_grid::current_data_row() const {
    const int row = cursor_row();
    if (!is_data_row(row)) {
        return std::nullopt;
    }
    return row;
}

void small_grid::place_cursor(int row, int column) {
    const quiet_scope quiet(*this);
    // Row 0 also lands here, since the header row is reached only by clearing the current index.
    if (row <= 0 || row >= row_count() || column < 0 || column >= column_count()) {
        move_to_header_row();
        return;
    }
    const QModelIndex target = m_rows->index(row - 1, column);
    selectionModel()->setCurrentIndex(target, QItemSelectionModel::ClearAndSelect |
                                                  QItemSelectionModel::Rows);
    scrollTo(target);
}

void small_grid::move_to_header_row() {
    const quiet_scope quiet(*this);
    // With both the current index and the selection cleared, no row is highlighted, and cursor_row
    // reads this as row 0.
    selectionModel()->clearCurrentIndex();
    selectionModel()->clearSelection();
    scrollToTop();
}

} // namespace fenvara
