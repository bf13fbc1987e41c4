#pragma once
// EVRAKKURU: the rates fixed on one document, one row per currency, and the alternate-currency
// rate of an invoice as the invoice window reads and stores it.
#include "core/StoredState.h"
#include "db/Decimal.h"

#include <QDate>
#include <QList>
#include <QString>
#include <optional>

namespace db {
class Transaction;
}

namespace trade {

struct EvrakKuruRow
{
    int REFNO = 0; // 0 for a row not posted yet
    QString EVRTABLO;
    int EVRREFNO = 0;
    int DOVIZREFNO = 0;
    db::Rate KUR; // the rate, exactly as stored (up to six decimals)
    // The stored row as it was read or last posted: an edit writes only over that.
    core::StoredState loaded{};
};

namespace EvrakKuru {
// The document's rows ordered by currency.
QList<EvrakKuruRow> rows(db::Transaction& tr, const QString& table, int refNo);
// Inserts (REFNO 0, the key is set) or updates the row: a step of a unit of work that has asked
// the document's right (postRows, the invoice posting's alternate rate). A document holds one
// rate per currency (UQ_EVRAKKURU_EVRAK): a second row of a currency, added by another clerk
// meanwhile or typed twice, is refused in Turkish naming the currency; a row changed or deleted
// by another clerk since it was read is refused (core::changedMeanwhileMessage). The row keeps
// the state it was written with.
void post(db::Transaction& tr, EvrakKuruRow& row);
// The rows at those indexes posted in that order as one unit of work, committed together; on
// any error nothing stays and the error is thrown. Returns the rows with the new keys set.
// Before anything is written, the session's user must hold the right of each document's
// window, by the document's stored kind (an invoice's, a receipt's, a voucher's, a bordereau's:
// core::RefusalError naming the missing ones), and each document must be there (else refused).
QList<EvrakKuruRow> postRows(db::Transaction& tr, QList<EvrakKuruRow> rows,
                             const QList<int>& indexes);
// The invoice's alternate rate on loading: its row of the currency; when it has rows but none
// of that currency, the day's selling rate at the document date; nullopt when it has no rows.
std::optional<db::Rate> invoiceRate(db::Transaction& tr, int invoiceRefNo, int currency,
                                    const QDate& documentDate);
// Stores the invoice's rate of the currency: the existing row is edited, else one appended.
void storeInvoiceRate(db::Transaction& tr, int invoiceRefNo, int currency, const db::Rate& rate);
} // namespace EvrakKuru

} // namespace trade
