// Serial units agree with quantities across a year end: units out on consignment when the
// period closes come back on the customer's return in the new one, and a random history of
// every posting that moves a serial-tracked stock (entries, purchases, sales, exits,
// transfers, consignment slips, their edits and deletes) with a year-end transfer in its
// middle keeps the two records agreeing after every step, as plain SQL reads them. Every
// document has all its numbers typed; a posting may be refused, never fail otherwise.
#include "admin/YearEndFixture.h"
#include "db/DbError.h"
#include "stock/DepoHrkPosting.h"
#include "stock/SerialNumbers.h"
#include "stock/StockKinds.h"
#include "support/SerialInvariant.h"
#include "trade/Consignment.h"
#include "trade/IrsFatPosting.h"
#include "trade/WaybillMerge.h"

#include <QRandomGenerator>

#include <functional>
#include <ostream>

namespace {

using stock::DocKind;

// One date for each period. Its year also starts the serial numbers made by fresh(), so units of
// 2011 and 2012 never share a number.
const QDate kOldDay(2011, 6, 1);
const QDate kNewDay(2012, 2, 1);

// One period's documents as the history made them, and the postings over its database.
class Period
{
public:
    // Document numbers start after `firstNumber`: a new period holds the slips it carried.
    Period(db::Database& database, db::Transaction& tr, const QDate& day, int phone, int customer,
           int firstNumber = 0)
        : db_(database), tr_(tr), day_(day), phone_(phone), customer_(customer),
          number_(firstNumber)
    {
    }

    // Keeps a trade document as last saved, with the header that save() returned. Later edits and
    // deletes start from it and need its REFNO; the kind tells a sale from a purchase when the
    // document is moved.
    struct Trade
    {
        trade::IrsFatDocument doc;
        serial::Kind kind;
    };

    db::Transaction& tr() { return tr_; }

    // A SERI row without CEVRREFNO is a unit still in the warehouse. The fixed order matters: the
    // history picks numbers by position, so a seed repeats the same picks.
    QStringList inStock(int depot)
    {
        QStringList out;
        for (const QVariantMap& r : db::Query::rows(
                 tr_,
                 QStringLiteral("SELECT SERINO FROM SERI WHERE STOKREFNO = :S AND DEPO = :D AND "
                                "CEVRREFNO IS NULL ORDER BY REFNO"),
                 {{QStringLiteral("S"), phone_}, {QStringLiteral("D"), depot}}))
            out << r.value(QStringLiteral("SERINO")).toString();
        return out;
    }
    // Units the customer holds on consignment.
    int consigned()
    {
        // Counts a unit only if its latest row, the one with the highest REFNO, went out by a
        // consignment exit. A later row for the same number takes the unit off the count, so a
        // unit that went out twice is not counted twice.
        return db::Query::scalar(
                   tr_,
                   QStringLiteral("SELECT COUNT(*) FROM SERI U WHERE U.STOKREFNO = :S AND "
                                  "U.CEVRTIPI = :K AND NOT EXISTS (SELECT 1 FROM SERI L WHERE "
                                  "L.STOKREFNO = U.STOKREFNO AND L.SERINO = U.SERINO AND L.REFNO > "
                                  "U.REFNO)"),
                   {{QStringLiteral("S"), phone_},
                    {QStringLiteral("K"), serial::kindText(serial::Kind::ConsignmentExit)}})
            .toInt();
    }

    // Opens a single line with as many places as there are numbers, fills them in order and saves.
    // The list must therefore be as long as the document's quantity. An empty string clears a
    // place, which undoMerge relies on. A refused number is thrown as a runtime_error and not as a
    // RefusalError, so the history reports it as a failure and does not count it as a refusal.
    void typeSerials(serial::Kind kind, int doc, int depot, const QStringList& numbers)
    {
        stock::SerialEntry e(db_, kind, doc, depot);
        e.open({{phone_, QStringLiteral("TELEFON"), static_cast<int>(numbers.size()), true}});
        for (int i = 0; i < numbers.size(); ++i)
            if (const auto refused = e.setSerial(i, numbers[i]))
                throw std::runtime_error(("serial refused: " + numbers[i]).toStdString());
        e.save();
    }

