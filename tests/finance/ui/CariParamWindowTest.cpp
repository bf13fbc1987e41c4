#include "finance/FinanceBuilders.h"
#include "finance/ui/CariParamUn.h"
#include "support/ScriptedMessageBox.h"
#include "support/TempDatabase.h"

#include <QComboBox>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTableWidget>

#include <gtest/gtest.h>

TEST(CariParamWindow, GroupsAndTypesAreStoredAsTheyAreEnteredAndAUsedTypeStays)
{
    TempDatabase t;
    ScriptedMessageBox box;
    TCariParamFrm w(t.tr());
    QSignalSpy closed(&w, &TCariParamFrm::moduleClosed);

    w.appendGroup();
    w.groupName()->setText(QStringLiteral("BAYİLER"));
    w.priceList()->setCurrentIndex(2);
    w.saveGroup();
    QList<finance::CariGroup> groups = finance::CariParams::groups(t.tr());
    ASSERT_EQ(groups.size(), 1);
    EXPECT_EQ(groups[0].SFGRUBU, 3);
    EXPECT_EQ(w.groupList()->item(0, 2)->text(), QStringLiteral("SF3"));
    EXPECT_TRUE(box.calls().isEmpty()); // no success message for groups

    w.appendType();
    w.typeGrid()->item(0, 0)->setText(QStringLiteral("banka"));
    const QList<finance::CariType> types = finance::CariParams::types(t.tr());
    ASSERT_EQ(types.size(), 1);
    EXPECT_EQ(types[0].TIPI, QStringLiteral("BANKA"));

    fin::cari(t.tr(), QStringLiteral("ZİRAAT"), types[0].REFNO);
    w.typeGrid()->setCurrentCell(0, 0);
    w.deleteType();
    EXPECT_TRUE(box.last().Msg.startsWith(QStringLiteral("SİLME İŞLEMİNDE HATA :")));
    EXPECT_EQ(finance::CariParams::types(t.tr()).size(), 1);

    w.deleteGroup();
    EXPECT_TRUE(finance::CariParams::groups(t.tr()).isEmpty());

    w.accept();
    ASSERT_EQ(closed.count(), 1);
    EXPECT_EQ(closed.first().first().toString(), QStringLiteral("CariParamFrm"));
}
