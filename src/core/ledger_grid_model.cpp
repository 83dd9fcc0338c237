/*
 * Serves the ledger rows to Qt views as a flat table of twelve columns, formatting each cell only
 * when the view asks for it. data and headerData answer the display and alignment roles, and
 * cell_text maps each grid column through the rows' field table to a record field. set_rows swaps
 * the whole row set inside a model reset, while the title and alignment setters emit header or
 * data change signals so that attached views repaint.
 */
#include "ledger_grid_model.h"

#include "core/amounts.h"

namespace fenvara {

int ledger_grid_model::rowCount(const QModelIndex& parent) const {
    // A valid parent would be a cell asking for children; the table is flat, so only the root has
    // rows.
    return parent.isValid() ? 0 : m_rows.records.row_count();
}

int ledger_grid_model::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : column_count;
}

QVariant ledger_grid_model::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) {
        return {};
    }
    if (role == Qt::DisplayRole) {
        return cell_text(index.row(), index.column());
    }
    if (role == Qt::TextAlignmentRole) {
        return QVariant::fromValue(m_data_alignment);
    }
    return {};
}

QVariant ledger_grid_model::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || section < 0 || section >= column_count) {
        return {};
    }
    if (role == Qt::DisplayRole) {
        return title(section);
    }
    if (role == Qt::TextAlignmentRole) {
        return QVariant::fromValue(m_header_alignment);
    }
    return {};
}

void ledger_grid_model::set_title(int column, const QString& title) {
    m_titles.at(static_cast<std::size_t>(column)) = title;
    emit headerDataChanged(Qt::Horizontal, column, column);
}

void ledger_grid_model::set_rows(ledger_grid_rows rows) {
    beginResetModel();
    m_rows = std::move(rows);
    endResetModel();
}

QString ledger_grid_model::cell_text(int index, int column) const {
    if (column < 0 || column >= column_count) {
        return {};
    }
    const record_rows& records = m_rows.records;
    // A field of -1 means the column reads no record field; the balance column (6) is one of
    // these.
    const int field = m_rows.fields[static_cast<std::size_t>(column)];
    switch (column) {
    case 4:
    case 5:
        return amount_text(cents(records.number(index, field)));
    case 6: {
        const auto row = static_cast<std::size_t>(index);
        // balances may be shorter than the rows, or hold no value on card payment rows and on rows
        // after an out-of-range sum; either case shows an empty cell.
        if (row >= m_rows.balances.size() || !m_rows.balances[row]) {
            return {};
        }
        return amount_text(*m_rows.balances[row]);
    }
    case 10:
        return QString::number(records.integer(index, field));
    default:
        return records.text(index, field);
    }
}

void ledger_grid_model::set_header_alignment(Qt::Alignment alignment) {
    m_header_alignment = alignment;
    emit headerDataChanged(Qt::Horizontal, 0, column_count - 1);
}

void ledger_grid_model::set_data_alignment(Qt::Alignment alignment) {
    // Skipping an unchanged alignment spares a repaint of every row of a long book.
    if (m_data_alignment == alignment) {
        return;
    }
    m_data_alignment = alignment;
    // With no rows, index(0, 0) is invalid, so no change is signalled.
    if (rowCount() > 0) {
        emit dataChanged(index(0, 0), index(rowCount() - 1, column_count - 1),
                         {Qt::TextAlignmentRole});
    }
}

} // namespace fenvara
