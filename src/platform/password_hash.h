#pragma once

#include <QString>

namespace fenvara {

// Login passwords are stored only as salted, slow hashes. "" when hashing failed (out of memory).
QString hash_password(const QString& password);
bool verify_password(const QString& stored_hash, const QString& password);

} // namespace fenvara
