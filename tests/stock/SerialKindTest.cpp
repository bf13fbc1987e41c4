// The kinds a serial-numbered unit enters or leaves by: each kind's text is what SERI.GEVRTIPI
// and CEVRTIPI store, byte for byte, and reads back to the same kind; the kinds that bring units
// in are told apart from those that take them out; a text that is no kind reads as none.
#include "stock/SerialKind.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QSet>

namespace {

struct SerialKindCase
{
    const char* name;
    serial::Kind kind;
    const char* text; // the stored text, UTF-8
    bool entry;       // its units come into stock by it
};

void PrintTo(const SerialKindCase& c, std::ostream* os)
{
    *os << c.name;
}

class SerialKindTest : public ::testing::TestWithParam<SerialKindCase>
{
};

TEST_P(SerialKindTest, StoresItsTextAndReadsItBack)
{
    const SerialKindCase& c = GetParam();
    const QString text = QString::fromUtf8(c.text);
    EXPECT_EQ(serial::kindText(c.kind).toUtf8(), QByteArray(c.text));
    EXPECT_EQ(serial::kindOf(text), c.kind);
    EXPECT_EQ(serial::isEntryKind(c.kind), c.entry);
}

const SerialKindCase kCases[] = {
    {"Purchase", serial::Kind::Purchase, "Alış İrs./Fat.", true},
    {"Sales", serial::Kind::Sales, "Satış İrs./Fat.", false},
    {"Entry", serial::Kind::Entry, "Depo Giriş Fişi", true},
    {"Exit", serial::Kind::Exit, "Depo Çıkış Fişi", false},
    {"ConsignmentExit", serial::Kind::ConsignmentExit, "Konsinye Stok Çıkış Fişi", false},
    {"ConsignmentEntry", serial::Kind::ConsignmentEntry, "Konsinye Stok Giriş Fişi", true},
    {"ProductionResult", serial::Kind::ProductionResult, "Üretim Sonuç Fişi", false},
    {"NonStandardProduction", serial::Kind::NonStandardProduction, "Standart Dışı Üretim", false},
};

INSTANTIATE_TEST_SUITE_P(Kinds, SerialKindTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<SerialKindCase>& info) {
                             return std::string(info.param.name);
                         });

TEST(SerialKinds, EveryKindHasItsOwnText)
{
    QSet<QString> texts;
    for (const SerialKindCase& c : kCases)
        texts.insert(serial::kindText(c.kind));
    EXPECT_EQ(texts.size(), static_cast<int>(std::size(kCases)));
    // Every kind is in the table, and its text fits SERI's kind columns (30 characters).
    EXPECT_EQ(serial::allKinds().size(), std::size(kCases));
    for (const serial::Kind kind : serial::allKinds())
        EXPECT_LE(serial::kindText(kind).size(), 30);
}

TEST(SerialKinds, ATextThatIsNoKindIsNone)
{
    // The waybill and invoice kinds of the stock rows are no serial kinds: SERI keeps the side.
    for (const char* text : {"", "Alış İrs/Fat.", "alış irs./fat.", "Satış Faturası",
                             "Alış İrsaliyesi", "Depo Giriş Fişi ", "Depolar Arası Sevk"})
        EXPECT_FALSE(serial::kindOf(QString::fromUtf8(text)).has_value()) << text;
}

} // namespace
