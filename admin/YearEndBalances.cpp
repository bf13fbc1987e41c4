#include "admin/YearEndBalances.h"

#include "admin/YearEndContext.h"
#include "admin/YearEndMasterData.h"
#include "core/CurrencyRates.h"
#include "core/Rounding.h"
#include "db/Query.h"
#include "db/Transaction.h"
#include "finance/CariStatement.h"
#include "finance/LedgerKinds.h"
#include "finance/LedgerWriter.h"
#include "platform/NumberFormat.h"
#include "stock/StockCost.h"
#include "stock/StockKinds.h"
#include "stock/StockOnHand.h"

#include <QMap>
#include <QSet>
#include <algorithm>
#include <cmath>

namespace ravon::yearend {

namespace {

// Every row of the old period counts: no end-of-month cut.
const QDate kEverything(9999, 12, 31);

const QString kDevir = QStringLiteral("DEVİR");

// The currency the account balances are computed in; 0 when the alternative one is missing.
int balanceCurrency(YearEndContext& ctx)
{
    if (ctx.options.accountOption != 2)
        return core::baseCurrency(ctx.source);
    return db::Query::scalar(ctx.source,
                             QStringLiteral("select first 1 ALTERDVZ from AYARLAR order by REFNO"))
        .toInt();
}

bool isActiveCurrency(db::Transaction& tr, int currency)
{
    return currency > 0 &&
           !db::Query::scalar(
                tr, QStringLiteral("select REFNO from DOVIZTIP where REFNO = :R and AKTIF = 'E'"),
                {{QStringLiteral("R"), currency}})
                .isNull();
}

// A summed NUMERIC amount in hundredths, read exactly and rounded by the money rule.
qint64 cents(const QVariant& amount)
{
    return core::RoundToHundredths(db::Decimal::fromVariant(amount));
}

} // namespace

QStringList checkAccountBalances(YearEndContext& ctx)
{
    QStringList missing;
    if (ctx.options.accountOption == 0)
        return missing;
    const int currency = balanceCurrency(ctx);
    if (ctx.options.accountOption == 2) {
        if (!(ctx.options.alternateRate > db::Rate()))
            missing << QStringLiteral("Devir Tarihi Kuru sıfırdan büyük olmalı");
        if (!isActiveCurrency(ctx.source, currency)) {
            missing << QStringLiteral("Alternatif döviz tanımlı ve aktif değil");
            return missing;
        }
    }
    // A missing rate is never taken as 1 here: every day that lacks one is listed.
    QSet<QDate> days;
    ctx.accountBalances = finance::CariStatement(ctx.source)
                              .closingBalances(kEverything, currency, [&days](const QDate& d) {
                                  days.insert(d);
                                  return true;
                              });
    QList<QDate> sorted(days.begin(), days.end());
    std::sort(sorted.begin(), sorted.end());
    for (const QDate& d : sorted)
        missing << d.toString(QStringLiteral("dd.MM.yyyy")) +
                       QStringLiteral(" tarihli kur bilgileri girilmemiş");
    return missing;
}

namespace {

using DepotQuantities = QMap<int, QMap<int, db::Decimal>>; // warehouse -> card -> quantity

// What the carried consignment lines move in the new period, per warehouse and card: what the
// exits take out of the warehouse they left and what the returns bring into the one they came
// back to.
struct ConsignmentMoves
{
    DepotQuantities out;
    DepotQuantities back;
};

ConsignmentMoves consignmentMoves(YearEndContext& ctx)
{
    ConsignmentMoves moves;
    db::Query q(ctx.source, QStringLiteral("select TIPI, KABULDEPO, VERENDEPO, STOKREFNO, MIKTAR") +
                                consignmentLinesFrom());
    q.bind(consignmentLineKinds());
    q.exec();
    while (q.next()) {
        const QString tipi = q.value(QStringLiteral("TIPI")).toString();
        const int stock = q.value(QStringLiteral("STOKREFNO")).toInt();
        const db::Decimal quantity = q.decimal(QStringLiteral("MIKTAR"));
        const QVariant from = q.value(QStringLiteral("VERENDEPO"));
        const QVariant to = q.value(QStringLiteral("KABULDEPO"));
        if (!from.isNull() && (tipi == stockkind::out() || tipi == stockkind::transfer()))
            moves.out[from.toInt()][stock] += quantity;
        if (!to.isNull() && (tipi == stockkind::in() || tipi == stockkind::transfer()))
            moves.back[to.toInt()][stock] += quantity;
    }
    return moves;
}

// The carry-over quantities that put every warehouse at `balance` beside the carried lines:
// what the exits take goes in again; what the returns bring goes out again. A serial-tracked
// card keeps the two apart (its entry holds every unit a carried slip issued or brought back,
// the exit holds none); any other card is netted into one of them.
void offsetConsignments(YearEndContext& ctx, const DepotQuantities& balance,
                        DepotQuantities& entries, DepotQuantities& exits)
{
    QSet<int> tracked;
    {
        db::Query q(ctx.source, QStringLiteral("select REFNO from STOK where SERITAKIP = 1"));
        q.exec();
        while (q.next())
            tracked.insert(q.value(0).toInt());
    }
    const ConsignmentMoves moves = consignmentMoves(ctx);
    QSet<QPair<int, int>> keys;
    for (const DepotQuantities* m : {&balance, &moves.out, &moves.back})
        for (auto d = m->constBegin(); d != m->constEnd(); ++d)
            for (auto c = d->constBegin(); c != d->constEnd(); ++c)
                keys.insert({d.key(), c.key()});
    for (const auto& [depot, card] : keys) {
        const db::Decimal in =
            balance.value(depot).value(card) + moves.out.value(depot).value(card);
        const db::Decimal back = moves.back.value(depot).value(card);
        if (tracked.contains(card)) {
            entries[depot][card] = in;
            exits[depot][card] = back;
        } else if (in > back) {
            entries[depot][card] = in - back;
        } else {
            exits[depot][card] = back - in;
        }
    }
}

// The carry-over documents of every warehouse, in warehouse order: a warehouse entry of what
// goes in, and a warehouse exit of what goes out again for the carried consignment returns
// (none of either where nothing moves). Within its own step it shows its progress per
// warehouse; within another it writes quietly.
void writeCarryOver(YearEndContext& ctx, const DepotQuantities& entries,
                    const DepotQuantities& exits, bool ownStep)
{
    // The unit costs keep every digit the price column holds: a quotient rounded to four
    // decimals would carry a value that is not the one it was taken from (300 for 1.000,00 at
    // 3,3333 is 999,99).
    QHash<int, db::ExactDouble> unitCost;
    if (ctx.options.stockOption == 1) {
        for (const stock::StockCostRow& r :
             stock::stockCosts(ctx.source, 0, kEverything, core::CostMethod::Average))
            unitCost.insert(r.STOKREFNO, r.averageReceiptPriceKept());
    } else {
        unitCost = stock::lastReceiptPricesKept(ctx.source, kEverything);
    }
    QMap<int, QVariant> warranty;
    {
        db::Query q(ctx.source, QStringLiteral("select REFNO, GARANTI from STOK"));
        q.exec();
        while (q.next())
            warranty.insert(q.value(0).toInt(), q.value(1));
    }
    QList<int> depots;
    {
        db::Query q(ctx.source, QStringLiteral("select REFNO from DEPO order by REFNO"));
        q.exec();
        while (q.next())
            depots.append(q.value(0).toInt());
    }

    db::Query entryHeader(ctx.target);
    entryHeader.prepare(QStringLiteral(
        "insert into DEPOHRK (REFNO, EVRAKSERI, EVRAKTARIHI, TIPI, HRKNEDENI, HEDEFDEPO, ACK, "
        "EVRAKNO) values (GEN_ID(DEPOHRK_REFGEN, 1), 'D', :TARIH, :TIPI, 1, :DEPO, :ACK, :DEPO) "
        "returning REFNO"));
    db::Query exitHeader(ctx.target);
    exitHeader.prepare(QStringLiteral(
        "insert into DEPOHRK (REFNO, EVRAKSERI, EVRAKTARIHI, TIPI, HRKNEDENI, KAYNAKDEPO, ACK, "
        "EVRAKNO) values (GEN_ID(DEPOHRK_REFGEN, 1), 'D', :TARIH, :TIPI, 1, :DEPO, :ACK, :DEPO) "
        "returning REFNO"));
    db::Query entryLine(ctx.target);
    entryLine.prepare(QStringLiteral(
        "insert into STKHAREKET (REFNO, TIPI, EVRAKTIPI, EVRAKSERI, KABULDEPO, STOKREFNO, MIKTAR, "
        "EVRAKREFNO, BFIYAT, EVRAKTARIHI, EVRAKNO, GS) values (GEN_ID(STKHAREKET_REFGEN, 1), "
        ":TIPI, :EVRAKTIPI, 'D', :DEPO, :STOK, :MIKTAR, :EVRAK, :BFIYAT, :TARIH, :DEPO, :GS)"));
    db::Query exitLine(ctx.target);
    exitLine.prepare(QStringLiteral(
        "insert into STKHAREKET (REFNO, TIPI, EVRAKTIPI, EVRAKSERI, VERENDEPO, STOKREFNO, MIKTAR, "
        "EVRAKREFNO, BFIYAT, EVRAKTARIHI, EVRAKNO, GS) values (GEN_ID(STKHAREKET_REFGEN, 1), "
        ":TIPI, :EVRAKTIPI, 'D', :DEPO, :STOK, :MIKTAR, :EVRAK, :BFIYAT, :TARIH, :DEPO, :GS)"));

    const QString step = ctx.currentStep();
    if (ownStep)
        ctx.startTable(depots.size());
    for (int depot : depots) {
        for (const bool entry : {true, false}) {
            const QMap<int, db::Decimal> here = (entry ? entries : exits).value(depot);
            QList<int> cards; // in key order
            for (auto it = here.constBegin(); it != here.constEnd(); ++it)
                if (it.value() > db::Decimal())
                    cards << it.key();
            if (cards.isEmpty())
                continue;
            if (ownStep)
                ctx.showStatus(QStringLiteral("Stok Devri İçin Depo Giriş Fişi Oluşturuluyor"));
            db::Query& header = entry ? entryHeader : exitHeader;
            header.bind(QStringLiteral("TARIH"), ctx.options.transferDate)
                .bind(QStringLiteral("TIPI"), entry ? stockkind::in() : stockkind::out())
                .bind(QStringLiteral("DEPO"), depot)
                .bind(QStringLiteral("ACK"), kDevir);
            ctx.drawsKey(QStringLiteral("DEPOHRK_REFGEN"));
            header.exec();
            const int doc = header.value(0).toInt();
            if (entry)
                ctx.carryOverDocuments.insert(depot, doc);
            db::Query& line = entry ? entryLine : exitLine;
            for (int card : cards) {
                const db::Decimal quantity = here.value(card);
                line.bind(QStringLiteral("TIPI"), entry ? stockkind::in() : stockkind::out())
                    .bind(QStringLiteral("EVRAKTIPI"),
                          entry ? stockkind::depoGiris() : stockkind::depoCikis())
                    .bind(QStringLiteral("DEPO"), depot)
                    .bind(QStringLiteral("STOK"), card)
                    .bind(QStringLiteral("MIKTAR"), quantity.toVariant())
                    .bind(QStringLiteral("EVRAK"), doc)
                    .bind(QStringLiteral("BFIYAT"), unitCost.value(card).toVariant())
                    .bind(QStringLiteral("TARIH"), ctx.options.transferDate)
                    .bind(QStringLiteral("GS"), warranty.value(card));
                ctx.drawsKey(QStringLiteral("STKHAREKET_REFGEN"));
                line.exec();
                if (entry)
                    ctx.carriedQuantities.insert({depot, card}, quantity);
            }
            if (ownStep)
                ctx.showStatus(step);
        }
        if (ownStep)
            ctx.tick();
    }
}

} // namespace

void carryStockBalances(YearEndContext& ctx)
{
    ctx.step(QStringLiteral("Stok Bakiyeleri ve Maliyetleri Hesaplanıyor"));
    // The quantities by the on-hand rule, the costs by the receipt rule of costing.
    DepotQuantities onHand;
    for (const stock::DepotStockSums& s : ctx.stockOnHand())
        onHand[s.DEPO][s.STOKREFNO] = s.onHand();
    QMap<int, QString> cards;
    {
        db::Query q(ctx.source, QStringLiteral("select REFNO, STOKADI from STOK"));
        q.exec();
        while (q.next())
            cards.insert(q.value(0).toInt(), q.value(1).toString());
    }
    DepotQuantities balance;
    db::Query depots(ctx.source, QStringLiteral("select REFNO, DEPOADI from DEPO order by REFNO"));
    depots.exec();
    while (depots.next()) {
        const int depot = depots.value(0).toInt();
        const QMap<int, db::Decimal> onHere = onHand.value(depot);
        for (auto it = cards.constBegin(); it != cards.constEnd(); ++it) {
            const db::Decimal q = onHere.value(it.key());
            // A negative balance stays behind (listed for the clerk).
            balance[depot][it.key()] = std::max(q, db::Decimal());
            if (q < db::Decimal())
                ctx.result.negativeBalances.append(
                    {it.key(), it.value(), depot, depots.value(1).toString(), q});
        }
    }
    // The consignment slips go on with their lines: what they move is offset, so that with
    // them on hand is what it was, whatever the balance.
    DepotQuantities entries, exits;
    offsetConsignments(ctx, balance, entries, exits);
    writeCarryOver(ctx, entries, exits, true);
}

void carryConsignmentOffsets(YearEndContext& ctx)
{
    if (ctx.options.stockOption == 1 || ctx.options.stockOption == 2)
        return;
    DepotQuantities entries, exits;
    offsetConsignments(ctx, {}, entries, exits);
    writeCarryOver(ctx, entries, exits, false);
}

void carryExpenseBalances(YearEndContext& ctx)
{
    ctx.step(QStringLiteral("Gider Kalemleri Bakiyeleri Hesaplanıyor"));
    auto sums = [&ctx](const QString& sql) {
        QHash<int, qint64> result;
        db::Query q(ctx.source, sql);
        q.exec();
        while (q.next())
            result.insert(q.value(0).toInt(), cents(q.value(1)));
        return result;
    };
    const QHash<int, qint64> accrued =
        sums(QStringLiteral("select GIDERREFNO, sum(TUTAR) from GIDERHRK group by GIDERREFNO"));
    const QHash<int, qint64> debited =
        sums(QStringLiteral("select GIDREFNO, sum(ODTUTAR) from GIDBORC group by GIDREFNO"));
    const QHash<int, qint64> paid =
        sums(QStringLiteral("select GIDREFNO, sum(ODTUTAR) from GIDODEME group by GIDREFNO"));

    db::Query accrual(ctx.target);
    accrual.prepare(QStringLiteral(
        "insert into GIDERHRK (REFNO, GIDERREFNO, TARIH, TUTAR, ACK, GIDERGRPREFNO) values "
        "(GEN_ID(GIDERHRK_REFGEN, 1), :KALEM, :TARIH, :TUTAR, :ACK, :GRUP)"));
    db::Query debit(ctx.target);
    debit.prepare(QStringLiteral(
        "insert into GIDBORC (REFNO, GRUPREFNO, GIDREFNO, TARIH, ODTUTAR, ACK) values "
        "(GEN_ID(GIDBORC_REFGEN, 1), :GRUP, :KALEM, :TARIH, :TUTAR, :ACK)"));

    ctx.startTable(ctx.count(QStringLiteral("from GIDERKALEM")));
    db::Query items(ctx.source,
                    QStringLiteral("select REFNO, GREFNO from GIDERKALEM order by REFNO"));
    items.exec();
    while (items.next()) {
        const int item = items.value(0).toInt();
        const qint64 d = accrued.value(item) - (paid.value(item) + debited.value(item));
        if (d != 0) {
            db::Query& q = d > 0 ? accrual : debit;
            q.bind(QStringLiteral("KALEM"), item)
                .bind(QStringLiteral("GRUP"), items.value(1))
                .bind(QStringLiteral("TARIH"), ctx.options.transferDate)
                .bind(QStringLiteral("TUTAR"),
                      db::Decimal::fromHundredths(std::llabs(d)).toVariant())
                .bind(QStringLiteral("ACK"), kDevir);
            ctx.drawsKey(d > 0 ? QStringLiteral("GIDERHRK_REFGEN")
                               : QStringLiteral("GIDBORC_REFGEN"));
            q.exec();
        }
        ctx.tick();
    }
}

void carryAccountBalances(YearEndContext& ctx)
{
    ctx.step(QStringLiteral("Cari Bakiyeleri Hesaplanıyor ve Devrediliyor"));
    if (!ctx.accountBalances)
        checkAccountBalances(ctx);
    const QHash<int, qint64> balances = ctx.accountBalances.value_or(QHash<int, qint64>());
    const bool alternate = ctx.options.accountOption == 2;
    finance::LedgerWriter ledger(ctx.target);
    // The rows go to the ledger many to a statement (tens of thousands in a large period); their
    // keys are still drawn in account order. A few hundred are written at a time, so the
    // progress follows the writing.
    const qsizetype rowsPerWrite = 256;
    QList<finance::LedgerRow> rows;
    ctx.startTable(ctx.count(QStringLiteral("from CARI")));
    db::Query accounts(ctx.source, QStringLiteral("select REFNO from CARI order by REFNO"));
    accounts.exec();
    while (accounts.next()) {
        const int account = accounts.value(0).toInt();
        const qint64 balance = balances.value(account); // credit - debit, hundredths
        if (balance != 0) {
            // In the alternative currency the balance is turned into the base currency at the
            // typed rate and rounded to hundredths.
            const db::Decimal abs = db::Decimal::fromHundredths(std::llabs(balance));
            const db::Decimal amount =
                alternate ? db::Decimal::mulDiv(abs, ctx.options.alternateRate, db::Decimal(1), 2)
                          : abs;
            finance::LedgerRow row;
            row.CARIREFNO = account;
            row.TIPI = balance < 0 ? QStringLiteral("B") : QStringLiteral("A");
            row.EVRAKTIPI = finance::LedgerKind::AcilisFisi;
            row.EVRAKTARIHI = ctx.options.transferDate;
            (balance < 0 ? row.BORC : row.ALACAK) = amount;
            row.ACK = kDevir;
            row.EVRAKREFNO = -2;
            ctx.drawsKey(QStringLiteral("CARIHAREKET_REFGEN"));
            rows.append(row);
            if (rows.size() == rowsPerWrite) {
                ledger.insertAll(rows);
                rows.clear();
            }
        }
        ctx.tick();
    }
    ledger.insertAll(rows);
}

} // namespace ravon::yearend
