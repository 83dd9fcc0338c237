#pragma once

#include <QString>
#include <QTableView>
#include <optional>

class QStandardItemModel;

namespace fenvara {

// The small grids of the list windows (categories, bank cards, bank movements), addressed as the
// program counts their rows: row 0 is the header row, data rows follow from 1, and a grid may end
// in one totals row. The header row is the view's column header; data rows and the totals row are
// the model's rows.
//
// The cursor is the view's current cell; on the header row there is none. A move that the user
// makes (a click on a cell or on the header, the arrow keys) emits cursor_moved(); the fill's own
// placing of the cursor does not, so the window decides itself whether to show the row it placed.
class small_grid final : public QTableView {
    Q_OBJECT

public:
    explicit small_grid(QWidget* parent = nullptr);

    // The grid keeps only its header row; the column count, header texts and widths stay.
    void clear_rows();
    void set_column_count(int count);
    int column_count() const;
    // Sets a column's width; a width of 0 hides the column.
    void set_column_width(int column, int width);
    int column_width(int column) const;

    // Appends a data row before the totals row, if there is one; returns its row number.
    int append_row();
    // Appends the totals row, which is always the last row; returns its row number.
    int append_totals_row();
    bool has_totals_row() const { return m_has_totals_row; }

    // The number of rows: the header row, the data rows and the totals row.
    int row_count() const;
    int data_row_count() const;
    bool is_data_row(int row) const { return row >= 1 && row <= data_row_count(); }

    // Row 0 is the header row. A cell outside the grid reads as "" and is not written.
    void set_cell(int row, int column, const QString& text);
    QString cell_text(int row, int column) const;
    // Sets the alignment of a block of cells, header row included when first_row is 0.
    void set_alignment(int first_row, int last_row, int first_column, int last_column,
                       Qt::Alignment alignment);
    Qt::Alignment alignment(int row, int column) const;

    // Where the cursor stands: 0 on the header row (or when the grid has no current cell).
    int cursor_row() const;
    int cursor_column() const;
    // The cursor's row when it stands on a data row; none on the header row or the totals row.
    std::optional<int> current_data_row() const;
    // Puts the cursor on a cell as a fill does: without cursor_moved(). A row outside the data
    // and totals rows puts it on the header row.
    void place_cursor(int row, int column);

signals:
    void cursor_moved();

private:
    // Keeps the changes of a fill from counting as moves of the user.
    class quiet_scope {
    public:
        explicit quiet_scope(small_grid& grid) : m_grid(grid) { ++m_grid.m_quiet; }
        ~quiet_scope() { --m_grid.m_quiet; }
        quiet_scope(const quiet_scope&) = delete;
        quiet_scope& operator=(const quiet_scope&) = delete;

    private:
        small_grid& m_grid;
    };

    void move_to_header_row();

    QStandardItemModel* m_rows;
    bool m_has_totals_row = false;
    int m_quiet = 0;
};

} // namespace fenvara
