/*
 * Keeps consignment slips as a KONSINYE header row plus STKHAREKET movement rows, tied to it by
 * EVRAKREFNO and the kind's text in EVRAKTIPI. The reading functions hand out slips, lines and
 * balances, and a loaded slip carries the stored state that a later save or delete is compared
 * with. Both of those open a transaction scope, take "before" readings, write, then let the same
 * watches compare again ahead of the commit. A refusal thrown in between leaves the scope
 * uncommitted, so header, movements and serial units change together or not at all. The readings
 * must therefore be taken ahead of the first write.
 */
#include "trade/Consignment.h"

#include "core/DateRefusal.h"
#include "core/DocumentNumberClaims.h"
#include "core/DocumentNumbering.h"
#include "core/PostingRights.h"
#include "core/StoredState.h"
#include "db/ColumnFit.h"
#include "db/Query.h"
#include "db/Transaction.h"
#include "platform/DecimalText.h"
#include "stock/DocKindRights.h"
#include "stock/DocumentNames.h"
#include "stock/SerialAgreement.h"
#include "stock/SerialGuards.h"
#include "stock/SerialNumbers.h"
#include "stock/StockKinds.h"
#include "stock/StockMovement.h"

#include <QSet>

#include <algorithm>

namespace trade {

namespace {

const QString kDikkat = QStringLiteral("DİKKAT");

// Turns an unset reference into NULL: key(12) binds 12, key(0) binds NULL. The save and the
// balance lookup of HeldOutWatch both use it, so a slip without an account is written and searched
// for in the same way.
QVariant key(int refNo)
{
    return refNo > 0 ? QVariant(refNo) : QVariant();
}

// Expects a row holding all the header columns. A NULL reference reads as 0 through toInt(), the
// reverse of key(). The `loaded` state is not set here, so it stays empty unless load() adds it.
ConsignmentSlip slipFrom(const QVariantMap& r)
{
    ConsignmentSlip s;
    s.REFNO = r.value(QStringLiteral("REFNO")).toInt();
    s.TARIH = r.value(QStringLiteral("TARIH")).toDate();
    s.EVRSERI = r.value(QStringLiteral("EVRSERI")).toString();
    // Kept as a variant so that a NULL number stays apart from the number 0; refusal() tests it
    // with isNull().
    s.EVRNO = r.value(QStringLiteral("EVRNO"));
    s.TIPI = r.value(QStringLiteral("TIPI")).toString();
    s.ACK = r.value(QStringLiteral("ACK")).toString();
    s.KAYNAKDEPO = r.value(QStringLiteral("KAYNAKDEPO")).toInt();
    s.HEDEFDEPO = r.value(QStringLiteral("HEDEFDEPO")).toInt();
    s.CARIREFNO = r.value(QStringLiteral("CARIREFNO")).toInt();
    return s;
}

} // namespace

namespace Consignment {

namespace {

// The right deleting a stored slip needs: that of its kind (an exit slip's when it is gone).
QString storedSlipCommand(db::Transaction& tr, int refNo)
{
    // The kind is read from the row because the caller has only a key. A null result becomes an
    // empty text, which kindOf() takes for an exit.
    const QVariant tipi =
        db::Query::scalar(tr, QStringLiteral("SELECT TIPI FROM KONSINYE WHERE REFNO = :R"),
                          {{QStringLiteral("R"), refNo}});
    return stock::docKindCommand(kindOf(tipi.toString()));
}

} // namespace

stock::DocKind slipKindOf(const QString& text)
{
    // docKindOf() can name kinds that are not consignment slips; the comparison folds them into
    // the exit kind, so callers handle two results.
    return stock::docKindOf(text) == stock::DocKind::KonsinyeGiris ? stock::DocKind::KonsinyeGiris
                                                                   : stock::DocKind::KonsinyeCikis;
}

QString tipiOf(stock::DocKind docKind)
{
    // The reverse of kindOf() for the two slip kinds. Any other kind also gives the exit value, so
    // only those two survive the round trip.
    return docKind == stock::DocKind::KonsinyeGiris ? stockkind::in() : stockkind::out();
}

stock::DocKind kindOf(const QString& tipi)
{
    // The comparison is exact and case-sensitive, so an empty, unknown or lower-case text counts
    // as an exit.
    return tipi == stockkind::in() ? stock::DocKind::KonsinyeGiris : stock::DocKind::KonsinyeCikis;
}

qint64 nextNumber(db::Transaction& tr, const QString& series, const QString& tipi)
{
    // An optional without a value becomes 1 here, so callers always get a number and need no empty
    // case of their own.
    return core::nextDocumentNumber(tr, core::NumberedDocument::ConsignmentSlip, series, tipi)
        .value_or(1);
}

std::optional<int> find(db::Transaction& tr, const QString& series, double number,
                        const QString& tipi)
{
    // Nothing in this query assumes the number is unique: of several slips with the same series,
    // number and type, the one with the lowest key is returned, and the same one on each call.
    const QVariant found = db::Query::scalar(
        tr,
        QStringLiteral("SELECT FIRST 1 REFNO FROM KONSINYE WHERE EVRSERI = :S AND EVRNO = :N "
                       "AND TIPI = :T ORDER BY REFNO"),
        {{QStringLiteral("S"), series},
         {QStringLiteral("N"), number},
         {QStringLiteral("T"), tipi}});
    // No match must not turn into key 0, because 0 marks a slip that is not saved yet.
    if (found.isNull())
        return std::nullopt;
    return found.toInt();
}

std::optional<ConsignmentSlip> load(db::Transaction& tr, int refNo)
{
    // Read first: a change committed while the rows are read makes the save refuse.
    core::StoredState state = storedState(tr, refNo);
    const auto rows = db::Query::rows(tr, QStringLiteral("SELECT * FROM KONSINYE WHERE REFNO = :R"),
                                      {{QStringLiteral("R"), refNo}});
    if (rows.isEmpty())
        return std::nullopt;
    ConsignmentSlip slip = slipFrom(rows.first());
    // The state was taken ahead of the header row, so it can be older than the slip's fields but
    // not newer. Reversing the two reads could pair old fields with a newer state and let a save
    // overwrite a change nobody saw.
    slip.loaded = std::move(state);
    return slip;
}

const core::StoredShape& storedShape()
{
    // Built once and shared by each reading, so states differ only where the data does. Lines of
    // both kinds are read, which covers a slip whose kind was switched. ORDER BY REFNO gives the
    // lines a fixed sequence; without it, equal rows fetched in another order could look like a
    // change. A column that a save must not overwrite unseen has to be listed here.
    static const core::StoredShape shape{
        QStringLiteral("KONSINYE"),
        QStringLiteral("REFNO"),
        {{QStringLiteral("SELECT TARIH, EVRSERI, EVRNO, TIPI, ACK, KAYNAKDEPO, HEDEFDEPO, "
                         "CARIREFNO FROM KONSINYE WHERE REFNO = :R"),
          {}},
         {QStringLiteral("SELECT REFNO, EVRAKTIPI, TIPI, STOKREFNO, MIKTAR, KABULDEPO, VERENDEPO "
                         "FROM STKHAREKET WHERE EVRAKREFNO = :R AND EVRAKTIPI IN (:K0, :K1) "
                         "ORDER BY REFNO"),
          {{QStringLiteral("K0"), stock::docKindText(stock::DocKind::KonsinyeCikis)},
           {QStringLiteral("K1"), stock::docKindText(stock::DocKind::KonsinyeGiris)}}}}};
    return shape;
}

QString storedName(db::Transaction& tr, int refNo)
{
    // value(0) on an empty result gives an empty map instead of an out-of-range access, and that
    // empty map is how a missing slip is recognised below.
    const QVariantMap h =
        db::Query::rows(tr, QStringLiteral("SELECT EVRSERI, EVRNO FROM KONSINYE WHERE REFNO = :R"),
                        {{QStringLiteral("R"), refNo}})
            .value(0);
    const QString name = h.isEmpty()
                             ? QString()
                             : stock::documentName(h.value(QStringLiteral("EVRSERI")).toString(),
                                                   h.value(QStringLiteral("EVRNO"))) +
                                   QStringLiteral(" NOLU KONSİNYE FİŞİ");
    return name;
}

core::StoredState storedState(db::Transaction& tr, int refNo)
{
    // Joins shape and name in one place, so the state load() attaches and the one save() hands
    // back through `written` are built alike and can both serve the next comparison.
    return core::StoredState::read(tr, storedShape(), refNo, storedName(tr, refNo));
}

QList<ConsignmentLine> loadLines(db::Transaction& tr, int refNo, const QString& tipi)
{
    QList<ConsignmentLine> lines;
    // The key alone does not identify the lines, since documents of other kinds have movements in
    // the same table under their own keys. The type passed in must be the stored one: asking for
    // an entry's lines with the exit type looks under the wrong kind.
    for (const QVariantMap& r :
         db::Query::rows(tr,
                         QStringLiteral("SELECT STOKREFNO, MIKTAR FROM STKHAREKET WHERE "
                                        "EVRAKTIPI LIKE :K AND EVRAKREFNO = :R ORDER BY REFNO"),
                         {{QStringLiteral("K"), stock::docKindText(kindOf(tipi))},
                          {QStringLiteral("R"), refNo}}))
        lines.append({r.value(QStringLiteral("STOKREFNO")).toInt(),
                      db::Decimal::fromVariant(r.value(QStringLiteral("MIKTAR")))});
    return lines;
}

QList<ConsignmentSlip> list(db::Transaction& tr, const QString& tipi, const QDate& from,
                            const QDate& to)
{
    QList<ConsignmentSlip> slips;
    // BETWEEN includes both end dates, and a slip with a NULL date is left out. The slips returned
    // have no `loaded` state, so an edit should start from load().
    for (const QVariantMap& r : db::Query::rows(
             tr,
             QStringLiteral("select * from KONSINYE where TIPI=:TIPI and (TARIH between "
                            ":BASTARIH AND :SONTARIH) order by TARIH,EVRSERI,EVRNO"),
             {{QStringLiteral("TIPI"), tipi},
              {QStringLiteral("BASTARIH"), from},
              {QStringLiteral("SONTARIH"), to}}))
        slips.append(slipFrom(r));
    return slips;
}

std::optional<core::Refusal> refusal(const ConsignmentSlip& slip,
                                     const QList<ConsignmentLine>& lines)
{
    // Works on the values in memory alone, without a database call. Either warehouse is enough to
    // get past this test.
    if (slip.KAYNAKDEPO <= 0 && slip.HEDEFDEPO <= 0)
        return core::Refusal{QStringLiteral("DEPO SEÇMEDEN KAYIT YAPAMAZSINIZ !!"), kDikkat};
    // any_of() is false for an empty list, which is why the next condition tests isEmpty() as
    // well.
    const bool withoutStock = std::any_of(lines.begin(), lines.end(),
                                          [](const ConsignmentLine& l) { return l.STKREFNO <= 0; });
    if (lines.isEmpty() || withoutStock)
        return core::Refusal{QStringLiteral("STOK SEÇMEDEN KAYIT YAPAMAZSINIZ !!"), kDikkat};
    if (slip.EVRSERI.trimmed().isEmpty() || slip.EVRNO.isNull())
        return core::Refusal{QStringLiteral("EVRAK SERİ/NO GİRİLMEDEN KAYIT YAPAMAZSINIZ !!"),
                             kDikkat};
    // Only quantities below zero are refused: -0.5 stops the save, while a line of 0 passes.
    for (const ConsignmentLine& l : lines)
        if (l.MIKTAR < db::Decimal())
            return core::Refusal{stock::negativeQuantityMessage(), kDikkat};
    return std::nullopt;
}

namespace {

// The serial-numbered units follow the slip as a warehouse exit's and entry's do, without a
// serial window: an exit issues the oldest units in stock at its warehouse, an entry brings
// back units the customer's exits issued (any customer's when the slip names none).
void followSerials(db::Transaction& tr, const ConsignmentSlip& slip,
                   const QList<ConsignmentLine>& lines, bool deleting = false)
{
    // Serial units are counted per stock, not per line, so repeated lines of a stock are added up
    // first. remove() passes no lines; the empty map then calls for no units, which is what makes
    // the slip give up those it holds.
    QMap<int, db::Decimal> quantities;
    for (const ConsignmentLine& l : lines)
        quantities[l.STKREFNO] += l.MIKTAR;
    if (kindOf(slip.TIPI) == stock::DocKind::KonsinyeCikis) {
        // The refusal has to come ahead of issueByQuantity(), which reassigns the units the check
        // looks at.
        const serial::Kind kind = serial::Kind::ConsignmentExit;
        // A unit whose number came back in stock since stays issued by the slip.
        if (const auto refusal = serial::cameBackRefusal(tr, kind, slip.REFNO, slip.KAYNAKDEPO,
                                                         quantities, deleting))
            throw core::RefusalError(*refusal);
        serial::issueByQuantity(tr, kind, slip.REFNO, slip.KAYNAKDEPO, quantities);
        return;
    }
    const serial::Kind kind = serial::Kind::ConsignmentEntry;
    // The SELECT narrows the exits whose units may come back to those of one account. Its 'Ç' is
    // the stored exit type, so it has to change together with stockkind::out() if that ever does.
    serial::enterByQuantity(
        tr, kind, slip.REFNO, slip.HEDEFDEPO, quantities, serial::Kind::ConsignmentExit,
        QStringLiteral("SELECT REFNO FROM KONSINYE WHERE TIPI = 'Ç' AND CARIREFNO = :ACCOUNT"),
        slip.CARIREFNO);
    // What it brought back and has left stock again stays brought back.
    if (const auto refusal =
            serial::cutBelowIssuedRefusal(tr, kind, slip.REFNO, {stock::DocKind::KonsinyeGiris}))
        throw core::RefusalError(*refusal);
}

} // namespace

namespace {

// What every account holds out on consignment of every stock, as the analysis reads it: a
// posting may not leave an account holding less than nothing of a stock (more returned than
// went out to it). A history that already did so is only kept from getting worse.
class HeldOutWatch
{
public:
    // Takes the "before" picture while it is constructed, so it must be created ahead of the first
    // write. The sets must name each account and stock the change can touch, because require()
    // looks at no others.
    HeldOutWatch(db::Transaction& tr, QSet<int> accounts, QSet<int> stocks)
        : tr_(tr), accounts_(std::move(accounts)), stocks_(std::move(stocks)), before_(read())
    {
    }

