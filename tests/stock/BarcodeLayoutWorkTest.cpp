// The label layout window's work on a transaction of its own: the read leaves nothing open,
// a save is committed at once, a failed one rolled back and thrown.
#include "stock/BarcodeLayoutWork.h"

#include "db/DbError.h"
#include "db/Query.h"
#include "support/TempDatabase.h"

#include <gtest/gtest.h>

namespace {

int storedRows(db::Transaction& tr)
{
    const int n = db::Query::scalar(tr, QStringLiteral("select count(*) from BARKODAYAR")).toInt();
    tr.commit();
    return n;
}

QString storedTitle(db::Transaction& tr)
{
    const QString title =
        db::Query::scalar(tr,
                          QStringLiteral("select first 1 BASLIK from BARKODAYAR order by REFNO"))
            .toString();
    tr.commit();
    return title;
}

} // namespace

TEST(BarcodeLayoutWork, ReadsSavesAndCommitsOnItsOwnTransaction)
{
    TempDatabase t;
    db::Transaction& other = t.tr(); // another window's work on the same database
    db::Query::run(other, QStringLiteral("delete from BARKODAYAR"));
    other.commit();

    stock::BarcodeLayoutWork work(t.db());
    stock::BarcodeLabelLayout layout = work.read();
    EXPECT_EQ(layout.REFNO, 0); // none stored: a new one
    EXPECT_EQ(layout.BASLIKVAR, 0);

    layout.BASLIK = QStringLiteral("MAĞAZA");
    layout.ETIKETEN = 40;
    work.save(layout);
    EXPECT_GT(layout.REFNO, 0);
    EXPECT_EQ(storedRows(other), 1); // committed: another transaction sees it
    EXPECT_EQ(storedTitle(other), QStringLiteral("MAĞAZA"));

    // Another program holds the row: the save fails, nothing of it stays.
    db::Query::run(other, QStringLiteral("update BARKODAYAR set ETIKETBOY = 1"));
    stock::BarcodeLabelLayout changed = layout;
    changed.BASLIK = QStringLiteral("DEPO");
    EXPECT_THROW(work.save(changed), db::DbError);
    other.rollback();
    EXPECT_EQ(storedTitle(other), QStringLiteral("MAĞAZA"));

    // The work goes on: the next save goes through and the read finds it.
    work.save(changed);
    EXPECT_EQ(storedTitle(other), QStringLiteral("DEPO"));
    EXPECT_EQ(work.read().BASLIK, QStringLiteral("DEPO"));
    EXPECT_EQ(storedRows(other), 1);
}
