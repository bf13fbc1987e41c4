// The cheque bordereau window, the cheque picker and the bordereau list offscreen: the kind
// from the caption, lines typed into the grid and saved, keys refused in the kinds that only
// pick, the picker's hand-over through the session, the list's totals and loading, the print.
#include "core/AmountOverflow.h"
#include "core/ProgramFolder.h"
#include "core/Session.h"
#include "core/TypedNumber.h"
#include "core/ui/ModuleWindow.h"
#include "core/ui/UnsavedTyping.h"
#include "designer/ui/OpenReportDesigner.h"
#include "finance/LedgerKinds.h"
#include "finance/PortfolioBuilders.h"
#include "finance/ui/CekBrdListUn.h"
#include "finance/ui/CekGirisUn.h"
#include "finance/ui/CekSecUn.h"
#include "finance/ui/DocumentRatesOpener.h"
#include "platform/DecimalText.h"
#include "platform/ui/NumberEditing.h"
#include "platform/ui/report/Report.h"
#include "support/DesktopTabFocus.h"
#include "support/GridTyping.h"
#include "support/ScriptedMessageBox.h"
#include "support/TempDatabase.h"
#include "support/TestPaths.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QHeaderView>
#include <QLineEdit>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

using namespace finance::portfolio;

namespace {

const QDate Day(2027, 1, 10);

class ChequeWindowsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        core::resetSession();
        core::session().UserName = QStringLiteral("ADMIN"); // a logged-in session
    }
    void TearDown() override { core::resetSession(); }

    std::unique_ptr<TCekGirisFrm> window(int kind)
    {
        auto w = std::make_unique<TCekGirisFrm>(t.tr());
        w->setAttribute(Qt::WA_DeleteOnClose, false);
        w->setWindowTitle(kindTitle(Family::Cheque, kind));
        w->prepare();
        return w;
    }
    // A shown kind-1 bordereau of the customer whose first line has its due date, bank and
    // number, waiting for its amount.
    std::unique_ptr<TCekGirisFrm> shownWithALineToTypeAnAmountInto()
    {
        auto w = window(1);
        w->resize(1200, 600);
        w->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(w.get()));
        w->setAccount(customer);
        w->typeCell(0, TCekGirisFrm::Column::Due, QStringLiteral("31/01/2027"));
        w->typeCell(0, TCekGirisFrm::Column::Bank, QStringLiteral("ZİRAAT"));
        w->typeCell(0, TCekGirisFrm::Column::Number, QStringLiteral("100"));
        return w;
    }
    // The grid column under the caption the clerk reads, -1 for none.
    static int columnCaptioned(const QTableWidget* grid, const QString& caption)
    {
        for (int column = 0; column < grid->columnCount(); ++column)
            if (grid->horizontalHeaderItem(column)->text() == caption)
                return column;
        return -1;
    }
    // A kind-1 bordereau of the customer with cheques of these numbers and amounts.
    int entry(const QList<QPair<QString, double>>& cheques, const QDate& date = Day)
    {
        finance::Bordereau b = pf::bordereau(Family::Cheque, 1, customer, date, "A", ++number_);
        for (const auto& c : cheques)
            pf::typed(b, pf::instrument(c.first, c.second, Day.addMonths(1)));
        return finance::BordereauPosting(t.tr(), Family::Cheque).save(b);
    }

    TempDatabase t;
    ScriptedMessageBox box;
    int customer = fin::cari(t.tr(), QStringLiteral("MÜŞTERİ"));
    int bank = fin::cari(t.tr(), QStringLiteral("BANKA"));
    double number_ = 0;
};

TEST_F(ChequeWindowsTest, TheCaptionDecidesKindAndHeadings)
{
    const QString in =
        QStringLiteral("Çek Giriş İşlemi|Portföyümüze giriş yapan çeklerin işlenmesi işlemi");
    const QString out =
        QStringLiteral("Çek Çıkış İşlemi|Portföyümüzden çıkan çeklerin işlenmesi işlemi");
    for (int kind = 1; kind <= KindCount; ++kind) {
        const auto w = window(kind);
        EXPECT_EQ(w->editor().kind(), kind);
        EXPECT_EQ(w->editor().ledgerKind(), ledgerKind(Family::Cheque, kind));
        EXPECT_EQ(w->headingText(), kind <= 4 ? in : out) << kind;
    }
}

