#include "finance/FinancialActivity.h"

#include "db/Query.h"
#include "finance/LedgerKinds.h"

namespace finance {

namespace {

const QString Purchases = QStringLiteral("Alışlar");
const QString Sales = QStringLiteral("Satışlar");
const QString Payments = QStringLiteral("Ödemeler");
const QString Collections = QStringLiteral("Tahsilatlar");

// The kinds whose settlement does not depend on the row's side or account.
QString fixedSettlement(const QString& kind)
{
    using namespace LedgerKind;
    struct Entry
    {
        QStringList kinds;
        QString settlement;
    };
    static const QList<Entry> table{
        {{AlisFaturasi}, QStringLiteral("Alış Faturaları")},
        {{SatisFaturasi}, QStringLiteral("Satış Faturaları")},
        {{TahsilatMakbuzu, TaksitliSatis, TaksitTahsilati, CekTahsilati, SenetTahsilati},
         QStringLiteral("Nakit Tah.")},
        {{CekGirisBrd, IadeCekGirisBrd, TahsildenIadeCek, TeminattanIadeCek},
         QStringLiteral("Çek Giriş")},
        {{SenetGirisBrd, IadeSenetGirisBr, TahsildenIadeSenet, TeminattanIaSenet},
         QStringLiteral("Senet Giriş")},
        {{AlacakDekontu, VirmanDekontu, BorcDekontu}, QStringLiteral("Dekont")},
        {{OdemeMakbuzu}, QStringLiteral("Nakit Ödeme")},
        {{CekCikisBrd, IadeCekCikisBrd, TahsileCekCikisi, TeminataCekCikisi},
         QStringLiteral("Çek Çıkış")},
        {{SenetCikisBrd, IadeSenetCikBrd, TahsileSenetCikisi, TeminataSenetCikis},
         QStringLiteral("Senet Çıkış")},
        {{GidereVirmanDek}, QStringLiteral("Gidere Virman")},
    };
    for (const Entry& e : table)
        if (e.kinds.contains(kind))
            return e.settlement;
    return QString();
}

} // namespace

ActivityClass classifyActivity(const QString& kind, const db::Decimal& debit, int account)
{
    using namespace LedgerKind;
    ActivityClass c;
    if (kind == AlisFaturasi)
        c.GRUP = Purchases;
    else if (kind == SatisFaturasi)
        c.GRUP = Sales;
    else
        c.GRUP = !debit.isZero() ? Payments : Collections;

    if (kind == KKIleTahsilat) {
        // The customer's row is the collection; the bank's debit row is what the bank holds.
        c.ALTGRP = c.GRUP == Payments ? QStringLiteral("K.K. Banka Karşılığı")
                                      : QStringLiteral("Kredi Kartı");
    } else if (kind == CekTahsilatiAlacak || kind == SenetTahsilatiAlac) {
        c.GRUP = Collections;
        c.ALTGRP = QStringLiteral("Banka Tah.(Çek/Sen. Kar.)");
    } else if (kind == CekOdemesi || kind == SenetOdemesi) {
        c.GRUP = Payments;
        c.ALTGRP = account == CashBoxRefNo ? QStringLiteral("Nakit Ödeme")
                                           : QStringLiteral("Banka Öd.(Çek/Sen. Kar.)");
    } else {
        c.ALTGRP = fixedSettlement(kind);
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
        const ActivityClass c = classifyActivity(a.EVRAKTIPI, a.BORC, a.CARIREFNO);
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
