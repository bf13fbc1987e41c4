// Merging waybills into the last one chosen and undoing the merge: the round trip gives back
// the original documents (under new keys) and stock on hand never changes on the way; a
// fault at any write step leaves the committed data as it was; the refused selections.
#include "trade/WaybillMerge.h"

#include "PostingFixture.h"
#include "core/Refusal.h"
#include "core/StoredState.h"
#include "db/DbError.h"
#include "db/ErrorText.h"
#include "stock/StockOnHand.h"
#include "support/RefusalText.h"
#include "support/TempDatabase.h"

#include <functional>
#include <gtest/gtest.h>
#include <memory>

using namespace posting_test;

namespace {

// The columns a merge and its undo are to keep, without keys.
QStringList waybillText(db::Transaction& tr, int refNo)
{
    // Element 0 is the header and the stock rows follow in key order, so index 1 is the first
    // line. Keys are left out because an undo assigns new ones; texts from before and after can
    // then be compared directly.
    QStringList out;
    const QVariantMap h =
        db::Query::rows(
            tr,
            QStringLiteral("SELECT TIPI, CARIREFNO, IRTARIHI, IRSERI, IRNO, IRHRKTAR, "
                           "IRSACK, TOPE, DEPOREFNO, ISKONTO FROM IRSFAT WHERE REFNO = :R"),
            {{QStringLiteral("R"), refNo}})
            .value(0);
    out << rowText(h, {});
    for (const QVariantMap& l : db::Query::rows(
             tr,
             QStringLiteral("SELECT TIPI, EVRAKTIPI, EVRAKSERI, EVRAKNO, EVRAKTARIHI, KABULDEPO, "
                            "VERENDEPO, STOKREFNO, MIKTAR, BFIYAT, KDVORAN FROM STKHAREKET "
                            "WHERE EVRAKREFNO = :R ORDER BY REFNO"),
             {{QStringLiteral("R"), refNo}}))
        out << QStringLiteral("  ") + rowText(l, {});
    return out;
}

// The result follows the order of the keys, not of the list, because the last row chosen becomes
// the merge target. A key that is not among the uninvoiced sales waybills is dropped without a
// message, so the selection can come back shorter than asked.
QList<trade::WaybillRow> rowsOf(trade::WaybillMerge& merge, const QList<int>& keys)
{
    const QList<trade::WaybillRow> all = merge.uninvoiced(stock::DocKind::SatisFaturasi);
    QList<trade::WaybillRow> chosen;
    for (int key : keys)
        for (const trade::WaybillRow& w : all)
            if (w.REFNO == key)
                chosen.append(w);
    return chosen;
}

// Works on a seeded database with two kinds of goods, s.plain and other, and saves its waybills
// through the real posting, so that the merge meets rows as the program writes them.
class WaybillMergeTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        core::resetSession();
        core::session().UserName = QStringLiteral("ADMIN"); // a logged-in session
        s = seed(db.tr());
        splitColours(db.tr());
        const int kdv8 = trade_build::vatRate(db.tr(), 8);
        other =
            trade_build::stock(db.tr(), QStringLiteral("SİLGİ"), QStringLiteral("S1"), kdv8, kdv8);
        // Committed so that a second attachment, as in WaybillMergeClerksTest, finds the seeded
        // data.
        db.tr().commitRetaining();
    }
    void TearDown() override { core::resetSession(); }

    // Saves a sales waybill and returns its key. The note is made from the series, so a source and
    // a target of different series stay distinguishable after an undo. A depot of 0 keeps the one
    // salesWaybill put in the header.
    int waybill(const QString& series, double number, const QDate& day,
                const QList<trade::StoredLine>& lines, double discount = 0, int depot = 0)
    {
        trade::IrsFatDocument d = salesWaybill(s, series, number);
        d.header.IRTARIHI = day;
        d.header.IRHRKTAR = day;
        d.header.IRSACK = series + QStringLiteral(" NOTU");
        d.header.ISKONTO = db::Rate::fromDouble(discount);
        if (depot > 0)
            d.header.DEPOREFNO = depot;
        d.lines = lines;
        return trade::IrsFatPosting(db.tr(), core::CompanySettingsRecord(), 0).save(d).REFNO;
    }
    // The cut-off lies a year after kDay, so a movement that takes the date of the target waybill
    // in a merge is still counted.
    double onHand(int stock)
    {
        return stock::stockSums(db.tr(), stock, 0, kDay.addYears(1)).onHand().toDouble();
    }
    // The table name is joined into the text because SQL takes no parameter for an identifier.
    int count(const QString& table)
    {
        return db::Query::scalar(db.tr(), QStringLiteral("SELECT COUNT(*) FROM ") + table).toInt();
    }

    TempDatabase db;
    Seed s;
    int other = 0;
};

} // namespace