    void require() const
    {
        const QMap<QPair<int, int>, Held> after = read();
        for (auto it = after.constBegin(); it != after.constEnd(); ++it) {
            // A pair without a row before counts as 0, since value() returns a default Held.
            // Falling from 0 to -1 is refused. Where a history already stands at -2, a result of
            // -2 or -1 passes and -3 is refused. Falling from 5 to 0 passes, because 0 is not
            // below zero.
            const db::Decimal was = before_.value(it.key()).left();
            const db::Decimal now = it->left();
            if (now < db::Decimal() && now < was)
                throw core::RefusalError(
                    it->stock + QStringLiteral(" STOĞUNDAN ") +
                        (it->account.isEmpty() ? QStringLiteral("CARİSİZ FİŞLERLE")
                                               : it->account + QStringLiteral(" CARİSİNE")) +
                        QStringLiteral(" KONSİNYE ÇIKAN ") + platform::formatQuantity(it->out) +
                        QStringLiteral(", GERİ GELEN ") + platform::formatQuantity(it->back) +
                        QStringLiteral(" OLUR; CARİNİN ELİNDE OLANDAN FAZLASI GERİ ALINAMAZ !!"),
                    kDikkat);
        }
    }

private:
    // The account name is empty when the join finds no CARI row, and require() then words its
    // message for slips without an account.
    struct Held
    {
        QString account;
        QString stock;
        db::Decimal out;
        db::Decimal back;
        db::Decimal left() const { return out - back; }
    };