TEST_F(ChequeWindowsTest, LinesTypedIntoTheGridAreSavedAndContinuedInSequence)
{
    const auto w = window(1);
    w->setAccount(customer);
    w->typeCell(0, TCekGirisFrm::Column::Due, QStringLiteral("31/01/2027"));
    w->typeCell(0, TCekGirisFrm::Column::Bank, QStringLiteral("ZİRAAT"));
    w->typeCell(0, TCekGirisFrm::Column::Number, QStringLiteral("0099"));
    w->typeCell(0, TCekGirisFrm::Column::Amount, QStringLiteral("1.250,50"));
    ASSERT_EQ(w->editor().count(), 1);
    EXPECT_EQ(w->editor().lines()[0].data.TYPE, QStringLiteral("Müşteri Çeki"));
    EXPECT_EQ(w->grid()->item(0, 6)->text(), QStringLiteral("1.250,50"));
    w->grid()->setCurrentCell(0, 0);
    w->sequentialCheque();
    ASSERT_EQ(w->editor().count(), 2);
    EXPECT_EQ(w->grid()->item(1, 0)->text(), QStringLiteral("28.02.2027"));
    // A narrow window keeps the last column's caption whole.
    w->resize(500, 400);
    w->show();
    QHeaderView* header = w->grid()->horizontalHeader();
    EXPECT_GE(header->sectionSize(header->count() - 1),
              header->fontMetrics().horizontalAdvance(QStringLiteral("Asıl Borçlu")));
    EXPECT_EQ(w->grid()->item(1, 5)->text(), QStringLiteral("100"));
    EXPECT_TRUE(w->summaryText().endsWith(QStringLiteral("|2.501,00")));

    ASSERT_TRUE(w->save());
    EXPECT_EQ(box.last().Msg, QStringLiteral("KAYIT İŞLEMİ BAŞARIYLA TAMAMLANDI"));
    EXPECT_EQ(db::Query::scalar(t.tr(), "select sum(TUTAR) from CEKV2 where GIRISCARI = :C",
                                {{"C", customer}})
                  .toDouble(),
              2501.0);
    EXPECT_EQ(db::Query::scalar(t.tr(), "select count(*) from CARIHAREKET where EVRAKTIPI = :K",
                                {{"K", finance::LedgerKind::CekGirisBrd}})
                  .toInt(),
              2);
}

// An amount the bordereau cannot hold is told in Turkish where it was typed, and the cell's
// editor opens again on the text as typed; the line keeps its amount.
TEST_F(ChequeWindowsTest, AnAmountTheBordereauCannotHoldIsToldAndKeptForCorrection)
{
    auto w = window(1);
    w->setAccount(customer);
    w->show();
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
    QTableWidget* g = w->grid();
    w->typeCell(0, TCekGirisFrm::Column::Due, QStringLiteral("31/01/2027"));
    w->typeCell(0, TCekGirisFrm::Column::Amount, QStringLiteral("100"));
    ASSERT_EQ(w->editor().count(), 1);
    int amount = -1;
    for (int c = 0; c < g->columnCount(); ++c)
        if (g->horizontalHeaderItem(c)->text() == QStringLiteral("Tutar"))
            amount = c;
    ASSERT_GE(amount, 0);
    box.clear();
    const QString huge = QStringLiteral("99999999999999999");
    gridtyping::typeIntoCell(g, g->model()->index(0, amount), huge);
    QTest::qWait(20);
    EXPECT_EQ(box.texts(), QStringList{core::amountOverflowMessage(QStringLiteral("Tutar"))});
    EXPECT_EQ(w->editor().lines()[0].data.TUTAR, db::Decimal(100));
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_NE(editor, nullptr) << "the cell's editor is open again";
    EXPECT_EQ(editor->text(), huge);
    EXPECT_EQ(g->currentColumn(), amount);

    // The session ends with the editor open: the window goes without a word and the refused
    // text is dropped with it.
    box.clear();
    core::discardWindow(w.release());
    EXPECT_TRUE(box.texts().isEmpty());
}

