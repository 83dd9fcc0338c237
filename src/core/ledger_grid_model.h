#pragma once

#include "platform/record_rows.h"

#include <QAbstractTableModel>
#include <QString>
#include <array>
#include <optional>
#include <vector>

namespace fenvara {

// The ledger grid's rows as the view's record set read them, kept as they are rather than copied
// cell by cell, with the running balance of each row beside them.
struct ledger_grid_rows {
    record_rows records;
    // The record field that each grid column shows (-1: none). The balance column shows the
    // running balance, not a stored field.
    std::array<int, 12> fields{-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
    // One per row: the running cash balance in whole cents; none on card payment rows.
    std::vector<std::optional<qint64>> balances;
};

// The ledger grid's rows, formatted only when a cell is shown, so that a book of many years fills
// and scrolls without delay.
class ledger_grid_model final : public QAbstractTableModel {
    Q_OBJECT

public:
    static constexpr int column_count = 12;

    using QAbstractTableModel::QAbstractTableModel;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    QString title(int column) const { return m_titles.at(static_cast<std::size_t>(column)); }
    void set_title(int column, const QString& title);
    void set_rows(ledger_grid_rows rows);
    // Lets the rows go before a new view is read, so that two books are never held at once.
    void clear_rows() { set_rows({}); }
    // The text of a cell of data row `index` (0-based) as the grid shows it.
    QString cell_text(int index, int column) const;

    void set_header_alignment(Qt::Alignment alignment);
    void set_data_alignment(Qt::Alignment alignment);

private:
    std::array<QString, column_count> m_titles;
    ledger_grid_rows m_rows;
    Qt::Alignment m_header_alignment = Qt::AlignCenter;
    Qt::Alignment m_data_alignment = Qt::AlignLeft | Qt::AlignVCenter;
};

} // namespace fenvara
