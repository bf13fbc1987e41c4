/*
 * Runs trade::IrsFatPosting against a temporary database and checks what its saves, deletes and
 * conversions leave in the tables. A test builds a trade::IrsFatDocument, hands it to a posting
 * made from a transaction, settings and a point of sale, then reads the rows back with plain SQL
 * instead of through the posting. Refusals are mostly checked twice: once from the method that
 * only answers, once as the core::RefusalError thrown by save or remove, followed by a look at the
 * tables to see that nothing changed. The header returned by save carries the REFNO, so a test
 * that wants to change a stored document must put that header back before saving again.
 */
#include "trade/IrsFatPosting.h"

#include "PostingFixture.h"
#include "TradeDecimals.h"
#include "core/AmountOverflow.h"
#include "core/DocumentNumbering.h"
#include "core/Refusal.h"
#include "core/StoredState.h"
#include "core/UnfinishedLine.h"
#include "db/DbError.h"
#include "stock/DepoHrkEditor.h"
#include "stock/TomrukStore.h"
#include "support/RefusalText.h"
#include "support/TempDatabase.h"

#include <gtest/gtest.h>

using namespace posting_test;

namespace {

// GoogleTest builds a new fixture object for each test, so each one starts with its own database
// and seed. The row counts over whole tables depend on that: they would be wrong if tests shared a
// database.
class IrsFatPostingTest : public ::testing::Test
{
protected:
    // The session is reset before the user name is set, since the other order would wipe the name.
    // The seed follows, and splitColours works on the same transaction after it.
    void SetUp() override
    {
        core::resetSession();
        core::session().UserName = QStringLiteral("ADMIN"); // a logged-in session
        s = seed(db.tr());
        splitColours(db.tr());
    }
    // The session is reached through core::session() and is no member of the fixture, so it has to
    // be reset here or the ADMIN login would carry over into the next test of the process.
    void TearDown() override { core::resetSession(); }

    // Gives the first row, or an empty map when there is none. A missing row then reads as null, 0
    // or an empty text, so a check for null proves something only beside a check on a filled
    // column of the same row.
    QVariantMap one(const QString& sql, const QVariantMap& params = {})
    {
        const auto rows = db::Query::rows(db.tr(), sql, params);
        return rows.isEmpty() ? QVariantMap() : rows.first();
    }
    // Sorted by REFNO because the tests take rows by index and expect them in the order of the
    // document's lines.
    QList<QVariantMap> lines(int doc)
    {
        return db::Query::rows(db.tr(),
                               QStringLiteral("SELECT * FROM STKHAREKET WHERE EVRAKREFNO = :R "
                                              "ORDER BY REFNO"),
                               {{QStringLiteral("R"), doc}});
    }
    // Has no ORDER BY, so callers check that there is exactly one row before they look at row 0.
    QList<QVariantMap> ledger(int doc)
    {
        return db::Query::rows(db.tr(),
                               QStringLiteral("SELECT * FROM CARIHAREKET WHERE EVRAKREFNO = :R"),
                               {{QStringLiteral("R"), doc}});
    }
    // The text is joined to the SQL as it stands, so a caller may add a condition after the table
    // name, as the serial number test does with SERI WHERE. Pass only fixed texts from the tests.
    int count(const QString& table)
    {
        return db::Query::scalar(db.tr(), QStringLiteral("SELECT COUNT(*) FROM ") + table).toInt();
    }

    // Everything a test does runs on db.tr(), the posting's writes as well as the reads, so rows
    // are seen without a commit.
    TempDatabase db;
    // Filled in SetUp with the keys of the seeded stocks, accounts, warehouse and currency. Tests
    // refer to these keys instead of writing numbers of their own.
    Seed s;
};

} // namespace

TEST_F(IrsFatPostingTest, SalesInvoiceWritesHeaderLinesSideRowsLedgerAndRate)
{
    // The last argument is the point of sale. The 3 is expected back as SANOKREFNO, in the header
    // and in the ledger row.
    trade::IrsFatPosting posting(db.tr(), fullSettings(s), 3);
    trade::IrsFatDocument doc = salesInvoice(s, QStringLiteral("A"), 12);
    doc.header.ISKONTO = 5;
    trade::StoredLine shirt = line(s.tracked, 3, 20);
    // The last number of each entry is its quantity: 1 for colour 7 and 2 for colour 8 make the 3
    // of the line. Any other sum would have the save refused.
    shirt.colourSize = {{7, 0, 1}, {8, 0, 2}};
    shirt.ACK = QStringLiteral("BEYAZ VE MAVİ");
    // The first line's price agrees with its discount: 100 less 10 percent is 90. Rows 0 and 1 are
    // sound, row 2 has quantity 0 and row 3 has no stock, which are the two faults the loop below
    // meets.
    doc.lines = {discounted(line(s.plain, 2, 90), 100, QStringLiteral("10"), 10), shirt,
                 line(s.plain, 0, 5), line(0, 4, 5)};
    doc.grandTotal = db::Decimal::fromDouble(256.5);
    doc.alternateRate = D("31.25");
    // A line of a stock and a price left at quantity 0, and a line with a quantity and a price
    // but no stock, are each refused naming its row, nothing written (they had been left out of
    // the stored invoice without a word). A row nothing was typed into is no line.
    doc.lines.append(trade::StoredLine{});
    // Rows are counted from 0, here and in the refusal functions. The order matters: the save
    // names the first bad row, so row 3 can only be reported once row 2 has been emptied.
    const QList<std::pair<int, QString>> refusals{
        {2, core::noQuantityLineRefusal(2).message},
        {3, core::unfinishedLineRefusal(3, QStringLiteral("STOK")).message}};
    for (const auto& [row, message] : refusals) {
        try {
            posting.save(doc);
            ADD_FAILURE() << "an unfinished line was saved";
        } catch (const core::RefusalError& e) {
            EXPECT_EQ(e.message(), message);
        }
        EXPECT_EQ(count(QStringLiteral("IRSFAT")), 0);
        EXPECT_EQ(count(QStringLiteral("STKHAREKET")), 0);
        doc.lines[row] = trade::StoredLine{}; // the clerk empties the row
    }
    // By now rows 2, 3 and 4 are all empty, so the same document that was refused twice goes
    // through with its two real lines.
    const trade::IrsFatHeader h = posting.save(doc);

    ASSERT_GT(h.REFNO, 0);
    EXPECT_EQ(h.TIPI, stockkind::satisFaturasi());
    const QVariantMap head =
        one(QStringLiteral("SELECT * FROM IRSFAT WHERE REFNO = :R"), {{"R", h.REFNO}});
    EXPECT_EQ(head.value("TIPI").toString(), stockkind::satisFaturasi());
    EXPECT_EQ(head.value("FATSERI").toString(), QStringLiteral("A"));
    EXPECT_EQ(head.value("FATNO").toDouble(), 12);
    // A plain invoice has no waybill, so the waybill date stays null. The lines below therefore
    // carry the invoice's series, number and date.
    EXPECT_TRUE(head.value("IRTARIHI").isNull());
    EXPECT_EQ(head.value("SANOKREFNO").toInt(), 3);
    EXPECT_EQ(head.value("ISKONTO").toDouble(), 5);

    // The rows emptied (nothing typed) are not stored.
    const auto rows = lines(h.REFNO);
    ASSERT_EQ(rows.size(), 2);
    for (const QVariantMap& r : rows) {
        EXPECT_EQ(r.value("TIPI").toString(), stockkind::out());
        EXPECT_EQ(r.value("EVRAKTIPI").toString(), stockkind::satisFaturasi());
        EXPECT_EQ(r.value("EVRAKSERI").toString(), QStringLiteral("A"));
        EXPECT_EQ(r.value("EVRAKNO").toDouble(), 12);
        EXPECT_EQ(r.value("EVRAKTARIHI").toDate(), kDay);
        // A sale takes goods out, so the warehouse stands as the giving one and the receiving one
        // stays null.
        EXPECT_EQ(r.value("VERENDEPO").toInt(), s.depot);
        EXPECT_TRUE(r.value("KABULDEPO").isNull());
        EXPECT_EQ(r.value("ISKONTO").toDouble(), 5);
    }
    // Side rows point at their line through its REFNO, so both keys are kept to show that each
    // side row hangs on the right line.
    const int first = rows[0].value("REFNO").toInt();
    const int second = rows[1].value("REFNO").toInt();
    // Read without a condition, which is enough because only the first line has a discount. The
    // count below confirms that the shirt got no row.
    const QVariantMap disc = one(QStringLiteral("SELECT * FROM SATIRISKONTO"));
    EXPECT_EQ(disc.value("STKHAREKETREFNO").toInt(), first);
    EXPECT_EQ(disc.value("GBFIYAT").toDouble(), 100);
    EXPECT_EQ(disc.value("ORANTEXT").toString(), QStringLiteral("10"));
    EXPECT_EQ(count(QStringLiteral("SATIRISKONTO")), 1);
    // A line text for every stored line, also an empty one.
    EXPECT_EQ(count(QStringLiteral("FTDETAY")), 2);
    EXPECT_EQ(one(QStringLiteral("SELECT ACK FROM FTDETAY WHERE STKHRKREFNO = :L"), {{"L", second}})
                  .value("ACK")
                  .toString(),
              QStringLiteral("BEYAZ VE MAVİ"));
    const auto splits = db::Query::rows(
        db.tr(),
        QStringLiteral("SELECT * FROM RENBEDHRK WHERE STKHRKREFNO = :L ORDER BY RENKREFNO"),
        {{"L", second}});
    ASSERT_EQ(splits.size(), 2);
    EXPECT_EQ(splits[0].value("GC").toInt(), 1);
    // The split rows repeat the warehouse of their line, and the sort by RENKREFNO puts colour 7
    // first and colour 8, with its quantity of 2, second.
    EXPECT_EQ(splits[0].value("DEPO").toInt(), s.depot);
    EXPECT_EQ(splits[1].value("MIKTAR").toDouble(), 2);

    const auto ledgerRows = ledger(h.REFNO);
    ASSERT_EQ(ledgerRows.size(), 1);
    const QVariantMap& c = ledgerRows[0];
    EXPECT_EQ(c.value("TIPI").toString(), QStringLiteral("B"));
    // A sale stands on the BORC side with type B, and the amount is the grandTotal of the
    // document.
    EXPECT_EQ(c.value("BORC").toDouble(), 256.5);
    EXPECT_EQ(c.value("EVRAKTIPI").toString(), stockkind::satisFaturasi());
    EXPECT_EQ(c.value("CARIREFNO").toInt(), s.customer);
    EXPECT_EQ(c.value("ACK").toString(), QStringLiteral("A-12 Numaralı Fatura"));
    EXPECT_EQ(c.value("SANOKREFNO").toInt(), 3); // the document's point, as its header
    const QVariantMap rate = one(QStringLiteral("SELECT * FROM EVRAKKURU"));
    // A rate row names its document by table and key together, so both columns are needed to find
    // it again.
    EXPECT_EQ(rate.value("EVRTABLO").toString(), QStringLiteral("IRSFAT"));
    EXPECT_EQ(rate.value("EVRREFNO").toInt(), h.REFNO);
    EXPECT_EQ(rate.value("DOVIZREFNO").toInt(), s.usd);
    EXPECT_EQ(rate.value("KUR").toDouble(), 31.25);
}

