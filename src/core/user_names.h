#pragma once

#include "platform/settings.h"

#include <QString>
#include <optional>

namespace fenvara {

// The one rule on an account's name. Every door that writes a name to the user table (the accounts
// window, the restore) asks it, so no door takes a name that another refuses; the login asks the
// part of it that decides whether the account can have its tables.

// What keeps a name from being an account's.
enum class user_name_fault {
    empty,
    // A NUL, an escape or any other control character: nothing a person types, and a NUL would
    // make a table name that the database reads cut short, the table of another account.
    control_character,
    // Only combining marks, or characters that show as a blank (a Hangul filler, a braille
    // blank): the name would show as nothing, or as a stray accent, in every list.
    no_visible_character,
    // Per-user table mode only: SQLite keeps the tables whose names begin with sqlite_ (letter
    // case aside) for itself, so such an account could never have its own.
    reserved_table_name,
};

// The form an account's name is stored and compared in: without blanks, format characters and
// every other code point that Unicode calls default-ignorable (variation selectors, the combining
// grapheme joiner, the Hangul fillers), so that no two accounts look alike.
QString stored_user_name(const QString& typed);

// Why the name, in its stored form, cannot be an account's under the table mode; nothing when it
// can.
std::optional<user_name_fault> user_name_fault_of(const QString& typed, table_mode mode);

// Whether the tables of an account whose operator name this is would be ones that SQLite keeps
// for itself under the table mode, so that the account cannot have any.
bool names_reserved_tables(const QString& operator_name, table_mode mode);

// What the user is told when a name is refused for the fault.
QString user_name_refusal(user_name_fault fault);

// What makes two names one account: their stored forms in Unicode's compatibility form (NFKC),
// letter case aside. Full-width Ｂｏｂ is Bob, an é composed or written as e and an accent is one
// é, and Bob and bob would share one set of tables, as the database takes a table name in any
// letter case.
QString user_name_identity(const QString& name);

} // namespace fenvara
