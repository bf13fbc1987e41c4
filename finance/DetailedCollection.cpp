/*
 * Posts one collection made of several kinds of payment as a set of ordinary documents: a cash
 * receipt, card collections, a cheque and a note bordereau and a transfer voucher. post() first
 * asks the user's rights and checks the parts, then opens a transaction scope and writes the parts
 * in that order. After each document is saved, the ledger rows crediting the account are handed to
 * allocate(), which spreads them over the instalments. The scope is committed once at the end, so
 * an exception in a later part also undoes the earlier ones.
 */
#include "finance/DetailedCollection.h"

#include "core/CurrencyRates.h"
#include "core/DocumentNumberClaims.h"
#include "core/DocumentNumbering.h"
#include "core/PostingRights.h"
#include "core/Rounding.h"
#include "db/Transaction.h"
#include "finance/BordereauPosting.h"
#include "finance/CardCollection.h"
#include "finance/InstalmentStore.h"
#include "finance/LedgerDocKindRights.h"
#include "finance/LedgerKinds.h"
#include "finance/LedgerWriter.h"
#include "finance/PortfolioKinds.h"
#include "finance/PosMachines.h"
#include "finance/VoucherPosting.h"

#include <algorithm>
#include <stdexcept>

namespace finance {

namespace {

// Each part is the document a clerk would write by hand, written with that document's right,
// and spreading it over the instalments is an instalment collection: all of them asked at once,
// before anything is written, so the clerk learns everything the run lacks.
QStringList rightsNeeded(const DetailedCollection& c)
{
    // Amounts are tested in hundredths, as post() tests them, so a right is asked for just the
    // parts that will be written: cash of 0.004 counts as 0 and needs no receipt right.
    QList<LedgerDocKind> kinds;
    if (c.cash.scaled(2) > 0)
        kinds << LedgerDocKind::TahsilatMakbuzu;
    if (std::any_of(c.cards.cbegin(), c.cards.cend(),
                    [](const DetailedCardPart& p) { return p.TUTAR.scaled(2) > 0; }))
        kinds << LedgerDocKind::KKIleTahsilat;
    if (!c.cheques.isEmpty())
        kinds << portfolio::ledgerKind(portfolio::Family::Cheque, 1);
    if (!c.notes.isEmpty())
        kinds << portfolio::ledgerKind(portfolio::Family::Note, 1);
    if (!c.voucher.isEmpty())
        kinds << LedgerDocKind::VirmanDekontu;
    if (c.allocateInstalments)
        kinds << LedgerDocKind::TaksitTahsilati;
    QStringList ids;
    for (const LedgerDocKind kind : kinds)
        ids << ledgerDocKindCommand(kind);
    return ids;
}

} // namespace

QString detailedSeries()
{
    return QStringLiteral("DT");
}

DetailedCollectionPosting::DetailedCollectionPosting(db::Transaction& tr) : tr_(tr)
{
}

QString missingDueDateMessage()
{
    return QStringLiteral("Vadesi Girilmemiş Çek veya Senet Var");
}

// Checks run in a fixed order and the first failure is returned: due dates of cheques and notes,
// then negative amounts, then card terminals. Cash and voucher lines aren't examined here; post()
// has the voucher checked once its lines are built.
std::optional<core::Refusal> DetailedCollectionPosting::refusal(const DetailedCollection& c)
{
    // A cheque or note is kept by its due date; one without it cannot be entered.
    for (const QList<Instrument>* list : {&c.cheques, &c.notes})
        for (const Instrument& i : *list)
            if (!i.VADTARIHI.isValid())
                return core::Refusal{missingDueDateMessage(), QStringLiteral("DİKKAT")};
    // As the bordereau the instruments go into refuses them, and as the voucher lines are.
    for (const Instrument& i : c.cheques)
        if (i.TUTAR.sign() < 0)
            return core::Refusal{portfolio::texts(portfolio::Family::Cheque).negativeAmount,
                                 QStringLiteral("DİKKAT")};
    for (const Instrument& i : c.notes)
        if (i.TUTAR.sign() < 0)
            return core::Refusal{portfolio::texts(portfolio::Family::Note).negativeAmount,
                                 QStringLiteral("DİKKAT")};
    PosStore pos(tr_);
    for (const DetailedCardPart& card : c.cards) {
        // A card line without an amount is skipped by post() too, so its terminal need not be
        // valid.
        if (card.TUTAR.scaled(2) <= 0)
            continue;
        const auto machine = pos.machine(card.POSREFNO);
        if (!machine || machine->BANKAREFNO <= 0)
            return core::Refusal{CardCollectionPosting::noBankMessage(), QStringLiteral("DİKKAT")};
    }
    return std::nullopt;
}

void DetailedCollectionPosting::partDone(const QString& part)
{
    // The callback is optional, and calling an empty std::function would throw
    // std::bad_function_call. An exception from the callback leaves post() before its commit.
    if (afterPart)
        afterPart(part);
}

void DetailedCollectionPosting::allocate(const DetailedCollection& c, int ledgerRefNo,
                                         const db::Decimal& amount, const QString& text)
{
    if (c.allocateInstalments)
        InstalmentStore(tr_).allocate(c.cariRefNo, ledgerRefNo, amount, text, c.workDate);
}

void DetailedCollectionPosting::post(const DetailedCollection& c)
{
    // Rights come before the checks on the parts, and both before the scope is opened, so a
    // refusal here has no writes to undo.
    core::requireRights(rightsNeeded(c));
    if (const auto refused = refusal(c))
        throw core::RefusalError(*refused);
    db::TransactionScope scope(tr_);
    const int currency = core::baseCurrency(tr_);
    LedgerWriter ledger(tr_);

    if (c.cash.scaled(2) > 0) {
        LedgerRow row;
        row.CARIREFNO = c.cariRefNo;
        row.TIPI = QStringLiteral("A");
        row.EVRAKTIPI = LedgerKind::TahsilatMakbuzu;
        row.EVRAKTARIHI = c.workDate;
        row.EVRAKSERI = detailedSeries();
        row.ALACAK = core::RoundedMoney(c.cash);
        row.ACK = QStringLiteral("Taksit Tutarı");
        row.EVRAKREFNO = 0;
        row.DVZREFNO = currency;
        // Every number of the run is the program's: one another terminal took meanwhile is
        // passed over for the next.
        const auto next = [&] {
            // With no number to continue from, the series starts at 1.
            return core::nextDocumentNumber(tr_, core::NumberedDocument::CollectionReceipt,
                                            detailedSeries())
                .value_or(1);
        };
        const core::ChosenNumberSeries chosen{QStringLiteral("CARIHAREKET"),
                                              LedgerKind::TahsilatMakbuzu, detailedSeries()};
        // row is shared by the attempts: the lambda may run again with another number, so it sets
        // EVRAKNO each time and leaves the other fields alone. It hands back the key of the
        // inserted ledger row, which allocate() needs.
        const int key = core::saveWithFreeNumber(tr_, chosen, next, [&](qint64 number) {
            row.EVRAKNO = static_cast<double>(number);
            const int refNo = ledger.insert(row);
            numbers_.sync(QStringLiteral("CARIHAREKET"), refNo);
            return refNo;
        });
        allocate(c, key, c.cash, QStringLiteral("Nakit (Tah.Mak.)"));
        partDone(QStringLiteral("Nakit"));
    }

    for (const DetailedCardPart& card : c.cards) {
        if (card.TUTAR.scaled(2) <= 0)
            continue;
        CardCollection kk;
        kk.TARIH = c.workDate;
        kk.CARIREFNO = c.cariRefNo;
        kk.POSREFNO = card.POSREFNO;
        kk.TAHTIPI = card.TAHTIPI.isEmpty() ? singlePaymentText() : card.TAHTIPI;
        kk.TUTAR = card.TUTAR;
        const int key = CardCollectionPosting(tr_).save(kk);
        // save() gives one document key, while allocation needs a ledger row, so the document's
        // rows are read back and those of TIPI "A", the credit side, are spread with the amounts
        // as stored.
        for (const LedgerRow& r : ledger.documentRows(key, LedgerDocKind::KKIleTahsilat))
            if (r.TIPI == QStringLiteral("A"))
                allocate(c, r.REFNO, r.ALACAK, QStringLiteral("Kredi Kartı"));
        partDone(QStringLiteral("Kredi Kartı"));
    }

    const auto bordereau = [&](portfolio::Family family, const QList<Instrument>& lines,
                               const QString& text) {
        if (lines.isEmpty())
            return;
        BordereauPosting posting(tr_, family);
        Bordereau b;
        b.family = family;
        b.kind = 1; // the entry bordereau of the family
        b.header.TARIH = c.workDate;
        b.header.EVRAKSERI = detailedSeries();
        b.header.CARIREFNO = c.cariRefNo;
        // Each instrument is copied, so the caller's list keeps its values. REFNO is reset to 0 so
        // that no key left in it is carried along. The paying account goes into both account
        // columns; expectedItems() later finds who gave the instrument by GIRISCARI.
        for (Instrument i : lines) {
            i.REFNO = 0;
            i.TYPE = portfolio::defaultInstrumentType(family, 1);
            i.CARIREFNO = c.cariRefNo;
            i.GIRISCARI = c.cariRefNo;
            b.lines.append(BordereauLine{i, false, false});
        }
        const core::ChosenNumberSeries chosen{portfolio::tables(family).header,
                                              portfolio::kindTitle(family, 1), detailedSeries()};
        const int key = core::saveWithFreeNumber(
            tr_, chosen, [&] { return posting.nextNumber(1, detailedSeries()); },
            [&](qint64 number) {
                b.header.EVRAKNO = static_cast<double>(number);
                return posting.save(b);
            });
        for (const LedgerRow& r : ledger.documentRows(key, portfolio::ledgerKind(family, 1)))
            allocate(c, r.REFNO, r.ALACAK, text);
        partDone(text);
    };
    bordereau(portfolio::Family::Cheque, c.cheques, QStringLiteral("Çek"));
    bordereau(portfolio::Family::Note, c.notes, QStringLiteral("Senet"));

    if (!c.voucher.isEmpty()) {
        VoucherPosting posting(tr_);
        Voucher v;
        v.kind = LedgerDocKind::VirmanDekontu;
        v.TARIH = c.workDate;
        v.EVRAKSERI = detailedSeries();
        // Summing in hundredths makes the account's single line equal to the other lines at two
        // decimals: 10.25 and 5.50 give 1025 + 550 = 1575, so 15.75. That total stands in the last
        // amount field and the other accounts' amounts in the one before it, the two sides of the
        // voucher.
        qint64 sum = 0;
        for (const DetailedVoucherLine& l : c.voucher)
            sum += l.TUTAR.scaled(2);
        v.lines.append({c.cariRefNo, QStringLiteral("Taksit Tut. Karşılığı Virman"), db::Decimal(),
                        db::Decimal::fromHundredths(sum)});
        for (const DetailedVoucherLine& l : c.voucher)
            v.lines.append({l.KCREFNO, l.ACK, l.TUTAR, db::Decimal()});
        if (const auto refused = VoucherPosting::check(v))
            throw core::RefusalError(*refused);
        const core::ChosenNumberSeries chosen{QStringLiteral("DEKONT"), ledgerDocKindText(v.kind),
                                              detailedSeries()};
        const int key = core::saveWithFreeNumber(
            tr_, chosen, [&] { return posting.nextNumber(v.kind, detailedSeries()); },
            [&](qint64 number) {
                v.EVRAKNO = static_cast<double>(number);
                return posting.save(v);
            });
        // The voucher has rows for other accounts as well; just the payer's credit row pays
        // instalments. The loop stops at the first match because one line carries the whole sum.
        for (const LedgerRow& r : ledger.documentRows(key, v.kind))
            if (r.CARIREFNO == c.cariRefNo && r.TIPI == QStringLiteral("A")) {
                allocate(c, r.REFNO, r.ALACAK, QStringLiteral("Virman"));
                break;
            }
        partDone(QStringLiteral("Virman"));
    }
    scope.commit();
}

} // namespace finance
