#include "record_rows.h"

#include "number_text.h"

#include <algorithm>
#include <cmath>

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

void record_rows::begin_row() {
    if (m_field_count <= 0) {
        ++m_row_count;
        return;
    }
    const block_position at = position_of(m_row_count);
    if (at.row == 0) {
        const int rows = at.block == 0 ? first_block_rows : later_block_rows;
        m_cell_blocks.push_back(std::make_unique_for_overwrite<cell[]>(
            static_cast<std::size_t>(rows) * static_cast<std::size_t>(m_field_count)));
    }
    ++m_row_count;
    m_cells_in_row = 0;
}

record_rows::cell& record_rows::next_cell() {
    const block_position at = position_of(m_row_count - 1);
    cell& next = m_cell_blocks[at.block][at.row * static_cast<std::size_t>(m_field_count) +
                                         static_cast<std::size_t>(m_cells_in_row)];
    ++m_cells_in_row;
    return next;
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
    const QChar* const end =
        m_decoder.appendToBuffer(reinterpret_cast<QChar*>(start), QByteArrayView(text, bytes));
    const qsizetype used = end - reinterpret_cast<const QChar*>(start);
    m_text_end += used;
    m_text_left -= used;
    c.value.text = start;
    c.length = static_cast<std::uint32_t>(used);
}

const record_rows::cell* record_rows::find(int row, int field) const {
    if (row < 0 || row >= m_row_count || field < 0 || field >= m_field_count) {
        return nullptr;
    }
    const block_position at = position_of(row);
    return &m_cell_blocks[at.block][at.row * static_cast<std::size_t>(m_field_count) +
                                    static_cast<std::size_t>(field)];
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

qint64 record_rows::integer(int row, int field) const {
    const cell* c = find(row, field);
    if (c == nullptr) {
        return 0;
    }
    switch (c->type) {
    case kind::integer:
        return c->value.integer;
    case kind::real:
        return static_cast<qint64>(c->value.real);
    case kind::text:
        return QStringView(c->value.text, c->length).toLongLong();
    case kind::null:
        break;
    }
    return 0;
}

} // namespace fenvara
