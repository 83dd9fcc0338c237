#pragma once

#include "platform/sql_value.h"

#include <QString>

namespace fenvara {

// A condition on a text column with its operator combo: item 0 (约等于) asks that the column
// contain the value, any other choice that the column differ from it.
struct text_condition {
    QString text; // as shown in the value combo
    bool contains = true;
};

// Which radio button of an amount group is ticked; none right after the window opened.
enum class amount_layout { none, range, equal };

struct amount_condition {
    amount_layout layout = amount_layout::none;
    QString lower; // as shown in the lower box
    QString upper; // as shown in the upper box, also the value of the equality
};

// The fields of the combined query window at the moment 查询 is clicked, each text as shown.
struct query_conditions {
    QString operator_name;
    QString start_date;
    QString end_date;
    text_condition income_category;
    text_condition expense_category;
    text_condition bank;
    text_condition card;
    text_condition payment_kind;
    amount_condition income;
    amount_condition expense;
    QString note;
    QString note_operator; // the text of 组合框_说明
};

struct built_query {
    QString statement;
    sql_params params;
};

// One query on the ledger table with every filled condition joined by AND, ordered by date only.
// Values travel as bound parameters and the table name is quoted.
built_query build_combined_query(const QString& ledger_table, const query_conditions& conditions);

} // namespace fenvara
