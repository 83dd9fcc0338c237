#include "ledger_grid_model.h"

#include "platform/number_text.h"

namespace fenvara {

int ledger_grid_model::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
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

void ledger_grid_model::set_rows(std::vector<ledger_grid_row> rows) {
    beginResetModel();
    m_rows = std::move(rows);
    endResetModel();
}

QString ledger_grid_model::cell_text(int index, int column) const {
    const ledger_grid_row& r = row(index);
    switch (column) {
    case 0:
        return r.date;
    case 1:
        return r.kind;
    case 2:
        return r.income_category;
    case 3:
        return r.expense_category;
    case 4:
        return number_text(r.income);
    case 5:
        return number_text(r.expense);
    case 6:
        return r.balance ? number_text(*r.balance) : QString();
    case 7:
        return r.note;
    case 8:
        return r.card;
    case 9:
        return r.operator_name;
    case 10:
        return QString::number(r.id);
    case 11:
        return r.bank;
    default:
        return {};
    }
}

void ledger_grid_model::set_header_alignment(Qt::Alignment alignment) {
    m_header_alignment = alignment;
    emit headerDataChanged(Qt::Horizontal, 0, column_count - 1);
}

void ledger_grid_model::set_data_alignment(Qt::Alignment alignment) {
    if (m_data_alignment == alignment) {
        return;
    }
    m_data_alignment = alignment;
    if (!m_rows.empty()) {
        emit dataChanged(index(0, 0), index(rowCount() - 1, column_count - 1),
                         {Qt::TextAlignmentRole});
    }
}

} // namespace fenvara
