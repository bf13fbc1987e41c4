/*
 * Keeps the vouchers that charge expense items against an account. A save passes check, then
 * writes the header, one ledger row with the total and one GIDBORC row for each line that is not
 * blank, with a single commit at the end. GIDBORC holds the voucher's key in CRVIRMAN, and load,
 * summary and a repeated save find the lines through it. The constructor's transaction is shared
 * by all the database methods, while check and ledgerText work on their arguments alone.
 */
#include "expense/TransferVoucher.h"

#include "core/DocumentNumberClaims.h"
#include "core/DocumentNumbering.h"
#include "core/Rounding.h"
#include "db/Query.h"
#include "db/Transaction.h"
#include "finance/LedgerKinds.h"
#include "finance/LedgerWriter.h"
#include "platform/DecimalText.h"

#include <stdexcept>

namespace {

// Keeps the order of the lines. Both check and save filter through here, so a grid holding nothing
// but untouched rows counts as empty and no blank row reaches the tables.
QList<TransferLine> realLines(const QList<TransferLine>& lines)
{
    QList<TransferLine> out;
    for (const TransferLine& l : lines)
        if (!l.blank())
            out << l;
    return out;
}

// The ledger row's amount field, whether it holds a double or a decimal.
[[maybe_unused]] void setAmount(double& field, const Decimal& amount)
{
    field = amount.toDouble();
}
// The type of LedgerRow::ALACAK decides at compile time which overload save calls; the other then
// has no caller, and maybe_unused keeps the compiler quiet about it.
[[maybe_unused]] void setAmount(Decimal& field, const Decimal& amount)
{
    field = amount;
}

} // namespace

// Rounds each line before adding. Two lines of 10.004 give 1000 + 1000 = 2000 hundredths, or
// 20.00, while rounding their sum 20.008 would give 20.01.
qint64 TransferVoucherDoc::total() const
{
    qint64 sum = 0;
    for (const TransferLine& l : lines)
        sum += RoundToHundredths(l.BORC);
    return sum;
}

TransferVoucher::TransferVoucher(Transaction& tr) : tr_(tr)
{
}

// Reports the first failed rule only: a voucher with neither lines nor date gets the message about
// the lines. An empty result lets save go on.
std::optional<TransferRefusal> TransferVoucher::check(const TransferVoucherDoc& v)
{
    const QString dikkat = QStringLiteral("DİKKAT");
    if (realLines(v.lines).isEmpty())
        return TransferRefusal{QStringLiteral("BOŞ DEKONT KAYIT EDİLEMEZ"), dikkat};
    if (!v.TARIH.isValid())
        return TransferRefusal{QStringLiteral("TARİH OLMADAN KAYIT YAPILAMAZ"), dikkat};
    if (v.CARIREFNO == 0)
        return TransferRefusal{QStringLiteral("CARİ SEÇİLMEDEN KAYIT YAPILAMAZ"), dikkat};
    return std::nullopt;
}

// The "+" counts towards the 20 characters, and the last name is cut to fit. "KIRA" and "ELEKTRIK
// FATURASI" give "KIRA+ELEKTRIK FATURA", which is 4 + 16 characters; the ending adds 10 more, so
// the text is at most 30 long.
QString TransferVoucher::ledgerText(const QList<TransferLine>& lines)
{
    QString text;
    for (const TransferLine& l : lines) {
        if (text.size() >= 20)
            break;
        QString part = l.GIDLOOK.left(20);
        if (!text.isEmpty())
            part.prepend(QLatin1Char('+'));
        text += part.left(20 - text.size());
    }
    return text + QStringLiteral(" vs.Gid.Ö.");
}

qint64 TransferVoucher::nextNumber(const QString& series)
{
    return nextDocumentNumber(tr_, NumberedDocument::CashToExpense, series).value_or(1);
}

// An empty series needs its own statement because in SQL "= null" matches no row. The series is
// compared as given, while save stores it in upper case and cut to four characters, so pass it in
// that form. If several vouchers share the number, the lowest REFNO wins.
std::optional<int> TransferVoucher::findByNumber(const QString& series, double number)
{
    const QString sql =
        series.isEmpty()
            ? QStringLiteral("select first 1 REFNO from GIDEREVIRMAN where EVRAKSERI is null and "
                             "EVRAKNO = :NO order by REFNO")
            : QStringLiteral("select first 1 REFNO from GIDEREVIRMAN where EVRAKSERI = :SERI and "
                             "EVRAKNO = :NO order by REFNO");
    QVariantMap params{{QStringLiteral("NO"), number}};
    // Bound only when the chosen statement has a :SERI parameter.
    if (!series.isEmpty())
        params.insert(QStringLiteral("SERI"), series);
    const QVariant key = Query::scalar(tr_, sql, params);
    if (key.isNull())
        return std::nullopt;
    return key.toInt();
}

