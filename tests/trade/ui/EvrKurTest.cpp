#include "trade/EvrakKuru.h"
#include "trade/ui/EvrKurUn.h"

#include "core/MainCommands.h"
#include "core/Refusal.h"
#include "core/Session.h"
#include "db/DbError.h"
#include "stock/StockDocKind.h"
#include "support/GridTyping.h"
#include "support/ScriptedMessageBox.h"
#include "support/TempDatabase.h"
#include "trade/TradeBuilders.h"
#include "trade/TradeDecimals.h"

#include <QComboBox>
#include <QPushButton>
#include <QTableWidget>
#include <gtest/gtest.h>

namespace {
const QDate kDay(2026, 12, 14);

// A stored invoice of the kind: the document the rates belong to.
int invoice(db::Transaction& tr, stock::DocKind kind = stock::DocKind::SatisFaturasi)
{
    return trade_build::header(tr, {{QStringLiteral("TIPI"), stock::docKindText(kind)}});
}

QString countOf(db::Transaction& tr, const QString& sql)
{
    return db::Query::scalar(tr, sql).toString();
}
} // namespace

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
    const int doc = invoice(tr);
    tr.commit();
    {
        TEvrKurFrm dialog(tr, QStringLiteral("IRSFAT"), doc);
        auto* grid = dialog.findChild<QTableWidget*>(QStringLiteral("EvrKurGrid"));
        ASSERT_EQ(grid->rowCount(), 1);
        auto* combo = qobject_cast<QComboBox*>(grid->cellWidget(0, 0));
        combo->setCurrentIndex(combo->findData(usd));
        grid->item(0, 1)->setText(QStringLiteral("32,5"));
        dialog.saveAndClose();
    }
    tr.rollback(); // what was committed stays
    const auto rows = trade::EvrakKuru::rows(tr, QStringLiteral("IRSFAT"), doc);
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
    const int doc = invoice(tr);
    trade::EvrakKuru::storeInvoiceRate(tr, doc, usd, D("30"));
    trade::EvrakKuru::storeInvoiceRate(tr, doc, eur, D("32"));
    tr.commit();
    {
        TEvrKurFrm dialog(tr, QStringLiteral("IRSFAT"), doc);
        auto* grid = dialog.findChild<QTableWidget*>(QStringLiteral("EvrKurGrid"));
        ASSERT_EQ(grid->rowCount(), 2);
        grid->setCurrentCell(0, 1);
        grid->item(0, 1)->setText(QStringLiteral("31"));
        grid->setCurrentCell(1, 1); // the first row is left
        tr.rollbackRetaining();     // another window's save failed
        EXPECT_EQ(*trade::EvrakKuru::invoiceRate(tr, doc, usd, kDay),
                  D("30")); // nothing written yet
        dialog.saveAndClose();
    }
    tr.rollback();
    EXPECT_EQ(*trade::EvrakKuru::invoiceRate(tr, doc, usd, kDay), D("31"));
    EXPECT_EQ(*trade::EvrakKuru::invoiceRate(tr, doc, eur, kDay), D("32"));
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
    const int doc = invoice(tr);
    trade::EvrakKuru::storeInvoiceRate(tr, doc, eur, R("32.654321"));
    EXPECT_EQ(*trade::EvrakKuru::invoiceRate(tr, doc, usd, kDay),
              R("30.123456"));                                                     // the day's
    EXPECT_EQ(*trade::EvrakKuru::invoiceRate(tr, doc, eur, kDay), R("32.654321")); // its own
    tr.commit();
    {
        TEvrKurFrm dialog(tr, QStringLiteral("IRSFAT"), doc);
        auto* grid = dialog.findChild<QTableWidget*>(QStringLiteral("EvrKurGrid"));
        ASSERT_EQ(grid->rowCount(), 1);
        EXPECT_EQ(grid->item(0, 1)->text(), QStringLiteral("32,654321"));
        grid->setCurrentCell(0, 1);
        grid->item(0, 1)->setText(QStringLiteral("33,000001"));
        dialog.saveAndClose();
    }
    tr.rollback();
    EXPECT_EQ(*trade::EvrakKuru::invoiceRate(tr, doc, eur, kDay), R("33.000001"));
}

