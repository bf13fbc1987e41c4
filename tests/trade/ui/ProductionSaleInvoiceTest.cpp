// The new sales invoice of the non-standard production's sales list: the invoice window opened
// through its opener with the production's warehouse and the products' remainders, and the
// production document saved as its source, so the sale appears in the list and lowers the
// remainder as soon as it is saved.
#include "trade/ui/ProductionSaleInvoice.h"

#include "core/ProgramFolder.h"
#include "core/dmUn.h"
#include "stock/NonStandardProduction.h"
#include "stock/ProductionSaleHook.h"
#include "support/ScriptedMessageBox.h"
#include "support/TempDatabase.h"
#include "trade/PostingFixture.h"
#include "trade/ui/IrsFatUn.h"
#include "trade/ui/TradeWindows.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace posting_test;

TEST(ProductionSaleInvoice, OpensTheRemaindersAndRecordsTheSourceOnceSaved)
{
    core::resetSession();
    core::session().UserName = QStringLiteral("ADMIN"); // a logged-in session
    QTemporaryDir folder;
    core::setProgramFolder(folder.path());
    core::session().WorkDate = kDay;
    core::session().FirmRefNo = 1;
    core::session().UserName = QStringLiteral("ADMIN");
    TempDatabase db;
    TempDatabase sys{QStringLiteral("SABSYS.GDB")};
    ScriptedMessageBox box;
    const Seed s = seed(db.tr());

    stock::DuretimDoc d;
    d.header.TARIH = kDay;
    d.header.EVRNO = 1;
    d.header.HEDEFDEPO = s.depot;
    d.products = {{s.plain, 100, {}, {}, {}}};
    const int doc = stock::NonStandardProductionStore(db.tr()).save(d);
    db.tr().commitRetaining();

    registerTradeWindows();
    registerProductionSaleInvoice();
    core::Tdm data;
    data.KondDB.attach(db.params());
    data.RavoSysDB.attach(sys.params());
    core::dm = &data;

    stock::ProductionSaleInvoiceRequest request;
    request.depotRefNo = s.depot;
    request.docRefNo = doc;
    request.lines = {{s.plain, 70}};
    auto* w = qobject_cast<TIrsFatFrm*>(stock::productionSaleInvoiceOpener()(nullptr, request));
    ASSERT_NE(w, nullptr) << box.texts().join(u'\n').toStdString();
    w->setAttribute(Qt::WA_DeleteOnClose, false);
    EXPECT_EQ(trade::windowKindText(w->docKind()), QStringLiteral("Satış Faturası"));
    const trade::IrsFatDocument typed = w->postingDocument();
    EXPECT_EQ(typed.header.DEPOREFNO, s.depot);
    ASSERT_EQ(typed.lines.size(), 1);
    EXPECT_EQ(typed.lines[0].STOKREFNO, s.plain);
    EXPECT_EQ(typed.lines[0].MIKTAR, db::Decimal(70));

    w->setSeries(QStringLiteral("A"));
    w->setNumber(1.0);
    w->setAccount(s.customer);
    w->save();
    EXPECT_EQ(box.last().Msg, QStringLiteral("KAYIT İŞLEMİ BAŞARIYLA TAMAMLANDI"));

    // Saved, still open: the sale is listed already.
    const QList<stock::ProductionSaleProduct> products = productionsale::products(db.tr(), doc);
    ASSERT_EQ(products.size(), 1);
    EXPECT_DOUBLE_EQ(products[0].sold.toDouble(), 70);
    EXPECT_DOUBLE_EQ(products[0].remainder().toDouble(), 30);
    w->close();

    delete w;
    core::dm = nullptr;
    stock::setProductionSaleInvoiceOpener({});
    core::setProgramFolder(QString());
    core::resetSession();
}
