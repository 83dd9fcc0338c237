/*
 * Builds and runs the SQL of the batch window's runs against the ledger table named in a
 * batch_list_owner: the find that fills the list, and the insert, delete, read and update of one
 * row. Delete, read and update share row_condition and add_row_params, so each reaches a row only
 * by its id, its operator and a payment kind that passes the cash contains test, with the
 * parameters bound in that order. first_unreadable_box and batch_date_value judge the boxes the
 * way build_batch_find reads them. update_batch_row sets 结余 to income less expense whenever an
 * amount changes.
 */
#include "batch_statements.h"

#include "amount_column.h"
#include "core/amounts.h"
#include "core/card_payment_rows.h"
#include "core/date_text.h"
#include "core/spaces.h"
#include "platform/connection.h"
#include "platform/record_set.h"
#include "platform/sql_contains.h"
#include "platform/sql_identifier.h"

#include <QDate>
#include <QStringList>
#include <cmath>

namespace fenvara {

namespace {

// Only rows that are still the owner's and still cash rows are touched: a row that became a card
// payment meanwhile has a partner in the bank movement table that a batch run must not orphan.
QString row_condition() {
    // The three placeholders are bound by add_row_params in this order (id, operator, cash
    // pattern), so changing one order means changing the other.
    return QStringLiteral(" WHERE [编号]=? AND [操作员]=? AND ") +
           contains_test(QStringLiteral("ifnull([消费方式],'')"));
}

void add_row_params(sql_params& params, const batch_list_owner& owner, qint64 id) {
    params.emplace_back(id);
    params.emplace_back(owner.operator_name);
    params.emplace_back(contains_pattern(cash_payment_kind));
}

// A statement that runs but matches no row (gone, another operator's, or no longer a cash row)
// gives false, so the window counts that row as failed.
bool changed_one_row(connection& db, const QString& statement, const sql_params& params) {
    return db.execute(statement, params) && db.changes() > 0;
}

} // namespace

// Only a text that is_date_ymd accepts becomes a value; an empty box gives nothing, which the find
// reads as no bound and the modify reads as no new date.
std::optional<QString> batch_date_value(const QString& shown) {
    return is_date_ymd(shown) ? std::optional<QString>(shown) : std::nullopt;
}

// The boxes are checked in a fixed order (start date, end date, income, expense) and only the
// first unreadable one is returned, so the window can refuse on that box alone. An empty box
// counts as readable.
std::optional<batch_box> first_unreadable_box(const batch_find_fields& fields) {
    const auto unreadable_date = [](const QString& shown) {
        return !shown.isEmpty() && !batch_date_value(shown);
    };
    const auto unreadable_amount = [](const QString& shown) {
        return !shown.isEmpty() && !amount_cents_from_text(shown);
    };
    if (unreadable_date(fields.start_date)) {
        return batch_box::start_date;
    }
    if (unreadable_date(fields.end_date)) {
        return batch_box::end_date;
    }
    if (unreadable_amount(fields.income)) {
        return batch_box::income;
    }
    if (unreadable_amount(fields.expense)) {
        return batch_box::expense;
    }
    return std::nullopt;
}

// Strips the find's prefix and suffix from a note so the list shows its middle part: note
// "rent-May-paid" with prefix "rent-" and suffix "-paid" gives "May". Each is stripped only when
// non-empty and present at its end. The modify run wraps this text in the new prefix and suffix.
QString batch_item_text(const QString& note, const QString& prefix, const QString& suffix) {
    QString text = note;
    if (!prefix.isEmpty() && text.startsWith(prefix)) {
        text.remove(0, prefix.size());
    }
    if (!suffix.isEmpty() && text.endsWith(suffix)) {
        text.chop(suffix.size());
    }
    return text;
}

// Each filled box adds one test and one parameter together, so the placeholders stay in step. The
// operator test is always added last, so the WHERE is never empty. An amount box that cannot be
// read adds no test, which is why callers check first_unreadable_box first.
built_query build_batch_find(const batch_list_owner& owner, const batch_find_fields& fields) {
    QStringList tests;
    sql_params params;
    const auto add = [&](const QString& test, sql_value value) {
        tests << test;
        params.push_back(std::move(value));
    };
    // A missing text reads as the empty text and a missing amount as 0, as the grid shows them.
    const auto contains = [&](const QString& column, const QString& shown) {
        if (!shown.isEmpty()) {
            add(contains_test(QStringLiteral("ifnull([%1],'')").arg(column)),
                contains_pattern(remove_all_spaces(shown)));
        }
    };
    const auto amount = [&](const QString& column, const QString& shown) {
        if (const std::optional<qint64> value = amount_cents_from_text(shown)) {
            add(amount_cents_column(column) + QStringLiteral("=?"), *value);
        }
    };
    if (const auto start = batch_date_value(fields.start_date)) {
        // A row with no date reads as '', which fails any start bound but passes any end bound.
        add(QStringLiteral("ifnull([日期],'')>=?"), *start);
    }
    if (const auto end = batch_date_value(fields.end_date)) {
        add(QStringLiteral("ifnull([日期],'')<=?"), *end);
    }
    contains(QStringLiteral("收入科目"), fields.income_category);
    contains(QStringLiteral("支出科目"), fields.expense_category);
    contains(QStringLiteral("消费方式"), fields.payment_kind);
    contains(QStringLiteral("说明"), fields.prefix);
    amount(QStringLiteral("收入"), fields.income);
    amount(QStringLiteral("支出"), fields.expense);
    add(QStringLiteral("[操作员]=?"), owner.operator_name);

    return {QStringLiteral("SELECT * FROM ") + quote_identifier(owner.ledger_table) +
                QStringLiteral(" WHERE ") + tests.join(QStringLiteral(" AND ")) +
                QStringLiteral(" order by [日期]"),
            std::move(params)};
}

// The expense is 0, so 结余 equals the income: an income of 1250 cents stores 1250 cents in both 收入
// and 结余, and 0 in 支出.
bool insert_batch_row(connection& db, const batch_list_owner& owner, const batch_new_row& row) {
    return changed_one_row(
        db,
        QStringLiteral("INSERT INTO ") + quote_identifier(owner.ledger_table) +
            QStringLiteral(" ([日期],[消费方式],[收入科目],[收入],[支出],[结余],[操作员],[说明]) "
                           "VALUES (?,?,?,?,?,?,?,?)"),
        {row.date, row.payment_kind, row.income_category, amount_param(row.income), amount_param(0),
         amount_param(row.income), owner.operator_name, row.note});
}

bool delete_batch_row(connection& db, const batch_list_owner& owner, qint64 id) {
    sql_params params;
    add_row_params(params, owner, id);
    return changed_one_row(
        db, QStringLiteral("DELETE FROM ") + quote_identifier(owner.ledger_table) + row_condition(),
        params);
}

std::optional<ledger_amounts> read_batch_row_amounts(connection& db, const batch_list_owner& owner,
                                                     qint64 id) {
    sql_params params;
    add_row_params(params, owner, id);
    record_set row;
    // The row is read through its own record set on db, so the window's shared record set is left
    // as it is.
    row.attach(db);
    if (!row.open(QStringLiteral("SELECT [收入],[支出] FROM ") +
                      quote_identifier(owner.ledger_table) + row_condition(),
                  params) ||
        row.record_count() == 0) {
        return std::nullopt;
    }
    row.move_first();
    // A missing amount reads as 0. The row is a cash row, so no card payment.
    return ledger_amounts{read_cents(row, QStringLiteral("收入")),
                          read_cents(row, QStringLiteral("支出")), false};
}

// Only the columns whose change is set are assigned; every other column keeps its stored value.
bool update_batch_row(connection& db, const batch_list_owner& owner, qint64 id,
                      const batch_changes& changes, std::optional<ledger_amounts> stored) {
    QStringList assignments;
    sql_params params;
    const auto assign = [&](const QString& column, sql_value value) {
        assignments << QStringLiteral("[%1]=?").arg(column);
        params.push_back(std::move(value));
    };
    if (changes.date) {
        assign(QStringLiteral("日期"), *changes.date);
    }
    if (changes.payment_kind) {
        assign(QStringLiteral("消费方式"), *changes.payment_kind);
    }
    if (changes.income_category) {
        assign(QStringLiteral("收入科目"), *changes.income_category);
    }
    if (changes.expense_category) {
        assign(QStringLiteral("支出科目"), *changes.expense_category);
    }
    if (changes.income) {
        assign(QStringLiteral("收入"), amount_param(*changes.income));
    }
    if (changes.expense) {
        assign(QStringLiteral("支出"), amount_param(*changes.expense));
    }
    // When only one amount changes, the other comes from the stored row: a new income of 500 cents
    // with a stored expense of 200 gives 结余 300. A stored value the caller passes in saves a
    // second read; if the read fails, nothing is written.
    if (changes.income || changes.expense) {
        qint64 income = changes.income.value_or(0);
        qint64 expense = changes.expense.value_or(0);
        if (!changes.income || !changes.expense) {
            if (!stored) {
                stored = read_batch_row_amounts(db, owner, id);
            }
            if (!stored) {
                return false;
            }
            income = changes.income.value_or(stored->income);
            expense = changes.expense.value_or(stored->expense);
        }
        const std::optional<qint64> net = amount_sum(income, -expense);
        // When amount_sum gives no value, the row is not written.
        if (!net) {
            return false;
        }
        assign(QStringLiteral("结余"), amount_param(*net));
    }
    if (changes.note) {
        assign(QStringLiteral("说明"), *changes.note);
    }
    // With nothing to change, the row counts as failed.
    if (assignments.isEmpty()) {
        return false;
    }
    // The WHERE parameters go after the SET values because the WHERE placeholders follow the SET
    // placeholders in the statement.
    add_row_params(params, owner, id);
    return changed_one_row(db,
                           QStringLiteral("UPDATE ") + quote_identifier(owner.ledger_table) +
                               QStringLiteral(" SET ") + assignments.join(u',') + row_condition(),
                           params);
}

} // namespace fenvara
