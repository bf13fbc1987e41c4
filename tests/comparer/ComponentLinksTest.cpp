/*
 * Checks that a comparer, its two structures, an extractor and an SQL executor keep their pointers
 * to one another in step. The first two tests set links through setters, read them back from both
 * ends, then replace or destroy one end and expect the other to forget it. Steps build on the
 * links left by earlier ones, so their order matters. The last two tests cover error reporting and
 * name quoting.
 */
#include "updater/comparer/engine/CustomDBComparer.h"
#include "updater/comparer/engine/CustomExtract.h"
#include "updater/comparer/engine/DBStructure.h"
#include "updater/comparer/script/SQLExec.h"

#include <gtest/gtest.h>

using namespace comparer;

TEST(ComponentLinks, TargetBeforeMasterLinksBothWhenTheMasterComes)
{
    TCustomDBComparer cmp;
    TDBStructure master, target;
    cmp.SetDBStructureTarget(&target);
    EXPECT_EQ(target.Lists().Side, 2);
    EXPECT_EQ(target.Lists().OtherObjs, nullptr);
    // The target waited with a null OtherObjs; the master's arrival must fill in the pointer on
    // both sides, not just its own.
    cmp.SetDBStructureMaster(&master);
    EXPECT_EQ(master.Lists().Side, 1);
    EXPECT_EQ(master.Lists().OtherObjs, &target.Lists());
    EXPECT_EQ(target.Lists().OtherObjs, &master.Lists());
    EXPECT_EQ(cmp.MasterObjs(), &master.Lists());

    TDBStructure other;
    cmp.SetDBStructureMaster(&other); // the old master is unlinked
    EXPECT_EQ(master.Lists().OtherObjs, nullptr);
    EXPECT_EQ(target.Lists().OtherObjs, &other.Lists());
}

TEST(ComponentLinks, DestroyedComponentsLeaveNoReferenceBehind)
{
    TCustomDBComparer cmp;
    auto ex = std::make_unique<TCustomExtract>();
    auto exec = std::make_unique<TIBSQLExec>();
    auto structure = std::make_unique<TDBStructure>();
    ex->SetDBStructure(structure.get());
    EXPECT_EQ(structure->Extractor, ex.get());
    cmp.SetExtractorTarget(ex.get());
    cmp.SetSQLExec(exec.get());
    cmp.SetDBStructureTarget(structure.get());
    EXPECT_EQ(cmp.SQLExec(), exec.get());

    // Both cmp and structure point at ex, so its destruction has to clear two pointers held
    // elsewhere.
    ex.reset();
    EXPECT_EQ(cmp.ExtractorTarget(), nullptr);
    EXPECT_EQ(structure->Extractor, nullptr);
    exec.reset();
    EXPECT_NE(cmp.SQLExec(), nullptr); // falls back to its own executor
    TDBStructure master;
    cmp.SetDBStructureMaster(&master);
    EXPECT_EQ(master.Lists().OtherObjs, &structure->Lists());
    structure.reset();
    EXPECT_EQ(cmp.DBStructureTarget(), nullptr);
    EXPECT_EQ(master.Lists().OtherObjs, nullptr);
    EXPECT_EQ(cmp.TargetObjs(), nullptr);
}

TEST(ComponentLinks, ExtractorErrorsGoToTheEventOrAreShownAndListed)
{
    TCustomExtract ex;
    QStringList seen;
    ex.OnErrorMessage = [&](TComponent*, const QString& t) { seen << t; };
    ex.DoErrorMessage(QStringLiteral("boom"));
    EXPECT_EQ(seen, QStringList({QStringLiteral("boom")}));
    // The handler does not replace the message list: the error is recorded there as well.
    EXPECT_TRUE(ex.Messages.HasErrors());
}

TEST(ComponentLinks, ComparerQuotesWithItsOwnVersion)
{
    TCustomDBComparer cmp;
    cmp.DatabaseType = dbInterBase;
    cmp.IBServerOptions.SQLServerVersion = st_FireBird_2x;
    EXPECT_EQ(cmp.QuoteName(QStringLiteral("DAY")), QStringLiteral("\"DAY\""));
    // Only the option changes, on the same comparer, so quoting has to read the version at each
    // call.
    cmp.IBServerOptions.SQLServerVersion = st_InterBase_4x;
    EXPECT_EQ(cmp.QuoteName(QStringLiteral("DAY")), QStringLiteral("DAY"));
}
