#pragma once

#include "platform/password_hash.h"

#include <QString>

namespace fenvara {

// A password may hold at most this many characters once its spaces are removed. The column keeps
// a hash, so the limit is tested here on the text that is hashed, not by the database.
inline constexpr int password_width = 10;

// What the user table keeps for a typed password: the hash of the text without its blanks and
// format characters.
// "" when that text is longer than password_width or the hash could not be made; the caller
// reports this as its failed statement.
QString stored_password_hash(const QString& typed, hash_cost cost);

// Whether a typed password is the one whose hash the user table keeps. It is cleaned as it was
// before it was hashed, so "pass 123" logs in an account made with "pass 123".
bool password_matches(const QString& stored_hash, const QString& typed);

} // namespace fenvara
