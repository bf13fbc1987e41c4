// The ledger's document kinds as values: every stored text reads into the one kind that writes
// it back, and a text that is no kind reads into none.
#include "finance/LedgerDocKind.h"
#include "finance/LedgerKinds.h"

#include <set>

#include <gtest/gtest.h>

namespace {

TEST(LedgerDocKind, EveryStoredTextIsOneKindAndBack)
{
    std::set<finance::LedgerDocKind> seen;
    for (const QString& text : finance::LedgerKind::all()) {
        const auto kind = finance::ledgerDocKindOf(text);
        ASSERT_TRUE(kind.has_value()) << text.toStdString();
        EXPECT_EQ(finance::ledgerDocKindText(*kind), text);
        seen.insert(*kind);
    }
    EXPECT_EQ(qsizetype(seen.size()), finance::LedgerKind::all().size());
    EXPECT_EQ(finance::ledgerDocKindOf(finance::LedgerKind::TahsilatMakbuzu),
              finance::LedgerDocKind::TahsilatMakbuzu);
    EXPECT_EQ(finance::ledgerDocKindOf(finance::LedgerKind::GidereVirmanDek),
              finance::LedgerDocKind::GidereVirmanDek);
}

TEST(LedgerDocKind, ATextThatIsNoKindIsNone)
{
    for (const char* text : {"", "tahsilat makbuzu", "Tahsilat Makbuzu ", "Satış İrsaliyesi"})
        EXPECT_FALSE(finance::ledgerDocKindOf(QString::fromUtf8(text)).has_value()) << text;
}

} // namespace
