#include "backup_merge.h"

#include "core/app_context.h"
#include "core/spaces.h"
#include "platform/number_text.h"
#include "platform/sql_identifier.h"

#include <QCoreApplication>
#include <QLabel>
#include <QProgressBar>
#include <algorithm>
#include <bit>
#include <cstdint>
#include <unordered_set>
#include <vector>

namespace fenvara {

namespace {

enum class cleaner { every_space, trim };

struct text_field {
    QString column;
    cleaner clean;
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
        {{QStringLiteral("日期"), every_space},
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
        {{QStringLiteral("日期"), trim},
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

bool is_space(QChar c) {
    return c == u' ' || c == QChar(0x3000);
}

// The outer blanks gone, the inner ones kept; the same blanks as remove_all_spaces.
QString trim_spaces(const QString& text) {
    qsizetype first = 0;
    qsizetype last = text.size();
    while (first < last && is_space(text[first])) {
        ++first;
    }
    while (last > first && is_space(text[last - 1])) {
        --last;
    }
    return text.mid(first, last - first);
}

QString cleaned(const QString& text, cleaner clean) {
    return clean == cleaner::every_space ? remove_all_spaces(text) : trim_spaces(text);
}

// The compared values themselves, so no two different rows can meet in one key. Amounts compare
// as exact 32-bit values; -0 and +0 are one value, as a float comparison has them.
struct merge_key {
    std::vector<QString> texts;
    std::vector<std::uint32_t> amounts;
    bool operator==(const merge_key&) const = default;
};

struct merge_key_hash {
    std::size_t operator()(const merge_key& key) const {
        std::size_t seed = 0;
        for (const QString& text : key.texts) {
            seed = qHash(text, seed);
        }
        for (const std::uint32_t bits : key.amounts) {
            seed = qHash(bits, seed);
        }
        return seed;
    }
};

std::uint32_t amount_bits(float value) {
    return value == 0.0F ? 0U : std::bit_cast<std::uint32_t>(value);
}

struct cleaned_row {
    std::vector<QString> texts;
    std::vector<float> amounts;
    std::vector<QString> extra_texts;
};

// The field positions of one result, looked up once per query.
struct field_positions {
    std::vector<int> texts;
    std::vector<int> amounts;
    std::vector<int> extra_texts;
};

field_positions positions_of(const record_set& rows, const kind_rules& rules) {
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

cleaned_row read_row(const record_set& rows, const kind_rules& rules,
                     const field_positions& positions) {
    cleaned_row row;
    for (std::size_t i = 0; i < rules.texts.size(); ++i) {
        row.texts.push_back(cleaned(rows.read_text(positions.texts[i]), rules.texts[i].clean));
    }
    for (const int position : positions.amounts) {
        row.amounts.push_back(rows.read_real(position));
    }
    for (std::size_t i = 0; i < rules.extra_texts.size(); ++i) {
        row.extra_texts.push_back(
            cleaned(rows.read_text(positions.extra_texts[i]), rules.extra_texts[i].clean));
    }
    return row;
}

merge_key key_of(backup_table_kind kind, const cleaned_row& row) {
    merge_key key{row.texts, {}};
    // A backup user whose name differs from a held one only in blanks is the held user: a name
    // such as "系统 管理员" must not become a second administrator.
    if (kind == backup_table_kind::users) {
        key.texts.front() = remove_all_spaces(key.texts.front());
    }
    key.amounts.reserve(row.amounts.size());
    for (const float amount : row.amounts) {
        key.amounts.push_back(amount_bits(amount));
    }
    return key;
}

// Income minus expense (or deposit minus withdrawal) in double precision, to 2 decimals.
float net_amount(float in, float out) {
    return to_2_decimals(static_cast<float>(static_cast<double>(in) - static_cast<double>(out)));
}

void write_cash_row(app_context& ctx, const QString& target, const QString& operator_name,
                    float balance) {
    record_set count;
    count.attach(ctx.数据库连接1);
    qint64 rows = 0;
    if (count.open(QStringLiteral("select count(*) as [数量] from %1 where [操作员]=?")
                       .arg(quote_identifier(target)),
                   {operator_name})) {
        count.move_first();
        rows = count.read_int(QStringLiteral("数量"));
    }
    count.close();
    if (rows == 0) {
        ctx.数据库连接1.execute(QStringLiteral("insert into %1 ([结余],[操作员]) values (?,?)")
                                    .arg(quote_identifier(target)),
                                {real32{balance}, operator_name});
    } else {
        ctx.数据库连接1.execute(
            QStringLiteral("update %1 set [结余]=? where [操作员]=?").arg(quote_identifier(target)),
            {real32{balance}, operator_name});
    }
}

// Writes a source row that the target lacks; a statement that fails leaves the row unrestored.
void write_row(app_context& ctx, backup_table_kind kind, const QString& target,
               const QString& written_operator, const cleaned_row& row) {
    const QString table = quote_identifier(target);
    connection& db = ctx.数据库连接1;
    const auto& t = row.texts;
    const auto& a = row.amounts;
    switch (kind) {
    case backup_table_kind::ledger:
        db.execute(QStringLiteral("insert into %1 ([日期],[消费方式],[说明],[收入科目],[支出科目],"
                                  "[银行],[卡号],[操作员],[收入],[支出],[结余]) "
                                  "values (?,?,?,?,?,?,?,?,?,?,?)")
                       .arg(table),
                   {t[0], t[1], t[2], t[3], t[4], t[5], t[6], written_operator, real32{a[0]},
                    real32{a[1]}, real32{net_amount(a[0], a[1])}});
        return;
    case backup_table_kind::users:
        db.execute(QStringLiteral("insert into %1 ([用户名],[密码]) values (?,?)").arg(table),
                   {t[0], row.extra_texts[0]});
        return;
    case backup_table_kind::bank_movements:
        db.execute(QStringLiteral("insert into %1 ([操作员],[日期],[说明],[银行],[卡号],[存款],"
                                  "[取款],[结余]) values (?,?,?,?,?,?,?,?)")
                       .arg(table),
                   {t[4], t[0], t[1], t[2], t[3], real32{a[0]}, real32{a[1]},
                    real32{net_amount(a[0], a[1])}});
        return;
    case backup_table_kind::cash:
        write_cash_row(ctx, target, written_operator, a[0]);
        return;
    case backup_table_kind::income_categories:
        db.execute(QStringLiteral("insert into %1 ([收入科目]) values (?)").arg(table), {t[0]});
        return;
    case backup_table_kind::expense_categories:
        db.execute(QStringLiteral("insert into %1 ([支出科目]) values (?)").arg(table), {t[0]});
        return;
    case backup_table_kind::bank_cards:
        db.execute(
            QStringLiteral("insert into %1 ([地址],[银行],[卡号]) values (?,?,?)").arg(table),
            {t[0], t[1], t[2]});
        return;
    }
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

// Opens every column of a table, only the restore user's rows where the kind asks for it.
bool open_all_rows(record_set& rows, const QString& table, bool filtered,
                   const QString& restore_user) {
    QString query = QStringLiteral("select * from %1").arg(quote_identifier(table));
    if (!filtered) {
        return rows.open(query);
    }
    query += QStringLiteral(" where [操作员]=?");
    return rows.open(query, {restore_user});
}

void show_position(const merge_display& display, int position) {
    if (display.progress != nullptr) {
        // A bar cannot show a position above its maximum; the last row shows it full.
        display.progress->setValue(std::min(position, display.progress->maximum()));
    }
}

} // namespace

void merge_backup_table(app_context& ctx, const merge_display& display, const QString& restore_user,
                        const QString& backup_table, backup_table_kind kind) {
    const kind_rules& rules = rules_of(kind);
    const bool per_user = ctx.login.tables_mode == table_mode::per_user;
    const QString source_table =
        kind == backup_table_kind::users ? plain_table_name(kind) : backup_table;
    const QString target_table = per_user && kind != backup_table_kind::users
                                     ? restore_user + plain_table_name(kind)
                                     : plain_table_name(kind);
    const bool filtered = per_user && rules.filtered_by_operator;

    record_set& source = ctx.记录集2;
    if (!source.open(QStringLiteral("SELECT count(*) AS [数量] FROM msysobjects WHERE name=?"),
                     {source_table})) {
        return;
    }
    source.move_first();
    const qint64 tables = source.read_int(QStringLiteral("数量"));
    source.close();
    if (tables == 0) {
        ctx.ui.message_box(rules.missing_source_message);
        return;
    }

    if (display.status != nullptr) {
        display.status->setText(QStringLiteral("正在恢复") + backup_table + QStringLiteral("： "));
    }
    int position = 1;
    show_position(display, position);

    // A query that cannot be opened counts as one without rows.
    open_all_rows(source, source_table, filtered, restore_user);
    source.move_first();
    record_set& target = ctx.记录集1;
    open_all_rows(target, target_table, filtered, restore_user);
    const int source_count = source.record_count();
    const int target_count = target.record_count();
    if (display.progress != nullptr) {
        display.progress->setMaximum(source_count);
        show_position(display, position);
    }

    // The rows the target held when the call began, each once; rows written below are not added,
    // so equal source rows that the target lacks are all written.
    std::unordered_set<merge_key, merge_key_hash> present;
    present.reserve(static_cast<std::size_t>(target_count));
    const field_positions target_fields = positions_of(target, rules);
    target.move_first();
    for (int i = 0; i < target_count; ++i) {
        present.insert(key_of(kind, read_row(target, rules, target_fields)));
        target.move_next();
    }
    target.close();

    const field_positions source_fields = positions_of(source, rules);
    for (int i = 0; i < source_count; ++i) {
        if (rules.processes_events) {
            QCoreApplication::processEvents();
        }
        // The program ended from the tray meanwhile: the working database is packed and closed.
        if (ctx.ui.program_ended()) {
            break;
        }
        const cleaned_row row = read_row(source, rules, source_fields);
        if (!present.contains(key_of(kind, row))) {
            write_row(ctx, kind, target_table, per_user ? restore_user : source_operator(kind, row),
                      row);
        }
        show_position(display, ++position);
        source.move_next();
    }
    source.close();
}

} // namespace fenvara
