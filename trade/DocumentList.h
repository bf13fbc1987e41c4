#pragma once
// The stored waybills and invoices the document list offers for a window's kind: which TIPI
// patterns belong to the kind, which date bounds them, their order and the columns the kind
// hides. The account, the dates, the patterns and the clerk's point of sale are bound
// parameters of the one query; a clerk at a point of sale gets only that point's documents
// from the database, not a filter of the grid.
#include "db/Decimal.h"
#include "db/ExactDouble.h"
#include "trade/TradeKinds.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>

namespace db {
class Transaction;
}

namespace trade {

struct DocumentListKind
{
    QStringList patterns;      // TIPI LIKE one of these
    QString dateColumn;        // IRTARIHI or FATTARIHI
    QStringList order;         // the columns the list is ordered by
    QStringList hiddenColumns; // grid captions the kind hides
};

// The list's rules of the window kind; nullopt for a kind without a list.
std::optional<DocumentListKind> documentListKind(trade::WindowKind docKind);

struct DocumentListRow
{
    int REFNO = 0;
    QString TIPI;
    int CARIREFNO = 0;
    QString UNVANI;
    QDate IRTARIHI;
    QString IRSERI;
    QVariant IRNO;
    QDate FATTARIHI;
    QString FATSERI;
    QVariant FATNO;
    QString TOPE;
    db::ExactDouble ISKONTO; // the general discount percentage, every digit its column holds
    int SANOKREFNO = 0;
};

// The documents of the kind dated from..to (inclusive), of one account when cariRefNo is
// above 0, and of the point of sale when salesPointRefNo is above 0.
QList<DocumentListRow> listDocuments(db::Transaction& tr, trade::WindowKind docKind,
                                     const QDate& from, const QDate& to, int cariRefNo,
                                     int salesPointRefNo);

} // namespace trade
