#pragma once
// Log volume lists (TOMRUK with its pieces in TOMRUKKALEM), one per document line's document,
// and the volume rule of a piece. Saves and deletes are each one unit of work on the
// transaction given (the log window hands in a transaction of its own).
#include <QDate>
#include <QList>
#include <QString>
#include <QVariant>
#include <optional>

class Transaction;

// Volume of one piece in m³: pi x (diameter cm / 100 / 2)² x length m, rounded to three
// decimals with halves to even.
double logPieceVolume(double capCm, double boyM);
// The row's volume: the piece's volume times the count.
double logRowVolume(double adet, double capCm, double boyM);

struct TomrukPiece
{
    double ADET = 0;
    double CAP = 0;
    double BOY = 0;
    double M3() const { return logRowVolume(ADET, CAP, BOY); }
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
    double MT3BEDELI = 0;
    QString KERESTE = QStringLiteral("H");
    QString TOMRUK = QStringLiteral("H");
    QString MDIREK = QStringLiteral("H");
    QString TELDIREK = QStringLiteral("H");
    QString SANAYI = QStringLiteral("H");
    double TOPMT3 = 0;
    QString NAKPLAKA;
    QString NAKADISOYADI;
    double NAKTUTARI = 0;
    QString TARTIFISNO;
    double AGIRLIK = 0;
    QList<TomrukPiece> pieces;

    double piecesVolume() const;
};

namespace TomrukStore {

// The stored list of the document; empty when it has none.
std::optional<TomrukList> load(Transaction& tr, const QString& evrakTipi, int evrakRefNo);
// Stores the list and replaces its pieces; sets REFNO of a new list. Refuses a list whose
// document has no key. Throws DbError (rolled back) on failure.
void save(Transaction& tr, TomrukList& list);
// Deletes the list with its pieces.
void remove(Transaction& tr, int refNo);

} // namespace TomrukStore

// The kinds whose log window edits only the pieces (goods going out).
bool tomrukPiecesOnly(const QString& docKind);
