// Production and measure figures against exact rationals (GMP): the material a production
// result consumes, its pieces and cost and the product's unit price; the log volume of a piece;
// width x length x count; and the efficiency and ABC figures of the stock analyses. Each
// calculator is run over generated cases and compared with an arithmetic that shares none of
// its code, each figure rounded where the calculation rounds it.
#include "stock/MeasureCalc.h"
#include "stock/ProductionResult.h"
#include "stock/StockEfficiency.h"
#include "stock/TomrukStore.h"

#include "support/ExactRational.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

using exact::of;
using exact::randomDecimal;
using exact::roundedDecimal;

// The efficiency and ABC tests count checked rows against this figure and finish the document they
// are in, so they may run slightly past it.
constexpr int kCases = 10000;

// The nearest integer of an exact value, an exact half going to the even neighbour.
mpz_class halfEven(const mpq_class& v)
{
    mpz_class floor;
    // Floor division rounds towards minus infinity, so the rest lies in [0, 1) for negative values
    // too. For -2.5 the floor is -3 and the rest 0.5; -3 is odd, so the result is -2.
    mpz_fdiv_q(floor.get_mpz_t(), v.get_num_mpz_t(), v.get_den_mpz_t());
    const mpq_class rest = v - mpq_class(floor);
    if (rest > mpq_class(1, 2) || (rest == mpq_class(1, 2) && mpz_odd_p(floor.get_mpz_t())))
        floor += 1;
    return floor;
}

db::Decimal wholeDecimal(const mpz_class& z)
{
    // Goes through text because the width of long, which GMP converts to, differs between
    // platforms. std::stoll throws if the value does not fit in 64 bits.
    return db::Decimal::fromScaled(std::stoll(z.get_str()), 0);
}

// A value with up to `places` decimals in (0, limit / 10^places].
db::Decimal positive(QRandomGenerator& rng, qint64 limit, int places)
{
    // bounded gives 0 to limit - 1, so the added 1 rules out zero and the value can serve as a
    // divisor.
    return db::Decimal::fromScaled(
        1 + static_cast<qint64>(rng.bounded(static_cast<quint64>(limit))), places);
}

TEST(ProductionExact, MaterialUseAndProductPriceAgainstExactRationals)
{
    // The fixed seed repeats the same cases on each run, so a case number in a failure message can
    // be reproduced.
    QRandomGenerator rng(4401);
    for (int i = 0; i < kCases; ++i) {
        const db::Decimal ordered = positive(rng, 1000000, rng.bounded(5)); // up to 100 .. 10^6
        const db::Decimal batch = positive(rng, 100000, rng.bounded(5));    // never 0
        const db::Decimal produced = randomDecimal(rng, 1000000, rng.bounded(5));
        QVector<stock::MaterialUse> uses;
        mpq_class totalCost = 0;
        const int materials = 1 + rng.bounded(4);
        for (int m = 0; m < materials; ++m) {
            stock::MaterialUse u;
            u.UURUNMIK = ordered;
            u.RURUNMIK = batch;
            u.RTUKMIK = randomDecimal(rng, 100000, rng.bounded(5));
            u.RTUKADET = randomDecimal(rng, 1000, rng.bounded(3));
            // About one material in five has no cost set, and the expected cost then counts it as
            // 0.
            if (rng.bounded(5) != 0)
                u.BMALIYET = randomDecimal(rng, 10000000, 4);
            uses.append(u);

            const mpq_class used = of(ordered) * of(u.RTUKMIK) / of(batch);
            // The cost starts from this rounded quantity. With 1 ordered, 1 per batch and a batch
            // of 3, the use is 0.3333, and at a price of 3 it costs 0.9999, not 1.
            const db::Decimal expectedUsed = roundedDecimal(used, 4);
            const std::string name = "case " + std::to_string(i) + " material " + std::to_string(m);
            ASSERT_EQ(u.UTUKMIK(), expectedUsed) << name;
            // Pieces are rounded to whole numbers, halves to even: 1 x 5 / 2 = 2.5 becomes 2.
            ASSERT_EQ(u.UTUKADET(),
                      wholeDecimal(halfEven(of(ordered) * of(u.RTUKADET) / of(batch))))
                << name;
            const mpq_class cost = of(expectedUsed) * of(u.BMALIYET.value_or(db::Decimal()));
            ASSERT_EQ(u.TOPMALIYET(), roundedDecimal(cost, 4)) << name;
            // The sum takes each cost as rounded, so the product price agrees with the material
            // costs checked above.
            totalCost += of(roundedDecimal(cost, 4));
        }
        // With nothing produced the price is 0 and no division takes place.
        const db::Decimal expectedPrice =
            produced.isZero() ? db::Decimal() : roundedDecimal(totalCost / of(produced), 4);
        ASSERT_EQ(stock::productUnitPrice(uses, produced), expectedPrice) << "case " << i;
    }
}

