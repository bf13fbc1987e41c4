#include "trade/ui/IrsFatUn.h"

#include "core/DocumentSeries.h"
#include "core/Session.h"
#include "stock/StockKinds.h"
#include "support/ScriptedMessageBox.h"
#include "support/TempDatabase.h"
#include "trade/TradeBuilders.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// The clerk goes through the header of a sales invoice with Enter alone: every field in
// order, the series upper-cased as typed, and on into the lines.
TEST(IrsFatEnterKeysTest, EnterStepsThroughTheHeaderInOrder)
{
    core::resetSession();
    core::session().UserName = QStringLiteral("ADMIN"); // a logged-in session
    core::EvrSeri().close(); // no default series: entering the series field does not skip ahead
    TempDatabase db;
    ScriptedMessageBox box;
    core::Session& s = core::session();
    s.WorkDate = QDate(2026, 12, 14);
    s.FirmRefNo = 1;
    s.CompanySettings.DEFDEPO = trade_build::depot(db.tr(), QStringLiteral("MERKEZ"));
    s.CompanySettings.FSEVKGOS = 1; // brings the dispatch date as the last header field
    trade_build::account(db.tr(), QStringLiteral("ALICI"), 1);

    TIrsFatFrm w(db.tr(), TIrsFatFrm::Options{stock::DocKind::SatisFaturasi});
    w.setAttribute(Qt::WA_DeleteOnClose, false);
    w.show();
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));

    const QStringList order{
        QStringLiteral("DocDate"),      QStringLiteral("SecondDate"),
        QStringLiteral("SeriesEdit"),   QStringLiteral("NumberEdit"),
        QStringLiteral("AccountCombo"), QStringLiteral("DepotCombo"),
        QStringLiteral("TopeCombo"),    QStringLiteral("NoteEdit"),
        QStringLiteral("PersonCombo"),  QStringLiteral("DispatchDate"),
        QStringLiteral("KalemGrid"),
    };
    ASSERT_EQ(QApplication::focusWidget(), w.findChild<QWidget*>(order.first()));
    for (int i = 0; i + 1 < order.size(); ++i) {
        QWidget* current = QApplication::focusWidget();
        ASSERT_TRUE(current);
        ASSERT_EQ(current->objectName().toStdString(), order.at(i).toStdString());
        if (order.at(i) == QLatin1String("SeriesEdit"))
            QTest::keyClicks(current, QStringLiteral("ia"));
        QTest::keyClick(current, Qt::Key_Return);
        ASSERT_TRUE(QApplication::focusWidget());
        EXPECT_EQ(QApplication::focusWidget()->objectName().toStdString(),
                  order.at(i + 1).toStdString())
            << "Enter in " << order.at(i).toStdString();
    }
    EXPECT_EQ(w.findChild<QLineEdit*>(QStringLiteral("SeriesEdit"))->text(), QStringLiteral("İA"));
    // The series typed is not saved: leaving the window asks, and the clerk leaves it.
    box.answer(core::mrYes);
    w.close();
    core::resetSession();
}

} // namespace