    // Builds a slip without saving it. Callers pass 0 for the side that has no warehouse: the
    // source of an entry, the target of an exit. The number is used up here, even if the posting
    // is refused later.
    stock::DepoHrkDocument slip(DocKind kind, int source, int target, int quantity)
    {
        stock::DepoHrkDocument d;
        d.kind = kind;
        d.header.EVRAKSERI = QStringLiteral("R");
        d.header.EVRAKNO = ++number_;
        d.header.EVRAKTARIHI = day_;
        d.header.KAYNAKDEPO = source;
        d.header.HEDEFDEPO = target;
        stock::DepoHrkLine l;
        l.STOKREFNO = phone_;
        l.MIKTAR = quantity;
        l.BFIYAT = 100;
        d.lines = {l};
        return d;
    }

    // An invoice, or a waybill of the kind.
    trade::IrsFatDocument invoice(DocKind kind, int depot, int quantity)
    {
        trade::IrsFatDocument d;
        d.windowKind = kind;
        d.header.CARIREFNO = customer_;
        d.header.DEPOREFNO = depot;
        d.header.VADTAR = day_;
        const bool purchase = kind == DocKind::AlisFaturasi || kind == DocKind::AlisIrsaliyesi;
        // Waybills and invoices keep their date, series and number in different header fields, and
        // only the set for the kind is filled. The numbers come from the counter the slips use
        // too: with a firstNumber of 10000, the first document of any sort gets 10001.
        if (kind == DocKind::AlisIrsaliyesi || kind == DocKind::SatisIrsaliyesi) {
            d.header.IRTARIHI = day_;
            d.header.IRHRKTAR = day_;
            d.header.IRSERI = purchase ? QStringLiteral("WA") : QStringLiteral("WS");
            d.header.IRNO = ++number_;
        } else {
            d.header.FATTARIHI = day_;
            d.header.FATSERI = purchase ? QStringLiteral("RA") : QStringLiteral("RS");
            d.header.FATNO = ++number_;
        }
        trade::StoredLine l;
        l.STOKREFNO = phone_;
        l.MIKTAR = quantity;
        l.BFIYAT = 150;
        l.KDVORAN = 18;
        l.GS = 0.0;
        d.lines = {l};
        return d;
    }

    // Gives the year and a counter padded to four digits: after three units in 2011, fresh(2)
    // returns 2011-0004 and 2011-0005. The counter never goes back, so a refused posting leaves a
    // gap and no number is given out twice.
    QStringList fresh(int count)
    {
        QStringList numbers;
        for (int i = 0; i < count; ++i)
            numbers
                << QStringLiteral("%1-%2").arg(day_.year()).arg(++serial_, 4, 10, QLatin1Char('0'));
        return numbers;
    }

