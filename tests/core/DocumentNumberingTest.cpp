/*
 * Checks how the next number of a document is found and how a number already in use is refused,
 * against a real temporary database. Helpers create a document table where it is missing and fill
 * in required columns, so a test names just the columns it cares about. One parameterized fixture
 * runs the same two tests for each document kind, taking table and column names from
 * core::numberingRule. The sales tests then cover waybills and invoices that share the IRSFAT
 * table, including two transactions that compete for one number. There a save means inserting the
 * row and calling syncDocumentNumbers in the same transaction.
 */
#include "core/DocumentNumbering.h"

#include "core/DocumentNumberClaims.h"
#include "db/DbError.h"
#include "db/Query.h"
#include "support/TempDatabase.h"

#include <gtest/gtest.h>
#include <stdexcept>

namespace {

// Creates the document table with the columns the numbering reads, unless the template
// already has it.
void ensureTable(db::Transaction& tr, const QString& table, const QString& columns)
{
    // The system table keeps unquoted names in capitals, so the table name must be passed in
    // capitals to be found. When the table exists, the columns argument is ignored.
    const bool exists = db::Query::scalar(tr,
                                          QStringLiteral("SELECT COUNT(*) FROM RDB$RELATIONS WHERE "
                                                         "RDB$RELATION_NAME = :NAME"),
                                          {{QStringLiteral("NAME"), table}})
                            .toInt() > 0;
    if (exists)
        return;
    db::Query::run(tr, QStringLiteral("CREATE TABLE %1 (REFNO INTEGER NOT NULL PRIMARY KEY, %2)")
                           .arg(table, columns));
    // Firebird makes a new table usable for inserts only after the transaction that created it
    // commits.
    tr.commit();
}

// Inserts a row with these columns; the table's other required columns get the card `cards`
// names for the column (a document must name an account that exists), else 0, so the test
// keeps working as the real tables grow.
void insertRow(db::Transaction& tr, const QString& table, QVariantMap values,
               const QVariantMap& cards = {})
{
    // A column can be required by its own null flag or by that of its domain, so both are read.
    // The names are fixed-width and padded with spaces, hence the TRIM; without it they would not
    // match the keys of values and cards.
    for (const QVariantMap& r : db::Query::rows(
             tr,
             QStringLiteral("SELECT TRIM(RF.RDB$FIELD_NAME) AS NAME FROM RDB$RELATION_FIELDS RF "
                            "JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME = RF.RDB$FIELD_SOURCE WHERE "
                            "RF.RDB$RELATION_NAME = :T AND (RF.RDB$NULL_FLAG = 1 OR "
                            "F.RDB$NULL_FLAG = 1)"),
             {{QStringLiteral("T"), table}})) {
        const QString name = r.value(QStringLiteral("NAME")).toString();
        // A column the caller named is left alone, even when its value is null.
        if (!values.contains(name))
            values.insert(name, cards.value(name, 0));
    }
    QStringList markers;
    QVariantMap params;
    // The column list and the markers must run in the same order. Both follow this one key list,
    // so P0 belongs to the first column, P1 to the second, and so on.
    const QStringList columns = values.keys();
    for (int i = 0; i < columns.size(); ++i) {
        markers << QStringLiteral(":P%1").arg(i);
        params.insert(QStringLiteral("P%1").arg(i), values.value(columns[i]));
    }
    db::Query::run(tr,
                   QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                       .arg(table, columns.join(QLatin1Char(',')), markers.join(QLatin1Char(','))),
                   params);
}

struct Row
{
    QVariant series; // null QVariant = null series
    double number;
};

// One document kind, the column its kind is kept in, and the kind the window passes.
struct NumberingCase
{
    const char* name;
    core::NumberedDocument document;
    QString kindColumn;  // empty when the table has none
    QString kindType;    // column type of the kind
    QVariant ownKind;    // a row of this document's kind
    QVariant otherKind;  // a row of another kind (ignored when kindColumn is empty)
    // Left empty for receipts, sales waybills and sales invoices although their tables have a kind
    // column: there the document value alone must select the kind.
    QVariant callerKind; // what the window passes as the kind
};

// GoogleTest finds this by the type's namespace and prints the case name in failures instead of
// the raw bytes of the struct.
void PrintTo(const NumberingCase& c, std::ostream* os)
{
    *os << c.name;
}

class NextNumberTest : public ::testing::TestWithParam<NumberingCase>
{
protected:
    void SetUp() override
    {
        const NumberingCase& c = GetParam();
        // Table and column names come from the rule under test, so a renamed column needs no
        // change here.
        const core::NumberingRule& rule = core::numberingRule(c.document);
        QString columns = QStringLiteral("%1 NUMERIC(18,1), %2 VARCHAR(4)")
                              .arg(rule.numberColumn, rule.seriesColumn);
        if (!c.kindColumn.isEmpty())
            columns += QStringLiteral(", %1 %2").arg(c.kindColumn, c.kindType);
        ensureTable(db.tr(), rule.table, columns);
        // This account row is what the documents' CARIREFNO points to, so it has to exist before
        // the first document is inserted. The cards map is filled afterwards, as the account
        // itself needs none.
        insertRow(db.tr(), QStringLiteral("CARI"), {{QStringLiteral("REFNO"), account}});
        cards = {{QStringLiteral("CARIREFNO"), account}};
    }

