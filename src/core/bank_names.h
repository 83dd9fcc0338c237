#pragma once

#include <QString>

namespace fenvara {

// The book's 银行 column holds 8 characters, the card list's and the bank movements' 10: a bank
// name that is written into the book (an entry, a card payment, the mirror row of a cash-side
// movement) must fit the narrowest, and a longer one is refused with a word, never cut.
constexpr int ledger_bank_length = 8;
// The width of 银行 in the card list and the bank movements.
constexpr int bank_list_length = 10;

// Whether the book's 银行 column holds the name, counted in characters as the database counts.
bool fits_ledger_bank(const QString& bank);

// Why a longer name is refused.
QString bank_name_too_long(const QString& bank);

} // namespace fenvara