    // The slip is saved first because the numbers are typed under the key that save() returns.
    int enter(int depot, int count)
    {
        const int doc = slips().save(slip(DocKind::DepoGiris, 0, depot, count));
        typeSerials(serial::Kind::Entry, doc, depot, fresh(count));
        slips_.append({doc, DocKind::DepoGiris});
        return doc;
    }
    void buy(int depot, int count, bool waybill)
    {
        Trade t{invoice(waybill ? DocKind::AlisIrsaliyesi : DocKind::AlisFaturasi, depot, count),
                serial::Kind::Purchase};
        // The returned header replaces the one built by invoice(), as it carries the REFNO for
        // typing the numbers and for later edits.
        t.doc.header = trades().save(t.doc);
        typeSerials(serial::Kind::Purchase, t.doc.header.REFNO, depot, fresh(count));
        trades_.append(t);
    }
    // The quantity is the length of the list, so the numbers must be distinct and in stock at the
    // depot.
    void sell(int depot, const QStringList& numbers, bool waybill)
    {
        Trade t{invoice(waybill ? DocKind::SatisIrsaliyesi : DocKind::SatisFaturasi, depot,
                        static_cast<int>(numbers.size())),
                serial::Kind::Sales};
        t.doc.header = trades().save(t.doc);
        trades_.append(t);
        typeSerials(serial::Kind::Sales, t.doc.header.REFNO, depot, numbers);
    }
    void issue(int depot, const QStringList& numbers)
    {
        const int doc =
            slips().save(slip(DocKind::DepoCikis, depot, 0, static_cast<int>(numbers.size())));
        slips_.append({doc, DocKind::DepoCikis});
        typeSerials(serial::Kind::Exit, doc, depot, numbers);
    }
    // Takes a count and no numbers, and none are typed afterwards. The check after the step still
    // expects units and quantities to agree in both warehouses.
    void transfer(int from, int to, int count)
    {
        slips_.append({slips().save(slip(DocKind::DepoSevk, from, to, count)), DocKind::DepoSevk});
    }
    // The type decides which side the depot is: for "Ç" the units leave it, for "G" they come back
    // to it. Like a transfer, the slip names only a count, so the posting picks the units.
    int consign(const QString& tipi, int depot, int count)
    {
        trade::ConsignmentSlip k;
        k.TARIH = day_;
        k.EVRSERI = QStringLiteral("RK");
        k.EVRNO = ++number_;
        k.TIPI = tipi;
        k.CARIREFNO = customer_;
        (tipi == QStringLiteral("Ç") ? k.KAYNAKDEPO : k.HEDEFDEPO) = depot;
        const int refNo = trade::Consignment::save(tr_, k, {{phone_, count}});
        consignments_.append(refNo);
        return refNo;
    }

    // Two sales waybills of the numbers (two or more) merged into one, which gets the numbers.
    void mergeSales(int depot, const QStringList& numbers)
    {
        QList<int> keys;
        // Three numbers are split into waybills of one and two, and two numbers into one and one.
        // A single number would leave the first waybill with none, hence the need for two or more.
        const int first = static_cast<int>(numbers.size()) / 2;
        for (const int count : {first, static_cast<int>(numbers.size()) - first}) {
            Trade t{invoice(DocKind::SatisIrsaliyesi, depot, count), serial::Kind::Sales};
            t.doc.header = trades().save(t.doc);
            keys << t.doc.header.REFNO;
        }
        trade::WaybillMerge merge(tr_);
        QList<trade::WaybillRow> rows;
        // uninvoiced() may list other waybills of the history as well, so only the two just saved
        // are kept, in the order they were made.
        for (const int key : keys)
            for (const trade::WaybillRow& w : merge.uninvoiced(DocKind::SatisFaturasi))
                if (w.REFNO == key)
                    rows << w;
        const int merged = merge.merge(rows);
        typeSerials(serial::Kind::Sales, merged, depot, numbers);
        // Only the merged document is recorded. The two source waybills stay out of trades_, so
        // the history does not edit or delete them on their own.
        merged_.append(merged);
    }
    // A merge taken apart: its numbers off first, then on the restored waybills again.
    void undoMerge(int i)
    {
        // The numbers and the depot are read first, because the steps below take the numbers off
        // the merged document and then undo the document itself.
        const int merged = merged_[i];
        QStringList numbers;
        for (const QVariantMap& r : db::Query::rows(
                 tr_,
                 QStringLiteral("SELECT SERINO FROM SERI WHERE CEVRREFNO = :R AND CEVRTIPI = :K "
                                "ORDER BY REFNO"),
                 {{QStringLiteral("R"), merged},
                  {QStringLiteral("K"), serial::kindText(serial::Kind::Sales)}}))
            numbers << r.value(QStringLiteral("SERINO")).toString();
        const int depot = db::Query::scalar(tr_,
                                            QStringLiteral("SELECT DEPOREFNO FROM IRSFAT WHERE "
                                                           "REFNO = :R"),
                                            {{QStringLiteral("R"), merged}})
                              .toInt();
        // One empty string for each number clears every place of the merged waybill, for example
        // three for a merge of three units.
        QStringList none;
        for (int n = 0; n < numbers.size(); ++n)
            none << QString();
        typeSerials(serial::Kind::Sales, merged, depot, none);
        const QList<int> restored = trade::WaybillMerge(tr_).undo(merged);
        merged_.removeAt(i);
        int next = 0;
        for (const int key : restored) {
            // Each restored waybill takes as many numbers as its own stock movements add up to.
            // With three numbers and quantities 1 and 2, the first gets mid(0, 1) and the second
            // mid(1, 2).
            const int count = static_cast<int>(
                db::Query::scalar(tr_,
                                  QStringLiteral("SELECT SUM(MIKTAR) FROM STKHAREKET WHERE "
                                                 "EVRAKREFNO = :R AND STOKREFNO = :S AND "
                                                 "EVRAKTIPI = :K"),
                                  {{QStringLiteral("R"), key},
                                   {QStringLiteral("S"), phone_},
                                   {QStringLiteral("K"), stockkind::satisIrsaliyesi()}})
                    .toDouble());
            typeSerials(serial::Kind::Sales, key, depot, numbers.mid(next, count));
            next += count;
        }
    }

