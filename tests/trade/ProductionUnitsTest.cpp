// A production has no serial window: the serial-tracked materials it uses take the numbered
// units in stock at its source warehouse, the oldest first, in its own save. SN1-SN3 entered at
// MERKEZ, a table made of two phones: SN1 and SN2 leave with the production, so a sale typing
// them is refused; the production made of one gives SN2 back, its delete gives both back. One
// using more phones than MERKEZ holds numbered is refused naming the stock and the warehouse.
// Both production stores (the production result and the non-standard production) alike.
#include "SerialStockFixture.h"
#include "core/Session.h"
#include "stock/NonStandardProduction.h"
#include "stock/ProductionOrder.h"
#include "stock/ProductionRecipe.h"
#include "stock/ProductionResult.h"
#include "stock/SerialGuards.h"
#include "stock/SerialKind.h"
#include "stock/SerialNumbers.h"
#include "support/RefusalText.h"
#include "support/SerialInvariant.h"
#include "trade/IrsFatPosting.h"

#include <gtest/gtest.h>

namespace {

using stock::DocKind;

struct Store
{
    const char* name;
    serial::Kind kind;
    const char* unitsOf; // how the shortage refusal names the production's units
    const char* series;  // the series the test numbers it under
    const char* title;   // how a refusal names it after its number
};

void PrintTo(const Store& s, std::ostream* os)
{
    *os << s.name;
}

class ProductionUnitsTest : public serial_test::SerialStockFixture,
                            public ::testing::WithParamInterface<Store>
{
protected:
    void SetUp() override
    {
        core::resetSession();
        core::session().UserName = QStringLiteral("ADMIN");
        SerialStockFixture::SetUp();
        db::Transaction& tr = db.tr();
        table = trade_build::stock(tr, QStringLiteral("MASA"), QStringLiteral("M1"), vat, vat);
        stock::Recipe r;
        r.STOKREFNO = table;
        r.URETIMMIKTARI = 1;
        r.lines = {{1, phone, 1, {}, {}, {}}};
        recipe = stock::RecipeStore(tr).save(r);
        tr.commit();
    }
    void TearDown() override { core::resetSession(); }

    bool result() const { return GetParam().kind == serial::Kind::ProductionResult; }

    // One table made at C of `phones` phones taken from `source`; returns its key.
    int produce(int phones, int source)
    {
        db::Transaction& tr = db.tr();
        if (result()) {
            stock::ProductionOrderDoc o;
            o.EVRAKSERI = QStringLiteral("US");
            o.EVRAKNO = ++number;
            o.TARIH = posting_test::kDay;
            o.lines = {{recipe, table, phones}};
            stock::ProductionResultDoc d;
            d.header.SEVKREFNO = stock::ProductionOrderStore(tr).save(o);
            d.header.EVRTARIHI = posting_test::kDay;
            d.header.EVRSERI = QStringLiteral("SF");
            d.header.EVRNO = ++number;
            d.header.DEPOREFNO = c;
            d.header.KAYNAKDEPO = source;
            stock::ProductionResultStore store(tr);
            d.lines = store.orderLines(d.header.SEVKREFNO);
            return store.save(d);
        }
        stock::DuretimDoc d;
        d.header.TARIH = posting_test::kDay;
        d.header.EVRSERI = QStringLiteral("SD");
        d.header.EVRNO = ++number;
        d.header.KAYNAKDEPO = source;
        d.header.HEDEFDEPO = c;
        d.products = {{table, 1, {}, {}, {}}};
        stock::DuretimMaterial m;
        m.URREFNO = table;
        m.STKREFNO = phone;
        m.MIKTAR = phones;
        d.materials = {m};
        return stock::NonStandardProductionStore(tr).save(d);
    }

    // The stored production now uses `phones` phones from `source`.
    void change(int key, int phones, int source)
    {
        db::Transaction& tr = db.tr();
        if (result()) {
            stock::ProductionResultStore store(tr);
            stock::ProductionResultDoc d = *store.load(key);
            d.lines[0].SEVKMIKTAR = phones;
            d.header.KAYNAKDEPO = source;
            store.save(d);
            return;
        }
        stock::NonStandardProductionStore store(tr);
        stock::DuretimDoc d = *store.load(key);
        d.materials[0].MIKTAR = phones;
        d.header.KAYNAKDEPO = source;
        store.save(d);
    }

    void remove(int key)
    {
        if (result())
            stock::ProductionResultStore(db.tr()).remove(key);
        else
            stock::NonStandardProductionStore(db.tr()).remove(key);
    }

    // The numbers the production issued.
    QStringList issuedBy(int key)
    {
        QStringList numbers;
        for (const QVariantMap& r : db::Query::rows(
                 db.tr(),
                 QStringLiteral("SELECT SERINO FROM SERI WHERE CEVRTIPI = :K AND CEVRREFNO = :R "
                                "ORDER BY SERINO"),
                 {{QStringLiteral("K"), serial::kindText(GetParam().kind)},
                  {QStringLiteral("R"), key}}))
            numbers << r.value(QStringLiteral("SERINO")).toString();
        return numbers;
    }

    // Every unit and every stock row, to see that a refusal wrote nothing.
    QStringList snapshot()
    {
        QStringList rows;
        for (const QVariantMap& r : db::Query::rows(
                 db.tr(), QStringLiteral("SELECT REFNO, SERINO, DEPO, CEVRTIPI, CEVRREFNO FROM "
                                         "SERI ORDER BY REFNO")))
            rows << QStringLiteral("%1|%2|%3|%4|%5")
                        .arg(r.value(QStringLiteral("REFNO")).toString(),
                             r.value(QStringLiteral("SERINO")).toString(),
                             r.value(QStringLiteral("DEPO")).toString(),
                             r.value(QStringLiteral("CEVRTIPI")).toString(),
                             r.value(QStringLiteral("CEVRREFNO")).toString());
        rows << db::Query::scalar(db.tr(), QStringLiteral("SELECT COUNT(*) FROM STKHAREKET"))
                    .toString();
        return rows;
    }

    int table = 0, recipe = 0;
};

const QStringList kThree{QStringLiteral("SN1"), QStringLiteral("SN2"), QStringLiteral("SN3")};

} // namespace

