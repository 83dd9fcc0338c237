#pragma once

#include <QDialog>
#include <QString>

class QLabel;
class QLineEdit;
class QPushButton;

namespace fenvara {

struct app_context;
class small_grid;

// The list of bank cards: one row per card with its bank, number and the bank's address. Cards
// are added and deleted here, never changed. One list serves every user of the table.
class bank_card_window final : public QDialog {
    Q_OBJECT

public:
    // The text of the grid header flag once the grid has its columns, header and widths.
    static inline const QString grid_header_shown = QStringLiteral("高级表格表头已显示");

    explicit bank_card_window(app_context& ctx);

    void init_bank_card_window();
    // Refills the grid from the whole table sorted by one field; with the header flag set only
    // the data rows are written again.
    void fill_bank_card_grid(const QString& table, const QString& sort_field, small_grid& grid,
                             const QString& header_flag);
    void show_bank_card_row();
    void show_bank_card_at_cursor();
    void save_bank_card();
    void delete_bank_card();
    void close_bank_card_window();

    // The grid header flag, kept as the tag of 按钮_保存.
    QString header_flag() const;

    QLineEdit* 编辑框_银行;
    QLineEdit* 编辑框_卡号;
    QLineEdit* 编辑框_地址;
    QPushButton* 按钮_保存;
    QPushButton* 按钮_删除;
    QPushButton* 按钮1;
    small_grid* 高级表格1;
    QLabel* 图片框1;

private:
    void build_controls();
    void refill_grid();

    app_context& m_ctx;
};

// The menu item 银行类别: the administrator keeps no cards; anyone else gets the window, modal.
void open_bank_card_window(app_context& ctx);

} // namespace fenvara