// Enter moves on from "Vade" and "Banka" as from every typed cell: the clerk types a line
// cell after cell without Tab.
TEST_F(ChequeWindowsTest, EnterMovesOnFromTheDueDateAndTheBank)
{
    const auto w = window(1);
    w->setAccount(customer);
    w->show();
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
    QTableWidget* g = w->grid();
    ASSERT_GE(g->rowCount(), 1);
    gridtyping::typeIntoCell(g, g->model()->index(0, 0), QStringLiteral("31.01.2027"));
    EXPECT_EQ(g->horizontalHeaderItem(g->currentColumn())->text(), QStringLiteral("Banka"));
    gridtyping::typeKeys(g, QStringLiteral("ZİRAAT"));
    gridtyping::pressKey(g, Qt::Key_Return);
    EXPECT_EQ(g->horizontalHeaderItem(g->currentColumn())->text(), QStringLiteral("Şube"));
    ASSERT_EQ(w->editor().count(), 1);
    EXPECT_EQ(w->editor().lines()[0].data.VADTARIHI, QDate(2027, 1, 31));
    EXPECT_EQ(w->editor().lines()[0].data.BANKA, QStringLiteral("ZİRAAT"));
}

namespace {

// What a clerk types into the bordereau's grid from its first cell (each text, then Enter), and
// what that leaves (BordereauGridByEnter::typedByEnter).
struct GridKeysCase
{
    const char* name;
    std::vector<const char*> typed;
    const char* expected;
};

void PrintTo(const GridKeysCase& c, std::ostream* os)
{
    *os << c.name;
}

void settle()
{
    for (int pass = 0; pass < 3; ++pass) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
}

class BordereauGridByEnter : public ChequeWindowsTest,
                             public ::testing::WithParamInterface<GridKeysCase>
{
protected:
    // What the keys leave: the lines of the bordereau, the cell the cursor is on, the cell
    // editor open and its text, what was told; then the instruments the save stored. With
    // `between`, the window has time between the keys; without it, each key follows the one
    // before at once, as keys typed ahead arrive.
    QString typedByEnter(bool between)
    {
        box.clear();
        auto w = window(1);
        w->setAccount(customer);
        w->resize(1200, 600);
        w->show();
        w->activateWindow();
        if (!QTest::qWaitForWindowActive(w.get()))
            return QStringLiteral("the window did not come up");
        QTableWidget* g = w->grid();
        gridtyping::clickCell(g, g->model()->index(0, 0));
        settle();
        const auto key = [&](auto k) {
            QTest::keyClick(QApplication::focusWidget(), k);
            if (between)
                settle();
        };
        for (const char* text : GetParam().typed) {
            for (const char ch : std::string(text))
                key(ch);
            key(Qt::Key_Return);
        }
        settle();
        QStringList out;
        for (const finance::BordereauLine& l : w->editor().lines())
            out << QStringLiteral("%1|%2|%3|%4|%5|%6|%7|%8|%9")
                       .arg(l.data.VADTARIHI.toString(Qt::ISODate), l.data.BANKA, l.data.SUBE,
                            l.data.BANKHESNO, l.data.KESIDEYERI, l.data.NUMBER,
                            platform::formatFixed(l.data.TUTAR, 2), l.data.TYPE, l.data.ASILBORCLU);
        out << QStringLiteral("at %1,%2").arg(g->currentRow()).arg(g->currentColumn());
        auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        out << (editor && g->isAncestorOf(editor) ? QStringLiteral("editor open: ") + editor->text()
                                                  : QStringLiteral("no editor open"));
        out << QStringLiteral("told: ") + box.texts().join(u'/');
        if (editor && g->isAncestorOf(editor)) {
            QTest::keyClick(editor, Qt::Key_Escape);
            settle();
        }
        box.clear();
        if (!w->editor().lines().isEmpty() && w->save())
            for (const QVariantMap& r :
                 db::Query::rows(t.tr(), "select VADTARIHI, BANKA, SUBE, CEKNO, TUTAR from CEKV2 "
                                         "where REFNO = (select max(REFNO) from CEKV2)"))
                out << QStringLiteral("stored %1|%2|%3|%4|%5")
                           .arg(r.value("VADTARIHI").toDate().toString(Qt::ISODate),
                                r.value("BANKA").toString(), r.value("SUBE").toString(),
                                r.value("CEKNO").toString(), r.value("TUTAR").toString());
        core::typingStored(w.get());
        return out.join(QStringLiteral("\n  "));
    }
};

const std::vector<GridKeysCase>& gridKeysCases()
{
    static const std::vector<GridKeysCase> cases = {
        {"ALine",
         {"31.01.2027", "ZIRAAT", "MERKEZ", "123", "IZMIR", "4711", "250,50"},
         "2027-01-31|ZIRAAT|MERKEZ|123|IZMIR|4711|250,50|Müşteri Çeki|\n  at 0,7\n"
         "  no editor open\n  told: \n  stored 2027-01-31|ZIRAAT|MERKEZ|4711|250.5"},
        // A line without its amount is no cheque of 0,00: the save refuses it, nothing stored.
        {"ADateWithoutPoints",
         {"31012027", "VAKIF"},
         "2027-01-31|VAKIF|||||0,00|Müşteri Çeki|\n  at 0,2\n  no editor open\n  told: "},
        // Refused where typed: the text stays in the cell, opened again for correction.
        {"ATextThatIsNoDate",
         {"aralik"},
         "at 0,0\n  editor open: aralik\n"
         "  told: Tarih eksik ya da hatalı girildi: gün.ay.yıl giriniz"},
    };
    return cases;
}

} // namespace

