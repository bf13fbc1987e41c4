#pragma once
// The detailed collection: one collection from one account paid at once in cash, by cards,
// cheques, notes and a transfer voucher, all in the series "DT", each credit spread over the
// account's unpaid instalments. The whole run is one unit of work: every part is written and
// committed together, or an error anywhere rolls back every part of this run.
#include "core/DocumentNumberClaims.h"
#include "core/Refusal.h"
#include "db/Decimal.h"
#include "finance/PortfolioStore.h"

#include <QDate>
#include <QList>
#include <QString>
#include <functional>
#include <optional>

namespace db {
class Transaction;
}

namespace finance {

struct DetailedCardPart
{
    int POSREFNO = 0;
    QString TAHTIPI; // "Tek Çekim" or the instalment count
    db::Decimal TUTAR;
};

struct DetailedVoucherLine
{
    int KCREFNO = 0; // the other account
    db::Decimal TUTAR;
    QString ACK;
};

struct DetailedCollection
{
    int cariRefNo = 0;
    QDate workDate;
    bool allocateInstalments = true;
    db::Decimal cash;
    QList<DetailedCardPart> cards;
    QList<Instrument>
        cheques; // VADTARIHI, BANKA, SUBE, TUTAR, BANKHESNO, KESIDEYERI, NUMBER, ASILBORCLU
    QList<Instrument> notes; // VADTARIHI, NUMBER, TUTAR, ASILBORCLU
    QList<DetailedVoucherLine> voucher;
};

// The series every document of the detailed collection is numbered in.
QString detailedSeries(); // "DT"

// The refusal of a cheque or note typed without its due date.
QString missingDueDateMessage();

class DetailedCollectionPosting
{
public:
    explicit DetailedCollectionPosting(db::Transaction& tr);

    // A part that cannot be written, found before anything is: a cheque or note without a due
    // date, a card part on a terminal without a bank account (or no terminal at all). The
    // message to show, or nullopt.
    std::optional<core::Refusal> refusal(const DetailedCollection& c);
    // Writes every part and spreads it over the instalments; commits retaining. On any error
    // everything of this run is rolled back and the error thrown on. Before anything is written
    // the session's user must hold the right of each part's document (receipt, card collection,
    // cheque and note entry bordereaux, transfer voucher) and, when it spreads them, the
    // instalment collection's: core::RefusalError naming the missing ones.
    void post(const DetailedCollection& c);

    // Called after each part is written (tests make a part fail half-way through).
    std::function<void(const QString& part)> afterPart;

private:
    void allocate(const DetailedCollection& c, int ledgerRefNo, const db::Decimal& amount,
                  const QString& text);
    void partDone(const QString& part);

    db::Transaction& tr_;
    core::DocumentNumberSync numbers_{tr_}; // the claim statements, prepared once
};

} // namespace finance
