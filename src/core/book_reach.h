#pragma once

#include <QtGlobal>
#include <optional>

namespace fenvara {

struct app_context;

// A ledger row's amounts in whole cents, as the ledger grid sums them.
struct ledger_amounts {
    qint64 income = 0;
    qint64 expense = 0;
    // A card payment's expense leaves the cash untouched: the grid sums only its income.
    bool card_payment = false;
};

// How far the running totals of an operator's book can reach. The ledger grid sums the income, the
// expense and the cash balance row by row in the order of its view, and a new row may land
// anywhere in that order. So the book is held to the most that its rows can bring in (incomes
// above nothing, expenses below nothing) and the most that they can take out (the other way
// round): together these bound every running total in every order. A book within the range of
// amounts this way is summed whole in every view, and its balance reaches the cash table.
class book_reach {
public:
    void add(const ledger_amounts& row) { change(row, 1); }
    void remove(const ledger_amounts& row) { change(row, -1); }
    // Whether no running total of the book can leave the range of amounts that the book holds.
    bool within_range() const;

private:
    void change(const ledger_amounts& row, qint64 sign);

    qint64 m_in = 0;
    qint64 m_out = 0;
    // Set for good once a reach leaves 64 bits: such a book is out of range whatever follows.
    bool m_overflow = false;
};

// What one read of the operator's book gives: its reach, and its cash sum, the sum of 结余 over
// its rows whose 消费方式 is set and is not 刷卡消费, in whole cents (a missing 结余 reads 0);
// no cash sum when a partial sum leaves the range of amounts.
struct book_totals {
    book_reach reach;
    std::optional<qint64> cash_sum;
};

// The operator's rows of the current ledger table, read once on the shared record set; nothing
// when they cannot be read.
std::optional<book_totals> read_book_totals(app_context& ctx);

// The reach alone, from the same read.
std::optional<book_reach> read_book_reach(app_context& ctx);

// The reach of the operator's book held through a run that lets other windows work between its
// rows: a save in the entry window, a deposit or a restore may change the book meanwhile, and no
// row may be tested against what the book was before. The reach is read again whenever a statement
// on the shared connection has changed rows since it was read, except the run's own writes, whose
// changes the run puts into the reach itself; a run that nothing disturbs reads the book once.
class held_book_reach {
public:
    explicit held_book_reach(app_context& ctx) : m_ctx(ctx) {}

    // The reach as the book stands now; nothing when the book cannot be read.
    book_reach* current();
    // The run's own write has succeeded, and the reach holds its change already.
    void own_write_done();

private:
    app_context& m_ctx;
    std::optional<book_reach> m_reach;
    // The shared connection's count of changed rows when the reach last matched the book.
    int m_changes_seen = 0;
};

} // namespace fenvara