TEST_F(WaybillMergeTest, MergeThenUndoGivesBackTheOriginalsUnderNewKeys)
{
    // The source brings one line that matches a target line in goods, price and VAT (2 at 10
    // against 3 at 10) and one of goods the target lacks. The target's line at 12 checks that
    // price separates lines.
    const int first = waybill(QStringLiteral("A"), 1, kDay.addDays(-2),
                              {line(s.plain, 2, 10), line(other, 1, 5, 8)});
    const int second =
        waybill(QStringLiteral("B"), 7, kDay, {line(s.plain, 3, 10), line(s.plain, 1, 12)});
    // Taken in the order source, target, which is also the order in which undo is expected to
    // return the restored keys.
    const QStringList before = waybillText(db.tr(), first) + waybillText(db.tr(), second);
    const double plainBefore = onHand(s.plain), otherBefore = onHand(other);

    trade::WaybillMerge merge(db.tr());
    // An empty refusal means that the merge is allowed.
    ASSERT_FALSE(merge.mergeRefusal(rowsOf(merge, {first, second})));
    EXPECT_EQ(merge.merge(rowsOf(merge, {first, second})), second);

    // Same stock, price and VAT: one line with the sum; another price stays its own line.
    EXPECT_EQ(count(QStringLiteral("IRSFAT")), 1);
    const QStringList merged = waybillText(db.tr(), second);
    // The header and three lines: 2 + 3 = 5 at 10, 1 at 12, and the moved line of the other goods.
    ASSERT_EQ(merged.size(), 4);
    EXPECT_TRUE(merged[1].contains(QStringLiteral("MIKTAR=5")) &&
                merged[1].contains(QStringLiteral("BFIYAT=10")))
        << merged.join('\n').toStdString();
    // The moved line sorts last and now carries the target's number 7 and series B instead of A 1.
    EXPECT_TRUE(merged[3].contains(QStringLiteral("STOKREFNO=%1").arg(other)) &&
                merged[3].contains(QStringLiteral("EVRAKNO=7;EVRAKSERI=B")))
        << merged.join('\n').toStdString();
    EXPECT_EQ(onHand(s.plain), plainBefore);
    EXPECT_EQ(onHand(other), otherBefore);
    EXPECT_TRUE(merge.isMerged(second));
    // The target is archived as well as the source, 2 headers and 2 + 2 lines, because its own
    // line is changed by the sum and the undo has to rebuild it too.
    EXPECT_EQ(count(QStringLiteral("IRSARSIV")), 2);
    EXPECT_EQ(count(QStringLiteral("IRSARKALEM")), 4);

    const QList<int> restored = merge.undo(second);
    ASSERT_EQ(restored.size(), 2);
    // Even the target comes back under a new key, so callers must use the returned keys after an
    // undo.
    EXPECT_FALSE(restored.contains(first) || restored.contains(second));
    EXPECT_EQ(waybillText(db.tr(), restored[0]) + waybillText(db.tr(), restored[1]), before);
    EXPECT_EQ(count(QStringLiteral("IRSFAT")), 2);
    EXPECT_EQ(onHand(s.plain), plainBefore);
    EXPECT_EQ(onHand(other), otherBefore);
    // The archive goes with the merged waybill it named; the restored waybills are no merge
    // results.
    EXPECT_EQ(count(QStringLiteral("IRSARSIV")), 0);
    EXPECT_EQ(count(QStringLiteral("IRSARKALEM")), 0);
    EXPECT_FALSE(merge.isMerged(restored[0]) || merge.isMerged(restored[1]));
}

