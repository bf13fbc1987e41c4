// The stores of the companies, document series and points of sale windows with two
// administrators on the system database (two attachments): A lists the rows, B saves a change to
// one or deletes it, and A saves or deletes from the list read before. A is refused in Turkish
// and the stored row is B's, read by plain SQL; a write that finds no row is never told as done.
#include "admin/EvrSeriWork.h"
#include "admin/SanokWork.h"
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

    // The row `key` of `sql`'s select (binding :R) as its columns joined by "|", read by
    // another attachment; empty when it is gone.
    QString storedRow(const QString& sql, int key)
    {
        DirectDatabase fresh{inst.demo().systemDatabase};
        const auto rows = db::Query::rows(fresh.tr, sql, {{QStringLiteral("R"), key}});
        fresh.tr.commit();
        if (rows.isEmpty())
            return {};
        QStringList values;
        for (const QVariant& value : rows.first())
            values << value.toString();
        return values.join(QLatin1Char('|'));
    }
    QString storedSeries(int key)
    {
        return storedRow(QStringLiteral("select EVRTIPI as A, SERI as B from EVRSERI where REFNO "
                                        "= :R"),
                         key);
    }
    QString storedPoint(int key)
    {
        return storedRow(QStringLiteral("select SANOKADI as A, ADRES as B from SANOK where REFNO "
                                        "= :R"),
                         key);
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

namespace {

core::EvrSeriRow listedSeries(ravon::EvrSeriWork& work, int firm, int key)
{
    for (const core::EvrSeriRow& r : work.seriesOf(firm))
        if (r.REFNO == key)
            return r;
    return {};
}

ravon::SanokRow listedPoint(ravon::SanokWork& work, int firm, int key)
{
    for (const ravon::SanokRow& r : work.pointsOf(firm))
        if (r.REFNO == key)
            return r;
    return {};
}

} // namespace

// The series and points of sale windows: B saves a change to a row or deletes it; A, listed
// before, saves the row as it typed it, or deletes it: refused naming the row as A listed it,
// nothing of A's written, and B's work stays.
TEST_F(StaleCompanyTest, ASeriesOrPointOfSaleAnotherAdministratorChangedOrDeletedIsNotWrittenOver)
{
    const int firm = inst.demo().companyRefNo;
    const QString kind = QStringLiteral("Satış Faturası");
    enum class Row { Series, Point };
    enum class Step { Saves, Deletes };
    const struct
    {
        const char* name;
        Row row;
        Step b;
        Step a;
    } steps[] = {
        {"series: B saves, A saves", Row::Series, Step::Saves, Step::Saves},
        {"series: B saves, A deletes", Row::Series, Step::Saves, Step::Deletes},
        {"series: B deletes, A saves", Row::Series, Step::Deletes, Step::Saves},
        {"series: B deletes, A deletes", Row::Series, Step::Deletes, Step::Deletes},
        // The points window deletes no point; B's program deletes it by plain SQL.
        {"point: B saves, A saves", Row::Point, Step::Saves, Step::Saves},
        {"point: B deletes, A saves", Row::Point, Step::Deletes, Step::Saves},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        ravon::EvrSeriWork seriesA(a.db);
        ravon::EvrSeriWork seriesB(b.db);
        ravon::SanokWork pointsA(a.db);
        ravon::SanokWork pointsB(b.db);
        int key = 0;
        QString afterB;
        QString refused;
        if (step.row == Row::Series) {
            core::EvrSeriRow first;
            first.FREFNO = firm;
            first.EVRTIPI = kind;
            first.SERI = QStringLiteral("A");
            seriesB.save(&first);
            key = first.REFNO;
            core::EvrSeriRow mine = listedSeries(seriesA, firm, key);
            core::EvrSeriRow theirs = listedSeries(seriesB, firm, key);
            ASSERT_EQ(mine.REFNO, key);
            if (step.b == Step::Saves) {
                theirs.SERI = QStringLiteral("B");
                seriesB.save(&theirs);
            } else {
                seriesB.remove(key, theirs.loaded);
                seriesB.save(nullptr);
            }
            afterB = storedSeries(key);
            EXPECT_EQ(afterB, step.b == Step::Saves ? kind + QStringLiteral("|B") : QString());
            refused = refusalOf([&] {
                if (step.a == Step::Saves) {
                    mine.SERI = QStringLiteral("C");
                    seriesA.save(&mine);
                } else {
                    seriesA.remove(key, mine.loaded);
                    seriesA.save(nullptr);
                }
            });
            EXPECT_EQ(refused, core::changedMeanwhileMessage(
                                   QStringLiteral("A (Satış Faturası) EVRAK SERİSİ")));
            EXPECT_EQ(storedSeries(key), afterB);
        } else {
            DirectDatabase seed{inst.demo().systemDatabase};
            key = static_cast<int>(db::nextKey(seed.tr, QStringLiteral("SANOK")));
            db::Query::run(seed.tr,
                           QStringLiteral("insert into SANOK (REFNO, SIRKETREFNO, SANOKADI, ADRES) "
                                          "values (:R, :F, 'MERKEZ', 'ESKİ ADRES')"),
                           {{QStringLiteral("R"), key}, {QStringLiteral("F"), firm}});
            seed.tr.commit();
            ravon::SanokRow mine = listedPoint(pointsA, firm, key);
            ravon::SanokRow theirs = listedPoint(pointsB, firm, key);
            ASSERT_EQ(mine.REFNO, key);
            if (step.b == Step::Saves) {
                theirs.ADRES = QStringLiteral("YENİ ADRES");
                pointsB.save(&theirs);
            } else {
                db::Query::run(b.tr, QStringLiteral("delete from SANOK where REFNO = :R"),
                               {{QStringLiteral("R"), key}});
                b.tr.commitRetaining();
            }
            afterB = storedPoint(key);
            EXPECT_EQ(afterB,
                      step.b == Step::Saves ? QStringLiteral("MERKEZ|YENİ ADRES") : QString());
            refused = refusalOf([&] {
                mine.SANOKADI = QStringLiteral("ŞUBE");
                pointsA.save(&mine);
            });
            EXPECT_EQ(refused,
                      core::changedMeanwhileMessage(QStringLiteral("MERKEZ SATIŞ NOKTASI")));
            EXPECT_EQ(storedPoint(key), afterB);
        }
        seriesA.finish();
        seriesB.finish();
        pointsA.finish();
        pointsB.finish();
        EXPECT_EQ(step.row == Row::Series ? storedSeries(key) : storedPoint(key), afterB);
        // The next round adds its row of the same kind again.
        DirectDatabase clear{inst.demo().systemDatabase};
        db::Query::run(clear.tr, QStringLiteral("delete from EVRSERI where REFNO = :R"),
                       {{QStringLiteral("R"), key}});
        clear.tr.commit();
    }
}

// One administrator alone: a series row changed twice in one sitting of the window (each change
// posted as the row is left) and then deleted, and a point saved twice from the list read after
// each save, all go through.
TEST_F(StaleCompanyTest, OneAdministratorsSeriesAndPointSavesGoOn)
{
    const int firm = inst.demo().companyRefNo;
    ravon::EvrSeriWork series(a.db);
    core::EvrSeriRow row;
    row.FREFNO = firm;
    row.EVRTIPI = QStringLiteral("Satış Faturası");
    row.SERI = QStringLiteral("A");
    series.save(&row);
    row = listedSeries(series, firm, row.REFNO);
    for (const QString& text : {QStringLiteral("B"), QStringLiteral("C")}) {
        row.SERI = text;
        EXPECT_EQ(refusalOf([&] { series.post(row); }), QString());
    }
    series.save(nullptr);
    EXPECT_EQ(storedSeries(row.REFNO), QStringLiteral("Satış Faturası|C"));
    row.SERI = QStringLiteral("D");
    EXPECT_EQ(refusalOf([&] { series.save(&row); }), QString());
    EXPECT_EQ(storedSeries(row.REFNO), QStringLiteral("Satış Faturası|D"));
    EXPECT_EQ(refusalOf([&] {
                  series.remove(row.REFNO, listedSeries(series, firm, row.REFNO).loaded);
                  series.save(nullptr);
              }),
              QString());
    EXPECT_EQ(storedSeries(row.REFNO), QString());
    series.finish();

    ravon::SanokWork points(a.db);
    ravon::SanokRow point;
    point.SIRKETREFNO = firm;
    point.SANOKADI = QStringLiteral("MERKEZ");
    const int key = points.save(&point);
    for (const QString& address : {QStringLiteral("BİR"), QStringLiteral("İKİ")}) {
        ravon::SanokRow listed = listedPoint(points, firm, key);
        listed.ADRES = address;
        EXPECT_EQ(refusalOf([&] { points.save(&listed); }), QString());
        EXPECT_EQ(storedPoint(key), QStringLiteral("MERKEZ|") + address);
    }
    points.finish();
}
