// The document list (F6): which stored documents each window kind lists, in which order, and
// a clerk at a point of sale sees only that point's documents, from the query itself.
#include "trade/DocumentList.h"

#include "core/Session.h"
#include "platform/MemTable.h"
#include "platform/ui/DataGrid.h"
#include "stock/StockKinds.h"
#include "support/ScriptedMessageBox.h"
#include "support/TempDatabase.h"
#include "trade/TradeBuilders.h"
#include "trade/ui/IrsFatListUn.h"
#include "trade/ui/IrsFatUn.h"

#include <QAction>

#include <gtest/gtest.h>

namespace {

// Checks the document list at two levels: the query trade::listDocuments by itself, and the
// TIrsFatListFrm window built over an opener window. The fixture fills the database and the global
// session before each test; tests add documents of their own and then compare what is listed, so
// expected counts include the fixture's rows. The window tests keep one order: prepare the opener,
// build the list on it, prepare the list, set the date range, then read its table or work its
// actions.
const QDate kDay(2026, 5, 10);

// A window kind with the rows and hidden columns expected of it. Both lists are compared whole, so
// a missing, extra or misplaced entry fails the case.
struct KindCase
{
    const char* name;
    QString windowKind;
    QStringList listed; // the TIPI of the listed rows in list order (by their number)
    QStringList hidden;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// KindCase; without it a failing case is printed as raw bytes.
void PrintTo(const KindCase& c, std::ostream* os)
{
    *os << c.name;
}

class DocumentListTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The session is global, so a user, date or point of sale set by an earlier test would
        // otherwise carry over into this one.
        core::resetSession();
        core::session().UserName = QStringLiteral("ADMIN"); // a logged-in session
        core::session().WorkDate = kDay;
        customer = trade_build::account(db.tr(), QStringLiteral("ALICI"), 0);
        other = trade_build::account(db.tr(), QStringLiteral("BAŞKA"), 0);
        // One document of every kind, its waybill and invoice numbered by its position, so the
        // order shows; waybill dates and invoice dates both in the range.
        const QStringList kinds{stockkind::alisIrsaliyesi(),
                                QStringLiteral("Alış Faturası"),
                                QStringLiteral("Faturalaşmış Alış İrsaliyesi"),
                                stockkind::satisIrsaliyesi(),
                                stockkind::satisFaturasi(),
                                stockkind::faturalasmisSatisIrsaliyesi()};
        // Numbers fall from 10 to 5 as the rows are stored, so a list in stored order cannot pass
        // for one in number order. The purchase waybill gets 10 and its invoiced form, stored two
        // steps later, gets 8, so the invoiced one must be listed first.
        for (int i = 0; i < kinds.size(); ++i)
            document(kinds[i], customer, 10 - i, 0);
    }
    void TearDown() override { core::resetSession(); }

    // The same day and number go into the waybill and the invoice fields, so one row suits the
    // range and order of either window kind. The returned key is what tests compare with REFNO.
    int document(const QString& kind, int account, int number, int salesPoint,
                 const QDate& day = kDay)
    {
        QVariantMap v{{QStringLiteral("TIPI"), kind},
                      {QStringLiteral("CARIREFNO"), account},
                      {QStringLiteral("IRTARIHI"), day},
                      {QStringLiteral("IRSERI"), QStringLiteral("İ")},
                      {QStringLiteral("IRNO"), number},
                      {QStringLiteral("FATTARIHI"), day},
                      {QStringLiteral("FATSERI"), QStringLiteral("F")},
                      {QStringLiteral("FATNO"), number},
                      {QStringLiteral("TOPE"), QStringLiteral("P")}};
        // A point of 0 leaves SANOKREFNO out of the row instead of storing a zero.
        if (salesPoint > 0)
            v.insert(QStringLiteral("SANOKREFNO"), salesPoint);
        return trade_build::header(db.tr(), v);
    }
    // Account 0 and point 0 put no restriction on the list. The range runs from the day before
    // kDay to kDay itself, so a document dated earlier drops out.
    QStringList kindsListed(const QString& windowKind, int account = 0, int salesPoint = 0)
    {
        QStringList kinds;
        for (const trade::DocumentListRow& r :
             trade::listDocuments(db.tr(), trade::windowKindOf(windowKind).value(),
                                  kDay.addDays(-1), kDay, account, salesPoint))
            kinds << r.TIPI;
        return kinds;
    }

    // GoogleTest builds a new fixture object for each test; the exact counts below rely on finding
    // no other test's documents here.
    TempDatabase db;
    int customer = 0, other = 0;
};

class KindPatternTest : public DocumentListTest, public ::testing::WithParamInterface<KindCase>
{
};

TEST_P(KindPatternTest, ListsTheKindsOfTheWindowInNumberOrder)
{
    const KindCase& c = GetParam();
    EXPECT_EQ(kindsListed(c.windowKind), c.listed);
    EXPECT_EQ(trade::documentListKind(trade::windowKindOf(c.windowKind).value())->hiddenColumns,
              c.hidden);
}