// The same keys typed into the bordereau's grid leave the same lines, the cursor in the same
// cell and the same bordereau stored, whether the window had time between the keys or not.
TEST_P(BordereauGridByEnter, TakesTheSameKeysIntoTheSameCellsEveryTime)
{
    const QString settled = typedByEnter(true);
    const QString fast = typedByEnter(false);
    EXPECT_EQ(fast.toStdString(), settled.toStdString());
    EXPECT_EQ(settled.toStdString(), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Cheque, BordereauGridByEnter, ::testing::ValuesIn(gridKeysCases()),
                         [](const ::testing::TestParamInfo<GridKeysCase>& info) {
                             return std::string(info.param.name);
                         });

// The bordereau opens in its date box; Enter moves on from the date (typed or not) to the
// series, the number and the account, and from the account to the grid, as in every document.
TEST_F(ChequeWindowsTest, EnterMovesOnFromTheDateThroughTheHeadToTheGrid)
{
    const DesktopTabFocus desktop; // the window's first focus may land on a button
    const auto w = window(1);
    w->show();
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
    EXPECT_EQ(QApplication::focusWidget(), w->dateBox()) << "the window opens in its first box";
    w->dateBox()->setFocus();
    gridtyping::typeKeys(w.get(), QStringLiteral("15012027"));
    gridtyping::pressKey(w.get(), Qt::Key_Return);
    EXPECT_EQ(w->dateBox()->date(), QDate(2027, 1, 15));
    QWidget* series = w->findChild<QWidget*>(QStringLiteral("SeriesEdit"));
    EXPECT_EQ(QApplication::focusWidget(), series) << "Enter leaves the date for the series";
    gridtyping::typeKeys(w.get(), QStringLiteral("AL"));
    gridtyping::pressKey(w.get(), Qt::Key_Return);
    QWidget* number = w->findChild<QWidget*>(QStringLiteral("NumberEdit"));
    EXPECT_EQ(QApplication::focusWidget(), number) << "Enter leaves the series for the number";
    gridtyping::pressKey(w.get(), Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), w->accountBox()) << "on to the account";
    gridtyping::typeKeys(w.get(), QStringLiteral("MÜ"));
    gridtyping::pressKey(w.get(), Qt::Key_Return);
    EXPECT_EQ(w->accountBox()->currentText(), QStringLiteral("MÜŞTERİ"));
    EXPECT_EQ(QApplication::focusWidget(), w->grid()) << "on to the grid";
    EXPECT_EQ(w->findChild<QLineEdit*>(QStringLiteral("SeriesEdit"))->text(), QStringLiteral("AL"));
}

