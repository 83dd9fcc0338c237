#include "combined_query.h"

#include "amount_column.h"
#include "core/amounts.h"
#include "core/login_state.h"
#include "core/spaces.h"
#include "platform/sql_contains.h"
#include "platform/sql_identifier.h"

#include <QStringList>
#include <optional>

namespace fenvara {

namespace {

// A missing text reads as the empty text and a missing amount as 0, as the ledger grid shows
// them, so every condition tests what the operator sees in the grid.
QString text_column(const QString& name) {
    return QStringLiteral("ifnull([%1],'')").arg(name);
}

// The window refuses a filled box that is no amount before it asks for the query, so a text that
// cannot be read never reaches here; were it to, it adds no condition.
std::optional<qint64> read_amount(const QString& shown) {
    return amount_cents_from_text(remove_all_spaces(shown));
}

class where_clause {
public:
    void add(const QString& test, sql_value value) {
        m_tests << test;
        m_params.push_back(std::move(value));
    }

    void add_text(const QString& column, const text_condition& condition) {
        if (condition.text.isEmpty()) {
            return;
        }
        const QString value = remove_all_spaces(condition.text);
        if (condition.contains) {
            add(contains_test(text_column(column)), contains_pattern(value));
        } else {
            add(text_column(column) + QStringLiteral("<>?"), value);
        }
    }

    void add_amount(const QString& column, const QString& comparison, const QString& shown) {
        if (shown.isEmpty()) {
            return;
        }
        if (const std::optional<qint64> value = read_amount(shown)) {
            add(amount_cents_column(column) + comparison + QStringLiteral("?"), *value);
        }
    }

    void add_amounts(const QString& column, const amount_condition& condition) {
        // The equality reads the upper box, the one the equal layout leaves visible; the hidden
        // lower box only counts in the range layout.
        if (condition.layout == amount_layout::range) {
            add_amount(column, QStringLiteral(">="), condition.lower);
            add_amount(column, QStringLiteral("<="), condition.upper);
        } else if (condition.layout == amount_layout::equal) {
            add_amount(column, QStringLiteral("="), condition.upper);
        }
    }

    QString text() const {
        return m_tests.isEmpty()
                   ? QString()
                   : QStringLiteral(" WHERE ") + m_tests.join(QStringLiteral(" AND "));
    }

    sql_params take_params() { return std::move(m_params); }

private:
    QStringList m_tests;
    sql_params m_params;
};

} // namespace

built_query build_combined_query(const QString& ledger_table, const query_conditions& conditions) {
    where_clause where;
    if (conditions.operator_name != administrator_name) {
        where.add(QStringLiteral("[操作员]=?"), conditions.operator_name);
    }
    where.add_text(QStringLiteral("银行"), conditions.bank);
    where.add_text(QStringLiteral("卡号"), conditions.card);
    const QString note = text_column(QStringLiteral("说明"));
    if (!conditions.note.isEmpty()) {
        if (conditions.note_operator == QStringLiteral("等于")) {
            where.add(note + QStringLiteral("=?"), remove_all_spaces(conditions.note));
        } else {
            // The note is the one value whose spaces belong to what is looked for.
            where.add(contains_test(note), contains_pattern(conditions.note));
        }
    } else if (!conditions.note_operator.isEmpty()) {
        where.add(note + QStringLiteral("=?"), QString());
    }
    const QString date = text_column(QStringLiteral("日期"));
    if (!conditions.end_date.isEmpty()) {
        where.add(date + QStringLiteral("<=?"), remove_all_spaces(conditions.end_date));
    }
    if (!conditions.start_date.isEmpty()) {
        where.add(date + QStringLiteral(">=?"), remove_all_spaces(conditions.start_date));
    }
    where.add_text(QStringLiteral("收入科目"), conditions.income_category);
    where.add_text(QStringLiteral("支出科目"), conditions.expense_category);
    where.add_text(QStringLiteral("消费方式"), conditions.payment_kind);
    where.add_amounts(QStringLiteral("收入"), conditions.income);
    where.add_amounts(QStringLiteral("支出"), conditions.expense);

    return {QStringLiteral("SELECT * FROM ") + quote_identifier(ledger_table) + where.text() +
                QStringLiteral(" order by [日期] "),
            where.take_params()};
}

} // namespace fenvara
