#include "backup_merge.h"

#include "core/amounts.h"
#include "core/app_context.h"
#include "core/book_reach.h"
#include "core/card_payment_rows.h"
#include "core/card_reach.h"
#include "core/date_text.h"
#include "core/schema.h"
#include "core/spaces.h"
#include "core/user_names.h"
#include "platform/record_set.h"
#include "platform/row_cursor.h"
#include "platform/sql_identifier.h"

#include <QCoreApplication>
#include <QLabel>
#include <QProgressBar>
#include <algorithm>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace fenvara {

namespace {

enum class cleaner { every_space, trim };

struct text_field {
    QString column;
    cleaner clean;
    // Must hold a day in the form YYYY-MM-DD, as every date the book stores does.
    bool date = false;
};

// What one kind reads and compares. Texts and amounts are compared in full; extra texts are read
// and written but not compared.
struct kind_rules {
    QString missing_source_message;
    bool filtered_by_operator; // in per-user table mode
    bool processes_events;
    std::vector<text_field> texts;
    std::vector<QString> amounts;
    std::vector<text_field> extra_texts;
};

const kind_rules& rules_of(backup_table_kind kind) {
    using enum cleaner;
    static const kind_rules ledger{
        QStringLiteral("没有找到要恢复数据的源收支表！请选择其他备份文件恢复数据！！"),
        true,
        true,
        {{QStringLiteral("日期"), every_space, true},
         {QStringLiteral("消费方式"), every_space},
         {QStringLiteral("说明"), trim},
         {QStringLiteral("收入科目"), every_space},
         {QStringLiteral("支出科目"), every_space},
         {QStringLiteral("银行"), every_space},
         {QStringLiteral("卡号"), every_space},
         {QStringLiteral("操作员"), every_space}},
        {QStringLiteral("收入"), QStringLiteral("支出")},
        {}};
    static const kind_rules users{
        QStringLiteral("没有找到要恢复数据的用户源表！请选择其他备份文件恢复数据！"),
        false,
        true,
        {{QStringLiteral("用户名"), trim}},
        {},
        {{QStringLiteral("密码"), trim}}};
    // Bank movements are taken per user in per-user table mode, as ledger and cash rows are:
    // otherwise one user's card movements would land in every other user's tables.
    static const kind_rules bank_movements{
        QStringLiteral("没有找到要恢复数据的银行源表！请选择其他备份文件恢复数据！"),
        true,
        true,
        {{QStringLiteral("日期"), trim, true},
         {QStringLiteral("说明"), trim},
         {QStringLiteral("银行"), trim},
         {QStringLiteral("卡号"), trim},
         {QStringLiteral("操作员"), trim}},
        {QStringLiteral("存款"), QStringLiteral("取款")},
        {}};
    static const kind_rules cash{
        QStringLiteral("没有找到要恢复数据的现金源表！请选择其他备份文件恢复数据！"),
        true,
        false,
        {{QStringLiteral("操作员"), trim}},
        {QStringLiteral("结余")},
        {}};
    static const kind_rules income_categories{
        QStringLiteral("没有找到要恢复数据的收入科目源表！请选择其他备份文件恢复数据！"),
        false,
        true,
        {{QStringLiteral("收入科目"), trim}},
        {},
        {}};
    static const kind_rules expense_categories{
        QStringLiteral("没有找到要恢复数据的支出科目源表！请选择其他备份文件恢复数据！"),
        false,
        true,
        {{QStringLiteral("支出科目"), trim}},
        {},
        {}};
    static const kind_rules bank_cards{
        QStringLiteral("没有找到要恢复数据的银行信息源表！请选择其他备份文件恢复数据！"),
        false,
        true,
        {{QStringLiteral("地址"), trim},
         {QStringLiteral("银行"), trim},
         {QStringLiteral("卡号"), trim}},
        {},
        {}};
    switch (kind) {
    case backup_table_kind::ledger:
        return ledger;
    case backup_table_kind::users:
        return users;
    case backup_table_kind::bank_movements:
        return bank_movements;
    case backup_table_kind::cash:
        return cash;
    case backup_table_kind::income_categories:
        return income_categories;
    case backup_table_kind::expense_categories:
        return expense_categories;
    case backup_table_kind::bank_cards:
        break;
    }
    return bank_cards;
}

// The outer blanks gone, the inner ones kept; the same blanks as remove_all_spaces.
QString trim_spaces(const QString& text) {
    qsizetype first = 0;
    qsizetype last = text.size();
    while (first < last && is_blank(text[first])) {
        ++first;
    }
    while (last > first && is_blank(text[last - 1])) {
        --last;
    }
    return text.mid(first, last - first);
}

QString cleaned(const QString& text, cleaner clean) {
    return clean == cleaner::every_space ? remove_all_spaces(text) : trim_spaces(text);
}

// Ledger rows and bank movements are counted copy by copy: two equal entries on one day (two
// coffees) are two rows, and a backup that holds two must leave two. The other kinds are sets.
bool counts_copies(backup_table_kind kind) {
    return kind == backup_table_kind::ledger || kind == backup_table_kind::bank_movements;
}

struct cleaned_row {
    std::vector<QString> texts;
    std::vector<qint64> amounts; // in cents
    std::vector<QString> extra_texts;
};

// The field positions of one result, looked up once per query.
struct field_positions {
    std::vector<int> texts;
    std::vector<int> amounts;
    std::vector<int> extra_texts;

