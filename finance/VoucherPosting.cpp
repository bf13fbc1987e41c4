#include "finance/VoucherPosting.h"

#include "core/DocumentNumberClaims.h"
#include "core/DocumentNumbering.h"
#include "core/Rounding.h"
#include "db/Query.h"
#include "db/Transaction.h"
#include "finance/LedgerKinds.h"
#include "finance/LedgerWriter.h"

#include <stdexcept>

namespace {

QList<VoucherLine> realLines(const QList<VoucherLine>& lines)
{
    QList<VoucherLine> out;
    for (const VoucherLine& l : lines)
        if (!l.blank())
            out << l;
    return out;
}

} // namespace

qint64 Voucher::debitTotal() const
{
    qint64 sum = 0;
    for (const VoucherLine& l : lines)
        sum += RoundToHundredths(l.BORC);
    return sum;
}

qint64 Voucher::creditTotal() const
{
    qint64 sum = 0;
    for (const VoucherLine& l : lines)
        sum += RoundToHundredths(l.ALACAK);
    return sum;
}

VoucherPosting::VoucherPosting(Transaction& tr) : tr_(tr)
{
}

std::optional<VoucherRefusal> VoucherPosting::check(const Voucher& v)
{
    const QString dikkat = QStringLiteral("DİKKAT");
    if (v.EVRAKTIPI == LedgerKind::VirmanDekontu && v.debitTotal() != v.creditTotal())
        return VoucherRefusal{
            QStringLiteral("Virman Dekontunda Borç ve Alacak Eşit Olmak Zorundadır"), {}};
    if (realLines(v.lines).isEmpty())
        return VoucherRefusal{QStringLiteral("BOŞ DEKONT KAYIT EDİLEMEZ"), dikkat};
    if (!v.TARIH.isValid())
        return VoucherRefusal{QStringLiteral("TARİH OLMADAN KAYIT YAPILAMAZ"), dikkat};
    for (const VoucherLine& l : v.lines)
        if (l.BORC.sign() < 0 || l.ALACAK.sign() < 0)
            return VoucherRefusal{QStringLiteral("DEKONT TUTARLARI EKSİ OLAMAZ"), dikkat};
    return std::nullopt;
}

qint64 VoucherPosting::nextNumber(const QString& kind, const QString& series)
{
    return nextDocumentNumber(tr_, NumberedDocument::Voucher, series, kind).value_or(1);
}

std::optional<int> VoucherPosting::findByNumber(const QString& kind, const QString& series,
                                                double number)
{
    const QString sql =
        series.isEmpty()
            ? QStringLiteral("SELECT FIRST 1 REFNO FROM DEKONT WHERE EVRAKTIPI = :KIND AND "
                             "(EVRAKSERI IS NULL OR EVRAKSERI = '') AND EVRAKNO = :NO "
                             "ORDER BY REFNO")
            : QStringLiteral("SELECT FIRST 1 REFNO FROM DEKONT WHERE EVRAKTIPI = :KIND AND "
                             "EVRAKSERI = :SERI AND EVRAKNO = :NO ORDER BY REFNO");
    QVariantMap params{{QStringLiteral("KIND"), kind}, {QStringLiteral("NO"), number}};
    if (!series.isEmpty())
        params.insert(QStringLiteral("SERI"), series);
    const QVariant key = Query::scalar(tr_, sql, params);
    if (key.isNull())
        return std::nullopt;
    return key.toInt();
}

std::optional<Voucher> VoucherPosting::load(int refNo)
{
    const QList<QVariantMap> heads =
        Query::rows(tr_, QStringLiteral("select * from DEKONT where REFNO=:REFNO"),
                    {{QStringLiteral("REFNO"), refNo}});
    if (heads.isEmpty())
        return std::nullopt;
    const QVariantMap& h = heads.first();
    Voucher v;
    v.REFNO = refNo;
    v.EVRAKTIPI = h.value(QStringLiteral("EVRAKTIPI")).toString();
    v.TARIH = h.value(QStringLiteral("TARIH")).toDate();
    v.EVRAKSERI = h.value(QStringLiteral("EVRAKSERI")).toString();
    v.EVRAKNO = h.value(QStringLiteral("EVRAKNO"));
    v.EVRACK = h.value(QStringLiteral("EVRACK")).toString();
    for (const LedgerRow& r : LedgerWriter(tr_).documentRows(refNo, v.EVRAKTIPI))
        v.lines << VoucherLine{r.CARIREFNO, r.ACK, r.BORC, r.ALACAK};
    return v;
}

