// The income statement's window over the report oracle's generated company (receipts, sales
// invoices and invoiced waybills stored by the invoice save) and generated expense payments:
// the clerk types the date range, picks the cost method, clicks "&Raporla" and reads the six
// figures, which must be the invoices' own net amounts, their exact FIFO or average costs
// rounded once per invoice, the expenses of the range and the ratio, worked out independently.
#include "expense/ui/GelTabUn.h"
#include "support/ExactRational.h"
#include "support/ScriptedMessageBox.h"
#include "support/TempDatabase.h"
#include "trade/ReportFiguresOracle.h"
#include "trade/ui/SatisRapUn.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using namespace report_oracle;

// A figure as the window writes it, worked out here from its hundredths: thousands grouped by
// dots, a decimal comma, a minus sign before a loss.
QString shown(const db::Decimal& value)
{
    const qint64 cents = value.scaled(2);
    const qint64 whole = (cents < 0 ? -cents : cents) / 100;
    QString digits = QString::number(whole);
    for (int i = digits.size() - 3; i > 0; i -= 3)
        digits.insert(i, QLatin1Char('.'));
    const qint64 rest = (cents < 0 ? -cents : cents) % 100;
    return (cents < 0 ? QStringLiteral("-") : QString()) + digits + QLatin1Char(',') +
           QStringLiteral("%1").arg(rest, 2, 10, QLatin1Char('0'));
}

// The date typed into a date box as the clerk types it: click, Home, the digits.
void typeDate(QDateEdit* box, const QDate& day)
{
    QTest::mouseClick(box, Qt::LeftButton);
    QTest::keyClick(box, Qt::Key_Home);
    QTest::keyClicks(box, day.toString(QStringLiteral("ddMMyyyy")));
}

class IncomeStatementWindowOracleTest : public ::testing::TestWithParam<quint32>
{
protected:
    void TearDown() override { finance::setSalesProfitCalculator({}); }

    ScriptedMessageBox box;
    TempDatabase db;
};

TEST_P(IncomeStatementWindowOracleTest, TheWindowShowsTheInvoicesOwnFiguresLessTheExpenses)
{
    Company co(db.tr(), GetParam());
    // Expense payments of whole kuruş, inside the sales days and around them.
    QRandomGenerator rng(GetParam() + 1);
    struct Payment
    {
        QDate day;
        qint64 cents = 0;
    };
    QList<Payment> payments;
    core::session().UserName = QStringLiteral("ADMIN");
    const int general = gx::group(db.tr(), QStringLiteral("GENEL"));
    const int rent = gx::item(db.tr(), general, QStringLiteral("KİRA"));
    for (int k = 0; k < 12; ++k) {
        const Payment p{kReceiptDay.addDays(static_cast<int>(rng.bounded(25))),
                        1 + static_cast<qint64>(rng.bounded(5000000))};
        gx::payment(db.tr(), general, rent, p.day, static_cast<double>(p.cents) / 100);
        payments.append(p);
    }
    db.tr().commitRetaining();
    registerSalesReportWindows();

    TGelTabFrm w(db.tr());
    w.show();
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    const QList<QDateEdit*> dates = w.findChildren<QDateEdit*>();
    ASSERT_EQ(dates.size(), 2);
    auto* method = w.findChild<QComboBox*>(QStringLiteral("MaliyetTipi"));
    ASSERT_NE(method, nullptr);
    QPushButton* run = nullptr;
    for (QPushButton* b : w.findChildren<QPushButton*>())
        if (b->text() == QStringLiteral("&Raporla"))
            run = b;
    ASSERT_NE(run, nullptr);

    struct Case
    {
        QDate from, to;
        bool fifo;
    };
    const QList<Case> cases{{kFirstSale, kLastSale, true},
                            {kFirstSale, kLastSale, false},
                            {kFirstSale.addDays(3), kLastSale.addDays(-3), true},
                            {kFirstSale.addDays(3), kLastSale.addDays(-3), false}};
    int invoicesSeen = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.from.toString(Qt::ISODate).toStdString() + " - " +
                     c.to.toString(Qt::ISODate).toStdString() + (c.fifo ? " FIFO" : " average"));
        typeDate(dates[0], c.from);
        typeDate(dates[1], c.to);
        ASSERT_EQ(dates[0]->date(), c.from);
        ASSERT_EQ(dates[1]->date(), c.to);
        // FIFO is the first entry of the list, the average the one below it.
        method->setFocus();
        QTest::keyClick(method, c.fifo ? Qt::Key_Up : Qt::Key_Down);
        ASSERT_EQ(method->currentIndex(), c.fifo ? 0 : 1);
        QTest::mouseClick(run, Qt::LeftButton);

        db::Decimal sales, cost, expenses;
        for (const OracleInvoice& inv : co.invoices)
            if (inv.day >= c.from && inv.day <= c.to) {
                sales += inv.net();
                cost += exact::roundedDecimal(c.fifo ? inv.fifo : inv.average, 2);
                ++invoicesSeen;
            }
        for (const Payment& p : payments)
            if (p.day >= c.from && p.day <= c.to)
                expenses += db::Decimal::fromHundredths(p.cents);
        const db::Decimal operating = sales - cost - expenses;
        const db::Decimal ratio = exact::roundedDecimal(
            exact::of(exact::roundedDecimal(exact::of(operating) * 100 / exact::of(sales), 4)), 2);
        EXPECT_EQ(w.shownFigures(),
                  (QStringList{shown(sales), shown(cost), shown(sales - cost), shown(expenses),
                               shown(operating), QStringLiteral("%") + shown(ratio)}));
    }
    EXPECT_GT(invoicesSeen, 60);
    EXPECT_TRUE(box.calls().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Seeds, IncomeStatementWindowOracleTest, ::testing::Values(10501u, 10502u));

} // namespace