// A selection of one is both first and last: there is no source to move, and the target's own
// header and line still go to the archive.
TEST_F(WaybillMergeTest, OneWaybillIsOnlyArchived)
{
    const int only = waybill(QStringLiteral("A"), 1, kDay, {line(s.plain, 2, 10)});
    const QStringList before = waybillText(db.tr(), only);
    trade::WaybillMerge merge(db.tr());
    merge.merge(rowsOf(merge, {only}));
    EXPECT_EQ(waybillText(db.tr(), only), before);
    EXPECT_EQ(count(QStringLiteral("IRSARSIV")), 1);
    EXPECT_EQ(count(QStringLiteral("IRSARKALEM")), 1);
}

TEST_F(WaybillMergeTest, MergedLinesTakeTheTargetHeadersWarehouse)
{
    // The source leaves from a second depot, while the target keeps s.depot from salesWaybill.
    const int second = trade_build::depot(db.tr(), QStringLiteral("ŞUBE"));
    const int source = waybill(QStringLiteral("A"), 1, kDay, {line(other, 4, 5, 8)}, 0, second);
    const int target = waybill(QStringLiteral("A"), 2, kDay, {line(s.plain, 1, 10)});
    trade::WaybillMerge merge(db.tr());
    merge.merge(rowsOf(merge, {source, target}));
    // Only the source has a line of these goods, so the query finds exactly the moved row.
    EXPECT_EQ(db::Query::scalar(
                  db.tr(), QStringLiteral("SELECT VERENDEPO FROM STKHAREKET WHERE STOKREFNO = :S"),
                  {{QStringLiteral("S"), other}})
                  .toInt(),
              s.depot);
    // The 4 pieces are no longer booked out of the second depot, so its balance is back to 0.
    EXPECT_EQ(stock::stockSums(db.tr(), other, second, kDay).onHand(), 0);
}

// The list is asked for by the kind of invoice to be made and answers with the waybills of the
// matching direction.
TEST_F(WaybillMergeTest, InvoicedAndPurchaseWaybillsAreNotListedForASalesInvoice)
{
    const int open = waybill(QStringLiteral("A"), 1, kDay, {line(s.plain, 1, 10)});
    const int invoiced = waybill(QStringLiteral("A"), 2, kDay, {line(s.plain, 1, 10)});
    // Only the invoice number is set and TIPI stays that of a waybill, so this checks that FATNO
    // alone takes a waybill off the list.
    db::Query::run(db.tr(), QStringLiteral("UPDATE IRSFAT SET FATNO = 5 WHERE REFNO = :R"),
                   {{QStringLiteral("R"), invoiced}});
    trade::IrsFatDocument purchase = salesWaybill(s, QStringLiteral("X"), 1);
    // The kind of window under which the document is saved makes it a purchase; the header is
    // otherwise the one salesWaybill built, apart from the account set next.
    purchase.windowKind = stock::DocKind::AlisIrsaliyesi;
    purchase.header.CARIREFNO = s.supplier;
    purchase.lines = {line(s.plain, 1, 10)};
    const int bought =
        trade::IrsFatPosting(db.tr(), core::CompanySettingsRecord(), 0).save(purchase).REFNO;
    trade::WaybillMerge merge(db.tr());
    const QList<trade::WaybillRow> sales = merge.uninvoiced(stock::DocKind::SatisFaturasi);
    ASSERT_EQ(sales.size(), 1);
    EXPECT_EQ(sales[0].REFNO, open);
    EXPECT_EQ(sales[0].UNVANI, QStringLiteral("ALICI"));
    const QList<trade::WaybillRow> purchases = merge.uninvoiced(stock::DocKind::AlisFaturasi);
    ASSERT_EQ(purchases.size(), 1);
    EXPECT_EQ(purchases[0].REFNO, bought);
}