    // The posting object is made on first use and then kept for all slips of this Period; trades()
    // does the same for invoices and waybills.
    stock::DepoHrkPosting& slips()
    {
        if (!slipPosting_)
            slipPosting_ = std::make_unique<stock::DepoHrkPosting>(tr_, false);
        return *slipPosting_;
    }
    trade::IrsFatPosting& trades()
    {
        if (!tradePosting_)
            tradePosting_ =
                std::make_unique<trade::IrsFatPosting>(tr_, core::CompanySettingsRecord(), 0);
        return *tradePosting_;
    }

    // The kind is kept beside the key because removing a slip needs both.
    QVector<std::pair<int, DocKind>> slips_;
    QVector<Trade> trades_;
    QVector<int> consignments_;
    QVector<int> merged_; // merge results

private:
    // Only references are held, so the database and its transaction must outlive the Period.
    db::Database& db_;
    db::Transaction& tr_;
    QDate day_;
    int phone_;
    int customer_;
    // The last document number given out, shared by slips, invoices, waybills and consignments.
    int number_;
    int serial_ = 0;
    std::unique_ptr<stock::DepoHrkPosting> slipPosting_;
    std::unique_ptr<trade::IrsFatPosting> tradePosting_;
};

struct HistoryCase
{
    const char* name;
    // The same seed draws the same history again, which is why the failure messages name it.
    quint32 seed;
    // Counts draws and not postings: a draw that finds nothing to act on uses up a step.
    int stepsPerPeriod;
};

void PrintTo(const HistoryCase& c, std::ostream* os)
{
    *os << c.name;
}

// Sets up the old period with three warehouses, one customer and one item whose SERITAKIP is 1.
// The tests then post to the old period, run the year-end transfer and go on in the new database
// with the same customer and item keys.
class SerialYearEndTest : public YearEndFixture
{
protected:
    void SetUp() override
    {
        YearEndFixture::SetUp();
        for (const char* name : {"MERKEZ", "ŞUBE", "DEPO"})
            depots << add(QStringLiteral("DEPO"), {{"DEPOADI", QString::fromUtf8(name)}});
        customer =
            add(QStringLiteral("CARI"), {{"UNVANI", QStringLiteral("ALICI")}, {"TIPREFNO", 1}});
        phone =
            add(QStringLiteral("STOK"), {{"STOKADI", QStringLiteral("TELEFON")}, {"SERITAKIP", 1}});
        // Commits the new rows so that other transactions can see them, while src() stays open for
        // the postings that follow.
        src().commitRetaining();
    }

    // An empty list means that both records agree. Comparing with an empty list, and not just
    // testing for one, makes a failure print the differences.
    QStringList violations(db::Transaction& tr) { return serial_invariant::violations(tr); }

