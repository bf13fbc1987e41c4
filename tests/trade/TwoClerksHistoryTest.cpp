// Two clerks, each on an attachment of its own, work at random over a serial-numbered phone in
// three warehouses and the customer's orders of it: purchases and sales with their numbers typed
// at once, later or never, serial windows opened now and saved after the other clerk's work,
// transfers, deletes, lowered quantities, orders lowered or deleted, closing windows opened by
// both clerks on the same order and invoice line and saved later, consignment slips out and back
// (a return with nothing out too), productions that make the phone or use it up, the phone's
// serial tracking switched off and on, and a year-end transfer in the middle after which both
// clerks go on in the new period. They take turns, or (the threaded history) each works in a
// thread of its own and both save at the same moment. After every step, or every round of both,
// plain SQL apart from the program's own code finds the quantity and serial records agreeing
// (units awaited counted per document) and every closing resting on its order line and its
// document line. A refused step leaves every row as it was: in the threaded history it is told
// in Turkish and its clerk's attachment wrote nothing.
#include "OrderBuilders.h"
#include "SerialStockFixture.h"
#include "admin/YearEndTransfer.h"
#include "core/Refusal.h"
#include "core/Session.h"
#include "db/Database.h"
#include "db/DbError.h"
#include "stock/DepoHrkPosting.h"
#include "stock/ProductionOrder.h"
#include "stock/ProductionRecipe.h"
#include "stock/ProductionResult.h"
#include "stock/SerialKind.h"
#include "stock/SerialNumbers.h"
#include "stock/StockCard.h"
#include "support/ClosingInvariant.h"
#include "support/Rendezvous.h"
#include "support/SerialInvariant.h"
#include "support/TableRows.h"
#include "trade/Consignment.h"
#include "trade/OrderClosing.h"
#include "trade/OrderStore.h"

#include <QRandomGenerator>

#include <atomic>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <ostream>
#include <thread>

#include <gtest/gtest.h>

namespace {

using stock::DocKind;

struct HistoryCase
{
    const char* name;
    quint32 seed;
    int steps;
};

void PrintTo(const HistoryCase& c, std::ostream* os)
{
    *os << c.name;
}

// The tables a step may write to.
constexpr const char* kStepTables[] = {"IRSFAT",   "STKHAREKET", "SERI",     "DEPOHRK", "SIPARIS",
                                       "SIPKALEM", "SIPKAPAT",   "KONSINYE", "URSONUC", "STOK"};

// What a refusal says to the clerk: words of the program's own, never the engine's English (a
// detail of the engine's text may follow on a line of its own).
bool toldInTurkish(const QString& message)
{
    const QString told = message.section(QLatin1Char('\r'), 0, 0);
    if (told.trimmed().isEmpty())
        return false;
    for (const char* words : {"conflict", "deadlock", "violation", "statement", "SQLSTATE",
                              "concurrent", "attempt", "exception", "error"})
        if (told.contains(QLatin1String(words), Qt::CaseInsensitive))
            return false;
    return true;
}

// Every row a step may write, as text: a refused step leaves it as it was.
QStringList everyRow(db::Transaction& tr)
{
    QStringList tables;
    for (const char* table : kStepTables)
        tables << QLatin1String(table);
    return testrows::rowsAsText(tr, tables);
}

class TwoClerksFixture : public serial_test::SerialStockFixture
{
protected:
    void SetUp() override
    {
        SerialStockFixture::SetUp();
        core::resetSession();
        core::session().UserName = QStringLiteral("ADMIN");
        other.attach(db.params());
        otherTr = std::make_unique<db::Transaction>(other);
        // What the productions make: the phone out of a cable, and a set out of the phone.
        db::Transaction& tr = db.tr();
        cable = trade_build::stock(tr, QStringLiteral("KABLO"), QStringLiteral("C1"), vat, vat);
        set = trade_build::stock(tr, QStringLiteral("SET"), QStringLiteral("S1"), vat, vat);
        for (const auto& [product, material] : {std::pair{phone, cable}, std::pair{set, phone}}) {
            stock::Recipe r;
            r.STOKREFNO = product;
            r.URETIMMIKTARI = 1;
            r.lines = {{1, material, 1, {}, {}, {}}};
            recipes << stock::RecipeStore(tr).save(r);
        }
    }
    void TearDown() override
    {
        otherTr.reset();
        other.detach();
        next.reset();
        core::resetSession();
    }

    // The year-end transfer into a new period of its own; both clerks go on there.
    void closeTheYear()
    {
        db.tr().commit();
        otherTr.reset();
        other.detach();
        next = std::make_unique<TempDatabase>();
        ravon::YearEndOptions o;
        o.transferDate = posting_test::kDay.addMonths(1).addDays(1 - posting_test::kDay.day());
        ravon::YearEndTransfer(db.tr(), next->tr(), o).run();
        day = o.transferDate.addDays(14);
        other.attach(next->params());
        otherTr = std::make_unique<db::Transaction>(other);
        productionOrders.clear();
    }

    // The period's production order of the product (one per recipe, made when first needed).
    int productionOrder(int clerk, int recipe)
    {
        if (!productionOrders.contains(recipe)) {
            stock::ProductionOrderDoc o;
            o.EVRAKSERI = QStringLiteral("US");
            o.EVRAKNO = ++number;
            o.TARIH = day;
            o.lines = {{recipes[recipe], recipe == 0 ? phone : set, 1}};
            productionOrders.insert(recipe, stock::ProductionOrderStore(trOf(clerk)).save(o));
        }
        return productionOrders.value(recipe);
    }

    // Every committed write to the rows a step may write, with the attachment that made it: a
    // trigger of the test's own on each table, apart from the program's code. The database is
    // the first clerk's; the second clerk attaches again once the triggers are there.
    void logWritesOfTheClerks(db::Database& first, const db::ConnectParams& params)
    {
        otherTr.reset();
        other.detach();
        db::Transaction tr(first);
        db::Query::run(tr, QStringLiteral("CREATE TABLE CLERKLOG (CONN BIGINT)"));
        tr.commit();
        for (const char* table : kStepTables)
            db::Query::run(tr, QStringLiteral("CREATE TRIGGER CLERKLOG_%1 FOR %1 AFTER INSERT OR "
                                              "UPDATE OR DELETE POSITION 32000 AS BEGIN INSERT "
                                              "INTO CLERKLOG (CONN) VALUES "
                                              "(CURRENT_CONNECTION); END")
                                   .arg(QLatin1String(table)));
        tr.commit();
        other.attach(params);
        otherTr = std::make_unique<db::Transaction>(other);
    }

    // The writes the clerk's attachment has committed so far.
    int writesOf(int clerk)
    {
        db::Transaction tr(dbOf(clerk));
        const int n = db::Query::scalar(tr, QStringLiteral("SELECT COUNT(*) FROM CLERKLOG WHERE "
                                                           "CONN = CURRENT_CONNECTION"))
                          .toInt();
        tr.commit();
        return n;
    }

    // A document the history made, as the clerks know it.
    struct Doc
    {
        DocKind kind;
        int refNo = 0;
        int depot = 0;
        int quantity = 0;
    };