// A waybill that was never merged gives an empty key list from undo, not an exception.
TEST_F(WaybillMergeTest, UndoOfAWaybillWithoutArchiveChangesNothing)
{
    const int only = waybill(QStringLiteral("A"), 1, kDay, {line(s.plain, 2, 10)});
    const QStringList before = waybillText(db.tr(), only);
    EXPECT_TRUE(trade::WaybillMerge(db.tr()).undo(only).isEmpty());
    EXPECT_EQ(waybillText(db.tr(), only), before);
}

// The refused selections, each with its message.
class WaybillMergeRefusalTest : public WaybillMergeTest, public ::testing::WithParamInterface<int>
{
};

namespace {
// A free function, because the refusal cases are static and have no fixture to call. All its
// waybills hold the same line, 1 at 10, so a selection differs only in what the case varies. An
// account of 0 keeps the seeded customer.
int plainWaybill(db::Transaction& tr, const Seed& s, double number, double discount = 0,
                 int account = 0)
{
    trade::IrsFatDocument d = salesWaybill(s, QStringLiteral("R"), number);
    d.header.ISKONTO = db::Rate::fromDouble(discount);
    if (account > 0)
        d.header.CARIREFNO = account;
    d.lines = {line(s.plain, 1, 10)};
    return trade::IrsFatPosting(tr, core::CompanySettingsRecord(), 0).save(d).REFNO;
}

// Pairs each expected message with a function that builds the offending selection and returns its
// keys, target last. The functions run only when a test calls them, each on that test's own
// database. The position in the list is the test parameter, so selectionName has to keep the same
// order.
const QList<QPair<QString, std::function<QList<int>(db::Transaction&, const Seed&)>>>&
refusalCases()
{
    static const QList<QPair<QString, std::function<QList<int>(db::Transaction&, const Seed&)>>>
        cases{
            {QStringLiteral("BİRDEN ÇOK CARİYE AİT İRSALİYELER BİRLEŞTİRİLEMEZ !"),
             [](db::Transaction& tr, const Seed& s) {
                 // Both waybills have discount 0, so the account is the only difference.
                 const int another = trade_build::account(tr, QStringLiteral("BAŞKA"), 0);
                 return QList<int>{plainWaybill(tr, s, 1), plainWaybill(tr, s, 2, 0, another)};
             }},
            {QStringLiteral("FARKLI İSKONTO ORANLARINA SAHİP İRSALİYELER BİRLEŞTİRİLEMEZ !"),
             [](db::Transaction& tr, const Seed& s) {
                 // Same account, but 5 % against 10 %: one header holds one discount, which could
                 // not suit the lines of both.
                 return QList<int>{plainWaybill(tr, s, 1, 5), plainWaybill(tr, s, 2, 10)};
             }},
            {QStringLiteral("SON İRSALİYE DAHA ÖNCE YAPILMIŞ BİR BİRLEŞTİRMENİN SONUCUDUR, "
                            "BAŞKA İRSALİYELER BUNA BİRLEŞTİRİLEMEZ !"),
             [](db::Transaction& tr, const Seed& s) {
                 const int a = plainWaybill(tr, s, 1), b = plainWaybill(tr, s, 2);
                 trade::WaybillMerge merge(tr);
                 merge.merge(rowsOf(merge, {a, b}));
                 // The earlier result b stands last and is therefore the target, which is what
                 // this message is about; as b was merged into, its archive already exists.
                 return QList<int>{plainWaybill(tr, s, 3), b};
             }},
            {QStringLiteral("RENK/BEDEN DAĞILIMI VEYA SERİ NUMARASI OLAN İRSALİYELER "
                            "BİRLEŞTİRİLEMEZ !"),
             [](db::Transaction& tr, const Seed& s) {
                 trade::IrsFatDocument d = salesWaybill(s, QStringLiteral("R"), 9);
                 trade::StoredLine shirt = line(s.tracked, 2, 20);
                 // The split sits on the source, the first key returned, while the serial number
                 // case below puts it on the target.
                 shirt.colourSize = {{7, 0, 2}};
                 d.lines = {shirt};
                 core::CompanySettingsRecord cs;
                 // This save gets its own settings with RENKVAR set; the plain waybills are saved
                 // with a default record.
                 cs.RENKVAR = 1;
                 const int coloured = trade::IrsFatPosting(tr, cs, 0).save(d).REFNO;
                 return QList<int>{coloured, plainWaybill(tr, s, 1)};
             }},
            {QStringLiteral("RENK/BEDEN DAĞILIMI VEYA SERİ NUMARASI OLAN İRSALİYELER "
                            "BİRLEŞTİRİLEMEZ !"),
             [](db::Transaction& tr, const Seed& s) {
                 const int a = plainWaybill(tr, s, 1), b = plainWaybill(tr, s, 2);
                 // The serial number row is written directly and points to b through CEVRTIPI and
                 // CEVRREFNO, so the waybill line itself shows nothing of it. One such row on one
                 // of the two waybills is enough for a refusal.
                 trade_build::row(tr, QStringLiteral("SERI"),
                                  {{QStringLiteral("STOKREFNO"), s.plain},
                                   {QStringLiteral("SERINO"), QStringLiteral("SN1")},
                                   {QStringLiteral("CEVRTIPI"), QStringLiteral("Satış İrs./Fat.")},
                                   {QStringLiteral("CEVRREFNO"), b}});
                 return QList<int>{a, b};
             }},
        };
    return cases;
}
} // namespace

