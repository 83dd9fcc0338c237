#pragma once

#include <QString>
#include <QStringDecoder>
#include <QtGlobal>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace fenvara {

// The rows of one result, held compactly: a cell of 16 bytes per field, and the texts side by side
// in large blocks of UTF-16 that never move, so that a book of a million rows costs a few hundred
// bytes a row and one allocation per block instead of one per text. Rows are appended while the
// statement is stepped, when their number is not known yet, so cells too go into blocks: nothing
// is copied as they grow and no block is kept larger than it needs to be but the last.
//
// A NULL field, a field that is not there and a row beyond the last read as "" or 0.
class record_rows {
public:
    record_rows() = default;
    // A record_rows moved from holds no rows: its counts go with the cells they count.
    record_rows(record_rows&& other) noexcept;
    record_rows& operator=(record_rows&& other) noexcept;
    record_rows(const record_rows&) = delete;
    record_rows& operator=(const record_rows&) = delete;

    explicit record_rows(int field_count) : m_field_count(field_count) {}

    int row_count() const { return m_row_count; }
    int field_count() const { return m_field_count; }

    // Appending: begin a row, then one call per field in order.
    void begin_row();
    void append_null();
    void append_integer(qint64 value);
    void append_real(double value);
    void append_utf8(const char* text, qsizetype bytes);

    // Puts the rows in the order of the keys, as the database orders values (NULL first, then
    // numbers by value, then texts by character code), keeping the order of rows that tie. Rows
    // that come nearly in order of the first key, as a book's rows come by date, take little more
    // than one pass and a sort of each run of equal first keys; rows far from it, as a restore or
    // a batch add leaves them, little more than two passes.
    struct sort_key {
        int field = -1;
        bool descending = false;
    };
    void sort(const std::vector<sort_key>& keys);

    QString text(int row, int field) const;
    // The text of a text cell without a copy; empty for every other cell.
    QStringView text_view(int row, int field) const;
    // A 32-bit real; a stored infinity, or a real too large for 32 bits, reads as 0.
    float real(int row, int field) const;
    // The stored number with all its 64 bits, as the database holds it (a text is read as a
    // number, an unreadable one as 0); an infinity stays one, for the reader to refuse.
    double number(int row, int field) const;
    // The stored value as a whole number; a real as the database's CAST reads it (whole_number_of).
    qint64 integer(int row, int field) const;

private:
    enum class kind : std::uint8_t { null, integer, real, text };
    struct cell {
        union {
            qint64 integer;
            double real;
            const char16_t* text;
        } value{};
        std::uint32_t length = 0;
        kind type = kind::null;
    };
    static_assert(sizeof(cell) == 16);

    cell& next_cell();
    const cell* find(int row, int field) const;
    const cell& stored(int stored_row, int field) const;
    // Below 0, 0 or above 0 as a comes before, ties with or comes after b in ascending order.
    static int compare(const cell& a, const cell& b);
    // Whether two cells hold the same value stored alike, and a hash that agrees with it.
    static bool same(const cell& a, const cell& b);
    static std::size_t hash(const cell& c);
    bool before(std::span<const sort_key> keys, int left, int right) const;
    // In order of the first key (ranks, when given, hold its rank at each place): each run of
    // places that share it is put in order of the rest, ties kept.
    void order_runs_by_rest(std::vector<int>& order, const std::vector<int>& ranks,
                            std::span<const sort_key> first, std::span<const sort_key> rest) const;
    // The rows in order of one key, ties in their present order, at the cost of one pass over the
    // rows and a sort of the key's distinct values: for rows far from their order, such as a book
    // whose rows were added out of date order. ranks receives the rank of the key's value at each
    // place, equal for values that compare equal.
    std::vector<int> order_by_ranks(const sort_key& key, std::vector<int>& ranks) const;
    // Moves the rows' cells into the order, in place, so that whoever reads the rows in order reads
    // them side by side rather than from all over the result.
    void lay_out_in_order(const std::vector<int>& order);
    char16_t* text_room(qsizetype characters);

    int m_field_count = 0;
    int m_row_count = 0;
    // A U+FEFF at the start of what the decoder is given is a character of the text, never a byte
    // order mark to drop: the decoder sees a text only from the first character that the quick
    // path of append_utf8 leaves to it.
    QStringDecoder m_decoder{QStringConverter::Utf8, QStringConverter::Flag::Stateless |
                                                         QStringConverter::Flag::ConvertInitialBom};
    std::vector<std::unique_ptr<cell[]>> m_cell_blocks;
    cell* m_next_cell = nullptr;
    std::vector<std::unique_ptr<char16_t[]>> m_text_blocks;
    char16_t* m_text_end = nullptr;
    qsizetype m_text_left = 0;
    // After a sort: the stored row shown at each place.
    std::vector<int> m_order;
};

} // namespace fenvara