// No header row gives an empty result; a header without lines gives a voucher with an empty list.
// Null keys read as 0, but EVRAKNO stays a QVariant so that an unnumbered voucher differs from
// number 0.
std::optional<TransferVoucherDoc> TransferVoucher::load(int refNo)
{
    const QList<QVariantMap> heads =
        Query::rows(tr_, QStringLiteral("select * from GIDEREVIRMAN where REFNO=:REFNO"),
                    {{QStringLiteral("REFNO"), refNo}});
    if (heads.isEmpty())
        return std::nullopt;
    const QVariantMap& h = heads.first();
    TransferVoucherDoc v;
    v.REFNO = refNo;
    v.CARIREFNO = h.value(QStringLiteral("CARIREFNO")).toInt();
    v.TARIH = h.value(QStringLiteral("TARIH")).toDate();
    v.KREFNO = h.value(QStringLiteral("KREFNO")).toInt();
    v.EVRAKSERI = h.value(QStringLiteral("EVRAKSERI")).toString();
    v.EVRAKNO = h.value(QStringLiteral("EVRAKNO"));
    // The left join keeps lines without an item, with an empty name. Ordering by REFNO returns the
    // lines as they were saved, since save draws their keys from a rising generator.
    for (const QVariantMap& r : Query::rows(
             tr_,
             QStringLiteral("select B.GRUPREFNO, B.GIDREFNO, B.ACK, B.ODTUTAR, K.KALEMADI from "
                            "GIDBORC B left join GIDERKALEM K on K.REFNO = B.GIDREFNO where "
                            "B.CRVIRMAN = :REFNO order by B.REFNO"),
             {{QStringLiteral("REFNO"), refNo}}))
        v.lines << TransferLine{r.value(QStringLiteral("GRUPREFNO")).toInt(),
                                r.value(QStringLiteral("GIDREFNO")).toInt(),
                                r.value(QStringLiteral("ACK")).toString(),
                                Decimal::fromVariant(r.value(QStringLiteral("ODTUTAR"))),
                                r.value(QStringLiteral("KALEMADI")).toString()};
    return v;
}

// A refusal throws before the scope opens, so nothing has been written by then. The voucher passed
// in is not changed: the caller must keep the returned key, or the next save of the same document
// inserts a second voucher.
int TransferVoucher::save(const TransferVoucherDoc& v)
{
    if (const auto refusal = check(v))
        throw std::invalid_argument(refusal->message.toStdString());
    const QList<TransferLine> lines = realLines(v.lines);

    TransactionScope scope(tr_);
    const bool isNew = v.REFNO <= 0;
    const int refNo =
        isNew ? static_cast<int>(nextKey(tr_, QStringLiteral("GIDEREVIRMAN"))) : v.REFNO;
    // "abcde" becomes "ABCD". The header and the ledger row both take this value, so they carry
    // the same series.
    const QString series = v.EVRAKSERI.toUpper().left(4);
    const QVariantMap values{
        {QStringLiteral("REFNO"), refNo},
        {QStringLiteral("CARIREFNO"), v.CARIREFNO},
        {QStringLiteral("TARIH"), v.TARIH},
        {QStringLiteral("KREFNO"), v.KREFNO},
        {QStringLiteral("EVRAKSERI"), textOrNull(series)},
        {QStringLiteral("EVRAKNO"), v.EVRAKNO},
    };
    Query::run(tr_,
               isNew ? QStringLiteral("insert into GIDEREVIRMAN (REFNO, CARIREFNO, TARIH, KREFNO, "
                                      "EVRAKSERI, EVRAKNO) values (:REFNO, :CARIREFNO, :TARIH, "
                                      ":KREFNO, :EVRAKSERI, :EVRAKNO)")
                     : QStringLiteral("update GIDEREVIRMAN set CARIREFNO = :CARIREFNO, TARIH = "
                                      ":TARIH, KREFNO = :KREFNO, EVRAKSERI = :EVRAKSERI, EVRAKNO = "
                                      ":EVRAKNO where REFNO = :REFNO"),
               values);
    syncDocumentNumbers(tr_, QStringLiteral("GIDEREVIRMAN"), refNo);

    // Item names come from the items themselves, whatever the caller showed.
    QList<TransferLine> named = lines;
    for (TransferLine& l : named)
        l.GIDLOOK =
            Query::scalar(tr_, QStringLiteral("select KALEMADI from GIDERKALEM where REFNO = :K"),
                          {{QStringLiteral("K"), l.GIDKALREFNO}})
                .toString();

    LedgerRow row;
    row.TIPI = QStringLiteral("A");
    row.CARIREFNO = v.CARIREFNO;
    row.EVRAKTARIHI = v.TARIH;
    row.EVRAKSERI = series;
    // A null EVRAKNO becomes 0 in the ledger row, while the header stores it as it is.
    row.EVRAKNO = v.EVRAKNO.toDouble();
    TransferVoucherDoc counted = v;
    counted.lines = lines;
    setAmount(row.ALACAK, Decimal::fromHundredths(counted.total()));
    row.ACK = ledgerText(named);
    LedgerWriter(tr_).rewrite(refNo, LedgerKind::GidereVirmanDek, {row});

    // TransferLine carries no key of its GIDBORC row, so stored lines cannot be matched and
    // updated. The whole set is replaced; without this delete a second save would double the
    // lines. Line keys therefore change with each save.
    Query::run(tr_, QStringLiteral("delete from GIDBORC where CRVIRMAN = :REFNO"),
               {{QStringLiteral("REFNO"), refNo}});
    Query insert(tr_);
    insert.prepare(
        QStringLiteral("insert into GIDBORC (REFNO, GRUPREFNO, GIDREFNO, TARIH, ODTUTAR, "
                       "ACK, CRVIRMAN) values (gen_id(GIDBORC_REFGEN, 1), :GRUPREFNO, "
                       ":GIDREFNO, :TARIH, :ODTUTAR, :ACK, :CRVIRMAN)"));
    // The statement is prepared once and run per line, with every parameter bound anew so that no
    // value is left over from the line before.
    for (const TransferLine& l : lines) {
        // A line with only a text or an amount is not blank and can get here without a group or
        // item. Null is stored for the missing key, and load turns it back into 0.
        insert.bind(QStringLiteral("GRUPREFNO"),
                    l.GIDGRPREFNO > 0 ? QVariant(l.GIDGRPREFNO) : QVariant());
        insert.bind(QStringLiteral("GIDREFNO"),
                    l.GIDKALREFNO > 0 ? QVariant(l.GIDKALREFNO) : QVariant());
        insert.bind(QStringLiteral("TARIH"), v.TARIH);
        insert.bind(QStringLiteral("ODTUTAR"), RoundedMoney(l.BORC).toVariant());
        insert.bind(QStringLiteral("ACK"), textOrNull(l.ACK.left(50)));
        insert.bind(QStringLiteral("CRVIRMAN"), refNo);
        insert.exec();
    }
    scope.commit();
    return refNo;
}