TEST(ProductionExact, WholeHalfEvenAgainstExactRationals)
{
    QRandomGenerator rng(4402);
    for (int i = 0; i < kCases; ++i) {
        const db::Decimal a = randomDecimal(rng, 100000000, rng.bounded(5), true);
        const db::Decimal b = randomDecimal(rng, 100000, rng.bounded(5), true);
        db::Decimal c = randomDecimal(rng, 100000, rng.bounded(5), true);
        // The third value is the divisor, so a drawn zero is replaced by 1.
        if (c.isZero())
            c = db::Decimal(1);
        ASSERT_EQ(stock::wholeHalfEven(a, b, c), wholeDecimal(halfEven(of(a) * of(b) / of(c))))
            << a.toCText().toStdString() << " x " << b.toCText().toStdString() << " / "
            << c.toCText().toStdString();
    }
}

TEST(ProductionExact, LogPieceVolumeAgainstExactRationals)
{
    // pi as the volume rule writes it, a 20-digit decimal.
    const mpq_class pi(mpz_class("31415926535897932385"), mpz_class("10000000000000000000"));
    QRandomGenerator rng(4403);
    for (int i = 0; i < kCases; ++i) {
        // Up to 500 cm and 100 m, in hundredths as the columns hold them or in ten-thousandths.
        const bool fine = rng.bounded(2) != 0;
        const db::Decimal cap = randomDecimal(rng, fine ? 5000000 : 50000, fine ? 4 : 2);
        const db::Decimal boy = randomDecimal(rng, fine ? 1000000 : 10000, fine ? 4 : 2);
        const db::Decimal count = randomDecimal(rng, 50, 0);
        // Halving the diameter and turning centimetres into metres together make the divisor 200.
        const mpq_class radius = of(cap) / 200;
        // Scaled by 1000 so that rounding to a whole number rounds the volume to three decimals.
        // For 40 cm and 3 m this is 376.99, so the piece has 0.377.
        const mpq_class thousandths = pi * radius * radius * of(boy) * 1000;
        const db::Decimal piece =
            db::Decimal::fromScaled(std::stoll(halfEven(thousandths).get_str()), 3);
        ASSERT_EQ(stock::logPieceVolume(cap, boy), piece)
            << cap.toCText().toStdString() << " cm x " << boy.toCText().toStdString() << " m";
        // The row multiplies the rounded piece: ten such pieces give 3.77, not 3.7699.
        ASSERT_EQ(stock::logRowVolume(count, cap, boy), roundedDecimal(of(piece) * of(count), 4));
    }
}

TEST(ProductionExact, AreaAgainstExactRationals)
{
    QRandomGenerator rng(4404);
    for (int i = 0; i < kCases; ++i) {
        const db::Decimal w = randomDecimal(rng, 10000000, rng.bounded(5));
        const db::Decimal l = randomDecimal(rng, 10000000, rng.bounded(5));
        const db::Decimal n = randomDecimal(rng, 100000, rng.bounded(5));
        // The product can have twelve decimals before the division, and it must be rounded once,
        // at the end.
        ASSERT_EQ(measure::area(w, l, n), roundedDecimal(of(w) * of(l) * of(n) / 10000, 4));
    }
}

// The efficiency figures of one stock as the analysis defines them, each rounded where the
// analysis rounds it, from exact rationals.
struct ExpectedEfficiency
{
    // Stays 0 for a stock without sales, while the optional figures below stay empty.
    db::Decimal ORTSFIYAT;
    std::optional<db::Decimal> SATORANI, MALIYET, KAR, KARORAN, ETKINLIK;
};