    void insert(const Row& row, const QVariant& kind)
    {
        const NumberingCase& c = GetParam();
        const core::NumberingRule& rule = core::numberingRule(c.document);
        // REFNO is the primary key, so it is counted up for each row of the test. Series and kind
        // may be null here.
        QVariantMap values{{QStringLiteral("REFNO"), ++refNo},
                           {rule.numberColumn, row.number},
                           {rule.seriesColumn, row.series}};
        if (!c.kindColumn.isEmpty())
            values.insert(c.kindColumn, kind);
        insertRow(db.tr(), rule.table, values, cards);
    }

    std::optional<qint64> next(const QString& series)
    {
        return core::nextDocumentNumber(db.tr(), GetParam().document, series,
                                        GetParam().callerKind);
    }

    TempDatabase db;
    int refNo = 0;
    const int account = 1;
    QVariantMap cards; // the cards a document's required columns name
};

} // namespace

TEST_P(NextNumberTest, LargestOfTheSeriesAndKindPlusOne)
{
    const NumberingCase& c = GetParam();
    // the first document of a series: 1, for every kind alike
    EXPECT_EQ(next(QStringLiteral("A")), std::optional<qint64>(1));

    // The 90 belongs to the same series but to another kind: counting it would give 91 instead of
    // 8. Tables without a kind column skip that row, since there it would rightly count.
    for (double n : {1.0, 2.0, 7.0})
        insert({QStringLiteral("A"), n}, c.ownKind);
    insert({QStringLiteral("B"), 40}, c.ownKind);
    if (!c.kindColumn.isEmpty())
        insert({QStringLiteral("A"), 90}, c.otherKind);
    EXPECT_EQ(next(QStringLiteral("A")), std::optional<qint64>(8));
    EXPECT_EQ(next(QStringLiteral("B")), std::optional<qint64>(41));

    // a deleted number in the middle changes nothing
    db::Query::run(db.tr(), QStringLiteral("DELETE FROM %1 WHERE %2 = 2")
                                .arg(core::numberingRule(c.document).table,
                                     core::numberingRule(c.document).numberColumn));
    // The answer follows the largest number, 7, and not the count of rows or the first gap, so the
    // freed 2 is not given out again.
    EXPECT_EQ(next(QStringLiteral("A")), std::optional<qint64>(8));

    // wildcards typed in a series match only themselves
    EXPECT_EQ(next(QStringLiteral("%")), std::optional<qint64>(1));
    EXPECT_EQ(next(QStringLiteral("_")), std::optional<qint64>(1));
    // Once a series is really called %, it has its own numbers, and series A does not take part in
    // them.
    insert({QStringLiteral("%"), 3}, c.ownKind);
    EXPECT_EQ(next(QStringLiteral("%")), std::optional<qint64>(4));
    EXPECT_EQ(next(QStringLiteral("A")), std::optional<qint64>(8));
}

TEST_P(NextNumberTest, EmptySeriesFollowsTheTablesRule)
{
    const NumberingCase& c = GetParam();
    const core::NumberingRule& rule = core::numberingRule(c.document);
    insert({QVariant(), 5}, c.ownKind);          // null series
    insert({QStringLiteral(""), 11}, c.ownKind); // empty text series
    // With emptySeriesIsNull the row with the empty text must be left out, which gives 5 + 1 = 6.
    // Otherwise the empty text row counts and gives 11 + 1 = 12.
    EXPECT_EQ(next(QString()), std::optional<qint64>(rule.emptySeriesIsNull ? 6 : 12));
}