// A typed amount is the amount the line shows: each line, the total and the ledger rows agree
// over many cheques. A third decimal, which the instrument cannot hold, is refused where it is
// typed, never rounded.
TEST_F(ChequeWindowsTest, TypedFractionsAreTheShownAmountsInLinesTotalAndLedger)
{
    struct Case
    {
        const char* name;
        QStringList typed;
        QString shownFirst;
        QString total;
        qint64 ledgerHundredths;
    };
    const QList<Case> cases{
        {"three kurus", {"1,01", "1,01", "1,01"}, "1,01", "3,03", 303},
        {"mixed fractions", {"0,13", "2,68", "10,1", "0,01"}, "0,13", "12,92", 1292},
        {"beyond the binary digits",
         {"6958357388210,56"},
         "6.958.357.388.210,56",
         "6.958.357.388.210,56",
         695835738821056},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto w = window(1);
        w->setAccount(customer);
        for (int row = 0; row < c.typed.size(); ++row) {
            w->typeCell(row, TCekGirisFrm::Column::Due, QStringLiteral("31/01/2027"));
            w->typeCell(row, TCekGirisFrm::Column::Bank, QStringLiteral("ZİRAAT"));
            w->typeCell(row, TCekGirisFrm::Column::Number, QString::number(100 + row));
            w->typeCell(row, TCekGirisFrm::Column::Amount, c.typed[row]);
        }
        ASSERT_EQ(w->editor().count(), c.typed.size());
        EXPECT_EQ(w->grid()->item(0, 6)->text(), c.shownFirst);
        EXPECT_TRUE(w->summaryText().endsWith(QLatin1Char('|') + c.total))
            << w->summaryText().toStdString();
        ASSERT_TRUE(w->save());
        const QString sum =
            db::Query::scalar(
                t.tr(),
                "select cast(sum(ALACAK) * 100 as bigint) from CARIHAREKET where "
                "EVRAKTIPI = :K and EVRAKREFNO = :R",
                {{"K", finance::LedgerKind::CekGirisBrd}, {"R", w->editor().header().REFNO}})
                .toString();
        EXPECT_EQ(sum, QString::number(c.ledgerHundredths));
    }

    const auto w = window(1);
    w->setAccount(customer);
    w->typeCell(0, TCekGirisFrm::Column::Due, QStringLiteral("31/01/2027"));
    w->typeCell(0, TCekGirisFrm::Column::Bank, QStringLiteral("ZİRAAT"));
    w->typeCell(0, TCekGirisFrm::Column::Number, QStringLiteral("100"));
    w->typeCell(0, TCekGirisFrm::Column::Amount, QStringLiteral("2"));
    box.clear();
    w->typeCell(0, TCekGirisFrm::Column::Amount, QStringLiteral("1,005"));
    EXPECT_EQ(box.texts(),
              QStringList{core::typedNumberDecimalsMessage(QStringLiteral("Tutar"), 2)});
    EXPECT_EQ(w->editor().lines().value(0).data.TUTAR, db::Decimal(2))
        << "the line keeps its amount";
}

// A cheque's amount typed key by key into the bordereau's cell is stored with all its digits,
// never through a binary value (900000000000000,37 is not 900000000000000,40); "1.250" is the
// thousand and a quarter the grid shows as "1.250,00".
TEST_F(ChequeWindowsTest, AnAmountTypedIntoTheCellIsStoredWithAllItsDigits)
{
    struct Case
    {
        const char* typed;
        const char* stored;
    };
    for (const Case& c : {Case{"900000000000000,37", "900000000000000.37"},
                          Case{"1.250", "1250.00"}, Case{"1.250,5", "1250.50"}}) {
        SCOPED_TRACE(c.typed);
        box.clear();
        const auto w = shownWithALineToTypeAnAmountInto();
        QTableWidget* grid = w->grid();
        const int amount = columnCaptioned(grid, QStringLiteral("Tutar"));
        ASSERT_GE(amount, 0);
        gridtyping::clickCell(grid, grid->model()->index(0, amount));
        gridtyping::typeKeys(grid, QString::fromLatin1(c.typed));
        gridtyping::pressKey(grid, Qt::Key_Return);
        EXPECT_TRUE(box.texts().isEmpty()) << box.texts().join(u'|').toStdString();
        ASSERT_TRUE(w->save());
        const QVariantMap ref{{"R", w->editor().header().REFNO}};
        EXPECT_EQ(db::Query::scalar(t.tr(), "select first 1 cast(TUTAR as varchar(30)) from CEKV2 "
                                            "order by REFNO desc")
                      .toString(),
                  QLatin1String(c.stored));
        EXPECT_EQ(db::Query::scalar(t.tr(),
                                    "select cast(sum(ALACAK) as varchar(30)) from CARIHAREKET "
                                    "where EVRAKREFNO = :R",
                                    ref)
                      .toString(),
                  QLatin1String(c.stored));
        w->close();
    }
}