// Checks both ways to a refusal: the question asked beforehand through mergeRefusal and the
// exception thrown by merge itself, which must carry the same message.
TEST_P(WaybillMergeRefusalTest, IsRefusedWithItsMessage)
{
    const auto& c = refusalCases()[GetParam()];
    // Built first, as some cases save more waybills than they return or merge two of them on the
    // way.
    const QList<int> keys = c.second(db.tr(), s);
    trade::WaybillMerge merge(db.tr());
    const auto refusal = merge.mergeRefusal(rowsOf(merge, keys));
    // Must stop the test here, because the next lines read through the optional.
    ASSERT_TRUE(refusal);
    EXPECT_EQ(refusal->message, c.first);
    EXPECT_EQ(refusal->caption, QStringLiteral("HATALI SEÇİM"));
    // The merge refuses the same by itself: nothing archived, no waybill gone.
    const int waybills =
        db::Query::scalar(db.tr(), QStringLiteral("SELECT COUNT(*) FROM IRSFAT")).toInt();
    try {
        // The rows are read again, so merge gets a fresh selection and not one that mergeRefusal
        // has seen.
        merge.merge(rowsOf(merge, keys));
        ADD_FAILURE() << "merged";
    } catch (const core::RefusalError& e) {
        EXPECT_EQ(e.message(), c.first);
    }
    EXPECT_EQ(db::Query::scalar(db.tr(), QStringLiteral("SELECT COUNT(*) FROM IRSFAT")).toInt(),
              waybills);
}

namespace {
// Turns the parameter into the test's name, which GoogleTest requires to be unique and made of
// letters, digits and underscores. The array is indexed without a check, so it needs an entry for
// each value of the range.
std::string selectionName(const ::testing::TestParamInfo<int>& info)
{
    static const char* const names[] = {"TwoAccounts", "TwoDiscounts", "TargetIsAMergeResult",
                                        "ColourSizeSplits", "SerialNumbers"};
    return names[info.param];
}
} // namespace

// The end of Range is exclusive: 0 to 4, one for each of the five cases. A new case needs an entry
// in refusalCases, a name in selectionName and a larger end here.
INSTANTIATE_TEST_SUITE_P(Selections, WaybillMergeRefusalTest, ::testing::Range(0, 5),
                         selectionName);

