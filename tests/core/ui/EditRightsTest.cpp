#include "core/Session.h"
#include "core/ui/RefusalBoxes.h"
#include "support/ScriptedMessageBox.h"

#include <gtest/gtest.h>

namespace {

struct GuardCase
{
    const char* user;
    qint16 silme;
    qint16 duzeltme;
    bool saveStored;   // a loaded record may be saved
    bool deleteStored; // a saved record may be deleted
};

// The restrictions bind whoever has a KISITLAMA row; "ADMIN" has every menu right but is
// bound by its restrictions like anyone else.
const GuardCase kCases[] = {
    {"AHMET", 0, 0, true, true},  {"AHMET", 1, 0, true, false},
    {"AHMET", 0, 1, false, true}, {"AHMET", 1, 1, false, false},
    {"ADMIN", 0, 0, true, true},  {"ADMIN", 1, 0, true, false},
    {"ADMIN", 0, 1, false, true}, {"ADMIN", 1, 1, false, false},
    {"AHMET", 2, 2, true, true}, // only 1 restricts
};

void PrintTo(const GuardCase& c, std::ostream* os)
{
    *os << c.user << " Silme=" << c.silme << " Duzeltme=" << c.duzeltme;
}

class GuardTable : public ::testing::TestWithParam<GuardCase>
{
protected:
    void SetUp() override
    {
        core::resetSession();
        core::session().UserName = QString::fromLatin1(GetParam().user);
        core::session().DeleteRestricted = GetParam().silme;
        core::session().EditRestricted = GetParam().duzeltme;
    }
    void TearDown() override { core::resetSession(); }

    // One refusal message, or none, for each decision.
    void expectMessages(int refusals)
    {
        ASSERT_EQ(box.calls().size(), refusals);
        for (const core::MsgBoxRequest& r : box.calls()) {
            EXPECT_EQ(r.Msg, QStringLiteral("YETKİ SINIRLAMASI, LÜTFEN YÖNETİCİNİZ İLE GÖRÜŞÜNÜZ"));
            EXPECT_EQ(r.Caption, QStringLiteral("Yetki"));
        }
        box.clear();
    }

    ScriptedMessageBox box;
};

} // namespace

TEST_P(GuardTable, RecordsNewAndStored)
{
    const GuardCase& c = GetParam();
    EXPECT_TRUE(core::allowSaveRecord(false)); // new records can always be saved
    expectMessages(0);
    EXPECT_EQ(core::allowSaveRecord(true), c.saveStored);
    expectMessages(c.saveStored ? 0 : 1);
    EXPECT_EQ(core::allowDeleteRecord(true), c.deleteStored);
    expectMessages(c.deleteStored ? 0 : 1);
    // Without a saved record the delete command does nothing and says nothing.
    EXPECT_FALSE(core::allowDeleteRecord(false));
    expectMessages(0);
}

TEST_P(GuardTable, DocumentGuardRefusesOnlyLoadedDocuments)
{
    const GuardCase& c = GetParam();
    core::EditGuard guard;

    // "&Yeni": a document without a key saves; after the save it may be corrected.
    guard.arm();
    EXPECT_TRUE(core::allowSave(guard, false));
    guard.disarm();
    EXPECT_TRUE(core::allowSave(guard, true));
    expectMessages(0);

    // A stored document loaded into the window.
    guard.arm();
    EXPECT_EQ(core::allowSave(guard, true), c.saveStored);
    expectMessages(c.saveStored ? 0 : 1);
}

INSTANTIATE_TEST_SUITE_P(Restrictions, GuardTable, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<GuardCase>& info) {
                             return std::string(info.param.user) + "_Silme" +
                                    std::to_string(info.param.silme) + "_Duzeltme" +
                                    std::to_string(info.param.duzeltme);
                         });

TEST(EditGuard, ExplicitRestrictionsOverrideTheSession)
{
    core::resetSession();
    ScriptedMessageBox box;
    EXPECT_FALSE(core::allowSaveRecord(true, core::Restrictions{0, 1}));
    EXPECT_TRUE(core::allowDeleteRecord(true, core::Restrictions{0, 1}));
    EXPECT_FALSE(core::allowDeleteRecord(true, core::Restrictions{1, 0}));
    EXPECT_EQ(box.calls().size(), 2);
}
