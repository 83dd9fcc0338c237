#pragma once

#include "core/login_state.h"
#include "platform/settings.h"

#include <QString>
#include <optional>

namespace fenvara {

class record_set;
struct app_context;

inline const QString user_table = QStringLiteral("用户表");

// The creating statement of the user table. 密码 holds a salted hash, so it is wider than the
// 10 characters a typed password may have.
QString user_table_create_statement();
QString ledger_table_create_statement(const QString& table);
// The index that gives the ledger views their date order and their date conditions without
// sorting or scanning the whole table: only the rows of one day are sorted by 结余. It holds 日期
// alone, so rows of one date that a query orders by nothing else still come in the order they
// were written. Made with the table, and for a table made before it at provisioning; no index ever
// shows in the catalogue of tables.
QString ledger_index_statement(const QString& table);
QString cash_table_create_statement(const QString& table);
QString bank_movement_table_create_statement(const QString& table);
QString bank_card_table_create_statement(const QString& table);
QString category_table_create_statement(const QString& table, const QString& column);

// The number of tables with this name, or nothing when the catalogue query cannot be opened.
std::optional<int> count_tables_named(record_set& rows, const QString& name);

table_names get_table_names_for_user(const QString& user_name, table_mode mode);

void ensure_category_table(app_context& ctx, const QString& table, const QString& column);

// Gives every user but the administrator the book tables and the cash row that are missing.
void provision_user_tables(app_context& ctx);

} // namespace fenvara
