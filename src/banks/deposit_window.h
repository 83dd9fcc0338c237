#pragma once

#include "platform/sql_value.h"

#include <QDialog>
#include <QString>
#include <optional>

class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;

namespace fenvara {

struct app_context;
class action_label;
class small_grid;

// A query of all columns of the bank movement table, with its values bound.
struct bank_movement_query {
    QString statement;
    sql_params params;
};

// The movements of the operator's bank cards: a grid of the operator's rows of the bank movement
// table with a total row, the cursor row in the boxes, one card's movements with the card's
// balance, and four actions on labels: deposit, withdrawal, a card's initial value and the
// delete of the cursor row.
class deposit_window final : public QDialog {
    Q_OBJECT

public:
    explicit deposit_window(app_context& ctx);

    void init_deposit_window();
    // Refills the grid from the query and returns the sum of 结余 over the rows shown, in whole
    // cents; nothing (after saying so) when a sum leaves 64 bits.
    std::optional<qint64> fill_bank_movement_grid(const bank_movement_query& query);
    void show_bank_movement_row();
    void show_bank_movement_at_cursor();
    void refresh_bank_movement_grid();
    void show_card_movements_and_balance();
    void fill_deposit_card_combo();
    void clear_deposit_card_and_list();
    void clear_deposit_bank_card_and_list();
    void clear_deposit_card_and_bank();
    void update_deposit_balance_from_deposit();
    void update_deposit_balance_from_withdrawal();
    void update_deposit_balance_from_initial_value();
    void deposit_to_card();
    void withdraw_from_card();
    void set_card_initial_value();
    void delete_bank_movement();
    void close_deposit_window();

    // The operator's rows by date, and every operator's rows of one card.
    bank_movement_query operator_movement_query() const;
    bank_movement_query card_movement_query(const QString& card) const;

    small_grid* 高级表格1;
    QDateEdit* 日期框_存取款日期;
    QComboBox* 组合框_银行;
    QComboBox* 组合框_卡号;
    QLineEdit* 编辑框_初始值;
    action_label* 透明标签_点我设置初始值;
    QLineEdit* 编辑框_结余;
    QLineEdit* 编辑框_存款;
    action_label* 透明标签_点我存款;
    QComboBox* 组合框_存款类别;
    action_label* 透明标签5;
    QLineEdit* 编辑框_取款;
    action_label* 透明标签_点我取款;
    QComboBox* 组合框_取款类别;
    action_label* 透明标签6;
    action_label* 透明标签7;
    QLabel* 标签1;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct movement_action;
    struct mirror_row;
    // Whether the book could be read, and the first equal mirror row in it, if any.
    struct mirror_lookup {
        bool read = false;
        std::optional<qint64> id;
    };

    void build_controls();
    void connect_handlers();
    void record_bank_movement(const movement_action& action, QLineEdit& amount_box);
    mirror_lookup find_mirror_row(const mirror_row& mirror);

    app_context& m_ctx;
};

// The menu item 银行存取款: the administrator keeps no bank movements; anyone else gets the
// window, modal.
void open_deposit_window(app_context& ctx);

} // namespace fenvara
