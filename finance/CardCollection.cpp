/*
 * Saves, deletes, loads and lists card collections together with the two ledger rows each one
 * posts. A save checks the right and the input, takes the commission rate from the terminal,
 * compares the stored collection with what the caller loaded, then writes the collection row
 * before rewriting its ledger rows. Saving, deleting and loading share one StoredShape, so the
 * state read by a load is comparable with the one checked later. The amount sent to the bank comes
 * from netOfCommission both in the check and in the posting, so the two cannot differ.
 */
#include "finance/CardCollection.h"

#include "core/CurrencyRates.h"
#include "core/PostingRights.h"
#include "core/Refusal.h"
#include "core/Rounding.h"
#include "core/Session.h"
#include "db/Query.h"
#include "db/Transaction.h"
#include "finance/LedgerDocKind.h"
#include "finance/LedgerDocKindRights.h"
#include "finance/LedgerKinds.h"
#include "finance/LedgerWriter.h"
#include "finance/PosMachines.h"

#include <stdexcept>

namespace finance {

namespace {

// Shared by load() and list(). Null columns come out as 0 or empty text, so a collection without a
// point of sale has SANOKREFNO 0. The loaded state stays empty here; load() fills it afterwards.
CardCollection collectionOf(const QVariantMap& r)
{
    CardCollection c;
    c.REFNO = r.value(QStringLiteral("REFNO")).toInt();
    c.TARIH = r.value(QStringLiteral("TARIH")).toDate();
    c.CARIREFNO = r.value(QStringLiteral("CARIREFNO")).toInt();
    c.POSREFNO = r.value(QStringLiteral("POSREFNO")).toInt();
    c.TAHTIPI = r.value(QStringLiteral("TAHTIPI")).toString();
    c.KOMORANI = db::Decimal::fromVariant(r.value(QStringLiteral("KOMORANI")));
    c.TUTAR = db::Decimal::fromVariant(r.value(QStringLiteral("TUTAR")));
    c.ACK = r.value(QStringLiteral("ACK")).toString();
    c.SANOKREFNO = r.value(QStringLiteral("SANOKREFNO")).toInt();
    return c;
}

// What a save or delete of a collection compares: its row and its two ledger rows.
const core::StoredShape& collectionShape()
{
    // Built once and reused by every comparison. The ledger rows are ordered by key so that
    // unchanged rows are read in the same sequence each time, and narrowed to this document kind
    // because other kinds may use the same EVRAKREFNO.
    static const core::StoredShape shape{
        QStringLiteral("KKTAHSILAT"),
        QStringLiteral("REFNO"),
        {{QStringLiteral("select TARIH, CARIREFNO, POSREFNO, TAHTIPI, KOMORANI, TUTAR, ACK, "
                         "SANOKREFNO from KKTAHSILAT where REFNO = :R"),
          {}},
         {QStringLiteral("select REFNO, CARIREFNO, TIPI, EVRAKTARIHI, BORC, ALACAK, ACK from "
                         "CARIHAREKET where EVRAKREFNO = :R and EVRAKTIPI = :K0 order by REFNO"),
          {{QStringLiteral("K0"), ledgerDocKindText(LedgerDocKind::KKIleTahsilat)}}}}};
    return shape;
}

// "<date> TARİHLİ KREDİ KARTI TAHSİLATI": how a refusal names the collection.
QString collectionName(db::Transaction& tr, int refNo)
{
    const QVariant day =
        db::Query::scalar(tr, QStringLiteral("select TARIH from KKTAHSILAT where REFNO = :R"),
                          {{QStringLiteral("R"), refNo}});
    // When the collection is already gone the date reads as null, and the name is given without it
    // so that a refusal can still be worded.
    return day.isNull() ? QStringLiteral("KREDİ KARTI TAHSİLATI")
                        : day.toDate().toString(QStringLiteral("dd.MM.yyyy")) +
                              QStringLiteral(" TARİHLİ KREDİ KARTI TAHSİLATI");
}

QString titleOf(db::Transaction& tr, int cariRefNo)
{
    return db::Query::scalar(tr, QStringLiteral("select UNVANI from CARI where REFNO = :R"),
                             {{QStringLiteral("R"), cariRefNo}})
        .toString();
}

} // namespace

// For example 33.33 at 2.5 percent is 33.33 x 97.5 / 100 = 32.49675, which becomes 32.50. A rate
// above 100 makes the result negative, which refusal() and save() both turn away.
db::Decimal netOfCommission(const db::Decimal& amount, const db::Decimal& commissionPercent)
{
    // amount x (100 - rate) / 100, exact until the one rounding to hundredths.
    return db::Decimal::mulDiv(amount, db::Decimal(100) - commissionPercent, db::Decimal(100), 2);
}

// Feeds the KOMISYON column of the list. The ledger rows use netOfCommission instead, so no
// posting depends on this figure.
db::Decimal commissionOf(const db::Decimal& amount, const db::Decimal& commissionPercent)
{
    return db::Decimal::mulDiv(amount, commissionPercent, db::Decimal(100));
}

CardCollectionPosting::CardCollectionPosting(db::Transaction& tr) : tr_(tr)
{
}

bool CardCollectionPosting::complete(const CardCollection& c)
{
    // The plain field tests come first, so an obviously unfinished collection is answered without
    // reading the terminal. The date is not part of this test; save() checks it separately.
    if (c.CARIREFNO <= 0 || c.POSREFNO <= 0 || c.TAHTIPI.isEmpty() || c.TUTAR.sign() <= 0)
        return false;
    const auto machine = PosStore(tr_).machine(c.POSREFNO);
    return machine &&
           commissionRate(*machine, PosStore(tr_).rates(c.POSREFNO), c.TAHTIPI).has_value();
}

QString CardCollectionPosting::noBankMessage()
{
    return QStringLiteral("POS MAKİNESİNE BANKA CARİSİ TANIMLANMAMIŞ, TAHSİLAT KAYDEDİLEMEZ");
}

QString CardCollectionPosting::negativeBankAmountMessage()
{
    return QStringLiteral("BANKAYA GEÇECEK TUTAR EKSİ OLAMAZ, POS MAKİNESİNİN KOMİSYON ORANINI "
                          "KONTROL EDİNİZ");
}

std::optional<core::Refusal> CardCollectionPosting::refusal(const CardCollection& c)
{
    PosStore pos(tr_);
    const std::optional<PosMachine> machine = pos.machine(c.POSREFNO);
    // An unknown terminal is no refusal here, and neither is an instalment without a rate:
    // complete() already answers false for both, and this method is meant for collections that
    // passed it.
    if (!machine)
        return std::nullopt;
    if (machine->BANKAREFNO <= 0)
        return core::Refusal{noBankMessage(), QStringLiteral("DİKKAT")};
    const std::optional<db::Decimal> rate =
        commissionRate(*machine, pos.rates(c.POSREFNO), c.TAHTIPI);
    if (rate && netOfCommission(c.TUTAR, *rate).sign() < 0)
        return core::Refusal{negativeBankAmountMessage(), QStringLiteral("DİKKAT")};
    return std::nullopt;
}

int CardCollectionPosting::save(const CardCollection& input)
{
    core::requireRight(ledgerDocKindCommand(LedgerDocKind::KKIleTahsilat));
    // complete() has found both the terminal and a rate for the instalment, which is what allows
    // the two optionals below to be dereferenced without a test.
    if (!complete(input))
        throw std::invalid_argument("eksik kredi kartı tahsilatı");
    PosStore pos(tr_);
    const PosMachine machine = *pos.machine(input.POSREFNO);
    if (machine.BANKAREFNO <= 0)
        throw core::RefusalError(noBankMessage(), QStringLiteral("DİKKAT"));

    CardCollection c = input;
    // Whatever rate the caller passed is replaced by the terminal's present one, so saving an old
    // collection again also brings its commission up to date.
    c.KOMORANI = *commissionRate(machine, pos.rates(c.POSREFNO), c.TAHTIPI);
    // The point of sale that took the collection stays with it when it is edited.
    const int salesPoint = core::session().SalesPointRefNo;
    // For a stored collection the point of sale is read back from its row and the caller's value
    // is ignored. A new one takes the session's point if there is one, otherwise it keeps what the
    // caller passed.
    if (input.REFNO > 0)
        c.SANOKREFNO = db::Query::scalar(tr_,
                                         QStringLiteral("select SANOKREFNO from KKTAHSILAT where "
                                                        "REFNO = :REFNO"),
                                         {{QStringLiteral("REFNO"), input.REFNO}})
                           .toInt();
    else if (salesPoint > 0)
        c.SANOKREFNO = salesPoint;
    if (!c.TARIH.isValid())
        throw std::invalid_argument("tahsilat tarihi yok");
    if (netOfCommission(c.TUTAR, c.KOMORANI).sign() < 0)
        throw core::RefusalError(negativeBankAmountMessage(), QStringLiteral("DİKKAT"));

    // The comparison comes before the first write: once the row is updated it would no longer show
    // whether another clerk had changed it.
    db::TransactionScope scope(tr_);
    if (input.REFNO > 0)
        core::requireUnchanged(tr_, collectionShape(), input.REFNO, input.loaded,
                               collectionName(tr_, input.REFNO));
    c.REFNO =
        c.REFNO > 0 ? c.REFNO : static_cast<int>(db::nextKey(tr_, QStringLiteral("KKTAHSILAT")));
    // Longer texts are stored cut to 25 and 30 characters. A point of sale of 0 is stored as null,
    // which collectionOf reads back as 0.
    const QVariantMap values{
        {QStringLiteral("REFNO"), c.REFNO},
        {QStringLiteral("TARIH"), c.TARIH},
        {QStringLiteral("CARIREFNO"), c.CARIREFNO},
        {QStringLiteral("POSREFNO"), c.POSREFNO},
        {QStringLiteral("TAHTIPI"), c.TAHTIPI.left(25)},
        {QStringLiteral("KOMORANI"), c.KOMORANI.toVariant()},
        {QStringLiteral("TUTAR"), core::RoundedMoney(c.TUTAR).toVariant()},
        {QStringLiteral("ACK"), c.ACK.left(30)},
        {QStringLiteral("SANOKREFNO"), c.SANOKREFNO > 0 ? QVariant(c.SANOKREFNO) : QVariant()},
    };
    // Decided on input.REFNO, because c.REFNO holds a key by now for a new collection too and
    // would send it to the update.
    if (input.REFNO > 0)
        db::Query::run(
            tr_,
            QStringLiteral("update KKTAHSILAT set TARIH = :TARIH, CARIREFNO = :CARIREFNO, "
                           "POSREFNO = :POSREFNO, TAHTIPI = :TAHTIPI, KOMORANI = "
                           ":KOMORANI, TUTAR = :TUTAR, ACK = :ACK, SANOKREFNO = "
                           ":SANOKREFNO where REFNO = :REFNO"),
            values);
    else
        db::Query::run(tr_,
                       QStringLiteral("insert into KKTAHSILAT (REFNO, TARIH, CARIREFNO, POSREFNO, "
                                      "TAHTIPI, KOMORANI, TUTAR, ACK, SANOKREFNO) values (:REFNO, "
                                      ":TARIH, :CARIREFNO, :POSREFNO, :TAHTIPI, :KOMORANI, :TUTAR, "
                                      ":ACK, :SANOKREFNO)"),
                       values);

    const int currency = core::baseCurrency(tr_);
    // The customer is credited the full amount. With 200.00 at 3 percent the customer gets 200.00
    // on the credit side and the bank 194.00 on the debit side; no ledger row is written here for
    // the 6.00 between them.
    LedgerRow customer;
    customer.CARIREFNO = c.CARIREFNO;
    customer.TIPI = QStringLiteral("A");
    customer.EVRAKTARIHI = c.TARIH;
    customer.ALACAK = core::RoundedMoney(c.TUTAR);
    customer.ACK = machine.ADI + QStringLiteral("/") + c.TAHTIPI + QStringLiteral(" ") + c.ACK;
    customer.DVZREFNO = currency;
    LedgerRow bank;
    bank.CARIREFNO = machine.BANKAREFNO;
    bank.TIPI = QStringLiteral("B");
    // The bank row is dated GUN days after the collection: with GUN 30, a collection of 1 March is
    // debited on 31 March.
    bank.EVRAKTARIHI = c.TARIH.addDays(machine.GUN);
    bank.BORC = netOfCommission(c.TUTAR, c.KOMORANI);
    bank.ACK = titleOf(tr_, c.CARIREFNO) + QStringLiteral("/") + c.TAHTIPI;
    bank.DVZREFNO = currency;
    // Both rows are handed over in one call under the collection's key, so an edit replaces the
    // earlier pair instead of adding to it.
    LedgerWriter(tr_).rewriteForSalesPoint(c.REFNO, LedgerDocKind::KKIleTahsilat, {customer, bank},
                                           c.SANOKREFNO);
    // Read after the last write and before the commit, so it holds the new collection row and
    // ledger rows and no other clerk's later change.
    saved_ = storedState(c.REFNO);
    scope.commit();
    return c.REFNO;
}

core::StoredState CardCollectionPosting::storedState(int refNo)
{
    return core::StoredState::read(tr_, collectionShape(), refNo, collectionName(tr_, refNo));
}

void CardCollectionPosting::remove(int refNo, const core::StoredState& loaded)
{
    core::requireRight(ledgerDocKindCommand(LedgerDocKind::KKIleTahsilat));
    db::TransactionScope scope(tr_);
    core::requireUnchanged(tr_, collectionShape(), refNo, loaded, collectionName(tr_, refNo));
    // The ledger rows are removed by their own call, since the delete below names only KKTAHSILAT.
    LedgerWriter(tr_).removeDocument(refNo, LedgerDocKind::KKIleTahsilat);
    db::Query::run(tr_, QStringLiteral("delete from KKTAHSILAT where REFNO = :REFNO"),
                   {{QStringLiteral("REFNO"), refNo}});
    scope.commit();
}

std::optional<CardCollection> CardCollectionPosting::load(int refNo)
{
    // Read first: a change committed while the collection is read makes its save refuse.
    core::StoredState state = storedState(refNo);
    const auto rows =
        db::Query::rows(tr_, QStringLiteral("select * from KKTAHSILAT where REFNO=:REFNO"),
                        {{QStringLiteral("REFNO"), refNo}});
    if (rows.isEmpty())
        return std::nullopt;
    CardCollection c = collectionOf(rows.first());
    c.loaded = std::move(state);
    return c;
}

QList<CardCollectionListRow> CardCollectionPosting::list(const QDate& from, const QDate& to,
                                                         int salesPointRefNo)
{
    QString sql = QStringLiteral(
        "select K.*, C.UNVANI from KKTAHSILAT K left join CARI C on C.REFNO = K.CARIREFNO "
        "where K.TARIH between :BASTARIH and :SONTARIH");
    QVariantMap params{{QStringLiteral("BASTARIH"), from}, {QStringLiteral("SONTARIH"), to}};
    // With a point of sale given, collections stored without one drop out as well, because null
    // equals nothing in SQL. With 0 every point is listed. The left join keeps a collection whose
    // customer row is missing, with an empty title, and the closing REFNO in the order keeps equal
    // rows in a fixed sequence.
    if (salesPointRefNo > 0) {
        sql += QStringLiteral(" and K.SANOKREFNO = :SANOK");
        params.insert(QStringLiteral("SANOK"), salesPointRefNo);
    }
    sql += QStringLiteral(" order by K.TARIH, K.CARIREFNO, K.POSREFNO, K.REFNO");
    QList<CardCollectionListRow> out;
    for (const QVariantMap& r : db::Query::rows(tr_, sql, params)) {
        CardCollectionListRow row;
        row.collection = collectionOf(r);
        row.UNVANI = r.value(QStringLiteral("UNVANI")).toString();
        // Worked out from the rate stored with the collection, so a later change of the terminal's
        // rates leaves old rows as they were.
        row.KOMISYON = commissionOf(row.collection.TUTAR, row.collection.KOMORANI);
        out << row;
    }
    return out;
}

} // namespace finance