// The two receipts mirror each other: they share a kind column and each has the other's kind as
// the one to ignore. Cash to expense, non-standard production, production order and production
// result have no kind column, so all their kind fields are empty. The purchase order keeps its
// kind as a number, 1 against 0.
INSTANTIATE_TEST_SUITE_P(
    Documents, NextNumberTest,
    ::testing::Values(
        NumberingCase{"collection receipt",
                      core::NumberedDocument::CollectionReceipt,
                      QStringLiteral("EVRAKTIPI"),
                      QStringLiteral("VARCHAR(30)"),
                      QStringLiteral("Tahsilat Makbuzu"),
                      QStringLiteral("Ödeme Makbuzu"),
                      {}},
        NumberingCase{"payment receipt",
                      core::NumberedDocument::PaymentReceipt,
                      QStringLiteral("EVRAKTIPI"),
                      QStringLiteral("VARCHAR(30)"),
                      QStringLiteral("Ödeme Makbuzu"),
                      QStringLiteral("Tahsilat Makbuzu"),
                      {}},
        NumberingCase{"cheque bordereau", core::NumberedDocument::ChequeBordereau,
                      QStringLiteral("BRDTIPI"), QStringLiteral("VARCHAR(40)"),
                      QStringLiteral("Çek Giriş Bordrosu"), QStringLiteral("Çek Çıkış Bordrosu"),
                      QStringLiteral("Çek Giriş Bordrosu")},
        NumberingCase{
            "note bordereau", core::NumberedDocument::NoteBordereau, QStringLiteral("BRDTIPI"),
            QStringLiteral("VARCHAR(40)"), QStringLiteral("Senet Çıkış Bordrosu"),
            QStringLiteral("İade Senet Çıkış Bordrosu"), QStringLiteral("Senet Çıkış Bordrosu")},
        NumberingCase{"voucher", core::NumberedDocument::Voucher, QStringLiteral("EVRAKTIPI"),
                      QStringLiteral("VARCHAR(30)"), QStringLiteral("Borç Dekontu"),
                      QStringLiteral("Alacak Dekontu"), QStringLiteral("Borç Dekontu")},
        NumberingCase{"cash to expense", core::NumberedDocument::CashToExpense, {}, {}, {}, {}, {}},
        NumberingCase{"warehouse exit slip", core::NumberedDocument::WarehouseSlip,
                      QStringLiteral("TIPI"), QStringLiteral("VARCHAR(1)"), QStringLiteral("Ç"),
                      QStringLiteral("G"), QStringLiteral("Ç")},
        NumberingCase{"sales waybill",
                      core::NumberedDocument::SalesWaybill,
                      QStringLiteral("TIPI"),
                      QStringLiteral("VARCHAR(32)"),
                      QStringLiteral("Satış İrsaliyesi"),
                      QStringLiteral("Alış İrsaliyesi"),
                      {}},
        NumberingCase{"sales invoice",
                      core::NumberedDocument::SalesInvoice,
                      QStringLiteral("TIPI"),
                      QStringLiteral("VARCHAR(32)"),
                      QStringLiteral("Satış Faturası"),
                      QStringLiteral("Alış Faturası"),
                      {}},
        NumberingCase{"non-standard production",
                      core::NumberedDocument::NonStandardProduction,
                      {},
                      {},
                      {},
                      {},
                      {}},
        NumberingCase{"consignment exit", core::NumberedDocument::ConsignmentSlip,
                      QStringLiteral("TIPI"), QStringLiteral("VARCHAR(1)"), QStringLiteral("Ç"),
                      QStringLiteral("G"), QStringLiteral("Ç")},
        NumberingCase{"purchase order", core::NumberedDocument::Order, QStringLiteral("TIP"),
                      QStringLiteral("SMALLINT"), 1, 0, 1},
        NumberingCase{
            "production order", core::NumberedDocument::ProductionOrder, {}, {}, {}, {}, {}},
        NumberingCase{
            "production result", core::NumberedDocument::ProductionResult, {}, {}, {}, {}, {}}),
    [](const ::testing::TestParamInfo<NumberingCase>& info) {
        // GoogleTest accepts only letters, digits and underscores in a test name, and names must
        // be unique: "non-standard production" becomes non_standard_production.
        std::string name = info.param.name;
        for (char& ch : name) {
            // The cast is needed because isalnum is undefined for negative char values.
            if (!std::isalnum(static_cast<unsigned char>(ch)))
                ch = '_';
        }
        return name;
    });

