/*
 * Drives LedgerWriter against a temporary database and checks what it leaves in CARIHAREKET,
 * through load and documentRows or, where a null must be told from 0, by plain SQL. The first
 * fixture gives each test a database of its own, one account and a writer bound to that database's
 * transaction. Its tests insert rows and look at their columns, or work on rows that share a
 * document key and differ in kind or account. The last part sends the same generated rows through
 * insert and insertAll in two databases and compares the whole tables. Both fixtures reset the
 * shared session around each test, because the writer takes the sales point from it.
 */
#include "FinanceBuilders.h"
#include "core/Session.h"
#include "finance/LedgerKinds.h"
#include "support/TempDatabase.h"

#include <gtest/gtest.h>

namespace {

const QDate Day(2026, 4, 2);

class LedgerWriterTest : public ::testing::Test
{
protected:
    // Runs after the members below are constructed, so the account is created before the user name
    // is set. Anything that needs the logged-in session belongs in a test body and not in a member
    // initialiser.
    void SetUp() override
    {
        core::resetSession();
        core::session().UserName = QStringLiteral("ADMIN"); // a logged-in session
    }
    void TearDown() override { core::resetSession(); }

    // Declaration order matters: writer and account are both built from t's transaction, so t has
    // to come first, and it is destroyed last.
    TempDatabase t;
    finance::LedgerWriter writer{t.tr()};
    int account = fin::cari(t.tr(), QStringLiteral("ALICI A.Ş."));
};

TEST_F(LedgerWriterTest, StoresTextsCutToTheirColumnsAndAmountsInHundredths)
{
    // Each value is too long or too fine for its column: the kind text is longer than the stored
    // kind, and the credit of 10.005 carries half a cent, which has to go up to 1001 hundredths.
    finance::LedgerRow r =
        fin::row(account, Day, 0, 10.005, QStringLiteral("Senet Tahsilatı Alacak"));
    r.EVRAKSERI = QStringLiteral("ABCDE");
    r.EVRAKNO = 12345.5;
    // Ş takes two bytes in UTF-8, so getting 30 of them back shows that the cut counts characters
    // and not bytes.
    r.ACK = QString(40, QChar(u'Ş'));
    const int key = writer.insert(r);

    const finance::LedgerRow back = writer.load(key);
    EXPECT_EQ(back.EVRAKTIPI, finance::LedgerKind::SenetTahsilatiAlac);
    EXPECT_EQ(back.EVRAKSERI, QStringLiteral("ABCD"));
    EXPECT_EQ(back.ACK, QString(30, QChar(u'Ş')));
    EXPECT_EQ(back.ALACAK, db::Decimal::fromHundredths(1001));
    EXPECT_EQ(back.BORC, db::Decimal());
    EXPECT_DOUBLE_EQ(back.EVRAKNO, 12345.5);
    EXPECT_EQ(back.TIPI, QStringLiteral("A"));
    // load turns an empty currency into 0, so this line alone can't tell null from a stored 0; the
    // query after it looks at the column itself.
    EXPECT_EQ(back.DVZREFNO, 0);
    EXPECT_TRUE(
        db::Query::scalar(t.tr(), "select DVZREFNO from CARIHAREKET where REFNO = :R", {{"R", key}})
            .isNull());
}

// Writers fill only the amount column of the row's direction; vouchers and opening slips keep
// both columns of their lines. Kinds without a document number leave series and number empty.
TEST_F(LedgerWriterTest, TheUnusedColumnsOfARowStayEmpty)
{
    // The last four flags say which columns must be null in the table, which is not the same as 0
    // or an empty text.
    struct Case
    {
        const char* name;
        QString kind;
        double debit, credit;
        QString series;
        double number;
        bool debitNull, creditNull, seriesNull, numberNull;
    };
    // Whether a series is null depends on the kind and not on the text: the cheque bordereau and
    // the voucher have an empty series but carry a number, so theirs is stored as an empty text.
    // The opening slip shows the two rules apart, with both amount columns filled while series and
    // number are null.
    const QList<Case> cases{
        {"collection receipt", finance::LedgerKind::TahsilatMakbuzu, 0, 50, "MK", 3, true, false,
         false, false},
        {"payment receipt", finance::LedgerKind::OdemeMakbuzu, 50, 0, "MK", 3, false, true, false,
         false},
        {"invoice of zero keeps its own column", finance::LedgerKind::SatisFaturasi, 0, 0, "A", 1,
         false, true, false, false},
        {"card collection", finance::LedgerKind::KKIleTahsilat, 0, 50, "", 0, true, false, true,
         true},
        {"down payment", finance::LedgerKind::TaksitliSatis, 0, 50, "", 0, true, false, true, true},
        {"instalment collection", finance::LedgerKind::TaksitTahsilati, 0, 50, "", 0, true, false,
         true, true},
        {"cheque collection", finance::LedgerKind::CekTahsilatiBorc, 50, 0, "", 0, false, true,
         true, true},
        {"cheque bordereau", finance::LedgerKind::CekGirisBrd, 0, 50, "", 4, true, false, false,
         false},
        {"voucher keeps both", finance::LedgerKind::BorcDekontu, 50, 0, "", 2, false, false, false,
         false},
        {"opening slip keeps both", finance::LedgerKind::AcilisFisi, 0, 50, "", 0, false, false,
         true, true},
        {"a text that is no kind keeps its number", QStringLiteral("Eski Kayıt"), 0, 50, "EK", 6,
         true, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        finance::LedgerRow r = fin::row(account, Day, c.debit, c.credit, c.kind, 0, 5);
        // With both amounts at zero neither side gives the direction, so the debit side is named
        // here. That is why the zero invoice is expected to hold 0 in BORC and null in ALACAK.
        if (c.debit == 0 && c.credit == 0)
            r.TIPI = QStringLiteral("B");
        r.EVRAKSERI = c.series;
        r.EVRAKNO = c.number;
        const int key = writer.insert(r);
        // Read by SQL because load gives 0 for an empty column and would hide the difference under
        // test.
        const auto stored = db::Query::rows(t.tr(),
                                            "select BORC, ALACAK, EVRAKSERI, EVRAKNO from "
                                            "CARIHAREKET where REFNO = :R",
                                            {{"R", key}});
        ASSERT_EQ(stored.size(), 1);
        EXPECT_EQ(stored[0].value("BORC").isNull(), c.debitNull);
        EXPECT_EQ(stored[0].value("ALACAK").isNull(), c.creditNull);
        EXPECT_EQ(stored[0].value("EVRAKSERI").isNull(), c.seriesNull);
        EXPECT_EQ(stored[0].value("EVRAKNO").isNull(), c.numberNull);
        // Read back, an empty column is 0 and the balance is what was posted.
        const finance::LedgerRow back = writer.load(key);
        EXPECT_EQ(back.BORC - back.ALACAK, db::Decimal::fromDouble(c.debit - c.credit));
    }
}

TEST_F(LedgerWriterTest, StampsTheSalesPointOnlyOnKindsThatCarryIt)
{
    // The expected value is 0 both for a kind that doesn't carry the sales point and for a session
    // that has none.
    struct Case
    {
        int salesPoint;
        QString kind;
        int expected;
    };
    const Case cases[] = {
        {4, finance::LedgerKind::TahsilatMakbuzu, 4}, {4, finance::LedgerKind::SatisFaturasi, 4},
        {4, finance::LedgerKind::BorcDekontu, 0},     {4, finance::LedgerKind::CekGirisBrd, 0},
        {0, finance::LedgerKind::TahsilatMakbuzu, 0}, {4, QStringLiteral("Eski Kayıt"), 0},
    };
    for (const Case& c : cases) {
        // The writer was constructed before this assignment and still has to stamp the new value,
        // so the session is read at each insert and must be set before it.
        core::session().SalesPointRefNo = c.salesPoint;
        const int key = writer.insert(fin::row(account, Day, 5, 0, c.kind));
        EXPECT_EQ(writer.load(key).SANOKREFNO, c.expected) << c.kind.toStdString();
    }
}

TEST_F(LedgerWriterTest, RewriteReplacesOnlyTheRowsOfThatKeyAndKind)
{
    // The last argument is the document key (EVRAKREFNO). It is unique only together with the
    // kind, as invoice 9 and voucher 9 can both exist.
    writer.insert(fin::row(account, Day, 100, 0, finance::LedgerKind::SatisFaturasi, 0, 9));
    // Same key of another table, and another invoice of the same kind.
    const int voucherRow =
        writer.insert(fin::row(account, Day, 0, 7, finance::LedgerKind::BorcDekontu, 0, 9));
    const int otherInvoice =
        writer.insert(fin::row(account, Day, 50, 0, finance::LedgerKind::SatisFaturasi, 0, 10));

    // The new row comes with an empty kind and key 0; rewrite fills in both from its own
    // arguments. Without that, documentRows below would not find the row under key 9.
    const QList<int> keys = writer.rewrite(9, finance::LedgerDocKind::SatisFaturasi,
                                           {fin::row(account, Day, 120, 0, QString(), 0, 0)});
    ASSERT_EQ(keys.size(), 1);
    const QList<finance::LedgerRow> rows =
        writer.documentRows(9, finance::LedgerDocKind::SatisFaturasi);
    // One row with a debit of 120 means that the earlier one of 100 was removed and not left
    // beside it.
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows.first().BORC, db::Decimal(120));
    EXPECT_EQ(rows.first().EVRAKREFNO, 9);
    EXPECT_EQ(writer.load(voucherRow).REFNO, voucherRow);
    EXPECT_EQ(writer.load(otherInvoice).REFNO, otherInvoice);
}

TEST_F(LedgerWriterTest, BordereauRemovalMatchesTheKindStart)
{
    // Both rows have key 3, so only the kind separates them. The text of the returned-cheque kind
    // contains the other kind's text further in, so a match anywhere in the text would remove
    // both; matching the start leaves the returned one.
    writer.insert(fin::row(account, Day, 0, 10, finance::LedgerKind::CekGirisBrd, 0, 3));
    const int returned =
        writer.insert(fin::row(account, Day, 0, 10, finance::LedgerKind::IadeCekGirisBrd, 0, 3));
    writer.removeDocumentKindsStartingWith(3, finance::LedgerDocKind::CekGirisBrd);
    EXPECT_TRUE(writer.documentRows(3, finance::LedgerDocKind::CekGirisBrd).isEmpty());
    EXPECT_EQ(writer.load(returned).REFNO, returned);
}

TEST_F(LedgerWriterTest, SaveForAccountEditsTheExistingRowOfAccountKeyAndKind)
{
    const int first = writer.saveForAccount(
        fin::row(account, Day, 0, 10, finance::LedgerKind::TaksitTahsilati, 0, 21));
    // Same account, key 21 and kind as the first call, so the row is updated in place: the REFNO
    // stays and the credit goes from 10 to 25.
    const int second = writer.saveForAccount(
        fin::row(account, Day, 0, 25, finance::LedgerKind::TaksitTahsilati, 0, 21));
    EXPECT_EQ(first, second);
    EXPECT_EQ(writer.load(first).ALACAK, db::Decimal(25));
    // Differs from the row before only in the account. The cash box side of a collection shares
    // key and kind with the customer side, so leaving the account out of the match would overwrite
    // one with the other.
    const int cash = writer.saveForAccount(
        fin::row(finance::CashBoxRefNo, Day, 0, 25, finance::LedgerKind::TaksitTahsilati, 0, 21));
    EXPECT_NE(cash, first);
}

TEST_F(LedgerWriterTest, WritesJoinTheCallersUnitOfWork)
{
    {
        // Leaving the block without a commit rolls the scope back. The insert must not commit on
        // its own, or its row would survive and the count below would be 1.
        db::TransactionScope scope(t.tr());
        writer.insert(fin::row(account, Day, 1, 0));
        // left without commit
    }
    EXPECT_EQ(db::Query::scalar(t.tr(), "select count(*) from CARIHAREKET").toInt(), 0);
}

// insertAll stores what insert stores, row for row and column for column (the key included),
// whatever the number of rows against its statements of many rows.
struct InsertAllCase
{
    const char* name;
    // Chosen around the 32 rows that one statement takes: 31, 32 and 33 lie on either side of that
    // limit, 100 makes three full statements and 4 rows over, and 70 makes two and 6 over.
    int rows;
    bool alike; // rows that differ only in account, direction and amount (opening balances)
};

void PrintTo(const InsertAllCase& c, std::ostream* os)
{
    *os << c.name;
}

class LedgerWriterInsertAllTest : public ::testing::TestWithParam<InsertAllCase>
{
protected:
    void SetUp() override
    {
        core::resetSession();
        core::session().UserName = QStringLiteral("ADMIN"); // a logged-in session
        // A sales point other than 0, so that kinds which carry it and kinds which don't give
        // different rows, and a statement mixing both has to keep them apart.
        core::session().SalesPointRefNo = 4;
    }
    void TearDown() override { core::resetSession(); }

