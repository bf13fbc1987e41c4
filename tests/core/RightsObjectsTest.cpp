/*
 * Compares the catalogue of rights objects held in code with the NESNE table of the system
 * database and checks the refill that writes one into the other. NUMARA ties the two together, and
 * its digits also carry the grouping. The first two tests need only the list; the others work on a
 * temporary system database.
 */
#include "core/RightsObjects.h"
#include "db/Query.h"
#include "support/TempDatabase.h"

#include <QSet>
#include <gtest/gtest.h>

TEST(RightsObjects, CatalogueHas83DistinctNumbers)
{
    const QList<core::RightsObject> rows = core::rightsObjectCatalogue();
    ASSERT_EQ(rows.size(), 83);
    QSet<int> numbers;
    for (const core::RightsObject& o : rows)
        numbers.insert(o.NUMARA);
    // The set drops repeats, so 83 entries from 83 rows prove the numbers distinct.
    EXPECT_EQ(numbers.size(), 83);
    // The order counts too and is not numeric: a list sorted by number would start with a
    // one-digit group.
    EXPECT_EQ(rows.first().NUMARA, 22);
    EXPECT_EQ(rows.first().NESNEADI, QStringLiteral("Stok Satış Fiyatı İşlemleri"));
    EXPECT_EQ(rows.last().NUMARA, 58);
    EXPECT_EQ(rows.last().NESNEADI, QStringLiteral("Üretimin Aylara Göre Dağılımı"));
}

TEST(RightsObjects, GroupsHaveTheChildrenTheRightsEditorExpects)
{
    QMap<int, int> children; // group -> two-digit rows under it
    int groups = 0;
    for (const core::RightsObject& o : core::rightsObjectCatalogue()) {
        // One digit is a group; two digits are a child whose tens digit names the group, so 58 /
        // 10 puts 58 under 5. Numbers from 100 up, such as 485, are counted in neither.
        if (o.NUMARA < 10)
            ++groups;
        else if (o.NUMARA < 100)
            ++children[o.NUMARA / 10];
    }
    EXPECT_EQ(groups, 5);
    EXPECT_EQ(children.value(1), 9);
    EXPECT_EQ(children.value(2), 8);
    EXPECT_EQ(children.value(3), 6);
    EXPECT_EQ(children.value(4), 9);
    EXPECT_EQ(children.value(5), 8);
}

TEST(RightsObjects, TheSystemTemplateHoldsTheCatalogue)
{
    TempDatabase sys(QStringLiteral("SABSYS.GDB"));
    QMap<int, QString> stored;
    for (const QVariantMap& row : db::Query::rows(sys.tr(), QStringLiteral("select * from NESNE")))
        stored.insert(row.value(QStringLiteral("NUMARA")).toInt(),
                      row.value(QStringLiteral("NESNEADI")).toString());
    // With 83 distinct numbers here and a match for each catalogue row below, the table has no
    // number of its own.
    ASSERT_EQ(stored.size(), 83);
    for (const core::RightsObject& o : core::rightsObjectCatalogue())
        EXPECT_EQ(stored.value(o.NUMARA), o.NESNEADI) << o.NUMARA;
    EXPECT_EQ(stored.value(485), QStringLiteral("Dönemsel Gelir Tablosu ve Kar Analizi"));
}

TEST(RightsObjects, RefillTwiceLeaves83RowsAndTouchesNoGrants)
{
    TempDatabase sys(QStringLiteral("SABSYS.GDB"));
    // The right points at object 999, which the catalogue lacks. The refill must drop that object,
    // or the count would be 84, and still leave the right alone.
    db::Query::run(
        sys.tr(),
        QStringLiteral(
            "insert into HAKLAR (REFNO, PRGKUL, NESNENO, ACIK) values (1, 'ALİ', 999, '1')"));
    db::Query::run(sys.tr(),
                   QStringLiteral("insert into NESNE (NUMARA, NESNEADI) values (999, 'Eski')"));
    // The second run shows that rows are replaced: a refill that only added would not end at 83.
    core::refillRightsObjects(sys.tr());
    core::refillRightsObjects(sys.tr());
    sys.tr().commit();
    EXPECT_EQ(db::Query::scalar(sys.tr(), QStringLiteral("select count(*) from NESNE")).toInt(),
              83);
    EXPECT_EQ(db::Query::scalar(sys.tr(),
                                QStringLiteral("select count(*) from HAKLAR where NESNENO = 999"))
                  .toInt(),
              1);
}