TEST_F(IrsFatPostingTest, ResaveReplacesLinesSideRowsLedgerAmountAndRate)
{
    trade::IrsFatPosting posting(db.tr(), fullSettings(s), 0);
    trade::IrsFatDocument doc = salesInvoice(s, QStringLiteral("A"), 1);
    // The first save leaves two lines, two line texts and one discount row, so that the smaller
    // second save has something to clear away in each table.
    doc.lines = {discounted(line(s.plain, 2, 90), 100, QStringLiteral("10"), 10),
                 line(s.plain, 1, 10)};
    doc.grandTotal = db::Decimal::fromDouble(224.2);
    doc.alternateRate = D("30");
    // Taking the returned header over gives doc its REFNO. Without it the second save would be
    // that of a new document and not a replacement.
    doc.header = posting.save(doc);

    // One line without a discount: the discount rows must fall from 1 to 0 and the line texts from
    // 2 to 1. A save that only added or updated rows would leave the old ones behind.
    doc.lines = {line(s.plain, 5, 10)};
    doc.grandTotal = 59;
    doc.alternateRate = D("32");
    posting.save(doc);
    const auto rows = lines(doc.header.REFNO);
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].value("MIKTAR").toDouble(), 5);
    EXPECT_EQ(count(QStringLiteral("SATIRISKONTO")), 0);
    EXPECT_EQ(count(QStringLiteral("FTDETAY")), 1);
    const auto ledgerRows = ledger(doc.header.REFNO);
    ASSERT_EQ(ledgerRows.size(), 1);
    EXPECT_EQ(ledgerRows[0].value("BORC").toDouble(), 59);
    // The new rate replaces the old one: a single row with 32, not a second row beside the 30.
    EXPECT_EQ(count(QStringLiteral("EVRAKKURU")), 1);
    EXPECT_EQ(one(QStringLiteral("SELECT KUR FROM EVRAKKURU")).value("KUR").toDouble(), 32);
}

TEST_F(IrsFatPostingTest, GrandTotalOfZeroGivesALedgerRowOfZero)
{
    trade::IrsFatPosting posting(db.tr(), {}, 0);
    trade::IrsFatDocument doc = salesInvoice(s, QStringLiteral("Z"), 1);
    // Price 0 with a stock and a quantity of 1 is a full line, so the document is not refused for
    // want of lines and gets as far as the ledger.
    doc.lines = {line(s.plain, 1, 0)};
    doc.grandTotal = db::Decimal();
    const int refNo = posting.save(doc).REFNO;
    const auto rows = ledger(refNo);
    // An invoice has its ledger row even when it comes to nothing, so code that looks for the row
    // of an invoice need not treat 0 as a special case.
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].value("BORC").toDouble(), 0);
    EXPECT_EQ(rows[0].value("ALACAK").toDouble(), 0);
}

