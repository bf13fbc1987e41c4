#include "admin/YearEndOpenItems.h"

#include "admin/YearEndContext.h"
#include "db/Query.h"
#include "db/Transaction.h"
#include "finance/CarryOverBordereau.h"
#include "finance/PortfolioKinds.h"
#include "stock/SerialKind.h"
#include "stock/SerialNumbers.h"

#include <QHash>
#include <QList>
#include <QPair>

#include <memory>

namespace ravon::yearend {

namespace {

const QStringList kUndeliveredColumns = {QStringLiteral("ETARIHI"),  QStringLiteral("ESERI"),
                                         QStringLiteral("EVRAKNO"),  QStringLiteral("CARIREFNO"),
                                         QStringLiteral("STKREFNO"), QStringLiteral("SATMIK"),
                                         QStringLiteral("EKSIK")};

// The positions that are carried, with the bordereau kind of each family and the direction.
struct HeldPosition
{
    QString position;
    QString chequeKind;
    QString noteKind;
    QString direction;
};

const QList<HeldPosition>& heldPositions()
{
    using namespace finance::portfolio;
    static const QList<HeldPosition> positions = {
        {Position::Portfoyde, QStringLiteral("Çek Giriş Bordrosu"),
         QStringLiteral("Senet Giriş Bordrosu"), QStringLiteral("G")},
        {Position::Tahsilde, QStringLiteral("Tahsile Çek Çıkış Bordrosu"),
         QStringLiteral("Tahsile Senet Çıkış Bordrosu"), QStringLiteral("Ç")},
        {Position::Teminatta, QStringLiteral("Teminata Çek Çıkış Bordrosu"),
         QStringLiteral("Teminata Senet Çıkış Bordrosu"), QStringLiteral("Ç")},
        {Position::CiroEdildi, QStringLiteral("Çek Çıkış Bordrosu"),
         QStringLiteral("Senet Çıkış Bordrosu"), QStringLiteral("Ç")},
    };
    return positions;
}

const HeldPosition* heldPosition(const QString& position)
{
    for (const HeldPosition& p : heldPositions())
        if (p.position == position)
            return &p;
    return nullptr;
}

// Steps 28 and 29: one instrument, its own bordereau and the movement joining them.
void carryInstruments(YearEndContext& ctx, finance::portfolio::Family family)
{
    const bool cheques = family == finance::portfolio::Family::Cheque;
    const finance::portfolio::Tables& t = finance::portfolio::tables(family);
    const QStringList columns =
        cheques ? QStringList{QStringLiteral("BANKA"),      QStringLiteral("SUBE"),
                              QStringLiteral("KESIDEYERI"), QStringLiteral("VADTARIHI"),
                              QStringLiteral("CEKNO"),      QStringLiteral("TUTAR"),
                              QStringLiteral("CEKTIPI"),    QStringLiteral("ASILBORCLU"),
                              QStringLiteral("POZISYON"),   QStringLiteral("CARIREFNO"),
                              QStringLiteral("GIRISCARI"),  QStringLiteral("BANKHESNO")}
                : QStringList{QStringLiteral("VADTARIHI"),  QStringLiteral("SENETNO"),
                              QStringLiteral("TUTAR"),      QStringLiteral("SENETTIPI"),
                              QStringLiteral("ASILBORCLU"), QStringLiteral("POZISYON"),
                              QStringLiteral("CARIREFNO"),  QStringLiteral("GIRISCARI")};
    QStringList positions;
    for (const HeldPosition& p : heldPositions())
        positions << QLatin1Char('\'') + p.position + QLatin1Char('\'');
    const QString where = QStringLiteral(" from ") + t.instrument +
                          QStringLiteral(" where POZISYON in (") +
                          positions.join(QStringLiteral(", ")) + QLatin1Char(')');

    ctx.startTable(ctx.count(where));
    db::Query read(ctx.source, QStringLiteral("select ") + columnList(columns) + where +
                                   QStringLiteral(" order by REFNO"));
    db::Query instrument(ctx.target);
    instrument.prepare(QStringLiteral("insert into ") + t.instrument + QStringLiteral(" (REFNO, ") +
                       columnList(columns) + QStringLiteral(") values (GEN_ID(") + t.instrument +
                       QStringLiteral("_REFGEN, 1), ") + parameterList(columns) +
                       QStringLiteral(") returning REFNO"));
    db::Query header(ctx.target);
    header.prepare(QStringLiteral("insert into ") + t.header +
                   QStringLiteral(" (REFNO, TARIH, EVRAKSERI, EVRAKNO, CARIREFNO, BRDTIPI, "
                                  "DEVIR) values (GEN_ID(") +
                   t.header +
                   QStringLiteral("_REFGEN, 1), :TARIH, :SERI, :NO, :CARI, :TIP, :DEVIR) "
                                  "returning REFNO"));
    db::Query movement(ctx.target);
    movement.prepare(QStringLiteral("insert into ") + t.movement +
                     QStringLiteral(" (REFNO, BORDROREFNO, ") + t.instrumentKey +
                     QStringLiteral(", BRDTARIH, YON) values (GEN_ID(") + t.movement +
                     QStringLiteral("_REFGEN, 1), :BORDRO, :BELGE, :TARIH, :YON)"));
    read.exec();
    while (read.next()) {
        const QVariantMap row = read.row();
        const HeldPosition* held = heldPosition(row.value(QStringLiteral("POZISYON")).toString());
        instrument.bind(row);
        ctx.drawsKey(t.instrument + QStringLiteral("_REFGEN"));
        instrument.exec();
        const int instrumentKey = instrument.value(0).toInt();

        // The bordereau needs an account: the instrument's, else the one it came from.
        QVariant account = row.value(QStringLiteral("CARIREFNO"));
        if (account.isNull())
            account = row.value(QStringLiteral("GIRISCARI"));
        header.bind(QStringLiteral("TARIH"), ctx.options.transferDate)
            .bind(QStringLiteral("SERI"),
                  cheques ? QVariant(finance::carryover::ChequeSeries) : QVariant())
            .bind(QStringLiteral("NO"), cheques ? QVariant(1) : QVariant())
            .bind(QStringLiteral("CARI"), account.isNull() ? QVariant(0) : account)
            .bind(QStringLiteral("TIP"), cheques ? held->chequeKind : held->noteKind)
            .bind(QStringLiteral("DEVIR"), finance::carryover::CarriedOver);
        ctx.drawsKey(t.header + QStringLiteral("_REFGEN"));
        header.exec();
        movement.bind(QStringLiteral("BORDRO"), header.value(0).toInt())
            .bind(QStringLiteral("BELGE"), instrumentKey)
            .bind(QStringLiteral("TARIH"), ctx.options.transferDate)
            .bind(QStringLiteral("YON"), held->direction);
        ctx.drawsKey(t.movement + QStringLiteral("_REFGEN"));
        movement.exec();
        ctx.tick();
    }
}

} // namespace

UndeliveredQuantities::UndeliveredQuantities(YearEndContext& ctx) : ctx_(ctx)
{
    // Sales lines still to deliver; a document that is not an invoice or waybill header has
    // no customer to name (0).
    db::Query lines(
        ctx.source,
        QStringLiteral("select H.EVRAKTARIHI as ETARIHI, H.EVRAKSERI as ESERI, H.EVRAKNO, "
                       "iif(F.REFNO is null, 0, F.CARIREFNO) as CARIREFNO, "
                       "H.STOKREFNO as STKREFNO, H.MIKTAR as SATMIK, H.EMIKTAR as EKSIK "
                       "from STKHAREKET H left join IRSFAT F on F.REFNO = H.EVRAKREFNO "
                       "where H.EMIKTAR > 0 and H.STOKREFNO is not null "
                       "order by H.STOKREFNO, H.REFNO"));
    lines.exec();
    while (lines.next())
        rows_[lines.value(QStringLiteral("STKREFNO")).toInt()].append(lines.row());
    // Quantities the old period had carried itself and that are still missing.
    db::Query carried(ctx.source, QStringLiteral("select ") + columnList(kUndeliveredColumns) +
                                      QStringLiteral(" from DEVIREKSIKTESLIM where EKSIK > 0 "
                                                     "and STKREFNO is not null "
                                                     "order by STKREFNO, REFNO"));
    carried.exec();
    while (carried.next())
        rows_[carried.value(QStringLiteral("STKREFNO")).toInt()].append(carried.row());
}

UndeliveredQuantities::~UndeliveredQuantities() = default;

bool UndeliveredQuantities::carry(int card)
{
    const auto it = rows_.constFind(card);
    if (it == rows_.constEnd())
        return false;
    if (!write_) {
        write_ = std::make_unique<db::Query>(ctx_.target);
        write_->prepare(QStringLiteral("insert into DEVIREKSIKTESLIM (REFNO, ") +
                        columnList(kUndeliveredColumns) +
                        QStringLiteral(") values (GEN_ID(DEVIREKSIKTESLIM_REFNO, 1), ") +
                        parameterList(kUndeliveredColumns) + QLatin1Char(')'));
    }
    for (const QVariantMap& row : *it) {
        write_->bind(row);
        ctx_.drawsKey(QStringLiteral("DEVIREKSIKTESLIM_REFNO"));
        write_->exec();
    }
    return true;
}

void carryInstalments(YearEndContext& ctx)
{
    ctx.step(QStringLiteral("Taksitli Satış Devrediliyor"));
    const QStringList columns = {QStringLiteral("TARIH"), QStringLiteral("TUTAR"),
                                 QStringLiteral("DURUMU"), QStringLiteral("CARREFNO"),
                                 QStringLiteral("TAHTUTARI")};
    ctx.startTable(ctx.count(QStringLiteral("from TAKSITLER where TAHTARIHI is null")));
    db::Query read(ctx.source, QStringLiteral("select ") + columnList(columns) +
                                   QStringLiteral(" from TAKSITLER where TAHTARIHI is null "
                                                  "order by REFNO"));
    // The instalment sale itself stays in the old period.
    db::Query write(ctx.target);
    write.prepare(QStringLiteral("insert into TAKSITLER (REFNO, TAKSATREFNO, ") +
                  columnList(columns) +
                  QStringLiteral(") values (GEN_ID(TAKSITLER_REFGEN, 1), 0, ") +
                  parameterList(columns) + QLatin1Char(')'));
    read.exec();
    while (read.next()) {
        write.bind(read.row());
        ctx.drawsKey(QStringLiteral("TAKSITLER_REFGEN"));
        write.exec();
        ctx.tick();
    }
}

void carryCheques(YearEndContext& ctx)
{
    ctx.step(QStringLiteral("Çekler Devrediliyor"));
    carryInstruments(ctx, finance::portfolio::Family::Cheque);
}

void carryNotes(YearEndContext& ctx)
{
    ctx.step(QStringLiteral("Senetler Devrediliyor"));
    carryInstruments(ctx, finance::portfolio::Family::Note);
}

void carrySerials(YearEndContext& ctx)
{
    ctx.step(QStringLiteral("Seriler Devrediliyor"));
    // The units are the serial record of the quantities carried: without the stock balances
    // none goes on (a carried consignment slip then waits for its numbers, as it did).
    if (ctx.options.stockOption != 1 && ctx.options.stockOption != 2)
        return;
    const QString where = QStringLiteral(" from SERI where CEVRREFNO is null");
    // A unit out on consignment (its number not back in stock since) goes on as issued by its
    // slip, which the period carries under its own key with its lines: the customer's return
    // brings it back, and the slip deleted gives it back to stock.
    const QString consigned = QStringLiteral(
        " from SERI U where U.CEVRTIPI = :C and U.CEVRREFNO is not null and not exists (select 1 "
        "from SERI L where L.STOKREFNO = U.STOKREFNO and L.SERINO = U.SERINO and L.REFNO > "
        "U.REFNO)");
    const QString consignmentExit = serial::kindText(serial::Kind::ConsignmentExit);
    const qint64 out = db::Query::scalar(ctx.source, QStringLiteral("select count(*)") + consigned,
                                         {{QStringLiteral("C"), consignmentExit}})
                           .toLongLong();
    ctx.startTable(ctx.count(where) + out);
    // Per warehouse and card, the units its carry-over entry may hold: the whole units of the
    // quantity it brings in (none where no balance went on). A warehouse whose exits still wait
    // for their numbers (a sale or exit not numbered yet) holds more
    // units than it has on hand: as many of its units go on as it carries, the newest, and the
    // rest stay behind in the period whose documents are to name them. A unit out on
    // consignment goes on first, as its slip does.
    QHash<QPair<int, int>, int> room;
    for (auto it = ctx.carriedQuantities.cbegin(); it != ctx.carriedQuantities.cend(); ++it)
        room.insert(it.key(), serial::unitCount(it.value()));
    // Every unit came in by the carry-over document of its warehouse (none where it has no room
    // there: the entry link stays empty rather than pointing at another document).
    const auto enteredBy = [&](QVariantMap& row) {
        const int depot = row.value(QStringLiteral("DEPO")).toInt();
        int& left = room[{depot, row.value(QStringLiteral("STOKREFNO")).toInt()}];
        const auto doc = ctx.carryOverDocuments.constFind(depot);
        const bool held = left > 0 && doc != ctx.carryOverDocuments.constEnd();
        if (held)
            --left;
        row.insert(QStringLiteral("GEVRTIPI"), serial::kindText(serial::Kind::Entry));
        row.insert(QStringLiteral("GEVRREFNO"), held ? QVariant(*doc) : QVariant());
        return held;
    };
    // The units out on consignment first, for the room; written after those in stock.
    QList<QVariantMap> outUnits;
    db::Query readOut(ctx.source, QStringLiteral("select U.STOKREFNO, U.SERINO, U.DEPO, "
                                                 "U.GEVRTIPI, U.GEVRREFNO, U.CEVRTIPI, "
                                                 "U.CEVRREFNO") +
                                      consigned + QStringLiteral(" order by U.REFNO"));
    readOut.bind(QStringLiteral("C"), consignmentExit);
    readOut.exec();
    while (readOut.next()) {
        QVariantMap row = readOut.row();
        enteredBy(row);
        outUnits.append(row);
    }
    // The units in stock, newest first for the room, written in their old order.
    QList<QVariantMap> inStock;
    db::Query read(ctx.source, QStringLiteral("select STOKREFNO, SERINO, DEPO, GEVRTIPI, "
                                              "GEVRREFNO") +
                                   where + QStringLiteral(" order by REFNO desc"));
    read.exec();
    while (read.next()) {
        QVariantMap row = read.row();
        if (enteredBy(row))
            inStock.prepend(row);
        else
            ctx.tick();
    }
    db::Query write(ctx.target);
    write.prepare(QStringLiteral("insert into SERI (REFNO, STOKREFNO, SERINO, DEPO, GEVRTIPI, "
                                 "GEVRREFNO) values (GEN_ID(SERI_REFGEN, 1), :STOKREFNO, "
                                 ":SERINO, :DEPO, :GEVRTIPI, :GEVRREFNO)"));
    for (const QVariantMap& row : inStock) {
        write.bind(row);
        ctx.drawsKey(QStringLiteral("SERI_REFGEN"));
        write.exec();
        ctx.tick();
    }
    db::Query writeOut(ctx.target);
    writeOut.prepare(QStringLiteral("insert into SERI (REFNO, STOKREFNO, SERINO, DEPO, GEVRTIPI, "
                                    "GEVRREFNO, CEVRTIPI, CEVRREFNO) values (GEN_ID(SERI_REFGEN, "
                                    "1), :STOKREFNO, :SERINO, :DEPO, :GEVRTIPI, :GEVRREFNO, "
                                    ":CEVRTIPI, :CEVRREFNO)"));
    for (const QVariantMap& row : outUnits) {
        writeOut.bind(row);
        ctx.drawsKey(QStringLiteral("SERI_REFGEN"));
        writeOut.exec();
        ctx.tick();
    }
}

} // namespace ravon::yearend
