// The waybill and invoice kinds (six of the stock movements' kinds, or none for a window opened
// without one): each kind's text is what IRSFAT.TIPI stores and the window shows, byte for byte;
// the text reads back to the same kind; and what the code asks of a kind (direction, invoice
// window, invoiced waybill, movement code, the kind a save writes) is the answer the comparisons
// of the texts gave.
#include "trade/TradeKinds.h"

#include <gtest/gtest.h>

#include <QStringList>

namespace {

using stock::DocKind;
using trade::WindowKind;

struct KindCase
{
    const char* name;
    WindowKind kind;
    const char* text; // the stored text, UTF-8
    bool sales;
    bool purchase;
    bool invoiceWindow;
    bool invoicedWaybill;
};

void PrintTo(const KindCase& c, std::ostream* os)
{
    *os << c.name;
}

// The answers as the texts gave them, before the kinds were values.
const QString kAI = QStringLiteral("Alış İrsaliyesi");
const QString kAF = QStringLiteral("Alış Faturası");
const QString kFAI = QStringLiteral("Faturalaşmış Alış İrsaliyesi");
const QString kSI = QStringLiteral("Satış İrsaliyesi");
const QString kSF = QStringLiteral("Satış Faturası");
const QString kFSI = QStringLiteral("Faturalaşmış Satış İrsaliyesi");

bool textSales(const QString& k)
{
    return k == kSI || k == kSF || k == kFSI;
}
bool textPurchase(const QString& k)
{
    return k == kAI || k == kAF || k == kFAI;
}
bool textInvoiceWindow(const QString& k)
{
    return k == kAF || k == kSF;
}
bool textInvoicedWaybill(const QString& k)
{
    return k == kFAI || k == kFSI;
}

class TradeKindTest : public ::testing::TestWithParam<KindCase>
{
};

TEST_P(TradeKindTest, TextRoundTripsAndTheQuestionsAnswerAsTheTextsDid)
{
    const KindCase& c = GetParam();
    const QString text = QString::fromUtf8(c.text);
    EXPECT_EQ(trade::windowKindText(c.kind), text);
    EXPECT_EQ(trade::windowKindText(c.kind).toUtf8(), QByteArray(c.text));
    EXPECT_EQ(trade::windowKindOf(text), c.kind);
    EXPECT_EQ(trade::windowKindText(trade::windowKindOf(text)), text);

    EXPECT_EQ(tradekind::isSales(c.kind), c.sales);
    EXPECT_EQ(tradekind::isPurchase(c.kind), c.purchase);
    EXPECT_EQ(tradekind::isInvoiceWindowKind(c.kind), c.invoiceWindow);
    EXPECT_EQ(tradekind::isInvoicedWaybill(c.kind), c.invoicedWaybill);
    // The value and the text forms agree with the comparisons of the texts.
    EXPECT_EQ(tradekind::isSales(c.kind), textSales(text));
    EXPECT_EQ(tradekind::isPurchase(c.kind), textPurchase(text));
    EXPECT_EQ(tradekind::isInvoiceWindowKind(c.kind), textInvoiceWindow(text));
    EXPECT_EQ(tradekind::isInvoicedWaybill(c.kind), textInvoicedWaybill(text));

    EXPECT_EQ(tradekind::movementCode(c.kind),
              textPurchase(text) ? QStringLiteral("G") : QStringLiteral("Ç"));
    // A save writes the window's kind until both dates are filled, then the invoiced waybill
    // of the window's direction.
    for (const bool waybillDate : {false, true}) {
        for (const bool invoiceDate : {false, true}) {
            const QString stored =
                trade::windowKindText(tradekind::kindToStore(c.kind, waybillDate, invoiceDate));
            if (!waybillDate || !invoiceDate)
                EXPECT_EQ(stored, text);
            else
                EXPECT_EQ(stored, textPurchase(text) ? kFAI : kFSI);
            EXPECT_EQ(trade::windowKindOf(stored).has_value(), !stored.isEmpty())
                << stored.toStdString();
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, TradeKindTest,
    ::testing::Values(KindCase{"AlisIrsaliyesi", DocKind::AlisIrsaliyesi, "Alış İrsaliyesi", false,
                               true, false, false},
                      KindCase{"AlisFaturasi", DocKind::AlisFaturasi, "Alış Faturası", false, true,
                               true, false},
                      KindCase{"SatisIrsaliyesi", DocKind::SatisIrsaliyesi, "Satış İrsaliyesi",
                               true, false, false, false},
                      KindCase{"SatisFaturasi", DocKind::SatisFaturasi, "Satış Faturası", true,
                               false, true, false},
                      KindCase{"FaturalasmisAlisIrsaliyesi", DocKind::FaturalasmisAlisIrsaliyesi,
                               "Faturalaşmış Alış İrsaliyesi", false, true, false, true},
                      KindCase{"FaturalasmisSatisIrsaliyesi", DocKind::FaturalasmisSatisIrsaliyesi,
                               "Faturalaşmış Satış İrsaliyesi", true, false, false, true},
                      KindCase{"None", std::nullopt, "", false, false, false, false}),
    [](const ::testing::TestParamInfo<KindCase>& info) { return std::string(info.param.name); });

TEST(TradeKinds, TheWindowKindsAreTheSixTradeKindsOfTheStockMovements)
{
    QStringList texts;
    for (const DocKind kind : stock::kDocKinds) {
        const QString text = stock::docKindText(kind);
        EXPECT_EQ(trade::windowKindOf(text).has_value(), stock::isTradeKind(kind))
            << text.toStdString();
        if (trade::windowKindOf(text))
            texts << trade::windowKindText(kind);
    }
    EXPECT_EQ(texts.size(), 6);
    EXPECT_EQ(QStringList({kAI, kAF, kFAI, kSI, kSF, kFSI}), texts);
}

TEST(TradeKinds, ATextThatIsNoKindIsNoneOfThem)
{
    // Near misses: another case, a trailing space, the serial-number kinds, another document.
    for (const QString& text :
         {QStringLiteral("satış faturası"), QStringLiteral("Satış Faturası "),
          QStringLiteral("Satış İrs./Fat."), QStringLiteral("Depo Giriş Fişi"),
          QStringLiteral("Satis Faturasi")}) {
        const WindowKind kind = trade::windowKindOf(text);
        EXPECT_FALSE(kind.has_value()) << text.toStdString();
        EXPECT_FALSE(tradekind::isSales(kind));
        EXPECT_FALSE(tradekind::isPurchase(kind));
        EXPECT_FALSE(tradekind::isInvoiceWindowKind(kind));
        EXPECT_FALSE(tradekind::isInvoicedWaybill(kind));
        EXPECT_EQ(tradekind::movementCode(kind), QStringLiteral("Ç"));
    }
}

} // namespace