    // Whether the result has every field the kind reads: one that is not there would read as ""
    // or 0 in every row.
    bool complete() const {
        const auto found = [](const std::vector<int>& fields) {
            return std::ranges::none_of(fields, [](int field) { return field < 0; });
        };
        return found(texts) && found(amounts) && found(extra_texts);
    }
};

field_positions positions_of(const row_cursor& rows, const kind_rules& rules) {
    field_positions positions;
    for (const text_field& field : rules.texts) {
        positions.texts.push_back(rows.field_index(field.column));
    }
    for (const QString& column : rules.amounts) {
        positions.amounts.push_back(rows.field_index(column));
    }
    for (const text_field& field : rules.extra_texts) {
        positions.extra_texts.push_back(rows.field_index(field.column));
    }
    return positions;
}

// The backup's rows are read as the book would take them from a person; the target's own rows are
// only counted, as they stand.
enum class row_check { as_typed, none };

// A text field, cleaned. Checked, nothing when it holds bytes rather than a text, stored as a blob
// or as a text that is no valid UTF-8 (no box types those, and decoding them would change them
// unseen), or, for a date, no day in the form YYYY-MM-DD.
std::optional<QString> read_text_field(const row_cursor& rows, int position,
                                       const text_field& field, row_check check) {
    if (check == row_check::none) {
        return cleaned(rows.read_text(position), field.clean);
    }
    const std::optional<QString> stored = rows.read_stored_text(position);
    if (!stored) {
        return std::nullopt;
    }
    QString text = cleaned(*stored, field.clean);
    if (field.date && !is_date_ymd(text)) {
        return std::nullopt;
    }
    return text;
}

// An amount field in whole cents; an empty one reads as 0 (the card payment rows leave 存款
// empty). Checked, only a finite number of the book's range is an amount: a text such as 12abc,
// which the database would read as 12, is none.
std::optional<qint64> read_amount_field(const row_cursor& rows, int position, row_check check) {
    if (check == row_check::none) {
        return cents(rows.read_double(position));
    }
    switch (rows.type_of(position)) {
    case stored_type::none:
        return 0;
    case stored_type::integer:
    case stored_type::real:
        if (const double amount = rows.read_double(position); is_book_amount(amount)) {
            return cents(amount);
        }
        return std::nullopt;
    case stored_type::text:
    case stored_type::blob:
        break;
    }
    return std::nullopt;
}

std::optional<std::vector<QString>> read_texts(const row_cursor& rows,
                                               const std::vector<text_field>& fields,
                                               const std::vector<int>& positions, row_check check) {
    std::vector<QString> texts;
    texts.reserve(fields.size());
    for (std::size_t i = 0; i < fields.size(); ++i) {
        std::optional<QString> text = read_text_field(rows, positions[i], fields[i], check);
        if (!text) {
            return std::nullopt;
        }
        texts.push_back(std::move(*text));
    }
    return texts;
}

// The kind's fields of the current row, cleaned; checked, nothing when the book would refuse the
// row at its door. A text too long for its column is left to the target table, which refuses it.
std::optional<cleaned_row> read_row(const row_cursor& rows, const kind_rules& rules,
                                    const field_positions& positions, row_check check) {
    std::optional<std::vector<QString>> texts =
        read_texts(rows, rules.texts, positions.texts, check);
    std::optional<std::vector<QString>> extra_texts =
        texts ? read_texts(rows, rules.extra_texts, positions.extra_texts, check) : std::nullopt;
    if (!extra_texts) {
        return std::nullopt;
    }
    cleaned_row row{std::move(*texts), {}, std::move(*extra_texts)};
    row.amounts.reserve(positions.amounts.size());
    for (const int position : positions.amounts) {
        const std::optional<qint64> amount = read_amount_field(rows, position, check);
        if (!amount) {
            return std::nullopt;
        }
        row.amounts.push_back(*amount);
    }
    // The net amount that a ledger row or a bank movement is written with is an amount too.
    if (check == row_check::as_typed && row.amounts.size() == 2 &&
        !amount_sum(row.amounts[0], -row.amounts[1])) {
        return std::nullopt;
    }
    return row;
}

// The compared values themselves, packed into one string (each text behind its length, then the
// cents), so no two different rows can meet in one key and a key costs one allocation.
std::string key_of(backup_table_kind kind, const cleaned_row& row) {
    std::string key;
    const auto append_number = [&key](qint64 number) {
        key.append(reinterpret_cast<const char*>(&number), sizeof number);
    };
    for (std::size_t i = 0; i < row.texts.size(); ++i) {
        QString text = row.texts[i];
        // A backup user whose name is a held one's by the accounts' own rule (blanks, invisible
        // characters, letter case and full-width or decomposed letters aside) is the held user:
        // "系统 管理员" must not become a second administrator, nor Bob a second bob, who would
        // keep his book in bob's tables.
        if (kind == backup_table_kind::users && i == 0) {
            text = user_name_identity(text);
        }
        const QByteArray utf8 = text.toUtf8();
        append_number(utf8.size());
        key.append(utf8.constData(), static_cast<std::size_t>(utf8.size()));
    }
    for (const qint64 amount : row.amounts) {
        append_number(amount);
    }
    return key;
}

// Sets an operator's cash balance, or gives the operator a cash row with it; false when the count
// or the write fails.
bool write_cash_row(app_context& ctx, const QString& target, const QString& operator_name,
                    qint64 balance) {
    record_set count;
    count.attach(ctx.数据库连接1);
    if (!count.open(QStringLiteral("select count(*) as [数量] from %1 where [操作员]=?")
                        .arg(quote_identifier(target)),
                    {operator_name}) ||
        count.record_count() != 1) {
        return false;
    }
    count.move_first();
    const qint64 rows = count.read_int(QStringLiteral("数量"));
    count.close();
    if (rows == 0) {
        return ctx.数据库连接1.execute(
            QStringLiteral("insert into %1 ([结余],[操作员]) values (?,?)")
                .arg(quote_identifier(target)),
            {amount_param(balance), operator_name});
    }
    return ctx.数据库连接1.execute(
        QStringLiteral("update %1 set [结余]=? where [操作员]=?").arg(quote_identifier(target)),
        {amount_param(balance), operator_name});
}

// The insert of a kind, prepared once for the whole table; the cash kind has none of its own.
QString insert_statement(backup_table_kind kind, const QString& target) {
    const QString table = quote_identifier(target);
    switch (kind) {
    case backup_table_kind::ledger:
        return QStringLiteral("insert into %1 ([日期],[消费方式],[说明],[收入科目],[支出科目],"
                              "[银行],[卡号],[操作员],[收入],[支出],[结余]) "
                              "values (?,?,?,?,?,?,?,?,?,?,?)")
            .arg(table);
    case backup_table_kind::users:
        return QStringLiteral("insert into %1 ([用户名],[密码]) values (?,?)").arg(table);
    case backup_table_kind::bank_movements:
        return QStringLiteral("insert into %1 ([操作员],[日期],[说明],[银行],[卡号],[存款],"
                              "[取款],[结余]) values (?,?,?,?,?,?,?,?)")
            .arg(table);
    case backup_table_kind::cash:
        return {};
    case backup_table_kind::income_categories:
        return QStringLiteral("insert into %1 ([收入科目]) values (?)").arg(table);
    case backup_table_kind::expense_categories:
        return QStringLiteral("insert into %1 ([支出科目]) values (?)").arg(table);
    case backup_table_kind::bank_cards:
        return QStringLiteral("insert into %1 ([地址],[银行],[卡号]) values (?,?,?)").arg(table);
    }
    return {};
}

// The values of a source row that the target lacks, in the order of the kind's insert.
sql_params insert_values(backup_table_kind kind, const QString& written_operator,
                         const cleaned_row& row) {
    const auto& t = row.texts;
    const auto& a = row.amounts;
    switch (kind) {
    case backup_table_kind::ledger:
        return {t[0],
                t[1],
                t[2],
                t[3],
                t[4],
                t[5],
                t[6],
                written_operator,
                amount_param(a[0]),
                amount_param(a[1]),
                amount_param(a[0] - a[1])};
    case backup_table_kind::users:
        // Stored as the accounts window stores a name.
        return {stored_user_name(t[0]), row.extra_texts[0]};
    case backup_table_kind::bank_movements:
        return {t[4],
                t[0],
                t[1],
                t[2],
                t[3],
                amount_param(a[0]),
                amount_param(a[1]),
                amount_param(a[0] - a[1])};
    case backup_table_kind::cash:
        return {};
    case backup_table_kind::income_categories:
    case backup_table_kind::expense_categories:
        return {t[0]};
    case backup_table_kind::bank_cards:
        return {t[0], t[1], t[2]};
    }
    return {};
}

// The source row's own operator, for the kinds that carry one.
QString source_operator(backup_table_kind kind, const cleaned_row& row) {
    switch (kind) {
    case backup_table_kind::ledger:
        return row.texts[7];
    case backup_table_kind::bank_movements:
        return row.texts[4];
    case backup_table_kind::cash:
        return row.texts[0];
    default:
        return {};
    }
}

// Only the restore user's rows where the kind asks for it.
QString operator_filter(bool filtered) {
    return filtered ? QStringLiteral(" where [操作员]=?") : QString();
}

sql_params filter_values(bool filtered, const QString& restore_user) {
    return filtered ? sql_params{restore_user} : sql_params{};
}

// The number of rows the source query will give; nothing when it cannot be counted.
std::optional<qint64> count_rows(record_set& rows, const QString& table, bool filtered,
                                 const QString& restore_user) {
    std::optional<qint64> count;
    if (rows.open(QStringLiteral("select count(*) from %1").arg(quote_identifier(table)) +
                      operator_filter(filtered),
                  filter_values(filtered, restore_user)) &&
        rows.record_count() == 1) {
        rows.move_first();
        count = rows.read_int(0);
    }
    rows.close();
    return count;
}

using held_copies = std::unordered_map<std::string, qint64>;

// What the rows of a ledger table add up to in each operator's book, and the rows of a bank
// movement table on each card, as the grids sum them: the rows the target holds, then every row
// the merge writes. A table whose rows would take one book or one card out of the range that it
// holds is not restored, as the book refuses such a row from a person; otherwise every later fill
// of that book or card would fail its sums.
template <typename Reach> class reaches_by_name {
public:
    // The reach of the book or card with this name, as the statements of the book find its rows:
    // by the name exactly as stored.
    Reach& of(const QString& name) {
        // The rows of one book mostly come together: one look-up for a run of them.
        if (m_last == nullptr || name != m_last_name) {
            m_last = &m_reaches[name];
            m_last_name = name;
        }
        return *m_last;
    }

private:
    // Nodes stay where they are while others are added, so the last one found may be kept.
    std::unordered_map<QString, Reach> m_reaches;
    QString m_last_name;
    Reach* m_last = nullptr;
};

struct merged_sums {
    reaches_by_name<book_reach> books;
    reaches_by_name<card_reach> cards;
};

// The amounts of a ledger row as the operator's book sums them.
ledger_amounts book_amounts(const QString& kind, const cleaned_row& row) {
    return {row.amounts[0], row.amounts[1], kind == card_payment_kind};
}

// Every bank movement of the target on each card, whoever recorded it: the card's sums count the
// rows of every operator. False when the target cannot be read whole.
bool read_card_sums(connection& db, const QString& table, merged_sums& sums) {
    row_cursor target;
    if (!target.open(db, QStringLiteral("select [卡号],[存款],[取款],[结余] from %1")
                             .arg(quote_identifier(table)))) {
        return false;
    }
    while (target.next()) {
        sums.cards.of(target.read_text(0))
            .add({cents(target.read_double(1)), cents(target.read_double(2)),
                  cents(target.read_double(3))});
    }
    return !target.failed();
}

// Whether a row the merge is about to write keeps its book or its card within the range; the row
// goes into the sums either way, and a table that fails here is not restored at all.
bool keeps_sums_in_range(backup_table_kind kind, const QString& written_operator,
                         const cleaned_row& row, merged_sums& sums) {
    if (kind == backup_table_kind::ledger) {
        book_reach& book = sums.books.of(written_operator);
        book.add(book_amounts(row.texts[1], row));
        return book.within_range();
    }
    if (kind == backup_table_kind::bank_movements) {
        card_reach& card = sums.cards.of(row.texts[3]);
        card.add({row.amounts[0], row.amounts[1], row.amounts[0] - row.amounts[1]});
        return card.within_range();
    }
    return true;
}

// How many copies of each row value the target held when the call began; nothing when the target
// cannot be read whole, since copies missed here would be written twice. Only these keys are held
// in memory; the source is read row by row. The ledger rows go into their operators' books too.
std::optional<held_copies> held_rows(connection& db, const kind_rules& rules,
                                     backup_table_kind kind, const QString& table, bool filtered,
                                     const QString& restore_user, merged_sums& sums) {
    row_cursor target;
    if (!target.open(db,
                     QStringLiteral("select * from %1").arg(quote_identifier(table)) +
                         operator_filter(filtered),
                     filter_values(filtered, restore_user))) {
        return std::nullopt;
    }
    const field_positions fields = positions_of(target, rules);
    if (!fields.complete()) {
        return std::nullopt;
    }
    // The book's own statements find an operator's rows by the texts as stored, not cleaned.
    const bool ledger = kind == backup_table_kind::ledger;
    const int payment_kind = ledger ? fields.texts[1] : -1;
    const int operator_name = ledger ? fields.texts[7] : -1;
    held_copies held;
    while (target.next()) {
        const cleaned_row row = *read_row(target, rules, fields, row_check::none);
        if (ledger) {
            sums.books.of(target.read_text(operator_name))
                .add(book_amounts(target.read_text(payment_kind), row));
        }
        ++held[key_of(kind, row)];
    }
    if (target.failed()) {
        return std::nullopt;
    }
    return held;
}

// The window is repainted and its events run every so many rows, not at every row: a restore of a
// million rows would otherwise spend most of its time there.
constexpr int rows_between_events = 256;

void show_position(const merge_display& display, qint64 position) {
    if (display.progress != nullptr) {
        // A bar cannot show a position above its maximum; the last row shows it full.
        display.progress->setValue(
            static_cast<int>(std::min<qint64>(position, display.progress->maximum())));
    }
}

// The rows of the backup table that the target lacks, written in one unit that is committed only
// when every row was read and written.
bool write_missing_rows(app_context& ctx, const merge_display& display, const kind_rules& rules,
                        backup_table_kind kind, const QString& source_table,
                        const QString& target_table, bool filtered, const QString& restore_user,
                        qint64 rows, held_copies& held, merged_sums& sums) {
    connection& db = ctx.数据库连接1;
    const bool per_user = ctx.login.tables_mode == table_mode::per_user;
    const bool copies = counts_copies(kind);
    // The whole table or nothing of it: a restore cut short leaves no table half merged, and one
    // commit for the table costs far less than one per row.
    transaction whole_table(db);
    repeated_statement insert;
    row_cursor source;
    if (!whole_table.started() ||
        (kind != backup_table_kind::cash &&
         !insert.prepare(db, insert_statement(kind, target_table))) ||
        !source.open(ctx.数据库连接2,
                     QStringLiteral("select * from %1").arg(quote_identifier(source_table)) +
                         operator_filter(filtered),
                     filter_values(filtered, restore_user))) {
        return false;
    }
    const field_positions source_fields = positions_of(source, rules);
    if (!source_fields.complete()) {
        return false;
    }
    qint64 position = 1;
    for (qint64 i = 0; i < rows; ++i) {
        if (i % rows_between_events == 0) {
            show_position(display, position);
            if (rules.processes_events) {
                QCoreApplication::processEvents();
            }
            // The program ended from the tray meanwhile: the exit rolled this table back and
            // packed the working database. Or a new login closed the restore window, which
            // rolled the table back: nothing more of it is read or written.
            if (ctx.ui.program_ended() || !whole_table.still_open()) {
                return false;
            }
        }
        // A source that stops being readable midway, or a row the book would refuse, fails the
        // whole table.
        if (!source.next()) {
            return false;
        }
        const std::optional<cleaned_row> row =
            read_row(source, rules, source_fields, row_check::as_typed);
        if (!row) {
            return false;
        }
        const auto present = held.find(key_of(kind, *row));
        if (present != held.end() && present->second > 0) {
            // Counted copies: this source row is matched by one held copy, used up.
            if (copies) {
                --present->second;
            }
        } else {
            // An account that the accounts window would refuse is refused here too, and with it
            // the table; one already held was found present above and stays as it is.
            if (kind == backup_table_kind::users &&
                user_name_fault_of(row->texts[0], ctx.login.tables_mode)) {
                return false;
            }
            // After a full disk, an I/O error or a lack of memory SQLite may have ended the unit
            // by itself: a row written now would stay on its own.
            if (!whole_table.still_open()) {
                return false;
            }
            const QString written_operator = per_user ? restore_user : source_operator(kind, *row);
            if (!keeps_sums_in_range(kind, written_operator, *row, sums)) {
                return false;
            }
            const bool written =
                kind == backup_table_kind::cash
                    ? write_cash_row(ctx, target_table, written_operator, row->amounts[0])
                    : insert.run(insert_values(kind, written_operator, *row));
            if (!written) {
                return false;
            }
            // Names that differ only in letter case or blanks are one user: a second of them
            // later in the backup finds the first one written.
            if (kind == backup_table_kind::users) {
                held[key_of(kind, *row)] = 1;
            }
        }
        ++position;
    }
    if (!whole_table.still_open() || !whole_table.commit()) {
        return false;
    }
    show_position(display, position);
    return true;
}

} // namespace

