/*
 * Reads a date range's ledger rows and expense payments and turns them into plain row structs.
 * ledgerRows fetches CARIHAREKET with the account's title, converts the stored EVRAKTIPI text to a
 * kind and passes it with the debit and the account key to classifyActivity, which picks the group
 * and the settlement. That function works from its arguments alone and needs no database.
 * expensePayments is a separate query over GIDODEME and takes no part in the classification. Both
 * queries run on the transaction given to the constructor, which is held by reference and must
 * outlive the object.
 */
#include "finance/FinancialActivity.h"

#include "db/Query.h"
#include "finance/LedgerKinds.h"

namespace finance {

namespace {

// classifyActivity also compares GRUP with Payments, so the group texts come from these constants
// and are not typed again in the branches.
const QString Purchases = QStringLiteral("Alışlar");
const QString Sales = QStringLiteral("Satışlar");
const QString Payments = QStringLiteral("Ödemeler");
const QString Collections = QStringLiteral("Tahsilatlar");

// The kinds whose settlement does not depend on the row's side or account.
QString fixedSettlement(LedgerDocKind kind)
{
    using K = LedgerDocKind;
    struct Entry
    {
        QList<LedgerDocKind> kinds;
        QString settlement;
    };
    // Built once, on the first call, and searched from the top: a kind listed in two entries would
    // take the text of the first.
    static const QList<Entry> table{
        {{K::AlisFaturasi}, QStringLiteral("Alış Faturaları")},
        {{K::SatisFaturasi}, QStringLiteral("Satış Faturaları")},
        {{K::TahsilatMakbuzu, K::TaksitliSatis, K::TaksitTahsilati, K::CekTahsilati,
          K::SenetTahsilati},
         QStringLiteral("Nakit Tah.")},
        {{K::CekGirisBrd, K::IadeCekGirisBrd, K::TahsildenIadeCek, K::TeminattanIadeCek},
         QStringLiteral("Çek Giriş")},
        {{K::SenetGirisBrd, K::IadeSenetGirisBr, K::TahsildenIadeSenet, K::TeminattanIaSenet},
         QStringLiteral("Senet Giriş")},
        {{K::AlacakDekontu, K::VirmanDekontu, K::BorcDekontu}, QStringLiteral("Dekont")},
        {{K::OdemeMakbuzu}, QStringLiteral("Nakit Ödeme")},
        {{K::CekCikisBrd, K::IadeCekCikisBrd, K::TahsileCekCikisi, K::TeminataCekCikisi},
         QStringLiteral("Çek Çıkış")},
        {{K::SenetCikisBrd, K::IadeSenetCikBrd, K::TahsileSenetCikisi, K::TeminataSenetCikis},
         QStringLiteral("Senet Çıkış")},
        {{K::GidereVirmanDek}, QStringLiteral("Gidere Virman")},
    };
    for (const Entry& e : table)
        if (e.kinds.contains(kind))
            return e.settlement;
    // A kind without an entry gets an empty settlement and no error, so a new ledger kind shows
    // none until it is added to the table.
    return QString();
}

} // namespace

ActivityClass classifyActivity(std::optional<LedgerDocKind> kind, const db::Decimal& debit,
                               int account)
{
    using K = LedgerDocKind;
    ActivityClass c;
    // An empty kind equals neither invoice kind, so it is grouped by its side like the others. A
    // debit of 50 gives Ödemeler; a debit of 0 gives Tahsilatlar, even when the credit is 0 as
    // well.
    if (kind == K::AlisFaturasi)
        c.GRUP = Purchases;
    else if (kind == K::SatisFaturasi)
        c.GRUP = Sales;
    else
        c.GRUP = !debit.isZero() ? Payments : Collections;

    // This branch reads the group chosen above, so it has to come after it: a debit of 100 gives
    // "K.K. Banka Karşılığı", a debit of 0 gives "Kredi Kartı".
    if (kind == K::KKIleTahsilat) {
        // The customer's row is the collection; the bank's debit row is what the bank holds.
        c.ALTGRP = c.GRUP == Payments ? QStringLiteral("K.K. Banka Karşılığı")
                                      : QStringLiteral("Kredi Kartı");
    } else if (kind == K::CekTahsilatiAlacak || kind == K::SenetTahsilatiAlac) {
        // Overrides the group taken from the side: the row counts as a collection whatever its
        // debit holds.
        c.GRUP = Collections;
        c.ALTGRP = QStringLiteral("Banka Tah.(Çek/Sen. Kar.)");
    } else if (kind == K::CekOdemesi || kind == K::SenetOdemesi) {
        // The group is fixed here too, and the account decides the settlement: the cash box key
        // gives the cash text, another account the bank text.
        c.GRUP = Payments;
        c.ALTGRP = account == CashBoxRefNo ? QStringLiteral("Nakit Ödeme")
                                           : QStringLiteral("Banka Öd.(Çek/Sen. Kar.)");
    } else if (kind) {
        c.ALTGRP = fixedSettlement(*kind);
    }
    return c;
}

FinancialActivity::FinancialActivity(db::Transaction& tr) : tr_(tr)
{
}

QList<ActivityRow> FinancialActivity::ledgerRows(const QDate& from, const QDate& to)
{
    QList<ActivityRow> out;
    if (!from.isValid() || !to.isValid())
        return out;
    // The bank's side of a collected cheque or note repeats the collection; it is left out.
    const QString sql = QStringLiteral(
        "select h.EVRAKTIPI, h.EVRAKTARIHI, h.EVRAKSERI, h.EVRAKNO, h.BORC, h.ALACAK, h.ACK, "
        "h.EVRAKREFNO, h.SANOKREFNO, h.CARIREFNO, c.UNVANI from CARIHAREKET h "
        "left join CARI c on c.REFNO = h.CARIREFNO "
        "where h.EVRAKTARIHI between :B and :E and h.EVRAKTIPI <> :CEK and h.EVRAKTIPI <> :SENET "
        "order by h.EVRAKTARIHI, h.REFNO");
    // The dates are bound as inclusive bounds. The account is left joined in the statement, so a
    // row with no matching CARI record stays in the list and its null title reads as an empty
    // UNVANI.
    const QVariantMap params{{QStringLiteral("B"), from},
                             {QStringLiteral("E"), to},
                             {QStringLiteral("CEK"), LedgerKind::CekTahsilatiBorc},
                             {QStringLiteral("SENET"), LedgerKind::SenetTahsilatiBorc}};
    for (const QVariantMap& r : db::Query::rows(tr_, sql, params)) {
        ActivityRow a;
        a.EVRAKTIPI = r.value(QStringLiteral("EVRAKTIPI")).toString();
        a.EVRAKTARIHI = r.value(QStringLiteral("EVRAKTARIHI")).toDate();
        a.EVRAKSERI = r.value(QStringLiteral("EVRAKSERI")).toString();
        a.EVRAKNO = r.value(QStringLiteral("EVRAKNO")).toDouble();
        a.BORC = db::Decimal::fromVariant(r.value(QStringLiteral("BORC")));
        a.ALACAK = db::Decimal::fromVariant(r.value(QStringLiteral("ALACAK")));
        a.ACK = r.value(QStringLiteral("ACK")).toString();
        a.EVRAKREFNO = r.value(QStringLiteral("EVRAKREFNO")).toInt();
        a.SANOKREFNO = r.value(QStringLiteral("SANOKREFNO")).toInt();
        a.CARIREFNO = r.value(QStringLiteral("CARIREFNO")).toInt();
        a.UNVANI = r.value(QStringLiteral("UNVANI")).toString();
        // Uses the EVRAKTIPI, BORC and CARIREFNO filled in just above, so it must stay below those
        // assignments.
        const ActivityClass c = classifyActivity(ledgerDocKindOf(a.EVRAKTIPI), a.BORC, a.CARIREFNO);
        a.GRUP = c.GRUP;
        a.ALTGRP = c.ALTGRP;
        out << a;
    }
    return out;
}

QList<ActivityExpensePayment> FinancialActivity::expensePayments(const QDate& from, const QDate& to)
{
    QList<ActivityExpensePayment> out;
    if (!from.isValid() || !to.isValid())
        return out;
    // The group and item are inner joined, unlike the account in ledgerRows: a payment missing
    // either record drops out, and the list can then add up to less than GIDODEME holds for the
    // same dates.
    const QString sql = QStringLiteral(
        "select p.REFNO, g.GRUPADI, k.KALEMADI, p.ACK, p.ODTUTAR, p.ODTARIHI from GIDODEME p "
        "join GIDERGRP g on g.REFNO = p.GRUPREFNO join GIDERKALEM k on k.REFNO = p.GIDREFNO "
        "where p.ODTARIHI between :B and :E order by p.ODTARIHI, p.REFNO");
    for (const QVariantMap& r :
         db::Query::rows(tr_, sql, {{QStringLiteral("B"), from}, {QStringLiteral("E"), to}})) {
        ActivityExpensePayment p;
        p.REFNO = r.value(QStringLiteral("REFNO")).toInt();
        p.GRUPADI = r.value(QStringLiteral("GRUPADI")).toString();
        p.KALEMADI = r.value(QStringLiteral("KALEMADI")).toString();
        p.ACK = r.value(QStringLiteral("ACK")).toString();
        p.ODTUTAR = db::Decimal::fromVariant(r.value(QStringLiteral("ODTUTAR")));
        p.ODTARIHI = r.value(QStringLiteral("ODTARIHI")).toDate();
        out << p;
    }
    return out;
}

} // namespace finance
