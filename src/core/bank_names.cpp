#include "bank_names.h"

#include <QList>

namespace fenvara {

bool fits_ledger_bank(const QString& bank) {
    return bank.toUcs4().size() <= ledger_bank_length;
}

QString bank_name_too_long(const QString& bank) {
    // One substitution: a "%1" inside a bank name must stay text.
    return QStringLiteral("银行名称【%1】超过%2个字，收支表中记不下！")
        .arg(bank, QString::number(ledger_bank_length));
}

} // namespace fenvara