// Merged quantities of the same goods are added as decimals: 0.1 and 0.2 are stored as the
// 0.3 that was meant, not the binary sum 0.30000000000000004 the column would make.
TEST_F(WaybillMergeTest, MergedQuantitiesAreTheExactDecimalSums)
{
    struct Case
    {
        const char* name;
        double first, second, merged;
    };
    // In binary all three sums miss the typed value by a little; 0.7 + 0.1, for one, gives
    // 0.7999999999999999.
    const Case cases[] = {
        {"0.1 + 0.2", 0.1, 0.2, 0.3},
        {"1.1 + 1.2", 1.1, 1.2, 2.3},
        {"0.7 + 0.1", 0.7, 0.1, 0.8},
    };
    // Runs on across the cases, because they share one database and each waybill gets its own
    // number.
    int number = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int first =
            waybill(QStringLiteral("A"), number++, kDay, {line(s.plain, c.first, 10)});
        const int second =
            waybill(QStringLiteral("B"), number++, kDay, {line(s.plain, c.second, 10)});
        trade::WaybillMerge merge(db.tr());
        ASSERT_EQ(merge.merge(rowsOf(merge, {first, second})), second);
        const double stored =
            db::Query::scalar(db.tr(),
                              QStringLiteral("SELECT MIKTAR FROM STKHAREKET WHERE EVRAKREFNO = :R"),
                              {{QStringLiteral("R"), second}})
                .toDouble();
        // Compares for exact equality on purpose: EXPECT_DOUBLE_EQ tolerates a few units in the
        // last place and would accept 0.30000000000000004 for 0.3.
        EXPECT_EQ(stored, c.merged);
    }
}

// Lines of the same goods become one line: a count stored from a binary sum (0.1 + 0.2) is the
// same count as a typed 0.3, so the two lines merge instead of standing side by side.
TEST_F(WaybillMergeTest, SameGoodsCompareAsExactDecimals)
{
    struct Case
    {
        const char* name;
        // QVariant, so that an empty count can be told from a number.
        QVariant firstCount, secondCount;
        int mergedRows;
    };
    // An empty count matches no number: against 0.3 it keeps its own row, like 0.3 against 0.4.
    const Case cases[] = {
        {"binary and typed tenths", QVariant(0.1 + 0.2), QVariant(0.3), 1},
        {"equal counts", QVariant(2.0), QVariant(2.0), 1},
        {"different counts", QVariant(0.3), QVariant(0.4), 2},
        {"one empty", QVariant(), QVariant(0.3), 2},
    };
    int number = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The quantities 1 and 2 differ in every case while goods and price agree, so only ADET
        // decides whether the lines become one.
        trade::StoredLine a = line(s.plain, 1, 10);
        a.ADET = c.firstCount;
        trade::StoredLine b = line(s.plain, 2, 10);
        b.ADET = c.secondCount;
        const int first = waybill(QStringLiteral("A"), number++, kDay, {a});
        const int second = waybill(QStringLiteral("B"), number++, kDay, {b});
        trade::WaybillMerge merge(db.tr());
        ASSERT_EQ(merge.merge(rowsOf(merge, {first, second})), second);
        EXPECT_EQ(db::Query::scalar(db.tr(),
                                    QStringLiteral("SELECT COUNT(*) FROM STKHAREKET WHERE "
                                                   "EVRAKREFNO = :R"),
                                    {{QStringLiteral("R"), second}})
                      .toInt(),
                  c.mergedRows);
    }
}

