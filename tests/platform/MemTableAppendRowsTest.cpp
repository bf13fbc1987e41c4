/*
 * Checks that MemTable::appendRows takes a batch of rows as single edits would store them,
 * converted, cut to size and sorted, but announces the batch with one reset. Values come in field
 * order.
 */
#include "platform/MemTable.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

TEST(MemTableAppendRows, ConvertsKeepsTheOrderAndResetsOnce)
{
    platform::MemTable t;
    t.addField(QStringLiteral("AD"), platform::MemFieldType::Text, 3);
    t.addField(QStringLiteral("TUTAR"), platform::MemFieldType::Money);
    t.addCalculatedField(QStringLiteral("IKI"), platform::MemFieldType::Float,
                         [](const platform::MemRecord& r) {
                             return r.value(QStringLiteral("TUTAR")).toDouble() * 2;
                         });
    t.sortBy(QStringList{QStringLiteral("AD")});
    // The spies start after sortBy, which sends a reset of its own and would make the count 2.
    QSignalSpy resets(&t, &platform::MemTable::reset);
    QSignalSpy inserts(&t, &platform::MemTable::rowInserted);

    // The second row is shorter than the field list. The 99 falls on the calculated field and is
    // dropped: IKI reads 1.01 * 2 = 2.02.
    t.appendRows({{QStringLiteral("ŞEKER"), 1.005, 99}, {QStringLiteral("ÇAY"), 2}});

    EXPECT_EQ(resets.count(), 1);
    EXPECT_EQ(inserts.count(), 0);
    ASSERT_EQ(t.recordCount(), 2);
    t.first();
    EXPECT_EQ(t.value(QStringLiteral("AD")).toString(), QStringLiteral("ÇAY"));
    t.next();
    EXPECT_EQ(t.value(QStringLiteral("AD")).toString(), QStringLiteral("ŞEK")); // cut to size
    EXPECT_DOUBLE_EQ(t.value(QStringLiteral("TUTAR")).toDouble(), 1.01);        // money rounded
    EXPECT_DOUBLE_EQ(t.value(QStringLiteral("IKI")).toDouble(), 2.02);          // not stored
}