    QVector<int> depots;
    int customer = 0, phone = 0;
};

// The parameter is added in a subclass, so the single consignment test can run on the plain
// fixture without one.
class SerialHistoryYearEndTest : public SerialYearEndTest,
                                 public ::testing::WithParamInterface<HistoryCase>
{
};

} // namespace

// Three units entered at MERKEZ, one goes out on consignment in the old period: the new period
// carries two in stock and the one out with its slip; the customer's return brings that very
// number back, so on hand and the units in stock agree at three.
TEST_F(SerialYearEndTest, UnitsOutOnConsignmentComeBackInTheNewPeriod)
{
    const int a = depots[0];
    Period before(old->db, src(), kOldDay, phone, customer);
    before.enter(a, 3);
    before.consign(QStringLiteral("Ç"), a, 1);
    // The consignment slip names only a count, so the number that went out is read from the table.
    // It is the only unit with a CEVRREFNO here.
    const QStringList out = [&] {
        QStringList numbers;
        for (const QVariantMap& r :
             db::Query::rows(src(), QStringLiteral("SELECT SERINO FROM SERI WHERE CEVRREFNO IS "
                                                   "NOT NULL")))
            numbers << r.value(QStringLiteral("SERINO")).toString();
        return numbers;
    }();
    ASSERT_EQ(out.size(), 1);
    ASSERT_EQ(violations(src()), QStringList());
    // The old period was checked just before, so a disagreement found in the new one comes from
    // the transfer.
    transfer(defaults());

    DirectDatabase target(newPeriodPath());
    EXPECT_EQ(violations(target.tr), QStringList());
    // Numbering starts from 0 again without a clash: in the old period the entry took 1 and the
    // consignment RK 2, so the return here becomes RK 1 beside the carried slip.
    Period after(target.db, target.tr, kNewDay, phone, customer);
    EXPECT_EQ(after.inStock(a).size(), 2);
    EXPECT_EQ(after.consigned(), 1);
    after.consign(QStringLiteral("G"), a, 1);
    EXPECT_EQ(after.inStock(a).size(), 3);
    EXPECT_TRUE(after.inStock(a).contains(out.first()));
    EXPECT_EQ(after.consigned(), 0);
    EXPECT_EQ(violations(target.tr), QStringList());
}

