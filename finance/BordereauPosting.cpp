/*
 * Stores cheque and note bordereaux: it keeps a header row, its movement rows, the instruments
 * those movements point at and the account ledger rows in step with each other. A load puts a
 * snapshot of the stored rows into the header; save and remove compare that snapshot inside their
 * own transaction and throw core::RefusalError when something stands in the way. A save checks
 * first, then writes the header, the removed and remaining instruments, and last the movement and
 * ledger rows, because each step needs the keys of the one before. Table and column names come
 * from the family's Tables, so the SQL is put together from pieces while values are bound.
 */
#include "finance/BordereauPosting.h"

#include "core/AmountOverflow.h"
#include "core/DocumentNumberClaims.h"
#include "core/DocumentNumbering.h"
#include "core/PostingRights.h"
#include "core/StoredState.h"
#include "core/UnfinishedLine.h"
#include "db/Query.h"
#include "db/Transaction.h"
#include "finance/CarryOverBordereau.h"
#include "finance/DateRefusal.h"
#include "finance/LedgerDocKindRights.h"
#include "platform/DecimalText.h"

namespace finance {

using namespace portfolio;

namespace {

// A key of 0 stands for no party, so it becomes an empty QVariant and not the number 0.
QVariant keyValue(int key)
{
    return key != 0 ? QVariant(key) : QVariant();
}

// Cheque and note bordereaux are numbered as two separate kinds of document.
core::NumberedDocument numbered(Family family)
{
    return family == Family::Cheque ? core::NumberedDocument::ChequeBordereau
                                    : core::NumberedDocument::NoteBordereau;
}

// The right deleting a stored bordereau needs: that of its kind (the family's entry bordereau's
// when it is gone).
QString storedKindCommand(db::Transaction& tr, Family family, int refNo)
{
    const QVariant title =
        db::Query::scalar(tr,
                          QStringLiteral("select BRDTIPI from ") + tables(family).header +
                              QStringLiteral(" where REFNO = :R"),
                          {{QStringLiteral("R"), refNo}});
    // A title that names no kind goes the same way as a missing row: isKind turns the result down
    // and kind 1 supplies the right.
    const int kind = kindOfTitle(family, title.toString());
    return ledgerDocKindCommand(ledgerKind(family, isKind(kind) ? kind : 1));
}

// A bordereau a clerk writes is never a carry-over one, whatever its series.
QVariantMap withOrdinaryMark(QVariantMap values)
{
    // The map is a copy, so the caller's set stays without DEVIR. Only the insert in writeHeader
    // needs it; the update there does not name the column and leaves the stored mark as it is.
    values.insert(QStringLiteral("DEVIR"), carryover::Ordinary);
    return values;
}

} // namespace

// Told when the header's update or delete finds no row, which is how a save or a removal learns
// that the bordereau has gone.
QString bordereauGoneMessage()
{
    return QStringLiteral("BORDRO BU ARADA BAŞKA BİR KULLANICI TARAFINDAN SİLİNMİŞ, KAYIT "
                          "YAPILMADI");
}

QString bordereauNoAccountMessage()
{
    return QStringLiteral("Cari Seçmeden Kayıt Yapılamaz!");
}

// Looks only at the bordereau in memory, so it needs no transaction, and returns the first refusal
// it meets. A bordereau without lines passes. The negative amount is refused in any kind, the zero
// amount only in kinds whose lines are typed.
std::optional<core::Refusal> bordereauRefusal(portfolio::Family family, const Bordereau& b)
{
    const QString dikkat = QStringLiteral("DİKKAT");
    if (!b.header.TARIH.isValid())
        return core::Refusal{noDateMessage(), dikkat};
    if (b.header.CARIREFNO <= 0)
        return core::Refusal{bordereauNoAccountMessage(), dikkat};
    // The lines are gone through once for negative amounts before the zero amounts are looked for:
    // with 100, 0 and -5 the clerk is told of the -5, although the empty amount stands above it.
    for (const BordereauLine& l : b.lines)
        if (l.data.TUTAR.sign() < 0)
            return core::Refusal{portfolio::texts(family).negativeAmount, dikkat};
    // A cheque or note typed without its amount is no instrument: never one of 0,00.
    if (portfolio::typesLines(b.kind))
        for (int row = 0; row < b.lines.size(); ++row)
            if (b.lines[row].data.TUTAR.isZero())
                return core::noAmountLineRefusal(row);
    return std::nullopt;
}

// Kept apart from bordereauRefusal because save asks it later, after the stored-state and
// carry-over checks, whose refusals therefore come first. A kind that only picks passes without a
// look at its dates.
std::optional<core::Refusal> dueDateRefusal(portfolio::Family family, const Bordereau& b)
{
    // An instrument the bordereau writes is followed by its due date (expected items, ageing,
    // the ledger's text): one typed without it is refused here, not by the engine in its own
    // words.
    if (portfolio::typesLines(b.kind))
        for (const BordereauLine& l : b.lines)
            if (!l.data.VADTARIHI.isValid())
                return core::Refusal{portfolio::texts(family).noDueDate, QStringLiteral("DİKKAT")};
    return std::nullopt;
}

BordereauPosting::BordereauPosting(db::Transaction& tr, Family family) : tr_(tr), family_(family)
{
}

BordereauPosting::~BordereauPosting() = default;

// Numbers run by family, series and kind title; when nextDocumentNumber has nothing to offer, the
// number is 1.
qint64 BordereauPosting::nextNumber(int kind, const QString& series)
{
    return core::nextDocumentNumber(tr_, numbered(family_), series, kindTitle(family_, kind))
        .value_or(1);
}

// Finds a stored bordereau by what the clerk types. An empty series has to be asked for with "is
// null", since in SQL a comparison with "=" does not match a null. When several rows share series,
// number and kind, the one with the lowest REFNO is taken.
std::optional<int> BordereauPosting::findByNumber(int kind, const QString& series, double number)
{
    const QString sql = QStringLiteral("select first 1 REFNO from ") + tables(family_).header +
                        (series.isEmpty() ? QStringLiteral(" where EVRAKSERI is null")
                                          : QStringLiteral(" where EVRAKSERI = :SERI")) +
                        QStringLiteral(" and EVRAKNO = :NO and BRDTIPI = :KIND order by REFNO");
    QVariantMap params{{QStringLiteral("NO"), number},
                       {QStringLiteral("KIND"), kindTitle(family_, kind)}};
    // SERI is bound only when the statement names it; the "is null" form has no such parameter.
    if (!series.isEmpty())
        params.insert(QStringLiteral("SERI"), series);
    const QVariant key = db::Query::scalar(tr_, sql, params);
    if (key.isNull())
        return std::nullopt;
    return key.toInt();
}

// Says which rows make up the stored bordereau when two states are compared: the header, and each
// movement with the whole row of its instrument. A change made to an instrument elsewhere
// therefore counts as a change of the bordereau too. A re-save also counts, even with the same
// figures, because it writes movement rows with new keys and HAREKET carries them.
core::StoredShape BordereauPosting::storedShape() const
{
    const Tables& t = tables(family_);
    return {
        t.header,
        QStringLiteral("REFNO"),
        {{QStringLiteral("select * from ") + t.header + QStringLiteral(" where REFNO = :R"), {}},
         {QStringLiteral("select H.REFNO as HAREKET, V.* from ") + t.movement +
              QStringLiteral(" H join ") + t.instrument + QStringLiteral(" V on V.REFNO = H.") +
              t.instrumentKey + QStringLiteral(" where H.BORDROREFNO = :R order by H.REFNO"),
          {}}}};
}

// Names the bordereau for messages. Series A with number 12 gives "A-12 NOLU BORDRO", no series
// gives "12 NOLU BORDRO", and with neither the trim leaves "NOLU BORDRO".
QString BordereauPosting::storedName(int refNo)
{
    const QVariantMap h =
        db::Query::rows(tr_,
                        QStringLiteral("select EVRAKSERI, EVRAKNO from ") + tables(family_).header +
                            QStringLiteral(" where REFNO = :R"),
                        {{QStringLiteral("R"), refNo}})
            .value(0);
    // QList::value(0) gives an empty map when the query found no row, so a bordereau that is gone
    // has an empty name.
    if (h.isEmpty())
        return QString();
    const QString series = h.value(QStringLiteral("EVRAKSERI")).toString().trimmed();
    const QVariant number = h.value(QStringLiteral("EVRAKNO"));
    QString name = series;
    if (!number.isNull())
        name += (series.isEmpty() ? QString() : QStringLiteral("-")) +
                platform::formatFixed(db::Decimal::fromVariant(number), 0);
    return (name + QStringLiteral(" NOLU BORDRO")).trimmed();
}

core::StoredState BordereauPosting::storedState(int refNo)
{
    return core::StoredState::read(tr_, storedShape(), refNo, storedName(refNo));
}

// Builds the document from the stored rows, or gives nullopt when the header is not there. The
// kind is taken from the stored title and not from the caller, so whoever opens by key has to look
// at the kind that comes back.
std::optional<Bordereau> BordereauPosting::load(int refNo)
{
    // Read first: a change committed while the rows are read makes the save refuse.
    core::StoredState state = storedState(refNo);
    const Tables& t = tables(family_);
    const QList<QVariantMap> heads = db::Query::rows(
        tr_, QStringLiteral("select * from ") + t.header + QStringLiteral(" where REFNO = :R"),
        {{QStringLiteral("R"), refNo}});
    if (heads.isEmpty())
        return std::nullopt;
    const QVariantMap& h = heads.first();
    Bordereau b;
    b.family = family_;
    b.kind = kindOfTitle(family_, h.value(QStringLiteral("BRDTIPI")).toString());
    b.header.REFNO = refNo;
    b.header.TARIH = h.value(QStringLiteral("TARIH")).toDate();
    b.header.EVRAKSERI = h.value(QStringLiteral("EVRAKSERI")).toString();
    b.header.EVRAKNO = h.value(QStringLiteral("EVRAKNO"));
    b.header.CARIREFNO = h.value(QStringLiteral("CARIREFNO")).toInt();
    // This snapshot has to travel with the header: save and remove compare it with the rows as
    // they stand then.
    b.header.loaded = std::move(state);
    // MOVEMENTS counts the instrument's movements on any bordereau, not just this one; together
    // with the position it decides whether the line is moved and so locked. Ordering by the
    // movement key brings the lines back in the order the save wrote them.
    for (const QVariantMap& r : db::Query::rows(
             tr_,
             QStringLiteral("select V.*, (select count(*) from ") + t.movement +
                 QStringLiteral(" M where M.") + t.instrumentKey +
                 QStringLiteral(" = V.REFNO) as MOVEMENTS from ") + t.movement +
                 QStringLiteral(" H join ") + t.instrument + QStringLiteral(" V on V.REFNO = H.") +
                 t.instrumentKey + QStringLiteral(" where H.BORDROREFNO = :R order by H.REFNO"),
             {{QStringLiteral("R"), refNo}})) {
        BordereauLine l;
        l.data = instrumentFromRow(family_, r);
        l.moved =
            PortfolioStore::moved(r.value(QStringLiteral("MOVEMENTS")).toInt(), l.data.POZISYON);
        // Tells save that the line already belongs to this bordereau, so it is re-saved through
        // updateLoaded and not tested for eligibility like a fresh pick.
        l.loaded = true;
        b.lines.append(l);
    }
    return b;
}

// Both end dates are included. The left join keeps a bordereau in the list when its account is not
// found in CARI, and the subselect adds up the amounts the instruments have now.
QList<BordereauListRow> BordereauPosting::list(int kind, const QDate& from, const QDate& to)
{
    const Tables& t = tables(family_);
    QList<BordereauListRow> rows;
    for (const QVariantMap& r : db::Query::rows(
             tr_,
             QStringLiteral("select B.REFNO, B.TARIH, B.EVRAKSERI, B.EVRAKNO, B.CARIREFNO, "
                            "C.UNVANI, (select sum(V.TUTAR) from ") +
                 t.movement + QStringLiteral(" H join ") + t.instrument +
                 QStringLiteral(" V on V.REFNO = H.") + t.instrumentKey +
                 QStringLiteral(" where H.BORDROREFNO = B.REFNO) as TOPLAM from ") + t.header +
                 QStringLiteral(" B left join CARI C on C.REFNO = B.CARIREFNO where B.BRDTIPI = "
                                ":KIND and B.TARIH between :BAS and :SON order by B.TARIH, "
                                "B.REFNO"),
             {{QStringLiteral("KIND"), kindTitle(family_, kind)},
              {QStringLiteral("BAS"), from},
              {QStringLiteral("SON"), to}})) {
        BordereauListRow row;
        row.REFNO = r.value(QStringLiteral("REFNO")).toInt();
        row.TARIH = r.value(QStringLiteral("TARIH")).toDate();
        row.EVRAKSERI = r.value(QStringLiteral("EVRAKSERI")).toString();
        row.EVRAKNO = r.value(QStringLiteral("EVRAKNO"));
        row.CARIREFNO = r.value(QStringLiteral("CARIREFNO")).toInt();
        row.UNVANI = r.value(QStringLiteral("UNVANI")).toString();
        row.total = db::Decimal::fromVariant(r.value(QStringLiteral("TOPLAM")));
        rows.append(row);
    }
    return rows;
}

// The text is cut at 30 characters. A cheque due 5 March 2024 at bank ABC with number 123 gives
// "05.03.2024-ABC-123"; date and dashes take 12 characters, which leaves 18 for bank and number.
// For a note, "S/", date and dash take 13 and leave 17 for the number.
QString BordereauPosting::ledgerText(Family family, const Instrument& line)
{
    const QString date = line.VADTARIHI.toString(QStringLiteral("dd.MM.yyyy"));
    if (family == Family::Cheque)
        return (date + '-' + line.BANKA + '-' + line.NUMBER).left(30);
    return (QStringLiteral("S/") + date + '-' + line.NUMBER).left(30);
}

// Turns one instrument into one ledger row without touching the database. An entry kind credits
// the account (A, ALACAK), any other kind debits it (B, BORC), and only that one side is set. The
// header must already carry its final REFNO, since EVRAKREFNO is how the rows are found again. A
// bordereau without a number posts 0.
LedgerRow BordereauPosting::ledgerRow(Family family, int kind, const BordereauHeader& h,
                                      const Instrument& line)
{
    LedgerRow r;
    r.CARIREFNO = h.CARIREFNO;
    if (isEntryKind(kind)) {
        r.TIPI = QStringLiteral("A");
        r.ALACAK = line.TUTAR;
    } else {
        r.TIPI = QStringLiteral("B");
        r.BORC = line.TUTAR;
    }
    r.EVRAKTIPI = ledgerDocKindText(ledgerKind(family, kind));
    r.EVRAKTARIHI = h.TARIH;
    r.EVRAKSERI = h.EVRAKSERI;
    r.EVRAKNO = h.EVRAKNO.toDouble();
    r.EVRAKREFNO = h.REFNO;
    r.ACK = ledgerText(family, line);
    return r;
}

// Updates the row when the header has a key, otherwise draws a new key and inserts; the key
// returned is the one all later rows must use. The series is cut to 4 characters here as well,
// whatever the caller passed.
int BordereauPosting::writeHeader(const Bordereau& b)
{
    const Tables& t = tables(family_);
    const BordereauHeader& h = b.header;
    const int refNo = h.REFNO > 0 ? h.REFNO : static_cast<int>(db::nextKey(tr_, t.header));
    const QVariantMap values{
        {QStringLiteral("REFNO"), refNo},
        {QStringLiteral("TARIH"), h.TARIH},
        {QStringLiteral("EVRAKSERI"), db::textOrNull(h.EVRAKSERI.left(4))},
        {QStringLiteral("EVRAKNO"), h.EVRAKNO},
        {QStringLiteral("CARIREFNO"), h.CARIREFNO},
        {QStringLiteral("BRDTIPI"), kindTitle(family_, b.kind)},
    };
    if (h.REFNO > 0) {
        db::Query q(tr_,
                    QStringLiteral("update ") + t.header +
                        QStringLiteral(" set TARIH = :TARIH, EVRAKSERI = :EVRAKSERI, EVRAKNO = "
                                       ":EVRAKNO, CARIREFNO = :CARIREFNO, BRDTIPI = :BRDTIPI "
                                       "where REFNO = :REFNO"));
        q.bind(values);
        q.exec();
        // An update that matches no row is no error to the database, so the row count is the only
        // sign that the bordereau has disappeared.
        if (q.rowsAffected() == 0)
            throw core::RefusalError(bordereauGoneMessage(), QStringLiteral("DİKKAT"));
    } else {
        db::Query::run(tr_,
                       QStringLiteral("insert into ") + t.header +
                           QStringLiteral(" (REFNO, TARIH, EVRAKSERI, EVRAKNO, CARIREFNO, BRDTIPI, "
                                          "DEVIR) values (:REFNO, :TARIH, :EVRAKSERI, :EVRAKNO, "
                                          ":CARIREFNO, :BRDTIPI, :DEVIR)"),
                       withOrdinaryMark(values));
    }
    return refNo;
}

// The set list shared by updatePicked and updateLoaded. Its parameter names must match those of
// instrumentParams, and a column added here needs its value there. GIRISCARI is left out because
// only some writes may change it.
QString BordereauPosting::instrumentAssignments() const
{
    const Tables& t = tables(family_);
    QString set;
    if (t.hasBankColumns)
        set += QStringLiteral("BANKA = :BANKA, SUBE = :SUBE, KESIDEYERI = :KESIDEYERI, "
                              "BANKHESNO = :BANKHESNO, ");
    set += QStringLiteral("VADTARIHI = :VADTARIHI, ") + t.number + QStringLiteral(" = :NUMBER, ") +
           QStringLiteral("TUTAR = :TUTAR, ") + t.type +
           QStringLiteral(" = :TYPE, ASILBORCLU = :ASILBORCLU, POZISYON = :POZ, "
                          "CARIREFNO = :ACCOUNT");
    return set;
}

// Position and account come from the bordereau, not from the line: writing an instrument is what
// moves it to the kind's position and to the header's account. The bank values are added only for
// a family with those columns, as the statements name them only then.
QVariantMap BordereauPosting::instrumentParams(const Bordereau& b, const Instrument& i) const
{
    QVariantMap p{
        {QStringLiteral("VADTARIHI"), i.VADTARIHI},
        {QStringLiteral("NUMBER"), db::textOrNull(i.NUMBER)},
        {QStringLiteral("TUTAR"), i.TUTAR.toVariant()},
        {QStringLiteral("TYPE"), db::textOrNull(i.TYPE)},
        {QStringLiteral("ASILBORCLU"), db::textOrNull(i.ASILBORCLU)},
        {QStringLiteral("POZ"), positionOfKind(b.kind)},
        {QStringLiteral("ACCOUNT"), b.header.CARIREFNO},
    };
    if (tables(family_).hasBankColumns) {
        p.insert(QStringLiteral("BANKA"), db::textOrNull(i.BANKA));
        p.insert(QStringLiteral("SUBE"), db::textOrNull(i.SUBE));
        p.insert(QStringLiteral("KESIDEYERI"), db::textOrNull(i.KESIDEYERI));
        p.insert(QStringLiteral("BANKHESNO"), db::textOrNull(i.BANKHESNO));
    }
    return p;
}

// Writes a typed line as a new instrument and returns the key drawn from the table's generator,
// which save needs for the movement and ledger rows. A kind that only picks may not create
// instruments, so an unkeyed line there is refused.
int BordereauPosting::insertInstrument(const Bordereau& b, const Instrument& i)
{
    if (!typesLines(b.kind))
        throw core::RefusalError(texts(family_).pickOnly, QStringLiteral("DİKKAT"));
    const Tables& t = tables(family_);
    QString columns = QStringLiteral("REFNO, VADTARIHI, ") + t.number +
                      QStringLiteral(", TUTAR, ") + t.type +
                      QStringLiteral(", ASILBORCLU, POZISYON, CARIREFNO, GIRISCARI");
    QString values = QStringLiteral("gen_id(") + t.instrument +
                     QStringLiteral("_REFGEN, 1), :VADTARIHI, :NUMBER, :TUTAR, :TYPE, :ASILBORCLU, "
                                    ":POZ, :ACCOUNT, :GIRISCARI");
    if (t.hasBankColumns) {
        columns += QStringLiteral(", BANKA, SUBE, KESIDEYERI, BANKHESNO");
        values += QStringLiteral(", :BANKA, :SUBE, :KESIDEYERI, :BANKHESNO");
    }
    QVariantMap p = instrumentParams(b, i);
    // Only a bordereau that receives new instruments from a party records where they came
    // from; the firm's own instruments given out have no such party.
    p.insert(QStringLiteral("GIRISCARI"), b.kind == 1 ? keyValue(b.header.CARIREFNO) : QVariant());
    // Prepared at the first typed line and then only bound again for the following ones; save
    // drops it at its start.
    if (!insert_) {
        insert_ = std::make_unique<db::Query>(tr_);
        insert_->prepare(QStringLiteral("insert into ") + t.instrument + QStringLiteral(" (") +
                         columns + QStringLiteral(") values (") + values +
                         QStringLiteral(") returning REFNO"));
    }
    insert_->bind(p);
    insert_->exec();
    return insert_->value(0).toInt();
}

// This function never returns normally. updatePicked relies on that when it has no condition to
// build its statement from.
void BordereauPosting::refuseTaken(const Instrument& i) const
{
    throw core::RefusalError(texts(family_).takenMeanwhile.arg(i.NUMBER), QStringLiteral("DİKKAT"));
}

// Both limits are inclusive. Say an instrument is on bordereau 10 of 1 March, on this one, number
// 20, and on bordereau 30 of 10 March: this one may be dated 1 to 10 March, while 28 February and
// 11 March are refused.
void BordereauPosting::refuseOutOfDateOrder(const Bordereau& b)
{
    // The history of an instrument is the order its bordereaux were written in, closed by the
    // operation it records: a bordereau dated before the movement it follows, or re-dated
    // after one that follows it, would put the history out of that order.
    const Tables& t = tables(family_);
    const bool stored = b.header.REFNO > 0;
    db::Query earlier(tr_);
    // For a new bordereau the limit on BORDROREFNO is left out: it will come last, so all
    // movements the instrument has are earlier ones.
    earlier.prepare(QStringLiteral("select max(BRDTARIH) from ") + t.movement +
                    QStringLiteral(" where ") + t.instrumentKey + QStringLiteral(" = :I") +
                    (stored ? QStringLiteral(" and BORDROREFNO < :B") : QString()));
    db::Query later(tr_);
    if (stored)
        later.prepare(QStringLiteral("select min(BRDTARIH) from ") + t.movement +
                      QStringLiteral(" where ") + t.instrumentKey +
                      QStringLiteral(" = :I and BORDROREFNO > :B"));
    const auto dateText = [](const QDate& d) { return d.toString(QStringLiteral("dd.MM.yyyy")); };
    PortfolioStore store(tr_, family_);
    for (const BordereauLine& l : b.lines) {
        // A line typed just now has no key yet and so no history to fit into.
        if (l.data.REFNO <= 0)
            continue;
        QVariantMap p{{QStringLiteral("I"), l.data.REFNO}};
        if (stored)
            p.insert(QStringLiteral("B"), b.header.REFNO);
        earlier.bind(p);
        earlier.exec();
        // max() over no rows still gives one row holding null, which turns into an invalid date
        // and sets no limit.
        const QDate last = earlier.next() ? earlier.value(0).toDate() : QDate();
        if (last.isValid() && b.header.TARIH < last)
            throw core::RefusalError(
                texts(family_).datedBeforeMovement.arg(l.data.NUMBER, dateText(last)),
                QStringLiteral("DİKKAT"));
        // No bordereau follows one that is not written yet, so the upper limit is looked for only
        // on a re-save.
        if (!stored)
            continue;
        later.bind(p);
        later.exec();
        QDate next = later.next() ? later.value(0).toDate() : QDate();
        // An operation closes the history on its date.
        const std::optional<Instrument> now = store.load(l.data.REFNO);
        // The earlier of the two dates is the limit: with a following movement on 10 March and an
        // operation on 5 March, the bordereau may be dated 5 March at the latest.
        if (now && recordsOperation(now->POZISYON) && now->TAHTARIHI.isValid() &&
            (!next.isValid() || now->TAHTARIHI < next))
            next = now->TAHTARIHI;
        if (next.isValid() && b.header.TARIH > next)
            throw core::RefusalError(
                texts(family_).datedAfterMovement.arg(l.data.NUMBER, dateText(next)),
                QStringLiteral("DİKKAT"));
    }
}

void BordereauPosting::updatePicked(const Bordereau& b, const Instrument& i)
{
    // The kind's whole condition, the account included, decides in the same statement that
    // writes: of two clerks who picked one instrument only the first save finds it eligible.
    const Eligibility e = eligibility(b.kind);
    // Without a condition the kind has nothing it may pick, and the statement would end in empty
    // brackets.
    if (e.condition.isEmpty())
        refuseTaken(i);
    if (!updatePicked_) {
        updatePicked_ = std::make_unique<db::Query>(tr_);
        updatePicked_->prepare(QStringLiteral("update ") + tables(family_).instrument +
                               QStringLiteral(" set ") + instrumentAssignments() +
                               QStringLiteral(" where REFNO = :R and (") + e.condition + ')');
    }
    QVariantMap p = instrumentParams(b, i);
    p.insert(QStringLiteral("R"), i.REFNO);
    updatePicked_->bind(p);
    updatePicked_->exec();
    // No row changed means the instrument no longer meets the condition or is gone; either way the
    // whole save is refused, not just this line.
    if (updatePicked_->rowsAffected() != 1)
        refuseTaken(i);
}

void BordereauPosting::updateLoaded(const Bordereau& b, int bordereauRefNo, const Instrument& i)
{
    // An unmoved loaded instrument has this bordereau as its only movement and still the
    // kind's position; a re-save carries a changed account to it (and, for an instrument that
    // entered here, to where it came from).
    const Tables& t = tables(family_);
    QString set = instrumentAssignments();
    if (b.kind == 1)
        set += QStringLiteral(", GIRISCARI = :ACCOUNT");
    // The text includes the extra GIRISCARI assignment of kind 1, so a statement left from another
    // kind would write the wrong columns.
    if (!updateLoaded_) {
        updateLoaded_ = std::make_unique<db::Query>(tr_);
        updateLoaded_->prepare(QStringLiteral("update ") + t.instrument +
                               QStringLiteral(" V set ") + set +
                               QStringLiteral(" where V.REFNO = :R and V.POZISYON = :POZ and not "
                                              "exists (select 1 from ") +
                               t.movement + QStringLiteral(" H where H.") + t.instrumentKey +
                               QStringLiteral(" = V.REFNO and H.BORDROREFNO <> :BRD)"));
    }
    QVariantMap p = instrumentParams(b, i);
    p.insert(QStringLiteral("R"), i.REFNO);
    p.insert(QStringLiteral("BRD"), bordereauRefNo);
    updateLoaded_->bind(p);
    updateLoaded_->exec();
    // The line was unmoved when it was loaded, but the where clause tests it again now: a changed
    // position or a movement on another bordereau leaves no row to update, and the save stops.
    if (updateLoaded_->rowsAffected() != 1)
        refuseTaken(i);
}

// Ledger rows 501 and 502 beside movements of instruments 7 and 9 give 501 to 7 and 502 to 9.
// Three ledger rows beside two movements give an empty map, since a pairing by position would then
// tie rows to the wrong instruments.
QHash<int, int> BordereauPosting::instrumentsOfLedgerRows(int refNo, int kind)
{
    // A save writes each instrument's movement row and then its ledger row, so the n-th
    // ledger row of the bordereau is that of the n-th movement row. Rows that do not pair up
    // are tied to no instrument.
    const Tables& t = tables(family_);
    const QList<QVariantMap> ledgerRows = db::Query::rows(
        tr_,
        QStringLiteral("select REFNO from CARIHAREKET where EVRAKREFNO = :R and EVRAKTIPI "
                       "starting with :K order by REFNO"),
        {{QStringLiteral("R"), refNo},
         {QStringLiteral("K"), ledgerDocKindText(ledgerKind(family_, kind))}});
    const QList<QVariantMap> movements = db::Query::rows(
        tr_,
        QStringLiteral("select ") + t.instrumentKey + QStringLiteral(" as I from ") + t.movement +
            QStringLiteral(" where BORDROREFNO = :R order by REFNO"),
        {{QStringLiteral("R"), refNo}});
    QHash<int, int> lines;
    if (ledgerRows.size() != movements.size())
        return lines;
    for (int n = 0; n < ledgerRows.size(); ++n)
        lines.insert(ledgerRows[n].value(QStringLiteral("REFNO")).toInt(),
                     movements[n].value(QStringLiteral("I")).toInt());
    return lines;
}

// Writes the whole bordereau and returns its key, new or old. Refusals leave as exceptions before
// the commit, so a caller must not treat the document as saved unless the call returns. The
// caller's bordereau is not changed; the new key and the new snapshot have to be taken over from
// here.
int BordereauPosting::save(const Bordereau& b)
{
    core::requireRight(ledgerDocKindCommand(ledgerKind(family_, b.kind)));
    const Tables& t = tables(family_);
    // The statements depend on the kind: prepared anew for every save.
    insert_.reset();
    updatePicked_.reset();
    updateLoaded_.reset();
    if (const auto refused = bordereauRefusal(family_, b))
        throw core::RefusalError(*refused);
    // A bordereau whose total does not fit an amount is refused before anything is written.
    if (!core::totalsComputable([&b] {
            // The sum is thrown away; what counts is only whether the adding goes through.
            db::Decimal total;
            for (const BordereauLine& l : b.lines)
                total += l.data.TUTAR;
        }))
        throw core::RefusalError(core::totalsOverflowMessage(), QStringLiteral("DİKKAT"));
    db::TransactionScope scope(tr_);
    // Everything below reads the stored bordereau as it stands under the lock.
    if (b.header.REFNO > 0)
        core::requireUnchanged(tr_, storedShape(), b.header.REFNO, b.header.loaded,
                               storedName(b.header.REFNO));
    if (carryover::isCarryOverBordereau(tr_, family_, b.header.REFNO))
        throw core::RefusalError(carryover::carryOverRefusalMessage(), QStringLiteral("DİKKAT"));
    if (const auto refused = dueDateRefusal(family_, b))
        throw core::RefusalError(*refused);
    // Decides more than the key: on a new bordereau a line with a key counts as a pick, even if
    // its loaded mark is set, and there are no old ledger rows to pair.
    const bool wasNew = b.header.REFNO <= 0;
    refuseOutOfDateOrder(b);
    // Read before anything is written: the instruments of removed lines go below.
    const QHash<int, int> lineOfRow =
        wasNew ? QHash<int, int>() : instrumentsOfLedgerRows(b.header.REFNO, b.kind);
    const int refNo = writeHeader(b);
    // The copy carries the final key, which a new bordereau in memory does not have; ledgerRow
    // would otherwise post with no link to the document.
    BordereauHeader header = b.header;
    header.REFNO = refNo;
    numbers_.sync(t.header, refNo);

    PortfolioStore store(tr_, family_);
    // Lines the clerk took out are reverted while this bordereau's movement rows still stand;
    // those are deleted only further down. An instrument that no longer exists is passed over.
    for (int instrument : b.removedInstruments) {
        const std::optional<Instrument> i = store.load(instrument);
        if (!i)
            continue;
        // Only the latest movement of an instrument can be taken back, and not once an operation
        // is recorded on it.
        if (!store.isLastMovement(instrument, refNo) || recordsOperation(i->POZISYON))
            throw core::RefusalError(texts(family_).lineMoved, QStringLiteral("DİKKAT"));
        store.revert(instrument);
    }

    QList<Instrument> written;
    // Each line takes one of four ways: without a key it is inserted, newly picked it must still
    // be eligible, loaded and unmoved it is updated, moved it is only read. All of them end in
    // written, in line order and with a key, and the rows below are built from that list alone.
    for (const BordereauLine& l : b.lines) {
        Instrument i = l.data;
        if (i.REFNO <= 0)
            i.REFNO = insertInstrument(b, i);
        else if (!l.loaded || wasNew)
            updatePicked(b, i);
        else if (!l.moved)
            updateLoaded(b, refNo, i);
        else if (const std::optional<Instrument> kept = store.load(i.REFNO))
            // A moved line is not written: its ledger row posts the figures the instrument
            // keeps, not ones typed over them.
            i = *kept;
        written.append(i);
    }

    // The old ledger rows are removed and written afresh. lineOfRow tells the writer which
    // instrument each old row belonged to, and insertLine names the instrument again with each new
    // row.
    LedgerWriter ledger(tr_);
    ledger.removeDocumentKindsStartingWith(refNo, ledgerKind(family_, b.kind), lineOfRow);
    // Movement rows are replaced as a whole, so a re-save gives them new keys. A movement key
    // therefore does not tell the order of an instrument's bordereaux; refuseOutOfDateOrder goes
    // by BORDROREFNO instead.
    db::Query::run(tr_,
                   QStringLiteral("delete from ") + t.movement +
                       QStringLiteral(" where BORDROREFNO = :R"),
                   {{QStringLiteral("R"), refNo}});
    db::Query movement(tr_);
    movement.prepare(QStringLiteral("insert into ") + t.movement + QStringLiteral(" (REFNO, ") +
                     QStringLiteral("BORDROREFNO, ") + t.instrumentKey +
                     QStringLiteral(", BRDTARIH, YON) values (gen_id(") + t.movement +
                     QStringLiteral("_REFGEN, 1), :BRD, :I, :D, :YON)"));
    // One movement and one ledger row per turn: leaving out either for some line would make the
    // counts differ, and the next save could tie no ledger row to its instrument.
    for (const Instrument& i : written) {
        movement.bind({{QStringLiteral("BRD"), refNo},
                       {QStringLiteral("I"), i.REFNO},
                       {QStringLiteral("D"), header.TARIH},
                       {QStringLiteral("YON"), directionOfKind(b.kind)}});
        movement.exec();
        ledger.insertLine(ledgerRow(family_, b.kind, header, i), i.REFNO);
    }
    // Read before the commit, so the snapshot holds what this save wrote; read afterwards, it
    // could take in another clerk's change and hide it from the next comparison.
    saved_ = storedState(refNo);
    scope.commit();
    return refNo;
}

// Takes the snapshot from the load, so a bordereau changed since the clerk opened it is not
// deleted.
void BordereauPosting::remove(int refNo, const core::StoredState& loaded)
{
    // The caller gives only a key, so the right is judged by the kind the stored row has.
    core::requireRight(storedKindCommand(tr_, family_, refNo));
    const Tables& t = tables(family_);
    db::TransactionScope scope(tr_);
    core::requireUnchanged(tr_, storedShape(), refNo, loaded, storedName(refNo));
    if (carryover::isCarryOverBordereau(tr_, family_, refNo))
        throw core::RefusalError(carryover::carryOverRefusalMessage(), QStringLiteral("Dikkat"));
    PortfolioStore store(tr_, family_);
    const QList<QVariantMap> rows = db::Query::rows(
        tr_,
        QStringLiteral("select H.") + t.instrumentKey + QStringLiteral(" as I, V.POZISYON from ") +
            t.movement + QStringLiteral(" H join ") + t.instrument +
            QStringLiteral(" V on V.REFNO = H.") + t.instrumentKey +
            QStringLiteral(" where H.BORDROREFNO = :R order by H.REFNO"),
        {{QStringLiteral("R"), refNo}});
    // All instruments are checked before the first is reverted. One moved line, or one with a
    // recorded operation, refuses the deletion of the whole bordereau.
    QList<int> instruments;
    for (const QVariantMap& r : rows) {
        const int i = r.value(QStringLiteral("I")).toInt();
        if (!store.isLastMovement(i, refNo) ||
            recordsOperation(r.value(QStringLiteral("POZISYON")).toString()))
            throw core::RefusalError(texts(family_).deleteMoved, QStringLiteral("Dikkat"));
        instruments.append(i);
    }
    for (int i : instruments)
        store.revert(i);
    db::Query q(tr_,
                QStringLiteral("delete from ") + t.header + QStringLiteral(" where REFNO = :R"));
    q.bind(QStringLiteral("R"), refNo);
    q.exec();
    // Zero rows means the header went away in the meantime; the throw comes before the commit.
    if (q.rowsAffected() == 0)
        throw core::RefusalError(bordereauGoneMessage(), QStringLiteral("DİKKAT"));
    numbers_.sync(t.header, refNo);
    scope.commit();
}

} // namespace finance
