#pragma once

#include <QAbstractTableModel>
#include <QString>
#include <array>
#include <optional>
#include <vector>

namespace fenvara {

// One row of the ledger grid as the fill wrote it.
struct ledger_grid_row {
    QString date;
    QString kind;
    QString income_category;
    QString expense_category;
    float income = 0.0f;
    float expense = 0.0f;
    std::optional<float> balance; // the running cash balance; none on card payment rows
    QString note;
    QString card;
    QString operator_name;
    qint64 id = 0;
    QString bank;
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
    void set_rows(std::vector<ledger_grid_row> rows);
    const ledger_grid_row& row(int index) const { return m_rows[static_cast<std::size_t>(index)]; }
    // The text of a cell of data row `index` (0-based) as the grid shows it.
    QString cell_text(int index, int column) const;

    void set_header_alignment(Qt::Alignment alignment);
    void set_data_alignment(Qt::Alignment alignment);

private:
    std::array<QString, column_count> m_titles;
    std::vector<ledger_grid_row> m_rows;
    Qt::Alignment m_header_alignment = Qt::AlignCenter;
    Qt::Alignment m_data_alignment = Qt::AlignLeft | Qt::AlignVCenter;
};

} // namespace fenvara
