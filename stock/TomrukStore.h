#pragma once
// Log volume lists (TOMRUK with its pieces in TOMRUKKALEM), one per document line's document,
// and the volume rule of a piece. Saves and deletes are each one unit of work on the
// transaction given (the log window hands in a transaction of its own).
#include "core/StoredState.h"
#include "db/Decimal.h"
#include "stock/StockDocKind.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QVariant>
#include <optional>

namespace db {
class Transaction;
}

namespace stock {

// Volume of one piece in m³: pi x (diameter cm / 100 / 2)² x length m with pi taken as
// 3.1415926535897932385, computed exactly and rounded to three decimals with an exact half
// going to the even neighbour.
db::Decimal logPieceVolume(const db::Decimal& capCm, const db::Decimal& boyM);
// The row's volume: the piece's volume times the count (rounded once to four decimals).
db::Decimal logRowVolume(const db::Decimal& adet, const db::Decimal& capCm,
                         const db::Decimal& boyM);

struct TomrukPiece
{
    db::Decimal ADET;
    db::Decimal CAP;
    db::Decimal BOY;
    db::Decimal M3() const { return logRowVolume(ADET, CAP, BOY); }
};

struct TomrukList
{
    int REFNO = 0; // 0 until stored
    QString EVRAKTIPI;
    int EVRAKREFNO = 0;
    int CARIREFNO = 0; // 0: none
    QString SEFLIK;
    QDate SATTARIHI;
    QString SATNOSU;
    db::Decimal MT3BEDELI;
    QString KERESTE = QStringLiteral("H");
    QString TOMRUK = QStringLiteral("H");
    QString MDIREK = QStringLiteral("H");
    QString TELDIREK = QStringLiteral("H");
    QString SANAYI = QStringLiteral("H");
    db::Decimal TOPMT3;
    QString NAKPLAKA;
    QString NAKADISOYADI;
    db::Decimal NAKTUTARI;
    QString TARTIFISNO;
    db::Decimal AGIRLIK;
    QList<TomrukPiece> pieces;
    // What the window read of the stored list (its row and pieces); a save or delete over a
    // list another clerk changed or deleted since is refused. Empty for a new list.
    core::StoredState loaded;

    db::Decimal piecesVolume() const; // the exact sum of the pieces' M3
};

} // namespace stock

namespace TomrukStore {

// The stored list of the document; empty when it has none.
std::optional<stock::TomrukList> load(db::Transaction& tr, const QString& evrakTipi,
                                      int evrakRefNo);
// Stores the list and replaces its pieces; sets REFNO of a new list. Refuses a list whose
// document has no key. Throws DbError (rolled back) on failure.
// A stored list is written only as `list.loaded` shows it (core::requireUnchanged); the state
// written is handed back in it.
void save(db::Transaction& tr, stock::TomrukList& list);
// Deletes the list with its pieces, refused as save is.
void remove(db::Transaction& tr, int refNo, const core::StoredState& loaded = core::StoredState());

} // namespace TomrukStore

namespace stock {

// The kinds whose log window edits only the pieces (goods going out).
bool tomrukPiecesOnly(DocKind docKind);

} // namespace stock