ExpectedEfficiency expectedEfficiency(const stock::StockSales& s, const stock::LineCostSums& c,
                                      const mpq_class& total)
{
    ExpectedEfficiency e;
    const db::Decimal qty = s.SMIKTARI;
    const mpq_class turnover = of(s.TOPISKONTOLU) + of(s.TOPNORMAL);
    // Must come before the division by qty below.
    if (qty <= db::Decimal())
        return e;
    e.ORTSFIYAT = roundedDecimal(turnover / of(qty), 2);
    // With no turnover in the whole document the share stays empty, though cost, profit and margin
    // are still filled.
    if (total > 0)
        e.SATORANI = roundedDecimal(turnover / total * 100, 4);
    const db::Decimal costQty = c.quantity;
    // The unit cost is rounded to two decimals before it is multiplied. A cost of 10 for 3 units
    // gives 3.33, and selling 3 then costs 9.99.
    const db::Decimal unit =
        costQty.isZero() ? db::Decimal() : roundedDecimal(of(c.cost) / of(costQty), 2);
    const db::Decimal cost = roundedDecimal(of(qty) * of(unit), 4);
    e.MALIYET = cost;
    e.KAR = roundedDecimal(turnover - of(cost), 4);
    // Without a cost there is nothing to divide by, so the margin is set to 100 for a profit and 0
    // otherwise.
    if (cost > db::Decimal())
        e.KARORAN = roundedDecimal(of(*e.KAR) / of(cost) * 100, 4);
    else
        e.KARORAN = *e.KAR > db::Decimal() ? db::Decimal(100) : db::Decimal();
    // The efficiency from the exact share and margin, rounded once.
    const mpq_class share = total > 0 ? turnover / total * 100 : mpq_class(0);
    // Uses the unrounded margin, not KARORAN. With profit 1, cost 3 and a share of 50 the
    // efficiency is 1666.6667, where the rounded 33.3333 would give 1666.665.
    const mpq_class margin = cost > db::Decimal() ? of(*e.KAR) / of(cost) * 100 : of(*e.KARORAN);
    e.ETKINLIK = roundedDecimal(share * margin, 4);
    return e;
}

db::Decimal randomFigure(QRandomGenerator& rng, qint64 limit, int places)
{
    return randomDecimal(rng, limit, places);
}

TEST(ProductionExact, EfficiencyRowsAgainstExactRationals)
{
    QRandomGenerator rng(4405);
    int rowsChecked = 0;
    for (int doc = 0; rowsChecked < kCases; ++doc) {
        QList<stock::StockListEntry> stocks;
        QHash<int, stock::StockSales> sales;
        QHash<int, stock::LineCostSums> costs;
        const int n = 1 + rng.bounded(6);
        for (int k = 1; k <= n; ++k) {
            // The name carries the key, because the rows come back sorted and the key is read from
            // STOK again below.
            stocks.append({k, QStringLiteral("S%1").arg(k), {}, {}});
            if (rng.bounded(6) == 0)
                continue; // not sold
            sales.insert(k, {k,
                             randomFigure(rng, 100000, rng.bounded(5)),
                             randomFigure(rng, 10000000, 2),
                             randomFigure(rng, 10000000, 2),
                             {},
                             {}});
            // About a quarter of the sold stocks get no cost entry, which reaches the branch for a
            // zero cost.
            if (rng.bounded(4) != 0)
                costs.insert(
                    k, {randomFigure(rng, 10000000, 4), randomFigure(rng, 100000, rng.bounded(5))});
        }
        mpq_class total = 0;
        for (const stock::StockSales& s : sales)
            total += of(s.TOPISKONTOLU) + of(s.TOPNORMAL);

        const QList<stock::EfficiencyRow> rows = stock::efficiencyRows(stocks, sales, costs);
        ASSERT_EQ(rows.size(), n);
        for (int r = 0; r < rows.size(); ++r) {
            const stock::EfficiencyRow& row = rows[r];
            const int key = row.STOK.mid(1).toInt();
            // A key missing from the hashes yields a default entry, so an unsold stock has
            // quantity 0 and expects empty figures.
            const ExpectedEfficiency e =
                expectedEfficiency(sales.value(key), costs.value(key), total);
            const std::string name =
                "document " + std::to_string(doc) + " stock " + std::to_string(key);
            ASSERT_EQ(row.ORTSFIYAT, e.ORTSFIYAT) << name;
            ASSERT_EQ(row.SATORANI, e.SATORANI) << name;
            ASSERT_EQ(row.MALIYET, e.MALIYET) << name;
            ASSERT_EQ(row.KAR, e.KAR) << name;
            ASSERT_EQ(row.KARORAN, e.KARORAN) << name;
            ASSERT_EQ(row.ETKINLIK, e.ETKINLIK) << name;
            // Rows must come in falling order of efficiency. A pair in which either figure is
            // empty is not compared.
            if (r > 0 && rows[r - 1].ETKINLIK && row.ETKINLIK) {
                ASSERT_GE(*rows[r - 1].ETKINLIK, *row.ETKINLIK) << name;
            }
            ++rowsChecked;
        }
    }
}