// The bordereau's amount cell takes each awkward text one way, typed key by key: refused in
// Turkish where it was typed (the line keeps its amount), or read as exactly this number; a
// cleared cell or a bare comma never brings back an amount it had.
TEST_F(ChequeWindowsTest, TheAmountCellReadsEachTextOneWay)
{
    int refusedKeys = 0;
    setRefusedInputHandler([&] { ++refusedKeys; });
    const auto w = shownWithALineToTypeAnAmountInto();
    QTableWidget* grid = w->grid();
    const int column = columnCaptioned(grid, QStringLiteral("Tutar"));
    ASSERT_GE(column, 0);
    const QString caption = QStringLiteral("Tutar");
    struct Step
    {
        const char* typed;
        QString refusal;     // told, the amount kept; empty: taken
        const char* amount;  // the line's amount afterwards
        int refusedKeys = 0; // keys refused with a beep
    };
    const QString tooLarge = core::amountOverflowMessage(caption);
    const QString notRead = core::typedNumberNotReadMessage(caption);
    const QString stray = core::typedNumberStrayPointMessage(caption);
    const Step steps[] = {
        {"7", QString(), "7"},
        {"99999999999999999", tooLarge, "7"},
        {"", QString(), "0"},
        {"7", QString(), "7"},
        {"99999999999999999", tooLarge, "7"},
        {",", notRead, "7"},
        {"12345678901234,56", QString(), "12345678901234.56"},
        {"123456789012345,67", QString(), "123456789012345.67"},
        {"1.250", QString(), "1250"},
        {"1.250,5", QString(), "1250.5"},
        {"12.34.56", stray, "1250.5"},
        // A third decimal and a minus are refused where typed, the text kept: they had been
        // dropped behind a beep (0,00 and 5 stored). "0.500" is no 500.
        {"0,005", core::typedNumberDecimalsMessage(caption, 2), "1250.5"},
        {"-5", core::typedNumberNegativeMessage(caption), "1250.5"},
        {"0.500", stray, "1250.5"},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.typed);
        box.clear();
        refusedKeys = 0;
        // After a refusal the cell's editor is open again on the text, for correction.
        if (!qobject_cast<QLineEdit*>(QApplication::focusWidget())) {
            gridtyping::clickCell(grid, grid->model()->index(0, column));
            gridtyping::pressKey(grid, Qt::Key_F2);
        }
        auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        ASSERT_NE(editor, nullptr);
        editor->selectAll();
        if (QByteArray(step.typed).isEmpty())
            gridtyping::pressKey(grid, Qt::Key_Backspace);
        gridtyping::typeKeys(grid, QString::fromLatin1(step.typed));
        gridtyping::pressKey(grid, Qt::Key_Return);
        QTest::qWait(20);
        EXPECT_EQ(box.texts(), step.refusal.isEmpty() ? QStringList() : QStringList{step.refusal});
        EXPECT_EQ(refusedKeys, step.refusedKeys);
        EXPECT_EQ(w->editor().lines().value(0).data.TUTAR,
                  *db::Decimal::fromCText(QString::fromLatin1(step.amount)));
    }
    setRefusedInputHandler({});
}

TEST_F(ChequeWindowsTest, RatesNeedASavedBordereauAndTheDesignerOpensTheBordereauForm)
{
    const auto w = window(1);
    const DocumentRatesOpener previousOpener = documentRatesOpener();
    documentRatesOpener() = nullptr;
    w->documentRates();
    EXPECT_EQ(box.last().Msg, QStringLiteral("BORDRO KAYIT EDİLMEDEN KUR BİLGİSİ GİRİLEMEZ"));
    EXPECT_EQ(box.last().Caption, QStringLiteral("DİKKAT"));
    QString designed;
    const ReportDesignerRun previous =
        setReportDesignerRun([&](QWidget* owner, const QString& path) {
            EXPECT_EQ(owner, w.get());
            designed = path;
        });
    w->formDesign();
    setReportDesignerRun(previous);
    // The test program folder has no templates: the designer gets the name the print uses.
    EXPECT_TRUE(designed.endsWith(QStringLiteral("/FRF/CekBordro.fr3"))) << designed.toStdString();

    w->loadBordereau(entry({{"1", 100}}));
    ASSERT_TRUE(w->editor().saved());
    int opened = 0;
    QString ratedTable;
    int ratedRefNo = 0;
    documentRatesOpener() = [&](QWidget* parent, db::Transaction&, const QString& table,
                                int refNo) {
        ++opened;
        EXPECT_EQ(parent, w.get());
        ratedTable = table;
        ratedRefNo = refNo;
    };
    w->documentRates();
    documentRatesOpener() = previousOpener;
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(ratedTable, QStringLiteral("CEK"));
    EXPECT_EQ(ratedRefNo, w->editor().header().REFNO);

    // Kind 1 takes no cheque from the portfolio: F10 does nothing.
    box.clear();
    w->pickCheques();
    EXPECT_TRUE(box.texts().isEmpty());
}

