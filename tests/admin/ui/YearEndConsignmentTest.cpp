// A consignment partly returned in the old period goes on whole into the new one, for every
// stock option: what the customer holds out, the analysis and stock on hand read as they did
// (with no balances carried, nothing of the consignment changes a balance), and acting on the
// carried slips in the new period cannot bring back more than the customer holds.
#include "admin/YearEndFixture.h"
#include "core/Refusal.h"
#include "stock/DepoHrkPosting.h"
#include "stock/StockKinds.h"
#include "stock/StockOnHand.h"
#include "support/SerialInvariant.h"
#include "trade/Consignment.h"

#include <ostream>

namespace {

struct OptionCase
{
    const char* name;
    int stockOption;
};

// A quantity as the comparisons write it ("8", "0.5").
QString text(const db::Decimal& d)
{
    return QString::number(d.toDouble());
}

void PrintTo(const OptionCase& c, std::ostream* os)
{
    *os << c.name;
}

class YearEndCarriedConsignmentTest : public YearEndFixture,
                                      public ::testing::WithParamInterface<OptionCase>
{
protected:
    void SetUp() override
    {
        YearEndFixture::SetUp();
        a = add(QStringLiteral("DEPO"), {{"DEPOADI", QStringLiteral("MERKEZ")}});
        b = add(QStringLiteral("DEPO"), {{"DEPOADI", QStringLiteral("ŞUBE")}});
        phone =
            add(QStringLiteral("STOK"), {{"STOKADI", QStringLiteral("TELEFON")}, {"SERITAKIP", 1}});
        pen = add(QStringLiteral("STOK"), {{"STOKADI", QStringLiteral("KALEM")}});
        customer =
            add(QStringLiteral("CARI"), {{"UNVANI", QStringLiteral("ALICI")}, {"TIPREFNO", 1}});
    }

    trade::ConsignmentSlip slip(const QString& tipi, int depot, int number)
    {
        trade::ConsignmentSlip k;
        k.TARIH = QDate(2011, 1, 12);
        k.EVRSERI = QStringLiteral("K");
        k.EVRNO = number;
        k.TIPI = tipi;
        (tipi == stockkind::out() ? k.KAYNAKDEPO : k.HEDEFDEPO) = depot;
        k.CARIREFNO = customer;
        return k;
    }

    // The analysis as "customer|stock|out|back|difference" rows.
    static QStringList analysis(db::Transaction& tr)
    {
        QStringList rows;
        for (const trade::ConsignmentBalance& r : trade::Consignment::analysis(tr))
            rows << QStringLiteral("%1|%2|%3|%4|%5")
                        .arg(r.UNVANI, r.STOKADI, text(r.TOPCMIK),
                             r.TOPGMIK ? text(*r.TOPGMIK) : QStringLiteral("-"), text(r.FARK()));
        return rows;
    }

    // "phone at A, pen at A, pen at B" on hand.
    QString onHand(db::Transaction& tr)
    {
        const QDate any(9999, 12, 31);
        return QStringLiteral("%1 %2 %3")
            .arg(text(stock::stockSums(tr, phone, a, any).onHand()),
                 text(stock::stockSums(tr, pen, a, any).onHand()),
                 text(stock::stockSums(tr, pen, b, any).onHand()));
    }

    int a = 0, b = 0, phone = 0, pen = 0, customer = 0;
};

} // namespace

