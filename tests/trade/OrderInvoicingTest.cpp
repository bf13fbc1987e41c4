// An approved order turned into an invoice ("Faturalaştır") and saved through the invoice's
// own posting: the lines not closed yet go in, each with what is left of it once the closed
// quantity of its stock is taken from that stock's lines in line order.
#include "trade/OrderInvoicing.h"
#include "OrderBuilders.h"
#include "core/Session.h"
#include "support/TempDatabase.h"
#include "trade/IrsFatPosting.h"

#include <gtest/gtest.h>

#include <ostream>
#include <vector>

using namespace order_test;

namespace {

// A stock of the seed by the letter the cases use.
enum Stock { K, S, D };

// The last three fields have defaults, so a case without a line discount can be written as {K, 5,
// 10}; gross, text and oran then reach withDiscount as 0, an empty text and 0.
struct Line
{
    Stock stock;
    double qty, price;
    double gross = 0;
    const char* text = "";
    double oran = 0;
};

// One order, what has been closed of it, and the invoice lines that must come out. The expected
// texts are compared as a list, so their number and order count as well as their content.
struct InvoiceCase
{
    const char* name;
    int vatIncluded;
    std::vector<Line> lines;
    std::vector<std::pair<Stock, double>> closings;
    std::vector<const char*> expected; // "<stock> <qty> <price>[ iskonto <gross> <text>]"
};

// GoogleTest finds this by argument-dependent lookup and prints the case name in a failure, not a
// byte dump of the struct. It must stay in the namespace of InvoiceCase.
void PrintTo(const InvoiceCase& c, std::ostream* os)
{
    *os << c.name;
}

class OrderToInvoice : public ::testing::TestWithParam<InvoiceCase>
{
protected:
    void SetUp() override
    {
        core::resetSession();
        core::session().UserName = QStringLiteral("ADMIN"); // a logged-in session
        s = seed(db.tr());
    }
    void TearDown() override { core::resetSession(); }

    // Whatever is neither K nor S gives the key of defter, so a new letter in Stock needs a branch
    // here too.
    int stockOf(Stock k) const { return k == K ? s.kalem : k == S ? s.silgi : s.defter; }

    // The saved invoice's lines with their line discounts, in line order.
    QStringList invoiceLines(int doc)
    {
        QStringList out;
        // The LEFT JOIN keeps invoice lines that have no SATIRISKONTO row; an inner join would
        // drop them from the comparison. Ordering by H.REFNO gives the lines in the order of their
        // keys.
        for (const QVariantMap& r : db::Query::rows(
                 db.tr(),
                 QStringLiteral("SELECT S.STOKADI, H.MIKTAR, H.BFIYAT, I.GBFIYAT, I.ORANTEXT "
                                "FROM STKHAREKET H JOIN STOK S ON S.REFNO = H.STOKREFNO "
                                "LEFT JOIN SATIRISKONTO I ON I.STKHAREKETREFNO = H.REFNO "
                                "WHERE H.EVRAKREFNO = :R AND H.EVRAKTIPI = :K ORDER BY H.REFNO"),
                 {{QStringLiteral("R"), doc}, {QStringLiteral("K"), stockkind::satisFaturasi()}})) {
            // QString::number writes a double in its short form, so 5.0 becomes 5 and the expected
            // texts need no trailing zeros.
            QString text = r.value(QStringLiteral("STOKADI")).toString() + QLatin1Char(' ') +
                           QString::number(r.value(QStringLiteral("MIKTAR")).toDouble()) +
                           QLatin1Char(' ') +
                           QString::number(r.value(QStringLiteral("BFIYAT")).toDouble());
            // GBFIYAT is null when the join found no discount row; the iskonto part is then left
            // out, as in KALEM 5 10.
            if (!r.value(QStringLiteral("GBFIYAT")).isNull())
                text += QStringLiteral(" iskonto ") +
                        QString::number(r.value(QStringLiteral("GBFIYAT")).toDouble()) +
                        QLatin1Char(' ') + r.value(QStringLiteral("ORANTEXT")).toString();
            out << text;
        }
        return out;
    }

