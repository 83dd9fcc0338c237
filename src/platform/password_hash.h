#pragma once

#include <QString>

namespace fenvara {

// How much work a new hash costs. The program makes every hash at `interactive`; tests make theirs
// at `minimal`. A stored hash carries its own cost, so verifying works the same for both.
enum class hash_cost { interactive, minimal };

// Login passwords are stored only as salted, slow hashes. "" when hashing failed (out of memory).
QString hash_password(const QString& password, hash_cost cost = hash_cost::interactive);
bool verify_password(const QString& stored_hash, const QString& password);

} // namespace fenvara
