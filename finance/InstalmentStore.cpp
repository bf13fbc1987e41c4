/*
 * Stores instalment sales, their plans and the collections against them, keeping TAKSAT, TAKSITLER
 * and the ledger in step. Loads attach the stored state they read; saveSale, removeSale, collect
 * and cancelCollection compare that state with the database before they change a stored record, so
 * a stale window is refused. Each write runs in a transaction scope and commits last, after its
 * ledger work. Collections reach an instalment in two ways: collect takes money for one chosen
 * instalment, while allocate spreads an amount already in the ledger over the account's open ones.
 */
#include "finance/InstalmentStore.h"

#include "core/CurrencyRates.h"
#include "core/PostingRights.h"
#include "core/Rounding.h"
#include "core/StoredState.h"
#include "db/DbError.h"
#include "db/Query.h"
#include "db/Transaction.h"
#include "finance/InstalmentChecks.h"
#include "finance/LedgerDocKind.h"
#include "finance/LedgerDocKindRights.h"
#include "finance/LedgerKinds.h"
#include "finance/LedgerWriter.h"

namespace finance {

using namespace instalment;

namespace {

// What an allocation refuses on: an instalment it read as open is no longer so.
const QString kOpenInstalment = QStringLiteral("Açık taksit");

// The instalment state and the reads of instalments share this list. A column added to one but not
// the other would make an unchanged instalment compare as changed.
const QString InstalmentColumns = QStringLiteral(
    "REFNO, TAKSATREFNO, TARIH, TUTAR, DURUMU, CARREFNO, TAHTUTARI, TAHTARIHI, TAHTIPI, "
    "EVRAKREFNO");

// Also the column list of the insert in saveSale, whose placeholders follow this order; change the
// two together.
const QString SaleColumns = QStringLiteral("REFNO, TARIH, CARIREFNO, FATURAREFNO, TUTAR, "
                                           "PESTUTARI, TAKSITSAY, VADSEKLI, GUN, VADEORANI");

// What a collection or its cancellation compares: the instalment's row, read with the columns
// every read of an instalment takes, so the row a list read is its state.
const core::StoredShape& instalmentShape()
{
    static const core::StoredShape shape{QStringLiteral("TAKSITLER"),
                                         QStringLiteral("REFNO"),
                                         {{QStringLiteral("select ") + InstalmentColumns +
                                               QStringLiteral(" from TAKSITLER where REFNO = :R"),
                                           {}}}};
    return shape;
}

// "<due date> VADELİ TAKSİT": how a refusal names the instalment.
QString instalmentName(const QVariant& due)
{
    return due.isNull() ? QStringLiteral("TAKSİT")
                        : due.toDate().toString(QStringLiteral("dd.MM.yyyy")) +
                              QStringLiteral(" VADELİ TAKSİT");
}

// Reads the due date afresh from the database, so the refusal names the instalment by the date
// stored now, not the one the window showed.
QString instalmentName(db::Transaction& tr, int refNo)
{
    return instalmentName(
        db::Query::scalar(tr, QStringLiteral("select TARIH from TAKSITLER where REFNO = :R"),
                          {{QStringLiteral("R"), refNo}}));
}

// What a save or delete of a sale compares: its row, its instalments and its down payment row.
const core::StoredShape& saleShape()
{
    // The fixed order of the rows keeps an unchanged sale comparing as equal. The ledger query
    // needs EVRAKTIPI beside EVRAKREFNO, because collect stores an instalment's key in that same
    // column and it may equal a sale's key.
    static const core::StoredShape shape{
        QStringLiteral("TAKSAT"),
        QStringLiteral("REFNO"),
        {{QStringLiteral("select ") + SaleColumns + QStringLiteral(" from TAKSAT where REFNO = :R"),
          {}},
         {QStringLiteral("select ") + InstalmentColumns +
              QStringLiteral(" from TAKSITLER where TAKSATREFNO = :R order by REFNO"),
          {}},
         {QStringLiteral("select REFNO, CARIREFNO, TIPI, EVRAKTARIHI, BORC, ALACAK, ACK, DVZREFNO "
                         "from CARIHAREKET where EVRAKREFNO = :R and EVRAKTIPI = :K0 order by "
                         "REFNO"),
          {{QStringLiteral("K0"), ledgerDocKindText(LedgerDocKind::TaksitliSatis)}}}}};
    return shape;
}

// "<date> TARİHLİ TAKSİTLİ SATIŞ": how a refusal names the sale.
QString saleName(db::Transaction& tr, int refNo)
{
    const QVariant day =
        db::Query::scalar(tr, QStringLiteral("select TARIH from TAKSAT where REFNO = :R"),
                          {{QStringLiteral("R"), refNo}});
    return day.isNull() ? QStringLiteral("TAKSİTLİ SATIŞ")
                        : day.toDate().toString(QStringLiteral("dd.MM.yyyy")) +
                              QStringLiteral(" TARİHLİ TAKSİTLİ SATIŞ");
}

core::StoredState saleState(db::Transaction& tr, int refNo)
{
    return core::StoredState::read(tr, saleShape(), refNo, saleName(tr, refNo));
}

// Null columns become 0, an empty text or an invalid date, which insertInstalment turns back into
// null for the keys, dates and TAHTIPI. The row must hold all of InstalmentColumns, because the
// state compared later is built from it.
Instalment instalmentOf(const QVariantMap& r)
{
    Instalment t;
    t.REFNO = r.value("REFNO").toInt();
    t.TAKSATREFNO = r.value("TAKSATREFNO").toInt();
    t.TARIH = r.value("TARIH").toDate();
    t.TUTAR = db::Decimal::fromVariant(r.value("TUTAR"));
    t.DURUMU = r.value("DURUMU").toString();
    t.CARREFNO = r.value("CARREFNO").toInt();
    t.TAHTUTARI = db::Decimal::fromVariant(r.value("TAHTUTARI"));
    t.TAHTARIHI = r.value("TAHTARIHI").toDate();
    t.TAHTIPI = r.value("TAHTIPI").toString();
    t.EVRAKREFNO = r.value("EVRAKREFNO").toInt();
    // One query result holding one row, the same form instalmentShape reads, so the state from a
    // list can be compared directly with a fresh read.
    t.loaded = core::StoredState::ofRows({{r}}, instalmentName(r.value("TARIH")));
    return t;
}

InstalmentSale saleOf(const QVariantMap& r)
{
    InstalmentSale s;
    s.REFNO = r.value("REFNO").toInt();
    s.TARIH = r.value("TARIH").toDate();
    s.CARIREFNO = r.value("CARIREFNO").toInt();
    s.FATURAREFNO = r.value("FATURAREFNO").toInt();
    s.TUTAR = db::Decimal::fromVariant(r.value("TUTAR"));
    s.PESTUTARI = db::Decimal::fromVariant(r.value("PESTUTARI"));
    s.TAKSITSAY = r.value("TAKSITSAY").toInt();
    s.VADSEKLI = r.value("VADSEKLI").toInt();
    s.GUN = r.value("GUN").toInt();
    s.VADEORANI = db::Decimal::fromVariant(r.value("VADEORANI"));
    return s;
}

QVariant dateOrNull(const QDate& d)
{
    return d.isValid() ? QVariant(d) : QVariant();
}

// Keys of 0 and below are stored as null, so "no invoice" or "no account" does not become a
// reference to a record 0.
QVariant keyOrNull(int key)
{
    return key > 0 ? QVariant(key) : QVariant();
}

// The figures the collections were taken against.
bool sameSpread(const InstalmentSale& a, const InstalmentSale& b)
{
    // Compared in whole cents. The date, the instalment count and the rate are left out, so those
    // can still be edited on a sale that has collections.
    return a.TUTAR.scaled(2) == b.TUTAR.scaled(2) &&
           a.PESTUTARI.scaled(2) == b.PESTUTARI.scaled(2) && a.CARIREFNO == b.CARIREFNO &&
           a.FATURAREFNO == b.FATURAREFNO;
}

// Whether the plan is exactly what is stored: the same rows in the same order.
bool samePlan(const QList<Instalment>& stored, const QList<PlanRow>& plan)
{
    // Rows are matched by position, so the plan must come in the order of saleInstalments. An
    // empty DURUMU in the plan is not taken as unpaid here, though it is when saveSale inserts a
    // plan.
    if (stored.size() != plan.size())
        return false;
    for (int i = 0; i < plan.size(); ++i) {
        const Instalment& s = stored.at(i);
        const PlanRow& p = plan.at(i);
        if (s.TARIH != p.TARIH || s.TUTAR.scaled(2) != p.TAKSIT || s.DURUMU != p.DURUMU)
            return false;
    }
    return true;
}

} // namespace

// Works out what the collection window starts from. An instalment of 100.00 due on 1 March with a
// work date of 11 March is 10 days overdue; if the fee for those days is 2.50, the amount due is
// 102.50.
CollectionFigures collectionFigures(const Instalment& t, const db::Decimal& monthlyRatePercent,
                                    const QDate& workDate)
{
    CollectionFigures f;
    f.collectionDate = t.TAHTARIHI.isValid() ? t.TAHTARIHI : workDate;
    const qint64 amount = t.TUTAR.scaled(2);
    // The comparison is strict: an instalment due on the work date itself bears no fee, and
    // neither does a paid one or one without a due date.
    if (!t.isPaid() && t.TARIH.isValid() && t.TARIH < workDate) {
        f.daysOverdue = static_cast<int>(t.TARIH.daysTo(workDate));
        f.lateFee = db::Decimal::fromHundredths(
            lateFee(amount, core::RoundedMoney(monthlyRatePercent), f.daysOverdue));
    }
    f.due = db::Decimal::fromHundredths(amount) + f.lateFee;
    // A stored collection is offered again as it was taken; without one, toCollect keeps its
    // default value.
    if (t.TAHTUTARI.scaled(2) > 0)
        f.toCollect = core::RoundedMoney(t.TAHTUTARI);
    return f;
}

QString collectedSaleFiguresMessage()
{
    return QStringLiteral("Bu Satışa Ait Taksit Tahsilatı Var. Peşinat, Tutar, Fatura ve Cari "
                          "Değiştirilemez.\r   Önce Bu Tahsilatları İptal Etmelisiniz.    ");
}

QString paidInstalmentsMessage()
{
    return QStringLiteral("Bu Satışa Ait Taksit Tahsilatı Var. Silinemez.\r   Önce Bu "
                          "Tahsilatları İptal Etmelisiniz.    ");
}

InstalmentStore::InstalmentStore(db::Transaction& tr) : tr_(tr)
{
}

std::optional<InstalmentSale> InstalmentStore::loadSale(int refNo)
{
    // Read first: a change committed while the sale is read makes its save refuse.
    core::StoredState state = saleState(tr_, refNo);
    const auto rows = db::Query::rows(tr_,
                                      QStringLiteral("select ") + SaleColumns +
                                          QStringLiteral(" from TAKSAT where REFNO = :R"),
                                      {{"R", refNo}});
    if (rows.isEmpty())
        return std::nullopt;
    InstalmentSale sale = saleOf(rows.first());
    sale.loaded = std::move(state);
    return sale;
}

// Returns the rows themselves, so an invoice that no longer exists shows as an empty list.
QList<QVariantMap> InstalmentStore::invoiceNumber(int invoiceRefNo)
{
    return db::Query::rows(tr_,
                           QStringLiteral("select FATSERI, FATNO from IRSFAT where REFNO = :R"),
                           {{QStringLiteral("R"), invoiceRefNo}});
}

std::optional<int> InstalmentStore::saleOfInvoice(int invoiceRefNo)
{
    // Should several sales point at the same invoice, the one with the lowest key is returned.
    const QVariant v = db::Query::scalar(
        tr_,
        QStringLiteral(
            "select first 1 REFNO from TAKSAT where FATURAREFNO = :REFNO order by REFNO"),
        {{"REFNO", invoiceRefNo}});
    if (v.isNull())
        return std::nullopt;
    return v.toInt();
}

// samePlan depends on this order. The key settles instalments that share a due date, so the
// positions stay the same between two reads.
QList<Instalment> InstalmentStore::saleInstalments(int saleRefNo)
{
    QList<Instalment> list;
    for (const QVariantMap& r : db::Query::rows(
             tr_,
             QStringLiteral("select ") + InstalmentColumns +
                 QStringLiteral(" from TAKSITLER where TAKSATREFNO = :S order by TARIH, REFNO"),
             {{"S", saleRefNo}}))
        list.append(instalmentOf(r));
    return list;
}

bool InstalmentStore::hasPaidInstalment(int saleRefNo)
{
    return db::Query::scalar(tr_,
                             QStringLiteral("select count(*) from TAKSITLER where TAKSATREFNO = :S "
                                            "and DURUMU = :PAID"),
                             {{"S", saleRefNo}, {"PAID", paid()}})
               .toInt() > 0;
}

QList<InstalmentSaleListRow> InstalmentStore::sales(const QDate& from, const QDate& to)
{
    QList<InstalmentSaleListRow> list;
    // Both joins are left joins, so a sale without an invoice, or whose account record is gone, is
    // still listed with those texts empty.
    const auto rows = db::Query::rows(
        tr_,
        QStringLiteral("select T.REFNO, T.TARIH, T.CARIREFNO, T.FATURAREFNO, T.TUTAR, "
                       "T.PESTUTARI, T.TAKSITSAY, T.VADSEKLI, T.GUN, T.VADEORANI, C.UNVANI, "
                       "F.FATSERI, F.FATNO from TAKSAT T left join CARI C on C.REFNO = "
                       "T.CARIREFNO left join IRSFAT F on F.REFNO = T.FATURAREFNO where T.TARIH "
                       "between :BASTARIH and :SONTARIH order by T.TARIH, T.REFNO"),
        {{"BASTARIH", from}, {"SONTARIH", to}});
    for (const QVariantMap& r : rows) {
        InstalmentSaleListRow row;
        row.sale = saleOf(r);
        row.UNVANI = r.value("UNVANI").toString();
        row.FATSERI = r.value("FATSERI").toString();
        // A null number has to be caught before the conversion, or a sale without an invoice would
        // show "0".
        const QVariant no = r.value("FATNO");
        row.FATNO = no.isNull() ? QString() : QString::number(no.toLongLong());
        list.append(row);
    }
    return list;
}

// The key comes from the generator and t.REFNO is ignored, which lets allocate pass a copy of an
// existing instalment and get a separate row.
void InstalmentStore::insertInstalment(const Instalment& t)
{
    db::Query::run(
        tr_,
        QStringLiteral("insert into TAKSITLER (REFNO, TAKSATREFNO, TARIH, TUTAR, DURUMU, "
                       "CARREFNO, TAHTUTARI, TAHTARIHI, TAHTIPI, EVRAKREFNO) values "
                       "(gen_id(TAKSITLER_REFGEN, 1), :TAKSATREFNO, :TARIH, :TUTAR, "
                       ":DURUMU, :CARREFNO, :TAHTUTARI, :TAHTARIHI, :TAHTIPI, :EVRAKREFNO)"),
        {{"TAKSATREFNO", t.TAKSATREFNO},
         {"TARIH", dateOrNull(t.TARIH)},
         {"TUTAR", t.TUTAR.toVariant()},
         {"DURUMU", t.DURUMU},
         {"CARREFNO", keyOrNull(t.CARREFNO)},
         {"TAHTUTARI", t.TAHTUTARI.toVariant()},
         {"TAHTARIHI", dateOrNull(t.TAHTARIHI)},
         {"TAHTIPI", t.TAHTIPI.isEmpty() ? QVariant() : QVariant(t.TAHTIPI.left(30))},
         {"EVRAKREFNO", keyOrNull(t.EVRAKREFNO)}});
}

// Checks its arguments without touching the database, so it can run before a transaction is
// opened; the first failing check decides the message.
std::optional<core::Refusal> InstalmentStore::saleRefusal(const InstalmentSale& sale,
                                                          const QList<PlanRow>& plan,
                                                          PlanTotal total)
{
    // A down payment above the amount would leave the instalments owing less than nothing,
    // and a negative one is no payment.
    const qint64 down = sale.PESTUTARI.scaled(2);
    // A down payment equal to the amount passes: 100.00 on 100.00 leaves 0.00 to spread. 100.01 is
    // refused.
    if (down < 0 || down > sale.TUTAR.scaled(2))
        return core::Refusal{nothingLeftToSpreadMessage(), QStringLiteral("DİKKAT")};
    for (const PlanRow& p : plan)
        if (p.TAKSIT < 0)
            return core::Refusal{negativeInstalmentMessage(), QStringLiteral("DİKKAT")};
    // What the account owes after the down payment is what the instalments collect, unless the
    // clerk chose to save another plan.
    qint64 planCents = 0;
    // TAKSIT is in hundredths, so the sum is exact: three rows of 33333, 33333 and 33334 make
    // 1000.00.
    for (const PlanRow& p : plan)
        planCents += p.TAKSIT;
    if (total == PlanTotal::MustAddUp &&
        !instalment::planAddsUp(sale.TUTAR, sale.PESTUTARI, db::Decimal::fromHundredths(planCents)))
        return core::Refusal{planTotalMessage(), QStringLiteral("DİKKAT")};
    return std::nullopt;
}

QString planTotalMessage()
{
    return QStringLiteral("Taksitler Toplamı Olması Gereken Tutar Değil.");
}

QString negativeInstalmentMessage()
{
    return QStringLiteral("Taksit Tutarı Sıfırdan Küçük Olamaz");
}

// Writes the sale, its plan and its down payment as one unit and returns the sale's key. The right
// and the figures are checked before the scope opens; the refusals that need stored rows come
// later, and being thrown ahead of the commit they keep the sale's update from being committed.
// REFNO above 0 means an update, otherwise a new sale.
int InstalmentStore::saveSale(const InstalmentSale& input, const QList<PlanRow>& plan,
                              PlanTotal total)
{
    core::requireRight(ledgerDocKindCommand(LedgerDocKind::TaksitliSatis));
    if (const auto refused = saleRefusal(input, plan, total))
        throw core::RefusalError(*refused);
    db::TransactionScope scope(tr_);
    InstalmentSale s = input;
    const bool stored = s.REFNO > 0;
    if (stored)
        core::requireUnchanged(tr_, saleShape(), s.REFNO, input.loaded, saleName(tr_, s.REFNO));
    // Must be read before the update below. Afterwards loadSale would return the new figures, and
    // sameSpread would find no difference to refuse.
    const std::optional<InstalmentSale> before = stored ? loadSale(s.REFNO) : std::nullopt;
    // The key is taken before the insert because the instalments and the ledger row refer to it.
    if (!stored)
        s.REFNO = static_cast<int>(db::nextKey(tr_, QStringLiteral("TAKSAT")));
    // One map serves the update and the insert, so its names must match the placeholders of both.
    const QVariantMap values{
        {"REFNO", s.REFNO},
        {"TARIH", dateOrNull(s.TARIH)},
        {"CARIREFNO", keyOrNull(s.CARIREFNO)},
        {"FATURAREFNO", keyOrNull(s.FATURAREFNO)},
        {"TUTAR", core::RoundedMoney(s.TUTAR).toVariant()},
        {"PESTUTARI", core::RoundedMoney(s.PESTUTARI).toVariant()},
        {"TAKSITSAY", s.TAKSITSAY},
        {"VADSEKLI", s.VADSEKLI},
        {"GUN", s.GUN},
        {"VADEORANI", core::RoundedMoney(s.VADEORANI).toVariant()},
    };
    if (stored) {
        db::Query q(
            tr_, QStringLiteral("update TAKSAT set TARIH = :TARIH, CARIREFNO = :CARIREFNO, "
                                "FATURAREFNO = :FATURAREFNO, TUTAR = :TUTAR, PESTUTARI = "
                                ":PESTUTARI, TAKSITSAY = :TAKSITSAY, VADSEKLI = :VADSEKLI, GUN = "
                                ":GUN, VADEORANI = :VADEORANI where REFNO = :REFNO"));
        q.bind(values);
        q.exec();
        // No row hit means the sale has gone since it was checked; stopping here keeps a plan from
        // being written for a missing sale.
        if (q.rowsAffected() != 1)
            throw db::DbError(QStringLiteral("Taksitli satış bulunamadı (başka bir kullanıcı "
                                             "silmiş olabilir)"));
    } else {
        db::Query::run(tr_,
                       QStringLiteral("insert into TAKSAT (") + SaleColumns +
                           QStringLiteral(") values (:REFNO, :TARIH, :CARIREFNO, :FATURAREFNO, "
                                          ":TUTAR, :PESTUTARI, :TAKSITSAY, :VADSEKLI, :GUN, "
                                          ":VADEORANI)"),
                       values);
    }

    // Collected instalments carry their collection and are pointed at by ledger rows: they
    // are never rewritten, and a plan that would change them is refused.
    const QList<Instalment> current = stored ? saleInstalments(s.REFNO) : QList<Instalment>{};
    const bool anyPaid =
        std::any_of(current.begin(), current.end(), [](const Instalment& t) { return t.isPaid(); });
    if (anyPaid) {
        if (!samePlan(current, plan))
            throw core::RefusalError(paidInstalmentsMessage(), QStringLiteral("DİKKAT"));
        // Collections were taken against the stored down payment and amount: another figure,
        // or another invoice or account, would leave down payment + plan apart from the sale.
        if (before && !sameSpread(*before, s))
            throw core::RefusalError(collectedSaleFiguresMessage(), QStringLiteral("DİKKAT"));
    } else {
        // With nothing collected the whole plan is deleted and inserted again, even when it has
        // not changed. The instalments get new keys, so a key or state read before the save is out
        // of date after it.
        db::Query::run(tr_, QStringLiteral("delete from TAKSITLER where TAKSATREFNO = :S"),
                       {{"S", s.REFNO}});
        for (const PlanRow& p : plan) {
            Instalment t;
            t.TAKSATREFNO = s.REFNO;
            // The account is copied onto the instalment because accountInstalments and the due
            // order check in collect search by CARREFNO, not through the sale.
            t.CARREFNO = s.CARIREFNO;
            t.TARIH = p.TARIH;
            t.TUTAR = db::Decimal::fromHundredths(p.TAKSIT);
            t.DURUMU = p.DURUMU.isEmpty() ? unpaid() : p.DURUMU;
            insertInstalment(t);
        }
    }

    QList<LedgerRow> down;
    // rewrite below is called in either case: a sale saved with no down payment hands it an empty
    // list.
    if (s.PESTUTARI.scaled(2) > 0) {
        LedgerRow r;
        r.CARIREFNO = s.CARIREFNO;
        r.TIPI = QStringLiteral("A");
        r.EVRAKTARIHI = s.TARIH;
        r.ALACAK = core::RoundedMoney(s.PESTUTARI);
        r.ACK = QStringLiteral("Taksitli Satış PEŞİNATI");
        r.DVZREFNO = core::baseCurrency(tr_);
        down.append(r);
    }
    LedgerWriter(tr_).rewrite(s.REFNO, LedgerDocKind::TaksitliSatis, down);
    // Read after the plan and the ledger row are written, so it includes their new keys; read any
    // earlier, it would not match what is stored.
    saved_ = saleState(tr_, s.REFNO);
    scope.commit();
    return s.REFNO;
}

// Checks the right, then the loaded state, then that nothing has been collected. The instalments
// and the ledger rows go before the sale they refer to, and the commit comes last so that they go
// together.
void InstalmentStore::removeSale(int refNo, const core::StoredState& loaded)
{
    core::requireRight(ledgerDocKindCommand(LedgerDocKind::TaksitliSatis));
    db::TransactionScope scope(tr_);
    core::requireUnchanged(tr_, saleShape(), refNo, loaded, saleName(tr_, refNo));
    if (hasPaidInstalment(refNo))
        throw core::RefusalError(paidInstalmentsMessage(), QStringLiteral("DİKKAT"));
    db::Query::run(tr_, QStringLiteral("delete from TAKSITLER where TAKSATREFNO = :S"),
                   {{"S", refNo}});
    LedgerWriter(tr_).removeDocument(refNo, LedgerDocKind::TaksitliSatis);
    db::Query::run(tr_, QStringLiteral("delete from TAKSAT where REFNO = :S"), {{"S", refNo}});
    scope.commit();
}

QList<Instalment> InstalmentStore::accountInstalments(int cariRefNo, bool unpaidOnly)
{
    QList<Instalment> list;
    // One statement serves both uses: DURUMU is matched against the unpaid text or, for the full
    // list, against "%", which accepts whatever status is stored except null.
    for (const QVariantMap& r : db::Query::rows(
             tr_,
             QStringLiteral("select ") + InstalmentColumns +
                 QStringLiteral(" from TAKSITLER where CARREFNO = :CARI and DURUMU like "
                                ":DURUMU order by TARIH, REFNO"),
             {{"CARI", cariRefNo}, {"DURUMU", unpaidOnly ? unpaid() : QStringLiteral("%")}}))
        list.append(instalmentOf(r));
    return list;
}

std::optional<Instalment> InstalmentStore::loadInstalment(int refNo)
{
    const auto rows = db::Query::rows(tr_,
                                      QStringLiteral("select ") + InstalmentColumns +
                                          QStringLiteral(" from TAKSITLER where REFNO = :R"),
                                      {{"R", refNo}});
    if (rows.isEmpty())
        return std::nullopt;
    return instalmentOf(rows.first());
}

// Collects one instalment in cash. With 100.00 due and 60.00 taken, the instalment becomes a paid
// one of 60.00, a new unpaid one of 40.00 is added and the ledger gets a credit of 60.00. The due
// amount is the caller's figure, so a late fee included in it is carried into the new instalment
// too.
void InstalmentStore::collect(int instalmentRefNo, const db::Decimal& amount,
                              const db::Decimal& due, const QDate& date,
                              const QString& saleTotalText, const core::StoredState& loaded)
{
    core::requireRight(ledgerDocKindCommand(LedgerDocKind::TaksitTahsilati));
    const qint64 cents = amount.scaled(2);
    const qint64 dueCents = due.scaled(2);
    if (cents <= 0)
        throw core::RefusalError(instalment::nothingCollectedMessage(), QStringLiteral("DİKKAT"));
    if (cents > dueCents)
        throw core::RefusalError(instalment::aboveDueMessage(), QStringLiteral("DİKKAT"));
    db::TransactionScope scope(tr_);
    core::requireUnchanged(tr_, instalmentShape(), instalmentRefNo, loaded,
                           instalmentName(tr_, instalmentRefNo));
    // Read again inside the scope: the account, sale and due date used below come from the stored
    // row, not from the caller.
    const auto t = loadInstalment(instalmentRefNo);
    if (!t || t->isPaid())
        throw db::DbError(QStringLiteral("Taksit bulunamadı ya da tahsil edilmiş (başka bir "
                                         "kullanıcı değiştirmiş olabilir)"));
    // In due order: the account's instalments as the collection window lists them.
    if (!db::Query::scalar(tr_,
                           QStringLiteral("select first 1 REFNO from TAKSITLER where CARREFNO = "
                                          ":CARI and DURUMU = :UNPAID and (TARIH < :TARIH or "
                                          "(TARIH = :TARIH and REFNO < :REFNO))"),
                           {{"CARI", t->CARREFNO},
                            {"UNPAID", unpaid()},
                            {"TARIH", t->TARIH},
                            {"REFNO", instalmentRefNo}})
             .isNull())
        throw core::RefusalError(instalment::earlierUnpaidMessage(), QStringLiteral("DİKKAT"));
    if (cents < dueCents) {
        Instalment rest;
        rest.TAKSATREFNO = t->TAKSATREFNO;
        // The remainder does not fall due before the day of this collection. Due 1 April and
        // collected on 10 April, it becomes due on 10 April; collected on 20 March, it stays due
        // on 1 April.
        rest.TARIH = std::max(date, t->TARIH);
        rest.TUTAR = db::Decimal::fromHundredths(dueCents - cents);
        rest.DURUMU = unpaid();
        rest.CARREFNO = t->CARREFNO;
        insertInstalment(rest);
    }
    // Only an instalment still unpaid is collected: a collection that raced with another
    // clerk's changes nothing.
    db::Query q(tr_,
                QStringLiteral("update TAKSITLER set TAHTUTARI = :AMOUNT, TUTAR = :AMOUNT, "
                               "DURUMU = :PAID, TAHTIPI = :TIPI, TAHTARIHI = :TARIH where REFNO "
                               "= :REFNO and DURUMU = :UNPAID"));
    // TUTAR is lowered to the amount taken along with TAHTUTARI; otherwise the remainder inserted
    // above would be counted twice in the plan.
    q.bind({{"AMOUNT", db::Decimal::fromHundredths(cents).toVariant()},
            {"PAID", paid()},
            {"TIPI", QStringLiteral("Nakit")},
            {"TARIH", date},
            {"REFNO", instalmentRefNo},
            {"UNPAID", unpaid()}});
    q.exec();
    // By now the remainder may already be inserted; the exception leaves before the commit, so it
    // is not kept without its collection.
    if (q.rowsAffected() != 1)
        throw db::DbError(QStringLiteral("Taksit bulunamadı ya da tahsil edilmiş (başka bir "
                                         "kullanıcı değiştirmiş olabilir)"));
    LedgerRow row;
    row.CARIREFNO = t->CARREFNO;
    row.TIPI = QStringLiteral("A");
    row.EVRAKTIPI = LedgerKind::TaksitTahsilati;
    row.EVRAKTARIHI = date;
    row.ALACAK = db::Decimal::fromHundredths(cents);
    row.ACK = saleTotalText + QStringLiteral(" Tut. Satış Taksidi");
    // The instalment's key ties the ledger row to it, and cancelCollection removes the row by this
    // key. The instalment's own EVRAKREFNO is not set here, which is how its collection is told
    // from one made by allocate.
    row.EVRAKREFNO = instalmentRefNo;
    row.DVZREFNO = core::baseCurrency(tr_);
    LedgerWriter(tr_).saveForAccount(row);
    scope.commit();
}

// Returns a collected instalment to unpaid and removes its ledger row. TUTAR is left as it is, so
// an instalment split by a partial collection stays split: the 60.00 and the 40.00 remain two open
// instalments.
void InstalmentStore::cancelCollection(int instalmentRefNo, const core::StoredState& loaded)
{
    core::requireRight(ledgerDocKindCommand(LedgerDocKind::TaksitTahsilati));
    db::TransactionScope scope(tr_);
    core::requireUnchanged(tr_, instalmentShape(), instalmentRefNo, loaded,
                           instalmentName(tr_, instalmentRefNo));
    const auto t = loadInstalment(instalmentRefNo);
    if (!t)
        throw db::DbError(
            QStringLiteral("Taksit bulunamadı (başka bir kullanıcı silmiş olabilir)"));
    // A key here was written by allocate: the money belongs to another ledger document, and
    // undoing the instalment alone would leave that document in place with nothing set against it.
    if (t->EVRAKREFNO > 0)
        throw core::RefusalError(
            QStringLiteral(
                "Bu tahsilat, karşılığı girilen evrağın silinmesi ile iptal edilebilir."),
            QString());
    LedgerWriter(tr_).removeDocument(instalmentRefNo, LedgerDocKind::TaksitTahsilati);
    db::Query::run(tr_,
                   QStringLiteral("update TAKSITLER set TAHTARIHI = null, TAHTIPI = null, DURUMU = "
                                  ":UNPAID, TAHTUTARI = 0 where REFNO = :REFNO"),
                   {{"UNPAID", unpaid()}, {"REFNO", instalmentRefNo}});
    scope.commit();
}

// Pays the account's open instalments from a ledger row's amount and returns what
// instalment::allocate leaves over. An amount of 0 or less returns 0 and changes nothing. No
// ledger row is written here; the instalments only point at ledgerRefNo.
db::Decimal InstalmentStore::allocate(int cariRefNo, int ledgerRefNo, const db::Decimal& amount,
                                      const QString& text, const QDate& date)
{
    const qint64 cents = amount.scaled(2);
    if (cents <= 0)
        return db::Decimal();
    db::TransactionScope scope(tr_);
    QList<OpenInstalment> open;
    // The steps carry just a key, so the full instalment is looked up here for its dates, its sale
    // and the amount it was read with.
    QHash<int, Instalment> byKey;
    for (const Instalment& t : accountInstalments(cariRefNo, true)) {
        open.append({t.REFNO, t.TUTAR.scaled(2)});
        byKey.insert(t.REFNO, t);
    }
    QList<AllocationStep> steps;
    // The qualified name is required: inside this class a plain allocate would find the method
    // itself. The open list is in due order, as accountInstalments returns it.
    const qint64 rest = instalment::allocate(open, cents, steps);
    for (const AllocationStep& step : steps) {
        const Instalment& t = byKey[step.REFNO];
        if (step.split) {
            // Splits the instalment: with 100.00 open and 30.00 paid, a new paid row of 30.00 is
            // added with the same sale and due date, and the existing row drops to 70.00 and stays
            // unpaid.
            Instalment part = t;
            part.TUTAR = db::Decimal::fromHundredths(step.paidAmount);
            part.DURUMU = paid();
            part.TAHTUTARI = part.TUTAR;
            part.TAHTARIHI = date;
            part.TAHTIPI = text;
            part.EVRAKREFNO = ledgerRefNo;
            part.CARREFNO = cariRefNo;
            insertInstalment(part);
            // Only over the instalment as it was read, still unpaid: one another clerk
            // collected or changed meanwhile is not paid twice.
            core::writeOneRow(
                tr_,
                QStringLiteral("update TAKSITLER set TUTAR = :TUTAR where REFNO = :REFNO and "
                               "DURUMU = :UNPAID and TUTAR = :WAS"),
                {{"TUTAR",
                  db::Decimal::fromHundredths(t.TUTAR.scaled(2) - step.paidAmount).toVariant()},
                 {"REFNO", t.REFNO},
                 {"UNPAID", unpaid()},
                 {"WAS", t.TUTAR.toVariant()}},
                kOpenInstalment);
        } else {
            // Covers the instalment in full, so the row itself is marked paid and takes TAHTUTARI
            // from its own TUTAR. The text is cut to 30 characters here because this path does not
            // go through insertInstalment, which does its own cutting.
            core::writeOneRow(
                tr_,
                QStringLiteral("update TAKSITLER set DURUMU = :PAID, TAHTUTARI = TUTAR, "
                               "TAHTARIHI = :TARIH, TAHTIPI = :TIPI, EVRAKREFNO = :EVRAK "
                               "where REFNO = :REFNO and DURUMU = :UNPAID and TUTAR = :WAS"),
                {{"PAID", paid()},
                 {"TARIH", date},
                 {"TIPI", text.left(30)},
                 {"EVRAK", ledgerRefNo},
                 {"REFNO", t.REFNO},
                 {"UNPAID", unpaid()},
                 {"WAS", t.TUTAR.toVariant()}},
                kOpenInstalment);
        }
    }
    // Reached only when the steps have gone through, so an instalment that changed meanwhile stops
    // the whole allocation, not just its own step.
    scope.commit();
    return db::Decimal::fromHundredths(rest);
}

} // namespace finance
