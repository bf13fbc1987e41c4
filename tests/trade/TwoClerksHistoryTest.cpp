// Two clerks, each on an attachment of its own, work at random over a serial-numbered phone in
// three warehouses and the customer's orders of it: purchases and sales with their numbers typed
// at once, later or never, serial windows opened now and saved after the other clerk's work,
// transfers, deletes, lowered quantities, orders lowered or deleted, closing windows opened by
// both clerks on the same order and invoice line and saved later, consignment slips out and back
// (a return with nothing out too, refused), productions that make the phone (refused while it is
// tracked) or use it up, the phone's serial tracking switched off and on, and a year-end transfer
// in the middle after which both clerks go on in the new period. They take turns, or (the threaded
// history) each works in a thread of its own and both save at the same moment. After every step, or
// every round of both, plain SQL apart from the program's own code finds the quantity and serial
// records agreeing (units awaited counted per document) and every closing resting on its order line
// and its document line. A refused step leaves every row as it was: in the threaded history it is
// told in Turkish and its clerk's attachment wrote nothing.
#include "OrderBuilders.h"
#include "SerialStockFixture.h"
#include "admin/YearEndTransfer.h"
#include "core/Refusal.h"
#include "core/Session.h"
#include "db/Database.h"
#include "db/DbError.h"
#include "stock/DepoHrkPosting.h"
#include "stock/NonStandardProduction.h"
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

    // What the clerks know of the history: the documents, orders, consignment slips and
    // production results they made. Clerks that save at once (the threaded history) read and
    // write it under their `book`; clerks that take turns have none to take.
    struct History
    {
        explicit History(std::mutex* book = nullptr) : book(book) {}

        std::mutex* const book;
        QVector<Doc> docs;
        QVector<int> orders;
        QVector<int> consignments; // the slips, out and back
        QVector<int> results;      // the production results
        QVector<int> nonStandard;  // the non-standard productions
        int productions = 0;

        bool atOnce() const { return book != nullptr; }
        std::unique_lock<std::mutex> record() const
        {
            return book ? std::unique_lock<std::mutex>(*book) : std::unique_lock<std::mutex>();
        }
    };

    // One clerk at work, choosing steps at random: the step chosen now, the window opened at an
    // earlier step and saved at a later one, and what the clerk does right after the step (the
    // numbers typed at once).
    struct Clerk
    {
        Clerk(int index, quint32 seed) : index(index), random(seed) {}
        int below(int n)
        {
            return static_cast<int>(random.bounded(static_cast<quint32>(std::max(1, n))));
        }
        // The windows were shut for the year-end; the clerk goes on in the new period.
        void yearClosed()
        {
            pending = nullptr;
            newPeriod = true;
        }

        const int index;
        QRandomGenerator random;
        bool newPeriod = false;
        std::function<void()> pending;
        QString pendingName;
        std::string pendingKind;    // a refused step's, saved again; empty for a window
        std::function<void()> work; // the step's save
        std::function<void()> then; // set by a save whose numbers are typed right after it
        std::string kind;           // the kind of step, for the tallies
        std::string what;           // the step, for the messages
    };

    // What a choice came to: nothing that fits what there is, a window opened now to be saved
    // at a later step, or a save to make now (the clerk's `work`).
    enum class Choice { Nothing, Opened, Save };
    Choice choose(Clerk& clerk, History& h);

    // The new period starts from what the year-end carried: its entry of each warehouse's
    // balance, the consignment slips with their units out.
    void carryOver(History& h)
    {
        h.docs.clear();
        h.orders.clear();
        h.results.clear();
        h.nonStandard.clear();
        for (const QVariantMap& r :
             db::Query::rows(trOf(0),
                             QStringLiteral("SELECT EVRAKREFNO, KABULDEPO, MIKTAR FROM STKHAREKET "
                                            "WHERE STOKREFNO = :S AND EVRAKTIPI = :K"),
                             {{QStringLiteral("S"), phone},
                              {QStringLiteral("K"), stock::docKindText(DocKind::DepoGiris)}}))
            h.docs.append({DocKind::DepoGiris, r.value(QStringLiteral("EVRAKREFNO")).toInt(),
                           r.value(QStringLiteral("KABULDEPO")).toInt(),
                           static_cast<int>(r.value(QStringLiteral("MIKTAR")).toDouble())});
    }

    // The plain-SQL checks: the quantity and serial records agree, every closing rests on its
    // order line and its document line.
    static void expectRecordsAgree(db::Transaction& tr, const std::string& where)
    {
        EXPECT_EQ(serial_invariant::awaitingViolations(tr), QStringList()) << where;
        EXPECT_EQ(closing_invariant::violations(tr), QStringList()) << where;
    }

    // Per kind of step, how often it was done and refused.
    using KindTally = std::map<std::string, std::pair<int, int>>;

    // The history did work and was refused too, and each new kind of step was tried: done, or
    // refused (the tracking of a stock holding units).
    static void expectEveryKindTried(const KindTally& tally, int done, int refused, int steps,
                                     bool atOnce)
    {
        EXPECT_GT(done, steps / 4);
        EXPECT_GT(refused, 0);
        const auto count = [&](const std::string& k, bool wasRefused) {
            int n = 0;
            for (const std::string& prefix : {std::string(), std::string("new period: ")}) {
                const auto it = tally.find(prefix + k);
                n += it == tally.end() ? 0 : wasRefused ? it->second.second : it->second.first;
            }
            return n;
        };
        // Consignment slips are tried: an exit or a return may be refused (too few numbered
        // units, more back than the customer holds out) as the other steps left the phone, and
        // so may a delete (an exit's, when the customer holds less than it took out once the
        // other clerk's returns are in).
        const auto tried = [&](const std::string& k) { return count(k, false) + count(k, true); };
        EXPECT_GT(tried("consignment out"), 0);
        EXPECT_GT(tried("return") + tried("return, none out"), 0);
        // Saving at once, whether a slip is there when a clerk picks a delete depends on the
        // other clerk's timing (its exits may all be refused for too few numbered units); taking
        // turns, the seed decides it.
        if (!atOnce) {
            EXPECT_GT(tried("consignment deleted"), 0);
        }
        // Made while the phone is tracked, it is refused (no window could number it); so is one
        // from the phone while the set it makes is tracked. Saving at once, which production a
        // clerk's pick becomes (a delete, a set made without a recipe, one recipe or the other in
        // turn) depends on how many productions the other clerk's saves left standing and on
        // whose turn the recipe is; taking turns, the seed decides it.
        if (atOnce) {
            EXPECT_GT(tried("production of the phone") + tried("production from the phone") +
                          tried("non-standard production from the phone") +
                          tried("production deleted"),
                      0);
        } else {
            EXPECT_GT(tried("production of the phone"), 0);
            EXPECT_GT(tried("production from the phone"), 0);
        }
        // A switch is refused while units are in stock; saving at once, whether they are when
        // it comes depends on the other clerk's timing, so there it counts as tried either way.
        if (atOnce) {
            EXPECT_GT(tried("tracking switched"), 0);
        } else {
            EXPECT_GT(count("tracking switched", false), 0);
            EXPECT_GT(count("tracking switched", true), 0);
        }
        // The clerks went on in the new period: a save there, done or refused, is what every
        // seed reaches (how many of them go through depends on the other clerk's timing).
        int newPeriod = 0;
        for (const auto& [k, n] : tally)
            if (k.rfind("new period: ", 0) == 0)
                newPeriod += n.first + n.second;
        EXPECT_GT(newPeriod, 0);
        if (::testing::Test::HasFailure())
            for (const auto& [k, n] : tally)
                std::printf("%s: %d done, %d refused\n", k.c_str(), n.first, n.second);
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

// The clerk's step, chosen at random: the work it saves, or a window it opens now and saves at a
// later step. The two histories choose alike; only a history whose clerks save at once takes its
// book for what the clerks know, and lets the other clerk change a card between its read and its
// save.
TwoClerksFixture::Choice TwoClerksFixture::choose(Clerk& clerk, History& h)
{
    const std::unique_lock<std::mutex> lock = h.record();
    const int who = clerk.index;
    db::Transaction& tr = trOf(who);
    const QVector<int> depots{a, b, c};
    const int which = clerk.below(17);
    clerk.work = nullptr;
    clerk.kind.clear();
    clerk.what = "nothing";
    Choice choice = Choice::Save;
    bool again = false;                         // a refused step saved again keeps its kind
    if (clerk.pending && clerk.below(2) == 0) { // the clerk saves the window opened before
        clerk.work = clerk.pending;
        clerk.what = "saves " + clerk.pendingName.toStdString();
        clerk.kind = clerk.pendingKind;
        again = !clerk.kind.empty();
        clerk.pending = nullptr;
    } else if (which <= 3 || h.docs.size() < 3) { // a purchase or a sale, numbers typed or not
        const bool sale = which >= 2 && h.docs.size() >= 3; // of the numbers in stock there
        Doc d{sale ? DocKind::SatisFaturasi : DocKind::AlisFaturasi, 0, depots[clerk.below(3)],
              1 + clerk.below(sale ? 2 : 3)};
        const bool typed = clerk.below(2) == 0;
        clerk.work = [this, &clerk, &h, d, typed]() mutable {
            trade::IrsFatPosting posting(trOf(clerk.index), {}, 0);
            d.refNo = posting.save(invoice(d.kind, d.depot, d.quantity)).REFNO;
            const std::unique_lock<std::mutex> record = h.record();
            h.docs.append(d);
            if (typed)
                clerk.then = [this, &clerk, d] { openSerials(clerk.index, d)->save(); };
        };
        clerk.what = (sale ? "sale of " : "purchase of ") + std::to_string(d.quantity) + " at " +
                     std::to_string(d.depot) + (typed ? " typed" : "");
    } else if (which == 4) { // a serial window opened now, saved later
        const Doc d = h.docs[clerk.below(static_cast<int>(h.docs.size()))];
        if (d.kind == DocKind::DepoSevk || d.quantity <= 0)
            return Choice::Nothing;
        const std::shared_ptr<stock::SerialEntry> e = openSerials(who, d);
        clerk.pending = [e] { e->save(); };
        clerk.pendingName = QStringLiteral("serial window of %1").arg(d.refNo);
        clerk.pendingKind.clear();
        clerk.what = "opens the " + clerk.pendingName.toStdString();
        choice = Choice::Opened;
    } else if (which == 5) { // a transfer of units the source holds
        const int from = depots[clerk.below(3)];
        const int to = depots[(depots.indexOf(from) + 1 + clerk.below(2)) % 3];
        const int held = static_cast<int>(unitsAt(who, from).size());
        if (held == 0)
            return Choice::Nothing;
        Doc d{DocKind::DepoSevk, 0, from, 1 + clerk.below(std::min(2, held))};
        clerk.work = [this, &clerk, &h, d, to]() mutable {
            stock::DepoHrkDocument moved = slip(DocKind::DepoSevk, d.depot, to, d.quantity);
            moved.header.EVRAKTARIHI = day;
            d.refNo = stock::DepoHrkPosting(trOf(clerk.index), false).save(moved);
            const std::unique_lock<std::mutex> record = h.record();
            h.docs.append(d);
        };
        clerk.what = "transfer of " + std::to_string(d.quantity) + " from " +
                     std::to_string(d.depot) + " to " + std::to_string(to);
    } else if (which == 6) { // a delete
        const Doc d = h.docs[clerk.below(static_cast<int>(h.docs.size()))];
        clerk.work = [this, &clerk, &h, d] {
            if (d.kind == DocKind::DepoSevk || d.kind == DocKind::DepoGiris)
                stock::DepoHrkPosting(trOf(clerk.index), false).remove(d.refNo, d.kind);
            else
                trade::IrsFatPosting(trOf(clerk.index), {}, 0).remove(d.refNo, d.kind);
            const std::unique_lock<std::mutex> record = h.record();
            for (int j = 0; j < h.docs.size(); ++j)
                if (h.docs[j].refNo == d.refNo && h.docs[j].kind == d.kind)
                    h.docs.removeAt(j--);
        };
        clerk.what =
            "delete of " + stock::docKindText(d.kind).toStdString() + " " + std::to_string(d.refNo);
    } else if (which == 7) { // an invoice opened now, saved later with one less
        const Doc d = h.docs[clerk.below(static_cast<int>(h.docs.size()))];
        if (d.kind == DocKind::DepoSevk || d.kind == DocKind::DepoGiris || d.quantity < 2)
            return Choice::Nothing;
        trade::IrsFatDocument opened = posting_test::opened(tr, d.refNo, d.kind);
        if (opened.lines.isEmpty())
            return Choice::Nothing;
        opened.lines[0].MIKTAR = opened.lines[0].MIKTAR - db::Decimal(1);
        clerk.pending = [this, &clerk, &h, opened, d] {
            trade::IrsFatPosting(trOf(clerk.index), {}, 0).save(opened);
            const std::unique_lock<std::mutex> record = h.record();
            for (Doc& k : h.docs)
                if (k.refNo == d.refNo && k.kind == d.kind)
                    k.quantity = d.quantity - 1;
        };
        clerk.pendingName = QStringLiteral("invoice %1 lowered").arg(d.refNo);
        clerk.pendingKind.clear();
        clerk.what = "opens the " + clerk.pendingName.toStdString();
        choice = Choice::Opened;
    } else if (which == 8) { // an order of the customer
        const int quantity = 2 + clerk.below(4);
        clerk.work = [this, &clerk, &h, quantity] {
            const int order = order_test::storeOrder(
                trOf(clerk.index), customer, {order_test::orderLine(phone, quantity, 150)},
                trade::order::kSales, day, QStringLiteral("SP"), ++number);
            const std::unique_lock<std::mutex> record = h.record();
            h.orders.append(order);
        };
        clerk.what = "order of " + std::to_string(quantity);
    } else if (which <= 10 && !h.orders.isEmpty()) { // a closing window opened now
        const int order = h.orders[clerk.below(static_cast<int>(h.orders.size()))];
        const QList<trade::ClosingCandidate> offered =
            trade::OrderClosing::candidates(tr, customer, phone, day, trade::order::kSales);
        if (offered.isEmpty())
            return Choice::Nothing;
        const trade::ClosingCandidate line = offered[clerk.below(static_cast<int>(offered.size()))];
        db::Decimal ordered;
        for (const trade::OrderStockLine& l : trade::OrderClosing::stockLines(tr, order))
            if (l.STOKREFNO == phone)
                ordered = l.BAKIYE();
        const db::Decimal amount = std::min(line.available, ordered);
        if (amount <= db::Decimal())
            return Choice::Nothing;
        clerk.pending = [this, &clerk, order, line, amount, ordered] {
            trade::OrderClosing::addClosing(trOf(clerk.index), order, phone, line, amount, ordered);
        };
        clerk.pendingName = QStringLiteral("closing of %1 by %2-%3")
                                .arg(order)
                                .arg(line.EVRAKSERI)
                                .arg(line.EVRAKNO);
        clerk.pendingKind.clear();
        clerk.what = "opens the " + clerk.pendingName.toStdString();
        choice = Choice::Opened;
    } else if (which == 12 || which == 13) { // a consignment slip out, or back
        const QString tipi = which == 12 ? QStringLiteral("Ç") : QStringLiteral("G");
        const int depot = depots[clerk.below(3)];
        const int quantity = 1 + clerk.below(2);
        clerk.work = [this, &clerk, &h, tipi, depot, quantity] {
            const int key = consignment(trOf(clerk.index), tipi, depot, quantity, day);
            const std::unique_lock<std::mutex> record = h.record();
            h.consignments.append(key);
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
        clerk.kind = which == 12 ? "consignment out" : noneOut ? "return, none out" : "return";
        clerk.what = clerk.kind + " of " + std::to_string(quantity);
    } else if (which == 14 && !h.consignments.isEmpty()) { // a slip deleted
        const int key = h.consignments[clerk.below(static_cast<int>(h.consignments.size()))];
        clerk.work = [this, &clerk, &h, key] {
            trade::Consignment::remove(trOf(clerk.index), key);
            const std::unique_lock<std::mutex> record = h.record();
            h.consignments.removeAll(key);
        };
        clerk.kind = "consignment deleted";
        clerk.what = "consignment slip " + std::to_string(key) + " deleted";
    } else if (which == 15) { // a production that makes the phone or uses it up, or a delete
        const int made = static_cast<int>(h.results.size() + h.nonStandard.size());
        if (made > 0 && clerk.below(3) == 0) {
            const int pick = clerk.below(made);
            const bool result = pick < h.results.size();
            const int key = result ? h.results[pick] : h.nonStandard[pick - h.results.size()];
            clerk.work = [this, &clerk, &h, key, result] {
                if (result)
                    stock::ProductionResultStore(trOf(clerk.index)).remove(key);
                else
                    stock::NonStandardProductionStore(trOf(clerk.index)).remove(key);
                const std::unique_lock<std::mutex> record = h.record();
                (result ? h.results : h.nonStandard).removeAll(key);
            };
            clerk.kind = "production deleted";
            clerk.what = "production " + std::to_string(key) + " deleted";
        } else if (clerk.below(3) == 0) {
            // The set made of the phone without a recipe: its materials take their units too.
            const int into = depots[clerk.below(3)], from = depots[clerk.below(3)];
            const int phones = 1 + clerk.below(2);
            clerk.work = [this, &clerk, &h, into, from, phones] {
                stock::DuretimDoc d;
                d.header.TARIH = day;
                d.header.EVRSERI = QStringLiteral("SD");
                d.header.EVRNO = ++number;
                d.header.KAYNAKDEPO = from;
                d.header.HEDEFDEPO = into;
                d.products = {{set, 1, {}, {}, {}}};
                stock::DuretimMaterial m;
                m.URREFNO = set;
                m.STKREFNO = phone;
                m.MIKTAR = phones;
                d.materials = {m};
                const int key = stock::NonStandardProductionStore(trOf(clerk.index)).save(d);
                const std::unique_lock<std::mutex> record = h.record();
                h.nonStandard.append(key);
            };
            clerk.kind = "non-standard production from the phone";
            clerk.what = clerk.kind + " (" + std::to_string(phones) + ")";
        } else {
            const int recipe = h.productions++ % 2; // the two in turn
            const int into = depots[clerk.below(3)], from = depots[clerk.below(3)];
            const int made = 1 + clerk.below(2);
            clerk.work = [this, &clerk, &h, recipe, into, from, made] {
                stock::ProductionResultDoc d;
                {
                    // The period's order is made by the clerk who first needs it.
                    const std::unique_lock<std::mutex> record = h.record();
                    d.header.SEVKREFNO = productionOrder(clerk.index, recipe);
                }
                d.header.EVRTARIHI = day;
                d.header.EVRSERI = QStringLiteral("SF");
                d.header.EVRNO = ++number;
                d.header.DEPOREFNO = into;
                d.header.KAYNAKDEPO = from;
                stock::ProductionResultStore store(trOf(clerk.index));
                d.lines = store.orderLines(d.header.SEVKREFNO);
                for (stock::ResultLine& l : d.lines)
                    l.SONUCMIKTAR = made;
                const int key = store.save(d);
                const std::unique_lock<std::mutex> record = h.record();
                h.results.append(key);
            };
            clerk.kind = recipe == 0 ? "production of the phone" : "production from the phone";
            clerk.what = clerk.kind;
        }
    } else if (which == 16) { // serial tracking switched off or on: the phone's or the set's
        const int card = clerk.below(2) == 0 ? phone : set;
        const bool on = db::Query::scalar(tr,
                                          QStringLiteral("SELECT SERITAKIP FROM STOK WHERE "
                                                         "REFNO = :R"),
                                          {{QStringLiteral("R"), card}})
                            .toInt() == 1;
        clerk.work = [this, &clerk, &h, card, on] {
            // Units in stock or issued by documents as the clerk saves refuse the switch. A
            // clerk that takes turns counts them first: a switch that went through found none.
            // Saving at once, the other clerk may change them, or switch the card since it was
            // read, in between; one that went through with units parts the records, which the
            // checker finds.
            const int held =
                h.atOnce() ? 0
                           : db::Query::scalar(trOf(clerk.index),
                                               QStringLiteral("SELECT COUNT(*) FROM SERI WHERE "
                                                              "STOKREFNO = :S"),
                                               {{QStringLiteral("S"), card}})
                                 .toInt();
            stock::StockCardStore cards(trOf(clerk.index));
            std::optional<stock::StockCardRecord> stored = cards.load(card);
            ASSERT_TRUE(stored.has_value());
            stored->SERITAKIP = on ? 0 : 1;
            try {
                cards.save(*stored, std::nullopt);
            } catch (const core::RefusalError& e) {
                EXPECT_TRUE(
                    e.message().contains(QStringLiteral("SERİ NO TAKİBİ")) ||
                    (h.atOnce() && e.message().contains(QStringLiteral("BAŞKA BİR KULLANICI"))))
                    << e.message().toStdString();
                throw;
            }
            EXPECT_EQ(held, 0) << "tracking switched with units";
        };
        clerk.kind = "tracking switched";
        clerk.what = std::string(card == phone ? "the phone's" : "the set's") +
                     (on ? " tracking switched off" : " tracking switched on");
    } else if (!h.orders.isEmpty()) { // an order lowered to one or deleted
        const int order = h.orders[clerk.below(static_cast<int>(h.orders.size()))];
        const bool drop = clerk.below(2) == 0;
        clerk.work = [this, &clerk, &h, order, drop] {
            if (drop) {
                trade::OrderStore::remove(trOf(clerk.index), order);
                const std::unique_lock<std::mutex> record = h.record();
                h.orders.removeAll(order);
                return;
            }
            const std::optional<trade::OrderHeader> header =
                trade::OrderStore::load(trOf(clerk.index), order);
            if (!header) // the other clerk deleted it: the window has nothing to save
                throw core::RefusalError(QStringLiteral("SİPARİŞ SİLİNMİŞ"), QString());
            trade::OrderStore::save(trOf(clerk.index), *header,
                                    {order_test::orderLine(phone, 1, 150)});
        };
        clerk.what = drop ? "order deleted" : "order lowered";
    } else {
        return Choice::Nothing;
    }
    if (clerk.kind.empty())
        clerk.kind = "other";
    if (clerk.newPeriod && !again)
        clerk.kind = "new period: " + clerk.kind;
    return choice;
}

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
    QRandomGenerator turns(hc.seed); // whose step it is
    Clerk clerks[2] = {{0, hc.seed * 2}, {1, hc.seed * 2 + 1}};
    History history; // the clerks take turns: nothing to lock
    int refused = 0, done = 0;
    // Per kind of step, how often it was done and refused: each kind the history is to try.
    KindTally tally;
    // One step: done or refused, and a refused one wrote nothing; then the plain-SQL checks.
    const auto run = [&](const std::string& where, const std::string& kind,
                         const std::function<void()>& work) {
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
        ++(refusedNow ? tally[kind].second : tally[kind].first);
        db::Transaction check(dbOf(0));
        if (refusedNow) {
            ++refused;
            EXPECT_EQ(everyRow(check), rows) << where << " was refused but wrote";
        }
        expectRecordsAgree(check, where);
        check.commit();
    };

    for (int step = 0; step < hc.steps; ++step) {
        if (step == hc.steps / 2) {
            // The year closes with the clerks' windows shut; both go on in the new period.
            for (Clerk& clerk : clerks)
                clerk.yearClosed();
            closeTheYear();
            carryOver(history);
            db::Transaction check(dbOf(0));
            expectRecordsAgree(check, "after the year-end");
            check.commit();
            if (HasFailure())
                return;
        }
        Clerk& clerk = clerks[turns.bounded(2)];
        if (choose(clerk, history) != Choice::Save)
            continue; // nothing fitted, or a window was opened to be saved at a later step
        const std::string where = "step " + std::to_string(step) + " clerk " +
                                  std::to_string(clerk.index) + ": " + clerk.what;
        run(where, clerk.kind, clerk.work);
        if (clerk.then)
            run(where + ", its numbers typed", clerk.kind, clerk.then);
        clerk.then = nullptr;
        if (HasFailure())
            return;
    }
    expectEveryKindTried(tally, done, refused, hc.steps, false);
}

// The same history with each clerk in a thread of its own: in every round both clerks choose a
// step and save at the same moment, and the checker reads once both are done. Two postings of
// the phone take turns (its card row is locked by the first): the later one is told that the
// other clerk is saving, or goes through on what the first left.
TEST_P(TwoClerksHistoryTest, TheRecordsAgreeWithBothClerksSavingAtOnce)
{
    const HistoryCase hc = GetParam();
    const int rounds = hc.steps / 2; // a step of each clerk in every round
    logWritesOfTheClerks(db.db(), db.params());
    // What both clerks know of the history, read and written under `book`.
    std::mutex book;
    History history(&book);
    // Per clerk and kind of step, how often it was done and refused: each kind the history is to
    // try.
    struct Tally
    {
        int done = 0, refused = 0;
        KindTally kinds;
    };
    Tally tallies[2];
    std::string told[2];    // each clerk's step of the round, for the checker's messages
    std::string outcome[2]; // and how its saves ended: which of them the records rest on
    // Written by the checker while both clerks wait at the start of a round.
    int period = 0;
    std::atomic<bool> stop{false};
    // The checker and the two clerks: a round starts, the clerks have chosen and save at once,
    // the round is over and the checker reads a database no clerk is writing to.
    Rendezvous meeting(3);

    const auto clerkAtWork = [&](const int index) {
        Clerk clerk(index, hc.seed * 2 + static_cast<quint32>(index));
        Tally& tally = tallies[index];
        // One save: done or refused. A refused one is told in Turkish, never in the engine's
        // words, and its clerk's attachment wrote nothing. True when it was refused because the
        // other clerk was saving the same rows.
        const auto run = [&](const std::string& where, const std::string& kind,
                             const std::function<void()>& work) {
            const int wroteBefore = writesOf(index);
            bool refusedNow = false, held = false;
            try {
                work();
                ++tally.done;
                outcome[index] += " (done)";
            } catch (const core::RefusalError& e) {
                outcome[index] += " (refused: " + e.message().left(160).toStdString() + ")";
                refusedNow = true;
                EXPECT_TRUE(toldInTurkish(e.message()))
                    << where << ": " << e.message().toStdString();
            } catch (const db::DbError& e) {
                // The other clerk's row held at that moment: told, nothing written.
                refusedNow = held = true;
                outcome[index] += " (the other clerk held its rows)";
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
                EXPECT_EQ(writesOf(index), wroteBefore) << where << " was refused but wrote";
            }
            return held;
        };

        for (int round = 0;; ++round) {
            meeting.meet(); // the round starts
            if (stop)
                return;
            if (period > 0 && !clerk.newPeriod) // the windows were shut for the year-end
                clerk.yearClosed();
            try {
                for (int attempt = 0; attempt < 4; ++attempt)
                    if (choose(clerk, history) != Choice::Nothing)
                        break;
            } catch (const std::exception& e) {
                ADD_FAILURE() << "clerk " << index << " choosing: " << e.what();
                clerk.work = nullptr;
            }
            told[index] = "clerk " + std::to_string(index) + " " + clerk.what;
            outcome[index].clear();
            meeting.meet(); // both have chosen: their saves go at once
            const std::string where =
                "round " + std::to_string(round) + " " + told[index] + " (" + told[1 - index] + ")";
            // A step refused while the other clerk saved keeps what the clerk entered and asks
            // for another try later: unless a window is open, the clerk saves a step of a kind
            // the history is to try again at a later round (one that lost every race would
            // otherwise never be done). Windows, whose refused save is shut, are not.
            if (clerk.work && run(where, clerk.kind, clerk.work) && !clerk.pending &&
                clerk.kind.find("other") == std::string::npos) {
                clerk.pending = clerk.work;
                clerk.pendingName = QString::fromStdString(clerk.what);
                clerk.pendingKind = clerk.kind;
            }
            if (clerk.then)
                run(where + ", its numbers typed", clerk.kind, clerk.then);
            // The windows are shut before the year-end: an open one, or one whose save was
            // refused, holds a transaction of the attachment the year-end closes.
            clerk.work = nullptr;
            clerk.then = nullptr;
            if (round + 1 == rounds / 2)
                clerk.pending = nullptr;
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
            carryOver(history);
            trOf(0).commit();
            db::Transaction check(checker);
            expectRecordsAgree(check, "after the year-end");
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
        const std::string where = "round " + std::to_string(round) + ": " + told[0] + outcome[0] +
                                  "; " + told[1] + outcome[1];
        if (tallies[0].done + tallies[1].done == doneBefore) {
            EXPECT_EQ(everyRow(check), rows) << where << ": nothing went through but rows changed";
        }
        expectRecordsAgree(check, where);
        check.commit();
    }
    clerks.goHome();
    checker.detach();
    if (HasFailure())
        return;

    // The history did work and was refused too, and tried each new kind of step.
    KindTally tally;
    int done = 0, refused = 0;
    for (const Tally& t : tallies) {
        done += t.done;
        refused += t.refused;
        for (const auto& [k, n] : t.kinds) {
            tally[k].first += n.first;
            tally[k].second += n.second;
        }
    }
    expectEveryKindTried(tally, done, refused, hc.steps, true);
}

INSTANTIATE_TEST_SUITE_P(
    Histories, TwoClerksHistoryTest,
    ::testing::Values(HistoryCase{"Seed11", 11, 160}, HistoryCase{"Seed2027", 2027, 160},
                      HistoryCase{"Seed31337", 31337, 160}, HistoryCase{"Seed424242", 424242, 160}),
    [](const ::testing::TestParamInfo<HistoryCase>& i) { return std::string(i.param.name); });
