/*
 * Checks the lookups that turn master rows into lists of key and name, or a key into its name.
 * Each test opens its own temporary database, inserts rows through the transaction and reads them
 * back through the same one. The database may already hold rows, so results are compared by
 * growth, by position or after filtering with only(). Rows are inserted in an order that differs
 * from the expected name order, so an unsorted result would be noticed.
 */
#include "core/MasterLookups.h"

#include "support/TableRows.h"
#include "support/TempDatabase.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace {

using testrows::row;

// Keeps the order of the keys, so indexOf on the result gives a row's position in the lookup.
QStringList names(const core::NamedKeys& keys)
{
    QStringList out;
    for (const core::NamedKey& k : keys)
        out << k.name;
    return out;
}

// Only the rows of these keys, in their order: the template may hold rows of its own.
core::NamedKeys only(const core::NamedKeys& keys, const QList<int>& mine)
{
    core::NamedKeys out;
    for (const core::NamedKey& k : keys)
        if (mine.contains(k.refNo))
            out.append(k);
    return out;
}

// Inserts one currency and returns its key. The tests use "E" for an active currency and "H" for
// one that the active lists must leave out.
int currency(db::Transaction& tr, const QString& abbr, const QString& name, const QString& active)
{
    return row(tr, QStringLiteral("DOVIZTIP"),
               {{QStringLiteral("ADI"), name},
                {QStringLiteral("KISALTMA"), abbr},
                {QStringLiteral("AKTIF"), active}});
}

} // namespace

TEST(MasterLookups, AccountsAndDepotsComeByNameWithTheirKeys)
{
    TempDatabase db;
    db::Transaction& tr = db.tr();
    const core::NamedKeys accountsBefore = lookups::accountsByName(tr);
    const int zeta = row(tr, QStringLiteral("CARI"), {{QStringLiteral("UNVANI"), "ZETA LTD"}});
    const int alfa = row(tr, QStringLiteral("CARI"), {{QStringLiteral("UNVANI"), "ALFA AŞ"}});
    const core::NamedKeys accounts = lookups::accountsByName(tr);
    ASSERT_EQ(accounts.size(), accountsBefore.size() + 2);
    const int a = names(accounts).indexOf(QStringLiteral("ALFA AŞ"));
    const int z = names(accounts).indexOf(QStringLiteral("ZETA LTD"));
    // indexOf gives -1 for a missing name. With a known to be at least 0, the next check also
    // fails if z is missing.
    ASSERT_GE(a, 0);
    EXPECT_LT(a, z);
    EXPECT_EQ(accounts.at(a).refNo, alfa);
    EXPECT_EQ(accounts.at(z).refNo, zeta);
    EXPECT_EQ(lookups::accountName(tr, zeta), QStringLiteral("ZETA LTD"));
    // A key that matches no account gives an empty name, not an error.
    EXPECT_EQ(lookups::accountName(tr, zeta + alfa + 1000), QString());

    const int north = row(tr, QStringLiteral("DEPO"), {{QStringLiteral("DEPOADI"), "Kuzey"}});
    const int south = row(tr, QStringLiteral("DEPO"), {{QStringLiteral("DEPOADI"), "Güney"}});
    const core::NamedKeys depots = lookups::depotsByName(tr);
    const int g = names(depots).indexOf(QStringLiteral("Güney"));
    const int k = names(depots).indexOf(QStringLiteral("Kuzey"));
    ASSERT_GE(g, 0);
    EXPECT_LT(g, k);
    EXPECT_EQ(depots.at(g).refNo, south);
    const QHash<int, QString> byKey = lookups::depotNames(tr);
    // Equal sizes show that the hash by key holds as many depots as the sorted list.
    EXPECT_EQ(byKey.size(), depots.size());
    EXPECT_EQ(byKey.value(north), QStringLiteral("Kuzey"));
    EXPECT_EQ(byKey.value(south), QStringLiteral("Güney"));
}

TEST(MasterLookups, CurrenciesByAbbreviationByKeyAndActive)
{
    TempDatabase db;
    db::Transaction& tr = db.tr();
    const int usd =
        currency(tr, QStringLiteral("USD"), QStringLiteral("Dolar"), QStringLiteral("E"));
    const int eur =
        currency(tr, QStringLiteral("EUR"), QStringLiteral("Avro"), QStringLiteral("H"));
    const int chf =
        currency(tr, QStringLiteral("CHF"), QStringLiteral("Frank"), QStringLiteral("E"));

    // Inserted as USD, EUR, CHF, which is the reverse of the alphabetical order, so sorting by key
    // and by abbreviation give different lists.
    const QList<int> mine{usd, eur, chf};
    EXPECT_EQ(only(lookups::currenciesByAbbreviation(tr), mine),
              (core::NamedKeys{{chf, QStringLiteral("CHF")},
                               {eur, QStringLiteral("EUR")},
                               {usd, QStringLiteral("USD")}}));
    EXPECT_EQ(only(lookups::currenciesByKey(tr), mine),
              (core::NamedKeys{{usd, QStringLiteral("USD")},
                               {eur, QStringLiteral("EUR")},
                               {chf, QStringLiteral("CHF")}}));
    core::NamedKeys active = only(lookups::activeCurrencies(tr), mine);
    // The order of activeCurrencies is not part of this check, so the rows are sorted by key
    // before comparing; activeCurrenciesByKey below is compared unsorted because its order
    // matters.
    std::sort(active.begin(), active.end(),
              [](const core::NamedKey& x, const core::NamedKey& y) { return x.refNo < y.refNo; });
    EXPECT_EQ(active,
              (core::NamedKeys{{usd, QStringLiteral("USD")}, {chf, QStringLiteral("CHF")}}));
    EXPECT_EQ(only(lookups::activeCurrenciesByKey(tr), mine),
              (core::NamedKeys{{usd, QStringLiteral("USD")}, {chf, QStringLiteral("CHF")}}));
    // EUR is inactive, yet its abbreviation and name are still found by key, so old references to
    // it can be shown.
    EXPECT_EQ(lookups::currencyAbbreviation(tr, eur), QStringLiteral("EUR"));
    EXPECT_EQ(lookups::currencyName(tr, eur), QStringLiteral("Avro"));
    EXPECT_EQ(lookups::currencyName(tr, chf + 100), QString());
}
