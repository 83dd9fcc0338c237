#pragma once

#include <QString>
#include <QtGlobal>
#include <array>
#include <optional>

namespace fenvara {

struct app_context;

// A bank movement's amounts in whole cents, as the deposit window sums them.
struct card_amounts {
    qint64 deposit = 0;    // 存款
    qint64 withdrawal = 0; // 取款
    qint64 balance = 0;    // 结余
};

// How far the sums of a card's movements can reach. The deposit window sums the deposits, the
// withdrawals and the balance of the card's rows of every operator in whatever order the rows
// come, so each of the three columns is held to the most that its amounts above nothing can add
// up to, and to the most that those below nothing can: together these bound every partial sum in
// every order. A card within the range this way is summed whole in every view, and its balance
// can be tested.
class card_reach {
public:
    void add(const card_amounts& row) { change(row, 1); }
    void remove(const card_amounts& row) { change(row, -1); }
    // Whether no sum of the card can leave the range of amounts that the book holds.
    bool within_range() const;

private:
    void change(const card_amounts& row, qint64 sign);
    void change_column(std::size_t column, qint64 amount, qint64 sign);

    // Per column, the amounts above nothing, then the size of those below.
    std::array<qint64, 6> m_reach{};
    // Set for good once a reach leaves 64 bits.
    bool m_overflow = false;
};

// Every operator's movements of the card in the current bank movement table, read once on the
// shared record set; nothing when they cannot be read.
std::optional<card_reach> read_card_reach(app_context& ctx, const QString& card);

} // namespace fenvara
