/*
 * Checks how the message list answers questions by kind and how one list is appended to another
 * with order and positions kept.
 */
#include "updater/comparer/base/MsgManager.h"

#include <gtest/gtest.h>

using namespace comparer;

TEST(MsgManager, ErrorsAreFoundOnlyWhenAnErrorIsListed)
{
    TMsgManager m;
    EXPECT_FALSE(m.HasErrors());
    m.Add(QStringLiteral("duplicate foreign key"), TMsgManager::kWarning);
    EXPECT_FALSE(m.HasErrors());
    EXPECT_TRUE(m.HasKind(TMsgManager::kWarning));
    m.AddAt(QStringLiteral("bad"), QStringLiteral("a.sql"), 4, 7, TMsgManager::kError);
    EXPECT_TRUE(m.HasErrors());
    m.Clear();
    EXPECT_EQ(m.Count(), 0);
    EXPECT_FALSE(m.HasErrors());
}

TEST(MsgManager, AddFromCopiesEveryRecordInOrder)
{
    TMsgManager a, b;
    a.AddAt(QStringLiteral("one"), QStringLiteral("s.sql"), 2, 3, TMsgManager::kWarning);
    a.AddFor(QStringLiteral("two"), nullptr, 5, 6, TMsgManager::kError);
    b.Add(QStringLiteral("zero"), TMsgManager::kWarning);
    b.AddFrom(&a);
    // A null source adds nothing, so the count stays at 1 + 2 = 3.
    b.AddFrom(nullptr);
    ASSERT_EQ(b.Count(), 3);
    EXPECT_EQ(b.Item(1).Text, QStringLiteral("one"));
    EXPECT_EQ(b.Item(1).SourceName, QStringLiteral("s.sql"));
    EXPECT_EQ(b.Item(1).Column, 2);
    EXPECT_EQ(b.Item(1).Line, 3);
    EXPECT_EQ(b.Item(2).Kind, TMsgManager::kError);
    EXPECT_EQ(a.Count(), 2);
    // Appending a list to itself must copy the 3 records present at the start and then stop,
    // giving 6; a loop bounded by the growing count would not end.
    b.AddFrom(&b);
    EXPECT_EQ(b.Count(), 6);
}
