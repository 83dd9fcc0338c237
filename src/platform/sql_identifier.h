#pragma once

#include <QString>

namespace fenvara {

// Quotes any text as one SQL identifier. Table names that carry a user name go through here, so no
// user name can end the identifier early and change what a statement does. A name that holds a
// NUL is refused: it is never made into another name by dropping the NUL, and the statement it is
// put in fails as a whole, as any statement that holds a NUL does (connection::prepare), so its
// caller reports a failed statement.
QString quote_identifier(const QString& name);

// Quotes a text as an SQL string literal; only for schema statements (triggers), which take no
// parameters. Everything else binds its values. A NUL is refused as in an identifier.
QString quote_literal(const QString& text);

} // namespace fenvara
