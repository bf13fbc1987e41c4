// Two clerks post the serial-tracked phone at the same moment: the second clerk's save comes
// while the first clerk's unit of work is still open. The postings of one serial-tracked stock
// take turns, so the second is told in Turkish that the other clerk is saving and writes
// nothing, never refused in the engine's words nor let through on what the first is changing;
// once the first has committed, the records agree and the second clerk saves again on what the
// first left. Each state is checked with the plain-SQL reading of the two records.
#include "SerialStockFixture.h"
#include "core/Session.h"
#include "db/Database.h"
#include "db/DbError.h"
#include "db/ErrorText.h"
#include "stock/DepoHrkPosting.h"
#include "stock/NonStandardProduction.h"
#include "stock/ProductionOrder.h"
#include "stock/ProductionRecipe.h"
#include "stock/ProductionResult.h"
#include "stock/SerialNumbers.h"
#include "support/SerialInvariant.h"
#include "support/TableRows.h"
#include "trade/Consignment.h"
#include "trade/IrsFatPosting.h"

#include <functional>
#include <memory>

#include <gtest/gtest.h>

namespace {

using stock::DocKind;

class SerialClerksTest : public serial_test::SerialStockFixture
{
public:
    // What the cases below do through the fixture.
    using SerialStockFixture::a;
    using SerialStockFixture::b;
    using SerialStockFixture::db;
    using SerialStockFixture::enter;
    using SerialStockFixture::typeSerials;

protected:
    void SetUp() override
    {
        core::resetSession();
        core::session().UserName = QStringLiteral("ADMIN"); // a logged-in session
        SerialStockFixture::SetUp();
        other.attach(db.params());
        otherTr = std::make_unique<db::Transaction>(other);
    }
    void TearDown() override
    {
        otherTr.reset();
        other.detach();
        core::resetSession();
    }

public:
    using SerialStockFixture::consignment; // the cases of the table call it
    // The set made out of one phone (made the first time it is needed).
    int set()
    {
        if (!setStock) {
            setStock =
                trade_build::stock(db.tr(), QStringLiteral("SET"), QStringLiteral("S1"), vat, vat);
            db.tr().commit();
        }
        return setStock;
    }

    // A production of a set out of one phone, its phone taken from the warehouse.
    int production(db::Transaction& tr, int depot)
    {
        if (!order) {
            stock::Recipe r;
            r.STOKREFNO = set();
            r.URETIMMIKTARI = 1;
            r.lines = {{1, phone, 1, {}, {}, {}}};
            const int recipe = stock::RecipeStore(db.tr()).save(r);
            stock::ProductionOrderDoc o;
            o.EVRAKSERI = QStringLiteral("US");
            o.EVRAKNO = ++number;
            o.TARIH = posting_test::kDay;
            o.lines = {{recipe, set(), 1}};
            order = stock::ProductionOrderStore(db.tr()).save(o);
            db.tr().commit();
        }
        stock::ProductionResultDoc d;
        d.header.EVRTARIHI = posting_test::kDay;
        d.header.EVRSERI = QStringLiteral("SF");
        d.header.EVRNO = ++number;
        d.header.SEVKREFNO = order;
        d.header.DEPOREFNO = depot;
        d.header.KAYNAKDEPO = depot;
        d.lines = stock::ProductionResultStore(tr).orderLines(order);
        return stock::ProductionResultStore(tr).save(d);
    }

    // A production outside the recipes: a set out of one phone of the warehouse.
    int nonStandard(db::Transaction& tr, int depot)
    {
        stock::DuretimDoc d;
        d.header.TARIH = posting_test::kDay;
        d.header.EVRSERI = QStringLiteral("SD");
        d.header.EVRNO = ++number;
        d.header.KAYNAKDEPO = depot;
        d.header.HEDEFDEPO = depot;
        d.products = {{set(), db::Decimal(1), {}, {}, {}}};
        d.materials = {{set(), phone, db::Decimal(1), db::Decimal(100), {}, {}, {}}};
        return stock::NonStandardProductionStore(tr).save(d);
    }

    int transfer(db::Transaction& tr, int from, int to, int quantity)
    {
        return stock::DepoHrkPosting(tr, false).save(slip(DocKind::DepoSevk, from, to, quantity));
    }

    // A purchase invoice of the phone into the warehouse, its numbers not typed yet.
    int purchase(int depot, int quantity)
    {
        trade::IrsFatDocument d;
        d.windowKind = DocKind::AlisFaturasi;
        d.header.CARIREFNO = customer;
        d.header.DEPOREFNO = depot;
        d.header.FATTARIHI = posting_test::kDay;
        d.header.VADTAR = posting_test::kDay;
        d.header.FATSERI = QStringLiteral("A");
        d.header.FATNO = ++number;
        d.lines = {posting_test::line(phone, quantity, 150)};
        return trade::IrsFatPosting(db.tr(), {}, 0).save(d).REFNO;
    }

protected:
    // The committed rows of the tables a posting of the phone writes, as text.
    QStringList committedRows()
    {
        db::Transaction tr(db.db());
        const QStringList out = testrows::rowsAsText(
            tr, {QStringLiteral("STKHAREKET"), QStringLiteral("SERI"), QStringLiteral("KONSINYE"),
                 QStringLiteral("DEPOHRK"), QStringLiteral("IRSFAT")});
        tr.commit();
        return out;
    }

    QStringList violations() { return serial_invariant::awaitingViolations(db.tr()); }

