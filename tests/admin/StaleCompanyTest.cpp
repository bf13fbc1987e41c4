// The companies window's store with two administrators on the system database (two
// attachments): A lists the companies, B saves a change to one or deletes it, and A saves or
// deletes from the list read before. A is refused in Turkish and the stored row is B's, read by
// plain SQL; a write that finds no row is never told as done.
#include "admin/SirketStore.h"
#include "core/Session.h"
#include "core/StoredState.h"
#include "db/Query.h"
#include "support/RefusalText.h"
#include "support/TestInstallation.h"

#include <gtest/gtest.h>

namespace {

ravon::SirketRow listed(db::Transaction& tr, int key)
{
    for (const ravon::SirketRow& r : ravon::SirketStore(tr).list())
        if (r.REFNO == key)
            return r;
    return {};
}

class StaleCompanyTest : public ::testing::Test
{
protected:
    void SetUp() override { core::session().UserName = QStringLiteral("ADMIN"); }

    // A new company, committed: "ESKİ ÜNVAN", its address and tax number.
    int company()
    {
        ravon::SirketStore store(a.tr);
        ravon::SirketRow row;
        row.REFNO = store.newKey();
        row.UNVAN = QStringLiteral("ESKİ ÜNVAN");
        row.ADRES = QStringLiteral("ESKİ ADRES");
        row.VDAIRESI = QStringLiteral("MERKEZ");
        row.VNO = QStringLiteral("111");
        store.insert(row);
        a.tr.commitRetaining();
        return row.REFNO;
    }
    // The stored row as "<title>|<address>|<tax number>", empty when it is gone.
    QString stored(int key)
    {
        DirectDatabase fresh{inst.demo().systemDatabase};
        const auto rows = db::Query::rows(
            fresh.tr, QStringLiteral("select UNVAN, ADRES, VNO from SIRKET where REFNO = :R"),
            {{QStringLiteral("R"), key}});
        fresh.tr.commit();
        if (rows.isEmpty())
            return {};
        const QVariantMap& r = rows.first();
        return r.value(QStringLiteral("UNVAN")).toString() + QLatin1Char('|') +
               r.value(QStringLiteral("ADRES")).toString() + QLatin1Char('|') +
               r.value(QStringLiteral("VNO")).toString();
    }

    TestInstallation inst;
    DirectDatabase a{inst.demo().systemDatabase};
    DirectDatabase b{inst.demo().systemDatabase};
};

} // namespace

// B saves a new address and tax number, or deletes the company; A, listed before, types a title
// and saves, or deletes: refused naming the company as A listed it, and B's work stays.
TEST_F(StaleCompanyTest, ACompanyAnotherAdministratorChangedOrDeletedIsNotWrittenOver)
{
    enum class Step { Saves, Deletes };
    const struct
    {
        const char* name;
        Step b;
        Step a;
    } steps[] = {
        {"B saves, A saves", Step::Saves, Step::Saves},
        {"B saves, A deletes", Step::Saves, Step::Deletes},
        {"B deletes, A saves", Step::Deletes, Step::Saves},
        {"B deletes, A deletes", Step::Deletes, Step::Deletes},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        const int key = company();
        ravon::SirketRow mine = listed(a.tr, key);
        ravon::SirketRow theirs = listed(b.tr, key);
        ASSERT_EQ(mine.REFNO, key);
        if (step.b == Step::Saves) {
            theirs.ADRES = QStringLiteral("YENİ ADRES");
            theirs.VNO = QStringLiteral("222");
            ravon::SirketStore(b.tr).update(key, theirs);
        } else {
            ravon::SirketStore(b.tr).remove(key, theirs.loaded);
        }
        b.tr.commitRetaining();
        const QString afterB = stored(key);
        EXPECT_EQ(afterB,
                  step.b == Step::Saves ? QStringLiteral("ESKİ ÜNVAN|YENİ ADRES|222") : QString());

        const QString refused = refusalOf([&] {
            if (step.a == Step::Saves) {
                mine.UNVAN = QStringLiteral("YENİ ÜNVAN");
                ravon::SirketStore(a.tr).update(key, mine);
            } else {
                ravon::SirketStore(a.tr).remove(key, mine.loaded);
            }
        });
        EXPECT_EQ(refused, core::changedMeanwhileMessage(QStringLiteral("ESKİ ÜNVAN FİRMASI")));
        a.tr.rollbackRetaining();
        EXPECT_EQ(stored(key), afterB);
        if (!afterB.isEmpty())
            ravon::SirketStore(a.tr).remove(key);
        a.tr.commitRetaining();
    }
}

// One administrator alone: saves one after another, each from the list read after the last, go
// through; a delete without a listed state still refuses a company that is gone.
TEST_F(StaleCompanyTest, OneAdministratorsSavesGoOnAndAGoneCompanyIsNeverSavedOrDeleted)
{
    const int key = company();
    for (const QString& title : {QStringLiteral("BİR"), QStringLiteral("İKİ")}) {
        ravon::SirketRow row = listed(a.tr, key);
        row.UNVAN = title;
        EXPECT_EQ(refusalOf([&] { ravon::SirketStore(a.tr).update(key, row); }), QString());
        EXPECT_EQ(stored(key), title + QStringLiteral("|ESKİ ADRES|111"));
    }
    ravon::SirketRow last = listed(a.tr, key);
    EXPECT_EQ(refusalOf([&] { ravon::SirketStore(a.tr).remove(key, last.loaded); }), QString());
    EXPECT_EQ(stored(key), QString());

    EXPECT_EQ(refusalOf([&] { ravon::SirketStore(a.tr).update(key, last); }),
              core::changedMeanwhileMessage(QStringLiteral("İKİ FİRMASI")));
    a.tr.rollbackRetaining();
    EXPECT_EQ(refusalOf([&] { ravon::SirketStore(a.tr).remove(key); }),
              core::changedMeanwhileMessage(QStringLiteral("FİRMA")));
    a.tr.rollbackRetaining();
    EXPECT_EQ(stored(key), QString());
}
