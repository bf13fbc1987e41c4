/*
 * Stores, lists and deletes the rows of the expense slips over the one transaction the caller
 * gives. A save first checks the clerk's right and the typed values, then opens a TransactionScope
 * in which it compares the stored row, takes a key, writes and reads the row back. Only after the
 * commit does the caller's struct get its key and new state, and that state is what its next save
 * or delete is checked against. Payments and debits share their helpers through a MoveTable, while
 * accruals have a shape and name of their own. The day's lists also feed the overflow check of the
 * payment and debit saves.
 */
#include "expense/ExpenseSlips.h"

#include "core/AmountOverflow.h"
#include "core/PostingRights.h"
#include "core/Refusal.h"
#include "core/Rounding.h"
#include "core/UnfinishedLine.h"
#include "db/Query.h"
#include "db/Transaction.h"
#include "finance/DateRefusal.h"
#include "finance/ExpenseChoice.h"

#include <stdexcept>

namespace expense {

namespace {

// In the structs 0 stands for no reference, in the tables an empty column does. The way back needs
// no helper, since toInt() of a null value gives 0 again.
QVariant keyOrNull(int key)
{
    return key > 0 ? QVariant(key) : QVariant();
}

// Matters for SONODTARIHI, which may be left open; the saves have already refused a row without
// its own date before they bind it here.
QVariant dateOrNull(const QDate& d)
{
    return d.isValid() ? QVariant(d) : QVariant();
}

// A slip is the day's rows of its table: the move is refused (core::RefusalError with the
// Turkish text) when the day's total with it would not fit an amount.
void refuseDayTotalOverflow(const QList<ExpenseMove>& day, const ExpenseMove& move)
{
    // The sum itself is thrown away, only whether it can be computed counts. It starts from the
    // new amount and skips the stored row with the same REFNO, so an edited row is not counted
    // twice: with rows of 100 and 50 stored, changing the 100 to 80 tests 80 + 50 = 130, not 230.
    // A new move has REFNO 0, matches no stored row and is added to them all.
    if (!core::totalsComputable([&] {
            db::Decimal sum = core::RoundedMoney(move.TUTAR);
            for (const ExpenseMove& m : day)
                if (m.REFNO != move.REFNO)
                    sum += core::RoundedMoney(m.TUTAR);
        }))
        throw core::RefusalError(core::totalsOverflowMessage(), QStringLiteral("DİKKAT"));
}

// A payment or typed debit row: the table, its date column and how a refusal names it. The
// day's lists read whole rows ("select *"), and the state of one row is read the same way, so
// the row a list read is its state.
struct MoveTable
{
    QString table;
    QString dateColumn;
    QString title;
};

// Built on the first call and kept for the life of the program, so callers may hold the reference.
const MoveTable& paymentTable()
{
    static const MoveTable t{QStringLiteral("GIDODEME"), QStringLiteral("ODTARIHI"),
                             QStringLiteral("GİDER ÖDEMESİ")};
    return t;
}

const MoveTable& debitTable()
{
    static const MoveTable t{QStringLiteral("GIDBORC"), QStringLiteral("TARIH"),
                             QStringLiteral("GİDER BORCU")};
    return t;
}

// The query must go on reading the same columns as payments() and debits(). moveFrom makes a state
// out of a listed row without a second read, and a column found on one side only would make an
// untouched row look changed.
core::StoredShape moveShape(const MoveTable& t)
{
    return {t.table,
            QStringLiteral("REFNO"),
            {{QStringLiteral("select * from %1 where REFNO = :R").arg(t.table), {}}}};
}

// "<date> TARİHLİ GİDER ÖDEMESİ" / "... GİDER BORCU".
QString moveName(const MoveTable& t, const QVariant& day)
{
    // Without a date the name is the bare title, so a refusal can still name a row whose date is
    // empty.
    return day.isNull() ? t.title
                        : day.toDate().toString(QStringLiteral("dd.MM.yyyy")) +
                              QStringLiteral(" TARİHLİ ") + t.title;
}

QString moveName(db::Transaction& tr, const MoveTable& t, int refNo)
{
    // The date comes from the stored row, not from the caller's struct, so a refusal names the row
    // by its stored date even when the clerk has just typed another one. The table and column
    // names are put in as text because SQL cannot bind them; REFNO is bound.
    return moveName(
        t, db::Query::scalar(
               tr, QStringLiteral("select %1 from %2 where REFNO = :R").arg(t.dateColumn, t.table),
               {{QStringLiteral("R"), refNo}}));
}

// Reads the row as it stands in the current transaction. The saves call it between their write and
// their commit.
core::StoredState moveState(db::Transaction& tr, const MoveTable& t, int refNo)
{
    return core::StoredState::read(tr, moveShape(t), refNo, moveName(tr, t, refNo));
}

// Turns one "select *" row of either table into an ExpenseMove. Only the date column differs by
// table; the amount is ODTUTAR in both.
ExpenseMove moveFrom(const QVariantMap& r, const MoveTable& t)
{
    const QString& dateColumn = t.dateColumn;
    ExpenseMove m;
    m.REFNO = r.value(QStringLiteral("REFNO")).toInt();
    m.TARIH = r.value(dateColumn).toDate();
    m.GIDREFNO = r.value(QStringLiteral("GIDREFNO")).toInt();
    m.GRUPREFNO = r.value(QStringLiteral("GRUPREFNO")).toInt();
    m.ACK = r.value(QStringLiteral("ACK")).toString();
    m.TUTAR = db::Decimal::fromVariant(r.value(QStringLiteral("ODTUTAR")));
    // QVariantMap::value gives an invalid variant for a column the row does not have, and that
    // becomes 0, so the same line serves both tables.
    m.SANOKREFNO = r.value(QStringLiteral("SANOKREFNO")).toInt();
    // The listed row itself becomes the state, so whatever another clerk changes after the list
    // was read is noticed at the save, however long the window stays open.
    m.loaded = core::StoredState::ofRows({{r}}, moveName(t, r.value(dateColumn)));
    return m;
}

// A row without its expense group or item is refused before anything is written.
void refuseWithoutChoice(int groupRefNo, int itemRefNo)
{
    if (const std::optional<core::Refusal> refused =
            finance::expenseChoiceRefusal(groupRefNo, itemRefNo))
        throw core::RefusalError(*refused);
}

// A slip's row is dated and its amount is no credit in disguise: a row without a date or with
// an amount below 0 is refused before anything is written.
void refuseUndatedOrNegative(const QDate& date, const db::Decimal& amount)
{
    // The sign is tested on the amount as typed, before any rounding, and 0 passes. Payments and
    // debits refuse 0 in their own saves; an accrual of 0 is accepted.
    if (!date.isValid())
        throw core::RefusalError(finance::noDateMessage(), QStringLiteral("DİKKAT"));
    if (amount.sign() < 0)
        throw core::RefusalError(negativeAmountMessage(), QStringLiteral("DİKKAT"));
}

} // namespace

QString negativeAmountMessage()
{
    return QStringLiteral("TUTAR SIFIRDAN KÜÇÜK OLAMAZ");
}

// In calendar order, January to December. Each name fits well within the 15 characters saveAccrual
// keeps of DONEMI.
QStringList periodNames()
{
    return {QStringLiteral("OCAK"),   QStringLiteral("ŞUBAT"),   QStringLiteral("MART"),
            QStringLiteral("NİSAN"),  QStringLiteral("MAYIS"),   QStringLiteral("HAZİRAN"),
            QStringLiteral("TEMMUZ"), QStringLiteral("AĞUSTOS"), QStringLiteral("EYLÜL"),
            QStringLiteral("EKİM"),   QStringLiteral("KASIM"),   QStringLiteral("ARALIK")};
}

QString zeroPaymentMessage()
{
    return QStringLiteral("ÖDEME TUTARI GİRİLMEDEN KAYIT YAPILAMAZ");
}

// The transaction is held by reference and must outlive this object.
ExpenseSlips::ExpenseSlips(db::Transaction& tr) : tr_(tr)
{
}

namespace {

// These are the very columns saveAccrual writes, apart from the key. A column added to the save
// belongs here as well, or another clerk's change to it would be overwritten without a refusal.
const core::StoredShape& accrualShape()
{
    static const core::StoredShape shape{
        QStringLiteral("GIDERHRK"),
        QStringLiteral("REFNO"),
        {{QStringLiteral("select GIDERREFNO, GIDERGRPREFNO, TARIH, DONEMI, SONODTARIHI, MIKTAR, "
                         "TUTAR, ACK, FATNO, KDV from GIDERHRK where REFNO = :R"),
          {}}}};
    return shape;
}

// "<date> TARİHLİ GİDER TAHAKKUKU": how a refusal names the accrual.
QString accrualName(db::Transaction& tr, int refNo)
{
    const QVariant day =
        db::Query::scalar(tr, QStringLiteral("select TARIH from GIDERHRK where REFNO = :R"),
                          {{QStringLiteral("R"), refNo}});
    return day.isNull() ? QStringLiteral("GİDER TAHAKKUKU")
                        : day.toDate().toString(QStringLiteral("dd.MM.yyyy")) +
                              QStringLiteral(" TARİHLİ GİDER TAHAKKUKU");
}

// Used for the load as well as after a write, so both states are read through the same shape and
// can be compared.
core::StoredState accrualState(db::Transaction& tr, int refNo)
{
    return core::StoredState::read(tr, accrualShape(), refNo, accrualName(tr, refNo));
}

} // namespace

Accrual ExpenseSlips::loadAccrual(int refNo)
{
    // Read first: a change committed while the row is read makes the save refuse.
    core::StoredState state = accrualState(tr_, refNo);
    const QList<QVariantMap> rows =
        db::Query::rows(tr_, QStringLiteral("select * from GIDERHRK where REFNO=:REFNO"),
                        {{QStringLiteral("REFNO"), refNo}});
    // The default Accrual has REFNO 0, so saving it would insert a new row rather than update the
    // missing one.
    if (rows.isEmpty())
        return {};
    const QVariantMap& r = rows.first();
    Accrual a;
    a.REFNO = refNo;
    a.GIDERREFNO = r.value(QStringLiteral("GIDERREFNO")).toInt();
    a.GIDERGRPREFNO = r.value(QStringLiteral("GIDERGRPREFNO")).toInt();
    a.TARIH = r.value(QStringLiteral("TARIH")).toDate();
    a.DONEMI = r.value(QStringLiteral("DONEMI")).toString();
    a.SONODTARIHI = r.value(QStringLiteral("SONODTARIHI")).toDate();
    a.MIKTAR = db::Decimal::fromVariant(r.value(QStringLiteral("MIKTAR")));
    a.TUTAR = db::Decimal::fromVariant(r.value(QStringLiteral("TUTAR")));
    a.ACK = r.value(QStringLiteral("ACK")).toString();
    a.FATNO = r.value(QStringLiteral("FATNO")).toString();
    a.KDV = db::Decimal::fromVariant(r.value(QStringLiteral("KDV")));
    a.loaded = std::move(state);
    return a;
}

// Inserts when REFNO is 0 or less, otherwise updates the row under its key. The refusals come
// before the scope opens, so a rejected accrual neither takes a key nor touches the table.
int ExpenseSlips::saveAccrual(Accrual& a)
{
    core::requireRight(QStringLiteral("GiderAlacakFrm"));
    refuseUndatedOrNegative(a.TARIH, a.TUTAR);
    refuseWithoutChoice(a.GIDERGRPREFNO, a.GIDERREFNO);
    db::TransactionScope scope(tr_);
    const bool isNew = a.REFNO <= 0;
    // Checked inside the same scope as the update, so the comparison and the write form one unit
    // of work. A new accrual has no stored row to compare.
    if (!isNew)
        core::requireUnchanged(tr_, accrualShape(), a.REFNO, a.loaded, accrualName(tr_, a.REFNO));
    const int key =
        isNew ? static_cast<int>(db::nextKey(tr_, QStringLiteral("GIDERHRK"))) : a.REFNO;
    // One map serves both statements, as each names all of these parameters. Texts are cut to 15,
    // 50 and 20 characters on the way to the table only: after a save with a 60-character ACK the
    // struct still holds 60 characters, while a.loaded reflects the 50 stored.
    const QVariantMap values{
        {QStringLiteral("REFNO"), key},
        {QStringLiteral("GIDERREFNO"), keyOrNull(a.GIDERREFNO)},
        {QStringLiteral("GIDERGRPREFNO"), keyOrNull(a.GIDERGRPREFNO)},
        {QStringLiteral("TARIH"), dateOrNull(a.TARIH)},
        {QStringLiteral("DONEMI"), db::textOrNull(a.DONEMI.left(15))},
        {QStringLiteral("SONODTARIHI"), dateOrNull(a.SONODTARIHI)},
        {QStringLiteral("MIKTAR"), a.MIKTAR.toVariant()},
        {QStringLiteral("TUTAR"), a.TUTAR.toVariant()},
        {QStringLiteral("ACK"), db::textOrNull(a.ACK.left(50))},
        {QStringLiteral("FATNO"), db::textOrNull(a.FATNO.left(20))},
        {QStringLiteral("KDV"), a.KDV.toVariant()},
    };
    db::Query::run(
        tr_,
        isNew
            ? QStringLiteral(
                  "insert into GIDERHRK (REFNO, GIDERREFNO, GIDERGRPREFNO, TARIH, DONEMI, "
                  "SONODTARIHI, MIKTAR, TUTAR, ACK, FATNO, KDV) values (:REFNO, "
                  ":GIDERREFNO, :GIDERGRPREFNO, :TARIH, :DONEMI, :SONODTARIHI, :MIKTAR, "
                  ":TUTAR, :ACK, :FATNO, :KDV)")
            : QStringLiteral("update GIDERHRK set GIDERREFNO = :GIDERREFNO, GIDERGRPREFNO = "
                             ":GIDERGRPREFNO, TARIH = :TARIH, DONEMI = :DONEMI, SONODTARIHI = "
                             ":SONODTARIHI, MIKTAR = :MIKTAR, TUTAR = :TUTAR, ACK = :ACK, FATNO = "
                             ":FATNO, KDV = :KDV where REFNO = :REFNO"),
        values);
    // Read before the commit, so it shows what this save wrote. Read afterwards, it could pick up
    // another clerk's newer change, and the next save would then overwrite that change unnoticed.
    core::StoredState written = accrualState(tr_, key);
    scope.commit();
    // Assigned only once the commit has succeeded. If anything throws earlier, a new accrual keeps
    // REFNO 0 and trying again inserts it, rather than updating a row that was rolled back.
    a.REFNO = key;
    a.loaded = std::move(written);
    return key;
}

void ExpenseSlips::removeAccrual(int refNo, const core::StoredState& loaded)
{
    core::requireRight(QStringLiteral("GiderAlacakFrm"));
    db::TransactionScope scope(tr_);
    // Throws when the row differs from the given state, which leaves the scope without a commit,
    // so the delete below is not reached.
    core::requireUnchanged(tr_, accrualShape(), refNo, loaded, accrualName(tr_, refNo));
    db::Query::run(tr_, QStringLiteral("delete from GIDERHRK where REFNO = :REFNO"),
                   {{QStringLiteral("REFNO"), refNo}});
    scope.commit();
}

// Both end dates are included. The left join keeps an accrual whose item is not found in
// GIDERKALEM; it is listed with an empty item name instead of dropping out of the list.
QList<AccrualListRow> ExpenseSlips::accruals(const QDate& from, const QDate& to)
{
    QList<AccrualListRow> out;
    for (const QVariantMap& r : db::Query::rows(
             tr_,
             QStringLiteral(
                 "select H.REFNO, H.TARIH, K.KALEMADI, H.DONEMI, H.SONODTARIHI, H.TUTAR, "
                 "H.ACK from GIDERHRK H left join GIDERKALEM K on K.REFNO = H.GIDERREFNO "
                 "where H.TARIH between :BASTARIH and :SONTARIH "
                 "order by H.TARIH, H.GIDERREFNO, H.DONEMI"),
             {{QStringLiteral("BASTARIH"), from}, {QStringLiteral("SONTARIH"), to}}))
        out << AccrualListRow{r.value(QStringLiteral("REFNO")).toInt(),
                              r.value(QStringLiteral("TARIH")).toDate(),
                              r.value(QStringLiteral("KALEMADI")).toString(),
                              r.value(QStringLiteral("DONEMI")).toString(),
                              r.value(QStringLiteral("SONODTARIHI")).toDate(),
                              db::Decimal::fromVariant(r.value(QStringLiteral("TUTAR"))),
                              r.value(QStringLiteral("ACK")).toString()};
    return out;
}

// With a salesPoint of 0 or less the whole day is returned, which is what savePayment relies on
// for its total.
QList<ExpenseMove> ExpenseSlips::payments(const QDate& day, int salesPoint)
{
    const QString sql =
        salesPoint > 0
            ? QStringLiteral("select * from GIDODEME where ODTARIHI=:TARIH and SANOKREFNO = :SANOK "
                             "order by GIDREFNO, ODTUTAR")
            : QStringLiteral("select * from GIDODEME where ODTARIHI=:TARIH "
                             "order by GIDREFNO, ODTUTAR");
    QVariantMap params{{QStringLiteral("TARIH"), day}};
    // Bound only when the chosen query has the :SANOK condition, so text and parameters stay in
    // step.
    if (salesPoint > 0)
        params.insert(QStringLiteral("SANOK"), salesPoint);
    QList<ExpenseMove> out;
    for (const QVariantMap& r : db::Query::rows(tr_, sql, params))
        out << moveFrom(r, paymentTable());
    return out;
}

// Follows the same steps as saveAccrual, with a refusal of zero amounts and a check of the day's
// total added.
int ExpenseSlips::savePayment(ExpenseMove& p)
{
    core::requireRight(QStringLiteral("GidOdFisFrm"));
    // Tested on the rounded amount, so a payment too small to survive rounding counts as zero. As
    // this comes before the sign test, a tiny negative amount that rounds to zero gets the zero
    // message here, whereas saveDebit tests the sign first.
    if (core::RoundedMoney(p.TUTAR).isZero())
        throw core::RefusalError(zeroPaymentMessage(), QStringLiteral("DİKKAT"));
    refuseUndatedOrNegative(p.TARIH, p.TUTAR);
    refuseWithoutChoice(p.GRUPREFNO, p.GIDREFNO);
    db::TransactionScope scope(tr_);
    const bool isNew = p.REFNO <= 0;
    if (!isNew)
        core::requireUnchanged(tr_, moveShape(paymentTable()), p.REFNO, p.loaded,
                               moveName(tr_, paymentTable(), p.REFNO));
    // Passes 0 to take in the payments of every point of sale, even if the clerk's own list shows
    // just one. The day is the one being saved to, so a payment moved to another date is tested
    // against the total of its new day.
    refuseDayTotalOverflow(payments(p.TARIH, 0), p);
    const int key =
        isNew ? static_cast<int>(db::nextKey(tr_, QStringLiteral("GIDODEME"))) : p.REFNO;
    const QVariantMap values{{QStringLiteral("REFNO"), key},
                             {QStringLiteral("ODTARIHI"), dateOrNull(p.TARIH)},
                             {QStringLiteral("ODTUTAR"), p.TUTAR.toVariant()},
                             {QStringLiteral("ACK"), db::textOrNull(p.ACK.left(50))},
                             {QStringLiteral("GIDREFNO"), keyOrNull(p.GIDREFNO)},
                             {QStringLiteral("GRUPREFNO"), keyOrNull(p.GRUPREFNO)},
                             {QStringLiteral("SANOKREFNO"), keyOrNull(p.SANOKREFNO)}};
    db::Query::run(
        tr_,
        isNew ? QStringLiteral("insert into GIDODEME (REFNO, ODTARIHI, ODTUTAR, ACK, GIDREFNO, "
                               "GRUPREFNO, SANOKREFNO) values (:REFNO, :ODTARIHI, :ODTUTAR, "
                               ":ACK, :GIDREFNO, :GRUPREFNO, :SANOKREFNO)")
              : QStringLiteral("update GIDODEME set ODTARIHI = :ODTARIHI, ODTUTAR = :ODTUTAR, "
                               "ACK = :ACK, GIDREFNO = :GIDREFNO, GRUPREFNO = :GRUPREFNO, "
                               "SANOKREFNO = :SANOKREFNO where REFNO = :REFNO"),
        values);
    // Goes through moveShape like the check above, so p.loaded can be compared at the next save
    // without listing the day again.
    core::StoredState written = moveState(tr_, paymentTable(), key);
    scope.commit();
    p.REFNO = key;
    p.loaded = std::move(written);
    return key;
}

void ExpenseSlips::removePayment(int refNo, const core::StoredState& loaded)
{
    core::requireRight(QStringLiteral("GidOdFisFrm"));
    db::TransactionScope scope(tr_);
    // The check and the delete share one scope, so the row compared is the row removed within a
    // single unit of work.
    core::requireUnchanged(tr_, moveShape(paymentTable()), refNo, loaded,
                           moveName(tr_, paymentTable(), refNo));
    db::Query::run(tr_, QStringLiteral("delete from GIDODEME where REFNO = :REFNO"),
                   {{QStringLiteral("REFNO"), refNo}});
    scope.commit();
}

// The condition on CRVIRMAN also shapes the overflow check in saveDebit, which therefore adds up
// typed debits only.
QList<ExpenseMove> ExpenseSlips::debits(const QDate& day)
{
    QList<ExpenseMove> out;
    for (const QVariantMap& r : db::Query::rows(
             tr_,
             QStringLiteral("select * from GIDBORC where TARIH=:TARIH and CRVIRMAN is null "
                            "order by GIDREFNO, ODTUTAR"),
             {{QStringLiteral("TARIH"), day}}))
        out << moveFrom(r, debitTable());
    return out;
}

// Works like savePayment on GIDBORC. The row number serves only the refusal of an empty amount and
// is not stored; SANOKREFNO is not written either.
int ExpenseSlips::saveDebit(ExpenseMove& d, int row)
{
    core::requireRight(QStringLiteral("GidBorcFrm"));
    refuseUndatedOrNegative(d.TARIH, d.TUTAR);
    refuseWithoutChoice(d.GRUPREFNO, d.GIDREFNO);
    // A debit without its amount is no expense of 0,00: the slip's line waits for it.
    if (core::RoundedMoney(d.TUTAR).isZero())
        throw core::RefusalError(core::noAmountLineRefusal(row));
    db::TransactionScope scope(tr_);
    const bool isNew = d.REFNO <= 0;
    if (!isNew)
        core::requireUnchanged(tr_, moveShape(debitTable()), d.REFNO, d.loaded,
                               moveName(tr_, debitTable(), d.REFNO));
    // Comes after the check of the stored row, so a debit changed by another clerk is reported as
    // changed before its total is looked at.
    refuseDayTotalOverflow(debits(d.TARIH), d);
    const int key = isNew ? static_cast<int>(db::nextKey(tr_, QStringLiteral("GIDBORC"))) : d.REFNO;
    const QVariantMap values{{QStringLiteral("REFNO"), key},
                             {QStringLiteral("TARIH"), dateOrNull(d.TARIH)},
                             {QStringLiteral("ODTUTAR"), d.TUTAR.toVariant()},
                             {QStringLiteral("ACK"), db::textOrNull(d.ACK.left(50))},
                             {QStringLiteral("GIDREFNO"), keyOrNull(d.GIDREFNO)},
                             {QStringLiteral("GRUPREFNO"), keyOrNull(d.GRUPREFNO)}};
    // A typed debit never touches a voucher's rows: the update is bound to CRVIRMAN empty.
    db::Query::run(
        tr_,
        isNew ? QStringLiteral("insert into GIDBORC (REFNO, TARIH, ODTUTAR, ACK, GIDREFNO, "
                               "GRUPREFNO) values (:REFNO, :TARIH, :ODTUTAR, :ACK, "
                               ":GIDREFNO, :GRUPREFNO)")
              : QStringLiteral("update GIDBORC set TARIH = :TARIH, ODTUTAR = :ODTUTAR, ACK = "
                               ":ACK, GIDREFNO = :GIDREFNO, GRUPREFNO = :GRUPREFNO where "
                               "REFNO = :REFNO and CRVIRMAN is null"),
        values);
    core::StoredState written = moveState(tr_, debitTable(), key);
    scope.commit();
    // Set after the commit for the same reason as in saveAccrual: a failed save must leave the
    // caller's key and state as they were.
    d.REFNO = key;
    d.loaded = std::move(written);
    return key;
}

void ExpenseSlips::removeDebit(int refNo, const core::StoredState& loaded)
{
    core::requireRight(QStringLiteral("GidBorcFrm"));
    db::TransactionScope scope(tr_);
    core::requireUnchanged(tr_, moveShape(debitTable()), refNo, loaded,
                           moveName(tr_, debitTable(), refNo));
    // Bound to an empty CRVIRMAN like the update in saveDebit, so a row written by a transfer
    // voucher is not deleted from here.
    db::Query::run(tr_,
                   QStringLiteral("delete from GIDBORC where REFNO = :REFNO and CRVIRMAN is null"),
                   {{QStringLiteral("REFNO"), refNo}});
    scope.commit();
}

} // namespace expense