    // Rows of every kind, both directions, zero and unrounded amounts, texts too long for their
    // columns, with and without series, number and currency.
    static QList<finance::LedgerRow> generated(int count, bool alike)
    {
        // Rows depend only on their index, so both databases get the same input. The different
        // moduli make the features meet in changing combinations: row 8, for example, has no
        // series, amounts on both sides and a text of 8 characters.
        const QStringList& kinds = finance::LedgerKind::all();
        QList<finance::LedgerRow> rows;
        for (int i = 0; i < count; ++i) {
            finance::LedgerRow r;
            r.CARIREFNO = i % 7 == 0 ? finance::CashBoxRefNo : 1 + i % 5;
            r.TIPI = i % 3 == 0 ? QStringLiteral("A") : QStringLiteral("B");
            r.EVRAKTIPI = kinds.at(i % kinds.size());
            r.EVRAKTARIHI = Day.addDays(i % 11);
            // Lengths run from 1 to 5 while the column holds 4, so some series have to be cut.
            r.EVRAKSERI = i % 4 == 0 ? QString() : QStringLiteral("ABCDE").left(1 + i % 5);
            r.EVRAKNO = i % 6 == 0 ? 0 : i + 0.5;
            // The extra 0.005 puts half a cent on each amount, so both ways of writing must round
            // alike: row 1 is 12.37 + 0.005 = 12.375.
            const db::Decimal amount =
                db::Decimal::fromHundredths(i * 1237 % 100003) + db::Decimal::fromScaled(5, 3);
            (r.TIPI == QLatin1String("A") ? r.ALACAK : r.BORC) =
                i % 9 == 0 ? db::Decimal() : amount;
            // Puts an amount on the side opposite to the row's direction as well, so that it
            // matters which column the writer leaves empty for the kind.
            if (i % 8 == 0)
                (r.TIPI == QLatin1String("A") ? r.BORC : r.ALACAK) = amount;
            r.ACK = QString(i % 45, QChar(u'Ş'));
            r.EVRAKREFNO = i % 13 == 0 ? -2 : i;
            r.DVZREFNO = i % 4 == 1 ? 2 : 0;
            // Overwrites what varies by index except account, direction and amount, which gives a
            // statement many values shared by its rows.
            if (alike) {
                r.EVRAKTIPI = finance::LedgerKind::AcilisFisi;
                r.EVRAKTARIHI = Day;
                r.EVRAKSERI.clear();
                r.EVRAKNO = 0;
                r.ACK = QStringLiteral("DEVİR");
                r.EVRAKREFNO = -2;
                r.DVZREFNO = 0;
            }
            rows.append(r);
        }
        return rows;
    }

