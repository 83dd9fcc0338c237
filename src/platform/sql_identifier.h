#pragma once

#include <QString>

namespace fenvara {

// Quotes any text as one SQL identifier. Table names that carry a user name go through here, so no
// user name can end the identifier early and change what a statement does.
QString quote_identifier(const QString& name);

// Quotes a text as an SQL string literal; only for schema statements (triggers), which take no
// parameters. Everything else binds its values.
QString quote_literal(const QString& text);

} // namespace fenvara
