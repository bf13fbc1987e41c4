#pragma once
// The instruments of one family (cheques or notes) and their movements: reading an instrument,
// its movement history, the "moved" rule, the last-movement rule, the reversal of a last
// movement and the instruments a bordereau kind may take. Runs inside the caller's unit of
// work and never commits.
#include "db/Decimal.h"
#include "finance/PortfolioKinds.h"

#include <QDate>
#include <QList>
#include <QString>
#include <optional>

namespace db {
class Transaction;
}

namespace finance {

// One instrument row (CEKV2 / SENETV2); a note leaves the bank columns empty. Keys of 0 are
// stored as null.
struct Instrument
{
    int REFNO = 0;
    QDate VADTARIHI;
    QString BANKA;
    QString SUBE;
    QString BANKHESNO;
    QString KESIDEYERI;
    QString NUMBER; // CEKNO / SENETNO
    db::Decimal TUTAR;
    QString TYPE; // CEKTIPI / SENETTIPI
    QString ASILBORCLU;
    QString POZISYON;
    int CARIREFNO = 0;
    int GIRISCARI = 0;
    QDate TAHTARIHI;
    db::Decimal TAHTUTARI;
    int TAHBANKA = 0;
};

// One movement row, with its bordereau's account and kind title.
struct Movement
{
    int REFNO = 0;
    int BORDROREFNO = 0;
    QDate BRDTARIH;
    QString YON;
    int bordereauAccount = 0;
    QString bordereauTitle;
};

class PortfolioStore
{
public:
    PortfolioStore(db::Transaction& tr, portfolio::Family family);

    portfolio::Family family() const { return family_; }

    std::optional<Instrument> load(int refNo);
    // Movement rows ordered by BRDTARIH, then BORDROREFNO, as the history is shown.
    QList<Movement> history(int refNo);
    // Movement rows in the order their bordereaux were written: the last one is the last
    // movement, whatever dates the bordereaux carry.
    QList<Movement> movementsAsWritten(int refNo);
    int movementCount(int refNo);
    // Moved: two or more movement rows, or a position that records an operation.
    bool moved(int refNo);
    static bool moved(int movementCount, const QString& position);
    // Whether the bordereau is the instrument's last movement (as written).
    bool isLastMovement(int refNo, int bordereauRefNo);

    // Undoes the instrument's last movement, whose row is still there: with no other movement
    // the instrument row is deleted; otherwise it takes the previous bordereau's account and
    // the position of that bordereau's kind (a title of no kind leaves the position).
    void revert(int refNo);

    // The instruments a bordereau of the kind may take, due between the dates (both
    // included), by due date.
    QList<Instrument> eligible(int kind, int account, const QDate& from, const QDate& to);

private:
    QList<Movement> movements(int refNo, const QString& order);

    db::Transaction& tr_;
    portfolio::Family family_;
};

// Reads an instrument from a row of its table.
Instrument instrumentFromRow(portfolio::Family family, const QVariantMap& row);

} // namespace finance
