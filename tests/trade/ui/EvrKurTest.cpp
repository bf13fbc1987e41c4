#include "trade/EvrakKuru.h"
#include "trade/ui/EvrKurUn.h"

#include "db/DbError.h"
#include "support/TempDatabase.h"
#include "trade/TradeBuilders.h"
#include "trade/TradeDecimals.h"

#include <QComboBox>
#include <QTableWidget>
#include <gtest/gtest.h>

namespace {
const QDate kDay(2026, 12, 14);
}

TEST(EvrakKuru, InvoiceRateComesFromTheDocumentThenTheDay)
{
    TempDatabase db;
    db::Transaction& tr = db.tr();
    const int usd = trade_build::currency(tr, QStringLiteral("USD"));
    const int eur = trade_build::currency(tr, QStringLiteral("EUR"));
    trade_build::dayRate(tr, kDay, usd, 30);
    EXPECT_EQ(trade::EvrakKuru::invoiceRate(tr, 7, usd, kDay),
              std::nullopt); // no rows at all

    trade::EvrakKuru::storeInvoiceRate(tr, 7, eur, D("33"));
    EXPECT_EQ(trade::EvrakKuru::invoiceRate(tr, 7, usd, kDay), std::optional<db::Decimal>(D("30")));
    trade::EvrakKuru::storeInvoiceRate(tr, 7, usd, D("31"));
    trade::EvrakKuru::storeInvoiceRate(tr, 7, usd,
                                       D("31.5")); // edits the row of the currency
    EXPECT_EQ(trade::EvrakKuru::invoiceRate(tr, 7, usd, kDay),
              std::optional<db::Decimal>(D("31.5")));
    EXPECT_EQ(trade::EvrakKuru::rows(tr, QStringLiteral("IRSFAT"), 7).size(), 2);
    EXPECT_TRUE(trade::EvrakKuru::rows(tr, QStringLiteral("CEK"), 7).isEmpty());
}

TEST(EvrKurFrm, TamamPostsTheEditStillOpenAndCommits)
{
    TempDatabase db;
    db::Transaction& tr = db.tr();
    const int usd = trade_build::currency(tr, QStringLiteral("USD"));
    tr.commit();
    {
        TEvrKurFrm dialog(tr, QStringLiteral("IRSFAT"), 12);
        auto* grid = dialog.findChild<QTableWidget*>(QStringLiteral("EvrKurGrid"));
        ASSERT_EQ(grid->rowCount(), 1);
        auto* combo = qobject_cast<QComboBox*>(grid->cellWidget(0, 0));
        combo->setCurrentIndex(combo->findData(usd));
        grid->item(0, 1)->setText(QStringLiteral("32,5"));
        dialog.saveAndClose();
    }
    tr.rollback(); // what was committed stays
    const auto rows = trade::EvrakKuru::rows(tr, QStringLiteral("IRSFAT"), 12);
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows.first().DOVIZREFNO, usd);
    EXPECT_EQ(rows.first().KUR, D("32.5"));
}

// A row left in the dialog waits in the dialog, not in the shared company transaction:
// another window's failed save (its rollback) in between does not take it.
TEST(EvrKurFrm, RowsLeftSurviveAnotherWindowsRollbackUntilClosing)
{
    TempDatabase db;
    db::Transaction& tr = db.tr();
    const int usd = trade_build::currency(tr, QStringLiteral("USD"));
    const int eur = trade_build::currency(tr, QStringLiteral("EUR"));
    trade::EvrakKuru::storeInvoiceRate(tr, 12, usd, D("30"));
    trade::EvrakKuru::storeInvoiceRate(tr, 12, eur, D("32"));
    tr.commit();
    {
        TEvrKurFrm dialog(tr, QStringLiteral("IRSFAT"), 12);
        auto* grid = dialog.findChild<QTableWidget*>(QStringLiteral("EvrKurGrid"));
        ASSERT_EQ(grid->rowCount(), 2);
        grid->setCurrentCell(0, 1);
        grid->item(0, 1)->setText(QStringLiteral("31"));
        grid->setCurrentCell(1, 1); // the first row is left
        tr.rollbackRetaining();     // another window's save failed
        EXPECT_EQ(*trade::EvrakKuru::invoiceRate(tr, 12, usd, kDay),
                  D("30")); // nothing written yet
        dialog.saveAndClose();
    }
    tr.rollback();
    EXPECT_EQ(*trade::EvrakKuru::invoiceRate(tr, 12, usd, kDay), D("31"));
    EXPECT_EQ(*trade::EvrakKuru::invoiceRate(tr, 12, eur, kDay), D("32"));
}