    QMap<QPair<int, int>, Held> read() const
    {
        QMap<QPair<int, int>, Held> held;
        // Runs one query per pair, so two accounts and three stocks make six. IS NOT DISTINCT FROM
        // is needed because key(0) binds NULL, and a plain "=" never matches NULL.
        for (const int account : accounts_)
            for (const int stock : stocks_)
                for (const QVariantMap& r : db::Query::rows(
                         tr_,
                         QStringLiteral("SELECT K.STOKADI, K.TOPCMIK, K.TOPGMIK, C.UNVANI FROM "
                                        "KONFARK K LEFT JOIN CARI C ON C.REFNO = K.CARIREFNO "
                                        "WHERE K.CARIREFNO IS NOT DISTINCT FROM :A AND "
                                        "K.STOKREFNO = :S"),
                         {{QStringLiteral("A"), key(account)}, {QStringLiteral("S"), stock}})) {
                    // A sum that is NULL means nothing came back and counts as 0, so the
                    // subtraction in left() still works.
                    const QVariant back = r.value(QStringLiteral("TOPGMIK"));
                    // Filed under the number from the set, 0 for no account, and not under the
                    // view's NULL. The readings before and after therefore meet under the same
                    // key.
                    held.insert({account, stock},
                                {r.value(QStringLiteral("UNVANI")).toString(),
                                 r.value(QStringLiteral("STOKADI")).toString(),
                                 db::Decimal::fromVariant(r.value(QStringLiteral("TOPCMIK"))),
                                 back.isNull() ? db::Decimal() : db::Decimal::fromVariant(back)});
                }
        return held;
    }