    TempDatabase db;
    Seed s;
};

TEST_P(OrderToInvoice, InvoicesWhatIsNotClosedYet)
{
    const InvoiceCase& c = GetParam();
    db::Transaction& tr = db.tr();
    QList<trade::OrderLine> lines;
    for (const Line& l : c.lines)
        lines << withDiscount(orderLine(stockOf(l.stock), l.qty, l.price), l.gross,
                              QString::fromUtf8(l.text), l.oran);
    const int order = storeOrder(tr, s.customer, lines, trade::order::kSales, kDay,
                                 QStringLiteral("S"), 7, 1, c.vatIncluded);
    // Closings are stored one by one after the order exists, so two closings of one stock stay two
    // separate calls, as in the case with {K, 2} twice.
    for (const auto& [stock, qty] : c.closings)
        close(tr, order, stockOf(stock), qty);

    // Nothing is written to IRSFAT by the test until save below; the checks that follow look at
    // the prepared document, and the later ones at the stored rows.
    auto doc = trade::OrderInvoicing::invoiceFromStoredOrder(tr, order, s.depot, kDay);
    ASSERT_TRUE(doc.has_value());
    EXPECT_EQ(doc->windowKind, stock::DocKind::SatisFaturasi);
    EXPECT_EQ(doc->header.CARIREFNO, s.customer);
    EXPECT_EQ(doc->header.DEPOREFNO, s.depot);
    EXPECT_EQ(doc->header.FATACK, QStringLiteral("S-7 Nolu Sipariş"));
    // The clerk numbers the invoice and saves it; the invoice's own posting writes it.
    doc->header.FATSERI = QStringLiteral("F");
    doc->header.FATNO = 100;
    const trade::IrsFatHeader saved =
        trade::IrsFatPosting(tr, core::CompanySettingsRecord(), 0).save(*doc);

    QStringList expected;
    for (const char* e : c.expected)
        expected << QString::fromUtf8(e);
    EXPECT_EQ(invoiceLines(saved.REFNO), expected);
    EXPECT_EQ(db::Query::scalar(tr, QStringLiteral("SELECT FATACK FROM IRSFAT WHERE REFNO = :R"),
                                {{QStringLiteral("R"), saved.REFNO}})
                  .toString(),
              QStringLiteral("S-7 Nolu Sipariş"));
}

// With K lines of 5 and 5 and 7 closed, the first line uses up 5 and the remaining 2 leave 3 of
// the second. With three lines of 2 and 3 closed, the first disappears, the second keeps 1 and the
// third stays at 2. In the VAT case the expected prices are the order's divided by 1.18: 118 gives
// 100, 106.2 gives 90 and 59 gives 50. The lambda names each test after its case, so names must be
// unique and hold only letters and digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Orders, OrderToInvoice,
    ::testing::Values(InvoiceCase{"NothingClosedGoesInWhole",
                                  0,
                                  {{K, 5, 10}, {K, 3, 11}},
                                  {},
                                  {"KALEM 5 10", "KALEM 3 11"}},
                      InvoiceCase{"RepeatedStockIsClosedFromItsFirstLine",
                                  0,
                                  {{K, 5, 10}, {S, 2, 7}, {K, 5, 12}},
                                  {{K, 7}},
                                  {"SİLGİ 2 7", "KALEM 3 12"}},
                      InvoiceCase{"ClosedQuantityCarriesOverTwoLines",
                                  0,
                                  {{K, 2, 1}, {K, 2, 2}, {K, 2, 3}},
                                  {{K, 3}},
                                  {"KALEM 1 2", "KALEM 2 3"}},
                      InvoiceCase{"StockClosedInFullByTwoClosingsIsLeftOut",
                                  0,
                                  {{K, 4, 10}, {S, 1, 5}},
                                  {{K, 2}, {K, 2}},
                                  {"SİLGİ 1 5"}},
                      InvoiceCase{"PartlyClosedLineKeepsItsLineDiscount",
                                  0,
                                  {{K, 10, 90, 100, "10", 10}},
                                  {{K, 4}},
                                  {"KALEM 6 90 iskonto 100 10"}},
                      InvoiceCase{"VatInclusivePricesAreMadeNetBeforeAndAfterTheDiscount",
                                  1,
                                  {{K, 2, 106.2, 118, "10", 10}, {D, 1, 59}},
                                  {},
                                  {"KALEM 2 90 iskonto 100 10", "DEFTER 1 50"}}),
    [](const ::testing::TestParamInfo<InvoiceCase>& info) { return std::string(info.param.name); });

// These two functions need no database, so this is a plain TEST without the fixture.
TEST(OrderInvoicingNote, NamesTheOrderBySeriesAndNumber)
{
    EXPECT_EQ(trade::OrderInvoicing::invoiceNote(QStringLiteral("A"), 12),
              QStringLiteral("A-12 Nolu Sipariş"));
    EXPECT_EQ(trade::OrderInvoicing::invoiceKind(trade::order::kPurchase),
              stock::DocKind::AlisFaturasi);
    EXPECT_EQ(trade::OrderInvoicing::invoiceKind(trade::order::kSales),
              stock::DocKind::SatisFaturasi);
}

} // namespace
