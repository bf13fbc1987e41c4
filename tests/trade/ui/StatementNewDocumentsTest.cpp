// Every item of the statement's "Yeni Hareket Ekle" menu, clicked with an account chosen, opens
// its window through the program's openers on that account: the opener hands the account the
// command carries to the window it makes (the cheque and note bordereaux, the credit-card
// collection and the vouchers once opened without it).
#include "ProgramFixture.h"
#include "core/DocumentSeries.h"
#include "core/ProgramFolder.h"
#include "core/Session.h"
#include "core/dmUn.h"
#include "core/ui/ModuleRegistry.h"
#include "finance/VoucherPosting.h"
#include "finance/ui/CariHrkUn.h"
#include "finance/ui/CekGirisUn.h"
#include "finance/ui/DekontUn.h"
#include "finance/ui/KKTahsilatUn.h"
#include "finance/ui/MakbuzUn.h"
#include "finance/ui/TakTahUn.h"
#include "support/ScriptedMessageBox.h"
#include "support/TempDatabase.h"
#include "trade/TradeBuilders.h"
#include "trade/ui/IrsFatUn.h"
#include "trade/ui/ProgramWindows.h"

#include <QAction>
#include <QComboBox>
#include <QMenu>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>

namespace {

const QDate kDay(2026, 12, 14);

// The account a window opened on, as it shows it; -1 for a window this test does not know.
int accountShownBy(QWidget* w)
{
    if (auto* receipt = qobject_cast<TMakbuzFrm*>(w))
        return receipt->account();
    if (auto* bordereau = qobject_cast<TCekGirisFrm*>(w))
        return bordereau->accountBox()->currentData().toInt();
    if (auto* card = qobject_cast<TKKTahsilatFrm*>(w))
        return card->collection().CARIREFNO;
    if (auto* voucher = qobject_cast<TDekontFrm*>(w))
        return voucher->voucher().lines.value(0).CARIREFNO;
    if (auto* instalments = qobject_cast<TTakTahFrm*>(w))
        return instalments->account();
    if (auto* invoice = qobject_cast<TIrsFatFrm*>(w))
        return invoice->header().CARIREFNO;
    return -1;
}

// Every item of the menu and its submenus.
QList<QAction*> itemsOf(QMenu* menu)
{
    QList<QAction*> items;
    for (QAction* a : menu->actions()) {
        if (a->menu())
            items << itemsOf(a->menu());
        else if (!a->isSeparator())
            items << a;
    }
    return items;
}

class StatementNewDocuments : public ProgramFixture
{
protected:
    void SetUp() override
    {
        core::Session& s = startSession(kDay);
        s.UserName = QStringLiteral("ADMIN");
        db::Transaction& tr = db.tr();
        s.CompanySettings.DEFDEPO = trade_build::depot(tr, QStringLiteral("MERKEZ"));
        // A few accounts before it, so the account's key is not the first of any list.
        for (const char* name : {"AAA", "BBB", "CCC"})
            trade_build::account(tr, QString::fromLatin1(name), 1);
        account = trade_build::account(tr, QStringLiteral("ALICI"), 1);
        tr.commitRetaining();
        attachProgram();
    }
    void TearDown() override
    {
        closeModules();
        setSaleCollectionHandler({});
        endSession();
    }

    ScriptedMessageBox box;
    int account = 0;
};

TEST_F(StatementNewDocuments, EveryItemOpensItsWindowOnTheChosenAccount)
{
    TCariHrk statement(db.tr());
    statement.setAccount(account);
    auto* menu = statement.findChild<QMenu*>(QStringLiteral("YeniHareketMenu"));
    ASSERT_TRUE(menu);
    const QList<QAction*> items = itemsOf(menu);
    ASSERT_GE(items.size(), 20);
    for (QAction* item : items) {
        const QString key = item->objectName();
        SCOPED_TRACE(key.toStdString());
        item->trigger();
        QWidget* w = formtmp().window(key);
        ASSERT_TRUE(w) << box.texts().join(u'|').toStdString();
        EXPECT_EQ(accountShownBy(w), account) << w->metaObject()->className();
        delete w;
    }
}

} // namespace
