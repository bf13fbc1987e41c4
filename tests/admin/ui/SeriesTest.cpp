// Default document series as the administration program sets them and the main program
// reads them.
#include "admin/AdminFixture.h"
#include "admin/ui/EvrSeriUn.h"
#include "core/DocumentSeries.h"
#include "core/StoredState.h"
#include "db/DbError.h"
#include "platform/ui/EnterGrid.h"

#include <QAbstractItemDelegate>
#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTest>

namespace {

using Column = ravon::TEvrSeriFrm::Column;

const QString kSaved = QStringLiteral("KAYIT İŞLEMİ BAŞARIYLA TAMAMLANDI");
const QString kDuplicate =
    QStringLiteral("BU EVRAK TİPİ İÇİN SERİ ATAMIŞTINIZ. BAŞKA BİR EVRAK TİPİ SEÇİNİZ");
// Both texts have to be kinds the grid knows, because the kind cell stays empty when it is given
// any other text.
const QString kInvoice = QStringLiteral("Satış Faturası");
const QString kReceipt = QStringLiteral("Tahsilat Makbuzu");

// Rows reach EVRSERI in two ways here: straight through a second connection, as if stored earlier,
// or through the window under test. Results are read back over a connection other than the
// window's, so a test sees a row only once the window has committed it.
class SeriesTest : public AdminFixture
{
protected:
    // The base SetUp goes first because firm is taken from the installation.
    void SetUp() override
    {
        AdminFixture::SetUp();
        firm = installation->demo().companyRefNo;
    }
    // Call this before constructing the window: a company without points gets its point column
    // hidden, and the tests that type a point name need that column.
    void addPoint(int refNo, const QString& name)
    {
        DirectDatabase sys(installation->demo().systemDatabase);
        db::Query::run(sys.tr,
                       QStringLiteral("insert into SANOK (REFNO, SIRKETREFNO, SANOKADI) "
                                      "values (:R, :F, :N)"),
                       {{"R", refNo}, {"F", firm}, {"N", name}});
        // Without the commit the window's own connection could not see the row.
        sys.tr.commit();
    }
    // A null point stores a company-wide row. REFNO comes from the generator, so repeated calls
    // cannot collide, while addPoint leaves the number to its caller because the tests refer to
    // the point as 500.
    void addSeries(const QVariant& point, const QString& kind, const QString& series)
    {
        DirectDatabase sys(installation->demo().systemDatabase);
        db::Query::run(
            sys.tr,
            QStringLiteral("insert into EVRSERI (REFNO, FREFNO, SANOKREFNO, EVRTIPI, SERI) "
                           "values (gen_id(EVRSERI_REFGEN, 1), :F, :S, :K, :SERI)"),
            {{"F", firm}, {"S", point}, {"K", kind}, {"SERI", series}});
        sys.tr.commit();
    }
    // Types a row the way the grid's editors do.
    static void typeRow(ravon::TEvrSeriFrm& window, const QString& point, const QString& kind,
                        const QString& series)
    {
        // Needs a row started by append(). With none pending, pendingRow() is -1, the indexes
        // built from it are invalid and nothing is typed.
        const int row = window.pendingRow();
        // An empty name leaves the point cell untouched, which makes the row company-wide.
        if (!point.isEmpty())
            window.Model->setData(window.Model->index(row, Column::PointColumn), point);
        window.Model->setData(window.Model->index(row, Column::KindColumn), kind);
        window.Model->setData(window.Model->index(row, Column::SeriesColumn), series);
    }
    // What the main program's document windows take as their default series.
    QString mainProgramDefault(int point, const QString& kind)
    {
        // A new connection for each call, so the answer reflects only committed rows. Point 0 asks
        // for the company-wide series, and an empty string comes back when the kind has none.
        DirectDatabase sys(installation->demo().systemDatabase);
        core::DocumentSeries series;
        series.open(sys.tr, firm, point);
        return series.defaultSeries(kind);
    }
    int committedCount()
    {
        // Counts the rows of all companies, so the exact numbers expected by the tests hold only
        // while the table has no rows but their own.
        return committed(QStringLiteral("select count(*) N from EVRSERI"))
            .value(0)
            .value("N")
            .toInt();
    }