// The dialog's rows are written by the logic in one unit of work: all of them or none.
TEST(EvrakKuru, PostedRowsAreCommittedTogetherOrNotAtAll)
{
    TempDatabase db;
    db::Transaction& tr = db.tr();
    const int usd = trade_build::currency(tr, QStringLiteral("USD"));
    const int eur = trade_build::currency(tr, QStringLiteral("EUR"));
    const int doc = invoice(tr);
    // A cheque bordereau's row already holds the key the second new row will draw.
    const int drawn =
        countOf(tr, QStringLiteral("SELECT GEN_ID(EVRAKKURU_REFGEN, 0) FROM RDB$DATABASE")).toInt();
    db::Query::run(
        tr,
        QStringLiteral("INSERT INTO EVRAKKURU (REFNO, EVRTABLO, EVRREFNO, DOVIZREFNO, "
                       "KUR) VALUES (:K, 'CEK', :D, :C, 1)"),
        {{QStringLiteral("K"), drawn + 2}, {QStringLiteral("D"), doc}, {QStringLiteral("C"), usd}});
    tr.commit();
    const QString table = QStringLiteral("IRSFAT");
    QList<trade::EvrakKuruRow> rows{{0, table, doc, usd, R("30.5")},
                                    {0, table, doc, eur, R("32")},
                                    {0, table, doc, eur, R("33.000001")}};

    // The second row cannot be stored (its key is taken): the first one goes with it.
    EXPECT_THROW(trade::EvrakKuru::postRows(tr, rows, {0, 1}), db::DbError);
    tr.rollback();
    EXPECT_TRUE(trade::EvrakKuru::rows(tr, table, doc).isEmpty());

    // Only the rows named are written, in that order, and they come back with their keys.
    const QList<trade::EvrakKuruRow> written = trade::EvrakKuru::postRows(tr, rows, {2, 0});
    tr.rollback(); // what was committed stays
    EXPECT_GT(written[0].REFNO, written[2].REFNO);
    EXPECT_EQ(written[1].REFNO, 0);
    const QList<trade::EvrakKuruRow> stored = trade::EvrakKuru::rows(tr, table, doc);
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

// Rates are written only for a document that is there: one deleted meanwhile (or a table that
// holds no document) is refused and nothing is written.
TEST(EvrakKuru, RatesOfADocumentNotThereAreRefused)
{
    TempDatabase db;
    db::Transaction& tr = db.tr();
    const int usd = trade_build::currency(tr, QStringLiteral("USD"));
    const int doc = invoice(tr);
    tr.commit();
    const struct
    {
        const char* table;
        int refNo;
    } cases[] = {{"IRSFAT", doc + 1}, {"CARIHAREKET", doc}, {"DEKONT", doc},
                 {"CEK", doc},        {"SENET", doc},       {"STOK", doc}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.table);
        const QList<trade::EvrakKuruRow> rows{
            {0, QStringLiteral("IRSFAT"), doc, usd, R("30")}, // a document that is there
            {0, QString::fromLatin1(c.table), c.refNo, usd, R("31")}};
        try {
            trade::EvrakKuru::postRows(tr, rows, {0, 1});
            ADD_FAILURE() << "written";
        } catch (const core::RefusalError& e) {
            EXPECT_EQ(e.message(),
                      QStringLiteral("Evrak bulunamadı (başka bir kullanıcı silmiş olabilir)"));
        }
        EXPECT_EQ(countOf(tr, QStringLiteral("SELECT COUNT(*) FROM EVRAKKURU")),
                  QStringLiteral("0"));
    }
}

// A clerk who may post purchase invoices but not sales invoices types a rate into each
// invoice's rate dialog: the sales invoice's is refused naming the right, nothing stored; the
// purchase invoice's is stored.
TEST(EvrKurFrm, AClerkWithoutTheDocumentsRightIsRefusedAndNothingIsStored)
{
    TempDatabase db;
    db::Transaction& tr = db.tr();
    trade_build::currency(tr, QStringLiteral("USD"));
    const int sale = invoice(tr, stock::DocKind::SatisFaturasi);
    const int purchase = invoice(tr, stock::DocKind::AlisFaturasi);
    tr.commit();
    const core::Session administrator = core::session();
    const int gate = core::findCommand(QStringLiteral("AlFatFrm"))->gate;
    ASSERT_NE(gate, core::findCommand(QStringLiteral("SatFatFrm"))->gate);
    core::session().UserName = QStringLiteral("AYŞE");
    core::session().RightsList.fill(-1);
    core::session().RightsList[0] = gate / 10;
    core::session().RightsList[1] = gate;

    const auto typeRate = [&tr](int doc) {
        TEvrKurFrm dialog(tr, QStringLiteral("IRSFAT"), doc);
        dialog.show();
        dialog.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
        auto* grid = dialog.findChild<QTableWidget*>(QStringLiteral("EvrKurGrid"));
        gridtyping::chooseInBox(qobject_cast<QComboBox*>(grid->cellWidget(0, 0)),
                                QStringLiteral("USD"));
        gridtyping::typeIntoCell(grid, grid->model()->index(0, 1), QStringLiteral("32,5"));
        QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("TamamBtn")),
                          Qt::LeftButton);
        EXPECT_FALSE(dialog.isVisible());
    };
    const QString rates = QStringLiteral("SELECT COUNT(*) FROM EVRAKKURU WHERE EVRREFNO = %1");
    {
        ScriptedMessageBox box;
        typeRate(sale);
        ASSERT_EQ(box.calls().size(), 1);
        EXPECT_TRUE(box.last().Msg.startsWith(core::rightsMessage()));
        EXPECT_TRUE(
            box.last().Msg.endsWith(core::findCommand(QStringLiteral("SatFatFrm"))->caption))
            << box.last().Msg.toStdString();
        EXPECT_EQ(box.last().Caption, core::rightsCaption());
    }
    tr.rollback();
    EXPECT_EQ(countOf(tr, rates.arg(sale)), QStringLiteral("0"));
    {
        ScriptedMessageBox box;
        typeRate(purchase);
        EXPECT_TRUE(box.calls().isEmpty()) << box.texts().join(u'|').toStdString();
    }
    tr.rollback();
    EXPECT_EQ(countOf(tr, rates.arg(purchase)), QStringLiteral("1"));
    core::session() = administrator;
}
