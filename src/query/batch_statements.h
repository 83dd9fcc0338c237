#pragma once

#include "core/amounts.h"
#include "core/book_reach.h"
#include "query/combined_query.h"

#include <QString>
#include <optional>

namespace fenvara {

class connection;

// Whose book a list of found rows belongs to: the operator and the ledger table of the find. A
// run acts only on rows of this owner, so a re-login between find and run changes nothing.
struct batch_list_owner {
    QString operator_name;
    QString ledger_table;

    bool operator==(const batch_list_owner&) const = default;
};

// A date box's text when it is a valid date text (YYYY-MM-DD); anything else counts as empty, so
// a malformed date never reaches a condition nor the book.
std::optional<QString> batch_date_value(const QString& shown);

// The listed text of a found note: the prefix cut off only where the note starts with it, then the
// suffix only where what is left ends with it, so the two never overlap and nothing is ever cut
// out of the middle of a note. A note written by batch add as prefix + name + suffix lists as the
// name.
QString batch_item_text(const QString& note, const QString& prefix, const QString& suffix);

// The fields of the find layout, each text as shown.
struct batch_find_fields {
    QString start_date;
    QString end_date;
    QString income_category;
    QString expense_category;
    QString payment_kind;
    QString prefix;
    QString income;
    QString expense;
};

// The boxes of the find layout that must hold a date or an amount when they are filled.
enum class batch_box { start_date, end_date, income, expense };

// The first filled box, in the order of the layout, whose text is no valid date (YYYY-MM-DD) or no
// amount; nothing when every filled box can be read. A condition that cannot be read is refused,
// never dropped: dropped, it would widen the find to rows on the wrong side of it.
std::optional<batch_box> first_unreadable_box(const batch_find_fields& fields);

// The operator's rows that meet every filled field, by date.
built_query build_batch_find(const batch_list_owner& owner, const batch_find_fields& fields);

// One new cash income row of batch add.
struct batch_new_row {
    QString date;
    QString payment_kind;
    QString income_category;
    qint64 income = 0; // in whole cents
    QString note;
};

// The sign rule of batch add's income box and of its save: a new income is above 0 and is
// typed without a sign.
inline constexpr amount_sign batch_income_sign = amount_sign::none;

bool insert_batch_row(connection& db, const batch_list_owner& owner, const batch_new_row& row);

// Deletes the row with this 编号 when it is still the owner's and still a cash row; false when the
// statement fails or meets no such row.
bool delete_batch_row(connection& db, const batch_list_owner& owner, qint64 id);

// The new values of batch modify, each present when its field is filled.
struct batch_changes {
    std::optional<QString> date;
    std::optional<QString> payment_kind;
    std::optional<QString> income_category;
    std::optional<QString> expense_category;
    std::optional<qint64> income; // in whole cents
    std::optional<qint64> expense;
    std::optional<QString> note;
};

// The amounts of the row with this 编号 in whole cents (a missing one reads 0) while it is still
// the owner's cash row; nothing when it is not, or cannot be read.
std::optional<ledger_amounts> read_batch_row_amounts(connection& db, const batch_list_owner& owner,
                                                     qint64 id);

// Updates the row with this 编号 under the same conditions as the delete. A new amount rewrites
// 结余 from the new income and expense in whole cents, taking the stored one for the amount not
// given (`stored` when the caller has read the row's amounts already, else read here), so the row
// keeps its net amount; a net amount beyond the book's range changes nothing.
bool update_batch_row(connection& db, const batch_list_owner& owner, qint64 id,
                      const batch_changes& changes,
                      std::optional<ledger_amounts> stored = std::nullopt);

} // namespace fenvara