TEST(DocumentNumbering, InvoicedWaybillCountsForBothNumberings)
{
    TempDatabase db;
    ensureTable(db.tr(), QStringLiteral("IRSFAT"),
                QStringLiteral("TIPI VARCHAR(32), IRSERI VARCHAR(4), IRNO NUMERIC(18,1), "
                               "FATSERI VARCHAR(4), FATNO NUMERIC(18,1)"));
    // One row carries both numbers: as a waybill it is A 4, so the next is 5, and as an invoice it
    // is F 9, so the next is 10. Its kind is neither the plain waybill nor the plain invoice, so
    // both searches must accept this third text.
    insertRow(db.tr(), QStringLiteral("IRSFAT"),
              {{QStringLiteral("REFNO"), 1},
               {QStringLiteral("TIPI"), QStringLiteral("Faturalaşmış Satış İrsaliyesi")},
               {QStringLiteral("IRSERI"), QStringLiteral("A")},
               {QStringLiteral("IRNO"), 4},
               {QStringLiteral("FATSERI"), QStringLiteral("F")},
               {QStringLiteral("FATNO"), 9}});
    EXPECT_EQ(core::nextDocumentNumber(db.tr(), core::NumberedDocument::SalesWaybill,
                                       QStringLiteral("A")),
              std::optional<qint64>(5));
    EXPECT_EQ(core::nextDocumentNumber(db.tr(), core::NumberedDocument::SalesInvoice,
                                       QStringLiteral("F")),
              std::optional<qint64>(10));
}

TEST(DocumentNumbering, EveryKindHasARuleAndAnUnknownOneIsRefused)
{
    // The loop relies on the kinds running from 0 to ProductionResult without gaps. A kind added
    // behind ProductionResult is not reached until the bound moves with it.
    for (int kind = 0; kind <= static_cast<int>(core::NumberedDocument::ProductionResult); ++kind)
        EXPECT_FALSE(core::numberingRule(static_cast<core::NumberedDocument>(kind)).table.isEmpty())
            << kind;
    EXPECT_THROW(core::numberingRule(static_cast<core::NumberedDocument>(99)),
                 std::invalid_argument);
}

TEST(DocumentNumbering, LikeLiteralEscapesWildcards)
{
    EXPECT_EQ(core::likeLiteral(QStringLiteral("A%_\\")), QStringLiteral("A\\%\\_\\\\"));
    EXPECT_EQ(core::likeLiteral(QStringLiteral("ŞB")), QStringLiteral("ŞB"));
}

class SalesDuplicateTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ensureTable(db.tr(), QStringLiteral("IRSFAT"),
                    QStringLiteral("TIPI VARCHAR(32), IRSERI VARCHAR(4), IRNO NUMERIC(18,1), "
                                   "FATSERI VARCHAR(4), FATNO NUMERIC(18,1)"));
        // Ends the setup transaction, so a second connection sees the table and each test starts
        // in a new transaction.
        db.tr().commit();
    }
    // The row as a save writes it, holding its number in the same transaction.
    void insert(int refNo, const QString& kind, const QString& irSeri, double irNo,
                const QString& fatSeri, double fatNo, db::Transaction& tr)
    {
        insertRow(tr, QStringLiteral("IRSFAT"),
                  {{QStringLiteral("REFNO"), refNo},
                   {QStringLiteral("TIPI"), kind},
                   {QStringLiteral("IRSERI"), irSeri},
                   {QStringLiteral("IRNO"), irNo == 0 ? QVariant() : QVariant(irNo)},
                   {QStringLiteral("FATSERI"), fatSeri},
                   {QStringLiteral("FATNO"), fatNo == 0 ? QVariant() : QVariant(fatNo)}});
        // This call claims the row's number and throws DocumentNumberTaken when another document
        // holds it. It reads the row by its REFNO, so the insert has to come first.
        core::syncDocumentNumbers(tr, QStringLiteral("IRSFAT"), refNo);
    }
    TempDatabase db;
};

