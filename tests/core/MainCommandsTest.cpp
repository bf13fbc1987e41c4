/*
 * Checks the table of main commands and the rules that decide who may run them. A user's rights
 * are an array of numbers with -1 in empty slots, built here by rightsOf. The first tests pass
 * user and rights directly to menuItemEnabled and commandAllowed; the last two put them in the
 * global session and ask through it, resetting it before and after. Between them the table itself
 * is checked, along with the toolbar, context, navigation and launcher entries that refer to it by
 * command id.
 */
#include "core/MainCommands.h"
#include "core/Session.h"

#include "MainCommandRights.h"
#include "support/ScriptedMessageBox.h"

#include <QSet>
#include <gtest/gtest.h>

namespace {

const QString kClerk = QStringLiteral("AYŞE");

// Walks the navigation tree depth first. A node with an empty commandId counts as a group and its
// children are visited; a node with a command is a leaf. Ids are appended, so one list can collect
// several pages.
void collectLeaves(const QList<core::NavNode>& nodes, QStringList& ids)
{
    for (const core::NavNode& n : nodes) {
        if (n.commandId.isEmpty())
            collectLeaves(n.children, ids);
        else
            ids << n.commandId;
    }
}

} // namespace

// One row of the rights table: level and tag describe the menu item, user and rights the person
// asking, enabled the expected answer. The name appears in failure output.
struct MenuRightCase
{
    const char* name;
    QString user;
    core::RightsSlots rights;
    int level;
    int tag;
    bool enabled;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// MenuRightCase; without it a failing case would be printed as raw bytes.
void PrintTo(const MenuRightCase& c, std::ostream* os)
{
    *os << c.name;
}

class MenuItemEnabledTest : public ::testing::TestWithParam<MenuRightCase>
{
};

TEST_P(MenuItemEnabledTest, FollowsTheRightsList)
{
    const MenuRightCase& c = GetParam();
    EXPECT_EQ(core::menuItemEnabled(c.level, c.tag, c.user, c.rights), c.enabled) << c.name;
}

// At levels 1 and 2 an item needs its own number in the list: tag 36 at level 2 is refused to a
// user who holds only 3. Tag -5 is exempt at level 1 but not at level 2, and level 3 stays enabled
// whatever the rights. ADMIN passes with an empty list, but only in capitals. The tests are named
// by index because the case names hold spaces, which GoogleTest does not accept in test names.
INSTANTIATE_TEST_SUITE_P(
    Cases, MenuItemEnabledTest,
    ::testing::Values(
        MenuRightCase{"top with its number", kClerk, rightsOf({3}), 1, 3, true},
        MenuRightCase{"top without its number", kClerk, rightsOf({36}), 1, 3, false},
        MenuRightCase{"child with its number", kClerk, rightsOf({3, 36}), 2, 36, true},
        MenuRightCase{"child without its number", kClerk, rightsOf({3}), 2, 36, false},
        MenuRightCase{"ungated top item", kClerk, rightsOf({}), 1, -5, true},
        MenuRightCase{"-5 is no right at level 2", kClerk, rightsOf({}), 2, -5, false},
        MenuRightCase{"third level never changed", kClerk, rightsOf({}), 3, 0, true},
        MenuRightCase{"ADMIN without rights rows", QStringLiteral("ADMIN"), rightsOf({}), 2, 41,
                      true},
        MenuRightCase{"ADMIN top item", QStringLiteral("ADMIN"), rightsOf({}), 1, 5, true},
        MenuRightCase{"admin in lower case is not ADMIN", QStringLiteral("admin"), rightsOf({}), 1,
                      5, false},
        MenuRightCase{"right in the last slot", kClerk,
                      [] {
                          core::RightsSlots r;
                          r.fill(-1);
                          // Slots 0 to 97 stay -1, so a search that stopped at the first empty
                          // slot would miss 52.
                          r[98] = 52;
                          return r;
                      }(),
                      2, 52, true}),
    [](const ::testing::TestParamInfo<MenuRightCase>& info) { return std::to_string(info.index); });

TEST(MainCommands, ExactlyTheGrantedCommandsAreAllowed)
{
    // Rights 21, 34 and 41 are these second-level items (the rights objects' table); a menu
    // command is gated by its own item at the second level, else by its ancestor there. The
    // commands outside the menu without a gate are named one by one.
    const core::RightsSlots rights = rightsOf({3, 34, 4, 41, 2, 21});
    const QStringList grantedItems{QStringLiteral("Stok Tanıtım Kartı"),
                                   QStringLiteral("Satış İşlemleri"), QStringLiteral("Tahsilat")};
    const QStringList ungated{QStringLiteral("About"),          QStringLiteral("Exit"),
                              QStringLiteral("Calculator"),     QStringLiteral("Help"),
                              QStringLiteral("TFDDegistirFrm"), QStringLiteral("TStkListFrm"),
                              QStringLiteral("Launcher")};
    // Outside the menu, the quick stock grid asks for the stock card's right (21).
    const QStringList byCardRight{QStringLiteral("THStokFrm")};
    int allowed = 0;
    for (const core::MainCommand& c : core::mainCommands()) {
        // Picks the caption that is compared with grantedItems: the second path entry for a
        // command inside a group, the command's own caption when the path holds just the top menu,
        // and an empty string, which matches no granted item, outside the menu.
        const QString item =
            c.path.size() >= 2 ? c.path[1] : (c.path.size() == 1 ? c.caption : QString());
        const bool expected =
            grantedItems.contains(item) || ungated.contains(c.id) || byCardRight.contains(c.id);
        // Compared for each command in both directions, so a command that opens without being
        // expected fails as much as one that stays shut.
        EXPECT_EQ(core::commandAllowed(c, kClerk, rights), expected) << c.id.toStdString();
        allowed += expected ? 1 : 0;
    }
    EXPECT_GT(allowed, ungated.size()); // the granted items do open something
    const core::MainCommand* invoice = core::findCommand(QStringLiteral("SatFatFrm"));
    ASSERT_NE(invoice, nullptr);
    EXPECT_TRUE(core::commandAllowed(*invoice, kClerk, rights));
    const core::MainCommand* prices = core::findCommand(QStringLiteral("TSatFiyatFrm")); // needs 22
    ASSERT_NE(prices, nullptr);
    // Refused although the user holds 2 and 21: neither the top menu's number nor a neighbouring
    // right stands in for 22.
    EXPECT_FALSE(core::commandAllowed(*prices, kClerk, rights));
}

TEST(MainCommands, PurchaseRightWithoutReportsRight)
{
    // Right 3 enables the top item, yet the command under it asks for its own gate, 36. A right on
    // the top menu does not pass down to its items.
    const core::RightsSlots rights = rightsOf({3});
    EXPECT_TRUE(core::menuItemEnabled(1, 3, kClerk, rights));
    const core::MainCommand* analysis = core::findCommand(QStringLiteral("TTopStokAnalizFrm"));
    ASSERT_NE(analysis, nullptr);
    EXPECT_EQ(analysis->gate, 36);
    EXPECT_FALSE(core::commandAllowed(*analysis, kClerk, rights));
}

TEST(MainCommands, ConsignmentCommandsNeedTheirGroupRight)
{
    const core::RightsSlots rights = rightsOf({2, 21, 22, 23, 24, 25, 26, 27});
    int consignment = 0;
    for (const core::MainCommand& c : core::mainCommands()) {
        // value(1) gives an empty string for paths shorter than two entries, so commands outside a
        // group are passed over without an index error.
        if (c.path.value(1) == QStringLiteral("Konsinye Stok Çıkış/Giriş İşlemleri")) {
            ++consignment;
            EXPECT_FALSE(core::commandAllowed(c, kClerk, rights)) << c.id.toStdString();
        }
    }
    // Without this count the loop would also pass if the caption matched no command at all.
    EXPECT_EQ(consignment, 3);
}

TEST(MainCommands, AdminMayRunEveryCommand)
{
    for (const core::MainCommand& c : core::mainCommands())
        EXPECT_TRUE(core::commandAllowed(c, QStringLiteral("ADMIN"), rightsOf({})))
            << c.id.toStdString();
}

TEST(MainCommands, ContextCommandsGates)
{
    // Holds two numbers that open none of the three gated commands below, while the ungated ones
    // stay allowed.
    const core::RightsSlots none = rightsOf({1, 2});
    EXPECT_FALSE(
        core::commandAllowed(*core::findCommand(QStringLiteral("TKullaniciFrm")), kClerk, none));
    EXPECT_FALSE(
        core::commandAllowed(*core::findCommand(QStringLiteral("TSatFiyatFrm")), kClerk, none));
    EXPECT_FALSE(
        core::commandAllowed(*core::findCommand(QStringLiteral("THStokFrm")), kClerk, none));
    // Right 21 is enough without 2, since the command's own gate decides.
    EXPECT_TRUE(core::commandAllowed(*core::findCommand(QStringLiteral("THStokFrm")), kClerk,
                                     rightsOf({21})));
    for (const QString& id : {QStringLiteral("TFDDegistirFrm"), QStringLiteral("TStkListFrm"),
                              QStringLiteral("Launcher")})
        EXPECT_TRUE(core::commandAllowed(*core::findCommand(id), kClerk, none)) << id.toStdString();
    EXPECT_TRUE(core::commandAllowed(*core::findCommand(QStringLiteral("TKullaniciFrm")), kClerk,
                                     rightsOf({16})));
}

TEST(MainCommands, TableIsConsistent)
{
    QSet<QString> ids;
    QSet<QString> moduleKeys;
    for (const core::MainCommand& c : core::mainCommands()) {
        EXPECT_FALSE(ids.contains(c.id)) << "duplicate id " << c.id.toStdString();
        ids.insert(c.id);
        if (c.kind == core::CommandKind::Module) {
            // Lower case makes ids that differ only in case fall together, which would bring the
            // count below 62.
            moduleKeys.insert(c.id.toLower());
            EXPECT_LE(c.id.size(), 40);
            EXPECT_FALSE(c.title.isEmpty());
            EXPECT_LE(c.title.size(), 50);
        }
        if (!c.path.isEmpty()) {
            // the gate is the number of the command's second-level item
            const auto top =
                std::find_if(core::topMenus().begin(), core::topMenus().end(),
                             [&](const core::TopMenu& m) { return m.caption == c.path[0]; });
            // Must stop the test here, because top is dereferenced on the next line.
            ASSERT_NE(top, core::topMenus().end()) << c.id.toStdString();
            // Integer division drops the last digit of the gate: 36 / 10 is 3, the tag of its top
            // menu. A new second-level item therefore needs a number whose tens match its menu.
            EXPECT_EQ(c.gate / 10, top->tag) << c.id.toStdString();
        }
    }
    EXPECT_EQ(moduleKeys.size(), 62);

    // commands under one second-level item share its number
    QHash<QString, int> groupGate;
    for (const core::MainCommand& c : core::mainCommands()) {
        if (c.path.size() < 2)
            continue;
        // The top caption is part of the key, so equal second-level captions under different menus
        // are kept apart.
        const QString group = c.path[0] + QLatin1Char('>') + c.path[1];
        // The first command of a group finds no entry and is compared with its own gate, which
        // passes; later ones are compared with the gate stored before them.
        EXPECT_EQ(groupGate.value(group, c.gate), c.gate) << group.toStdString();
        groupGate.insert(group, c.gate);
    }
}

TEST(MainCommands, EveryPlacementNamesACommand)
{
    QStringList used;
    for (const core::ToolbarEntry& t : core::toolbarEntries())
        used << t.commandId;
    used << core::contextCommandIds();
    for (const core::NavPage& page : core::navigationPages())
        collectLeaves(page.nodes, used);
    for (const auto& row : core::launcherRows()) {
        for (const core::LauncherButton& b : row)
            used << b.commandId;
    }
    // Placements hold bare ids, so renaming a command in the table without changing them shows up
    // here.
    for (const QString& id : used)
        EXPECT_NE(core::findCommand(id), nullptr) << id.toStdString();

    EXPECT_EQ(core::navigationPages().size(), 5);
    EXPECT_EQ(core::navigationPages()[core::kFirstNavigationPage].caption,
              QStringLiteral("Satınalma ve Satış Yönetimi"));
    int buttons = 0;
    for (const auto& row : core::launcherRows())
        buttons += row.size();
    EXPECT_EQ(buttons, 13);
}

TEST(MainCommands, SessionRightsOfOtherWindows)
{
    // The session is shared by the whole process; it is cleared first so that no earlier logon
    // leaks in, and again at the end for the tests that follow.
    core::resetSession();
    core::session().UserName = kClerk;
    core::session().RightsList = rightsOf({3, 35});
    EXPECT_TRUE(core::menuItemEnabledForSession(3));
    EXPECT_TRUE(core::menuItemEnabledForSession(35));
    EXPECT_FALSE(core::menuItemEnabledForSession(4));
    EXPECT_FALSE(core::menuItemEnabledForSession(41));
    EXPECT_TRUE(core::menuItemEnabledForSession(-5));
    // Only the name changes; the rights list still lacks 41, so the name alone grants it.
    core::session().UserName = QStringLiteral("ADMIN");
    EXPECT_TRUE(core::menuItemEnabledForSession(41));
    core::resetSession();
}

// The one rights test every opener asks: the refusal it returns for its window to tell (the rights
// message under its caption), by command or by menu item, and nothing shown by itself.
TEST(MainCommands, RightRefusalsByCommandAndByMenuItem)
{
    ScriptedMessageBox box;
    core::resetSession();
    core::session().UserName = kClerk;
    core::session().RightsList = rightsOf({2, 21});
    EXPECT_FALSE(core::commandRightRefusal(QStringLiteral("StokTanitFrm")).has_value());
    EXPECT_FALSE(core::menuRightRefusal(21).has_value());
    EXPECT_FALSE(core::commandRightRefusal(QStringLiteral("TStkListFrm")).has_value()); // no gate
    // Three ways to the same refusal: a command whose right is not held, a menu number not held,
    // and an id that is not in the table. An unknown command is thus refused, not let through.
    for (const std::optional<core::Refusal>& refused :
         {core::commandRightRefusal(QStringLiteral("StkHrkFrm")), core::menuRightRefusal(23),
          core::commandRightRefusal(QStringLiteral("NoSuchCommand"))}) {
        ASSERT_TRUE(refused.has_value());
        EXPECT_EQ(refused->message, QStringLiteral("BU MODÜLÜ KULLANMA YETKİNİZ YOKTUR ! LÜTFEN "
                                                   "SİSTEM YÖNETİCİNİZ İLE GÖRÜŞÜNÜZ."));
        EXPECT_EQ(refused->caption, QStringLiteral("GÜVENLİK UYARISI"));
    }
    EXPECT_TRUE(box.calls().isEmpty());
    core::session().UserName = QStringLiteral("ADMIN");
    EXPECT_FALSE(core::commandRightRefusal(QStringLiteral("StkHrkFrm")).has_value());
    core::resetSession();
}
