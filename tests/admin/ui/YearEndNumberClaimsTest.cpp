// The year-end transfer's numbered documents in the new period: every document it carries
// holds its number as a saved one does, so a clerk's document of a carried number is refused
// there, the table of taken numbers is what a refill from the stored documents makes, and the
// update's check finds no number two documents share.
#include "admin/YearEndFixture.h"
#include "core/DocumentNumberClaims.h"
#include "db/DbError.h"
#include "db/Query.h"
#include "stock/DepoHrkPosting.h"
#include "trade/Consignment.h"

#include <functional>

namespace {

const QDate kDay(2011, 3, 1);
const QDate kNewDay(2012, 1, 5);

// The claims of a period in a fixed order, as "table|kind|series|number", with "|document"
// when asked.
QStringList claims(db::Transaction& tr, bool withDocument = true)
{
    QStringList out;
    for (const QVariantMap& r : db::Query::rows(
             tr, QStringLiteral("select TABLO, TURU, SERI, cast(EVRAKNO as integer) as "
                                "NUM, EVRAKREFNO from EVRAKNUMARA order by 1, 2, 3, 4, 5")))
        out << QStringLiteral("%1|%2|%3|%4")
                       .arg(r.value("TABLO").toString().trimmed(), r.value("TURU").toString(),
                            r.value("SERI").toString(), r.value("NUM").toString()) +
                   (withDocument ? QLatin1Char('|') + r.value("EVRAKREFNO").toString() : QString());
    return out;
}

class YearEndNumberClaimsTest : public YearEndFixture
{
protected:
    // An old period whose transfer carries every numbered kind it carries at all: a stock on
    // hand in two warehouses (a carry-over entry each), consignment exits and entries, a
    // cheque and a note held.
    void seed()
    {
        d1 = add("DEPO", {{"DEPOADI", QStringLiteral("MERKEZ")}});
        d2 = add("DEPO", {{"DEPOADI", QStringLiteral("ŞUBE")}});
        account = add("CARI", {{"UNVANI", QStringLiteral("MÜŞTERİ")}, {"TIPREFNO", 1}});
        stock = add("STOK", {{"STOKADI", QStringLiteral("A VİDA")}});
        move(QStringLiteral("G"), QStringLiteral("Alış Faturası"), d1, 0, stock, 10, 5, kDay, 1);
        move(QStringLiteral("G"), QStringLiteral("Alış Faturası"), d2, 0, stock, 4, 5, kDay, 2);
        add("KONSINYE", {{"TARIH", kDay},
                         {"EVRSERI", QStringLiteral("K")},
                         {"EVRNO", 2},
                         {"TIPI", QStringLiteral("Ç")},
                         {"KAYNAKDEPO", d1},
                         {"CARIREFNO", account}});
        add("KONSINYE", {{"TARIH", kDay},
                         {"EVRSERI", QStringLiteral("K")},
                         {"EVRNO", 2},
                         {"TIPI", QStringLiteral("G")},
                         {"HEDEFDEPO", d1},
                         {"CARIREFNO", account}});
        add("CEKV2", {{"CEKNO", QStringLiteral("Ç-1")},
                      {"TUTAR", 100},
                      {"VADTARIHI", QDate(2012, 2, 1)},
                      {"POZISYON", QStringLiteral("Portföyde")},
                      {"CARIREFNO", account}});
        add("SENETV2", {{"SENETNO", QStringLiteral("S-1")},
                        {"TUTAR", 50},
                        {"VADTARIHI", QDate(2012, 2, 1)},
                        {"POZISYON", QStringLiteral("Portföyde")},
                        {"CARIREFNO", account}});
    }

    void transferAll()
    {
        seed();
        ravon::YearEndOptions o = defaults();
        o.stockOption = 2;
        transfer(o);
    }