int VoucherPosting::save(const Voucher& v)
{
    if (const auto refusal = check(v))
        throw std::invalid_argument(refusal->message.toStdString());
    for (const VoucherLine& l : realLines(v.lines))
        if (l.CARIREFNO <= 0 && l.CARIREFNO != CashBoxRefNo)
            throw std::invalid_argument(
                QStringLiteral("CARİ HESABI SEÇİLMEMİŞ SATIR VAR").toStdString());

    TransactionScope scope(tr_);
    const int refNo =
        v.REFNO > 0 ? v.REFNO : static_cast<int>(nextKey(tr_, QStringLiteral("DEKONT")));
    const QVariantMap values{
        {QStringLiteral("REFNO"), refNo},
        {QStringLiteral("EVRAKTIPI"), v.EVRAKTIPI},
        {QStringLiteral("TARIH"), v.TARIH},
        {QStringLiteral("EVRAKSERI"), textOrNull(v.EVRAKSERI.toUpper().left(4))},
        {QStringLiteral("EVRAKNO"), v.EVRAKNO},
        {QStringLiteral("EVRACK"), textOrNull(v.EVRACK)},
    };
    if (v.REFNO > 0)
        Query::run(tr_,
                   QStringLiteral("UPDATE DEKONT SET EVRAKTIPI = :EVRAKTIPI, TARIH = :TARIH, "
                                  "EVRAKSERI = :EVRAKSERI, EVRAKNO = :EVRAKNO, EVRACK = :EVRACK "
                                  "WHERE REFNO = :REFNO"),
                   values);
    else
        Query::run(tr_,
                   QStringLiteral("INSERT INTO DEKONT (REFNO, EVRAKTIPI, TARIH, EVRAKSERI, "
                                  "EVRAKNO, EVRACK) VALUES (:REFNO, :EVRAKTIPI, :TARIH, "
                                  ":EVRAKSERI, :EVRAKNO, :EVRACK)"),
                   values);
    syncDocumentNumbers(tr_, QStringLiteral("DEKONT"), refNo);

    QList<LedgerRow> rows;
    for (const VoucherLine& l : realLines(v.lines)) {
        LedgerRow r;
        r.TIPI = !l.BORC.isZero() ? QStringLiteral("B") : QStringLiteral("A");
        r.CARIREFNO = l.CARIREFNO;
        r.EVRAKTARIHI = v.TARIH;
        r.EVRAKSERI = v.EVRAKSERI.toUpper();
        r.EVRAKNO = v.EVRAKNO.toDouble();
        r.BORC = RoundedMoney(l.BORC);
        r.ALACAK = RoundedMoney(l.ALACAK);
        r.ACK = l.ACK;
        rows << r;
    }
    LedgerWriter(tr_).rewrite(refNo, v.EVRAKTIPI, rows);
    scope.commit();
    return refNo;
}

void VoucherPosting::remove(int refNo)
{
    TransactionScope scope(tr_);
    Query::run(tr_, QStringLiteral("DELETE FROM DEKONT WHERE REFNO = :REFNO"),
               {{QStringLiteral("REFNO"), refNo}});
    syncDocumentNumbers(tr_, QStringLiteral("DEKONT"), refNo);
    scope.commit();
}

QList<VoucherListRow> VoucherPosting::list(const QString& kind, const QDate& from, const QDate& to)
{
    QList<VoucherListRow> out;
    QDate previous;
    int day = 0;
    for (const QVariantMap& r :
         Query::rows(tr_,
                     QStringLiteral("select * from CARIHAREKET where EVRAKTIPI=:TIP and "
                                    "EVRAKTARIHI between :BASTARIH and :SONTARIH order by "
                                    "EVRAKTARIHI, REFNO"),
                     {{QStringLiteral("TIP"), kind},
                      {QStringLiteral("BASTARIH"), from},
                      {QStringLiteral("SONTARIH"), to}})) {
        VoucherListRow row;
        row.TARIH = r.value(QStringLiteral("EVRAKTARIHI")).toDate();
        if (day == 0 || row.TARIH != previous)
            ++day;
        previous = row.TARIH;
        row.NUMARA = day;
        row.CARIREFNO = r.value(QStringLiteral("CARIREFNO")).toInt();
        row.EVRAKTIPI = r.value(QStringLiteral("EVRAKTIPI")).toString();
        row.ACK = r.value(QStringLiteral("ACK")).toString();
        row.BORC = Decimal::fromVariant(r.value(QStringLiteral("BORC")));
        row.ALACAK = Decimal::fromVariant(r.value(QStringLiteral("ALACAK")));
        row.EVRAKREFNO = r.value(QStringLiteral("EVRAKREFNO")).toInt();
        row.EVRAKSERI = r.value(QStringLiteral("EVRAKSERI")).toString();
        row.EVRAKNO = r.value(QStringLiteral("EVRAKNO"));
        out << row;
    }
    return out;
}