// A general discount of 100 % or more, or a grand total below 0, is refused by the posting
// itself (the window shows the same refusal) before anything is written.
TEST_F(IrsFatPostingTest, AmountsNoInvoiceMayHoldAreRefusedBeforeAnythingIsWritten)
{
    const QString discount =
        QStringLiteral("GENEL İSKONTO ARA TOPLAMA EŞİT YA DA ARA TOPLAMDAN BÜYÜK OLAMAZ");
    struct Case
    {
        // Percentage and total are kept as text and parsed into decimals below, so that a value
        // such as 99.99999 reaches the check exactly and not as a rounded double.
        const char* name;
        const char* percent;
        const char* total;
        QString refusal; // empty: saved
    };
    trade::IrsFatPosting posting(db.tr(), {}, 0);
    double number = 0;
    // The case that is saved must stay last: the cases before it expect empty tables, and a stored
    // document would break their counts. The first case has both faults, 200 percent and a total
    // of -1, and expects the discount's message, so the discount is checked before the total.
    for (const Case& c :
         {Case{"discount of 200 %", "200", "-1", discount},
          Case{"discount of 100 %", "100", "0", discount},
          Case{"negative grand total", "0", "-0.01", trade::IrsFatPosting::negativeTotalMessage()},
          Case{"discount just below 100 %", "99.99999", "0.01", QString()}}) {
        SCOPED_TRACE(c.name);
        // Each case gets the next number, from R-1 to R-4, so that no case can be refused for a
        // number used by another.
        trade::IrsFatDocument doc = salesInvoice(s, QStringLiteral("R"), ++number);
        doc.lines = {line(s.plain, 1, 100)};
        doc.header.ISKONTO = *db::Rate::fromCText(QString::fromLatin1(c.percent));
        doc.grandTotal = D(c.total);
        // The check is static and needs no database. What it answers must agree with what save
        // does with the same document: no refusal goes with a save, and a refusal goes with the
        // same message thrown.
        const auto refused = trade::IrsFatPosting::amountRefusal(doc);
        if (c.refusal.isEmpty()) {
            EXPECT_FALSE(refused.has_value());
            EXPECT_NO_THROW(posting.save(doc));
            continue;
        }
        ASSERT_TRUE(refused.has_value());
        EXPECT_EQ(refused->message, c.refusal);
        try {
            posting.save(doc);
            FAIL() << "saved";
        } catch (const core::RefusalError& e) {
            EXPECT_EQ(e.message(), c.refusal);
        }
        EXPECT_EQ(count(QStringLiteral("IRSFAT")), 0);
        EXPECT_EQ(count(QStringLiteral("CARIHAREKET")), 0);
        EXPECT_EQ(count(QStringLiteral("STKHAREKET")), 0);
    }
}

// One point of sale for an invoice and its ledger row: the point that created it, whoever
// edits it or invoices its waybill later.
TEST_F(IrsFatPostingTest, TheDocumentAndItsLedgerRowKeepThePointThatCreatedIt)
{
    // Returns the point in the header and the point in the ledger row. A missing ledger row gives
    // -1, because 0 is itself a point used here, that of headOffice.
    const auto points = [&](int refNo) {
        const auto rows = ledger(refNo);
        return std::make_pair(
            one(QStringLiteral("SELECT SANOKREFNO FROM IRSFAT WHERE REFNO = :R"), {{"R", refNo}})
                .value("SANOKREFNO")
                .toInt(),
            rows.isEmpty() ? -1 : rows[0].value("SANOKREFNO").toInt());
    };
    // Three postings on the same transaction that differ only in their point of sale, standing for
    // three places that work on the same documents.
    trade::IrsFatPosting atThree(db.tr(), {}, 3);
    trade::IrsFatPosting atFive(db.tr(), {}, 5);
    trade::IrsFatPosting headOffice(db.tr(), {}, 0);

    trade::IrsFatDocument invoice = salesInvoice(s, QStringLiteral("P"), 1);
    invoice.lines = {line(s.plain, 1, 100)};
    invoice.grandTotal = 118;
    invoice.header = atThree.save(invoice);
    EXPECT_EQ(points(invoice.header.REFNO), std::make_pair(3, 3));
    invoice.grandTotal = 236;
    // Saved under the REFNO given at point 3. The edit changes the amount, but the posting's own 5
    // must reach neither the header nor the ledger row.
    atFive.save(invoice);
    EXPECT_EQ(points(invoice.header.REFNO), std::make_pair(3, 3)) << "edited at point 5";

    trade::IrsFatDocument waybill = salesWaybill(s, QStringLiteral("W"), 1);
    waybill.lines = {line(s.plain, 1, 100)};
    waybill.grandTotal = 118;
    waybill.header = atThree.save(waybill);
    // Saving the stored waybill from the invoice window with the invoice's date, series and number
    // filled in is what invoices it.
    waybill.windowKind = stock::DocKind::SatisFaturasi;
    waybill.header.FATTARIHI = kDay;
    waybill.header.FATSERI = QStringLiteral("P");
    // Number 2, since P-1 already belongs to the invoice above and would be refused as a
    // duplicate.
    waybill.header.FATNO = 2.0;
    // The plain waybill had no ledger row, so this save writes the first one. It must take its 3
    // from the stored header and not the 0 of the posting that writes it.
    headOffice.save(waybill);
    EXPECT_EQ(points(waybill.header.REFNO), std::make_pair(3, 3)) << "invoiced at head office";
}

TEST_F(IrsFatPostingTest, DirectionOfEachKind)
{
    struct Case
    {
        // The stored kind that the save is expected to arrive at. The posting is only told the
        // window, by way of windowKindOf.
        QString kind;
        bool invoice;
        QString code;
        bool receives;     // KABULDEPO filled, else VERENDEPO
        QString ledgerTip; // empty: no ledger row
    };
    const QList<Case> cases{
        {stockkind::alisIrsaliyesi(), false, stockkind::in(), true, QString()},
        {stockkind::alisFaturasi(), true, stockkind::in(), true, QStringLiteral("A")},
        {stockkind::satisIrsaliyesi(), false, stockkind::out(), false, QString()},
        {stockkind::satisFaturasi(), true, stockkind::out(), false, QStringLiteral("B")},
    };
    trade::IrsFatPosting posting(db.tr(), {}, 0);
    double number = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind.toStdString());
        // Starts from an empty document and not from one of the helpers, so that a waybill has
        // none of the invoice fields filled and an invoice none of the waybill's. Those fields
        // help decide the kind that is stored.
        trade::IrsFatDocument doc;
        doc.windowKind = trade::windowKindOf(c.kind);
        doc.header.CARIREFNO = c.code == stockkind::in() ? s.supplier : s.customer;
        // The warehouse is entered the same way for all four kinds. The posting alone decides
        // whether it becomes the receiving or the giving one.
        doc.header.DEPOREFNO = s.depot;
        (c.invoice ? doc.header.FATTARIHI : doc.header.IRTARIHI) = kDay;
        (c.invoice ? doc.header.FATSERI : doc.header.IRSERI) = QStringLiteral("B");
        (c.invoice ? doc.header.FATNO : doc.header.IRNO) = number++;
        doc.lines = {line(s.plain, 2, 10)};
        doc.grandTotal = db::Decimal::fromDouble(23.6);
        const trade::IrsFatHeader h = posting.save(doc);
        EXPECT_EQ(h.TIPI, c.kind);
        const auto rows = lines(h.REFNO);
        ASSERT_EQ(rows.size(), 1);
        EXPECT_EQ(rows[0].value("TIPI").toString(), c.code);
        // Exactly one of the two warehouse columns is filled, so the two checks are opposites: a
        // purchase has KABULDEPO and no VERENDEPO, a sale the reverse.
        EXPECT_EQ(rows[0].value("KABULDEPO").isNull(), !c.receives);
        EXPECT_EQ(rows[0].value("VERENDEPO").isNull(), c.receives);
        const auto ledgerRows = ledger(h.REFNO);
        ASSERT_EQ(ledgerRows.size(), c.ledgerTip.isEmpty() ? 0 : 1);
        if (!c.ledgerTip.isEmpty()) {
            EXPECT_EQ(ledgerRows[0].value("TIPI").toString(), c.ledgerTip);
            // A purchase is booked on the ALACAK side and a sale on the BORC side, each with the
            // full 23.6.
            EXPECT_EQ(ledgerRows[0].value(c.ledgerTip == "A" ? "ALACAK" : "BORC").toDouble(), 23.6);
        }
    }
}

