#pragma once

// Clicks on a small grid as a person makes them: on a cell of a row, or on the header row.

#include "core/small_grid.h"

#include <QHeaderView>
#include <QStringList>
#include <QTest>

namespace fenvara::testing {

// Clicks the first visible cell of a data or totals row (row 0 is the header row).
inline void click_grid_row(small_grid& grid, int row) {
    int column = 0;
    while (column < grid.column_count() && grid.isColumnHidden(column)) {
        ++column;
    }
    const QModelIndex cell = grid.model()->index(row - 1, column);
    grid.scrollTo(cell);
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, grid.visualRect(cell).center());
}

inline void click_grid_header(small_grid& grid) {
    QHeaderView* header = grid.horizontalHeader();
    const int column = header->logicalIndexAt(QPoint(header->width() / 2, 1));
    const int x = header->sectionViewportPosition(column) + header->sectionSize(column) / 2;
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(x, header->height() / 2));
}

// The texts of one column from the header row down to the last row.
inline QStringList grid_column_texts(const small_grid& grid, int column) {
    QStringList texts;
    for (int row = 0; row < grid.row_count(); ++row) {
        texts << grid.cell_text(row, column);
    }
    return texts;
}

} // namespace fenvara::testing