    int setStock = 0;   // the set, made when first needed
    int order = 0;      // the production order of the set, made when first needed
    db::Database other; // the second clerk's attachment
    std::unique_ptr<db::Transaction> otherTr;
};

// What a clerk's save came to: "" done, else what the clerk was told (a DbError that is not
// another clerk's save held at that moment is told with the engine's own words after "ENGINE:").
QString outcome(const std::function<void()>& save)
{
    try {
        save();
    } catch (const core::RefusalError& e) {
        return e.message();
    } catch (const db::DbError& e) {
        if (!e.isLockConflict())
            return QStringLiteral("ENGINE: ") + e.engineText();
        return e.message();
    }
    return QString();
}

struct Overlap
{
    const char* name;
    // What stands before the clerks meet (on the first clerk's attachment, committed).
    std::function<void(SerialClerksTest&, QVector<int>&)> before;
    // The first clerk's posting, its unit of work still open when the second saves.
    std::function<void(SerialClerksTest&, db::Transaction&, const QVector<int>&)> first;
    // The second clerk's save.
    std::function<void(SerialClerksTest&, const QVector<int>&)> second;
};

class SerialClerksOverlapTest : public SerialClerksTest,
                                public ::testing::WithParamInterface<Overlap>
{
};

void PrintTo(const Overlap& o, std::ostream* os)
{
    *os << o.name;
}

} // namespace

TEST_P(SerialClerksOverlapTest, TheLaterSaveWaitsItsTurn)
{
    const Overlap& o = GetParam();
    QVector<int> keys;
    o.before(*this, keys);
    db.tr().commit();
    ASSERT_EQ(violations(), QStringList());

    {
        db::TransactionScope firstWork(*otherTr);
        o.first(*this, *otherTr, keys);
        const QStringList rows = committedRows();
        const QString during = outcome([&] { o.second(*this, keys); });
        EXPECT_EQ(during, db::concurrentSaveText());
        EXPECT_EQ(committedRows(), rows) << "the second clerk's save wrote";
        firstWork.commit();
        otherTr->commit();
        // Had both gone through, the records would have to agree on what the two left.
        if (during.isEmpty()) {
            EXPECT_EQ(violations(), QStringList()) << "after both clerks' saves";
        }
    }
    // Saved again on what the first clerk left, it goes through or is refused in Turkish.
    db.tr().commit();
    const QString again = outcome([&] { o.second(*this, keys); });
    EXPECT_FALSE(again.startsWith(QStringLiteral("ENGINE:"))) << again.toStdString();
    db.tr().commit();
    EXPECT_EQ(violations(), QStringList()) << "after the second clerk's save";
}

INSTANTIATE_TEST_SUITE_P(
    Overlaps, SerialClerksOverlapTest,
    ::testing::Values(
        // The slip going gives SN1 back to stock at A; the return would bring SN1 back to B from
        // the customer who still has it as far as the return reads.
        Overlap{"ASlipOutDeletedWhileAReturnComesBack",
                [](SerialClerksTest& t, QVector<int>& keys) {
                    t.enter(t.a, {QStringLiteral("SN1")});
                    keys << t.consignment(t.db.tr(), QStringLiteral("Ç"), t.a, 1);
                },
                [](SerialClerksTest&, db::Transaction& tr, const QVector<int>& keys) {
                    trade::Consignment::remove(tr, keys[0]);
                },
                [](SerialClerksTest& t, const QVector<int>&) {
                    t.consignment(t.db.tr(), QStringLiteral("G"), t.b, 1);
                }},
        // The transfer takes the purchase's goods from A to B before their number is typed;
        // the purchase's window, reading A as it was, would leave SN1 at A.
        Overlap{"ATransferWhileThePurchasesWindowTypesItsNumber",
                [](SerialClerksTest& t, QVector<int>& keys) { keys << t.purchase(t.a, 1); },
                [](SerialClerksTest& t, db::Transaction& tr, const QVector<int>&) {
                    t.transfer(tr, t.a, t.b, 1);
                },
                [](SerialClerksTest& t, const QVector<int>& keys) {
                    t.typeSerials(serial::Kind::Purchase, keys[0], t.a, {QStringLiteral("SN1")});
                }},
        // A production records no units, but the phone it uses up counts in the quantities the
        // transfer's watch reads before and after it writes: it takes its turn too.
        Overlap{
            "AProductionWhileATransferMovesThePhone",
            [](SerialClerksTest& t, QVector<int>&) {
                t.enter(t.a, {QStringLiteral("SN1"), QStringLiteral("SN2")});
            },
            [](SerialClerksTest& t, db::Transaction& tr, const QVector<int>&) {
                t.production(tr, t.a);
            },
            [](SerialClerksTest& t, const QVector<int>&) { t.transfer(t.db.tr(), t.a, t.b, 1); }},
        // So does a production outside the recipes.
        Overlap{
            "ANonStandardProductionWhileATransferMovesThePhone",
            [](SerialClerksTest& t, QVector<int>&) {
                t.enter(t.a, {QStringLiteral("SN1"), QStringLiteral("SN2")});
            },
            [](SerialClerksTest& t, db::Transaction& tr, const QVector<int>&) {
                t.nonStandard(tr, t.a);
            },
            [](SerialClerksTest& t, const QVector<int>&) { t.transfer(t.db.tr(), t.a, t.b, 1); }}),
    [](const ::testing::TestParamInfo<Overlap>& i) { return std::string(i.param.name); });
