/*
 * Exercises the steps an update applies to the system database: refilling the NESNE catalogue and
 * keeping the template version. GoogleTest builds a new fixture for each test, so db_ starts over
 * and no test sees another's rows or dropped sequence. Steps and checks share its one transaction
 * object, db_.tr().
 */
#include "updater/update/SystemDatabaseSteps.h"
#include "core/RightsObjects.h"
#include "db/DbError.h"
#include "db/Query.h"
#include "support/TempDatabase.h"

#include <gtest/gtest.h>

using updater::readTemplateVersion;
using updater::refillRightsObjectsWhole;
using updater::writeTemplateVersion;

class SystemDatabaseStepsTest : public ::testing::Test
{
protected:
    TempDatabase db_{QStringLiteral("SABSYS.GDB")};

    int count(const QString& sql) { return db::Query::scalar(db_.tr(), sql).toInt(); }
};

TEST_F(SystemDatabaseStepsTest, RefillTwiceLeavesTheCatalogueOnce)
{
    db::Query::run(db_.tr(),
                   QStringLiteral("insert into NESNE (NUMARA, NESNEADI) values (999, 'Eski')"));

    refillRightsObjectsWhole(db_.tr());
    refillRightsObjectsWhole(db_.tr());

    EXPECT_EQ(count(QStringLiteral("select count(*) from NESNE")), 83);
    EXPECT_EQ(count(QStringLiteral("select count(*) from NESNE where NUMARA = 999")), 0);
    EXPECT_EQ(
        db::Query::scalar(db_.tr(), QStringLiteral("select NESNEADI from NESNE where NUMARA = 485"))
            .toString(),
        QStringLiteral("Dönemsel Gelir Tablosu ve Kar Analizi"));
}

// Row 999 stands alone in NESNE, so a count of 1 together with 999 still present means that
// whatever the refill had done before it failed was undone.
TEST_F(SystemDatabaseStepsTest, RefillThatFailsPartWayLeavesTheOldCatalogue)
{
    db::Query::run(db_.tr(), QStringLiteral("delete from NESNE"));
    db::Query::run(db_.tr(),
                   QStringLiteral("insert into NESNE (NUMARA, NESNEADI) values (999, 'Eski')"));
    db::Query::run(db_.tr(), QStringLiteral("create exception NESNE_DUR 'dur'"));
    db_.tr().commit();
    db::Query trigger(db_.tr());
    // The trigger lets inserts pass until number 58 arrives, which makes the refill fail in the
    // middle of its work and not at its start.
    trigger.prepareRaw(QStringLiteral("create trigger NESNE_SON for NESNE before insert as "
                                      "begin if (new.NUMARA = 58) then exception NESNE_DUR; end"));
    trigger.exec();
    db_.tr().commit();

    EXPECT_THROW(refillRightsObjectsWhole(db_.tr()), db::DbError);

    EXPECT_EQ(count(QStringLiteral("select count(*) from NESNE")), 1);
    EXPECT_EQ(count(QStringLiteral("select count(*) from NESNE where NUMARA = 999")), 1);
}

TEST_F(SystemDatabaseStepsTest, TemplateVersionIsWrittenAndReadBack)
{
    EXPECT_EQ(readTemplateVersion(db_.tr()), 0);
    writeTemplateVersion(db_.tr(), 12);
    EXPECT_EQ(readTemplateVersion(db_.tr()), 12);
    // Going from 12 down to 3 shows that writing sets the number as given and does not keep the
    // highest.
    writeTemplateVersion(db_.tr(), 3);
    EXPECT_EQ(readTemplateVersion(db_.tr()), 3);
    // A database without the sequence has to read as version 0, not raise an error.
    db::Query::run(db_.tr(), QStringLiteral("drop sequence SABSYS_VERSION"));
    db_.tr().commit();
    EXPECT_EQ(readTemplateVersion(db_.tr()), 0);
}