// What was done to a merged waybill since the merge is not thrown away by its undo: M-1 (3)
// merged into M-2 (4), then the merged waybill changed and saved; the undo is refused naming
// it, and the merged waybill and its archive stay as they were. Saved unchanged, it is undone.
TEST_F(WaybillMergeTest, UndoIsRefusedWhenTheMergedWaybillChangedSince)
{
    struct Case
    {
        const char* name;
        std::function<void(trade::IrsFatDocument&)> change; // none: saved as it was
    };
    // The first four cases each change something different: a line's quantity, the number of
    // lines, the header note, the invoice fields. The last has no change function and shows that
    // saving alone does not block the undo.
    const Case cases[] = {
        {"quantity raised 7 to 9",
         [](trade::IrsFatDocument& d) { d.lines[0].MIKTAR = db::Decimal(9); }},
        {"a line added",
         [this](trade::IrsFatDocument& d) { d.lines.append(line(other, 5, 2, 8)); }},
        {"note changed",
         [](trade::IrsFatDocument& d) { d.header.IRSACK = QStringLiteral("YENİ"); }},
        {"invoiced",
         [](trade::IrsFatDocument& d) {
             d.windowKind = stock::DocKind::SatisFaturasi;
             d.header.FATSERI = QStringLiteral("F");
             d.header.FATNO = 1;
             d.header.FATTARIHI = kDay;
         }},
        {"saved unchanged", nullptr},
    };
    // Each case uses two numbers, so the merged waybills are M-2, M-4 and so on, and the refused
    // ones stay in the database for the cases after them.
    double number = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int source = waybill(QStringLiteral("M"), number++, kDay, {line(s.plain, 3, 10)});
        const double mergedNumber = number++;
        const int target = waybill(QStringLiteral("M"), mergedNumber, kDay, {line(s.plain, 4, 10)});
        trade::WaybillMerge merge(db.tr());
        ASSERT_EQ(merge.merge(rowsOf(merge, {source, target})), target);
        // Opened after the merge, so the save below starts from the merged state, with 3 + 4 = 7
        // on its line.
        trade::IrsFatDocument window = opened(db.tr(), target, stock::DocKind::SatisIrsaliyesi);
        if (c.change)
            c.change(window);
        trade::IrsFatPosting(db.tr(), core::CompanySettingsRecord(), 0).save(window);
        // Taken after the edit is saved: a refused undo has to keep this state, not the one the
        // merge made.
        const QStringList edited = waybillText(db.tr(), target);
        // Refused cases keep their two archive rows, so the count grows from case to case and is
        // compared with this value, not with a constant.
        const int archive = count(QStringLiteral("IRSARSIV"));
        // An empty text stands for no refusal in both checks below.
        const QString expected = c.change
                                     ? trade::WaybillMerge::changedSinceMergeMessage(
                                           QStringLiteral("M-%1 NOLU İRSALİYE").arg(mergedNumber))
                                     : QString();
        EXPECT_EQ(refusalText(merge.undoRefusal(target)), expected);
        // In the unchanged case this call really performs the undo; the checks after it depend on
        // that.
        EXPECT_EQ(refusalOf([&] { merge.undo(target); }), expected);
        if (!c.change) {
            EXPECT_FALSE(merge.isMerged(target));
            EXPECT_EQ(count(QStringLiteral("IRSARSIV")), archive - 2);
            // The undone waybill has a new key, so the checks on target below would find nothing
            // to compare.
            continue;
        }
        EXPECT_EQ(waybillText(db.tr(), target), edited);
        EXPECT_EQ(count(QStringLiteral("IRSARSIV")), archive);
        EXPECT_TRUE(merge.isMerged(target));
    }
}

namespace {

// A second clerk on the same database: a second attachment of the embedded engine.
class WaybillMergeClerksTest : public WaybillMergeTest
{
protected:
    // The base comes first: it creates and commits the data that the second attachment is to read.
    void SetUp() override
    {
        WaybillMergeTest::SetUp();
        otherDb.attach(db.params());
        other = std::make_unique<db::Transaction>(otherDb);
    }
    void TearDown() override
    {
        // The transaction runs on otherDb, so it has to end before that attachment is closed.
        other.reset();
        otherDb.detach();
        WaybillMergeTest::TearDown();
    }
    // Lists the archived quantities in key order, so the source comes before the target. The cast
    // to INTEGER gives "5,4" without decimals, which means it suits whole quantities only.
    QString archivedQuantities()
    {
        return db::Query::scalar(
                   db.tr(), QStringLiteral("SELECT LIST(CAST(MIKTAR AS INTEGER), ',') FROM (SELECT "
                                           "MIKTAR FROM IRSARKALEM ORDER BY REFNO)"))
            .toString();
    }
    db::Database otherDb;
    // Hides the base fixture's stock key of the same name; in this class other is the second
    // clerk's transaction.
    std::unique_ptr<db::Transaction> other;
};

} // namespace

