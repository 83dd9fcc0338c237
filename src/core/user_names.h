#pragma once

#include "platform/settings.h"

#include <QString>
#include <optional>

namespace fenvara {

// The one rule on an account's name. Every door that writes a name to the user table (the accounts
// window, the restore) asks it, so no door takes a name that another refuses.

// What keeps a name from being an account's.
enum class user_name_fault {
    empty,
    // A NUL, an escape or any other control character: nothing a person types, and a NUL would
    // make a table name that the database reads cut short, the table of another account.
    control_character,
    // Per-user table mode only: SQLite keeps the tables whose names begin with sqlite_ (letter
    // case aside) for itself, so such an account could never have its own.
    reserved_table_name,
};

// The form an account's name is stored and compared in: without blanks and without format
// characters, so that no two accounts look alike.
QString stored_user_name(const QString& typed);

// Why the name, in its stored form, cannot be an account's under the table mode; nothing when it
// can.
std::optional<user_name_fault> user_name_fault_of(const QString& typed, table_mode mode);

// What makes two names one account: their stored forms in Unicode's compatibility form (NFKC),
// letter case aside. Full-width Ｂｏｂ is Bob, an é composed or written as e and an accent is one
// é, and Bob and bob would share one set of tables, as the database takes a table name in any
// letter case.
QString user_name_identity(const QString& name);

} // namespace fenvara
