// The finance windows' look-ups: account types and groups by name, the account's contact
// columns and an instalment sale's invoice number.
#include "finance/FinanceLookups.h"
#include "finance/CariStore.h"
#include "finance/InstalmentStore.h"
#include "finance/ui/KeyChoices.h"

#include "support/TableRows.h"
#include "support/TempDatabase.h"

#include <gtest/gtest.h>

namespace {

using testrows::row;

// Keeps the entries whose key is in mine, in the order of keys. A comparison with the result thus
// ignores other rows but still checks the order the look-up gave them.
core::NamedKeys only(const core::NamedKeys& keys, const QList<int>& mine)
{
    core::NamedKeys out;
    for (const core::NamedKey& k : keys)
        if (mine.contains(k.refNo))
            out.append(k);
    return out;
}

} // namespace

TEST(FinanceLookups, TypesAndGroupsByNameAndTheirChoices)
{
    TempDatabase db;
    db::Transaction& tr = db.tr();
    // Inserted in the opposite order to the one expected below: ALICI must come first although it
    // is stored second, so a list in order of insertion would fail.
    const int seller = row(tr, QStringLiteral("CRTIP"), {{QStringLiteral("TIPI"), "SATICI"}});
    const int buyer = row(tr, QStringLiteral("CRTIP"), {{QStringLiteral("TIPI"), "ALICI"}});
    const int west = row(tr, QStringLiteral("CRGRP"), {{QStringLiteral("GRUPADI"), "Batı"}});
    const int east = row(tr, QStringLiteral("CRGRP"), {{QStringLiteral("GRUPADI"), "Doğu"}});
    const core::NamedKeys types = only(finance::FinanceLookups::accountTypes(tr), {seller, buyer});
    EXPECT_EQ(types, (core::NamedKeys{{buyer, QStringLiteral("ALICI")},
                                      {seller, QStringLiteral("SATICI")}}));
    EXPECT_EQ(only(finance::FinanceLookups::accountGroups(tr), {west, east}),
              (core::NamedKeys{{west, QStringLiteral("Batı")}, {east, QStringLiteral("Doğu")}}));
    // The conversion for the combo boxes must keep each key with its name and leave the order
    // alone.
    EXPECT_EQ(keyChoicesOf(types),
              (KeyChoices{{buyer, QStringLiteral("ALICI")}, {seller, QStringLiteral("SATICI")}}));
}

TEST(FinanceLookups, ContactFieldsOfTheAccountAndTheInvoiceNumber)
{
    TempDatabase db;
    db::Transaction& tr = db.tr();
    const int account = row(tr, QStringLiteral("CARI"),
                            {{QStringLiteral("UNVANI"), "ÇINAR AŞ"},
                             {QStringLiteral("ADRES"), "Cadde 1"},
                             {QStringLiteral("IL"), "İZMİR"},
                             {QStringLiteral("GSM"), "0555"},
                             {QStringLiteral("VERGINO"), "123"}});
    const QVariantMap fields = finance::CariStore::contactFields(tr, account);
    // The map has 12 entries although the insert filled only five columns. A column added to the
    // look-up or dropped from it changes this count.
    EXPECT_EQ(fields.size(), 12);
    EXPECT_EQ(fields.value(QStringLiteral("UNVANI")).toString(), QStringLiteral("ÇINAR AŞ"));
    EXPECT_EQ(fields.value(QStringLiteral("ADRES")).toString(), QStringLiteral("Cadde 1"));
    EXPECT_EQ(fields.value(QStringLiteral("IL")).toString(), QStringLiteral("İZMİR"));
    EXPECT_EQ(fields.value(QStringLiteral("GSM")).toString(), QStringLiteral("0555"));
    EXPECT_EQ(fields.value(QStringLiteral("VERGINO")).toString(), QStringLiteral("123"));
    // ILCE was not given a value, and it reads as empty text.
    EXPECT_TRUE(fields.value(QStringLiteral("ILCE")).toString().isEmpty());
    // The next key belongs to no account. That gives an empty map, which a caller can tell from an
    // account whose columns are merely blank.
    EXPECT_TRUE(finance::CariStore::contactFields(tr, account + 1).isEmpty());

    const int invoice = row(tr, QStringLiteral("IRSFAT"),
                            {{QStringLiteral("FATSERI"), "TS"}, {QStringLiteral("FATNO"), 42}});
    finance::InstalmentStore store(tr);
    const auto number = store.invoiceNumber(invoice);
    // Stops the test here if the list is empty, because first() below needs an element.
    ASSERT_EQ(number.size(), 1);
    EXPECT_EQ(number.first().value(QStringLiteral("FATSERI")).toString(), QStringLiteral("TS"));
    EXPECT_EQ(number.first().value(QStringLiteral("FATNO")).toLongLong(), 42);
    EXPECT_TRUE(store.invoiceNumber(invoice + 1).isEmpty());
}