// Three phones (SN1-SN3) and ten pens at MERKEZ; two phones and five pens go out to ALICI, one
// phone and three pens come back to MERKEZ and one pen to ŞUBE. The new period shows the same
// analysis and the same stock on hand (none at all without balances); deleting the carried
// exit, lowering it below what came back or taking back more than is out is refused, and the
// pen still out comes back.
TEST_P(YearEndCarriedConsignmentTest, APartlyReturnedConsignmentGoesOnWhole)
{
    stock::DepoHrkDocument entry;
    entry.kind = stock::DocKind::DepoGiris;
    entry.header.EVRAKSERI = QStringLiteral("A");
    entry.header.EVRAKNO = 1;
    entry.header.EVRAKTARIHI = QDate(2011, 1, 10);
    entry.header.HEDEFDEPO = a;
    stock::DepoHrkLine phones;
    phones.STOKREFNO = phone;
    phones.MIKTAR = 3;
    phones.BFIYAT = 10;
    stock::DepoHrkLine pens;
    pens.STOKREFNO = pen;
    pens.MIKTAR = 10;
    pens.BFIYAT = 1;
    entry.lines = {phones, pens};
    const int entered = stock::DepoHrkPosting(src(), false).save(entry);
    for (const char* number : {"SN1", "SN2", "SN3"})
        add(QStringLiteral("SERI"), {{"STOKREFNO", phone},
                                     {"SERINO", QString::fromLatin1(number)},
                                     {"GEVRTIPI", stockkind::depoGiris()},
                                     {"GEVRREFNO", entered},
                                     {"DEPO", a}});
    const int out =
        trade::Consignment::save(src(), slip(stockkind::out(), a, 1), {{phone, 2}, {pen, 5}});
    trade::Consignment::save(src(), slip(stockkind::in(), a, 1), {{phone, 1}, {pen, 3}});
    trade::Consignment::save(src(), slip(stockkind::in(), b, 2), {{pen, 1}});
    const QStringList before = analysis(src());
    ASSERT_EQ(before, (QStringList{QStringLiteral("ALICI|KALEM|5|4|1"),
                                   QStringLiteral("ALICI|TELEFON|2|1|1")}));
    ASSERT_EQ(onHand(src()), QStringLiteral("2 8 1"));

    ravon::YearEndOptions options = defaults();
    options.stockOption = GetParam().stockOption;
    transfer(options);

    DirectDatabase target(newPeriodPath());
    db::Transaction& tr = target.tr;
    const bool balances = options.stockOption != 0;
    const QString carried = balances ? QStringLiteral("2 8 1") : QStringLiteral("0 0 0");
    EXPECT_EQ(analysis(tr), before);
    EXPECT_EQ(onHand(tr), carried);
    EXPECT_EQ(serial_invariant::awaitingViolations(tr), QStringList());

    // Acting on what the new period shows: each of these would hold more than exists.
    const auto refused = [&](const char* what, const std::function<void()>& act) {
        SCOPED_TRACE(what);
        EXPECT_THROW(act(), core::RefusalError);
        EXPECT_EQ(onHand(tr), carried);
        EXPECT_EQ(analysis(tr), before);
    };
    refused("the carried exit deleted",
            [&] { trade::Consignment::remove(tr, out, trade::Consignment::storedState(tr, out)); });
    refused("two phones and five pens back", [&] {
        trade::Consignment::save(tr, slip(stockkind::in(), a, 3), {{phone, 2}, {pen, 5}});
    });
    refused("the carried exit lowered below what came back", [&] {
        const std::optional<trade::ConsignmentSlip> stored = trade::Consignment::load(tr, out);
        ASSERT_TRUE(stored);
        trade::Consignment::save(tr, *stored, {{phone, 2}, {pen, 3}});
    });

    // The pen still out comes back.
    trade::Consignment::save(tr, slip(stockkind::in(), a, 3), {{pen, 1}});
    EXPECT_EQ(analysis(tr), (QStringList{QStringLiteral("ALICI|KALEM|5|5|0"),
                                         QStringLiteral("ALICI|TELEFON|2|1|1")}));
    EXPECT_EQ(onHand(tr), balances ? QStringLiteral("2 9 1") : QStringLiteral("0 1 0"));
}

INSTANTIATE_TEST_SUITE_P(EveryStockOption, YearEndCarriedConsignmentTest,
                         ::testing::Values(OptionCase{"NoBalances", 0},
                                           OptionCase{"AverageCost", 1},
                                           OptionCase{"LastPurchaseCost", 2}),
                         [](const ::testing::TestParamInfo<OptionCase>& info) {
                             return std::string(info.param.name);
                         });