    // Held by reference, so the transaction must outlive the watch. Reading through the same
    // transaction is also what lets require() see writes that are not committed yet.
    db::Transaction& tr_;
    QSet<int> accounts_;
    QSet<int> stocks_;
    // Must stay the last member: members are initialised in the order they are declared, and
    // read() needs the three above it.
    QMap<QPair<int, int>, Held> before_;
};

// Per stock, what the slip's lines take or bring.
QMap<int, db::Decimal> slipQuantities(const QList<ConsignmentLine>& lines)
{
    // Lines of 2 and 3 of stock 7 and 1 of stock 9 become 5 for stock 7 and 1 for stock 9.
    QMap<int, db::Decimal> quantities;
    for (const ConsignmentLine& l : lines)
        quantities[l.STKREFNO] += l.MIKTAR;
    return quantities;
}

// Per serial-tracked stock of an exit slip's quantities: how many of the units they call for
// the slip has not issued (none for an entry slip).
QMap<int, int> unitsShort(db::Transaction& tr, stock::DocKind kind, int refNo,
                          const QList<ConsignmentLine>& lines)
{
    // An entry issues no units, so it has no shortage. The empty map it returns makes a slip
    // turned from entry to exit start with no earlier shortage to its credit.
    if (kind != stock::DocKind::KonsinyeCikis)
        return {};
    return serial::unitsShort(tr, serial::Kind::ConsignmentExit, refNo, slipQuantities(lines));
}

// An exit slip has no serial window: it takes numbered units the warehouse holds, or none. One
// that would leave units it calls for unnumbered (more than it already did) is refused naming
// the stock and the warehouse.
void requireUnitsTaken(db::Transaction& tr, const ConsignmentSlip& slip,
                       const QList<ConsignmentLine>& lines, const QMap<int, int>& shortBefore)
{
    if (kindOf(slip.TIPI) != stock::DocKind::KonsinyeCikis)
        return;
    // Counts what is missing after followSerials() has issued what it could; called earlier, it
    // would see units still to be taken as missing. For a new slip shortBefore is empty, so no
    // shortage is excused.
    if (const auto refused = serial::unitsShortRefusal(
            tr, serial::Kind::ConsignmentExit, slip.REFNO, slip.KAYNAKDEPO, slipQuantities(lines),
            shortBefore, QStringLiteral("KONSİNYE ÇIKIŞININ")))
        throw core::RefusalError(*refused);
}

// Both kinds are named because a save can switch a slip from one to the other, and the stocks and
// movements of the old kind must be found too.
const QVector<stock::DocKind> kSlipKinds{stock::DocKind::KonsinyeCikis,
                                         stock::DocKind::KonsinyeGiris};

serial::Kind serialKindOf(const ConsignmentSlip& slip)
{
    return kindOf(slip.TIPI) == stock::DocKind::KonsinyeCikis ? serial::Kind::ConsignmentExit
                                                              : serial::Kind::ConsignmentEntry;
}

} // namespace

// The slip is taken by value because an insert fills in its REFNO, which the later steps need. The
// right, the date and refusal() are checked before the scope opens. Inside it the order is:
// compare the stored state, take the readings, write header and movements, check the balances,
// move the serial units, check those, commit.
int save(db::Transaction& tr, ConsignmentSlip slip, const QList<ConsignmentLine>& lines,
         core::StoredState* written)
{
    core::requireRight(stock::docKindCommand(kindOf(slip.TIPI)));
    // The slip's movements are dated by it: a slip without its date is refused in words the
    // clerk reads, before anything is written.
    if (!slip.TARIH.isValid())
        throw core::RefusalError(core::noDateMessage(), kDikkat);
    if (const auto refused = refusal(slip, lines))
        throw core::RefusalError(*refused);
    db::TransactionScope scope(tr);
    // Everything below reads the stored slip as it stands under the lock.
    if (slip.REFNO > 0)
        core::requireUnchanged(tr, storedShape(), slip.REFNO, slip.loaded,
                               storedName(tr, slip.REFNO));
    // The agreement of units and quantities of every stock the slip moved or moves.
    QVector<int> stocks = serial::documentStocks(tr, slip.REFNO, kSlipKinds);
    for (const ConsignmentLine& l : lines)
        stocks << l.STKREFNO;
    const serial::AgreementWatch agreement(tr, stocks);
    // Moving a slip from account 3 to account 8 changes what both hold, so the stored account
    // joins the new one. It must be read before the UPDATE replaces it. A stored NULL reads as 0,
    // the account of slips without one.
    QSet<int> accounts{slip.CARIREFNO};
    if (slip.REFNO > 0)
        accounts << db::Query::scalar(tr,
                                      QStringLiteral("SELECT CARIREFNO FROM KONSINYE WHERE "
                                                     "REFNO = :R"),
                                      {{QStringLiteral("R"), slip.REFNO}})
                        .toInt();
    const HeldOutWatch heldOut(tr, accounts, QSet<int>(stocks.begin(), stocks.end()));
    QMap<int, int> shortBefore;
    if (slip.REFNO > 0) {
        // The shortage before the save belongs to the stored type and the stored lines, both about
        // to be replaced, so the type is read from the row and not taken from `slip`.
        const QString storedTipi =
            db::Query::scalar(tr, QStringLiteral("SELECT TIPI FROM KONSINYE WHERE REFNO = :R"),
                              {{QStringLiteral("R"), slip.REFNO}})
                .toString();
        shortBefore =
            unitsShort(tr, kindOf(storedTipi), slip.REFNO, loadLines(tr, slip.REFNO, storedTipi));
    }
    // One map serves both the UPDATE and the INSERT, so its names must match the placeholders of
    // both. Series and note are cut to 4 and 50 characters before they are bound.
    const QVariantMap values{{QStringLiteral("TARIH"), slip.TARIH},
                             {QStringLiteral("EVRSERI"), slip.EVRSERI.left(4)},
                             {QStringLiteral("EVRNO"), slip.EVRNO},
                             {QStringLiteral("TIPI"), slip.TIPI},
                             {QStringLiteral("ACK"), slip.ACK.left(50)},
                             {QStringLiteral("KAYNAKDEPO"), key(slip.KAYNAKDEPO)},
                             {QStringLiteral("HEDEFDEPO"), key(slip.HEDEFDEPO)},
                             {QStringLiteral("CARIREFNO"), key(slip.CARIREFNO)}};
    if (slip.REFNO > 0) {
        // REFNO goes into a copy because only the UPDATE has a placeholder for it; the INSERT
        // draws its key from the generator.
        QVariantMap p = values;
        p.insert(QStringLiteral("REFNO"), slip.REFNO);
        db::Query::run(tr,
                       QStringLiteral("UPDATE KONSINYE SET TARIH = :TARIH, EVRSERI = :EVRSERI, "
                                      "EVRNO = :EVRNO, TIPI = :TIPI, ACK = :ACK, KAYNAKDEPO = "
                                      ":KAYNAKDEPO, HEDEFDEPO = :HEDEFDEPO, CARIREFNO = :CARIREFNO "
                                      "WHERE REFNO = :REFNO"),
                       p);
    } else {
        db::Query insert(tr);
        insert.prepare(QStringLiteral(
            "INSERT INTO KONSINYE (REFNO, TARIH, EVRSERI, EVRNO, TIPI, ACK, KAYNAKDEPO, "
            "HEDEFDEPO, CARIREFNO) VALUES (GEN_ID(KONSINYE_REFGEN, 1), :TARIH, :EVRSERI, :EVRNO, "
            ":TIPI, :ACK, :KAYNAKDEPO, :HEDEFDEPO, :CARIREFNO) RETURNING REFNO"));
        insert.bind(values);
        insert.exec();
        // Movements, serial units and the state handed back hang on this key, so it must be set
        // before any of them is written.
        slip.REFNO = insert.value(QStringLiteral("REFNO")).toInt();
    }
    stock::StockDocument doc;
    // Needs the header row in place and its key known, which for a new slip is true only from here
    // on. remove() makes the same call after its DELETE.
    core::syncDocumentNumbers(tr, QStringLiteral("KONSINYE"), slip.REFNO);
    doc.EVRAKREFNO = slip.REFNO;
    doc.EVRAKTIPI = stock::docKindText(kindOf(slip.TIPI));
    // Cut like the header's series, so the movements carry the same text as the slip they belong
    // to.
    doc.EVRAKSERI = slip.EVRSERI.left(4);
    doc.EVRAKNO = slip.EVRNO.toDouble();
    doc.EVRAKTARIHI = slip.TARIH;
    QVector<stock::StockMovementLine> movements;
    for (const ConsignmentLine& l : lines) {
        stock::StockMovementLine m;
        m.TIPI = slip.TIPI;
        m.KABULDEPO = slip.HEDEFDEPO;
        m.VERENDEPO = slip.KAYNAKDEPO;
        m.STOKREFNO = l.STKREFNO;
        m.MIKTAR = l.MIKTAR;
        m.BFIYAT = db::Decimal();
        movements.append(m);
    }
    stock::StockMovementWriter writer(tr);
    writer.rewriteDocument(doc, movements, stock::StockMovementWriter::defaultOptions(false));
    // Must follow the rewrite of the lines, because it compares the balances they produce. Serial
    // units move only after it has passed.
    heldOut.require();
    followSerials(tr, slip, lines);
    requireUnitsTaken(tr, slip, lines, shortBefore);
    // The name is passed as a function, so it can be looked up after the write, when a new slip
    // has its key and a changed one its new series and number.
    agreement.require([&] { return serial::issuerName(tr, serialKindOf(slip), slip.REFNO); },
                      false);
    // Read ahead of the commit, so a change another clerk makes right afterwards cannot slip into
    // it and pass as known to this caller.
    if (written)
        *written = storedState(tr, slip.REFNO);
    scope.commit();
    return slip.REFNO;
}

void remove(db::Transaction& tr, int refNo, const core::StoredState& loaded)
{
    core::requireRight(storedSlipCommand(tr, refNo));
    db::TransactionScope scope(tr);
    core::requireUnchanged(tr, storedShape(), refNo, loaded, storedName(tr, refNo));
    // Kept in memory because followSerials() needs the type, warehouses and account, and the watch
    // needs the account, whatever happens to the rows below.
    const std::optional<ConsignmentSlip> stored = load(tr, refNo);
    const QVector<int> stocks = serial::documentStocks(tr, refNo, kSlipKinds);
    const serial::AgreementWatch agreement(tr, stocks);
    // A deletion can also break a balance. With 10 out and 4 back, deleting an exit of 8 leaves 2
    // - 4 = -2, which is below zero and below the earlier 6, so require() refuses it.
    const HeldOutWatch heldOut(tr, {stored ? stored->CARIREFNO : 0},
                               QSet<int>(stocks.begin(), stocks.end()));
    // Looked up while the header still exists; agreement.require() uses it after the row has been
    // deleted.
    const QString name = stored ? serial::issuerName(tr, serialKindOf(*stored), refNo) : QString();
    // The lines go with the slip: left behind they would still count in stock on hand.
    stock::StockMovementWriter(tr).deleteDocument(refNo, kSlipKinds);
    // Its serial-numbered units go back as the slip goes: what an exit issued returns to stock,
    // what an entry brought back leaves it again.
    if (stored)
        followSerials(tr, *stored, {}, true);
    db::Query::run(tr, QStringLiteral("DELETE FROM KONSINYE WHERE REFNO = :R"),
                   {{QStringLiteral("R"), refNo}});
    core::syncDocumentNumbers(tr, QStringLiteral("KONSINYE"), refNo);
    // Both checks come after the deletions they judge and ahead of the commit, so a refusal still
    // keeps the slip.
    heldOut.require();
    agreement.require(name, true);
    scope.commit();
}

QList<ConsignmentBalance> analysis(db::Transaction& tr)
{
    QList<ConsignmentBalance> rows;
    // The LEFT JOIN keeps balances of slips without an account; they come out with CARIREFNO 0 and
    // an empty name.
    for (const QVariantMap& r :
         db::Query::rows(tr, QStringLiteral("SELECT K.*, C.UNVANI FROM KONFARK K "
                                            "LEFT JOIN CARI C ON C.REFNO = K.CARIREFNO "
                                            "ORDER BY C.UNVANI, K.STOKADI"))) {
        ConsignmentBalance b;
        b.CARIREFNO = r.value(QStringLiteral("CARIREFNO")).toInt();
        b.UNVANI = r.value(QStringLiteral("UNVANI")).toString();
        b.STOKREFNO = r.value(QStringLiteral("STOKREFNO")).toInt();
        b.STOKADI = r.value(QStringLiteral("STOKADI")).toString();
        b.TOPCMIK = db::Decimal::fromVariant(r.value(QStringLiteral("TOPCMIK")));
        const QVariant back = r.value(QStringLiteral("TOPGMIK"));
        // Left unset for NULL, so a caller can tell "nothing came back" from a sum of 0. FARK()
        // treats it as 0: 12 out with nothing back gives 12.
        if (!back.isNull())
            b.TOPGMIK = db::Decimal::fromVariant(back);
        rows.append(b);
    }
    return rows;
}

namespace {

std::optional<ConsignmentStock> stockBy(db::Transaction& tr, const QString& condition,
                                        const QVariant& value)
{
    // The condition becomes part of the SQL text, so it must be a constant from this code that
    // uses :V. Whatever a user typed goes into `value`, which is bound. The LEFT JOIN keeps a
    // stock without a unit, with BIRIM empty.
    const auto rows = db::Query::rows(
        tr,
        QStringLiteral("SELECT FIRST 1 S.REFNO, S.STOKADI, S.BARKOD, B.BIRIM FROM STOK S "
                       "LEFT JOIN STKBIRIM B ON B.REFNO = S.BIRIMREFNO WHERE ") +
            condition + QStringLiteral(" ORDER BY S.REFNO"),
        {{QStringLiteral("V"), value}});
    if (rows.isEmpty())
        return std::nullopt;
    const QVariantMap& r = rows.first();
    // Filled by position, so the order must follow the struct's fields. The last three are all
    // texts, and a swap would still compile.
    return ConsignmentStock{
        r.value(QStringLiteral("REFNO")).toInt(), r.value(QStringLiteral("STOKADI")).toString(),
        r.value(QStringLiteral("BARKOD")).toString(), r.value(QStringLiteral("BIRIM")).toString()};
}

} // namespace

std::optional<ConsignmentStock> stockByKey(db::Transaction& tr, int refNo)
{
    return stockBy(tr, QStringLiteral("S.REFNO = :V"), refNo);
}

std::optional<ConsignmentStock> stockByName(db::Transaction& tr, const QString& name)
{
    // A text that does not fit the column cannot equal a stored name, so the answer is "none" and
    // the value is not bound at all.
    if (!db::fitsColumn(tr, QStringLiteral("STOK"), QStringLiteral("STOKADI"), name))
        return std::nullopt;
    return stockBy(tr, QStringLiteral("S.STOKADI = :V"), name);
}

std::optional<ConsignmentStock> stockByBarcode(db::Transaction& tr, const QString& barcode)
{
    // The same guard for the barcode column, which has a limit of its own.
    if (!db::fitsColumn(tr, QStringLiteral("STOK"), QStringLiteral("BARKOD"), barcode))
        return std::nullopt;
    return stockBy(tr, QStringLiteral("S.BARKOD = :V"), barcode);
}

} // namespace Consignment

} // namespace trade