// Two phones used at MERKEZ: SN1 and SN2 leave with the production, SN3 stays. A sale of three
// from MERKEZ is saved waiting for its numbers, and its window takes SN3 but refuses SN1 and
// SN2. The production deleted, all three are in stock again.
TEST_P(ProductionUnitsTest, TheMaterialsTakeTheOldestUnitsAndADeleteGivesThemBack)
{
    enter(a, kThree);
    const int made = produce(2, a);
    db.tr().commit();
    EXPECT_EQ(inStock(a), QStringList{QStringLiteral("SN3")});
    EXPECT_EQ(issuedBy(made), (QStringList{QStringLiteral("SN1"), QStringLiteral("SN2")}));
    EXPECT_EQ(serial_invariant::awaitingViolations(db.tr()), QStringList());
    // The number's history shows the production it left with, as the production names itself.
    const QVector<stock::SerialHistoryLine> history =
        stock::serialHistory(db.tr(), QStringLiteral("SN1"));
    ASSERT_EQ(history.size(), 2);
    EXPECT_EQ(history[1].EVRAKTIPI, serial::kindText(GetParam().kind));
    EXPECT_EQ(history[1].EVRAKTARIHI, posting_test::kDay);
    EXPECT_EQ(history[1].EVRAKSERI, QString::fromUtf8(GetParam().series));
    EXPECT_EQ(history[1].EVRAKNO.toInt(), number.load());
    EXPECT_EQ(serial::issuerName(db.tr(), GetParam().kind, made),
              QStringLiteral("%1 %2 NOLU %3")
                  .arg(QString::fromUtf8(GetParam().series))
                  .arg(number.load())
                  .arg(QString::fromUtf8(GetParam().title)));

    trade::IrsFatPosting trade(db.tr(), {}, 0);
    trade::IrsFatDocument sold;
    sold.windowKind = DocKind::SatisFaturasi;
    sold.header.CARIREFNO = customer;
    sold.header.DEPOREFNO = a;
    sold.header.FATTARIHI = posting_test::kDay;
    sold.header.VADTAR = posting_test::kDay;
    sold.header.FATSERI = QStringLiteral("S");
    sold.header.FATNO = ++number;
    sold.lines = {posting_test::line(phone, 3, 150)};
    sold.header = trade.save(sold);
    db.tr().commit();
    {
        stock::SerialEntry e(db.db(), serial::Kind::Sales, sold.header.REFNO, a);
        e.open({{phone, QStringLiteral("TELEFON"), 3, true}});
        EXPECT_EQ(refusalText(e.setSerial(0, QStringLiteral("SN1"))), serial::notInStockMessage());
        EXPECT_EQ(refusalText(e.setSerial(1, QStringLiteral("SN2"))), serial::notInStockMessage());
        EXPECT_EQ(refusalText(e.setSerial(2, QStringLiteral("SN3"))), QString());
    }

    EXPECT_EQ(refusalOf([&] { remove(made); }), QString());
    db.tr().commit();
    EXPECT_EQ(inStock(a), kThree);
    EXPECT_EQ(issuedBy(made), QStringList());
    EXPECT_EQ(serial_invariant::awaitingViolations(db.tr()), QStringList());
}

