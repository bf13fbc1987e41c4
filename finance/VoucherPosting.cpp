/*
 * Checks, numbers, saves, loads, deletes and lists debit, credit, transfer and account-to-expense
 * vouchers. The kind picks the header table, and with it the numbering rule, the comparison
 * queries and the detail rows. A save passes the right and check(), compares the stored voucher
 * with what the caller loaded, then writes the header, the ledger rows and any expense rows in one
 * transaction scope. load() takes the snapshot which that comparison needs, and save() takes a
 * fresh one after writing, so the caller has to carry the snapshot from one call to the next.
 */
#include "finance/VoucherPosting.h"

#include "core/AmountOverflow.h"
#include "core/DocumentNumberClaims.h"
#include "core/DocumentNumbering.h"
#include "core/DocumentSeries.h"
#include "core/PostingRights.h"
#include "core/Rounding.h"
#include "core/StoredState.h"
#include "core/UnfinishedLine.h"
#include "db/Query.h"
#include "db/Transaction.h"
#include "finance/DateRefusal.h"
#include "finance/ExpenseChoice.h"
#include "finance/LedgerDocKind.h"
#include "finance/LedgerDocKindRights.h"
#include "finance/LedgerKinds.h"
#include "finance/LedgerWriter.h"
#include "platform/DecimalText.h"

#include <stdexcept>