    db::Transaction& trOf(int clerk) { return clerk == 1 ? *otherTr : next ? next->tr() : db.tr(); }
    db::Database& dbOf(int clerk) { return clerk == 1 ? other : next ? next->db() : db.db(); }

    static serial::Kind serialKindOf(DocKind kind)
    {
        switch (kind) {
        case DocKind::AlisFaturasi:
            return serial::Kind::Purchase;
        case DocKind::SatisFaturasi:
            return serial::Kind::Sales;
        case DocKind::DepoGiris:
            return serial::Kind::Entry;
        default:
            return serial::Kind::Exit;
        }
    }

    trade::IrsFatDocument invoice(DocKind kind, int depot, int quantity)
    {
        trade::IrsFatDocument d;
        d.windowKind = kind;
        d.header.CARIREFNO = customer;
        d.header.DEPOREFNO = depot;
        d.header.FATTARIHI = day;
        d.header.VADTAR = day;
        d.header.FATSERI =
            kind == DocKind::SatisFaturasi ? QStringLiteral("S") : QStringLiteral("A");
        d.header.FATNO = ++number;
        d.lines = {posting_test::line(phone, quantity, 150)};
        return d;
    }

    // The numbers in stock at the warehouse as the clerk reads them now.
    QStringList unitsAt(int clerk, int depot)
    {
        QStringList numbers;
        for (const QVariantMap& r : db::Query::rows(
                 trOf(clerk),
                 QStringLiteral("SELECT SERINO FROM SERI WHERE DEPO = :D AND STOKREFNO = :S AND "
                                "CEVRREFNO IS NULL ORDER BY SERINO"),
                 {{QStringLiteral("D"), depot}, {QStringLiteral("S"), phone}}))
            numbers << r.value(QStringLiteral("SERINO")).toString();
        return numbers;
    }

    // Whether the phone's card tracks serial numbers as the clerk reads it now.
    bool tracked(int clerk)
    {
        return db::Query::scalar(trOf(clerk),
                                 QStringLiteral("SELECT SERITAKIP FROM STOK WHERE REFNO = :R"),
                                 {{QStringLiteral("R"), phone}})
                   .toInt() == 1;
    }

    // The clerk's serial window on the document, opened now with the quantity the clerk knows
    // and its empty rows typed: new numbers on an entry, units of its warehouse on an exit. The
    // window has rows only while the card tracks serial numbers.
    std::shared_ptr<stock::SerialEntry> openSerials(int clerk, const Doc& d)
    {
        const serial::Kind kind = serialKindOf(d.kind);
        auto e = std::make_shared<stock::SerialEntry>(dbOf(clerk), kind, d.refNo, d.depot);
        e->open({{phone, QStringLiteral("TELEFON"), db::Decimal(d.quantity), tracked(clerk)}});
        QStringList free = unitsAt(clerk, d.depot);
        for (const stock::SerialWorkRow& r : e->rows())
            free.removeAll(r.SERINO);
        for (int row = 0; row < e->rows().size(); ++row) {
            if (!e->rows()[row].SERINO.isEmpty())
                continue;
            if (serial::isEntryKind(kind))
                e->setSerial(row, QStringLiteral("SN%1").arg(++serialNo, 4, 10, QLatin1Char('0')));
            else if (!free.isEmpty())
                e->setSerial(row, free.takeFirst());
        }
        return e;
    }

    db::Database other;
    std::unique_ptr<db::Transaction> otherTr;
    std::unique_ptr<TempDatabase> next; // the new period, once the year is closed
    QDate day = posting_test::kDay;     // the date of the documents
    std::atomic<int> serialNo{0};
    int set = 0;
    QVector<int> recipes;            // the phone's, the set's
    QMap<int, int> productionOrders; // recipe index -> the period's order
};

class TwoClerksHistoryTest : public TwoClerksFixture,
                             public ::testing::WithParamInterface<HistoryCase>
{
};

using HistoryChecksTest = TwoClerksFixture;

} // namespace

// The plain-SQL checks tell a record that parts: a purchase awaiting its numbers agrees, a unit
// moved away by hand does not; an order line closed above its quantity, and a closing whose
// invoice line holds less than it took, do not either.
TEST_F(HistoryChecksTest, TellAPlantedFault)
{
    db::Transaction& tr = db.tr();
    trade::IrsFatPosting trade(tr, {}, 0);
    const Doc bought{DocKind::AlisFaturasi, trade.save(invoice(DocKind::AlisFaturasi, a, 2)).REFNO,
                     a, 2};
    EXPECT_EQ(serial_invariant::awaitingViolations(tr), QStringList());
    openSerials(0, {bought.kind, bought.refNo, a, 1})->save();
    EXPECT_EQ(serial_invariant::awaitingViolations(tr), QStringList());
    db::Query::run(tr, QStringLiteral("UPDATE SERI SET DEPO = :B"), {{QStringLiteral("B"), b}});
    EXPECT_EQ(serial_invariant::awaitingViolations(tr).size(), 2); // A and B both part
    db::Query::run(tr, QStringLiteral("UPDATE SERI SET DEPO = :A"), {{QStringLiteral("A"), a}});

    const trade::IrsFatHeader sold = trade.save(invoice(DocKind::SatisFaturasi, a, 2));
    const int order =
        order_test::storeOrder(tr, customer, {order_test::orderLine(phone, 3, 150)},
                               trade::order::kSales, posting_test::kDay, QStringLiteral("SP"), 1);
    const auto close = [&](int quantity) {
        for (const trade::ClosingCandidate& c : trade::OrderClosing::candidates(
                 tr, customer, phone, posting_test::kDay, trade::order::kSales))
            if (c.EVRAKNO == sold.FATNO.toDouble())
                trade::OrderClosing::addClosing(tr, order, phone, c, db::Decimal(quantity),
                                                db::Decimal(3));
    };
    close(2);
    EXPECT_EQ(closing_invariant::violations(tr), QStringList());
    db::Query::run(tr, QStringLiteral("UPDATE SIPKAPAT SET MIKTAR = 4"));
    EXPECT_EQ(closing_invariant::violations(tr).size(), 2); // the order line and the invoice's
    db::Query::run(tr, QStringLiteral("UPDATE SIPKAPAT SET MIKTAR = 2"));
    db::Query::run(tr, QStringLiteral("UPDATE STKHAREKET SET MIKTAR = 1 WHERE EVRAKREFNO = :R"),
                   {{QStringLiteral("R"), sold.REFNO}});
    EXPECT_EQ(closing_invariant::violations(tr).size(), 1);
}

