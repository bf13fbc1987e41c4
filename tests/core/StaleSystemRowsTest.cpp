// The system database's rows the administration program writes over (users and the
// delete/edit restrictions), with two administrators on it (two attachments): A lists a row,
// B saves a change to it or deletes it, and A saves or deletes from the list read before. A is
// refused naming the row, and the stored row is B's (read by plain SQL).
#include "RightsSeed.h"
#include "core/BoxTeller.h"
#include "core/LinkCfg.h"
#include "core/RightsStore.h"
#include "core/Session.h"
#include "core/StoredState.h"
#include "core/UserStore.h"
#include "db/Query.h"
#include "support/RefusalText.h"

#include <functional>
#include <memory>

#include <gtest/gtest.h>

namespace {

// An administrator's window over one stored row: its save writes the copy it listed with one
// figure changed to `mark`; its delete deletes what it listed.
struct Window
{
    std::function<void(int mark)> save;
    std::function<void()> remove;
};

struct Row
{
    const char* name;
    std::function<int(db::Transaction&)> make;
    std::function<Window(db::Transaction&, int key)> open;
    QString stored; // the row's figure by plain SQL (binding :R), empty when it is gone
    QString named;
};

template <typename Rows> auto listed(const Rows& rows, int key)
{
    for (const auto& r : rows)
        if (r.REFNO == key)
            return r;
    return std::decay_t<decltype(*rows.begin())>{};
}

const QList<Row>& rows()
{
    static const QList<Row> all{
        {"user",
         // User "VELİ"; the figure is the full name.
         [](db::Transaction& tr) {
             core::UserRecord u;
             u.KADI = QStringLiteral("VELİ");
             u.TADI = QStringLiteral("1");
             core::UserStore(tr).save(u, QStringLiteral("GIZLI"), QStringLiteral("ADMIN"));
             return u.REFNO;
         },
         [](db::Transaction& tr, int key) {
             auto u = std::make_shared<core::UserRecord>(listed(core::UserStore(tr).users(), key));
             return Window{[&tr, u](int mark) {
                               u->TADI = QString::number(mark);
                               core::UserStore(tr).save(*u, std::nullopt, QStringLiteral("ADMIN"));
                           },
                           [&tr, u] { core::UserStore(tr).remove(*u); }};
         },
         QStringLiteral("select TADI from PRGUSER where REFNO = :R"),
         QStringLiteral("VELİ KULLANICISI")},
        {"delete/edit restriction",
         // A restriction of ADMIN; the figure is its delete flag. The rights editor's writes
         // stay pending until it commits: each window commits after its write.
         [](db::Transaction& tr) {
             core::RestrictionRow r;
             r.KULREFNO = db::Query::scalar(tr, QStringLiteral("select REFNO from PRGUSER "
                                                               "where KADI = 'ADMIN'"));
             r.SILME = 1;
             core::RightsStore(tr).saveRestriction(r);
             tr.commitRetaining();
             return r.REFNO;
         },
         [](db::Transaction& tr, int key) {
             auto r = std::make_shared<core::RestrictionRow>(
                 listed(core::RightsStore(tr).restrictions(), key));
             return Window{[&tr, r](int mark) {
                               r->SILME = static_cast<qint16>(mark);
                               core::RightsStore(tr).saveRestriction(*r);
                               tr.commitRetaining();
                           },
                           [&tr, r] {
                               core::RightsStore(tr).removeRestriction(r->REFNO, r->loaded);
                               tr.commitRetaining();
                           }};
         },
         QStringLiteral("select SILME from KISITLAMA where REFNO = :R"),
         QStringLiteral("SİLME / DÜZELTME HAKKI")},
    };
    return all;
}

class StaleSystemRowsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        core::ReadLinkCfg(core::boxTeller());
        core::session().UserName = QStringLiteral("ADMIN");
    }
    QString stored(const Row& r, int key)
    {
        DirectDatabase fresh{inst.demo().systemDatabase};
        const QString text =
            db::Query::scalar(fresh.tr, r.stored, {{QStringLiteral("R"), key}}).toString();
        fresh.tr.commit();
        return text;
    }

    TestInstallation inst;
    RightsSeed seed{inst};
    DirectDatabase a{inst.demo().systemDatabase};
    DirectDatabase b{inst.demo().systemDatabase};
};

} // namespace

// A lists, B changes or deletes, A saves or deletes: refused, and the stored row is B's. A's
// own saves one after another from the same copy are never refused.
TEST_F(StaleSystemRowsTest, EveryRowRefusesToWriteOverAnotherAdministratorsWork)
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
    for (const Row& r : rows()) {
        for (const auto& step : steps) {
            SCOPED_TRACE(std::string(r.name) + ": " + step.name);
            const int key = r.make(a.tr);
            const Window mine = r.open(a.tr, key);
            const Window theirs = r.open(b.tr, key);
            if (step.b == Step::Saves)
                theirs.save(2);
            else
                theirs.remove();
            const QString afterB = stored(r, key);
            EXPECT_EQ(afterB, step.b == Step::Saves ? QStringLiteral("2") : QString());
            const QString refused = refusalOf([&] {
                if (step.a == Step::Saves)
                    mine.save(3);
                else
                    mine.remove();
            });
            EXPECT_EQ(refused, core::changedMeanwhileMessage(r.named));
            a.tr.rollbackRetaining();
            EXPECT_EQ(stored(r, key), afterB);
            if (!stored(r, key).isEmpty())
                r.open(a.tr, key).remove();
        }
        SCOPED_TRACE(r.name);
        const int key = r.make(a.tr);
        EXPECT_EQ(refusalOf([&] { r.open(a.tr, key).save(4); }), QString());
        EXPECT_EQ(stored(r, key), QStringLiteral("4"));
        const Window same = r.open(a.tr, key);
        EXPECT_EQ(refusalOf([&] { same.save(5); }), QString());
        EXPECT_EQ(refusalOf([&] { same.save(6); }), QString());
        EXPECT_EQ(stored(r, key), QStringLiteral("6"));
        EXPECT_EQ(refusalOf([&] { r.open(a.tr, key).remove(); }), QString());
        EXPECT_EQ(stored(r, key), QString());
    }
}
