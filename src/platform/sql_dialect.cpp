/*
 * Translates the program's statements into SQLite's. A CREATE TABLE is parsed by small readers
 * that take a keyword, an identifier in any quoting, and the column list split at top-level
 * commas. Each column is rewritten on its own, and the first COUNTER column is reported so that
 * autonumber_statements can give that table its counter row and triggers. Anything that does not
 * parse as CREATE TABLE name ( ... ) comes back unchanged.
 */
#include "sql_dialect.h"

#include "sql_identifier.h"

#include <QRegularExpression>

namespace fenvara {

namespace {

// Reads one identifier at pos (bracketed, double-quoted, back-quoted or bare) and returns its
// unquoted text; pos moves past it. An empty result means there was none.
QString read_identifier(const QString& text, qsizetype& pos) {
    while (pos < text.size() && text[pos].isSpace()) {
        ++pos;
    }
    if (pos >= text.size()) {
        return {};
    }
    const QChar open = text[pos];
    if (open == u'[' || open == u'`') {
        const QChar close = open == u'[' ? QChar(u']') : QChar(u'`');
        // The name runs to the first closing character; an unclosed bracket or back-quote yields
        // an empty name, with pos left at the opening character.
        const qsizetype end = text.indexOf(close, pos + 1);
        if (end < 0) {
            return {};
        }
        QString name = text.mid(pos + 1, end - pos - 1);
        pos = end + 1;
        return name;
    }
    if (open == u'"') {
        QString name;
        qsizetype i = pos + 1;
        while (i < text.size()) {
            if (text[i] == u'"') {
                // A doubled quote inside is one quote, so "a""b" gives a"b; text with no closing
                // quote gives an empty name.
                if (i + 1 < text.size() && text[i + 1] == u'"') {
                    name += u'"';
                    i += 2;
                    continue;
                }
                pos = i + 1;
                return name;
            }
            name += text[i++];
        }
        return {};
    }
    // A bare name stops at whitespace, a parenthesis or a comma, so CREATE TABLE t(a INT) reads t
    // even with no space before the parenthesis.
    const qsizetype start = pos;
    while (pos < text.size() && !text[pos].isSpace() && text[pos] != u'(' && text[pos] != u',' &&
           text[pos] != u')') {
        ++pos;
    }
    return text.mid(start, pos - start);
}

bool read_keyword(const QString& text, qsizetype& pos, QStringView keyword) {
    while (pos < text.size() && text[pos].isSpace()) {
        ++pos;
    }
    if (QStringView(text).mid(pos, keyword.size()).compare(keyword, Qt::CaseInsensitive) != 0) {
        return false;
    }
    const qsizetype after = pos + keyword.size();
    // The keyword must end at whitespace or at the end of the text, so table does not match
    // tables.
    if (after < text.size() && !text[after].isSpace()) {
        return false;
    }
    pos = after;
    return true;
}

// Splits a column list at the commas that stand outside parentheses and quotes.
QStringList split_top_level(const QString& body) {
    QStringList parts;
    int depth = 0;
    QChar quote;
    qsizetype start = 0;
    for (qsizetype i = 0; i < body.size(); ++i) {
        const QChar c = body[i];
        // Inside a quote only its closing character counts, so the commas in 'a,b' or [x,y] are
        // kept.
        if (!quote.isNull()) {
            if (c == quote || (quote == u'[' && c == u']')) {
                quote = QChar();
            }
            continue;
        }
        if (c == u'\'' || c == u'"' || c == u'`' || c == u'[') {
            quote = c;
        } else if (c == u'(') {
            ++depth;
        } else if (c == u')') {
            --depth;
        } else if (c == u',' && depth == 0) {
            parts << body.mid(start, i - start);
            start = i + 1;
        }
    }
    parts << body.mid(start);
    return parts;
}

bool is_table_constraint(const QString& word) {
    static const QStringList keywords{"constraint", "primary", "unique", "check", "foreign"};
    return keywords.contains(word, Qt::CaseInsensitive);
}

struct column_translation {
    QString definition;
    std::optional<std::pair<qint64, qint64>> counter;
};

column_translation translate_column(const QString& definition) {
    qsizetype pos = 0;
    const QString name = read_identifier(definition, pos);
    // A part with no readable name, or a table constraint, is kept as written apart from trimming,
    // and carries no counter.
    if (name.isEmpty() || is_table_constraint(name)) {
        return {definition.trimmed(), std::nullopt};
    }
    QString rest = definition.mid(pos).trimmed();
    column_translation result;

    static const QRegularExpression counter_type(
        QStringLiteral(R"(^COUNTER\s*\(\s*(\d+)\s*,\s*(\d+)\s*\))"),
        QRegularExpression::CaseInsensitiveOption);
    // Matched only at the start of the type: COUNTER(1000, 5) PRIMARY KEY gives seed 1000, step 5
    // and the type INT PRIMARY KEY.
    if (const auto match = counter_type.match(rest); match.hasMatch()) {
        result.counter = std::pair{match.captured(1).toLongLong(), match.captured(2).toLongLong()};
        // INT, not INTEGER: the key must not become SQLite's rowid, which would hand out its own
        // numbers before the trigger could give the counter's.
        rest = QStringLiteral("INT") + rest.mid(match.capturedLength());
    }

    static const QRegularExpression varchar_type(QStringLiteral(R"(^varchar\s*\(\s*(\d+)\s*\))"),
                                                 QRegularExpression::CaseInsensitiveOption);
    QString limit;
    // Runs after the COUNTER rewrite, so a counter column never gets a limit; varchar(50) keeps
    // its type and gains CHECK (length("name") <= 50).
    if (const auto match = varchar_type.match(rest); match.hasMatch()) {
        limit = QStringLiteral(" CHECK (length(%1) <= %2)")
                    .arg(quote_identifier(name), match.captured(1));
    }
    result.definition = quote_identifier(name) + u' ' + rest + limit;
    return result;
}

} // namespace

translated_statement translate_statement(const QString& statement) {
    const QString text = statement.trimmed();
    qsizetype pos = 0;
    // CREATE TABLE IF NOT EXISTS t (...) comes back unchanged, since IF is read as the name and no
    // parenthesis follows it.
    if (!read_keyword(text, pos, u"create") || !read_keyword(text, pos, u"table")) {
        return {statement, std::nullopt};
    }
    const QString table = read_identifier(text, pos);
    while (pos < text.size() && text[pos].isSpace()) {
        ++pos;
    }
    // The column list must open right after the name, and the statement must end with the
    // parenthesis that closes it; the body is what lies between.
    if (table.isEmpty() || pos >= text.size() || text[pos] != u'(' || !text.endsWith(u')')) {
        return {statement, std::nullopt};
    }
    const QString body = text.mid(pos + 1, text.size() - pos - 2);

    translated_statement result;
    QStringList columns;
    for (const QString& part : split_top_level(body)) {
        qsizetype name_pos = 0;
        const QString column_name = read_identifier(part, name_pos);
        column_translation column = translate_column(part);
        // Only the first COUNTER column becomes the autonumber; any later one is still typed INT
        // but gets no counter and no trigger.
        if (column.counter && !result.autonumber) {
            result.autonumber = autonumber_column{table, column_name, column.counter->first,
                                                  column.counter->second};
        }
        columns << column.definition;
    }
    result.sql =
        QStringLiteral("CREATE TABLE %1 (%2)").arg(quote_identifier(table), columns.join(u", "));
    return result;
}

QStringList autonumber_statements(const autonumber_column& counter) {
    const QString table = quote_identifier(counter.table);
    const QString column = quote_identifier(counter.column);
    const QString key = quote_literal(counter.table);
    const QString counters = quote_identifier(autonumber_table);
    // INSERT OR REPLACE sets the row back to the seed whenever the table is made again. With seed
    // 1 and step 1, a row with no number gets 1 and the counter moves to 2; a row given 10 moves
    // it to 11; the next row with none gets 11.
    return {
        QStringLiteral("CREATE TABLE IF NOT EXISTS %1 (table_name TEXT COLLATE NOCASE PRIMARY KEY, "
                       "next_value INTEGER NOT NULL, step INTEGER NOT NULL)")
            .arg(counters),
        QStringLiteral(
            "INSERT OR REPLACE INTO %1 (table_name, next_value, step) VALUES (%2, %3, %4)")
            // One multi-argument arg(): a "%1" inside a table name must stay text.
            .arg(counters, key, QString::number(counter.seed), QString::number(counter.step)),
        // The two trigger names part right after the shared prefix ("new_" / "given_"), so no
        // table's name can make one of its triggers collide with another table's.
        QStringLiteral(
            "CREATE TRIGGER %1 AFTER INSERT ON %2 FOR EACH ROW WHEN NEW.%3 IS NULL BEGIN "
            "UPDATE %2 SET %3 = (SELECT next_value FROM %4 WHERE table_name = %5) "
            "WHERE rowid = NEW.rowid; "
            "UPDATE %4 SET next_value = next_value + step WHERE table_name = %5; END")
            .arg(quote_identifier(autonumber_table + QStringLiteral("_new_") + counter.table),
                 table, column, counters, key),
        // A row that brings its own number moves the counter past it, so the next automatic
        // number cannot collide with it.
        QStringLiteral("CREATE TRIGGER %1 AFTER INSERT ON %2 FOR EACH ROW WHEN NEW.%3 IS NOT NULL "
                       "BEGIN UPDATE %4 SET next_value = NEW.%3 + step "
                       "WHERE table_name = %5 AND next_value < NEW.%3 + step; END")
            .arg(quote_identifier(autonumber_table + QStringLiteral("_given_") + counter.table),
                 table, column, counters, key),
    };
}

// The name is given NOCASE so that catalogue lookups match in any letter case. ESCAPE '!' makes
// the _ literal, so only names beginning sqlite_ are left out, and the counter table is left out
// by name.
QString catalogue_view_statement() {
    return QStringLiteral(
               "CREATE TEMP VIEW IF NOT EXISTS MSysObjects AS "
               "SELECT name COLLATE NOCASE AS name, 1 AS type, 0 AS flags FROM main.sqlite_master "
               "WHERE type = 'table' AND name NOT LIKE 'sqlite!_%' ESCAPE '!' AND name <> %1")
        .arg(quote_literal(autonumber_table));
}

} // namespace fenvara