// Runs the same loop of random postings twice, first in the old period and then in the database
// the year-end transfer made from it. Each step draws an action, a warehouse and a small count,
// posts through Period and then checks that units and quantities agree.
TEST_P(SerialHistoryYearEndTest, UnitsAgreeWithQuantitiesAfterEveryStep)
{
    const HistoryCase hc = GetParam();
    QRandomGenerator random(hc.seed);
    // Gives a number from 0 to n - 1. Most results are used as an index, so the branches make sure
    // that the list is not empty before they draw.
    const auto below = [&](int n) {
        return static_cast<int>(random.bounded(static_cast<quint32>(n)));
    };
    const auto anyDepot = [&] { return depots[below(static_cast<int>(depots.size()))]; };
    int accepted = 0, refused = 0;

    // Declared outside the loop because it is filled at the end of the first pass and used in the
    // second.
    std::unique_ptr<DirectDatabase> target;
    for (int half = 0; half < 2; ++half) {
        db::Database& database = half == 0 ? old->db : target->db;
        db::Transaction& tr = half == 0 ? src() : target->tr;
        // The second pass numbers its documents from 10001, well clear of the slips carried over
        // from the first.
        Period p(database, tr, half == 0 ? kOldDay : kNewDay, phone, customer, 10000 * half);
        for (int step = 0; step < hc.stepsPerPeriod; ++step) {
            const int what = below(15);
            std::string told;
            // Runs one posting and sorts the outcome: done, refused, or failed with any other
            // exception. A refusal is not the end of the step, since the check below must hold
            // then too: a refused posting may not leave the records apart.
            const auto run = [&](const std::string& name, const std::function<void()>& work) {
                told = name;
                try {
                    work();
                    ++accepted;
                } catch (const core::RefusalError&) {
                    ++refused;
                    told += " (refused)";
                } catch (const std::exception& e) {
                    ADD_FAILURE() << "seed " << hc.seed << " period " << half << " step " << step
                                  << ": " << name << " failed: " << e.what();
                }
            };
            const int depot = anyDepot();
            const QStringList there = p.inStock(depot);
            const int some = 1 + below(3);
            // Draws 1 to 3 become an entry when the warehouse is empty, as there would be nothing
            // to sell or issue. This also keeps the stock filled.
            if (what == 0 || (what < 4 && there.isEmpty())) {
                run("entry", [&] { p.enter(depot, some); });
            } else if (what == 1) {
                run("purchase", [&] { p.buy(depot, some, below(2) == 0); });
            } else if (what == 2 || what == 3) { // a sale or an exit of numbers there
                QStringList taken;
                // Steps through the list in sevens to mix the picks: with five units and three
                // wanted it takes positions 0, 2 and 4. With seven units every step lands on
                // position 0, so the duplicates are removed afterwards and one number is left.
                for (int i = 0; i < std::min<int>(some, there.size()); ++i)
                    taken << there[i * 7 % there.size()];
                taken.removeDuplicates();
                run(what == 2 ? "sale" : "exit", [&] {
                    if (what == 2)
                        p.sell(depot, taken, below(2) == 0);
                    else
                        p.issue(depot, taken);
                });
            } else if (what == 4) {
                // If both draws give the same warehouse, the next one is taken, and the last wraps
                // round to the first.
                int to = anyDepot();
                if (to == depot)
                    to = depots[(depots.indexOf(depot) + 1) % depots.size()];
                // An empty warehouse still asks for one unit, so the history also tries transfers
                // that the stock does not cover.
                const int count = there.isEmpty() ? 1 : 1 + below(static_cast<int>(there.size()));
                run("transfer", [&] { p.transfer(depot, to, count); });
            } else if (what == 5 && !there.isEmpty()) {
                run("consignment out", [&] {
                    p.consign(QStringLiteral("Ç"), depot,
                              1 + below(static_cast<int>(there.size())));
                });
            } else if (what == 6 && p.consigned() > 0) {
                run("consignment back",
                    [&] { p.consign(QStringLiteral("G"), depot, 1 + below(p.consigned())); });
            } else if ((what == 7 || what == 8) && !p.trades_.isEmpty()) {
                // A trade document lowered, or moved to another warehouse holding its units.
                Period::Trade& t = p.trades_[below(static_cast<int>(p.trades_.size()))];
                // Works on a copy. The recorded document is replaced only after the save went
                // through, so a skipped or refused change leaves it as it is stored.
                trade::IrsFatDocument changed = t.doc;
                const int quantity = changed.lines[0].MIKTAR.toDouble() > 0
                                         ? static_cast<int>(changed.lines[0].MIKTAR.toDouble())
                                         : 0;
                // Draw 7 lowers the quantity by one, stopping at 0, and draw 8 changes the
                // warehouse. A sale is moved only to a different warehouse with at least as many
                // units as it sold; a purchase may go to any.
                if (what == 7) {
                    changed.lines[0].MIKTAR = std::max(0, quantity - 1);
                } else {
                    changed.header.DEPOREFNO = depot;
                    if (t.kind == serial::Kind::Sales &&
                        (depot == t.doc.header.DEPOREFNO || there.size() < quantity))
                        continue;
                }
                run(what == 7 ? "trade lowered" : "trade moved", [&] {
                    changed.header = p.trades().save(changed);
                    t.doc = changed;
                });
            } else if (what == 9 && !p.slips_.isEmpty()) {
                // A slip lowered, its warehouse changed or, for a transfer, its quantity raised.
                const auto [refNo, kind] = p.slips_[below(static_cast<int>(p.slips_.size()))];
                // Only key and kind were recorded, so the slip is loaded as it is stored now.
                std::optional<stock::DepoHrkDocument> stored = p.slips().load(refNo);
                if (!stored || stored->lines.isEmpty())
                    continue;
                const int quantity = static_cast<int>(stored->lines[0].MIKTAR.toDouble());
                // A 0 lowers any slip by one, and a 1 raises a transfer by one. The other draws
                // change the warehouse: the target of an entry or transfer, the source of an exit.
                // A transfer may not end where it starts, and an exit needs enough units in its
                // new warehouse; otherwise the step is skipped.
                const int how = below(3);
                if (how == 0)
                    stored->lines[0].MIKTAR = std::max(0, quantity - 1);
                else if (how == 1 && kind == DocKind::DepoSevk)
                    stored->lines[0].MIKTAR = quantity + 1;
                else if (kind == DocKind::DepoGiris)
                    stored->header.HEDEFDEPO = depot;
                else if (kind == DocKind::DepoSevk && depot != stored->header.KAYNAKDEPO)
                    stored->header.HEDEFDEPO = depot;
                else if (kind == DocKind::DepoCikis && depot != stored->header.KAYNAKDEPO &&
                         there.size() >= quantity)
                    stored->header.KAYNAKDEPO = depot;
                else
                    continue;
                run("slip changed", [&] { p.slips().save(*stored); });
            } else if (what == 10 && !p.slips_.isEmpty()) {
                const int i = below(static_cast<int>(p.slips_.size()));
                // The entry leaves the list only after the posting removed the slip, so a refused
                // delete keeps it available for later steps. Trades and consignments are handled
                // the same way.
                run("slip deleted", [&] {
                    p.slips().remove(p.slips_[i].first, p.slips_[i].second);
                    p.slips_.removeAt(i);
                });
            } else if (what == 11 && !p.trades_.isEmpty()) {
                const int i = below(static_cast<int>(p.trades_.size()));
                run("trade deleted", [&] {
                    p.trades().remove(p.trades_[i].doc.header.REFNO, p.trades_[i].doc.windowKind);
                    p.trades_.removeAt(i);
                });
            } else if (what == 13 && there.size() >= 2) {
                // Takes the first two or three numbers, which mergeSales needs to fill both
                // waybills.
                run("merge",
                    [&] { p.mergeSales(depot, there.mid(0, std::min<int>(3, there.size()))); });
            } else if (what == 14 && !p.merged_.isEmpty()) {
                run("merge undone",
                    [&] { p.undoMerge(below(static_cast<int>(p.merged_.size()))); });
            } else if (what == 12 && !p.consignments_.isEmpty()) {
                const int i = below(static_cast<int>(p.consignments_.size()));
                run("consignment deleted", [&] {
                    trade::Consignment::remove(tr, p.consignments_[i]);
                    p.consignments_.removeAt(i);
                });
            } else {
                // Nothing fitted the draw, such as undoing a merge when there is none. Nothing was
                // posted, so the step is neither counted nor checked.
                continue;
            }
            // Stops at the first unexpected exception, because later steps would build on a broken
            // history and hide its cause.
            if (HasFailure())
                return;
            ASSERT_EQ(violations(tr), QStringList())
                << "seed " << hc.seed << " period " << half << " step " << step << ": " << told;
        }
        if (half == 0) {
            // The transfer comes before the new database is opened, and the new period is checked
            // before its first posting, so an error of the transfer is not blamed on a later step.
            transfer(defaults());
            target = std::make_unique<DirectDatabase>(newPeriodPath());
            ASSERT_EQ(violations(target->tr), QStringList())
                << "seed " << hc.seed << " after the year-end transfer";
        }
    }
    // The history did post: most steps went through.
    EXPECT_GT(accepted, 2 * refused) << "seed " << hc.seed;
}

// Three fixed seeds with 80 draws in each period, so 160 draws for a case. The name gives the
// seed, which makes a failing history easy to run again.
INSTANTIATE_TEST_SUITE_P(Histories, SerialHistoryYearEndTest,
                         ::testing::Values(HistoryCase{"Seed11", 11, 80},
                                           HistoryCase{"Seed2024", 2024, 80},
                                           HistoryCase{"Seed777", 777, 80}),
                         [](const ::testing::TestParamInfo<HistoryCase>& i) {
                             return std::string(i.param.name);
                         });