// The serial check reads the card's tracking and the consignment slips too: a card whose
// tracking was switched off by hand while units are in stock parts the records where they are;
// so does a return whose rows were taken away by hand while it holds the unit it brought back.
TEST_F(HistoryChecksTest, TellAPlantedFaultOfTrackingAndSlips)
{
    db::Transaction& tr = db.tr();
    enter(a, {QStringLiteral("SN1"), QStringLiteral("SN2")});
    for (const QString& tipi : {QStringLiteral("Ç"), QStringLiteral("G")})
        consignment(tr, tipi, tipi == QStringLiteral("Ç") ? a : b, 1, day);
    ASSERT_EQ(inStock(b).size(), 1);
    EXPECT_EQ(serial_invariant::awaitingViolations(tr), QStringList());
    db::Query::run(tr, QStringLiteral("UPDATE STOK SET SERITAKIP = 0"));
    EXPECT_EQ(serial_invariant::awaitingViolations(tr).size(), 2); // A and B hold units
    db::Query::run(tr, QStringLiteral("UPDATE STOK SET SERITAKIP = 1 WHERE REFNO = :R"),
                   {{QStringLiteral("R"), phone}});
    EXPECT_EQ(serial_invariant::awaitingViolations(tr), QStringList());
    db::Query::run(tr, QStringLiteral("DELETE FROM STKHAREKET WHERE EVRAKTIPI = :K"),
                   {{QStringLiteral("K"), stock::docKindText(DocKind::KonsinyeGiris)}});
    // B holds a unit it has not on hand; the return holds a unit its rows do not count.
    EXPECT_EQ(serial_invariant::awaitingViolations(tr).size(), 2);
}

// A warehouse whose exits still wait for their numbers holds more units than it has on hand: a
// sale of one not numbered at A (three units, two on hand), a production that used one up at B
// (two units, one on hand). The new period gets as many units as each carries, the newest, and
// the records agree there with every document numbered.
TEST_F(HistoryChecksTest, TheYearEndCarriesNoMoreUnitsThanItsQuantities)
{
    db::Transaction& tr = db.tr();
    enter(a, {QStringLiteral("SN1"), QStringLiteral("SN2"), QStringLiteral("SN3")});
    enter(b, {QStringLiteral("SN4"), QStringLiteral("SN5")});
    trade::IrsFatPosting(tr, {}, 0).save(invoice(DocKind::SatisFaturasi, a, 1));
    stock::ProductionResultDoc used;
    used.header.EVRTARIHI = day;
    used.header.EVRSERI = QStringLiteral("SF");
    used.header.EVRNO = 1;
    used.header.SEVKREFNO = productionOrder(0, 1);
    used.header.DEPOREFNO = c;
    used.header.KAYNAKDEPO = b;
    used.lines = stock::ProductionResultStore(tr).orderLines(used.header.SEVKREFNO);
    stock::ProductionResultStore(tr).save(used);
    ASSERT_EQ(serial_invariant::awaitingViolations(tr), QStringList());

    closeTheYear();
    db::Transaction& now = trOf(0);
    EXPECT_EQ(unitsAt(0, a), (QStringList{QStringLiteral("SN2"), QStringLiteral("SN3")}));
    EXPECT_EQ(unitsAt(0, b), QStringList{QStringLiteral("SN5")});
    EXPECT_EQ(serial_invariant::violations(now), QStringList());
}

// A warehouse below zero beside a consignment slip out: the phone's one unit went out on the
// slip, and a sale not numbered took A to minus one. The negative balance stays behind (it is
// listed, not carried), while the slip goes on with its unit and takes it out again in the new
// period: the carry-over entry brings in what the slip took, and the records agree there.
TEST_F(HistoryChecksTest, TheYearEndOfANegativeBalanceBesideASlipOutCarriesTheSlipsUnits)
{
    db::Transaction& tr = db.tr();
    enter(a, {QStringLiteral("SN1")});
    consignment(tr, QStringLiteral("Ç"), a, 1, day);
    trade::IrsFatPosting(tr, {}, 0).save(invoice(DocKind::SatisFaturasi, a, 1));
    ASSERT_EQ(serial_invariant::awaitingViolations(tr), QStringList());

    closeTheYear();
    db::Transaction& now = trOf(0);
    EXPECT_EQ(db::Query::scalar(now,
                                QStringLiteral("SELECT SUM(MIKTAR) FROM STKHAREKET WHERE "
                                               "STOKREFNO = :S AND KABULDEPO = :A"),
                                {{QStringLiteral("S"), phone}, {QStringLiteral("A"), a}})
                  .toInt(),
              1);
    EXPECT_EQ(serial_invariant::violations(now), QStringList());
}