// Waybill windows are expected to hide these three invoice columns, and invoice windows the three
// waybill columns below. Captions and their order must match hiddenColumns exactly.
const QStringList kInvoiceColumns{QStringLiteral("Fat.Tarihi"), QStringLiteral("Fat.Seri"),
                                  QStringLiteral("Fat.No")};
const QStringList kWaybillColumns{QStringLiteral("İr.Tarihi"), QStringLiteral("İr.Seri"),
                                  QStringLiteral("İr.No")};

// By the fixture's numbers the expected rows are 8 and 10, 8 and 9, 5 and 7, then 5 and 6: an
// invoiced waybill shows in both windows of its side. The case names become part of the test
// names, so they must be unique and hold only letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, KindPatternTest,
    ::testing::Values(KindCase{"PurchaseWaybillsWithTheInvoicedOnes",
                               QStringLiteral("Alış İrsaliyesi"),
                               {QStringLiteral("Faturalaşmış Alış İrsaliyesi"),
                                QStringLiteral("Alış İrsaliyesi")},
                               kInvoiceColumns},
                      KindCase{"PurchaseInvoicesWithTheInvoicedWaybills",
                               QStringLiteral("Alış Faturası"),
                               {QStringLiteral("Faturalaşmış Alış İrsaliyesi"),
                                QStringLiteral("Alış Faturası")},
                               kWaybillColumns},
                      KindCase{"SalesWaybillsWithTheInvoicedOnes",
                               QStringLiteral("Satış İrsaliyesi"),
                               {QStringLiteral("Faturalaşmış Satış İrsaliyesi"),
                                QStringLiteral("Satış İrsaliyesi")},
                               kInvoiceColumns},
                      KindCase{"SalesInvoicesWithTheInvoicedWaybills",
                               QStringLiteral("Satış Faturası"),
                               {QStringLiteral("Faturalaşmış Satış İrsaliyesi"),
                                QStringLiteral("Satış Faturası")},
                               kWaybillColumns}),
    [](const ::testing::TestParamInfo<KindCase>& i) { return std::string(i.param.name); });

TEST_F(DocumentListTest, AccountAndDatesNarrowTheList)
{
    document(stockkind::satisFaturasi(), other, 20, 0);
    document(stockkind::satisFaturasi(), customer, 21, 0, kDay.addDays(-5)); // before the range
    // Numbers 5 and 6 from the fixture plus 20 of the other account make three; 21 lies five days
    // back, outside the range.
    EXPECT_EQ(kindsListed(stockkind::satisFaturasi()).size(), 3);
    EXPECT_EQ(kindsListed(stockkind::satisFaturasi(), other),
              QStringList{stockkind::satisFaturasi()});
    EXPECT_EQ(kindsListed(stockkind::satisFaturasi(), customer).size(), 2);
}

// The point of sale is a condition of the query: the clerk gets no other point's document,
// and the list tells no count.
TEST_F(DocumentListTest, ClerkAtAPointOfSaleSeesOnlyThatPointsDocuments)
{
    const int mine = document(stockkind::satisFaturasi(), customer, 30, 4);
    document(stockkind::satisFaturasi(), customer, 31, 5);
    // The range starts and ends on the same day, so both ends must count as inside it. The
    // fixture's sales documents, stored without a point, must stay out as well.
    const auto rows =
        trade::listDocuments(db.tr(), stock::DocKind::SatisFaturasi, kDay, kDay, 0, 4);
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].REFNO, mine);

    ScriptedMessageBox box;
    TIrsFatFrm opener(db.tr(), TIrsFatFrm::Options{stock::DocKind::SatisFaturasi});
    // The window lives on the stack, so Qt must not delete it when it closes.
    opener.setAttribute(Qt::WA_DeleteOnClose, false);
    opener.prepare();
    // Declared after the opener, whose pointer it is given, so that it is destroyed first.
    TIrsFatListFrm list(db.tr(), &opener, opener.docKind());
    // The point is not passed to the window but comes from the session, so it has to be set before
    // the list loads.
    core::session().SalesPointRefNo = 4;
    list.prepare();
    list.setRange(kDay, kDay);
    EXPECT_EQ(list.table()->recordCount(), 1);
    EXPECT_TRUE(list.countText().isEmpty());
    // With the point back at 0, a reload over the same range finds the fixture's 5 and 6 plus 30
    // and 31, which makes four.
    core::session().SalesPointRefNo = 0;
    list.reload();
    EXPECT_EQ(list.table()->recordCount(), 4);
    EXPECT_EQ(list.countText(), QStringLiteral("Toplam 4 Evrak Listelenmiştir"));

    // A double click loads the chosen document into the window that opened the list.
    list.table()->locate(QStringLiteral("REFNO"), mine);
    // The row is chosen by record number, so locate has to move the table to the wanted document
    // first.
    list.choose(list.table()->recNo());
    EXPECT_EQ(opener.header().REFNO, mine);
}