namespace finance {

namespace {

// The kinds split in two by this test alone: what is not GidereVirmanDek is treated as a DEKONT
// voucher, so a further kind with a table of its own would need changes here and in numberingOf().
bool isExpenseKind(LedgerDocKind kind)
{
    return kind == LedgerDocKind::GidereVirmanDek;
}

// Debit, credit and transfer vouchers live in DEKONT, told apart by EVRAKTIPI; the
// account-to-expense voucher has a table of its own.
core::NumberedDocument numberingOf(LedgerDocKind kind)
{
    return isExpenseKind(kind) ? core::NumberedDocument::CashToExpense
                               : core::NumberedDocument::Voucher;
}

// The name comes from the numbering rule, so the numbers are counted in the same table the headers
// are written to. It is put into SQL text as it stands, since a table name cannot be a bound
// parameter.
QString tableOf(LedgerDocKind kind)
{
    return core::numberingRule(numberingOf(kind)).table;
}

// Keeps the order but closes the gaps, so a position in the result is not a row of the grid.
// check() therefore walks v.lines itself wherever a refusal has to name a row.
QList<VoucherLine> realLines(const QList<VoucherLine>& lines)
{
    QList<VoucherLine> out;
    for (const VoucherLine& l : lines)
        if (!l.blank())
            out << l;
    return out;
}

// Throws std::overflow_error when the sum leaves the range of an amount.
qint64 sumOfHundredths(const QList<VoucherLine>& lines, db::Decimal VoucherLine::*amount)
{
    // Each line is rounded before it is added, as save() rounds it before storing, so the total
    // agrees with the stored rows: three lines of 0,333 make 0,99 and not 1,00.
    db::Decimal sum;
    for (const VoucherLine& l : lines)
        sum += core::RoundedMoney(l.*amount);
    return core::RoundToHundredths(sum);
}

} // namespace

bool Voucher::toExpense() const
{
    return isExpenseKind(kind);
}

// Blank lines are summed too, which changes nothing because their amounts are zero. The sum is
// taken anew at each call, so it follows changes to lines.
qint64 Voucher::debitTotal() const
{
    return sumOfHundredths(lines, &VoucherLine::BORC);
}

qint64 Voucher::creditTotal() const
{
    return sumOfHundredths(lines, &VoucherLine::ALACAK);
}

// Only a reference is kept, so the transaction must outlive this object.
VoucherPosting::VoucherPosting(db::Transaction& tr) : tr_(tr)
{
}

// Returns the first refusal found, so the order of the tests decides which message the user sees.
// It works on the voucher alone and needs no transaction.
std::optional<core::Refusal> VoucherPosting::check(const Voucher& v)
{
    const QString dikkat = QStringLiteral("DİKKAT");
    // The totals are computed here only to learn whether they fit, and the results are dropped.
    // This has to come first: the balance test below and the credit sum in save() call the same
    // code, which throws on overflow.
    if (!core::totalsComputable([&v] {
            v.debitTotal();
            v.creditTotal();
        }))
        return core::Refusal{core::totalsOverflowMessage(), dikkat};
    // Compared as whole hundredths, so no fraction can upset the balance: a debit of 100,00
    // against credits of 60,00 and 40,00 is 10000 on both sides. A transfer without lines balances
    // at 0 and is refused by the next test instead.
    if (v.kind == LedgerDocKind::VirmanDekontu && v.debitTotal() != v.creditTotal())
        return core::Refusal{
            QStringLiteral("Virman Dekontunda Borç ve Alacak Eşit Olmak Zorundadır"), {}};
    if (realLines(v.lines).isEmpty())
        return core::Refusal{QStringLiteral("BOŞ DEKONT KAYIT EDİLEMEZ"), dikkat};
    if (!v.TARIH.isValid())
        return core::Refusal{noDateMessage(), dikkat};
    if (v.toExpense()) {
        if (v.CARIREFNO == 0)
            return core::Refusal{QStringLiteral("CARİ SEÇİLMEDEN KAYIT YAPILAMAZ"), dikkat};
        // Each line becomes a debit of its expense item (GIDBORC), which needs both keys.
        for (const VoucherLine& l : realLines(v.lines))
            if (std::optional<core::Refusal> refused =
                    expenseChoiceRefusal(l.GIDGRPREFNO, l.GIDKALREFNO))
                return refused;
    }
    // A line typed without its account is refused naming its row, never posted to no account.
    if (!v.toExpense())
        for (int row = 0; row < v.lines.size(); ++row) {
            // The index runs over all lines, blank ones included, so the row named is the one in
            // the caller's list. CashBoxRefNo is accepted as an account whatever its sign.
            const VoucherLine& l = v.lines[row];
            if (!l.blank() && l.CARIREFNO <= 0 && l.CARIREFNO != CashBoxRefNo)
                return core::unfinishedLineRefusal(row, QStringLiteral("CARİ"));
        }
    // A line typed without an amount (its account, item or text but neither side) is no ledger
    // row of 0,00: refused naming its row.
    for (int row = 0; row < v.lines.size(); ++row) {
        // One filled side is enough. This also lets save() conclude that a line with no debit is a
        // credit.
        const VoucherLine& l = v.lines[row];
        if (!l.blank() && l.BORC.isZero() && l.ALACAK.isZero())
            return core::noAmountLineRefusal(row);
    }
    // A transfer to expenses refuses the three above first, in that order; its window takes
    // no minus sign in "Borç", so a negative line only comes from elsewhere and is refused
    // as every voucher's.
    for (const VoucherLine& l : v.lines)
        if (l.BORC.sign() < 0 || l.ALACAK.sign() < 0)
            return core::Refusal{QStringLiteral("DEKONT TUTARLARI EKSİ OLAMAZ"), dikkat};
    return std::nullopt;
}

// The 20 characters include the plus signs, and the last name is cut to fit. "Elektrik", "Su" and
// "Kırtasiye" grow to 8, then 11, then 20 characters: "Elektrik+Su+Kırtasiy". With the 10
// characters of the ending the text is at most 30 long.
QString VoucherPosting::expenseLedgerText(const QList<VoucherLine>& lines)
{
    QString text;
    for (const VoucherLine& l : lines) {
        // Once the room is used up, further items would add nothing, so the loop ends.
        if (text.size() >= 20)
            break;
        QString part = l.GIDLOOK.left(20);
        // The sign is added before the cut below, so it counts towards the 20 characters.
        if (!text.isEmpty())
            part.prepend(QLatin1Char('+'));
        text += part.left(20 - text.size());
    }
    return text + QStringLiteral(" vs.Gid.Ö.");
}

qint64 VoucherPosting::nextNumber(LedgerDocKind kind, const QString& series)
{
    // The numbering selects DEKONT's rows by their stored kind.
    const QVariant kindValue = isExpenseKind(kind) ? QVariant() : QVariant(ledgerDocKindText(kind));
    return core::nextDocumentNumber(tr_, numberingOf(kind), series, kindValue).value_or(1);
}

// Lets a caller find the key of a voucher from what is printed on it. The SQL is put together in
// steps because both the kind and the series may call for a different condition.
std::optional<int> VoucherPosting::findByNumber(LedgerDocKind kind, const QString& series,
                                                double number)
{
    // The series is compared as it is; an empty one selects the vouchers stored without one
    // (null), the same rows the numbering counts.
    const core::NumberingRule& rule = core::numberingRule(numberingOf(kind));
    QString sql = QStringLiteral("select first 1 REFNO from %1 where ").arg(rule.table);
    QVariantMap params{{QStringLiteral("NO"), number}};
    // A rule without a kind condition belongs to a table that needs none, so KIND is bound only
    // together with the text that uses it.
    if (!rule.kindCondition.isEmpty()) {
        sql += rule.kindCondition + QStringLiteral(" and ");
        params.insert(QStringLiteral("KIND"), ledgerDocKindText(kind));
    }
    // In SQL "EVRAKSERI = null" matches no row, so vouchers without a series need "is null" and no
    // parameter.
    if (series.isEmpty()) {
        sql += QStringLiteral("EVRAKSERI is null");
    } else {
        sql += QStringLiteral("EVRAKSERI = :SERI");
        params.insert(QStringLiteral("SERI"), series);
    }
    // If several vouchers share the series and number, the one with the lowest key is returned.
    sql += QStringLiteral(" and EVRAKNO = :NO order by REFNO");
    const QVariant key = db::Query::scalar(tr_, sql, params);
    if (key.isNull())
        return std::nullopt;
    return key.toInt();
}

// Describes the rows that make up one stored voucher. Their keys are selected as well, so rows
// deleted and written again count as a change even when their contents are equal. The fixed order
// by REFNO keeps two reads of the same rows comparable.
core::StoredShape VoucherPosting::storedShape(LedgerDocKind kind)
{
    const QString table = tableOf(kind);
    // Header keys are drawn per table, so a DEKONT and a GIDEREVIRMAN voucher can have the same
    // number in EVRAKREFNO. The condition on EVRAKTIPI keeps the ledger rows of the one out of the
    // other's snapshot.
    const QString ledger = QStringLiteral(
        "select REFNO, EVRAKTIPI, TIPI, CARIREFNO, BORC, ALACAK, ACK, EVRAKTARIHI, EVRAKSERI, "
        "EVRAKNO from CARIHAREKET where EVRAKREFNO = :R and EVRAKTIPI in (%1) order by REFNO");
    if (isExpenseKind(kind))
        return {table,
                QStringLiteral("REFNO"),
                {{QStringLiteral("select CARIREFNO, TARIH, KREFNO, EVRAKSERI, EVRAKNO from "
                                 "GIDEREVIRMAN where REFNO = :R"),
                  {}},
                 {QStringLiteral("select REFNO, GRUPREFNO, GIDREFNO, TARIH, ODTUTAR, ACK from "
                                 "GIDBORC where CRVIRMAN = :R order by REFNO"),
                  {}},
                 {ledger.arg(QStringLiteral(":K0")),
                  {{QStringLiteral("K0"), ledgerDocKindText(kind)}}}}};
    // The ledger rows of all three kinds are read whichever was asked for, because the three share
    // this table and an update can change the header's EVRAKTIPI. The shape is thus the same for a
    // voucher loaded under one kind and saved under another.
    return {table,
            QStringLiteral("REFNO"),
            {{QStringLiteral("select EVRAKTIPI, TARIH, EVRAKSERI, EVRAKNO, EVRACK from DEKONT "
                             "where REFNO = :R"),
              {}},
             {ledger.arg(QStringLiteral(":K0, :K1, :K2")),
              {{QStringLiteral("K0"), ledgerDocKindText(LedgerDocKind::BorcDekontu)},
               {QStringLiteral("K1"), ledgerDocKindText(LedgerDocKind::AlacakDekontu)},
               {QStringLiteral("K2"), ledgerDocKindText(LedgerDocKind::VirmanDekontu)}}}}};
}

// load() calls this before its own reads and save() after its last write; both use the shape that
// save() and remove() compare against.
core::StoredState VoucherPosting::storedState(LedgerDocKind kind, int refNo)
{
    const core::StoredShape shape = storedShape(kind);
    return core::StoredState::read(tr_, shape, refNo, storedName(kind, refNo));
}

QString VoucherPosting::storedName(LedgerDocKind kind, int refNo)
{
    // value(0) gives an empty map when no row was found, which the next test turns into an empty
    // name.
    const QVariantMap h =
        db::Query::rows(
            tr_,
            QStringLiteral("select EVRAKSERI, EVRAKNO from %1 where REFNO = :R").arg(tableOf(kind)),
            {{QStringLiteral("R"), refNo}})
            .value(0);
    if (h.isEmpty())
        return QString();
    const QString series = h.value(QStringLiteral("EVRAKSERI")).toString().trimmed();
    const QVariant number = h.value(QStringLiteral("EVRAKNO"));
    QString name = series;
    // Series "A" with number 15 gives "A-15 NOLU DEKONT", and without a series "15 NOLU DEKONT".
    // With neither, the final trim removes the leading blank and "NOLU DEKONT" remains.
    if (!number.isNull())
        name += (series.isEmpty() ? QString() : QStringLiteral("-")) +
                platform::formatFixed(db::Decimal::fromVariant(number), 0);
    return (name + QStringLiteral(" NOLU DEKONT")).trimmed();
}

// For the DEKONT kinds the argument only selects the table: asking for a debit voucher with the
// key of a transfer returns the transfer. Callers should go on with the kind in the result, not
// the one they passed.
std::optional<Voucher> VoucherPosting::load(LedgerDocKind kind, int refNo)
{
    // Read first: a change committed while the rows are read makes the save refuse.
    core::StoredState state = storedState(kind, refNo);
    const QList<QVariantMap> heads = db::Query::rows(
        tr_, QStringLiteral("select * from %1 where REFNO=:REFNO").arg(tableOf(kind)),
        {{QStringLiteral("REFNO"), refNo}});
    if (heads.isEmpty())
        return std::nullopt;
    const QVariantMap& h = heads.first();
    Voucher v;
    v.REFNO = refNo;
    v.loaded = std::move(state);
    v.TARIH = h.value(QStringLiteral("TARIH")).toDate();
    v.EVRAKSERI = h.value(QStringLiteral("EVRAKSERI")).toString();
    v.EVRAKNO = h.value(QStringLiteral("EVRAKNO"));
    if (isExpenseKind(kind)) {
        v.kind = kind;
        v.CARIREFNO = h.value(QStringLiteral("CARIREFNO")).toInt();
        v.KREFNO = h.value(QStringLiteral("KREFNO")).toInt();
        // The left join keeps a line whose item is not in GIDERKALEM; it comes back with an empty
        // name. The amount is returned in BORC, the side from which save() writes ODTUTAR.
        for (const QVariantMap& r : db::Query::rows(
                 tr_,
                 QStringLiteral("select B.GRUPREFNO, B.GIDREFNO, B.ACK, B.ODTUTAR, K.KALEMADI from "
                                "GIDBORC B left join GIDERKALEM K on K.REFNO = B.GIDREFNO where "
                                "B.CRVIRMAN = :REFNO order by B.REFNO"),
                 {{QStringLiteral("REFNO"), refNo}})) {
            VoucherLine l;
            l.GIDGRPREFNO = r.value(QStringLiteral("GRUPREFNO")).toInt();
            l.GIDKALREFNO = r.value(QStringLiteral("GIDREFNO")).toInt();
            l.ACK = r.value(QStringLiteral("ACK")).toString();
            l.BORC = db::Decimal::fromVariant(r.value(QStringLiteral("ODTUTAR")));
            l.GIDLOOK = r.value(QStringLiteral("KALEMADI")).toString();
            v.lines << l;
        }
        return v;
    }
    const std::optional<LedgerDocKind> stored =
        ledgerDocKindOf(h.value(QStringLiteral("EVRAKTIPI")).toString());
    if (!stored)
        return std::nullopt;
    v.kind = *stored;
    v.EVRACK = h.value(QStringLiteral("EVRACK")).toString();
    // Uses the kind from the header rather than the argument, since ledger rows are found by key
    // and kind together.
    for (const LedgerRow& r : LedgerWriter(tr_).documentRows(refNo, v.kind))
        v.lines << VoucherLine{r.CARIREFNO, r.ACK, r.BORC, r.ALACAK};
    return v;
}

// The header goes first because the ledger and expense rows refer to its key. The voucher passed
// in is not altered: the caller takes the new key from the return value and the new snapshot from
// savedState().
int VoucherPosting::save(const Voucher& v)
{
    // The right and the checks are settled before the scope opens, so a refusal here leaves
    // nothing to roll back.
    core::requireRight(ledgerDocKindCommand(v.kind));
    if (const auto refusal = check(v))
        throw core::RefusalError(*refusal);
    const QList<VoucherLine> lines = realLines(v.lines);

    db::TransactionScope scope(tr_);
    const QString table = tableOf(v.kind);
    const bool isNew = v.REFNO <= 0;
    // A voucher changed or deleted by another clerk since it was loaded is not written over.
    if (!isNew)
        core::requireUnchanged(tr_, storedShape(v.kind), v.REFNO, v.loaded,
                               storedName(v.kind, v.REFNO));
    // The key is drawn for a new voucher only; an update keeps its key, and so the link to its
    // ledger rows.
    const int refNo = isNew ? static_cast<int>(db::nextKey(tr_, table)) : v.REFNO;
    // The ledger rows carry the series as the header keeps it.
    const QString series = core::seriesAsStored(v.EVRAKSERI);
    QVariantMap values{
        {QStringLiteral("REFNO"), refNo},
        {QStringLiteral("TARIH"), v.TARIH},
        {QStringLiteral("EVRAKSERI"), db::textOrNull(series)},
        {QStringLiteral("EVRAKNO"), v.EVRAKNO},
    };
    if (v.toExpense()) {
        values.insert(QStringLiteral("CARIREFNO"), v.CARIREFNO);
        values.insert(QStringLiteral("KREFNO"), v.KREFNO);
        db::Query::run(tr_,
                       isNew
                           ? QStringLiteral("insert into GIDEREVIRMAN (REFNO, CARIREFNO, TARIH, "
                                            "KREFNO, EVRAKSERI, EVRAKNO) values (:REFNO, "
                                            ":CARIREFNO, :TARIH, :KREFNO, :EVRAKSERI, :EVRAKNO)")
                           : QStringLiteral("update GIDEREVIRMAN set CARIREFNO = :CARIREFNO, TARIH "
                                            "= :TARIH, KREFNO = :KREFNO, EVRAKSERI = :EVRAKSERI, "
                                            "EVRAKNO = :EVRAKNO where REFNO = :REFNO"),
                       values);
    } else {
        // Written on update as well, so saving a stored voucher with another of the DEKONT kinds
        // changes its kind in place.
        values.insert(QStringLiteral("EVRAKTIPI"), ledgerDocKindText(v.kind));
        values.insert(QStringLiteral("EVRACK"), db::textOrNull(v.EVRACK));
        db::Query::run(
            tr_,
            isNew ? QStringLiteral("insert into DEKONT (REFNO, EVRAKTIPI, TARIH, EVRAKSERI, "
                                   "EVRAKNO, EVRACK) values (:REFNO, :EVRAKTIPI, :TARIH, "
                                   ":EVRAKSERI, :EVRAKNO, :EVRACK)")
                  : QStringLiteral("update DEKONT set EVRAKTIPI = :EVRAKTIPI, TARIH = "
                                   ":TARIH, EVRAKSERI = :EVRAKSERI, EVRAKNO = :EVRAKNO, "
                                   "EVRACK = :EVRACK where REFNO = :REFNO"),
            values);
    }
    // Follows the header write inside the same scope, so its effect is committed or rolled back
    // together with the header.
    numbers_.sync(table, refNo);

    LedgerRow head;
    head.EVRAKTARIHI = v.TARIH;
    head.EVRAKSERI = series;
    head.EVRAKNO = v.EVRAKNO.toDouble();
    QList<LedgerRow> rows;
    if (v.toExpense()) {
        // One credit row on the account for the whole voucher, named after its items as the
        // items themselves are named, whatever the caller showed.
        QList<VoucherLine> named = lines;
        for (VoucherLine& l : named)
            l.GIDLOOK = db::Query::scalar(tr_,
                                          QStringLiteral("select KALEMADI from GIDERKALEM where "
                                                         "REFNO = :K"),
                                          {{QStringLiteral("K"), l.GIDKALREFNO}})
                            .toString();
        LedgerRow r = head;
        r.TIPI = QStringLiteral("A");
        r.CARIREFNO = v.CARIREFNO;
        // Sums the lines rounded one by one, just as ODTUTAR is stored below, so the single credit
        // equals its debit rows: items of 100,00 and 50,50 give one credit of 150,50.
        r.ALACAK = db::Decimal::fromHundredths(sumOfHundredths(lines, &VoucherLine::BORC));
        r.ACK = expenseLedgerText(named);
        rows << r;
    } else {
        for (const VoucherLine& l : lines) {
            LedgerRow r = head;
            // "B" marks a debit and "A" a credit. check() has refused lines with neither amount,
            // so a line that reaches "A" has a credit.
            r.TIPI = !l.BORC.isZero() ? QStringLiteral("B") : QStringLiteral("A");
            r.CARIREFNO = l.CARIREFNO;
            r.BORC = core::RoundedMoney(l.BORC);
            r.ALACAK = core::RoundedMoney(l.ALACAK);
            r.ACK = l.ACK;
            rows << r;
        }
    }
    LedgerWriter(tr_).rewrite(refNo, v.kind, rows);

    if (v.toExpense()) {
        // The expense rows are not matched with the old ones but deleted and inserted again, so
        // each save gives them new keys. For a new voucher the delete finds nothing.
        db::Query::run(tr_, QStringLiteral("delete from GIDBORC where CRVIRMAN = :REFNO"),
                       {{QStringLiteral("REFNO"), refNo}});
        db::Query insert(tr_);
        // Prepared once and executed for each line, so every parameter is bound again in each
        // pass; otherwise a line would carry over a value from the one before.
        insert.prepare(
            QStringLiteral("insert into GIDBORC (REFNO, GRUPREFNO, GIDREFNO, TARIH, ODTUTAR, "
                           "ACK, CRVIRMAN) values (gen_id(GIDBORC_REFGEN, 1), :GRUPREFNO, "
                           ":GIDREFNO, :TARIH, :ODTUTAR, :ACK, :CRVIRMAN)"));
        for (const VoucherLine& l : lines) {
            insert.bind(QStringLiteral("GRUPREFNO"),
                        l.GIDGRPREFNO > 0 ? QVariant(l.GIDGRPREFNO) : QVariant());
            insert.bind(QStringLiteral("GIDREFNO"),
                        l.GIDKALREFNO > 0 ? QVariant(l.GIDKALREFNO) : QVariant());
            insert.bind(QStringLiteral("TARIH"), v.TARIH);
            insert.bind(QStringLiteral("ODTUTAR"), core::RoundedMoney(l.BORC).toVariant());
            // The text is cut to 50 characters, so a longer one comes back shortened at the next
            // load.
            insert.bind(QStringLiteral("ACK"), db::textOrNull(l.ACK.left(50)));
            insert.bind(QStringLiteral("CRVIRMAN"), refNo);
            insert.exec();
        }
    }
    // Must come after the last write, to include the new row keys, and before the commit, so that
    // no other clerk's change can slip into it. A caller that goes on editing needs this state in
    // Voucher::loaded, because the old one no longer matches.
    saved_ = storedState(v.kind, refNo);
    scope.commit();
    return refNo;
}

void VoucherPosting::remove(LedgerDocKind kind, int refNo, const core::StoredState& loaded)
{
    core::requireRight(ledgerDocKindCommand(kind));
    const QString table = tableOf(kind);
    db::TransactionScope scope(tr_);
    // The comparison and the delete share one scope, and the comparison comes first because
    // afterwards there would be no voucher left to compare.
    core::requireUnchanged(tr_, storedShape(kind), refNo, loaded, storedName(kind, refNo));
    db::Query::run(tr_, QStringLiteral("delete from %1 where REFNO = :REFNO").arg(table),
                   {{QStringLiteral("REFNO"), refNo}});
    numbers_.sync(table, refNo);
    scope.commit();
}

// Reads the ledger and not the headers, so a transfer with two lines appears as two entries with
// the same EVRAKREFNO. Both end dates are included.
QList<VoucherListRow> VoucherPosting::list(LedgerDocKind kind, const QDate& from, const QDate& to)
{
    QList<VoucherListRow> out;
    QDate previous;
    int day = 0;
    for (const QVariantMap& r :
         db::Query::rows(tr_,
                         QStringLiteral("select * from CARIHAREKET where EVRAKTIPI=:TIP and "
                                        "EVRAKTARIHI between :BASTARIH and :SONTARIH order by "
                                        "EVRAKTARIHI, REFNO"),
                         {{QStringLiteral("TIP"), ledgerDocKindText(kind)},
                          {QStringLiteral("BASTARIH"), from},
                          {QStringLiteral("SONTARIH"), to}})) {
        VoucherListRow row;
        row.TARIH = r.value(QStringLiteral("EVRAKTARIHI")).toDate();
        // Relies on the rows being sorted by date: entries of 3, 3 and 5 March are numbered 1, 1
        // and 2. The number counts dates that have entries, not calendar days. Testing day for 0
        // starts the first row at 1 whatever its date.
        if (day == 0 || row.TARIH != previous)
            ++day;
        previous = row.TARIH;
        row.NUMARA = day;
        row.CARIREFNO = r.value(QStringLiteral("CARIREFNO")).toInt();
        row.EVRAKTIPI = r.value(QStringLiteral("EVRAKTIPI")).toString();
        row.ACK = r.value(QStringLiteral("ACK")).toString();
        row.BORC = db::Decimal::fromVariant(r.value(QStringLiteral("BORC")));
        row.ALACAK = db::Decimal::fromVariant(r.value(QStringLiteral("ALACAK")));
        row.EVRAKREFNO = r.value(QStringLiteral("EVRAKREFNO")).toInt();
        row.EVRAKSERI = r.value(QStringLiteral("EVRAKSERI")).toString();
        row.EVRAKNO = r.value(QStringLiteral("EVRAKNO"));
        out << row;
    }
    return out;
}

// One entry per voucher, read from the headers. The left join keeps a voucher whose account is not
// found in CARI, with an empty title.
QList<ExpenseVoucherListRow> VoucherPosting::expenseList(const QDate& from, const QDate& to)
{
    QList<ExpenseVoucherListRow> out;
    for (const QVariantMap& r : db::Query::rows(
             tr_,
             QStringLiteral("select V.REFNO, V.TARIH, C.UNVANI, V.EVRAKSERI, V.EVRAKNO from "
                            "GIDEREVIRMAN V left join CARI C on C.REFNO = V.CARIREFNO where "
                            "V.TARIH between :BASTARIH and :SONTARIH order by V.TARIH, V.REFNO"),
             {{QStringLiteral("BASTARIH"), from}, {QStringLiteral("SONTARIH"), to}}))
        out << ExpenseVoucherListRow{
            r.value(QStringLiteral("REFNO")).toInt(), r.value(QStringLiteral("TARIH")).toDate(),
            r.value(QStringLiteral("UNVANI")).toString(),
            r.value(QStringLiteral("EVRAKSERI")).toString(), r.value(QStringLiteral("EVRAKNO"))};
    return out;
}

// The inner join leaves out lines whose item is not in GIDERKALEM, whereas load() returns them
// with an empty name.
QString VoucherPosting::expenseSummary(int refNo)
{
    QString text;
    for (const QVariantMap& r : db::Query::rows(
             tr_,
             QStringLiteral("select K.KALEMADI, B.ODTUTAR from GIDBORC B join GIDERKALEM K on "
                            "K.REFNO = B.GIDREFNO where B.CRVIRMAN = :REFNO order by K.KALEMADI"),
             {{QStringLiteral("REFNO"), refNo}})) {
        // The length is tested before a line is added and lines are not cut, so the text can pass
        // 350: at 349 characters one more whole line still follows. The closing dots are added
        // whether or not lines were left out.
        if (text.size() >= 350)
            break;
        text +=
            r.value(QStringLiteral("KALEMADI")).toString() + QStringLiteral("  ") +
            platform::formatFixed(db::Decimal::fromVariant(r.value(QStringLiteral("ODTUTAR"))), 2) +
            QLatin1Char('\n');
    }
    return text + QStringLiteral(".............");
}

} // namespace finance