// A source waybill edited while the merge runs: the merge reads the waybills it locked, so its
// archive holds exactly what it moved. A merge meeting the clerk's open save is told to try
// again and writes nothing; a clerk's save meeting the merge's open work is told the same, and
// from a window opened before the merge is refused afterwards (the source is gone).
TEST_F(WaybillMergeClerksTest, ASourceEditedDuringTheMergeIsNeitherLostNorArchivedWrong)
{
    const int source = waybill(QStringLiteral("M"), 1, kDay, {line(s.plain, 3, 10)});
    const int target = waybill(QStringLiteral("M"), 2, kDay, {line(s.plain, 4, 10)});
    trade::WaybillMerge merge(db.tr());
    // Read before the clerk's edit and used again for the merge after it, so the selection is
    // stale on purpose.
    const QList<trade::WaybillRow> rows = rowsOf(merge, {source, target});
    {
        // Keeps the clerk's save uncommitted while the merge is tried against it.
        db::TransactionScope open(*other);
        trade::IrsFatDocument edit = opened(*other, source, stock::DocKind::SatisIrsaliyesi);
        edit.lines[0].MIKTAR = db::Decimal(5);
        trade::IrsFatPosting(*other, core::CompanySettingsRecord(), 0).save(edit);
        try {
            merge.merge(rows);
            ADD_FAILURE() << "merged over an open save";
        } catch (const db::DbError& e) {
            EXPECT_EQ(e.message(), db::concurrentSaveText());
        }
        EXPECT_EQ(count(QStringLiteral("IRSARSIV")), 0);
        open.commit();
    }
    EXPECT_EQ(merge.merge(rows), target);
    // The source is archived with the clerk's 5, not the 3 it had when the selection was read; 4
    // is the target's own quantity.
    EXPECT_EQ(archivedQuantities(), QStringLiteral("5,4"));
    EXPECT_EQ(db::Query::scalar(
                  db.tr(), QStringLiteral("SELECT MIKTAR FROM STKHAREKET WHERE EVRAKREFNO = :R"),
                  {{QStringLiteral("R"), target}})
                  .toDouble(),
              9.0);

    // The other way round: the merge's work is open when the clerk saves a source.
    const int second = waybill(QStringLiteral("M"), 3, kDay, {line(s.plain, 1, 10)});
    const int third = waybill(QStringLiteral("M"), 4, kDay, {line(s.plain, 2, 10)});
    // Opened before the merge and kept, so the same stale window serves for both saves below.
    trade::IrsFatDocument window = opened(*other, second, stock::DocKind::SatisIrsaliyesi);
    window.lines[0].MIKTAR = db::Decimal(8);
    {
        // The outer scope holds the merge's work open until its commit, so the clerk's save meets
        // rows that are changed but not yet committed.
        db::TransactionScope open(db.tr());
        merge.merge(rowsOf(merge, {second, third}));
        try {
            trade::IrsFatPosting(*other, core::CompanySettingsRecord(), 0).save(window);
            ADD_FAILURE() << "saved over an open merge";
        } catch (const db::DbError& e) {
            EXPECT_EQ(e.message(), db::concurrentSaveText());
        }
        open.commit();
    }
    // With the merge committed there is no conflict left to wait out; the save now fails because
    // its source waybill no longer exists, with a different message.
    EXPECT_EQ(refusalOf([&] {
                  trade::IrsFatPosting(*other, core::CompanySettingsRecord(), 0).save(window);
              }),
              core::changedMeanwhileMessage(QStringLiteral("M-3 NOLU İRSALİYE")));
    // 1 + 2 = 3: the clerk's 8 reached neither the source nor the merged line.
    EXPECT_EQ(db::Query::scalar(
                  db.tr(), QStringLiteral("SELECT MIKTAR FROM STKHAREKET WHERE EVRAKREFNO = :R"),
                  {{QStringLiteral("R"), third}})
                  .toDouble(),
              3.0);
}
