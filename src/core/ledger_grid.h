#pragma once

#include "core/ledger_grid_model.h"

#include <QObject>
#include <QString>

class QStandardItemModel;
class QTableView;

namespace fenvara {

// The ledger grid 高级表格1 and the totals grid 高级表格_尾 under it, addressed as the program
// counts them: row 0 is the ledger grid's header row, data rows are 1 to n.
class ledger_grid {
public:
    static constexpr int totals_column_count = 7;

    // Both views belong to the main window; the models become their children.
    ledger_grid(QTableView& ledger, QTableView& totals);

    ledger_grid_model& rows() { return *m_rows; }
    const ledger_grid_model& rows() const { return *m_rows; }

    // The number of rows, header row included.
    int row_count() const;
    // 0 when the cursor stands on the header row (or nowhere).
    int cursor_row() const;
    // Moves the cursor to column 0 of a row; row 0 is the header row.
    void set_cursor(int row);
    // Row 0 gives the titles.
    QString cell_text(int row, int column) const;

    // Sets a column's width in both grids; a width of 0 hides the column.
    void set_column_width(int column, int width);
    int column_width(int column) const;

    void set_total(int column, const QString& text);
    QString total_text(int column) const;
    void set_totals_alignment(Qt::Alignment alignment);

private:
    void follow_ledger_columns();

    QTableView& m_ledger;
    QTableView& m_totals;
    ledger_grid_model* m_rows;
    QStandardItemModel* m_totals_row;
    // The receiver of the totals grid's links to the ledger grid: they go with this object, before
    // the views are torn down.
    QObject m_column_links;
};

} // namespace fenvara