TEST(ProductionExact, AbcClassesAgainstExactShares)
{
    QRandomGenerator rng(4406);
    int rowsChecked = 0;
    for (int doc = 0; rowsChecked < kCases; ++doc) {
        QList<stock::StockListEntry> stocks;
        QHash<int, stock::StockSales> sales;
        QHash<int, stock::LineCostSums> costs;
        const int n = 1 + rng.bounded(8);
        const int months = 1 + rng.bounded(12);
        for (int k = 1; k <= n; ++k) {
            stocks.append({k, QStringLiteral("S%1").arg(k), {}, {}});
            if (rng.bounded(5) == 0)
                continue;
            sales.insert(k, {k,
                             randomFigure(rng, 100000, rng.bounded(4)),
                             db::Decimal(),
                             db::Decimal(),
                             {},
                             {}});
            // The added hundredth lifts a drawn quantity of 0 to 0.01, since the expected unit
            // cost below divides by it.
            costs.insert(k, {randomFigure(rng, 10000000, 4),
                             randomFigure(rng, 10000, 2) + db::Decimal::fromHundredths(1)});
        }
        const QList<stock::AbcRow> rows = stock::abcRows(stocks, sales, costs, months);
        // The shares need the full total, so one pass adds up the investment and a second one
        // checks the classes.
        mpq_class investment = 0;
        for (const stock::AbcRow& r : rows) {
            const int key = r.STOK.mid(1).toInt();
            const db::Decimal qty = sales.value(key).SMIKTARI;
            const db::Decimal monthly = roundedDecimal(of(qty) / months, 4);
            ASSERT_EQ(r.AOSATIS, monthly);
            db::Decimal expected;
            if (qty > db::Decimal()) {
                const stock::LineCostSums c = costs.value(key);
                const db::Decimal unit = roundedDecimal(of(c.cost) / of(c.quantity), 2);
                ASSERT_EQ(r.MALIYET, unit);
                // Divides by the months only at the end and does not reuse the rounded monthly
                // quantity: 1 sold in 3 months at 30 gives 10, not 0.3333 x 30 = 9.999.
                expected = roundedDecimal(of(unit) * of(qty) / months, 4);
            }
            ASSERT_EQ(r.AOSY, expected);
            investment += of(expected);
        }
        mpq_class running = 0;
        for (const stock::AbcRow& r : rows) {
            // With no investment at all a share would divide by zero, so each row is expected in
            // class A.
            if (investment == 0) {
                ASSERT_EQ(r.GRUP, QStringLiteral("A"));
                continue;
            }
            // Adds up in the order abcRows returned the rows, so the classes depend on that order.
            running += of(r.AOSY);
            const mpq_class share = running / investment;
            // The limits are exclusive and apply to the exact share: 0.80996 is still A although
            // it rounds to 0.81, and exactly 0.81 is B. The last row reaches a share of 1 and is
            // therefore C.
            const char* cls = share < mpq_class(81, 100)   ? "A"
                              : share < mpq_class(96, 100) ? "B"
                                                           : "C";
            ASSERT_EQ(r.GRUP, QString::fromLatin1(cls)) << "document " << doc;
            // TYORANI is a percentage but CUMORAN a fraction, so half the investment reads 50 in
            // one and 0.5 in the other.
            ASSERT_EQ(r.TYORANI, roundedDecimal(of(r.AOSY) / investment * 100, 4));
            ASSERT_EQ(r.CUMORAN, roundedDecimal(share, 4));
            ++rowsChecked;
        }
        // The loop above skipped its count for these rows, so they are added here.
        if (investment == 0)
            rowsChecked += rows.size();
    }
}

} // namespace