// Its changes: made of one phone it gives back the newest (SN2); moved to ŞUBE it gives SN1
// back and takes SN4 there; made of two at ŞUBE, which holds one numbered phone, it is refused
// and keeps what it had.
TEST_P(ProductionUnitsTest, ItsUnitsFollowItsQuantityAndWarehouse)
{
    enter(a, kThree);
    enter(b, {QStringLiteral("SN4")});
    const int made = produce(2, a);
    db.tr().commit();

    change(made, 1, a);
    db.tr().commit();
    EXPECT_EQ(issuedBy(made), QStringList{QStringLiteral("SN1")});
    EXPECT_EQ(inStock(a), (QStringList{QStringLiteral("SN2"), QStringLiteral("SN3")}));

    change(made, 1, b);
    db.tr().commit();
    EXPECT_EQ(issuedBy(made), QStringList{QStringLiteral("SN4")});
    EXPECT_EQ(inStock(a), kThree);
    EXPECT_EQ(inStock(b), QStringList());
    EXPECT_EQ(serial_invariant::awaitingViolations(db.tr()), QStringList());

    const QStringList before = snapshot();
    EXPECT_EQ(refusalOf([&] { change(made, 2, b); }),
              serial::unitsShortMessage(QStringLiteral("ŞUBE"), QStringLiteral("TELEFON"),
                                        QString::fromUtf8(GetParam().unitsOf), 1));
    EXPECT_EQ(snapshot(), before);
}

// A warehouse holds one numbered phone: MERKEZ nothing more, ŞUBE one more whose number an
// entry still awaits. At either a production of two is refused naming the stock and the
// warehouse, and nothing is written; one of one takes SN1.
TEST_P(ProductionUnitsTest, MoreThanTheWarehouseHoldsNumberedIsRefused)
{
    const struct
    {
        const char* name;
        int depot;
        const char* depotName;
        bool awaited;
    } cases[] = {{"none awaited", a, "MERKEZ", false}, {"one more awaited", b, "ŞUBE", true}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        enter(k.depot, {QStringLiteral("SN1")});
        if (k.awaited)
            stock::DepoHrkPosting(db.tr(), false).save(slip(DocKind::DepoGiris, 0, k.depot, 1));
        db.tr().commit();
        const QStringList before = snapshot();
        EXPECT_EQ(refusalOf([&] { produce(2, k.depot); }),
                  serial::unitsShortMessage(QString::fromUtf8(k.depotName),
                                            QStringLiteral("TELEFON"),
                                            QString::fromUtf8(GetParam().unitsOf), 1));
        EXPECT_EQ(snapshot(), before);

        const int made = produce(1, k.depot);
        db.tr().commit();
        EXPECT_EQ(issuedBy(made), QStringList{QStringLiteral("SN1")});
        EXPECT_EQ(serial_invariant::awaitingViolations(db.tr()), QStringList());
    }
}

// SN1 left with the production and a later entry brought SN1 in again: giving the first SN1 back
// would put the number in stock twice, so the production is neither deleted nor moved to ŞUBE,
// and stays as it was.
TEST_P(ProductionUnitsTest, AUnitWhoseNumberCameBackStaysIssued)
{
    enter(a, {QStringLiteral("SN1")});
    const int made = produce(1, a);
    db.tr().commit();
    const int again = enter(a, {QStringLiteral("SN1")});
    db.tr().commit();
    const QString entry = serial::issuerName(db.tr(), serial::Kind::Entry, again);
    const QStringList before = snapshot();
    EXPECT_EQ(refusalOf([&] { remove(made); }),
              serial::cameBackMessage(QStringLiteral("SN1"), entry, true));
    EXPECT_EQ(snapshot(), before);
    EXPECT_EQ(refusalOf([&] { change(made, 1, b); }),
              serial::cameBackMessage(QStringLiteral("SN1"), entry, false));
    EXPECT_EQ(snapshot(), before);
    EXPECT_EQ(issuedBy(made), QStringList{QStringLiteral("SN1")});
}

INSTANTIATE_TEST_SUITE_P(
    Stores, ProductionUnitsTest,
    ::testing::Values(Store{"ProductionResult", serial::Kind::ProductionResult, "SONUÇ FİŞİNİN",
                            "SF", "SONUÇ FİŞİ"},
                      Store{"NonStandardProduction", serial::Kind::NonStandardProduction,
                            "ÜRETİMİN", "SD", "ÜRETİM"}),
    [](const ::testing::TestParamInfo<Store>& info) { return std::string(info.param.name); });
