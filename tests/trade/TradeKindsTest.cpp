// The waybill and invoice kinds: each kind's text is what IRSFAT.TIPI stores and the window
// shows, byte for byte; the text reads back to the same kind; and what the code asks of a kind
// (direction, invoice window, invoiced waybill, movement code, the kind a save writes) is the
// answer the comparisons of the texts gave.
#include "trade/TradeKinds.h"

#include <gtest/gtest.h>

#include <QStringList>

namespace {

using trade::DocKind;

struct KindCase
{
    const char* name;
    DocKind kind;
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
    EXPECT_EQ(trade::docKindText(c.kind), text);
    EXPECT_EQ(trade::docKindText(c.kind).toUtf8(), QByteArray(c.text));
    ASSERT_TRUE(trade::docKindOf(text).has_value());
    EXPECT_EQ(*trade::docKindOf(text), c.kind);
    EXPECT_EQ(trade::docKindOrNone(text), c.kind);
    EXPECT_EQ(trade::docKindText(*trade::docKindOf(text)), text);

    EXPECT_EQ(tradekind::isSales(c.kind), c.sales);
    EXPECT_EQ(tradekind::isPurchase(c.kind), c.purchase);
    EXPECT_EQ(tradekind::isInvoiceWindowKind(c.kind), c.invoiceWindow);
    EXPECT_EQ(tradekind::isInvoicedWaybill(c.kind), c.invoicedWaybill);
    // The value and the text forms agree with the comparisons of the texts.
    EXPECT_EQ(tradekind::isSales(c.kind), textSales(text));
    EXPECT_EQ(tradekind::isPurchase(c.kind), textPurchase(text));
    EXPECT_EQ(tradekind::isInvoiceWindowKind(c.kind), textInvoiceWindow(text));
    EXPECT_EQ(tradekind::isInvoicedWaybill(c.kind), textInvoicedWaybill(text));
    EXPECT_EQ(tradekind::isSales(text), textSales(text));
    EXPECT_EQ(tradekind::isPurchase(text), textPurchase(text));
    EXPECT_EQ(tradekind::isInvoiceWindowKind(text), textInvoiceWindow(text));
    EXPECT_EQ(tradekind::isInvoicedWaybill(text), textInvoicedWaybill(text));

    EXPECT_EQ(tradekind::movementCode(text),
              textPurchase(text) ? QStringLiteral("G") : QStringLiteral("Ç"));
    // A save writes the window's kind until both dates are filled, then the invoiced waybill
    // of the window's direction.
    for (const bool waybillDate : {false, true}) {
        for (const bool invoiceDate : {false, true}) {
            const QString stored = tradekind::kindToStore(text, waybillDate, invoiceDate);
            if (!waybillDate || !invoiceDate)
                EXPECT_EQ(stored, text);
            else
                EXPECT_EQ(stored, textPurchase(text) ? kFAI : kFSI);
            EXPECT_TRUE(trade::docKindOf(stored).has_value()) << stored.toStdString();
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
                      KindCase{"None", DocKind::None, "", false, false, false, false}),
    [](const ::testing::TestParamInfo<KindCase>& info) { return std::string(info.param.name); });

TEST(TradeKinds, EveryKindHasItsOwnText)
{
    QStringList texts;
    for (const DocKind kind : trade::kDocKinds) {
        const QString text = trade::docKindText(kind);
        EXPECT_FALSE(text.isEmpty());
        EXPECT_FALSE(texts.contains(text)) << text.toStdString();
        texts << text;
    }
    EXPECT_EQ(texts.size(), 6);
}

TEST(TradeKinds, ATextThatIsNoKindIsNoneOfThem)
{
    // Near misses: another case, a trailing space, the serial-number kinds, another document.
    for (const QString& text :
         {QStringLiteral("satış faturası"), QStringLiteral("Satış Faturası "),
          QStringLiteral("Satış İrs./Fat."), QStringLiteral("Depo Giriş Fişi"),
          QStringLiteral("Satis Faturasi")}) {
        EXPECT_FALSE(trade::docKindOf(text).has_value()) << text.toStdString();
        EXPECT_EQ(trade::docKindOrNone(text), DocKind::None) << text.toStdString();
        EXPECT_EQ(tradekind::isSales(text), textSales(text));
        EXPECT_EQ(tradekind::isPurchase(text), textPurchase(text));
        EXPECT_EQ(tradekind::isInvoiceWindowKind(text), textInvoiceWindow(text));
        EXPECT_EQ(tradekind::isInvoicedWaybill(text), textInvoicedWaybill(text));
        EXPECT_EQ(tradekind::movementCode(text), QStringLiteral("Ç"));
    }
}

} // namespace
