#include "record_rows.h"

#include "number_text.h"
#include "whole_number.h"

#include <QHashFunctions>
#include <algorithm>
#include <bit>
#include <cmath>
#include <numeric>
#include <utility>

namespace fenvara {

namespace {

// The first block of cells is small, since most results are a row or a few; every later block
// takes a fixed number of rows.
constexpr int first_block_rows = 64;
constexpr int later_block_rows = 4096;
constexpr qsizetype first_text_block = 4096;
constexpr qsizetype largest_text_block = qsizetype{1} << 20;

struct block_position {
    std::size_t block;
    std::size_t row;
};

block_position position_of(int row) {
    if (row < first_block_rows) {
        return {0, static_cast<std::size_t>(row)};
    }
    const int later = row - first_block_rows;
    return {1 + static_cast<std::size_t>(later / later_block_rows),
            static_cast<std::size_t>(later % later_block_rows)};
}

} // namespace

record_rows::record_rows(record_rows&& other) noexcept
    : m_field_count(std::exchange(other.m_field_count, 0)),
      m_row_count(std::exchange(other.m_row_count, 0)), m_decoder(std::move(other.m_decoder)),
      m_cell_blocks(std::move(other.m_cell_blocks)),
      m_next_cell(std::exchange(other.m_next_cell, nullptr)),
      m_text_blocks(std::move(other.m_text_blocks)),
      m_text_end(std::exchange(other.m_text_end, nullptr)),
      m_text_left(std::exchange(other.m_text_left, 0)), m_order(std::move(other.m_order)) {
    other.m_cell_blocks.clear();
    other.m_text_blocks.clear();
    other.m_order.clear();
}

record_rows& record_rows::operator=(record_rows&& other) noexcept {
    if (this != &other) {
        record_rows taken(std::move(other));
        std::swap(m_field_count, taken.m_field_count);
        std::swap(m_row_count, taken.m_row_count);
        std::swap(m_decoder, taken.m_decoder);
        std::swap(m_cell_blocks, taken.m_cell_blocks);
        std::swap(m_next_cell, taken.m_next_cell);
        std::swap(m_text_blocks, taken.m_text_blocks);
        std::swap(m_text_end, taken.m_text_end);
        std::swap(m_text_left, taken.m_text_left);
        std::swap(m_order, taken.m_order);
    }
    return *this;
}

void record_rows::begin_row() {
    ++m_row_count;
    if (m_field_count <= 0) {
        return;
    }
    const block_position at = position_of(m_row_count - 1);
    const auto fields = static_cast<std::size_t>(m_field_count);
    if (at.row == 0) {
        const int rows = at.block == 0 ? first_block_rows : later_block_rows;
        m_cell_blocks.push_back(
            std::make_unique_for_overwrite<cell[]>(static_cast<std::size_t>(rows) * fields));
    }
    m_next_cell = &m_cell_blocks.back()[at.row * fields];
}

record_rows::cell& record_rows::next_cell() {
    return *m_next_cell++;
}

void record_rows::append_null() {
    cell& c = next_cell();
    c.type = kind::null;
    c.length = 0;
}

void record_rows::append_integer(qint64 value) {
    cell& c = next_cell();
    c.type = kind::integer;
    c.value.integer = value;
}

void record_rows::append_real(double value) {
    cell& c = next_cell();
    c.type = kind::real;
    c.value.real = value;
}

char16_t* record_rows::text_room(qsizetype characters) {
    if (m_text_left < characters) {
        // Blocks double from a small first one, up to a fixed size; a longer text gets its own.
        const std::size_t doublings = std::min<std::size_t>(m_text_blocks.size(), 8);
        const qsizetype grown = std::min(largest_text_block, first_text_block << doublings);
        const qsizetype size = std::max(grown, characters);
        m_text_blocks.push_back(
            std::make_unique_for_overwrite<char16_t[]>(static_cast<std::size_t>(size)));
        m_text_end = m_text_blocks.back().get();
        m_text_left = size;
    }
    return m_text_end;
}

void record_rows::append_utf8(const char* text, qsizetype bytes) {
    cell& c = next_cell();
    c.type = kind::text;
    c.length = 0;
    c.value.text = nullptr;
    if (bytes <= 0 || text == nullptr) {
        return;
    }
    // A UTF-8 text never has more UTF-16 units than bytes.
    char16_t* const start = text_room(bytes);
    qsizetype used = 0;
    // Dates, card numbers and amounts are plain ASCII, Chinese names and notes well-formed
    // sequences of two or three bytes: both are decoded here, a unit at a time. Anything else (a
    // character beyond the first plane, a malformed sequence) goes to the decoder from there on,
    // which knows every case.
    const auto* const bytes_in = reinterpret_cast<const unsigned char*>(text);
    const auto continues = [](unsigned char byte) {
        return (byte & 0xC0) == 0x80;
    };
    qsizetype read = 0;
    while (read < bytes) {
        const unsigned char lead = bytes_in[read];
        if (lead < 0x80) {
            start[used++] = lead;
            ++read;
        } else if (lead >= 0xC2 && lead < 0xE0 && read + 1 < bytes &&
                   continues(bytes_in[read + 1])) {
            start[used++] =
                static_cast<char16_t>(((lead & 0x1F) << 6) | (bytes_in[read + 1] & 0x3F));
            read += 2;
        } else if (lead >= 0xE0 && lead < 0xF0 && read + 2 < bytes &&
                   continues(bytes_in[read + 1]) && continues(bytes_in[read + 2]) &&
                   // Neither an overlong form nor a lone surrogate.
                   (lead != 0xE0 || bytes_in[read + 1] >= 0xA0) &&
                   (lead != 0xED || bytes_in[read + 1] < 0xA0)) {
            start[used++] =
                static_cast<char16_t>(((lead & 0x0F) << 12) | ((bytes_in[read + 1] & 0x3F) << 6) |
                                      (bytes_in[read + 2] & 0x3F));
            read += 3;
        } else {
            break;
        }
    }
    if (read < bytes) {
        const QChar* const end = m_decoder.appendToBuffer(
            reinterpret_cast<QChar*>(start + used), QByteArrayView(text + read, bytes - read));
        used = end - reinterpret_cast<const QChar*>(start);
    }
    m_text_end += used;
    m_text_left -= used;
    c.value.text = start;
    c.length = static_cast<std::uint32_t>(used);
}

const record_rows::cell& record_rows::stored(int stored_row, int field) const {
    const block_position at = position_of(stored_row);
    return m_cell_blocks[at.block][at.row * static_cast<std::size_t>(m_field_count) +
                                   static_cast<std::size_t>(field)];
}

const record_rows::cell* record_rows::find(int row, int field) const {
    if (row < 0 || row >= m_row_count || field < 0 || field >= m_field_count) {
        return nullptr;
    }
    return &stored(m_order.empty() ? row : m_order[static_cast<std::size_t>(row)], field);
}

namespace {

// Texts compare by character code, as the database's byte order of UTF-8 does: a surrogate pair
// stands above every single unit.
int compare_code_points(QStringView left, QStringView right) {
    const qsizetype common = std::min(left.size(), right.size());
    for (qsizetype i = 0; i < common; ++i) {
        const char16_t a = left[i].unicode();
        const char16_t b = right[i].unicode();
        if (a == b) {
            continue;
        }
        const auto rank = [](char16_t unit) {
            return unit >= 0xD800 && unit < 0xE000 ? static_cast<char32_t>(unit) + 0x10000
                                                   : static_cast<char32_t>(unit);
        };
        return rank(a) < rank(b) ? -1 : 1;
    }
    return left.size() == right.size() ? 0 : (left.size() < right.size() ? -1 : 1);
}

// A whole number against a real, exactly: the nearest real to a large whole number may equal a
// real that the number itself is not.
int compare_whole_with_real(qint64 whole, double real) {
    constexpr double two_to_63 = 9223372036854775808.0;
    if (real < -two_to_63) {
        return 1;
    }
    if (real >= two_to_63) {
        return -1;
    }
    const qint64 truncated = whole_number_of(real);
    if (whole != truncated) {
        return whole < truncated ? -1 : 1;
    }
    const auto widened = static_cast<double>(whole);
    return widened < real ? -1 : (widened > real ? 1 : 0);
}

} // namespace

int record_rows::compare(const cell& a, const cell& b) {
    const auto type_rank = [](const cell& c) {
        return c.type == kind::null ? 0 : (c.type == kind::text ? 2 : 1);
    };
    int order = type_rank(a) - type_rank(b);
    if (order == 0 && a.type != kind::null) {
        if (a.type == kind::text) {
            order = compare_code_points({a.value.text, static_cast<qsizetype>(a.length)},
                                        {b.value.text, static_cast<qsizetype>(b.length)});
        } else if (a.type == kind::integer && b.type == kind::integer) {
            order = a.value.integer < b.value.integer ? -1 : (a.value.integer > b.value.integer);
        } else if (a.type == kind::integer) {
            order = compare_whole_with_real(a.value.integer, b.value.real);
        } else if (b.type == kind::integer) {
            order = -compare_whole_with_real(b.value.integer, a.value.real);
        } else {
            order = a.value.real < b.value.real ? -1 : (a.value.real > b.value.real);
        }
    }
    return order;
}

bool record_rows::before(std::span<const sort_key> keys, int left, int right) const {
    for (const sort_key& key : keys) {
        if (key.field < 0 || key.field >= m_field_count) {
            continue;
        }
        const int order = compare(stored(left, key.field), stored(right, key.field));
        if (order != 0) {
            return key.descending ? order > 0 : order < 0;
        }
    }
    return false;
}

void record_rows::sort(const std::vector<sort_key>& keys) {
    std::vector<int> order(static_cast<std::size_t>(m_row_count));
    for (std::size_t i = 0; i < order.size(); ++i) {
        order[i] = m_order.empty() ? static_cast<int>(i) : m_order[i];
    }
    if (keys.empty()) {
        return;
    }
    const std::span<const sort_key> all(keys);
    const std::span<const sort_key> first = all.first(1);
    const std::span<const sort_key> rest = all.subspan(1);
    // A stable insertion sort by the first key: rows that stand only a few places from their own
    // cost a few steps each. Past a budget of steps the rows are far from their order, and the
    // rows are ranked by the first key's distinct values instead, which costs a few steps a row
    // however they lie. Rows that tie keep their order either way: the insertion sort moves a row
    // only past rows that come strictly after it, and the ranking counts rows into place in the
    // order they came.
    const std::size_t budget = order.size() + 64;
    std::size_t steps = 0;
    bool within_budget = true;
    for (std::size_t i = 1; i < order.size() && within_budget; ++i) {
        const int moving = order[i];
        std::size_t at = i;
        while (at > 0 && before(first, moving, order[at - 1])) {
            order[at] = order[at - 1];
            --at;
            if (++steps > budget) {
                within_budget = false;
                break;
            }
        }
        order[at] = moving;
    }
    std::vector<int> ranks; // of the first key, at each place, once ranked
    if (!within_budget) {
        // Moved into the first key's order, the rows are read side by side from here on, by the
        // sort of the runs below as by every reader after it.
        lay_out_in_order(order_by_ranks(keys.front(), ranks));
        std::iota(order.begin(), order.end(), 0);
    }
    if (!rest.empty()) {
        order_runs_by_rest(order, ranks, first, rest);
    }
    if (within_budget) {
        m_order = std::move(order);
    } else {
        // Each row now stands within its run: a short move, and no reader needs the order after.
        lay_out_in_order(order);
    }
}

void record_rows::lay_out_in_order(const std::vector<int>& order) {
    const auto fields = static_cast<std::size_t>(m_field_count);
    if (fields == 0) {
        m_order = order;
        return;
    }
    // Each cycle of the order is followed once: the row at its start is held aside, every other
    // row moves into the place that asks for it, and the held row takes the last place. The rows
    // a few steps ahead on the cycle are asked for early, so that their fetches overlap.
    constexpr int look_ahead = 8;
    const auto row_at = [this, fields](int row) {
        const block_position at = position_of(row);
        return &m_cell_blocks[at.block][at.row * fields];
    };
    std::vector<cell> held(fields);
    std::vector<bool> placed(order.size(), false);
    for (std::size_t start = 0; start < order.size(); ++start) {
        if (placed[start]) {
            continue;
        }
        placed[start] = true;
        const int first = static_cast<int>(start);
        if (order[start] == first) {
            continue;
        }
        std::copy_n(row_at(first), fields, held.begin());
        int ahead = first;
        for (int step = 0; step < look_ahead && (step == 0 || ahead != first); ++step) {
            ahead = order[static_cast<std::size_t>(ahead)];
        }
        int place = first;
        for (;;) {
            const int from = order[static_cast<std::size_t>(place)];
            if (from == first) {
                std::copy_n(held.begin(), fields, row_at(place));
                break;
            }
            if (ahead != first) {
                const char* bytes = reinterpret_cast<const char*>(row_at(ahead));
                for (std::size_t offset = 0; offset < fields * sizeof(cell); offset += 64) {
                    __builtin_prefetch(bytes + offset);
                }
                ahead = order[static_cast<std::size_t>(ahead)];
            }
            std::copy_n(row_at(from), fields, row_at(place));
            placed[static_cast<std::size_t>(from)] = true;
            place = from;
        }
    }
    m_order.clear();
}

void record_rows::order_runs_by_rest(std::vector<int>& order, const std::vector<int>& ranks,
                                     std::span<const sort_key> first,
                                     std::span<const sort_key> rest) const {
    std::vector<sort_key> keys;
    for (const sort_key& key : rest) {
        if (key.field >= 0 && key.field < m_field_count) {
            keys.push_back(key);
        }
    }
    if (keys.empty()) {
        return;
    }
    const auto same_first = [&](std::size_t left, std::size_t right) {
        return ranks.empty() ? !before(first, order[left], order[right])
                             : ranks[left] == ranks[right];
    };
    // A run's cells of the rest keys are copied side by side before it is sorted: its rows may
    // lie anywhere in the result, and a sort that read them there would wait on memory at every
    // comparison instead of once a row.
    std::vector<cell> cells;
    std::vector<std::size_t> members;
    std::vector<int> rows;
    const auto by_rest = [&](std::size_t left, std::size_t right) {
        for (std::size_t k = 0; k < keys.size(); ++k) {
            const int result =
                compare(cells[left * keys.size() + k], cells[right * keys.size() + k]);
            if (result != 0) {
                return keys[k].descending ? result > 0 : result < 0;
            }
        }
        return false;
    };
    std::size_t run = 0;
    while (run < order.size()) {
        std::size_t run_end = run + 1;
        while (run_end < order.size() && same_first(run, run_end)) {
            ++run_end;
        }
        const std::size_t length = run_end - run;
        if (length > 1) {
            cells.resize(length * keys.size());
            members.resize(length);
            rows.resize(length);
            for (std::size_t i = 0; i < length; ++i) {
                for (std::size_t k = 0; k < keys.size(); ++k) {
                    cells[i * keys.size() + k] = stored(order[run + i], keys[k].field);
                }
                members[i] = i;
                rows[i] = order[run + i];
            }
            std::stable_sort(members.begin(), members.end(), by_rest);
            for (std::size_t i = 0; i < length; ++i) {
                order[run + i] = rows[members[i]];
            }
        }
        run = run_end;
    }
}

std::size_t record_rows::hash(const cell& c) {
    // FNV-1a over the value's units or bits: cheap, and enough to spread a book's dates.
    std::uint64_t h = 14695981039346656037ull;
    const auto mix = [&h](std::uint64_t unit) {
        h ^= unit;
        h *= 1099511628211ull;
    };
    switch (c.type) {
    case kind::text:
        for (std::uint32_t i = 0; i < c.length; ++i) {
            mix(c.value.text[i]);
        }
        break;
    case kind::integer:
        mix(static_cast<std::uint64_t>(c.value.integer));
        break;
    case kind::real:
        mix(std::bit_cast<std::uint64_t>(c.value.real));
        break;
    case kind::null:
        break;
    }
    mix(static_cast<std::uint64_t>(c.type));
    return static_cast<std::size_t>(h ^ (h >> 29));
}

bool record_rows::same(const cell& a, const cell& b) {
    if (a.type != b.type) {
        return false;
    }
    switch (a.type) {
    case kind::text:
        return a.length == b.length &&
               std::equal(a.value.text, a.value.text + a.length, b.value.text);
    case kind::integer:
        return a.value.integer == b.value.integer;
    case kind::real:
        return std::bit_cast<std::uint64_t>(a.value.real) ==
               std::bit_cast<std::uint64_t>(b.value.real);
    case kind::null:
        break;
    }
    return true;
}

std::vector<int> record_rows::order_by_ranks(const sort_key& key, std::vector<int>& ranks) const {
    std::vector<int> order(static_cast<std::size_t>(m_row_count));
    for (std::size_t i = 0; i < order.size(); ++i) {
        order[i] = m_order.empty() ? static_cast<int>(i) : m_order[i];
    }
    if (key.field < 0 || key.field >= m_field_count) {
        ranks.assign(order.size(), 0);
        return order;
    }
    // Each distinct value once, as it is stored, found again through an open table of hashes;
    // values that compare equal although stored apart (1 and 1.0) share a rank below.
    std::vector<cell> values;
    std::vector<std::size_t> hashes;
    std::vector<int> buckets(1024, -1);
    const auto place_in_table = [&buckets](std::size_t h, int value) {
        const std::size_t mask = buckets.size() - 1;
        std::size_t at = h & mask;
        while (buckets[at] >= 0) {
            at = (at + 1) & mask;
        }
        buckets[at] = value;
    };
    std::vector<int> value_at(order.size(), 0); // the distinct value of each place of order
    for (std::size_t i = 0; i < order.size(); ++i) {
        const cell& c = stored(order[i], key.field);
        const std::size_t h = hash(c);
        const std::size_t mask = buckets.size() - 1;
        std::size_t at = h & mask;
        int found = -1;
        for (; buckets[at] >= 0; at = (at + 1) & mask) {
            const auto v = static_cast<std::size_t>(buckets[at]);
            if (hashes[v] == h && same(values[v], c)) {
                found = buckets[at];
                break;
            }
        }
        if (found < 0) {
            found = static_cast<int>(values.size());
            values.push_back(c);
            hashes.push_back(h);
            if (values.size() * 2 > buckets.size()) {
                buckets.assign(buckets.size() * 2, -1);
                for (std::size_t v = 0; v < values.size(); ++v) {
                    place_in_table(hashes[v], static_cast<int>(v));
                }
            } else {
                buckets[at] = found;
            }
        }
        value_at[i] = found;
    }

    const auto comes_before = [&key](const cell& left, const cell& right) {
        const int result = compare(left, right);
        return key.descending ? result > 0 : result < 0;
    };
    std::vector<int> sorted_values(values.size());
    std::iota(sorted_values.begin(), sorted_values.end(), 0);
    std::sort(sorted_values.begin(), sorted_values.end(), [&](int left, int right) {
        return comes_before(values[static_cast<std::size_t>(left)],
                            values[static_cast<std::size_t>(right)]);
    });
    std::vector<int> rank_of_value(values.size(), 0);
    int rank = 0;
    for (std::size_t v = 0; v < sorted_values.size(); ++v) {
        const auto current = static_cast<std::size_t>(sorted_values[v]);
        if (v > 0 &&
            comes_before(values[static_cast<std::size_t>(sorted_values[v - 1])], values[current])) {
            ++rank;
        }
        rank_of_value[current] = rank;
    }

    // Counted into place by rank, in the order they came: rows that tie keep theirs.
    std::vector<int> starts(static_cast<std::size_t>(rank) + 2, 0);
    for (const int value : value_at) {
        ++starts[static_cast<std::size_t>(rank_of_value[static_cast<std::size_t>(value)]) + 1];
    }
    for (std::size_t r = 1; r < starts.size(); ++r) {
        starts[r] += starts[r - 1];
    }
    std::vector<int> ranked(order.size());
    ranks.assign(order.size(), 0);
    for (std::size_t i = 0; i < order.size(); ++i) {
        const int r = rank_of_value[static_cast<std::size_t>(value_at[i])];
        const auto place = static_cast<std::size_t>(starts[static_cast<std::size_t>(r)]++);
        ranked[place] = order[i];
        ranks[place] = r;
    }
    return ranked;
}

QString record_rows::text(int row, int field) const {
    const cell* c = find(row, field);
    if (c == nullptr) {
        return {};
    }
    switch (c->type) {
    case kind::text:
        return QString(reinterpret_cast<const QChar*>(c->value.text), c->length);
    case kind::integer:
        return QString::number(c->value.integer);
    case kind::real:
        return number_text(c->value.real);
    case kind::null:
        break;
    }
    return {};
}

QStringView record_rows::text_view(int row, int field) const {
    const cell* c = find(row, field);
    if (c == nullptr || c->type != kind::text) {
        return {};
    }
    return {c->value.text, static_cast<qsizetype>(c->length)};
}

float record_rows::real(int row, int field) const {
    const cell* c = find(row, field);
    float number = 0.0f;
    if (c == nullptr) {
        return number;
    }
    switch (c->type) {
    case kind::real:
        number = static_cast<float>(c->value.real);
        break;
    case kind::integer:
        number = static_cast<float>(c->value.integer);
        break;
    case kind::text:
        number = QStringView(c->value.text, c->length).toFloat();
        break;
    case kind::null:
        break;
    }
    // A stored infinity, or a real too large for 32 bits, must not run into a balance.
    return std::isfinite(number) ? number : 0.0f;
}

double record_rows::number(int row, int field) const {
    const cell* c = find(row, field);
    if (c == nullptr) {
        return 0.0;
    }
    switch (c->type) {
    case kind::real:
        return c->value.real;
    case kind::integer:
        return static_cast<double>(c->value.integer);
    case kind::text:
        return QStringView(c->value.text, c->length).toDouble();
    case kind::null:
        break;
    }
    return 0.0;
}

qint64 record_rows::integer(int row, int field) const {
    const cell* c = find(row, field);
    if (c == nullptr) {
        return 0;
    }
    switch (c->type) {
    case kind::integer:
        return c->value.integer;
    case kind::real:
        return whole_number_of(c->value.real);
    case kind::text:
        return QStringView(c->value.text, c->length).toLongLong();
    case kind::null:
        break;
    }
    return 0;
}

} // namespace fenvara