    int d1 = 0;
    int d2 = 0;
    int account = 0;
    int stock = 0;
};

// A clerk's save of one carried number in the new period.
struct CarriedNumber
{
    const char* name;
    std::function<void(db::Transaction&, int depot, int stock)> save;
};

void PrintTo(const CarriedNumber& c, std::ostream* os)
{
    *os << c.name;
}

void saveWarehouseEntry(db::Transaction& tr, int depot, int stock)
{
    stock::DepoHrkDocument doc;
    doc.kind = stock::DocKind::DepoGiris;
    doc.header.EVRAKSERI = QStringLiteral("D");
    doc.header.EVRAKNO = depot;
    doc.header.EVRAKTARIHI = kNewDay;
    doc.header.HEDEFDEPO = depot;
    stock::DepoHrkLine l;
    l.STOKREFNO = stock;
    l.MIKTAR = 1;
    doc.lines << l;
    stock::DepoHrkPosting(tr, false).save(doc);
}

void saveConsignment(db::Transaction& tr, const QString& tipi, int depot, int stock)
{
    trade::ConsignmentSlip slip;
    slip.TARIH = kNewDay;
    slip.EVRSERI = QStringLiteral("K");
    slip.EVRNO = 2;
    slip.TIPI = tipi;
    (tipi == QStringLiteral("Ç") ? slip.KAYNAKDEPO : slip.HEDEFDEPO) = depot;
    trade::Consignment::save(tr, slip, {{stock, db::Decimal(1)}});
}

class CarriedNumberRefused : public YearEndNumberClaimsTest,
                             public ::testing::WithParamInterface<CarriedNumber>
{
};

} // namespace

TEST_F(YearEndNumberClaimsTest, EveryCarriedDocumentHoldsItsNumber)
{
    transferAll();
    DirectDatabase target(newPeriodPath());
    // The carry-over entries by their warehouse, both consignment slips; the carried cheque's
    // bordereau ("DVR") and the note's (no number) hold none, as in the old period.
    EXPECT_EQ(claims(target.tr, false),
              (QStringList{QStringLiteral("DEPOHRK|G|D|%1").arg(d1),
                           QStringLiteral("DEPOHRK|G|D|%1").arg(d2),
                           QStringLiteral("KONSINYE|G|K|2"), QStringLiteral("KONSINYE|Ç|K|2")}));
    const QStringList carried = claims(target.tr);
    // The same claims a refill makes from the stored documents: nothing carried is left out,
    // whatever kind the transfer writes.
    core::refillDocumentNumbers(target.tr);
    EXPECT_EQ(claims(target.tr), carried);
    EXPECT_TRUE(core::sharedDocumentNumbers(target.tr).isEmpty());
    target.tr.rollback();
}

TEST_P(CarriedNumberRefused, AClerksDocumentOfTheNumberIsRefused)
{
    transferAll();
    DirectDatabase target(newPeriodPath());
    const QStringList before = claims(target.tr);
    for (const int depot : {d1, d2})
        EXPECT_THROW(GetParam().save(target.tr, depot, stock), core::DocumentNumberTaken) << depot;
    // Nothing of the refused saves stays, and the carried numbers still hold one document each.
    EXPECT_EQ(claims(target.tr), before);
    EXPECT_TRUE(core::sharedDocumentNumbers(target.tr).isEmpty());
    EXPECT_NO_THROW(core::refillDocumentNumbers(target.tr));
    target.tr.rollback();
}

INSTANTIATE_TEST_SUITE_P(
    EveryCarriedKind, CarriedNumberRefused,
    ::testing::Values(CarriedNumber{"WarehouseCarryOverEntry", saveWarehouseEntry},
                      CarriedNumber{"ConsignmentExit",
                                    [](db::Transaction& tr, int depot, int stock) {
                                        saveConsignment(tr, QStringLiteral("Ç"), depot, stock);
                                    }},
                      CarriedNumber{"ConsignmentEntry",
                                    [](db::Transaction& tr, int depot, int stock) {
                                        saveConsignment(tr, QStringLiteral("G"), depot, stock);
                                    }}),
    [](const ::testing::TestParamInfo<CarriedNumber>& info) {
        return std::string(info.param.name);
    });