QString merge_target_table(table_mode mode, const QString& restore_user, backup_table_kind kind) {
    return mode == table_mode::per_user && kind != backup_table_kind::users
               ? restore_user + plain_table_name(kind)
               : plain_table_name(kind);
}

merge_result merge_backup_table(app_context& ctx, const merge_display& display,
                                const QString& restore_user, const QString& backup_table,
                                backup_table_kind kind) {
    const kind_rules& rules = rules_of(kind);
    const bool per_user = ctx.login.tables_mode == table_mode::per_user;
    // A table named after a user holds that user's book: it goes into that user's own table and
    // no other. Table names ignore letter case in the database, so the owner's name does too.
    if (per_user && kind != backup_table_kind::users) {
        const QString owner = table_owner(backup_table, kind);
        if (!owner.isEmpty() && owner.compare(restore_user, Qt::CaseInsensitive) != 0) {
            return merge_result::another_users_table;
        }
    }
    const QString source_table =
        kind == backup_table_kind::users ? plain_table_name(kind) : backup_table;
    const QString target_table = merge_target_table(ctx.login.tables_mode, restore_user, kind);
    const bool filtered = per_user && rules.filtered_by_operator;

    record_set& source_count = ctx.记录集2;
    const std::optional<int> tables = count_tables_named(source_count, source_table);
    if (!tables) {
        return merge_result::not_restored;
    }
    if (*tables == 0) {
        ctx.ui.message_box(rules.missing_source_message);
        return merge_result::not_restored;
    }

    if (display.status != nullptr) {
        display.status->setText(QStringLiteral("正在恢复") + backup_table + QStringLiteral("： "));
    }
    show_position(display, 1);
    const std::optional<qint64> rows =
        count_rows(source_count, source_table, filtered, restore_user);
    if (!rows) {
        return merge_result::not_restored;
    }
    if (display.progress != nullptr) {
        display.progress->setMaximum(static_cast<int>(*rows));
        show_position(display, 1);
    }
    merged_sums sums;
    std::optional<held_copies> held =
        held_rows(ctx.数据库连接1, rules, kind, target_table, filtered, restore_user, sums);
    if (!held ||
        (kind == backup_table_kind::bank_movements &&
         !read_card_sums(ctx.数据库连接1, target_table, sums)) ||
        !write_missing_rows(ctx, display, rules, kind, source_table, target_table, filtered,
                            restore_user, *rows, *held, sums)) {
        return merge_result::not_restored;
    }
    return merge_result::restored;
}

} // namespace fenvara
