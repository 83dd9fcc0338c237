#pragma once

#include <QString>

namespace fenvara {

// The texts of one ledger grid row as the entry window shows them.
struct ledger_row_texts {
    QString date;
    QString kind;
    QString income_category;
    QString expense_category;
    QString income;
    QString expense;
    QString net_amount; // income minus expense, not taken to 2 decimals
    QString note;
    QString card;
    QString operator_name;
    QString id;
    QString bank;
};

// How the ledger view reaches the open entry window without depending on it.
class entry_window_link {
public:
    virtual ~entry_window_link() = default;

    virtual void set_row_label(const QString& text) = 0;
    // Writes the row into the window's boxes and enables the fields by its payment kind.
    virtual void show_row(const ledger_row_texts& row) = 0;
    // Asked for again while open: comes to the front, set up afresh in the grid mode now asked for.
    virtual void set_up_again() = 0;

protected:
    entry_window_link() = default;
    entry_window_link(const entry_window_link&) = default;
    entry_window_link& operator=(const entry_window_link&) = default;
};

} // namespace fenvara
