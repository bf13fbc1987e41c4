/*
 * Reads the instruments of one family and works out from their movement rows whether an instrument
 * has moved, which bordereau moved it last and how to step it back. Table and column names come
 * from tables(family_), so one SQL text serves each family. load and eligible share the row
 * reader, while history and movementsAsWritten share one query and differ only in its order. The
 * last-movement test and revert both depend on the as-written order.
 */
#include "finance/PortfolioStore.h"

#include "db/Query.h"

namespace finance {

using namespace portfolio;

// Needs a row holding the full set of columns, which is why load and eligible select *. Null keys
// become 0 and null texts become empty strings through the QVariant conversions.
Instrument instrumentFromRow(Family family, const QVariantMap& r)
{
    const Tables& t = tables(family);
    Instrument i;
    i.REFNO = r.value(QStringLiteral("REFNO")).toInt();
    i.VADTARIHI = r.value(QStringLiteral("VADTARIHI")).toDate();
    // A family without bank columns leaves these four fields empty instead of looking up columns
    // its table does not have.
    if (t.hasBankColumns) {
        i.BANKA = r.value(QStringLiteral("BANKA")).toString();
        i.SUBE = r.value(QStringLiteral("SUBE")).toString();
        i.BANKHESNO = r.value(QStringLiteral("BANKHESNO")).toString();
        i.KESIDEYERI = r.value(QStringLiteral("KESIDEYERI")).toString();
    }
    i.NUMBER = r.value(t.number).toString();
    i.TUTAR = db::Decimal::fromVariant(r.value(QStringLiteral("TUTAR")));
    i.TYPE = r.value(t.type).toString();
    i.ASILBORCLU = r.value(QStringLiteral("ASILBORCLU")).toString();
    i.POZISYON = r.value(QStringLiteral("POZISYON")).toString();
    i.CARIREFNO = r.value(QStringLiteral("CARIREFNO")).toInt();
    i.GIRISCARI = r.value(QStringLiteral("GIRISCARI")).toInt();
    i.TAHTARIHI = r.value(QStringLiteral("TAHTARIHI")).toDate();
    i.TAHTUTARI = db::Decimal::fromVariant(r.value(QStringLiteral("TAHTUTARI")));
    i.TAHBANKA = r.value(QStringLiteral("TAHBANKA")).toInt();
    return i;
}

PortfolioStore::PortfolioStore(db::Transaction& tr, Family family) : tr_(tr), family_(family)
{
}

std::optional<Instrument> PortfolioStore::load(int refNo)
{
    const QList<QVariantMap> rows =
        db::Query::rows(tr_,
                        QStringLiteral("select * from ") + tables(family_).instrument +
                            QStringLiteral(" where REFNO = :R"),
                        {{QStringLiteral("R"), refNo}});
    if (rows.isEmpty())
        return std::nullopt;
    return instrumentFromRow(family_, rows.first());
}

QList<Movement> PortfolioStore::history(int refNo)
{
    return movements(refNo, QStringLiteral("H.BRDTARIH, H.BORDROREFNO"));
}

// If bordereau 10 is dated 5 March and bordereau 11 is dated 1 March, this list ends with 11,
// while history ends with 10.
QList<Movement> PortfolioStore::movementsAsWritten(int refNo)
{
    return movements(refNo, QStringLiteral("H.BORDROREFNO, H.REFNO"));
}

// The order text is joined into the SQL, so it must be a column list using the alias H, as both
// callers pass. The left join keeps a movement whose bordereau row is gone; its account then reads
// as 0 and its title as empty.
QList<Movement> PortfolioStore::movements(int refNo, const QString& order)
{
    const Tables& t = tables(family_);
    QList<Movement> list;
    for (const QVariantMap& r : db::Query::rows(
             tr_,
             QStringLiteral("select H.REFNO, H.BORDROREFNO, H.BRDTARIH, H.YON, B.CARIREFNO, "
                            "B.BRDTIPI from ") +
                 t.movement + QStringLiteral(" H left join ") + t.header +
                 QStringLiteral(" B on B.REFNO = H.BORDROREFNO where H.") + t.instrumentKey +
                 QStringLiteral(" = :R order by ") + order,
             {{QStringLiteral("R"), refNo}})) {
        Movement m;
        m.REFNO = r.value(QStringLiteral("REFNO")).toInt();
        m.BORDROREFNO = r.value(QStringLiteral("BORDROREFNO")).toInt();
        m.BRDTARIH = r.value(QStringLiteral("BRDTARIH")).toDate();
        m.YON = r.value(QStringLiteral("YON")).toString();
        m.bordereauAccount = r.value(QStringLiteral("CARIREFNO")).toInt();
        m.bordereauTitle = r.value(QStringLiteral("BRDTIPI")).toString();
        list.append(m);
    }
    return list;
}

int PortfolioStore::movementCount(int refNo)
{
    const Tables& t = tables(family_);
    return db::Query::scalar(tr_,
                             QStringLiteral("select count(*) from ") + t.movement +
                                 QStringLiteral(" where ") + t.instrumentKey +
                                 QStringLiteral(" = :R"),
                             {{QStringLiteral("R"), refNo}})
        .toInt();
}

bool PortfolioStore::moved(int movementCount, const QString& position)
{
    return movementCount >= 2 || recordsOperation(position);
}

bool PortfolioStore::moved(int refNo)
{
    const std::optional<Instrument> i = load(refNo);
    return moved(movementCount(refNo), i ? i->POZISYON : QString());
}

bool PortfolioStore::isLastMovement(int refNo, int bordereauRefNo)
{
    const QList<Movement> h = movementsAsWritten(refNo);
    return !h.isEmpty() && h.last().BORDROREFNO == bordereauRefNo;
}

void PortfolioStore::revert(int refNo)
{
    const Tables& t = tables(family_);
    const QList<Movement> h = movementsAsWritten(refNo);
    // With one movement row, or none at all, there is no earlier state to return to, so the
    // instrument row itself goes.
    if (h.size() <= 1) {
        db::Query::run(tr_,
                       QStringLiteral("delete from ") + t.instrument +
                           QStringLiteral(" where REFNO = :R"),
                       {{QStringLiteral("R"), refNo}});
        return;
    }
    // The last row is the movement being undone, so the one before it holds the state to restore.
    // With bordereaux 10, 14 and 20 the size is 3 and index 1 gives 14. Deleting the last movement
    // row before this call would step back too far, to 10.
    const Movement& previous = h.at(h.size() - 2);
    const int kind = kindOfTitle(family_, previous.bordereauTitle);
    if (kind == 0) {
        db::Query::run(
            tr_,
            QStringLiteral("update ") + t.instrument +
                QStringLiteral(" set CARIREFNO = :C where REFNO = :R"),
            {{QStringLiteral("C"), previous.bordereauAccount}, {QStringLiteral("R"), refNo}});
        return;
    }
    db::Query::run(tr_,
                   QStringLiteral("update ") + t.instrument +
                       QStringLiteral(" set CARIREFNO = :C, POZISYON = :P where REFNO = :R"),
                   {{QStringLiteral("C"), previous.bordereauAccount},
                    {QStringLiteral("P"), positionOfKind(kind)},
                    {QStringLiteral("R"), refNo}});
}

QList<Instrument> PortfolioStore::eligible(int kind, int account, const QDate& from,
                                           const QDate& to)
{
    const Eligibility e = eligibility(kind);
    // Without a condition the SQL would end in empty brackets and fail, so such a kind yields an
    // empty list, as does an invalid date.
    if (e.condition.isEmpty() || !from.isValid() || !to.isValid())
        return {};
    // The dates share one map with the condition's own parameters, so a condition must not use BAS
    // or SON for anything else.
    QVariantMap params = e.params(account);
    params.insert(QStringLiteral("BAS"), from);
    params.insert(QStringLiteral("SON"), to);
    QList<Instrument> list;
    // The brackets around the condition keep an OR inside it from escaping the date range.
    for (const QVariantMap& r :
         db::Query::rows(tr_,
                         QStringLiteral("select * from ") + tables(family_).instrument +
                             QStringLiteral(" where VADTARIHI between :BAS and :SON and (") +
                             e.condition + QStringLiteral(") order by VADTARIHI, REFNO"),
                         params))
        list.append(instrumentFromRow(family_, r));
    return list;
}

} // namespace finance
