/*
 * Turns the payment taken with a sale into ledger documents. The request's kind and amounts decide
 * which parts are posted; post asks the rights for those parts, runs refusal, and only then opens
 * the transaction scope in which postReceipt and postCard write. For CashAndCard with cash 60 and
 * card 40 it writes a receipt of 60 and a card collection of 40, and returns both keys.
 */
#include "finance/SaleCollectionPosting.h"

#include "core/Clock.h"
#include "core/CurrencyRates.h"
#include "core/DocumentNumberClaims.h"
#include "core/DocumentNumbering.h"
#include "core/DocumentSeries.h"
#include "core/PostingRights.h"
#include "db/Query.h"
#include "db/Transaction.h"
#include "finance/CardCollection.h"
#include "finance/LedgerDocKindRights.h"
#include "finance/LedgerKinds.h"
#include "finance/LedgerWriter.h"

#include <stdexcept>

namespace finance {

namespace {

// Every mode other than the exact text "Normal" counts as quick, an empty one included.
bool quick(const QString& saleMode)
{
    return saleMode != QLatin1String("Normal");
}

// CashAndCard passes both this test and takesCard, which is how one request yields two documents.
bool takesCash(SaleCollectionKind k)
{
    return k != SaleCollectionKind::Card;
}

bool takesCard(SaleCollectionKind k)
{
    return k != SaleCollectionKind::Cash;
}

} // namespace

SaleCollectionPosting::SaleCollectionPosting(db::Transaction& tr) : tr_(tr)
{
}

QString SaleCollectionPosting::receiptSeries(const QString& saleMode)
{
    // Only the first four characters of the default series are used: "ABCDE" becomes "ABCD". The
    // HS and HT fallbacks apply when no default is set.
    const QString series = core::EvrSeri().defaultSeries(LedgerKind::TahsilatMakbuzu).left(4);
    if (!series.isEmpty())
        return series;
    return quick(saleMode) ? QStringLiteral("HS") : QStringLiteral("HT");
}

std::optional<core::Refusal> SaleCollectionPosting::refusal(const SaleCollectionRequest& r)
{
    // Both amounts are tested whatever the kind, so a negative card amount refuses even a
    // cash-only request.
    if (r.cash.sign() < 0 || r.card.sign() < 0)
        return core::Refusal{QStringLiteral("TAHSİLAT TUTARI EKSİ OLAMAZ"),
                             QStringLiteral("DİKKAT")};
    if (!takesCard(r.kind))
        return std::nullopt;
    if (r.posRefNo <= 0)
        return core::Refusal{QStringLiteral("KREDİ KARTLI TAHSİLAT İÇİN POS MAKİNESİ SEÇİNİZ"),
                             QStringLiteral("DİKKAT")};
    // A kind that includes a card needs a card amount above 0, CashAndCard too.
    if (r.card.sign() <= 0)
        return core::Refusal{QStringLiteral("KREDİ KARTI TUTARI GİRİLMEDEN TAHSİLAT YAPILAMAZ"),
                             QStringLiteral("DİKKAT")};
    // A throwaway collection with the account, terminal, instalment and amount that postCard will
    // use, so the card posting's own rules are applied before the receipt is written.
    CardCollection probe;
    probe.CARIREFNO = r.cariRefNo;
    probe.POSREFNO = r.posRefNo;
    probe.TAHTIPI = r.instalment;
    probe.TUTAR = r.card;
    CardCollectionPosting cards(tr_);
    if (!cards.complete(probe))
        return core::Refusal{QStringLiteral("KREDİ KARTLI TAHSİLAT BİLGİLERİ EKSİK"),
                             QStringLiteral("DİKKAT")};
    return cards.refusal(probe);
}

int SaleCollectionPosting::postReceipt(const SaleCollectionRequest& r)
{
    const QString series = receiptSeries(r.saleMode);
    LedgerRow row;
    row.CARIREFNO = r.cariRefNo;
    row.TIPI = QStringLiteral("A");
    row.EVRAKTIPI = LedgerKind::TahsilatMakbuzu;
    row.EVRAKTARIHI = core::Clock::today();
    row.EVRAKSERI = series;
    row.ALACAK = r.cash;
    row.ACK = (quick(r.saleMode) ? QStringLiteral("Hız.Sat.Ft.N:") : QStringLiteral("Sat.Ft.N:")) +
              r.docSeries + QStringLiteral("-") + r.docNo;
    row.EVRAKREFNO = 0;
    // The cash part is a share of the invoice's total, which is in the base currency: posted in
    // the account's preferred currency it would be read at that currency's rate.
    row.DVZREFNO = core::baseCurrency(tr_);
    // The clerk never sees the receipt's number: one another terminal took meanwhile is
    // passed over for the next.
    const auto next = [&] {
        // When no next number is returned, numbering starts at 1.
        return core::nextDocumentNumber(tr_, core::NumberedDocument::CollectionReceipt, series)
            .value_or(1);
    };
    const core::ChosenNumberSeries chosen{QStringLiteral("CARIHAREKET"),
                                          LedgerKind::TahsilatMakbuzu, series};
    // The callback may run again with another number, so it changes only EVRAKNO and reuses the
    // rest of the row. Insert and number synchronisation stay together in it, so both belong to
    // the same attempt.
    return core::saveWithFreeNumber(tr_, chosen, next, [&](qint64 number) {
        row.EVRAKNO = static_cast<double>(number);
        const int refNo = LedgerWriter(tr_).insert(row);
        numbers_.sync(QStringLiteral("CARIHAREKET"), refNo);
        return refNo;
    });
}

int SaleCollectionPosting::postCard(const SaleCollectionRequest& r)
{
    CardCollection c;
    c.TARIH = core::Clock::today();
    c.CARIREFNO = r.cariRefNo;
    c.POSREFNO = r.posRefNo;
    c.TAHTIPI = r.instalment;
    c.TUTAR = r.card;
    c.ACK = (quick(r.saleMode) ? QStringLiteral("H.Sat.") : QStringLiteral("Sat.")) + r.docSeries +
            QStringLiteral("-") + r.docNo;
    return CardCollectionPosting(tr_).save(c);
}

SaleCollectionResult SaleCollectionPosting::post(const SaleCollectionRequest& r)
{
    // The cash part is a collection receipt and the card part a card collection, each written
    // with its own document's right; both asked before anything is written.
    QStringList rights;
    // These conditions must match the ones around the postings below; otherwise a part could be
    // written without its right being asked, or a right demanded for a part that is skipped.
    if (takesCash(r.kind) && r.cash.sign() > 0)
        rights << ledgerDocKindCommand(LedgerDocKind::TahsilatMakbuzu);
    if (takesCard(r.kind) && r.card.sign() > 0)
        rights << ledgerDocKindCommand(LedgerDocKind::KKIleTahsilat);
    core::requireRights(rights);
    if (const auto refused = refusal(r))
        throw core::RefusalError(*refused);
    SaleCollectionResult result;
    // One scope spans both parts: if postCard throws, the commit is not reached and the receipt is
    // not kept.
    db::TransactionScope scope(tr_);
    if (takesCash(r.kind) && r.cash.sign() > 0)
        result.receiptRefNo = postReceipt(r);
    if (takesCard(r.kind) && r.card.sign() > 0)
        result.cardRefNo = postCard(r);
    scope.commit();
    return result;
}

} // namespace finance