    // The accounts (1 to 5) and the currency (2) the generated rows name.
    static void namedRecords(db::Transaction& tr)
    {
        // The keys are fixed and the statement updates or inserts, so both databases end up with
        // the same records whether or not these keys were there before.
        for (int account = 1; account <= 5; ++account)
            db::Query::run(tr,
                           QStringLiteral("update or insert into CARI (REFNO, UNVANI) values (:R, "
                                          ":U) matching (REFNO)"),
                           {{QStringLiteral("R"), account},
                            {QStringLiteral("U"), QStringLiteral("CARİ %1").arg(account)}});
        db::Query::run(tr, QStringLiteral("update or insert into DOVIZTIP (REFNO, ADI, KISALTMA) "
                                          "values (2, 'DOLAR', 'USD') matching (REFNO)"));
    }

    // Every column of every row, in key order; null shown apart from an empty text or 0.
    static QStringList stored(db::Transaction& tr)
    {
        // Selecting * brings a column added to the table later into the comparison without a
        // change here.
        QStringList out;
        db::Query q(tr, QStringLiteral("select * from CARIHAREKET order by REFNO"));
        q.exec();
        while (q.next()) {
            QStringList cells;
            for (int c = 0; c < q.columnCount(); ++c)
                cells << (q.value(c).isNull() ? QStringLiteral("<null>") : q.value(c).toString());
            out << cells.join(QLatin1Char('|'));
        }
        return out;
    }
};

TEST_P(LedgerWriterInsertAllTest, StoresWhatInsertStores)
{
    const QList<finance::LedgerRow> rows = generated(GetParam().rows, GetParam().alike);
    // Two databases, because the key is compared too: in a single one the second batch would get
    // other REFNO values than the first.
    TempDatabase one;
    TempDatabase all;
    namedRecords(one.tr());
    namedRecords(all.tr());
    {
        finance::LedgerWriter writer(one.tr());
        for (const finance::LedgerRow& r : rows)
            writer.insert(r);
    }
    finance::LedgerWriter(all.tr()).insertAll(rows);
    const QStringList expected = stored(one.tr());
    // Without this count, two tables that are both empty or both short would compare as equal.
    ASSERT_EQ(expected.size(), rows.size());
    EXPECT_EQ(stored(all.tr()), expected);
}

// A statement sends a value every one of its rows shares once: rows alike and rows that differ.
INSTANTIATE_TEST_SUITE_P(
    RowCounts, LedgerWriterInsertAllTest,
    ::testing::Values(InsertAllCase{"None", 0, false}, InsertAllCase{"One", 1, false},
                      InsertAllCase{"OneShortOfAStatement", 31, false},
                      InsertAllCase{"OneStatement", 32, false},
                      InsertAllCase{"OneStatementAndOne", 33, false},
                      InsertAllCase{"SeveralStatementsAndARest", 100, false},
                      InsertAllCase{"AlikeOne", 1, true},
                      InsertAllCase{"AlikeSeveralStatementsAndARest", 70, true}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