TEST_F(SalesDuplicateTest, CheckAtSaveFollowsTheKinds)
{
    insert(1, QStringLiteral("Faturalaşmış Satış İrsaliyesi"), QStringLiteral("A"), 4,
           QStringLiteral("F"), 9, db.tr());
    // A purchase invoice carries the supplier's number, so F 12 stays free for a sales invoice.
    insert(2, QStringLiteral("Alış Faturası"), {}, 0, QStringLiteral("F"), 12, db.tr());
    EXPECT_TRUE(core::salesNumberTaken(db.tr(), core::NumberedDocument::SalesInvoice,
                                       QStringLiteral("F"), 9));
    EXPECT_FALSE(core::salesNumberTaken(db.tr(), core::NumberedDocument::SalesInvoice,
                                        QStringLiteral("F"), 12));
    // a new sales waybill may reuse the number of an invoiced one
    EXPECT_FALSE(core::salesNumberTaken(db.tr(), core::NumberedDocument::SalesWaybill,
                                        QStringLiteral("A"), 4));
    // The insert itself must pass although row 1 also has A 4, because an invoiced waybill no
    // longer holds its waybill number. From here on the plain waybill does.
    insert(3, QStringLiteral("Satış İrsaliyesi"), QStringLiteral("A"), 4, {}, 0, db.tr());
    EXPECT_TRUE(core::salesNumberTaken(db.tr(), core::NumberedDocument::SalesWaybill,
                                       QStringLiteral("A"), 4));
    EXPECT_EQ(core::duplicateNumberMessage(core::NumberedDocument::SalesInvoice),
              QStringLiteral("BU NOLU FATURA VAR... LÜTFEN FATURA NUMARASINI DEĞİŞTİRİNİZ"));
}

TEST_F(SalesDuplicateTest, TwoClerksCannotBothKeepOneNumber)
{
    // Both checked before either saved; the table of taken numbers refuses the second save,
    // first while the first save is still open, then once it has committed.
    db::Database other;
    other.attach(db.params());
    // Declared after its database, so it is destroyed first, while the connection still exists.
    db::Transaction otherTr(other);
    EXPECT_FALSE(core::salesNumberTaken(db.tr(), core::NumberedDocument::SalesInvoice,
                                        QStringLiteral("F"), 1));
    EXPECT_FALSE(core::salesNumberTaken(otherTr, core::NumberedDocument::SalesInvoice,
                                        QStringLiteral("F"), 1));
    insert(1, QStringLiteral("Satış Faturası"), {}, 0, QStringLiteral("F"), 1, db.tr());
    // Round 0 meets an uncommitted claim and round 1 a committed one. Both transactions run on
    // this one thread, so a second save that waited for the first to finish would never return in
    // round 0.
    for (int round = 0; round < 2; ++round) {
        if (round == 1)
            db.tr().commit();
        try {
            insert(2, QStringLiteral("Satış Faturası"), {}, 0, QStringLiteral("F"), 1, otherTr);
            // Reached only when the insert did not throw. Another exception type is not caught
            // below and fails the test as well.
            FAIL() << "second save kept the number, round " << round;
        } catch (const core::DocumentNumberTaken& e) {
            EXPECT_EQ(e.message(),
                      core::duplicateNumberMessage(core::NumberedDocument::SalesInvoice));
        }
        // Drops whatever the refused save wrote, so row 2 can be tried again, and lets the next
        // round start a new transaction.
        otherTr.rollback();
    }
    // Read over the second connection after the first one's commit: exactly one of the two rows
    // was kept.
    EXPECT_EQ(
        db::Query::scalar(otherTr, QStringLiteral("SELECT COUNT(*) FROM IRSFAT WHERE FATNO = 1"))
            .toInt(),
        1);
    otherTr.rollback();
    // purchase invoices of two suppliers may share a number
    insert(3, QStringLiteral("Alış Faturası"), {}, 0, QStringLiteral("F"), 7, db.tr());
    insert(4, QStringLiteral("Alış Faturası"), {}, 0, QStringLiteral("F"), 7, db.tr());
    db.tr().commit();
}