TEST_F(ChequeWindowsTest, KindsThatOnlyPickDropTypedKeysWithTheMessage)
{
    const auto w = window(3);
    w->show();
    w->grid()->setFocus();
    QTest::keyClick(w->grid(), Qt::Key_A);
    EXPECT_EQ(box.last().Msg, texts(Family::Cheque).pickOnly);
    EXPECT_EQ(w->editor().count(), 0);
    w->close();
}

TEST_F(ChequeWindowsTest, ASavedExitBordereauReloadsWithDateAndAccountLocked)
{
    const int key = entry({{"1", 100}, {"2", 200}});
    finance::Bordereau out = pf::bordereau(Family::Cheque, 7, bank, Day, "T", 1);
    for (int c : pf::instrumentsOf(t.tr(), Family::Cheque, key))
        pf::picked(t.tr(), out, c);
    const int outKey = finance::BordereauPosting(t.tr(), Family::Cheque).save(out);

    const auto w = window(7);
    w->loadBordereau(outKey);
    EXPECT_EQ(w->grid()->rowCount(), 2); // no free row: kind 7 only picks
    EXPECT_FALSE(w->dateBox()->isEnabled());
    EXPECT_FALSE(w->accountBox()->isEnabled());
    EXPECT_EQ(w->accountBox()->currentData().toInt(), bank);

    // Print: the header, account and lines reach the template.
    core::setProgramFolder(builtProgramDir());
    Report report;
    QString error;
    ASSERT_TRUE(w->buildReport(report, &error)) << error.toStdString();
    const ReportPages pages = report.layout(Day);
    core::setProgramFolder(QString());
    ASSERT_FALSE(pages.isEmpty());
    const QStringList textOnPage = pages.first().texts();
    EXPECT_TRUE(textOnPage.contains(QStringLiteral("Tahsile Çek Çıkış Bordrosu")));
    EXPECT_TRUE(textOnPage.contains(QStringLiteral("Cari : BANKA")));
    EXPECT_TRUE(textOnPage.contains(QStringLiteral("300,00")));
}

TEST_F(ChequeWindowsTest, PickerHandsOverTheSelectionOrTheDoubleClickedCheque)
{
    entry({{"1", 100}, {"2", 300}, {"3", 50}});
    TCekSecFrm picker(t.tr(), 5, 0);
    picker.setRange(Day, Day.addMonths(2));
    ASSERT_EQ(picker.grid()->rowCount(), 3);
    picker.grid()->selectRow(2);
    picker.grid()->selectionModel()->select(picker.grid()->model()->index(0, 0),
                                            QItemSelectionModel::Select |
                                                QItemSelectionModel::Rows);
    const QString due = Day.addMonths(1).toString(QStringLiteral("dd.MM.yyyy"));
    EXPECT_EQ(picker.summaryText(),
              QStringLiteral("2|150,00|") +
                  QString::number(QDate::currentDate().daysTo(Day.addMonths(1))) + '|' + due);
    ASSERT_TRUE(picker.takeSelection());
    EXPECT_EQ(picker.pickedCheques(),
              (QList<int>{picker.cheques()[0].REFNO, picker.cheques()[2].REFNO}));

    picker.takeRow(1);
    EXPECT_EQ(picker.pickedCheques(), QList<int>{picker.cheques()[1].REFNO});
    EXPECT_EQ(picker.pickedNote(), std::nullopt);
}