    // REFNO of the demo company, 0 until SetUp has run.
    int firm = 0;
};

// Builds three rows: 0 is the company-wide invoice FTRA, 1 the invoice MF of point 500 and 2 its
// receipt MT. The later steps address them by these positions.
TEST_F(SeriesTest, GridRowsBecomeTheMainProgramsDefaults)
{
    addPoint(500, QStringLiteral("MERKEZ"));
    ravon::TEvrSeriFrm window(dm->RavonDB);
    ASSERT_TRUE(window.selectCompany(firm));
    EXPECT_FALSE(window.Grid->isColumnHidden(Column::PointColumn));

    window.append();
    typeRow(window, QString(), kInvoice, QStringLiteral("FTRA9")); // cut to four characters
    window.append();                                               // posts the row before
    EXPECT_EQ(window.rows()[0].SERI, QStringLiteral("FTRA"));
    typeRow(window, QStringLiteral("MERKEZ"), kInvoice, QStringLiteral("MF"));
    ASSERT_TRUE(window.post());
    window.append();
    // This row is not posted by the test. KaydetClick has to post it first, or MT would be missing
    // from the defaults read below.
    typeRow(window, QStringLiteral("MERKEZ"), kReceipt, QStringLiteral("MT"));
    EXPECT_EQ(committedCount(), 0); // posted rows wait for the save

    window.KaydetClick();
    EXPECT_EQ(box.texts(), QStringList{kSaved});
    EXPECT_EQ(box.last().Caption, QStringLiteral("Tebrikler"));
    EXPECT_EQ(mainProgramDefault(0, kInvoice), QStringLiteral("FTRA"));
    // The only receipt series belongs to point 500, and it must not leak into the company-wide
    // default.
    EXPECT_EQ(mainProgramDefault(0, kReceipt), QString());
    // Both FTRA and MF exist for invoices; the point's own row wins over the company-wide one.
    EXPECT_EQ(mainProgramDefault(500, kInvoice), QStringLiteral("MF"));
    EXPECT_EQ(mainProgramDefault(500, kReceipt), QStringLiteral("MT"));

    // An edit of a stored row and a deleted one, saved by closing the window.
    ASSERT_EQ(window.rows()[2].EVRTIPI, kReceipt);
    // The row is made current before it is edited because moving the cursor off it is what posts
    // the change.
    window.Grid->setCurrentIndex(window.Model->index(2, Column::SeriesColumn));
    window.Model->setData(window.Model->index(2, Column::SeriesColumn), QStringLiteral("M2"));
    // This move does two jobs: it posts M2 on row 2 and makes row 0 the one deleteRow() removes.
    window.Grid->setCurrentIndex(window.Model->index(0, Column::SeriesColumn)); // posts
    window.deleteRow();
    // KaydetClick is not called for these changes, so the button itself has to commit both the
    // edit and the deletion.
    window.TamamBtn->click();
    EXPECT_EQ(mainProgramDefault(0, kInvoice), QString());
    EXPECT_EQ(mainProgramDefault(500, kReceipt), QStringLiteral("M2"));
}

// A second series for a kind is refused by UQ_EVRSERI, for the company-wide rows as well as
// for a point's.
struct DuplicateCase
{
    // Becomes the last part of the test name, so it may hold only letters, digits and underscores.
    const char* name;
    int point; // 0: company-wide
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// DuplicateCase. Without it a failure would print the struct as raw bytes.
void PrintTo(const DuplicateCase& c, std::ostream* os)
{
    *os << c.name;
}

class SeriesDuplicate : public SeriesTest, public ::testing::WithParamInterface<DuplicateCase>
{
protected:
    // Maps 0 to a null QVariant, since a company-wide row has null in SANOKREFNO and not the
    // number 0.
    QVariant pointValue() const
    {
        return GetParam().point ? QVariant(GetParam().point) : QVariant();
    }
    // The grid takes a point by name, so this must match the name given to addPoint. For the
    // company-wide case the empty name makes typeRow skip the cell.
    QString pointName() const { return GetParam().point ? QStringLiteral("MERKEZ") : QString(); }
};

TEST_P(SeriesDuplicate, PostIsRefusedAndTheRowStaysOnTheKind)
{
    addPoint(500, QStringLiteral("MERKEZ"));
    addSeries(pointValue(), kInvoice, QStringLiteral("A"));
    // No selectCompany() call is needed, as the window opens on the demo company. It lists the
    // stored row A as row 0, which puts the appended row at 1.
    ravon::TEvrSeriFrm window(dm->RavonDB);
    window.append();
    typeRow(window, pointName(), kInvoice, QStringLiteral("B"));
    // A refused post keeps the row pending and moves the cursor to the kind cell, the one to
    // change.
    EXPECT_FALSE(window.post());
    EXPECT_EQ(box.texts(), QStringList{kDuplicate});
    EXPECT_EQ(box.last().Caption, QStringLiteral("DİKKAT"));
    EXPECT_EQ(window.pendingRow(), 1);
    EXPECT_EQ(window.Grid->currentIndex(), window.Model->index(1, Column::KindColumn));

    // Another kind posts.
    window.Model->setData(window.Model->index(1, Column::KindColumn), kReceipt);
    // The same pending row is posted again as a receipt, which is still free, and pendingRow()
    // falls back to -1.
    EXPECT_TRUE(window.post());
    EXPECT_EQ(window.pendingRow(), -1);
}

TEST_P(SeriesDuplicate, SaveShowsTheDuplicateThenTheFailureAndRollsBack)
{
    addPoint(500, QStringLiteral("MERKEZ"));
    addSeries(pointValue(), kInvoice, QStringLiteral("A"));
    // This second row shows whether the rollback also undoes work that has nothing to do with the
    // duplicate.
    addSeries(QVariant(), kReceipt, QStringLiteral("T"));
    ravon::TEvrSeriFrm window(dm->RavonDB);
    ASSERT_EQ(window.rows().size(), 2);
    // Deleted in the unit of work that is about to fail.
    window.Grid->setCurrentIndex(window.Model->index(1, Column::KindColumn));
    // The deletion is made in the window's open transaction and is not committed yet.
    window.deleteRow();
    ASSERT_EQ(window.rows().size(), 1);

    window.append();
    typeRow(window, pointName(), kInvoice, QStringLiteral("B"));
    // Saving first posts the pending row, which brings up the duplicate message. The save then
    // fails as a whole and reports that in a second box.
    window.KaydetClick();
    ASSERT_EQ(box.calls().size(), 2);
    EXPECT_EQ(box.calls()[0].Msg, kDuplicate);
    EXPECT_TRUE(box.calls()[1].Msg.startsWith(QStringLiteral("KAYIT İŞLEMİNDE HATA :")));
    EXPECT_EQ(box.calls()[1].Caption, QStringLiteral("Dikkat"));
    // The deleted row is back, and the refused one is still there to be changed.
    ASSERT_EQ(window.rows().size(), 3);
    EXPECT_EQ(window.rows()[1].EVRTIPI, kReceipt);
    // The refused row was at 1 while the receipt was deleted. With the receipt back at 1 it moves
    // to 2, and the window must keep track of that.
    EXPECT_EQ(window.pendingRow(), 2);
    EXPECT_EQ(window.rows()[2].SERI, QStringLiteral("B"));
    // The two are the stored A and T: neither the deletion nor B was committed.
    EXPECT_EQ(committedCount(), 2);
}

// Runs each SeriesDuplicate test twice, once with point 0 and once with 500.
INSTANTIATE_TEST_SUITE_P(Rows, SeriesDuplicate,
                         ::testing::Values(DuplicateCase{"CompanyWide", 0},
                                           DuplicateCase{"PointOfSale", 500}),
                         [](const auto& info) { return std::string(info.param.name); });

// The point is part of what must be unique: invoice A for the whole company and invoice B for
// MERKEZ can stand side by side.
TEST_F(SeriesTest, SameKindForAnotherPointOrCompanyWideIsNoDuplicate)
{
    addPoint(500, QStringLiteral("MERKEZ"));
    addSeries(QVariant(), kInvoice, QStringLiteral("A"));
    ravon::TEvrSeriFrm window(dm->RavonDB);
    window.append();
    typeRow(window, QStringLiteral("MERKEZ"), kInvoice, QStringLiteral("B"));
    EXPECT_TRUE(window.post());
    EXPECT_TRUE(box.calls().isEmpty());
}

TEST(SeriesDuplicateRecognition, ByCodeAndConstraintNameOnly)
{
    const QString text = QStringLiteral(
        "violation of PRIMARY or UNIQUE KEY constraint \"UQ_EVRSERI\" on table \"EVRSERI\"");
    constexpr qint64 kUnique = 335544665;
    // The text is the same in all three checks, so only the error code and the constraint name can
    // make the difference.
    EXPECT_TRUE(
        ravon::isDuplicateSeries(db::DbError(text, {kUnique}, QStringLiteral("UQ_EVRSERI"))));
    EXPECT_FALSE(ravon::isDuplicateSeries(db::DbError(text))); // the text alone
    // A clash on another constraint must not be reported to the user as a kind already taken.
    EXPECT_FALSE(
        ravon::isDuplicateSeries(db::DbError(text, {kUnique}, QStringLiteral("PK_EVRSERI"))));
}

TEST_F(SeriesTest, CompanyWithoutPointsHidesThePointColumn)
{
    ravon::TEvrSeriFrm window(dm->RavonDB);
    EXPECT_TRUE(window.Grid->isColumnHidden(Column::PointColumn));
    // Entering the empty grid starts a row, at its first visible cell.
    QFocusEvent focusIn(QEvent::FocusIn);
    // The window is never shown, so it gets no real focus. sendEvent delivers the event at once,
    // and the row exists when the call returns.
    QApplication::sendEvent(window.Grid, &focusIn);
    EXPECT_EQ(window.rows().size(), 1);
    // With the point column hidden, the kind is the first cell that can be entered.
    EXPECT_EQ(window.Grid->currentIndex(), window.Model->index(0, Column::KindColumn));
    EXPECT_EQ(window.rows()[0].FREFNO, firm);
    // Leaving it untouched leaves nothing behind.
    window.TamamBtn->click();
    // The started row holds only what the window filled in, so closing drops it instead of posting
    // it without a kind.
    EXPECT_EQ(committedCount(), 0);
}

TEST_F(SeriesTest, KindListIsTheFixedListOfThirtyTwo)
{
    ravon::TEvrSeriFrm window(dm->RavonDB);
    window.append();
    const QModelIndex cell = window.Model->index(0, Column::KindColumn);
    QAbstractItemDelegate* delegate = window.Grid->itemDelegateForIndex(cell);
    // The caller owns the editor although the viewport is its parent. Being declared after the
    // window, it is destroyed first and so is not deleted twice.
    std::unique_ptr<QWidget> editor(
        delegate->createEditor(window.Grid->viewport(), QStyleOptionViewItem(), cell));
    auto* kinds = qobject_cast<QComboBox*>(editor.get());
    ASSERT_NE(kinds, nullptr);
    EXPECT_FALSE(kinds->isEditable());
    QStringList items;
    for (int i = 0; i < kinds->count(); ++i)
        items << kinds->itemText(i);
    // Compares order as well as content with the core list.
    EXPECT_EQ(items, core::seriesKindTexts());
    // A text that is not a kind is not taken.
    window.Model->setData(cell, QStringLiteral("Alış Faturası"));
    EXPECT_EQ(window.Model->data(cell).toString(), QString());
}

} // namespace

TEST_F(SeriesTest, TheSeriesCellTakesNoMoreThanTheColumnsFourCharacters)
{
    ravon::TEvrSeriFrm window(dm->RavonDB);
    window.append();
    const QModelIndex cell = window.Model->index(0, Column::SeriesColumn);
    QAbstractItemDelegate* delegate = window.Grid->itemDelegateForIndex(cell);
    std::unique_ptr<QWidget> editor(
        delegate->createEditor(window.Grid->viewport(), QStyleOptionViewItem(), cell));
    auto* line = qobject_cast<QLineEdit*>(editor.get());
    ASSERT_NE(line, nullptr);
    // insert() obeys the editor's length limit as typing does, so the surplus is already gone
    // before the text reaches the model.
    line->insert(QStringLiteral("ABCDEFG"));
    EXPECT_EQ(line->text(), QStringLiteral("ABCD"));
}

// Another administrator changed the stored row or deleted it after the window listed it: the
// series typed over it and saved, or the row deleted, is refused naming the row as listed, and
// the other administrator's work stays.
TEST_F(SeriesTest, ARowAnotherAdministratorChangedOrDeletedIsNotWrittenOver)
{
    // The message must name the series as listed, A, and not the B now stored or the C typed over
    // it.
    const QString refused =
        core::changedMeanwhileMessage(QStringLiteral("A (Satış Faturası) EVRAK SERİSİ"));
    // Both passes use the same database, so each has to leave EVRSERI empty. A leftover
    // company-wide invoice row would make the next addSeries break the unique constraint.
    for (const bool deletes : {false, true}) {
        SCOPED_TRACE(deletes ? "B deletes, A deletes" : "B saves, A types and saves");
        addSeries(QVariant(), kInvoice, QStringLiteral("A"));
        ravon::TEvrSeriFrm window(dm->RavonDB);
        window.show();
        ASSERT_TRUE(window.selectCompany(firm));
        ASSERT_EQ(window.rows().size(), 1);
        {
            DirectDatabase other(installation->demo().systemDatabase);
            db::Query::run(other.tr, deletes ? QStringLiteral("delete from EVRSERI")
                                             : QStringLiteral("update EVRSERI set SERI = 'B'"));
            other.tr.commit();
        }
        // After a deletion the query finds no row, and value(0) then yields an empty string.
        const QString afterB = deletes ? QString() : QStringLiteral("B");
        box.clear();
        if (deletes) {
            window.Grid->setCurrentIndex(window.Model->index(0, Column::KindColumn));
            window.DeleteBtn->click();
        } else {
            window.Grid->setFocus();
            window.Grid->setCurrentIndex(window.Model->index(0, Column::SeriesColumn));
            // The line edit exists only while the cell is being edited, so it can be looked up
            // only after this key.
            QTest::keyClick(window.Grid, Qt::Key_F2); // the cell's editor, holding "A"
            auto* editor = window.Grid->viewport()->findChild<QLineEdit*>();
            ASSERT_NE(editor, nullptr);
            // Selects the old text so that C replaces it; the result would otherwise depend on
            // where the cursor stands.
            QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(editor, QStringLiteral("C"));
            // Return hands the editor's text to the model. The check that follows makes sure the
            // save really has a change to write.
            QTest::keyClick(editor, Qt::Key_Return);
            ASSERT_EQ(window.Model->item(0, Column::SeriesColumn)->text(), QStringLiteral("C"));
            window.KaydetBtn->click();
        }
        // Other messages may accompany the refusal, so only its presence is checked.
        EXPECT_TRUE(box.texts().contains(refused))
            << box.texts().join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(
            committed(QStringLiteral("select SERI from EVRSERI")).value(0).value("SERI").toString(),
            afterB);
        window.reject();
        DirectDatabase clear(installation->demo().systemDatabase);
        db::Query::run(clear.tr, QStringLiteral("delete from EVRSERI"));
        clear.tr.commit();
    }
}