TEST_F(IrsFatPostingTest, InvoicedPurchaseWaybillKeepsItsKindFromEitherWindow)
{
    trade::IrsFatPosting posting(db.tr(), {}, 0);
    trade::IrsFatDocument doc;
    doc.windowKind = stock::DocKind::AlisFaturasi;
    doc.header.CARIREFNO = s.supplier;
    doc.header.DEPOREFNO = s.depot;
    // The waybill is three days older than the invoice and has another series and number, so each
    // check below can tell which of the two identities was written.
    doc.header.IRTARIHI = kDay.addDays(-3);
    doc.header.IRSERI = QStringLiteral("W");
    doc.header.IRNO = 40.0;
    doc.header.FATTARIHI = kDay;
    doc.header.FATSERI = QStringLiteral("F");
    doc.header.FATNO = 9.0;
    doc.lines = {line(s.plain, 1, 10)};
    doc.grandTotal = db::Decimal::fromDouble(11.8);
    doc.header = posting.save(doc);
    const QString invoiced = stockkind::faturalasmisAlisIrsaliyesi();
    // The window is that of a purchase invoice, but with the waybill's fields filled as well the
    // stored kind becomes that of an invoiced waybill.
    EXPECT_EQ(doc.header.TIPI, invoiced);
    auto rows = lines(doc.header.REFNO);
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].value("EVRAKTIPI").toString(), invoiced);
    // The lines carry the waybill's identity while its date is filled.
    EXPECT_EQ(rows[0].value("EVRAKSERI").toString(), QStringLiteral("W"));
    EXPECT_EQ(rows[0].value("EVRAKNO").toDouble(), 40);
    EXPECT_EQ(rows[0].value("EVRAKTARIHI").toDate(), kDay.addDays(-3));
    auto ledgerRows = ledger(doc.header.REFNO);
    ASSERT_EQ(ledgerRows.size(), 1);
    // Lines and ledger part here: the lines go under W-40 and the combined kind, while the ledger
    // row goes under the plain invoice kind and series F.
    EXPECT_EQ(ledgerRows[0].value("EVRAKTIPI").toString(), stockkind::alisFaturasi());
    EXPECT_EQ(ledgerRows[0].value("EVRAKSERI").toString(), QStringLiteral("F"));

    // The same document is now saved from the waybill window. The kind must not fall back to a
    // plain waybill, since that would leave its ledger row without an invoice.
    doc.windowKind = stock::DocKind::AlisIrsaliyesi;
    doc.lines = {line(s.plain, 4, 10)};
    doc.grandTotal = db::Decimal::fromDouble(47.2);
    EXPECT_EQ(posting.save(doc).TIPI, invoiced);
    rows = lines(doc.header.REFNO);
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].value("EVRAKTIPI").toString(), invoiced);
    // The invoice's one ledger row follows the new lines, under the invoice's kind.
    ledgerRows = ledger(doc.header.REFNO);
    ASSERT_EQ(ledgerRows.size(), 1);
    EXPECT_EQ(ledgerRows[0].value("EVRAKTIPI").toString(), stockkind::alisFaturasi());
    EXPECT_EQ(ledgerRows[0].value("ALACAK").toDouble(), 47.2);
    EXPECT_EQ(ledgerRows[0].value("BORC").toDouble(), 0);
    EXPECT_EQ(ledgerRows[0].value("EVRAKSERI").toString(), QStringLiteral("F"));
}

TEST_F(IrsFatPostingTest, WaybillWindowRewritesTheLedgerRowOnlyOfAnInvoicedWaybill)
{
    trade::IrsFatPosting posting(db.tr(), {}, 0);
    trade::IrsFatDocument doc = salesWaybill(s, QStringLiteral("W"), 3);
    doc.windowKind = stock::DocKind::SatisFaturasi;
    doc.header.FATTARIHI = kDay;
    doc.header.FATSERI = QStringLiteral("F");
    doc.header.FATNO = 4.0;
    doc.lines = {line(s.plain, 1, 100)};
    doc.grandTotal = 118;
    doc.header = posting.save(doc);
    // The rest of the test means something only for an invoiced waybill, so it stops here if the
    // kind is another.
    ASSERT_EQ(doc.header.TIPI, stockkind::faturalasmisSatisIrsaliyesi());

    doc.windowKind = stock::DocKind::SatisIrsaliyesi;
    doc.lines = {line(s.plain, 3, 100)};
    // Three pieces at 100 make 300, and 354 is that with 18 percent added. The old 118 must be
    // gone from the ledger row.
    doc.grandTotal = 354;
    posting.save(doc);
    const auto rows = ledger(doc.header.REFNO);
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].value("EVRAKTIPI").toString(), stockkind::satisFaturasi());
    EXPECT_EQ(rows[0].value("BORC").toDouble(), 354);
    // The text still names the invoice, F-4, although the save came from the waybill window, whose
    // own number is W-3.
    EXPECT_EQ(rows[0].value("ACK").toString(), QStringLiteral("F-4 Numaralı Fatura"));

    // A plain waybill has no invoice and gets no ledger row.
    trade::IrsFatDocument plain = salesWaybill(s, QStringLiteral("W"), 9);
    plain.lines = {line(s.plain, 1, 100)};
    plain.grandTotal = 118;
    plain.header = posting.save(plain);
    plain.grandTotal = 236;
    // Saved a second time with another total, because the path of a stored document must not
    // create a ledger row for a plain waybill either.
    posting.save(plain);
    EXPECT_TRUE(ledger(plain.header.REFNO).isEmpty());
}

TEST_F(IrsFatPostingTest, RequiredEntriesInOrder)
{
    const trade::IrsFatDocument complete = [this] {
        trade::IrsFatDocument d = salesInvoice(s, QStringLiteral("A"), 1);
        d.lines = {line(s.plain, 1, 0)}; // a line with a stock counts, even at price 0
        return d;
    }();
    // The unbroken document has to pass first. Otherwise a case below could be refused for
    // something it did not break.
    EXPECT_FALSE(trade::IrsFatPosting::missingEntry(complete));
    struct Case
    {
        // Apart from the last, each case breaks its own entry and also the next one in the order.
        // With series and number both missing, for example, the series must be reported, which
        // pins down the order of the checks and not just their texts.
        std::function<void(trade::IrsFatDocument&)> breakIt;
        QString message;
    };
    const QList<Case> cases{
        {[](trade::IrsFatDocument& d) {
             d.header.FATSERI.clear();
             d.header.FATNO = QVariant();
         },
         QStringLiteral("Evrak Serisi Girilmeden Kayıt Yapılamaz !!")},
        {[](trade::IrsFatDocument& d) {
             d.header.FATNO = QVariant();
             d.header.CARIREFNO = 0;
         },
         QStringLiteral("Evrak Sıra No Girilmeden Kayıt Yapılamaz !!")},
        {[](trade::IrsFatDocument& d) {
             d.header.CARIREFNO = 0;
             d.header.DEPOREFNO = 0;
         },
         QStringLiteral("Cari Seçmeden Kayıt Yapılamaz !!")},
        {[](trade::IrsFatDocument& d) {
             d.header.DEPOREFNO = 0;
             d.lines.clear();
         },
         QStringLiteral("Depo Seçmeden Kayıt Yapılamaz !!")},
        {[](trade::IrsFatDocument& d) { d.lines.clear(); },
         QStringLiteral("Mal Kalemleri Girilmeden Kayıt Yapılamaz !!")},
    };
    for (const Case& c : cases) {
        trade::IrsFatDocument d = complete;
        c.breakIt(d);
        const auto refusal = trade::IrsFatPosting::missingEntry(d);
        ASSERT_TRUE(refusal) << c.message.toStdString();
        EXPECT_EQ(refusal->message, c.message);
        EXPECT_EQ(refusal->caption, QStringLiteral("Dikkat"));
    }
    // A line with a quantity and a price but no stock is no missing line: it is refused by its
    // row, not left out.
    trade::IrsFatDocument unfinished = complete;
    unfinished.lines = {line(0, 3, 10)};
    const auto refusal = trade::IrsFatPosting::missingEntry(unfinished);
    ASSERT_TRUE(refusal);
    EXPECT_EQ(refusal->message, core::unfinishedLineRefusal(0, QStringLiteral("STOK")).message);
    // A line of a stock and a price left at quantity 0 is refused by its row too; a row nothing
    // was typed into is no line.
    trade::IrsFatDocument noQuantity = complete;
    // Row 0 is empty and row 1 is sound, yet the refusal names row 2. Empty rows are passed over
    // but still counted, so the number matches the row the clerk sees.
    noQuantity.lines = {trade::StoredLine{}, line(s.plain, 1, 5), line(s.plain, 0, 5)};
    const auto noQuantityRefusal = trade::IrsFatPosting::missingEntry(noQuantity);
    ASSERT_TRUE(noQuantityRefusal);
    EXPECT_EQ(noQuantityRefusal->message, core::noQuantityLineRefusal(2).message);
    // What is left is one empty row and one sound line, which is enough for a document.
    noQuantity.lines.removeLast();
    EXPECT_FALSE(trade::IrsFatPosting::missingEntry(noQuantity));
    // A waybill window asks for the waybill's series and number.
    trade::IrsFatDocument waybill = salesWaybill(s, QStringLiteral("İR"), 3);
    waybill.lines = complete.lines;
    EXPECT_FALSE(trade::IrsFatPosting::missingEntry(waybill));
    waybill.header.IRNO = QVariant();
    // The invoice number is filled in on purpose: it must not stand in for the missing waybill
    // number.
    waybill.header.FATNO = 3.0;
    EXPECT_EQ(trade::IrsFatPosting::missingEntry(waybill)->message,
              QStringLiteral("Evrak Sıra No Girilmeden Kayıt Yapılamaz !!"));
}

