// The ledger's document kinds as values: every stored text reads into the one kind that writes
// it back, and a text that is no kind reads into none.
#include "finance/LedgerDocKind.h"
#include "finance/LedgerKinds.h"
#include "finance/PortfolioKinds.h"

#include <set>
#include <stdexcept>

#include <gtest/gtest.h>

namespace {

TEST(LedgerDocKind, EveryStoredTextIsOneKindAndBack)
{
    // Collects the kinds met, to be counted against the list at the end.
    std::set<finance::LedgerDocKind> seen;
    for (const QString& text : finance::LedgerKind::all()) {
        const auto kind = finance::ledgerDocKindOf(text);
        // Ends the test on a text that isn't read, since the kind is dereferenced next.
        ASSERT_TRUE(kind.has_value()) << text.toStdString();
        EXPECT_EQ(finance::ledgerDocKindText(*kind), text);
        seen.insert(*kind);
    }
    // A kind writes back one text, so fewer kinds than texts would mean that a text stands twice
    // in the list.
    EXPECT_EQ(qsizetype(seen.size()), finance::LedgerKind::all().size());
    // The round trip would also pass if two texts were swapped in both directions; these two pairs
    // tie a constant to its enumerator directly.
    EXPECT_EQ(finance::ledgerDocKindOf(finance::LedgerKind::TahsilatMakbuzu),
              finance::LedgerDocKind::TahsilatMakbuzu);
    EXPECT_EQ(finance::ledgerDocKindOf(finance::LedgerKind::GidereVirmanDek),
              finance::LedgerDocKind::GidereVirmanDek);
}

TEST(LedgerDocKind, ATextThatIsNoKindIsNone)
{
    // Matching is exact: neither case nor a trailing space is forgiven, and an empty text is no
    // kind either.
    for (const char* text : {"", "tahsilat makbuzu", "Tahsilat Makbuzu ", "Satış İrsaliyesi"})
        EXPECT_FALSE(finance::ledgerDocKindOf(QString::fromUtf8(text)).has_value()) << text;
}

TEST(LedgerDocKind, EachBordereauKindHasItsOwnLedgerKindAndNoOtherKindHasOne)
{
    using finance::portfolio::Family;
    // Texts stand in the order of kinds 1 to 8. The note texts are shortened in their own ways
    // ("Br.", "İa.", "Çık.") to stay within 20 characters, so they can't be derived from the
    // cheque texts by swapping a word.
    const std::pair<Family, QStringList> families[] = {
        {Family::Cheque,
         {QStringLiteral("Çek Giriş Brd."), QStringLiteral("İade Çek Giriş Brd."),
          QStringLiteral("Tahsilden İade Çek"), QStringLiteral("Teminattan İade Çek"),
          QStringLiteral("Çek Çıkış Brd."), QStringLiteral("İade Çek Çıkış Brd."),
          QStringLiteral("Tahsile Çek Çıkışı"), QStringLiteral("Teminata Çek Çıkışı")}},
        {Family::Note,
         {QStringLiteral("Senet Giriş Brd."), QStringLiteral("İade Senet Giriş Br."),
          QStringLiteral("Tahsilden İade Senet"), QStringLiteral("Teminattan İa. Senet"),
          QStringLiteral("Senet Çıkış Brd."), QStringLiteral("İade Senet Çık. Brd."),
          QStringLiteral("Tahsile Senet Çıkışı"), QStringLiteral("Teminata Senet Çıkış")}},
    };
    for (const auto& [family, texts] : families) {
        // Kinds count from 1 and the list from 0, hence kind - 1. A higher KindCount needs a
        // further text in both lists.
        for (int kind = 1; kind <= finance::portfolio::KindCount; ++kind)
            EXPECT_EQ(finance::ledgerDocKindText(finance::portfolio::ledgerKind(family, kind)),
                      texts.at(kind - 1))
                << kind;
        // A kind made up outside 1-8 would select the rows of every kind by an empty start.
        for (int kind : {0, 9, -1})
            EXPECT_THROW(finance::portfolio::ledgerKind(family, kind), std::out_of_range) << kind;
    }
}

} // namespace