void TransferVoucher::remove(int refNo)
{
    TransactionScope scope(tr_);
    Query::run(tr_, QStringLiteral("delete from GIDEREVIRMAN where REFNO = :REFNO"),
               {{QStringLiteral("REFNO"), refNo}});
    syncDocumentNumbers(tr_, QStringLiteral("GIDEREVIRMAN"), refNo);
    scope.commit();
}

// Both end dates are included. The left join keeps a voucher whose account is not found, with an
// empty name, and vouchers of one day follow their keys.
QList<TransferListRow> TransferVoucher::list(const QDate& from, const QDate& to)
{
    QList<TransferListRow> out;
    for (const QVariantMap& r : Query::rows(
             tr_,
             QStringLiteral("select V.REFNO, V.TARIH, C.UNVANI, V.EVRAKSERI, V.EVRAKNO from "
                            "GIDEREVIRMAN V left join CARI C on C.REFNO = V.CARIREFNO where "
                            "V.TARIH between :BASTARIH and :SONTARIH order by V.TARIH, V.REFNO"),
             {{QStringLiteral("BASTARIH"), from}, {QStringLiteral("SONTARIH"), to}}))
        out << TransferListRow{
            r.value(QStringLiteral("REFNO")).toInt(), r.value(QStringLiteral("TARIH")).toDate(),
            r.value(QStringLiteral("UNVANI")).toString(),
            r.value(QStringLiteral("EVRAKSERI")).toString(), r.value(QStringLiteral("EVRAKNO"))};
    return out;
}

// The inner join leaves out lines without an item, unlike load. The length is tested before a line
// is added, so a text of 349 characters still takes one whole line more. The closing dots come
// even when there are no lines.
QString TransferVoucher::summary(int refNo)
{
    QString text;
    for (const QVariantMap& r : Query::rows(
             tr_,
             QStringLiteral("select K.KALEMADI, B.ODTUTAR from GIDBORC B join GIDERKALEM K on "
                            "K.REFNO = B.GIDREFNO where B.CRVIRMAN = :REFNO order by K.KALEMADI"),
             {{QStringLiteral("REFNO"), refNo}})) {
        if (text.size() >= 350)
            break;
        text += r.value(QStringLiteral("KALEMADI")).toString() + QStringLiteral("  ") +
                formatFixed(Decimal::fromVariant(r.value(QStringLiteral("ODTUTAR"))), 2) +
                QLatin1Char('\n');
    }
    return text + QStringLiteral(".............");
}