// What the invoice window refuses, the posting refuses by itself, in the window's order and
// words, with nothing written: a caller that never went through the window (a merge, an order's
// invoice, a test) cannot store an invoice without its account, a document without a line of a
// stock, or a line whose colour/size quantities are not its quantity.
TEST_F(IrsFatPostingTest, TheSaveRefusesWhatTheWindowRefuses)
{
    trade::IrsFatPosting posting(db.tr(), fullSettings(s), 0);
    struct Case
    {
        const char* name;
        // Receives a sound sales invoice and spoils it. Some cases capture the fixture because
        // they need seeded keys.
        std::function<void(trade::IrsFatDocument&)> breakIt;
        QString message;
    };
    const QList<Case> cases{
        {"sales invoice without its account",
         [](trade::IrsFatDocument& d) { d.header.CARIREFNO = 0; },
         QStringLiteral("Cari Seçmeden Kayıt Yapılamaz !!")},
        {"purchase waybill without its warehouse",
         [this](trade::IrsFatDocument& d) {
             d.windowKind = stock::DocKind::AlisIrsaliyesi;
             d.header.CARIREFNO = s.supplier;
             d.header.IRTARIHI = kDay;
             d.header.IRSERI = QStringLiteral("A");
             d.header.IRNO = 1.0;
             d.header.DEPOREFNO = 0;
         },
         QStringLiteral("Depo Seçmeden Kayıt Yapılamaz !!")},
        {"no series", [](trade::IrsFatDocument& d) { d.header.FATSERI = QStringLiteral(" "); },
         QStringLiteral("Evrak Serisi Girilmeden Kayıt Yapılamaz !!")},
        {"lines typed without a stock",
         [](trade::IrsFatDocument& d) {
             // Both lines lack a stock and only the first is named. The text counts rows from 1,
             // so index 0 is reported as row 1.
             d.lines = {line(0, 3, 10), line(0, 1, 1)};
         },
         QStringLiteral("1. SATIRDA STOK SEÇİLMEMİŞ, SATIRI TAMAMLAYINIZ YA DA SİLİNİZ")},
        {"no lines", [](trade::IrsFatDocument& d) { d.lines.clear(); },
         QStringLiteral("Mal Kalemleri Girilmeden Kayıt Yapılamaz !!")},
        {"colour/size quantities short of the line's",
         [this](trade::IrsFatDocument& d) {
             // The line says 3 and its colours give 1 + 1 = 2. The message shows both figures and
             // the line's place in the list, index 1, as row 2.
             trade::StoredLine shirt = line(s.tracked, 3, 10);
             shirt.colourSize = {{7, 0, 1}, {8, 0, 1}};
             d.lines = {line(s.plain, 1, 1), shirt};
         },
         QStringLiteral("2. Satırın Renk/Beden Miktarları Toplamı (2) Satır Miktarına (3) Eşit "
                        "Değil, Kayıt Yapılamaz !!")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        trade::IrsFatDocument doc = salesInvoice(s, QStringLiteral("A"), 1);
        doc.lines = {line(s.plain, 1, 100)};
        doc.grandTotal = 118;
        c.breakIt(doc);
        // Asks first and saves afterwards, on the same document, so that a caller showing the
        // refusal in advance gives the same message as the save itself.
        const auto refused = posting.saveRefusal(doc);
        ASSERT_TRUE(refused);
        EXPECT_EQ(refused->message, c.message);
        try {
            posting.save(doc);
            ADD_FAILURE() << "saved";
        } catch (const core::RefusalError& e) {
            EXPECT_EQ(e.message(), c.message);
        }
        EXPECT_EQ(count(QStringLiteral("IRSFAT")), 0);
        EXPECT_EQ(count(QStringLiteral("CARIHAREKET")), 0);
        EXPECT_EQ(count(QStringLiteral("STKHAREKET")), 0);
    }
    // The same document whole is saved.
    trade::IrsFatDocument whole = salesInvoice(s, QStringLiteral("A"), 1);
    whole.lines = {line(s.plain, 1, 100)};
    whole.grandTotal = 118;
    EXPECT_FALSE(posting.saveRefusal(whole));
    // With the same series and number as the refused cases: none of them left anything behind that
    // would hold A-1.
    EXPECT_GT(posting.save(whole).REFNO, 0);
}

TEST_F(IrsFatPostingTest, DuplicateSalesNumbers)
{
    trade::IrsFatPosting posting(db.tr(), {}, 0);
    // An invoiced sales waybill with waybill number 5 and invoice number 7.
    trade::IrsFatDocument invoiced = salesWaybill(s, QStringLiteral("A"), 5);
    invoiced.header.FATTARIHI = kDay;
    invoiced.header.FATSERI = QStringLiteral("A");
    invoiced.header.FATNO = 7.0;
    invoiced.lines = {line(s.plain, 1, 1)};
    ASSERT_EQ(posting.save(invoiced).TIPI, stockkind::faturalasmisSatisIrsaliyesi());

    // A plain invoice with number A-7, which is held by the invoiced waybill. The check for
    // invoices has to look at that kind too, not only at plain invoices.
    trade::IrsFatDocument invoice = salesInvoice(s, QStringLiteral("A"), 7);
    invoice.lines = {line(s.plain, 1, 1)};
    const auto refusal = posting.duplicateNumber(invoice);
    ASSERT_TRUE(refusal);
    EXPECT_EQ(refusal->message, core::duplicateNumberMessage(core::NumberedDocument::SalesInvoice));
    EXPECT_EQ(refusal->caption, QStringLiteral("DİKKAT"));
    // Tells the caller to empty the number field along with showing the message. The exception
    // thrown by save carries the same flag.
    EXPECT_TRUE(refusal->clearNumber);
    // The save refuses it itself, writing nothing (a number another clerk's open save holds
    // is the database's to refuse: IrsFatClerksTest).
    const int before = count(QStringLiteral("IRSFAT"));
    try {
        posting.save(invoice);
        FAIL() << "a sales invoice number was kept twice";
    } catch (const core::RefusalError& e) {
        EXPECT_EQ(e.message(), refusal->message);
        EXPECT_TRUE(e.refusal().clearNumber);
    }
    EXPECT_EQ(count(QStringLiteral("IRSFAT")), before);
    // A stored document is not checked against itself.
    invoice.header.REFNO = 999;
    EXPECT_FALSE(posting.duplicateNumber(invoice));

    // The waybill check looks only at plain sales waybills.
    trade::IrsFatDocument waybill = salesWaybill(s, QStringLiteral("A"), 5);
    waybill.lines = {line(s.plain, 1, 1)};
    EXPECT_FALSE(posting.duplicateNumber(waybill));
    EXPECT_NO_THROW(posting.save(waybill));
    // REFNO 0 marks a new document, so the plain waybill A-5 stored just above now counts as
    // another document holding the number.
    waybill.header.REFNO = 0;
    EXPECT_EQ(posting.duplicateNumber(waybill)->message,
              core::duplicateNumberMessage(core::NumberedDocument::SalesWaybill));
    // Purchase numbers are the supplier's and may repeat.
    trade::IrsFatDocument purchase = invoice;
    purchase.windowKind = stock::DocKind::AlisFaturasi;
    // The copy brought along the REFNO of 999 set further up. It must be 0 again, or the duplicate
    // check would pass for a stored document and prove nothing about purchases.
    purchase.header.REFNO = 0;
    purchase.header.CARIREFNO = s.supplier;
    EXPECT_FALSE(posting.duplicateNumber(purchase));
    EXPECT_NO_THROW(posting.save(purchase));
    // The same number once more. The header returned by the first save was not taken over, so this
    // is a second purchase and not a change to the first.
    EXPECT_NO_THROW(posting.save(purchase));
}

TEST_F(IrsFatPostingTest, LongNumberIsCutInTheLedgerText)
{
    trade::IrsFatPosting posting(db.tr(), {}, 0);
    // The number is above 2 to the power of 53, where a double no longer holds every whole number.
    // The expected text is therefore built by ledgerText from the same double and not written out.
    trade::IrsFatDocument doc = salesInvoice(s, QStringLiteral("ABCD"), 12345678901234567.0);
    doc.lines = {line(s.plain, 1, 10)};
    const int refNo = posting.save(doc).REFNO;
    const QString full =
        trade::IrsFatPosting::ledgerText(QStringLiteral("ABCD"), 12345678901234567.0);
    // Makes sure there is something to cut. With a text of 30 characters or fewer, the check below
    // would pass even if the save cut nothing.
    EXPECT_GT(full.size(), 30);
    // QList::value gives an empty map if the ledger row is missing, so the comparison fails with a
    // message instead of reading past the end.
    EXPECT_EQ(ledger(refNo).value(0).value("ACK").toString(), full.left(30));
    // A fraction is kept, and written with a point.
    EXPECT_EQ(trade::IrsFatPosting::ledgerText(QStringLiteral("A"), 12.5),
              QStringLiteral("A-12.5 Numaralı Fatura"));
}

TEST_F(IrsFatPostingTest, DeleteRemovesTheDocumentAndKeepsItsRates)
{
    trade::IrsFatPosting posting(db.tr(), fullSettings(s), 0);
    trade::IrsFatDocument doc = salesInvoice(s, QStringLiteral("A"), 1);
    trade::StoredLine shirt = line(s.tracked, 1, 10);
    shirt.colourSize = {{7, 0, 1}};
    // A discounted line and a line with colours, so that each table checked below has at least one
    // row before the delete. Without that, a count of 0 would say nothing.
    doc.lines = {discounted(line(s.plain, 1, 9), 10, QStringLiteral("10"), 10), shirt};
    doc.alternateRate = D("30");
    const int refNo = posting.save(doc).REFNO;
    posting.remove(refNo, doc.windowKind);
    for (const char* table :
         {"IRSFAT", "STKHAREKET", "SATIRISKONTO", "FTDETAY", "RENBEDHRK", "CARIHAREKET"})
        EXPECT_EQ(count(QString::fromLatin1(table)), 0) << table;
    EXPECT_EQ(count(QStringLiteral("EVRAKKURU")), 1);
}

// The log detail of a waybill or invoice is its own; a merge result, whose waybills the
// archive keeps, is not deleted before its merge is undone.
TEST_F(IrsFatPostingTest, DeleteTakesTheLogDetailAlongAndKeepsAMergeResult)
{
    trade::IrsFatPosting posting(db.tr(), fullSettings(s), 0);
    trade::IrsFatDocument doc = salesInvoice(s, QStringLiteral("A"), 1);
    doc.lines = {line(s.plain, 1, 9)};
    const int refNo = posting.save(doc).REFNO;
    stock::TomrukList list;
    // The list is found by the kind of the document and its REFNO together. The kind is the
    // window's text cut to 20 characters, and a longer text here would not match what the delete
    // looks for.
    list.EVRAKTIPI = trade::windowKindText(doc.windowKind).left(20);
    list.EVRAKREFNO = refNo;
    list.pieces = {{db::Decimal(1), db::Decimal(30), db::Decimal(2)}};
    TomrukStore::save(db.tr(), list);

    // One archive row whose NEWIRSREFNO is the document is what makes it a merge result in the
    // eyes of the delete.
    db::Query::run(db.tr(),
                   QStringLiteral("INSERT INTO IRSARSIV (REFNO, NEWIRSREFNO) VALUES (1, :R)"),
                   {{QStringLiteral("R"), refNo}});
    try {
        posting.remove(refNo, doc.windowKind);
        FAIL() << "a merge result was deleted";
    } catch (const core::RefusalError& r) {
        EXPECT_EQ(r.message(), trade::IrsFatPosting::mergedWaybillMessage());
    }
    EXPECT_EQ(count(QStringLiteral("IRSFAT")), 1);
    // The log list must survive the refused delete as well, so the refusal has to come before any
    // of the side tables is touched.
    EXPECT_EQ(count(QStringLiteral("TOMRUK")), 1);

    // Stands for undoing the merge: once no archive row points at the document, the same call
    // deletes it.
    db::Query::run(db.tr(), QStringLiteral("DELETE FROM IRSARSIV"));
    posting.remove(refNo, doc.windowKind);
    EXPECT_EQ(count(QStringLiteral("IRSFAT")), 0);
    EXPECT_EQ(count(QStringLiteral("TOMRUK")), 0);
    // The pieces lie in a table of their own and have to go with their list.
    EXPECT_EQ(count(QStringLiteral("TOMRUKKALEM")), 0);
}

// An invoiced waybill goes with its invoice: deleted as a waybill it is refused, in the waybill
// window's words, whoever asks, and nothing is deleted; from the invoice it goes.
TEST_F(IrsFatPostingTest, AnInvoicedWaybillIsNotDeletedAsAWaybill)
{
    trade::IrsFatPosting posting(db.tr(), {}, 0);
    trade::IrsFatDocument doc = salesWaybill(s, QStringLiteral("W"), 3);
    doc.windowKind = stock::DocKind::SatisFaturasi;
    doc.header.FATTARIHI = kDay;
    doc.header.FATSERI = QStringLiteral("F");
    doc.header.FATNO = 4.0;
    doc.lines = {line(s.plain, 1, 100)};
    doc.grandTotal = 118;
    doc.header = posting.save(doc);
    const QString refused =
        QStringLiteral("BU İRSALİYE FATURALAŞTIRILMIŞTIR.\r  FATURA SİLİNMEDEN SİLİNEMEZ !");
    // The same stored document is asked about from two windows. The window passed in decides the
    // answer: refused as a waybill, allowed as an invoice.
    const trade::WindowKind waybillWindow = stock::DocKind::SatisIrsaliyesi;
    ASSERT_TRUE(posting.invoicedWaybillRefusal(doc.header.REFNO, waybillWindow));
    EXPECT_EQ(posting.invoicedWaybillRefusal(doc.header.REFNO, waybillWindow)->message, refused);
    try {
        posting.remove(doc.header.REFNO, waybillWindow);
        ADD_FAILURE() << "deleted";
    } catch (const core::RefusalError& e) {
        EXPECT_EQ(e.message(), refused);
    }
    EXPECT_EQ(count(QStringLiteral("IRSFAT")), 1);
    EXPECT_EQ(count(QStringLiteral("STKHAREKET")), 1);
    EXPECT_FALSE(posting.invoicedWaybillRefusal(doc.header.REFNO, doc.windowKind));
    posting.remove(doc.header.REFNO, doc.windowKind);
    EXPECT_EQ(count(QStringLiteral("IRSFAT")), 0);
}

TEST_F(IrsFatPostingTest, BackToWaybillKeepsTheMovementsUnderTheWaybillKind)
{
    trade::IrsFatPosting posting(db.tr(), {}, 0);
    trade::IrsFatDocument doc = salesWaybill(s, QStringLiteral("W"), 3);
    doc.windowKind = stock::DocKind::SatisFaturasi;
    doc.header.FATTARIHI = kDay;
    doc.header.FATSERI = QStringLiteral("F");
    doc.header.FATNO = 4.0;
    // A note is entered so that the check for an emptied FATACK has something to see.
    doc.header.FATACK = QStringLiteral("NOT");
    doc.lines = {line(s.plain, 2, 10), line(s.plain, 1, 5)};
    doc.grandTotal = db::Decimal::fromDouble(29.5);
    const int refNo = posting.save(doc).REFNO;
    posting.backToWaybill(refNo, doc.windowKind);
    const QVariantMap head =
        one(QStringLiteral("SELECT * FROM IRSFAT WHERE REFNO = :R"), {{"R", refNo}});
    EXPECT_EQ(head.value("TIPI").toString(), stockkind::satisIrsaliyesi());
    // The invoice's fields must be null again, because filled ones would make the next save take
    // the document for invoiced. The TIPI check above has already shown that the row itself was
    // found.
    for (const char* field : {"FATTARIHI", "FATSERI", "FATNO", "FATACK"})
        EXPECT_TRUE(head.value(field).isNull()) << field;
    EXPECT_EQ(head.value("IRNO").toDouble(), 3);
    const auto rows = lines(refNo);
    // Both lines stay, since the goods did leave the warehouse. Only their document kind changes,
    // while the ledger row goes with the invoice.
    ASSERT_EQ(rows.size(), 2);
    for (const QVariantMap& r : rows)
        EXPECT_EQ(r.value("EVRAKTIPI").toString(), stockkind::satisIrsaliyesi());
    EXPECT_TRUE(ledger(refNo).isEmpty());
}

TEST_F(IrsFatPostingTest, BackToWaybillIsRefusedWhileANewWaybillHoldsItsNumber)
{
    trade::IrsFatPosting posting(db.tr(), {}, 0);
    trade::IrsFatDocument doc = salesWaybill(s, QStringLiteral("W"), 3);
    doc.windowKind = stock::DocKind::SatisFaturasi;
    doc.header.FATTARIHI = kDay;
    doc.header.FATSERI = QStringLiteral("F");
    doc.header.FATNO = 4.0;
    doc.lines = {line(s.plain, 2, 10)};
    doc.grandTotal = db::Decimal::fromDouble(23.6);
    const int refNo = posting.save(doc).REFNO;
    // Nothing else holds W-3 yet, so going back is allowed. This shows that the refusal further
    // down comes from the new waybill alone.
    EXPECT_FALSE(posting.backToWaybillRefusal(refNo, doc.windowKind));

    // Meanwhile a new sales waybill takes W-3 (the check looks only at plain waybills).
    trade::IrsFatDocument other = salesWaybill(s, QStringLiteral("W"), 3);
    // Dated two days later so that the date in the message can only be that of the other waybill
    // and not of the document being turned back.
    other.header.IRTARIHI = kDay.addDays(2);
    other.lines = {line(s.plain, 1, 10)};
    ASSERT_FALSE(posting.duplicateNumber(other));
    posting.save(other);

    const QString message =
        QStringLiteral("W-3 NOLU İRSALİYE VAR (16.12.2026 TARİHLİ, ALICI)... BU FATURA İRSALİYEYE "
                       "DÖNDÜRÜLEMEZ, ÖNCE O İRSALİYENİN NUMARASINI DEĞİŞTİRİNİZ");
    const auto refusal = posting.backToWaybillRefusal(refNo, doc.windowKind);
    ASSERT_TRUE(refusal);
    EXPECT_EQ(refusal->message, message);
    EXPECT_EQ(refusal->caption, QStringLiteral("DİKKAT"));

    // Takes the document's stored state as text, so that a single comparison after the refusal
    // covers whatever dump lists, not just the kind.
    const QStringList before = dump(db.tr(), refNo);
    try {
        posting.backToWaybill(refNo, doc.windowKind);
        FAIL() << "the invoice became a second waybill W-3";
    } catch (const core::RefusalError& e) {
        EXPECT_EQ(e.message(), message);
    }
    EXPECT_EQ(dump(db.tr(), refNo), before);

    // Purchase numbers may repeat: a purchase invoice always goes back.
    trade::IrsFatDocument purchase = doc;
    purchase.windowKind = stock::DocKind::AlisFaturasi;
    purchase.header.CARIREFNO = s.supplier;
    const int purchaseRef = posting.save(purchase).REFNO;
    EXPECT_FALSE(posting.backToWaybillRefusal(purchaseRef, purchase.windowKind));
}

TEST_F(IrsFatPostingTest, DeletingReleasesOrRemovesSerialNumbers)
{
    trade::IrsFatPosting posting(db.tr(), {}, 0);
    trade::IrsFatDocument bought;
    bought.windowKind = stock::DocKind::AlisFaturasi;
    // The sales helper is used only to fill the header. The account is then replaced by the
    // supplier, and the window set above makes it a purchase.
    bought.header = salesInvoice(s, QStringLiteral("P"), 1).header;
    bought.header.CARIREFNO = s.supplier;
    bought.lines = {line(s.plain, 2, 10)};
    const int purchase = posting.save(bought).REFNO;
    trade::IrsFatDocument sold = salesInvoice(s, QStringLiteral("S"), 1);
    sold.lines = {line(s.plain, 1, 15)};
    const int sale = posting.save(sold).REFNO;
    // The GEVR columns name the document a unit came in with and the CEVR columns the one it went
    // out with. The kind texts must be spelled exactly as the posting looks for them, or it will
    // not find the rows.
    const QString insert = QStringLiteral(
        "INSERT INTO SERI (REFNO, STOKREFNO, SERINO, GEVRTIPI, GEVRREFNO, CEVRTIPI, CEVRREFNO) "
        "VALUES (:R, :S, :N, 'Alış İrs./Fat.', :G, :CT, :C)");
    // SN1 was bought and sold, while SN2 below was bought and is still in stock.
    db::Query::run(db.tr(), insert,
                   {{"R", 1},
                    {"S", s.plain},
                    {"N", "SN1"},
                    {"G", purchase},
                    {"CT", "Satış İrs./Fat."},
                    {"C", sale}});
    db::Query::run(db.tr(), insert,
                   {{"R", 2},
                    {"S", s.plain},
                    {"N", "SN2"},
                    {"G", purchase},
                    {"CT", QVariant()},
                    {"C", QVariant()}});
    // The sale counts the one unit that went out with it and the purchase both units that came in,
    // so SN1 counts for each of the two.
    EXPECT_EQ(posting.serialCount(sale, sold.windowKind), 1);
    EXPECT_EQ(posting.serialCount(purchase, bought.windowKind), 2);

    // The sale has to go first, since a purchase with a sold unit is refused. Deleting the sale
    // keeps the serial rows and only empties their outgoing side, so both units are in stock
    // again.
    posting.remove(sale, sold.windowKind);
    EXPECT_EQ(count(QStringLiteral("SERI WHERE CEVRREFNO IS NULL AND CEVRTIPI IS NULL")), 2);
    // Deleting the purchase removes the serial rows themselves, because the units never came in.
    posting.remove(purchase, bought.windowKind);
    EXPECT_EQ(count(QStringLiteral("SERI")), 0);
}

// The posting itself refuses to delete a purchase one of whose serial-numbered units was sold:
// the purchase, its lines and its serial rows stay, until the sale is gone.
TEST_F(IrsFatPostingTest, APurchaseWhoseUnitWasSoldIsNotDeleted)
{
    trade::IrsFatPosting posting(db.tr(), {}, 0);
    trade::IrsFatDocument bought;
    bought.windowKind = stock::DocKind::AlisFaturasi;
    bought.header = salesInvoice(s, QStringLiteral("P"), 1).header;
    bought.header.CARIREFNO = s.supplier;
    bought.lines = {line(s.plain, 2, 10)};
    const int purchase = posting.save(bought).REFNO;
    trade::IrsFatDocument sold = salesInvoice(s, QStringLiteral("S"), 1);
    sold.lines = {line(s.plain, 1, 15)};
    const int sale = posting.save(sold).REFNO;
    // SN1 is given the sale as its outgoing document and SN2 none. One sold unit out of two must
    // be enough to hold the whole purchase.
    for (const auto& [key, number, soldBy] :
         {std::tuple{1, "SN1", QVariant(sale)}, std::tuple{2, "SN2", QVariant()}})
        db::Query::run(
            db.tr(),
            QStringLiteral("INSERT INTO SERI (REFNO, STOKREFNO, SERINO, GEVRTIPI, "
                           "GEVRREFNO, CEVRTIPI, CEVRREFNO) VALUES (:R, :S, :N, "
                           "'Alış İrs./Fat.', :G, :CT, :C)"),
            {{"R", key},
             {"S", s.plain},
             {"N", QString::fromLatin1(number)},
             {"G", purchase},
             {"CT", soldBy.isNull() ? QVariant() : QVariant(QStringLiteral("Satış İrs./Fat."))},
             {"C", soldBy}});
    db.tr().commitRetaining(); // the refused delete rolls back to here
    const QStringList before = dump(db.tr(), purchase);
    try {
        posting.remove(purchase, bought.windowKind);
        FAIL() << "deleted";
    } catch (const core::RefusalError& e) {
        EXPECT_EQ(e.message(), stock::serialsLeftNotice());
    }
    EXPECT_EQ(dump(db.tr(), purchase), before);
    EXPECT_EQ(count(QStringLiteral("SERI")), 2);

    // The same two deletes in the right order succeed, so the refusal was due to the sold unit
    // alone.
    posting.remove(sale, sold.windowKind);
    posting.remove(purchase, bought.windowKind);
    EXPECT_EQ(count(QStringLiteral("SERI")), 0);
    EXPECT_EQ(count(QStringLiteral("IRSFAT")), 0);
}

TEST_F(IrsFatPostingTest, ResavingADocumentDeletedMeanwhileWritesNothing)
{
    trade::IrsFatPosting posting(db.tr(), {}, 0);
    trade::IrsFatDocument doc = salesInvoice(s, QStringLiteral("A"), 1);
    doc.lines = {line(s.plain, 1, 10)};
    doc.header = posting.save(doc);
    // The document in memory keeps its old REFNO, just as an open window would after somebody
    // else's delete.
    posting.remove(doc.header.REFNO, doc.windowKind); // another clerk's delete
    // The save must neither bring the document back under its old key nor store it as a new one.
    // It refuses, and the message names the document by series and number.
    EXPECT_EQ(refusalOf([&] { posting.save(doc); }),
              core::changedMeanwhileMessage(QStringLiteral("A-1 NOLU FATURA")));
    for (const char* table : {"IRSFAT", "STKHAREKET", "CARIHAREKET"})
        EXPECT_EQ(count(QString::fromLatin1(table)), 0) << table;
}

// A document whose line amounts or totals cannot be computed is never posted, whatever total it
// is handed: not the barcode taken for a quantity, not 10 x 92.233.720.368.547,75 (its VAT
// leaves the range), not a grand total beyond what its alternate rate can convert.
TEST_F(IrsFatPostingTest, DocumentWhoseTotalsCannotBeComputedIsRefused)
{
    struct Case
    {
        const char* name;
        trade::StoredLine line;
        db::Rate alternateRate;
    };
    // 8,690,504,012,345 pieces at 200 come to about 1.7 quadrillion, nearly twice the
    // 922,337,203,685,477.50 that the next case reaches before VAT.
    trade::StoredLine barcode = line(s.plain, 0, 200);
    barcode.MIKTAR = D("8690504012345");
    trade::StoredLine nearLimit = line(s.plain, 10, 0);
    nearLimit.BFIYAT = D("92233720368547.75");
    const Case cases[] = {
        {"barcode as quantity", barcode, db::Rate()},
        {"totals beyond the range", nearLimit, db::Rate()},
        {"alternate total", line(s.plain, 1000000, 1000000), R("0.000001")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        trade::IrsFatDocument doc = salesInvoice(s, QStringLiteral("A"), 77);
        doc.lines = {c.line};
        // A harmless total that has nothing to do with the lines. The check has to work the
        // amounts out from the lines and must not be satisfied by the figure it is handed.
        doc.grandTotal = D("118");
        doc.alternateRate = c.alternateRate;
        const auto refusal = trade::IrsFatPosting::totalsRefusal(doc);
        ASSERT_TRUE(refusal.has_value());
        EXPECT_EQ(refusal->message, core::totalsOverflowMessage());
        trade::IrsFatPosting posting(db.tr(), fullSettings(s), 0);
        try {
            posting.save(doc);
            ADD_FAILURE() << "saved";
        } catch (const core::RefusalError& e) {
            EXPECT_EQ(e.message(), core::totalsOverflowMessage());
        }
        EXPECT_EQ(count(QStringLiteral("IRSFAT")), 0);
        EXPECT_EQ(count(QStringLiteral("STKHAREKET")), 0);
        EXPECT_EQ(count(QStringLiteral("CARIHAREKET")), 0);
    }
    trade::IrsFatDocument fine = salesInvoice(s, QStringLiteral("A"), 78);
    fine.lines = {line(s.plain, 1, 100)};
    // An ordinary line passes, so the check does not simply refuse everything.
    EXPECT_FALSE(trade::IrsFatPosting::totalsRefusal(fine).has_value());
}