// The list offers the grid's two commands on its right-click menu, and Ctrl+G groups the
// documents, for example by account.
TEST_F(DocumentListTest, RightClickOffersTheFilterRowAndTheGroupingBox)
{
    ScriptedMessageBox box;
    TIrsFatFrm opener(db.tr(), TIrsFatFrm::Options{stock::DocKind::SatisFaturasi});
    opener.setAttribute(Qt::WA_DeleteOnClose, false);
    opener.prepare();
    TIrsFatListFrm list(db.tr(), &opener, opener.docKind());
    list.prepare();
    list.setRange(kDay, kDay);
    QStringList commands;
    for (QAction* a : list.actions())
        commands << a->text() + QStringLiteral(" ") + a->shortcut().toString();
    // The order matters beyond this check: the steps below trigger the filter row as action 0 and
    // the grouping box as action 1.
    EXPECT_EQ(commands, (QStringList{QStringLiteral("Filtreleme Satırı Ctrl+F"),
                                     QStringLiteral("Gruplama Alanı Ctrl+G")}));
    // Under this policy Qt builds the right-click menu from the widget's own actions, so the list
    // checked above is the menu itself.
    EXPECT_EQ(list.contextMenuPolicy(), Qt::ActionsContextMenu);

    DataGrid* grid = list.grid();
    // Grouping is a toggle: this trigger shows the box and the last one hides it again, with the
    // filter row switched on in between.
    list.actions().at(1)->trigger();
    EXPECT_TRUE(grid->isGroupBoxVisible());
    list.actions().at(0)->trigger();
    EXPECT_TRUE(grid->isFilterRowVisible());
    list.actions().at(1)->trigger();
    EXPECT_FALSE(grid->isGroupBoxVisible());
}

// An invoice entered without a waybill has no waybill date, a waybill not yet invoiced no
// invoice date: both open in the list window with the missing date left empty.
TEST_F(DocumentListTest, DocumentsWithoutTheOtherDateOpenInTheWindow)
{
    // Stored without document(), which would fill both dates; here the waybill fields are left out
    // of the row.
    const int invoice =
        trade_build::header(db.tr(), {{QStringLiteral("TIPI"), stockkind::satisFaturasi()},
                                      {QStringLiteral("CARIREFNO"), customer},
                                      {QStringLiteral("FATTARIHI"), kDay},
                                      {QStringLiteral("FATSERI"), QStringLiteral("F")},
                                      {QStringLiteral("FATNO"), 40},
                                      {QStringLiteral("TOPE"), QStringLiteral("P")}});
    const int waybill =
        trade_build::header(db.tr(), {{QStringLiteral("TIPI"), stockkind::satisIrsaliyesi()},
                                      {QStringLiteral("CARIREFNO"), customer},
                                      {QStringLiteral("IRTARIHI"), kDay},
                                      {QStringLiteral("IRSERI"), QStringLiteral("İ")},
                                      {QStringLiteral("IRNO"), 41},
                                      {QStringLiteral("TOPE"), QStringLiteral("P")}});
    struct Case
    {
        QString kind;
        int refNo;
        const char* emptyDate;
    };
    // Each document is opened in a window of its own kind and has to be found by the one date it
    // has: invoice 40 by FATTARIHI, waybill 41 by IRTARIHI.
    for (const Case& c : {Case{stockkind::satisFaturasi(), invoice, "IRTARIHI"},
                          Case{stockkind::satisIrsaliyesi(), waybill, "FATTARIHI"}}) {
        // A new box for each pass, so the texts checked below come from this window alone.
        ScriptedMessageBox box;
        TIrsFatFrm opener(db.tr(), TIrsFatFrm::Options{trade::windowKindOf(c.kind).value()});
        opener.setAttribute(Qt::WA_DeleteOnClose, false);
        opener.prepare();
        TIrsFatListFrm list(db.tr(), &opener, opener.docKind());
        list.prepare();
        list.setRange(kDay, kDay);
        EXPECT_TRUE(box.texts().isEmpty()) << box.texts().join(QLatin1Char('|')).toStdString();
        // The next two checks read the current row, so the test stops if the document is not
        // found; the fixture's rows have both dates and would mislead them.
        ASSERT_TRUE(list.table()->locate(QStringLiteral("REFNO"), c.refNo)) << c.emptyDate;
        EXPECT_TRUE(list.table()->isNull(QLatin1String(c.emptyDate)));
        // Checked apart from the null value, because a null date could still be displayed as some
        // text.
        EXPECT_EQ(list.table()->displayText(QLatin1String(c.emptyDate)), QString());
    }
}

} // namespace
