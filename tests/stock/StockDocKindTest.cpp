// The document kinds of the stock movements: each kind's text is what STKHAREKET.EVRAKTIPI
// stores, byte for byte; the text reads back to the same kind; and what stock code asks of a kind
// (a trade document, a consignment slip, the document's own rate, the log window's pieces, the
// depot slip's kind, a receipt for the cost) is the answer the comparisons of the texts gave.
#include "stock/StockDocKind.h"

#include "stock/DepoHrkDocument.h"
#include "stock/StockCost.h"
#include "stock/StockKinds.h"
#include "stock/StockLedger.h"
#include "stock/TomrukStore.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <stdexcept>

// Inside the folder's namespace, so the stock functions are found whether or not they are in it.
namespace stock {
namespace {

struct StockKindCase
{
    const char* name;
    DocKind kind;
    const char* text; // the stored text, UTF-8
    bool trade;
    bool consignment;
    bool documentRate;  // the ledger takes the document's own rate
    bool logPiecesOnly; // goods going out: the log window edits only the pieces
    int depotSlip;      // a warehouse slip's printed movement number (HareketTipi), -1 for none
};

void PrintTo(const StockKindCase& c, std::ostream* os)
{
    *os << c.name;
}

class StockKindTest : public ::testing::TestWithParam<StockKindCase>
{
};

TEST_P(StockKindTest, TextRoundTripsAndTheQuestionsAnswerAsTheTextsDid)
{
    const StockKindCase& c = GetParam();
    const QString text = QString::fromUtf8(c.text);
    EXPECT_EQ(docKindText(c.kind).toUtf8(), QByteArray(c.text));
    ASSERT_TRUE(docKindOf(text).has_value());
    EXPECT_EQ(*docKindOf(text), c.kind);
    EXPECT_EQ(docKindText(*docKindOf(text)), text);
    // The text is the one every writer stores.
    EXPECT_TRUE(stockkind::all().contains(text));

    EXPECT_EQ(isTradeKind(c.kind), c.trade);
    EXPECT_EQ(isTradeKind(c.kind), stockkind::tradeKinds().contains(text));
    EXPECT_EQ(isConsignmentKind(c.kind), c.consignment);
    EXPECT_EQ(ledgerUsesDocumentRate(c.kind), c.documentRate);
    EXPECT_EQ(tomrukPiecesOnly(c.kind), c.logPiecesOnly);
    EXPECT_EQ(depohrk::isSlipKind(c.kind), c.depotSlip >= 0);
    if (c.depotSlip >= 0) {
        EXPECT_EQ(depohrk::movementTypeNumber(c.kind), c.depotSlip);
        EXPECT_EQ(depohrk::tipiOf(c.kind),
                  QStringList({stockkind::in(), stockkind::out(), stockkind::transfer()})
                      .at(c.depotSlip));
    } else {
        // A warehouse slip's rules refuse another kind outright rather than treat it as one.
        EXPECT_THROW(depohrk::movementTypeNumber(c.kind), std::invalid_argument);
        EXPECT_THROW(depohrk::tipiOf(c.kind), std::invalid_argument);
        EXPECT_THROW(depohrk::reasonTexts(c.kind), std::invalid_argument);
        EXPECT_THROW(depohrk::serialKind(c.kind), std::invalid_argument);
        EXPECT_THROW(depohrk::warehouseRefusal(c.kind, 1, 2), std::invalid_argument);
    }
    // A consignment slip's goods never count for the cost.
    EXPECT_EQ(stockcost::countsAsReceipt(stockkind::in(), text), !c.consignment);
    EXPECT_EQ(stockcost::countsAsIssue(stockkind::out(), text), !c.consignment);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, StockKindTest,
    ::testing::Values(StockKindCase{"DepoGiris", DocKind::DepoGiris, "Depo Giriş Fişi", false,
                                    false, false, false, 0},
                      StockKindCase{"DepoCikis", DocKind::DepoCikis, "Depo Çıkış Fişi", false,
                                    false, false, true, 1},
                      StockKindCase{"DepoSevk", DocKind::DepoSevk, "Depolar Arası Sevk", false,
                                    false, false, true, 2},
                      StockKindCase{"AlisIrsaliyesi", DocKind::AlisIrsaliyesi, "Alış İrsaliyesi",
                                    true, false, false, false, -1},
                      StockKindCase{"AlisFaturasi", DocKind::AlisFaturasi, "Alış Faturası", true,
                                    false, true, false, -1},
                      StockKindCase{"FaturalasmisAlisIrsaliyesi",
                                    DocKind::FaturalasmisAlisIrsaliyesi,
                                    "Faturalaşmış Alış İrsaliyesi", true, false, true, false, -1},
                      StockKindCase{"SatisIrsaliyesi", DocKind::SatisIrsaliyesi, "Satış İrsaliyesi",
                                    true, false, false, true, -1},
                      StockKindCase{"SatisFaturasi", DocKind::SatisFaturasi, "Satış Faturası", true,
                                    false, true, true, -1},
                      StockKindCase{"FaturalasmisSatisIrsaliyesi",
                                    DocKind::FaturalasmisSatisIrsaliyesi,
                                    "Faturalaşmış Satış İrsaliyesi", true, false, true, false, -1},
                      StockKindCase{"KonsinyeCikis", DocKind::KonsinyeCikis,
                                    "Konsinye Stok Çıkış Fişi", false, true, false, false, -1},
                      StockKindCase{"KonsinyeGiris", DocKind::KonsinyeGiris,
                                    "Konsinye Stok Giriş Fişi", false, true, false, false, -1},
                      StockKindCase{"UretimSonuc", DocKind::UretimSonuc, "Üretim Sonuç Fişi", false,
                                    false, false, false, -1},
                      StockKindCase{"StandartDisiUretim", DocKind::StandartDisiUretim,
                                    "Standart Dışı Üretim", false, false, false, false, -1},
                      StockKindCase{"StandartDisiUretimHm", DocKind::StandartDisiUretimHm,
                                    "Standart Dışı Üretim(HM)", false, false, false, false, -1}),
    [](const ::testing::TestParamInfo<StockKindCase>& info) {
        return std::string(info.param.name);
    });

TEST(StockKinds, EveryKindHasItsOwnTextInTheOrderOfTheTableOfKinds)
{
    QStringList texts;
    for (const DocKind kind : kDocKinds) {
        const QString text = docKindText(kind);
        EXPECT_FALSE(text.isEmpty());
        EXPECT_FALSE(texts.contains(text)) << text.toStdString();
        texts << text;
    }
    EXPECT_EQ(texts, stockkind::all());
}

TEST(StockKinds, ATextThatIsNoKindIsNoneOfThem)
{
    for (const char* text : {"", "Depo Giris Fisi", "depo giriş fişi", "Satış Faturası ",
                             "Standart Dışı Üretim(Hm)", "G"}) {
        const QString t = QString::fromUtf8(text);
        EXPECT_FALSE(docKindOf(t).has_value()) << text;
    }
}

} // namespace
} // namespace stock