// The picker run from a bordereau window (F10) hands its cheques to that window: "Tamam" the
// selected rows, a double-click one, a close none.
TEST_F(ChequeWindowsTest, PickedChequesReachTheBordereauThatOpenedThePicker)
{
    entry({{"1", 100}, {"2", 300}, {"3", 50}});
    struct Case
    {
        const char* name;
        std::function<void(TCekSecFrm&)> act;
        QList<int> rows; // the picker's rows that become lines
    };
    const std::vector<Case> cases{
        {"Tamam",
         [](TCekSecFrm& p) {
             p.grid()->selectRow(0);
             p.grid()->selectionModel()->select(p.grid()->model()->index(2, 0),
                                                QItemSelectionModel::Select |
                                                    QItemSelectionModel::Rows);
             EXPECT_TRUE(p.takeSelection());
         },
         {0, 2}},
        {"double-click", [](TCekSecFrm& p) { p.takeRow(1); }, {1}},
        {"closed", [](TCekSecFrm& p) { p.close(); }, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto w = window(5);
        QList<int> expected;
        QTimer::singleShot(0, [&] {
            QWidget* modal = QApplication::activeModalWidget();
            auto* picker = qobject_cast<TCekSecFrm*>(modal);
            if (!picker) {
                ADD_FAILURE() << "no cheque list shown";
                if (modal)
                    modal->close();
                return;
            }
            EXPECT_EQ(picker->parentWidget(), w.get());
            picker->setRange(Day, Day.addMonths(2));
            for (const int row : c.rows)
                expected << picker->cheques()[row].REFNO;
            c.act(*picker);
            if (picker->isVisible())
                picker->close();
        });
        w->pickCheques();
        QList<int> lines;
        for (const finance::BordereauLine& l : w->editor().lines())
            lines << l.data.REFNO;
        EXPECT_EQ(lines, expected);
    }
}

TEST_F(ChequeWindowsTest, PickerRefusesMoreThanTheHandOverHolds)
{
    QList<QPair<QString, double>> many;
    for (int i = 1; i <= MaxPicked + 1; ++i)
        many.append({QString::number(i), 10});
    entry(many);
    TCekSecFrm picker(t.tr(), 8, 0);
    picker.setRange(Day, Day.addMonths(2));
    ASSERT_EQ(picker.grid()->rowCount(), MaxPicked + 1);
    picker.grid()->selectAll();
    EXPECT_FALSE(picker.takeSelection());
    EXPECT_EQ(box.last().Msg, QStringLiteral("BİR SEFERDE EN FAZLA 100 ÇEK SEÇİLEBİLİR"));
    EXPECT_TRUE(picker.pickedCheques().isEmpty());
    picker.grid()->clearSelection();
    for (int row = 0; row < MaxPicked; ++row)
        picker.grid()->selectionModel()->select(picker.grid()->model()->index(row, 0),
                                                QItemSelectionModel::Select |
                                                    QItemSelectionModel::Rows);
    EXPECT_TRUE(picker.takeSelection());
    EXPECT_EQ(picker.pickedCheques().size(), MaxPicked);
}

TEST_F(ChequeWindowsTest, ListShowsTotalsAndLoadsTheChosenBordereauIntoItsWindow)
{
    const int key = entry({{"1", 100}, {"2", 25.5}});
    const auto w = window(1);
    {
        TCekBrdListFrm list(
            t.tr(), w->editor().title(), [&](int refNo) { w->loadBordereau(refNo); }, w.get());
        list.setRange(Day, Day);
        ASSERT_EQ(list.grid()->rowCount(), 1);
        EXPECT_EQ(list.grid()->item(0, 3)->text(), QStringLiteral("MÜŞTERİ"));
        EXPECT_EQ(list.grid()->item(0, 4)->text(), QStringLiteral("125,50"));
        list.choose(0);
    }
    EXPECT_EQ(w->editor().header().REFNO, key);
    EXPECT_EQ(w->grid()->rowCount(), 3); // two lines and the free row

    // An empty list just closes.
    bool called = false;
    TCekBrdListFrm empty(
        t.tr(), w->editor().title(), [&](int) { called = true; }, w.get());
    empty.setRange(Day.addYears(1), Day.addYears(1));
    empty.choose(0);
    EXPECT_FALSE(called);
}

} // namespace