TEST_P(TwoClerksHistoryTest, TheRecordsAgreeAfterEveryStepOfEitherClerk)
{
    const HistoryCase hc = GetParam();
    QRandomGenerator random(hc.seed);
    const auto below = [&](int n) {
        return static_cast<int>(random.bounded(static_cast<quint32>(std::max(1, n))));
    };
    const QVector<int> depots{a, b, c};
    QVector<Doc> docs;
    QVector<int> orders;
    QVector<int> consignments; // the slips, out and back
    QVector<int> results;      // the production results
    int productions = 0;
    // Per clerk, the window opened at an earlier step and saved at a later one.
    std::function<void()> pending[2];
    QString pendingName[2];
    int refused = 0, done = 0;
    // Per kind of step, how often it was done and refused: each kind the history is to try.
    std::map<std::string, std::pair<int, int>> tally;
    std::string kind;
    // What the same clerk does right after the step (the numbers typed at once).
    std::function<void()> then;
    // One step: done or refused, and a refused one wrote nothing; then the plain-SQL checks.
    const auto run = [&](const std::string& where, const std::function<void()>& work) {
        db::Transaction before(dbOf(0));
        const QStringList rows = everyRow(before);
        before.commit();
        bool refusedNow = false;
        try {
            work();
            ++done;
        } catch (const core::RefusalError&) {
            refusedNow = true;
        } catch (const db::DbError& e) {
            // The other clerk's row held at that moment: told, nothing written.
            EXPECT_TRUE(e.isLockConflict()) << where << " " << e.message().toStdString();
            refusedNow = true;
        }
        if (!kind.empty())
            ++(refusedNow ? tally[kind].second : tally[kind].first);
        db::Transaction check(dbOf(0));
        if (refusedNow) {
            ++refused;
            EXPECT_EQ(everyRow(check), rows) << where << " was refused but wrote";
        }
        EXPECT_EQ(serial_invariant::awaitingViolations(check), QStringList()) << where;
        EXPECT_EQ(closing_invariant::violations(check), QStringList()) << where;
        check.commit();
    };

    for (int step = 0; step < hc.steps; ++step) {
        if (step == hc.steps / 2) {
            // The year closes with the clerks' windows shut; the new period starts from what
            // the year-end carried: its entry of each warehouse's balance, the consignment
            // slips with their units out.
            pending[0] = pending[1] = nullptr;
            closeTheYear();
            docs.clear();
            orders.clear();
            results.clear();
            for (const QVariantMap& r : db::Query::rows(
                     trOf(0),
                     QStringLiteral("SELECT EVRAKREFNO, KABULDEPO, MIKTAR FROM STKHAREKET "
                                    "WHERE STOKREFNO = :S AND EVRAKTIPI = :K"),
                     {{QStringLiteral("S"), phone},
                      {QStringLiteral("K"), stock::docKindText(DocKind::DepoGiris)}}))
                docs.append({DocKind::DepoGiris, r.value(QStringLiteral("EVRAKREFNO")).toInt(),
                             r.value(QStringLiteral("KABULDEPO")).toInt(),
                             static_cast<int>(r.value(QStringLiteral("MIKTAR")).toDouble())});
            db::Transaction check(dbOf(0));
            EXPECT_EQ(serial_invariant::awaitingViolations(check), QStringList())
                << "after the year-end";
            EXPECT_EQ(closing_invariant::violations(check), QStringList()) << "after the year-end";
            check.commit();
            if (HasFailure())
                return;
        }
        const int clerk = below(2);
        db::Transaction& tr = trOf(clerk);
        const int what = below(17);
        kind.clear();
        std::function<void()> work;
        std::string told;
        if (pending[clerk] && below(2) == 0) { // the clerk saves the window opened before
            work = pending[clerk];
            told = "saves " + pendingName[clerk].toStdString();
            pending[clerk] = nullptr;
        } else if (what <= 1 || docs.size() < 3) { // a purchase, its numbers typed or not
            Doc d{DocKind::AlisFaturasi, 0, depots[below(3)], 1 + below(3)};
            const bool typed = below(2) == 0;
            work = [&, d, typed, clerk]() mutable {
                trade::IrsFatPosting posting(trOf(clerk), {}, 0);
                d.refNo = posting.save(invoice(d.kind, d.depot, d.quantity)).REFNO;
                docs.append(d);
                if (typed)
                    then = [&, d, clerk] { openSerials(clerk, d)->save(); };
            };
            told = "purchase of " + std::to_string(d.quantity) + (typed ? " typed" : "");
        } else if (what <= 3) { // a sale, the numbers in stock there typed or not
            Doc d{DocKind::SatisFaturasi, 0, depots[below(3)], 1 + below(2)};
            const bool typed = below(2) == 0;
            work = [&, d, typed, clerk]() mutable {
                trade::IrsFatPosting posting(trOf(clerk), {}, 0);
                d.refNo = posting.save(invoice(d.kind, d.depot, d.quantity)).REFNO;
                docs.append(d);
                if (typed)
                    then = [&, d, clerk] { openSerials(clerk, d)->save(); };
            };
            told = "sale of " + std::to_string(d.quantity) + (typed ? " typed" : "");
        } else if (what == 4) { // a serial window opened now, saved later
            const Doc d = docs[below(static_cast<int>(docs.size()))];
            if (d.kind == DocKind::DepoSevk || d.quantity <= 0)
                continue;
            const std::shared_ptr<stock::SerialEntry> e = openSerials(clerk, d);
            pending[clerk] = [e] { e->save(); };
            pendingName[clerk] = QStringLiteral("serial window of %1").arg(d.refNo);
            continue;
        } else if (what == 5) { // a transfer of units the source holds
            const int from = depots[below(3)];
            const int to = depots[(depots.indexOf(from) + 1 + below(2)) % 3];
            const int held = static_cast<int>(unitsAt(clerk, from).size());
            if (held == 0)
                continue;
            Doc d{DocKind::DepoSevk, 0, from, 1 + below(std::min(2, held))};
            work = [&, d, to, clerk]() mutable {
                stock::DepoHrkDocument moved = slip(DocKind::DepoSevk, d.depot, to, d.quantity);
                moved.header.EVRAKTARIHI = day;
                d.refNo = stock::DepoHrkPosting(trOf(clerk), false).save(moved);
                docs.append(d);
            };
            told = "transfer of " + std::to_string(d.quantity);
        } else if (what == 6) { // a delete
            const int i = below(static_cast<int>(docs.size()));
            const Doc d = docs[i];
            work = [&, d, clerk] {
                if (d.kind == DocKind::DepoSevk || d.kind == DocKind::DepoGiris)
                    stock::DepoHrkPosting(trOf(clerk), false).remove(d.refNo, d.kind);
                else
                    trade::IrsFatPosting(trOf(clerk), {}, 0).remove(d.refNo, d.kind);
                for (int j = 0; j < docs.size(); ++j)
                    if (docs[j].refNo == d.refNo && docs[j].kind == d.kind)
                        docs.removeAt(j--);
            };
            told = "delete of " + std::to_string(d.refNo);
        } else if (what == 7) { // an invoice opened now, saved later with one less
            const Doc d = docs[below(static_cast<int>(docs.size()))];
            if (d.kind == DocKind::DepoSevk || d.kind == DocKind::DepoGiris || d.quantity < 2)
                continue;
            trade::IrsFatDocument opened = posting_test::opened(tr, d.refNo, d.kind);
            if (opened.lines.isEmpty())
                continue;
            opened.lines[0].MIKTAR = opened.lines[0].MIKTAR - db::Decimal(1);
            pending[clerk] = [&, opened, d, clerk] {
                trade::IrsFatPosting(trOf(clerk), {}, 0).save(opened);
                for (Doc& k : docs)
                    if (k.refNo == d.refNo && k.kind == d.kind)
                        k.quantity = d.quantity - 1;
            };
            pendingName[clerk] = QStringLiteral("invoice %1 lowered").arg(d.refNo);
            continue;
        } else if (what == 8) { // an order of the customer
            const int quantity = 2 + below(4);
            work = [&, quantity, clerk] {
                orders.append(order_test::storeOrder(
                    trOf(clerk), customer, {order_test::orderLine(phone, quantity, 150)},
                    trade::order::kSales, day, QStringLiteral("SP"), ++number));
            };
            told = "order of " + std::to_string(quantity);
        } else if (what <= 10 && !orders.isEmpty()) { // a closing window opened now
            const int order = orders[below(static_cast<int>(orders.size()))];
            const QList<trade::ClosingCandidate> offered =
                trade::OrderClosing::candidates(tr, customer, phone, day, trade::order::kSales);
            if (offered.isEmpty())
                continue;
            const trade::ClosingCandidate line = offered[below(static_cast<int>(offered.size()))];
            db::Decimal ordered;
            for (const trade::OrderStockLine& l : trade::OrderClosing::stockLines(tr, order))
                if (l.STOKREFNO == phone)
                    ordered = l.BAKIYE();
            const db::Decimal amount = std::min(line.available, ordered);
            if (amount <= db::Decimal())
                continue;
            pending[clerk] = [&, order, line, amount, ordered, clerk] {
                trade::OrderClosing::addClosing(trOf(clerk), order, phone, line, amount, ordered);
            };
            pendingName[clerk] = QStringLiteral("closing of %1 by %2-%3")
                                     .arg(order)
                                     .arg(line.EVRAKSERI)
                                     .arg(line.EVRAKNO);
            continue;
        } else if (what == 12 || what == 13) { // a consignment slip out, or back
            trade::ConsignmentSlip k;
            k.TARIH = day;
            k.EVRSERI = QStringLiteral("K");
            k.EVRNO = ++number;
            k.TIPI = what == 12 ? QStringLiteral("Ç") : QStringLiteral("G");
            k.CARIREFNO = customer;
            (what == 12 ? k.KAYNAKDEPO : k.HEDEFDEPO) = depots[below(3)];
            const int quantity = 1 + below(2);
            work = [&, k, quantity, clerk] {
                consignments.append(trade::Consignment::save(trOf(clerk), k, {{phone, quantity}}));
            };
            // A return while none of the customer's units is out brings no number back.
            const bool noneOut =
                what == 13 &&
                db::Query::scalar(
                    tr,
                    QStringLiteral("SELECT COUNT(*) FROM SERI U WHERE U.CEVRTIPI = "
                                   ":K AND NOT EXISTS (SELECT 1 FROM SERI L WHERE "
                                   "L.STOKREFNO = U.STOKREFNO AND L.SERINO = "
                                   "U.SERINO AND L.REFNO > U.REFNO)"),
                    {{QStringLiteral("K"), serial::kindText(serial::Kind::ConsignmentExit)}})
                        .toInt() == 0;
            kind = what == 12 ? "consignment out" : noneOut ? "return, none out" : "return";
            told = kind + " of " + std::to_string(quantity);
        } else if (what == 14 && !consignments.isEmpty()) { // a slip deleted
            const int i = below(static_cast<int>(consignments.size()));
            const int key = consignments[i];
            work = [&, key, clerk] {
                trade::Consignment::remove(trOf(clerk), key);
                consignments.removeAll(key);
            };
            kind = "consignment deleted";
            told = "consignment slip " + std::to_string(key) + " deleted";
        } else if (what == 15) { // a production that makes the phone or uses it up, or a delete
            if (!results.isEmpty() && below(3) == 0) {
                const int key = results[below(static_cast<int>(results.size()))];
                work = [&, key, clerk] {
                    stock::ProductionResultStore(trOf(clerk)).remove(key);
                    results.removeAll(key);
                };
                kind = "production deleted";
                told = "production " + std::to_string(key) + " deleted";
            } else {
                const int recipe = productions++ % 2; // the two in turn
                const int into = depots[below(3)], from = depots[below(3)];
                const int made = 1 + below(2);
                work = [&, recipe, into, from, made, clerk] {
                    const int order = productionOrder(clerk, recipe);
                    stock::ProductionResultDoc d;
                    d.header.EVRTARIHI = day;
                    d.header.EVRSERI = QStringLiteral("SF");
                    d.header.EVRNO = ++number;
                    d.header.SEVKREFNO = order;
                    d.header.DEPOREFNO = into;
                    d.header.KAYNAKDEPO = from;
                    d.lines = stock::ProductionResultStore(trOf(clerk)).orderLines(order);
                    for (stock::ResultLine& l : d.lines)
                        l.SONUCMIKTAR = made;
                    results.append(stock::ProductionResultStore(trOf(clerk)).save(d));
                };
                kind = recipe == 0 ? "production of the phone" : "production from the phone";
                told = kind;
            }
        } else if (what == 16) { // serial tracking switched off or on: the phone's or the set's
            const int card = below(2) == 0 ? phone : set;
            const bool on = db::Query::scalar(tr,
                                              QStringLiteral("SELECT SERITAKIP FROM STOK WHERE "
                                                             "REFNO = :R"),
                                              {{QStringLiteral("R"), card}})
                                .toInt() == 1;
            work = [&, card, on, clerk] {
                // Units in stock or issued by documents as the clerk saves: the switch must then
                // be refused.
                const int held =
                    db::Query::scalar(trOf(clerk),
                                      QStringLiteral("SELECT COUNT(*) FROM SERI WHERE STOKREFNO = "
                                                     ":S"),
                                      {{QStringLiteral("S"), card}})
                        .toInt();
                stock::StockCardStore cards(trOf(clerk));
                std::optional<stock::StockCardRecord> stored = cards.load(card);
                ASSERT_TRUE(stored.has_value());
                stored->SERITAKIP = on ? 0 : 1;
                try {
                    cards.save(*stored, std::nullopt);
                } catch (const core::RefusalError& e) {
                    EXPECT_TRUE(e.message().contains(QStringLiteral("SERİ NO TAKİBİ")))
                        << e.message().toStdString();
                    throw;
                }
                EXPECT_EQ(held, 0) << "tracking switched with units";
            };
            kind = "tracking switched";
            told = std::string(card == phone ? "the phone's" : "the set's") +
                   (on ? " tracking switched off" : " tracking switched on");
        } else if (!orders.isEmpty()) { // an order lowered to one or deleted
            const int order = orders[below(static_cast<int>(orders.size()))];
            const bool drop = below(2) == 0;
            work = [&, order, drop, clerk] {
                if (drop) {
                    trade::OrderStore::remove(trOf(clerk), order);
                    orders.removeAll(order);
                    return;
                }
                const std::optional<trade::OrderHeader> h =
                    trade::OrderStore::load(trOf(clerk), order);
                if (!h)
                    throw core::RefusalError(QStringLiteral("gone"), QString());
                trade::OrderStore::save(trOf(clerk), *h, {order_test::orderLine(phone, 1, 150)});
            };
            told = drop ? "order deleted" : "order lowered";
        } else {
            continue;
        }

        if (kind.empty())
            kind = "other";
        if (step >= hc.steps / 2)
            kind = "new period: " + kind;
        const std::string where =
            "step " + std::to_string(step) + " clerk " + std::to_string(clerk) + ": " + told;
        run(where, work);
        if (then)
            run(where + ", its numbers typed", then);
        then = nullptr;
        if (HasFailure())
            return;
    }
    // The history did work and was refused too.
    EXPECT_GT(done, hc.steps / 4);
    EXPECT_GT(refused, 0);
    // Each new kind of step was tried: done, or refused (the tracking of a stock holding units).
    const auto count = [&](const std::string& k, bool wasRefused) {
        int n = 0;
        for (const std::string& prefix : {std::string(), std::string("new period: ")}) {
            const auto it = tally.find(prefix + k);
            n += it == tally.end() ? 0 : wasRefused ? it->second.second : it->second.first;
        }
        return n;
    };
    EXPECT_GT(count("consignment out", false), 0);
    EXPECT_GT(count("return", false) + count("return, none out", false), 0);
    EXPECT_GT(count("consignment deleted", false), 0);
    EXPECT_GT(count("production of the phone", false), 0);
    EXPECT_GT(count("production from the phone", false), 0);
    EXPECT_GT(count("tracking switched", false), 0);
    EXPECT_GT(count("tracking switched", true), 0);
    EXPECT_GT(tally["new period: other"].first, hc.steps / 8);
    if (::testing::Test::HasFailure())
        for (const auto& [k, n] : tally)
            std::printf("%s: %d done, %d refused\n", k.c_str(), n.first, n.second);
}

