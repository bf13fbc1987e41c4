// Every cell of a stored document's grid opened and left as it was (a double-click, Enter,
// nothing typed), then the document saved: every stored column is what it was. Leaving the
// currency price cell had taken the price again from the currency price as shown at four
// decimals (12,3456 at 35,123456 shows 0,3515 and came back as 12,35), and the save stored it.
#include "trade/ui/IrsFatUn.h"
#include "trade/ui/SatSipUn.h"

#include "core/Session.h"
#include "db/Query.h"
#include "support/GridTyping.h"
#include "support/ScriptedMessageBox.h"
#include "support/TempDatabase.h"
#include "trade/OrderStore.h"
#include "trade/PostingFixture.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTableView>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using namespace posting_test;

namespace {

const db::Rate kRate = *db::Rate::fromCText(QStringLiteral("35.123456"));

db::Decimal D(const char* text)
{
    return *db::Decimal::fromCText(QString::fromLatin1(text));
}

class CellsLeftAsTheyWere : public ::testing::Test
{
protected:
    void SetUp() override
    {
        core::resetSession();
        core::Session& ss = core::session();
        ss.WorkDate = kDay;
        ss.FirmRefNo = 1;
        ss.UserName = QStringLiteral("ADMIN");
        s = seed(db.tr());
        ss.CompanySettings = fullSettings(s);
        ss.CompanySettings.FTDETAYACK = 0;
        ss.CompanySettings.RENKVAR = 0;
        ss.CompanySettings.DEFDEPO = s.depot;
        trade_build::dayRate(db.tr(), kDay, s.usd, kRate.toDouble());
        db.tr().commitRetaining();
        // A picker or a question a cell opens is closed again: the walk goes on.
        closer.setInterval(50);
        QObject::connect(&closer, &QTimer::timeout, [] {
            if (QWidget* modal = QApplication::activeModalWidget())
                modal->close();
        });
        closer.start();
    }
    void TearDown() override { core::resetSession(); }

    // Opens and leaves every cell the clerk can type into: a double-click opens its editor on
    // what the cell holds, Enter leaves it with nothing typed. The rows the grid had when the walk
    // started are walked (Enter past the last cell may open a free row).
    static void openAndLeaveEveryCell(QAbstractItemView* view)
    {
        QAbstractItemModel* model = view->model();
        const int rows = model->rowCount();
        auto* table = qobject_cast<QTableView*>(view);
        for (int row = 0; row < rows; ++row)
            for (int column = 0; column < model->columnCount(); ++column) {
                const QModelIndex index = model->index(row, column);
                if ((table && (table->isColumnHidden(column) || table->columnWidth(column) == 0)) ||
                    !(model->flags(index) & Qt::ItemIsEditable))
                    continue;
                SCOPED_TRACE(model->headerData(column, Qt::Horizontal).toString().toStdString() +
                             " of row " + std::to_string(row));
                view->scrollTo(index);
                QTest::mouseDClick(view->viewport(), Qt::LeftButton, Qt::NoModifier,
                                   view->visualRect(index).center());
                QCoreApplication::processEvents();
                auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
                if (!editor || !view->viewport()->isAncestorOf(editor))
                    continue; // a cell that shows a list or a box of its own
                QTest::keyClick(editor, Qt::Key_Return);
                for (int pass = 0; pass < 3; ++pass)
                    QCoreApplication::processEvents();
            }
    }

    TempDatabase db;
    ScriptedMessageBox box;
    Seed s;
    QTimer closer;
};

} // namespace

TEST_F(CellsLeftAsTheyWere, InTheInvoiceGridChangeNothingStored)
{
    // 1.250,5 at 12,3456 and 3 at the price of an amount of 100, in the alternate currency at
    // 35,123456.
    trade::IrsFatDocument doc = salesInvoice(s, QStringLiteral("A"), 1);
    doc.lines = {line(s.plain, 1250.5, 12.3456), line(s.plain, 3, 33.3333)};
    doc.alternateRate = kRate;
    const int refNo =
        trade::IrsFatPosting(db.tr(), core::session().CompanySettings, 0).save(doc).REFNO;
    db.tr().commitRetaining();
    const QStringList stored = dump(db.tr(), refNo);

    TIrsFatFrm w(db.tr(), TIrsFatFrm::Options{stock::DocKind::SatisFaturasi, false});
    w.setAttribute(Qt::WA_DeleteOnClose, false);
    w.prepare();
    w.show();
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    w.openDocument(refNo);
    auto* grid = w.findChild<QTableView*>(QStringLiteral("KalemGrid"));
    ASSERT_NE(grid, nullptr);
    ASSERT_GE(grid->model()->rowCount(), 2);
    openAndLeaveEveryCell(grid);
    QTest::mouseClick(w.findChild<QPushButton*>(QStringLiteral("KaydetBtn")), Qt::LeftButton);
    QCoreApplication::processEvents();
    EXPECT_EQ(dump(db.tr(), refNo), stored) << box.texts().join(u'\n').toStdString();
    w.close();
}

TEST_F(CellsLeftAsTheyWere, InTheOrderGridChangeNothingStored)
{
    trade::OrderHeader h;
    h.TIP = trade::order::kSales;
    h.CARIREFNO = s.customer;
    h.EVRAKSERI = QStringLiteral("A");
    h.EVRAKNO = 1.0;
    h.TARIH = kDay;
    h.KUR = kRate;
    trade::OrderLine first;
    first.STOKREFNO = s.plain;
    first.MIKTAR = D("1250.5");
    first.BFIYAT = D("12.3456");
    first.KDVORAN = 18;
    trade::OrderLine second = first;
    second.MIKTAR = 3;
    second.BFIYAT = D("33.3333");
    const int refNo = trade::OrderStore::save(db.tr(), h, {first, second}).REFNO;
    db.tr().commitRetaining();
    const auto storedOrder = [&] {
        QStringList out;
        const QVariantMap r{{QStringLiteral("R"), refNo}};
        for (const QVariantMap& row :
             db::Query::rows(db.tr(), QStringLiteral("SELECT * FROM SIPARIS WHERE REFNO = :R"), r))
            out << rowText(row, {});
        for (const QVariantMap& row : db::Query::rows(
                 db.tr(),
                 QStringLiteral("SELECT * FROM SIPKALEM WHERE SIPREFNO = :R ORDER BY REFNO"), r))
            out << rowText(row, {QStringLiteral("REFNO")});
        return out;
    };
    const QStringList stored = storedOrder();

    TSatSipFrm w(db.tr(), trade::order::kSales);
    w.setAttribute(Qt::WA_DeleteOnClose, false);
    w.prepare();
    w.show();
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    w.openOrder(refNo);
    ASSERT_EQ(w.editor().lines().size(), 2);
    openAndLeaveEveryCell(w.grid());
    ASSERT_TRUE(w.save()) << box.texts().join(u'\n').toStdString();
    db.tr().commitRetaining();
    EXPECT_EQ(storedOrder(), stored) << box.texts().join(u'\n').toStdString();
    w.close();
}