// A document's rate and the day's rate keep their six decimals, through the store, the
// fallback and the dialog (shown and typed); cutting them to four moves every conversion.
TEST(EvrKurFrm, RatesKeepTheirSixDecimals)
{
    TempDatabase db;
    db::Transaction& tr = db.tr();
    const int usd = trade_build::currency(tr, QStringLiteral("USD"));
    const int eur = trade_build::currency(tr, QStringLiteral("EUR"));
    trade_build::dayRate(tr, kDay, usd, 30.123456);
    trade::EvrakKuru::storeInvoiceRate(tr, 12, eur, R("32.654321"));
    EXPECT_EQ(*trade::EvrakKuru::invoiceRate(tr, 12, usd, kDay),
              R("30.123456"));                                                    // the day's
    EXPECT_EQ(*trade::EvrakKuru::invoiceRate(tr, 12, eur, kDay), R("32.654321")); // its own
    tr.commit();
    {
        TEvrKurFrm dialog(tr, QStringLiteral("IRSFAT"), 12);
        auto* grid = dialog.findChild<QTableWidget*>(QStringLiteral("EvrKurGrid"));
        ASSERT_EQ(grid->rowCount(), 1);
        EXPECT_EQ(grid->item(0, 1)->text(), QStringLiteral("32,654321"));
        grid->setCurrentCell(0, 1);
        grid->item(0, 1)->setText(QStringLiteral("33,000001"));
        dialog.saveAndClose();
    }
    tr.rollback();
    EXPECT_EQ(*trade::EvrakKuru::invoiceRate(tr, 12, eur, kDay), R("33.000001"));
}

// The dialog's rows are written by the logic in one unit of work: all of them or none.
TEST(EvrakKuru, PostedRowsAreCommittedTogetherOrNotAtAll)
{
    TempDatabase db;
    db::Transaction& tr = db.tr();
    const int usd = trade_build::currency(tr, QStringLiteral("USD"));
    const int eur = trade_build::currency(tr, QStringLiteral("EUR"));
    tr.commit();
    const QString table = QStringLiteral("IRSFAT");
    QList<trade::EvrakKuruRow> rows{
        {0, table, 12, usd, R("30.5")},
        {0, QString(500, QLatin1Char('X')), 12, eur, R("32")}, // too long
        {0, table, 12, eur, R("33.000001")}};

    // The second row cannot be stored: the first one goes with it.
    EXPECT_THROW(trade::EvrakKuru::postRows(tr, rows, {0, 1}), db::DbError);
    tr.rollback();
    EXPECT_TRUE(trade::EvrakKuru::rows(tr, table, 12).isEmpty());

    // Only the rows named are written, in that order, and they come back with their keys.
    const QList<trade::EvrakKuruRow> written = trade::EvrakKuru::postRows(tr, rows, {2, 0});
    tr.rollback(); // what was committed stays
    EXPECT_GT(written[0].REFNO, written[2].REFNO);
    EXPECT_EQ(written[1].REFNO, 0);
    const QList<trade::EvrakKuruRow> stored = trade::EvrakKuru::rows(tr, table, 12);
    ASSERT_EQ(stored.size(), 2);
    EXPECT_EQ(stored[0].DOVIZREFNO, usd);
    EXPECT_EQ(stored[0].KUR, R("30.5"));
    EXPECT_EQ(stored[1].KUR, R("33.000001"));
}

// The dialog shows the rates of the document its opener names, by table and key: a bordereau
// and an invoice of the same key keep their own rates.
TEST(EvrKurFrm, ShowsTheRatesOfTheDocumentItsOpenerNames)
{
    TempDatabase db;
    db::Transaction& tr = db.tr();
    const int usd = trade_build::currency(tr, QStringLiteral("USD"));
    const int eur = trade_build::currency(tr, QStringLiteral("EUR"));
    trade::EvrakKuru::storeInvoiceRate(tr, 12, usd, D("30"));
    trade::EvrakKuruRow cheque{0, QStringLiteral("CEK"), 12, eur, R("32.5")};
    trade::EvrakKuru::post(tr, cheque);
    tr.commit();
    const struct
    {
        QString table;
        int currency;
        QString rate;
    } cases[] = {{QStringLiteral("IRSFAT"), usd, QStringLiteral("30")},
                 {QStringLiteral("CEK"), eur, QStringLiteral("32,5")}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.table.toStdString());
        TEvrKurFrm dialog(tr, c.table, 12);
        auto* grid = dialog.findChild<QTableWidget*>(QStringLiteral("EvrKurGrid"));
        ASSERT_EQ(grid->rowCount(), 1);
        auto* combo = qobject_cast<QComboBox*>(grid->cellWidget(0, 0));
        EXPECT_EQ(combo->currentData().toInt(), c.currency);
        EXPECT_EQ(grid->item(0, 1)->text(), c.rate);
    }
    TEvrKurFrm other(tr, QStringLiteral("SENET"), 12);
    auto* grid = other.findChild<QTableWidget*>(QStringLiteral("EvrKurGrid"));
    ASSERT_EQ(grid->rowCount(), 1); // the empty row of a document without rates
    EXPECT_TRUE(grid->item(0, 1)->text().isEmpty());
}