// The same history with each clerk in a thread of its own: in every round both clerks choose a
// step and save at the same moment, and the checker reads once both are done. Two postings of
// the phone take turns (its card row is locked by the first): the later one is told that the
// other clerk is saving, or goes through on what the first left.
TEST_P(TwoClerksHistoryTest, TheRecordsAgreeWithBothClerksSavingAtOnce)
{
    const HistoryCase hc = GetParam();
    const int rounds = hc.steps / 2; // a step of each clerk in every round
    const QVector<int> depots{a, b, c};
    logWritesOfTheClerks(db.db(), db.params());
    // What both clerks know of the history, read and written under `book`.
    std::mutex book;
    QVector<Doc> docs;
    QVector<int> orders;
    QVector<int> consignments; // the slips, out and back
    QVector<int> results;      // the production results
    int productions = 0;
    // Per clerk and kind of step, how often it was done and refused: each kind the history is to
    // try.
    struct Tally
    {
        int done = 0, refused = 0;
        std::map<std::string, std::pair<int, int>> kinds;
    };
    Tally tallies[2];
    std::string told[2]; // each clerk's step of the round, for the checker's messages
    // Written by the checker while both clerks wait at the start of a round.
    int period = 0;
    std::atomic<bool> stop{false};
    // The checker and the two clerks: a round starts, the clerks have chosen and save at once,
    // the round is over and the checker reads a database no clerk is writing to.
    Rendezvous meeting(3);

    const auto clerkAtWork = [&](const int clerk) {
        QRandomGenerator random(hc.seed * 2 + static_cast<quint32>(clerk));
        const auto below = [&](int n) {
            return static_cast<int>(random.bounded(static_cast<quint32>(std::max(1, n))));
        };
        Tally& tally = tallies[clerk];
        // The window opened at an earlier round and saved at a later one.
        std::function<void()> pending;
        QString pendingName;
        int seenPeriod = 0;
        // What the clerk does right after the step (the numbers typed at once).
        std::function<void()> then;
        // One save: done or refused. A refused one is told in Turkish, never in the engine's
        // words, and its clerk's attachment wrote nothing.
        const auto run = [&](const std::string& where, const std::string& kind,
                             const std::function<void()>& work) {
            const int wroteBefore = writesOf(clerk);
            bool refusedNow = false;
            try {
                work();
                ++tally.done;
            } catch (const core::RefusalError& e) {
                refusedNow = true;
                EXPECT_TRUE(toldInTurkish(e.message()))
                    << where << ": " << e.message().toStdString();
            } catch (const db::DbError& e) {
                // The other clerk's row held at that moment: told, nothing written.
                refusedNow = true;
                EXPECT_TRUE(e.isLockConflict()) << where << " " << e.engineText().toStdString();
                EXPECT_TRUE(e.message() != e.engineText() && toldInTurkish(e.message()))
                    << where << ": " << e.message().toStdString();
            } catch (const std::exception& e) {
                refusedNow = true;
                ADD_FAILURE() << where << ": " << e.what();
            }
            ++(refusedNow ? tally.kinds[kind].second : tally.kinds[kind].first);
            if (refusedNow) {
                ++tally.refused;
                EXPECT_EQ(writesOf(clerk), wroteBefore) << where << " was refused but wrote";
            }
        };

        // The clerk's step of the round, chosen at random: the work it saves, or a window it
        // opens now and saves in a later round. False when the choice fits nothing there is.
        std::function<void()> work;
        std::string kind, what;
        const auto choose = [&]() -> bool {
            std::unique_lock<std::mutex> lock(book);
            db::Transaction& tr = trOf(clerk);
            const int which = below(17);
            kind.clear();
            if (pending && below(2) == 0) { // the clerk saves the window opened before
                work = pending;
                what = "saves " + pendingName.toStdString();
                pending = nullptr;
            } else if (which <= 1 || docs.size() < 3) { // a purchase, its numbers typed or not
                Doc d{DocKind::AlisFaturasi, 0, depots[below(3)], 1 + below(3)};
                const bool typed = below(2) == 0;
                work = [&, d, typed]() mutable {
                    trade::IrsFatPosting posting(trOf(clerk), {}, 0);
                    d.refNo = posting.save(invoice(d.kind, d.depot, d.quantity)).REFNO;
                    std::lock_guard<std::mutex> record(book);
                    docs.append(d);
                    if (typed)
                        then = [&, d] { openSerials(clerk, d)->save(); };
                };
                what = "purchase of " + std::to_string(d.quantity) + " at " +
                       std::to_string(d.depot) + (typed ? " typed" : "");
            } else if (which <= 3) { // a sale, the numbers in stock there typed or not
                Doc d{DocKind::SatisFaturasi, 0, depots[below(3)], 1 + below(2)};
                const bool typed = below(2) == 0;
                work = [&, d, typed]() mutable {
                    trade::IrsFatPosting posting(trOf(clerk), {}, 0);
                    d.refNo = posting.save(invoice(d.kind, d.depot, d.quantity)).REFNO;
                    std::lock_guard<std::mutex> record(book);
                    docs.append(d);
                    if (typed)
                        then = [&, d] { openSerials(clerk, d)->save(); };
                };
                what = "sale of " + std::to_string(d.quantity) + " at " + std::to_string(d.depot) +
                       (typed ? " typed" : "");
            } else if (which == 4) { // a serial window opened now, saved later
                const Doc d = docs[below(static_cast<int>(docs.size()))];
                if (d.kind == DocKind::DepoSevk || d.quantity <= 0)
                    return false;
                const std::shared_ptr<stock::SerialEntry> e = openSerials(clerk, d);
                pending = [e] { e->save(); };
                pendingName = QStringLiteral("serial window of %1").arg(d.refNo);
                what = "opens the " + pendingName.toStdString();
            } else if (which == 5) { // a transfer of units the source holds
                const int from = depots[below(3)];
                const int to = depots[(depots.indexOf(from) + 1 + below(2)) % 3];
                const int held = static_cast<int>(unitsAt(clerk, from).size());
                if (held == 0)
                    return false;
                Doc d{DocKind::DepoSevk, 0, from, 1 + below(std::min(2, held))};
                work = [&, d, to]() mutable {
                    stock::DepoHrkDocument moved = slip(DocKind::DepoSevk, d.depot, to, d.quantity);
                    moved.header.EVRAKTARIHI = day;
                    d.refNo = stock::DepoHrkPosting(trOf(clerk), false).save(moved);
                    std::lock_guard<std::mutex> record(book);
                    docs.append(d);
                };
                what = "transfer of " + std::to_string(d.quantity) + " from " +
                       std::to_string(d.depot) + " to " + std::to_string(to);
            } else if (which == 6) { // a delete
                const Doc d = docs[below(static_cast<int>(docs.size()))];
                work = [&, d] {
                    if (d.kind == DocKind::DepoSevk || d.kind == DocKind::DepoGiris)
                        stock::DepoHrkPosting(trOf(clerk), false).remove(d.refNo, d.kind);
                    else
                        trade::IrsFatPosting(trOf(clerk), {}, 0).remove(d.refNo, d.kind);
                    std::lock_guard<std::mutex> record(book);
                    for (int j = 0; j < docs.size(); ++j)
                        if (docs[j].refNo == d.refNo && docs[j].kind == d.kind)
                            docs.removeAt(j--);
                };
                what = "delete of " + stock::docKindText(d.kind).toStdString() + " " +
                       std::to_string(d.refNo);
            } else if (which == 7) { // an invoice opened now, saved later with one less
                const Doc d = docs[below(static_cast<int>(docs.size()))];
                if (d.kind == DocKind::DepoSevk || d.kind == DocKind::DepoGiris || d.quantity < 2)
                    return false;
                trade::IrsFatDocument opened = posting_test::opened(tr, d.refNo, d.kind);
                if (opened.lines.isEmpty())
                    return false;
                opened.lines[0].MIKTAR = opened.lines[0].MIKTAR - db::Decimal(1);
                pending = [&, opened, d] {
                    trade::IrsFatPosting(trOf(clerk), {}, 0).save(opened);
                    std::lock_guard<std::mutex> record(book);
                    for (Doc& k : docs)
                        if (k.refNo == d.refNo && k.kind == d.kind)
                            k.quantity = d.quantity - 1;
                };
                pendingName = QStringLiteral("invoice %1 lowered").arg(d.refNo);
                what = "opens the " + pendingName.toStdString();
            } else if (which == 8) { // an order of the customer
                const int quantity = 2 + below(4);
                work = [&, quantity] {
                    const int order = order_test::storeOrder(
                        trOf(clerk), customer, {order_test::orderLine(phone, quantity, 150)},
                        trade::order::kSales, day, QStringLiteral("SP"), ++number);
                    std::lock_guard<std::mutex> record(book);
                    orders.append(order);
                };
                what = "order of " + std::to_string(quantity);
            } else if (which <= 10 && !orders.isEmpty()) { // a closing window opened now
                const int order = orders[below(static_cast<int>(orders.size()))];
                const QList<trade::ClosingCandidate> offered =
                    trade::OrderClosing::candidates(tr, customer, phone, day, trade::order::kSales);
                if (offered.isEmpty())
                    return false;
                const trade::ClosingCandidate line =
                    offered[below(static_cast<int>(offered.size()))];
                db::Decimal ordered;
                for (const trade::OrderStockLine& l : trade::OrderClosing::stockLines(tr, order))
                    if (l.STOKREFNO == phone)
                        ordered = l.BAKIYE();
                const db::Decimal amount = std::min(line.available, ordered);
                if (amount <= db::Decimal())
                    return false;
                pending = [&, order, line, amount, ordered] {
                    trade::OrderClosing::addClosing(trOf(clerk), order, phone, line, amount,
                                                    ordered);
                };
                pendingName = QStringLiteral("closing of %1 by %2-%3")
                                  .arg(order)
                                  .arg(line.EVRAKSERI)
                                  .arg(line.EVRAKNO);
                what = "opens the " + pendingName.toStdString();
            } else if (which == 12 || which == 13) { // a consignment slip out, or back
                trade::ConsignmentSlip k;
                k.TARIH = day;
                k.EVRSERI = QStringLiteral("K");
                k.EVRNO = ++number;
                k.TIPI = which == 12 ? QStringLiteral("Ç") : QStringLiteral("G");
                k.CARIREFNO = customer;
                (which == 12 ? k.KAYNAKDEPO : k.HEDEFDEPO) = depots[below(3)];
                const int quantity = 1 + below(2);
                work = [&, k, quantity] {
                    const int key = trade::Consignment::save(trOf(clerk), k, {{phone, quantity}});
                    std::lock_guard<std::mutex> record(book);
                    consignments.append(key);
                };
                // A return while none of the customer's units is out brings no number back.
                const bool noneOut =
                    which == 13 &&
                    db::Query::scalar(
                        tr,
                        QStringLiteral("SELECT COUNT(*) FROM SERI U WHERE U.CEVRTIPI = "
                                       ":K AND NOT EXISTS (SELECT 1 FROM SERI L WHERE "
                                       "L.STOKREFNO = U.STOKREFNO AND L.SERINO = "
                                       "U.SERINO AND L.REFNO > U.REFNO)"),
                        {{QStringLiteral("K"), serial::kindText(serial::Kind::ConsignmentExit)}})
                            .toInt() == 0;
                kind = which == 12 ? "consignment out" : noneOut ? "return, none out" : "return";
                what = kind + " of " + std::to_string(quantity);
            } else if (which == 14 && !consignments.isEmpty()) { // a slip deleted
                const int key = consignments[below(static_cast<int>(consignments.size()))];
                work = [&, key] {
                    trade::Consignment::remove(trOf(clerk), key);
                    std::lock_guard<std::mutex> record(book);
                    consignments.removeAll(key);
                };
                kind = "consignment deleted";
                what = "consignment slip " + std::to_string(key) + " deleted";
            } else if (which == 15) { // a production that makes the phone or uses it up, or a
                                      // delete
                if (!results.isEmpty() && below(3) == 0) {
                    const int key = results[below(static_cast<int>(results.size()))];
                    work = [&, key] {
                        stock::ProductionResultStore(trOf(clerk)).remove(key);
                        std::lock_guard<std::mutex> record(book);
                        results.removeAll(key);
                    };
                    kind = "production deleted";
                    what = "production " + std::to_string(key) + " deleted";
                } else {
                    const int recipe = productions++ % 2; // the two in turn
                    const int into = depots[below(3)], from = depots[below(3)];
                    const int made = 1 + below(2);
                    work = [&, recipe, into, from, made] {
                        stock::ProductionResultDoc d;
                        {
                            // The period's order is made by the clerk who first needs it.
                            std::lock_guard<std::mutex> record(book);
                            d.header.SEVKREFNO = productionOrder(clerk, recipe);
                        }
                        d.header.EVRTARIHI = day;
                        d.header.EVRSERI = QStringLiteral("SF");
                        d.header.EVRNO = ++number;
                        d.header.DEPOREFNO = into;
                        d.header.KAYNAKDEPO = from;
                        d.lines = stock::ProductionResultStore(trOf(clerk))
                                      .orderLines(d.header.SEVKREFNO);
                        for (stock::ResultLine& l : d.lines)
                            l.SONUCMIKTAR = made;
                        const int key = stock::ProductionResultStore(trOf(clerk)).save(d);
                        std::lock_guard<std::mutex> record(book);
                        results.append(key);
                    };
                    kind = recipe == 0 ? "production of the phone" : "production from the phone";
                    what = kind;
                }
            } else if (which == 16) { // serial tracking switched off or on: the phone's or the
                                      // set's
                const int card = below(2) == 0 ? phone : set;
                const bool on = db::Query::scalar(tr,
                                                  QStringLiteral("SELECT SERITAKIP FROM STOK "
                                                                 "WHERE REFNO = :R"),
                                                  {{QStringLiteral("R"), card}})
                                    .toInt() == 1;
                work = [&, card, on] {
                    // Units in stock or issued by documents refuse the switch; one that went
                    // through with units parts the records, which the checker finds.
                    stock::StockCardStore cards(trOf(clerk));
                    std::optional<stock::StockCardRecord> stored = cards.load(card);
                    ASSERT_TRUE(stored.has_value());
                    stored->SERITAKIP = on ? 0 : 1;
                    try {
                        cards.save(*stored, std::nullopt);
                    } catch (const core::RefusalError& e) {
                        // Units held, or the other clerk switched it since the card was read.
                        EXPECT_TRUE(e.message().contains(QStringLiteral("SERİ NO TAKİBİ")) ||
                                    e.message().contains(QStringLiteral("BAŞKA BİR KULLANICI")))
                            << e.message().toStdString();
                        throw;
                    }
                };
                kind = "tracking switched";
                what = std::string(card == phone ? "the phone's" : "the set's") +
                       (on ? " tracking switched off" : " tracking switched on");
            } else if (!orders.isEmpty()) { // an order lowered to one or deleted
                const int order = orders[below(static_cast<int>(orders.size()))];
                const bool drop = below(2) == 0;
                work = [&, order, drop] {
                    if (drop) {
                        trade::OrderStore::remove(trOf(clerk), order);
                        std::lock_guard<std::mutex> record(book);
                        orders.removeAll(order);
                        return;
                    }
                    const std::optional<trade::OrderHeader> h =
                        trade::OrderStore::load(trOf(clerk), order);
                    if (!h) // the other clerk deleted it: the window has nothing to save
                        throw core::RefusalError(QStringLiteral("SİPARİŞ SİLİNMİŞ"), QString());
                    trade::OrderStore::save(trOf(clerk), *h,
                                            {order_test::orderLine(phone, 1, 150)});
                };
                what = drop ? "order deleted" : "order lowered";
            } else {
                return false;
            }
            if (kind.empty())
                kind = "other";
            if (seenPeriod > 0)
                kind = "new period: " + kind;
            return true;
        };

        for (int round = 0;; ++round) {
            meeting.meet(); // the round starts
            if (stop)
                return;
            if (period != seenPeriod) { // the windows were shut for the year-end
                pending = nullptr;
                seenPeriod = period;
            }
            work = nullptr;
            then = nullptr;
            what = "nothing";
            try {
                for (int attempt = 0; attempt < 4; ++attempt)
                    if (choose())
                        break;
            } catch (const std::exception& e) {
                ADD_FAILURE() << "clerk " << clerk << " choosing: " << e.what();
                work = nullptr;
            }
            told[clerk] = "clerk " + std::to_string(clerk) + " " + what;
            meeting.meet(); // both have chosen: their saves go at once
            const std::string where =
                "round " + std::to_string(round) + " " + told[clerk] + " (" + told[1 - clerk] + ")";
            if (work)
                run(where, kind, work);
            if (then)
                run(where + ", its numbers typed", kind, then);
            // The windows are shut before the year-end: an open one, or one whose save was
            // refused, holds a transaction of the attachment the year-end closes.
            work = nullptr;
            then = nullptr;
            if (round + 1 == rounds / 2)
                pending = nullptr;
            meeting.meet(); // the round is over: the checker reads
        }
    };

    // The clerks are called home and their threads joined however the checker ends: done, an
    // assertion that returned, an exception out of a check. The checker leaves the meeting, so a
    // clerk waiting for the next round is let go; a clerk that ends early leaves it too.
    struct Clerks
    {
        Rendezvous& meeting;
        std::atomic<bool>& stop;
        std::thread threads[2];
        void goHome()
        {
            if (stop.exchange(true))
                return;
            meeting.leave();
            for (std::thread& t : threads)
                if (t.joinable())
                    t.join();
        }
        ~Clerks() { goHome(); }
    } clerks{meeting, stop, {}};
    for (int clerk = 0; clerk < 2; ++clerk)
        clerks.threads[clerk] = std::thread([&, clerk] {
            try {
                clerkAtWork(clerk);
            } catch (const std::exception& e) {
                ADD_FAILURE() << "clerk " << clerk << ": " << e.what();
            } catch (...) {
                ADD_FAILURE() << "clerk " << clerk << " ended by an unknown exception";
            }
            meeting.leave();
        });
    // The checker's own attachment: plain SQL apart from both clerks' attachments.
    db::Database checker;
    checker.attach(db.params());
    for (int round = 0; round < rounds && !HasFailure(); ++round) {
        if (round == rounds / 2) {
            // The year closes with the clerks' windows shut; the new period starts from what
            // the year-end carried: its entry of each warehouse's balance, the consignment
            // slips with their units out.
            checker.detach();
            closeTheYear();
            logWritesOfTheClerks(next->db(), next->params());
            checker.attach(next->params());
            ++period;
            docs.clear();
            orders.clear();
            results.clear();
            for (const QVariantMap& r : db::Query::rows(
                     trOf(0),
                     QStringLiteral("SELECT EVRAKREFNO, KABULDEPO, MIKTAR FROM STKHAREKET "
                                    "WHERE STOKREFNO = :S AND EVRAKTIPI = :K"),
                     {{QStringLiteral("S"), phone},
                      {QStringLiteral("K"), stock::docKindText(DocKind::DepoGiris)}}))
                docs.append({DocKind::DepoGiris, r.value(QStringLiteral("EVRAKREFNO")).toInt(),
                             r.value(QStringLiteral("KABULDEPO")).toInt(),
                             static_cast<int>(r.value(QStringLiteral("MIKTAR")).toDouble())});
            trOf(0).commit();
            db::Transaction check(checker);
            EXPECT_EQ(serial_invariant::awaitingViolations(check), QStringList())
                << "after the year-end";
            EXPECT_EQ(closing_invariant::violations(check), QStringList()) << "after the year-end";
            check.commit();
            if (HasFailure())
                break;
        }
        db::Transaction before(checker);
        const QStringList rows = everyRow(before);
        before.commit();
        const int doneBefore = tallies[0].done + tallies[1].done;
        meeting.meet(); // the round starts
        meeting.meet(); // the clerks save at once
        meeting.meet(); // both are done
        db::Transaction check(checker);
        const std::string where =
            "round " + std::to_string(round) + ": " + told[0] + "; " + told[1];
        if (tallies[0].done + tallies[1].done == doneBefore) {
            EXPECT_EQ(everyRow(check), rows) << where << ": nothing went through but rows changed";
        }
        EXPECT_EQ(serial_invariant::awaitingViolations(check), QStringList()) << where;
        EXPECT_EQ(closing_invariant::violations(check), QStringList()) << where;
        check.commit();
    }
    clerks.goHome();
    checker.detach();
    if (HasFailure())
        return;

    // The history did work and was refused too.
    std::map<std::string, std::pair<int, int>> tally;
    int done = 0, refused = 0;
    for (const Tally& t : tallies) {
        done += t.done;
        refused += t.refused;
        for (const auto& [k, n] : t.kinds) {
            tally[k].first += n.first;
            tally[k].second += n.second;
        }
    }
    EXPECT_GT(done, hc.steps / 4);
    EXPECT_GT(refused, 0);
    // Each new kind of step was tried: done, or refused (the tracking of a stock holding units).
    const auto count = [&](const std::string& k, bool wasRefused) {
        int n = 0;
        for (const std::string& prefix : {std::string(), std::string("new period: ")}) {
            const auto it = tally.find(prefix + k);
            n += it == tally.end() ? 0 : wasRefused ? it->second.second : it->second.first;
        }
        return n;
    };
    EXPECT_GT(count("consignment out", false), 0);
    EXPECT_GT(count("return", false) + count("return, none out", false), 0);
    EXPECT_GT(count("consignment deleted", false), 0);
    EXPECT_GT(count("production of the phone", false), 0);
    EXPECT_GT(count("production from the phone", false), 0);
    EXPECT_GT(count("tracking switched", false), 0);
    EXPECT_GT(count("tracking switched", true), 0);
    EXPECT_GT(tally["new period: other"].first, hc.steps / 8);
    if (::testing::Test::HasFailure())
        for (const auto& [k, n] : tally)
            std::printf("%s: %d done, %d refused\n", k.c_str(), n.first, n.second);
}

INSTANTIATE_TEST_SUITE_P(
    Histories, TwoClerksHistoryTest,
    ::testing::Values(HistoryCase{"Seed11", 11, 160}, HistoryCase{"Seed2027", 2027, 160},
                      HistoryCase{"Seed31337", 31337, 160}, HistoryCase{"Seed424242", 424242, 160}),
    [](const ::testing::TestParamInfo<HistoryCase>& i) { return std::string(i.param.name); });
