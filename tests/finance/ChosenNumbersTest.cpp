// Numbers the program chooses itself (the collection receipt of a sale, every document of a
// detailed collection): each is handed out before the save, so a save still open on another
// terminal does not hold up the next; a number another terminal holds all the same - typed,
// in a save still open or already stored - is passed over for the next free one inside the
// save, and nothing is refused; a number the clerk typed is still refused. A save left behind by
// the series catches up at its next try, and two or eight processes posting collections into one
// series at once store every collection under a number of its own.
#include "FinanceBuilders.h"
#include "core/DocumentNumberClaims.h"
#include "core/DocumentNumbering.h"
#include "core/DocumentSeries.h"
#include "core/Session.h"
#include "db/Database.h"
#include "finance/DetailedCollection.h"
#include "finance/LedgerKinds.h"
#include "finance/LedgerWriter.h"
#include "finance/PortfolioKinds.h"
#include "finance/Receipts.h"
#include "finance/SaleCollectionPosting.h"
#include "support/FixedClock.h"
#include "support/TableRows.h"
#include "support/TempDatabase.h"

#include <QProcess>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace {

const QDate Today(2026, 7, 15);

// A number one kind of the program's documents holds: the table, the number columns and the
// kind's own columns of a stored row.
struct HeldNumber
{
    const char* name;
    QString table;
    QString seriesColumn;
    QString numberColumn;
    QVariantMap kind;
};

class ChosenNumbersTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        core::resetSession();
        core::session().UserName = QStringLiteral("ADMIN"); // a logged-in session
        core::session().WorkDate = Today;
        core::EvrSeri().close();
        t.tr().commit();
        other.attach(t.params());
    }
    void TearDown() override
    {
        core::EvrSeri().close();
        core::resetSession();
    }

    // Another terminal's document holding the number, in a save it has not committed yet.
    void hold(const HeldNumber& h, const QString& series, double number)
    {
        QVariantMap values = h.kind;
        values.insert(h.seriesColumn, series);
        values.insert(h.numberColumn, number);
        if (h.table != QLatin1String("DEKONT"))
            values.insert(QStringLiteral("CARIREFNO"), customer);
        if (h.table == QLatin1String("CARIHAREKET"))
            values.insert(QStringLiteral("EVRAKREFNO"), 0);
        const int refNo = testrows::row(otherTr, h.table, values);
        core::syncDocumentNumbers(otherTr, h.table, refNo);
    }
    // The numbers of the series the kind's stored documents hold, in order.
    QList<double> numbers(const HeldNumber& h, const QString& series)
    {
        QStringList where;
        QVariantMap params{{QStringLiteral("SERI"), series}};
        for (auto it = h.kind.constBegin(); it != h.kind.constEnd(); ++it) {
            where << it.key() + QStringLiteral(" = :") + it.key();
            params.insert(it.key(), it.value());
        }
        QList<double> out;
        for (const QVariantMap& r : db::Query::rows(
                 t.tr(),
                 QStringLiteral("select %1 as NUM from %2 where %3 = :SERI and %4 order by 1")
                     .arg(h.numberColumn, h.table, h.seriesColumn,
                          where.join(QStringLiteral(" and "))),
                 params))
            out << r.value(QStringLiteral("NUM")).toDouble();
        return out;
    }

    // Saves a collection receipt into "HS" under the number the program chooses, on the
    // terminal's transaction, noting each number it tries; `beforeFirstTry` runs once, as the
    // first try starts.
    int saveChosen(db::Transaction& tr, QList<qint64>& tried,
                   const std::function<void()>& beforeFirstTry = {})
    {
        const auto next = [&] {
            return core::nextDocumentNumber(tr, core::NumberedDocument::CollectionReceipt,
                                            QStringLiteral("HS"))
                .value_or(1);
        };
        const core::ChosenNumberSeries chosen{QStringLiteral("CARIHAREKET"),
                                              finance::LedgerKind::TahsilatMakbuzu,
                                              QStringLiteral("HS")};
        bool first = true;
        return core::saveWithFreeNumber(tr, chosen, next, [&](qint64 number) {
            if (first && beforeFirstTry)
                beforeFirstTry();
            first = false;
            tried << number;
            finance::LedgerRow row;
            row.CARIREFNO = customer;
            row.TIPI = QStringLiteral("A");
            row.EVRAKTIPI = finance::LedgerKind::TahsilatMakbuzu;
            row.EVRAKTARIHI = Today;
            row.EVRAKSERI = QStringLiteral("HS");
            row.EVRAKNO = static_cast<double>(number);
            row.ALACAK = 25;
            row.EVRAKREFNO = 0;
            const int refNo = finance::LedgerWriter(tr).insert(row);
            core::syncDocumentNumbers(tr, QStringLiteral("CARIHAREKET"), refNo);
            return refNo;
        });
    }
    // The taken numbers of the collection receipts of "HS".
    int claimsOfSeriesHS()
    {
        return db::Query::scalar(t.tr(), QStringLiteral("select count(*) from EVRAKNUMARA where "
                                                        "TABLO = 'CARIHAREKET' and SERI = 'HS'"))
            .toInt();
    }

    void race(int processes, int each);

    FixedClock clock{Today};
    TempDatabase t;
    int customer = fin::cari(t.tr(), QStringLiteral("PERAKENDE MÜŞTERİ"));
    int other_ = fin::cari(t.tr(), QStringLiteral("DİĞER LTD."));
    db::Database other;
    db::Transaction otherTr{other};
};

const HeldNumber kReceipt{"CollectionReceipt",
                          QStringLiteral("CARIHAREKET"),
                          QStringLiteral("EVRAKSERI"),
                          QStringLiteral("EVRAKNO"),
                          {{QStringLiteral("EVRAKTIPI"), finance::LedgerKind::TahsilatMakbuzu},
                           {QStringLiteral("TIPI"), QStringLiteral("A")}}};

finance::SaleCollectionRequest cashAtSale(int account, const QString& docNo)
{
    finance::SaleCollectionRequest r;
    r.cariRefNo = account;
    r.docSeries = QStringLiteral("H");
    r.docNo = docNo;
    r.cash = db::Decimal(25);
    return r;
}

} // namespace

TEST_F(ChosenNumbersTest, ASaleCollectionPassesOverANumberAnotherTerminalHolds)
{
    hold(kReceipt, QStringLiteral("HS"), 1);
    // The number the program would choose is the open save's: the save takes the next one.
    const finance::SaleCollectionResult r =
        finance::SaleCollectionPosting(t.tr()).post(cashAtSale(customer, QStringLiteral("1")));
    EXPECT_GT(r.receiptRefNo, 0);
    otherTr.commit();
    EXPECT_EQ(numbers(kReceipt, QStringLiteral("HS")), (QList<double>{1, 2}));
    // Once stored, the next collection takes the number after both.
    finance::SaleCollectionPosting(t.tr()).post(cashAtSale(customer, QStringLiteral("2")));
    EXPECT_EQ(numbers(kReceipt, QStringLiteral("HS")), (QList<double>{1, 2, 3}));
    EXPECT_TRUE(core::sharedDocumentNumbers(t.tr()).isEmpty());
}

// Other terminals store many numbers of the series between the read of the first number and
// the save's first try (each of them takes a number in the time of one try): the next try
// starts from what the series holds now, not one up from the number first read, which every
// later try would find taken as well.
TEST_F(ChosenNumbersTest, ASaveLeftBehindByTheSeriesCatchesUpAtTheNextTry)
{
    constexpr int kStoredMeanwhile = 150;
    QList<qint64> tried;
    const int key = saveChosen(t.tr(), tried, [&] {
        for (int n = 1; n <= kStoredMeanwhile; ++n)
            hold(kReceipt, QStringLiteral("HS"), n);
        otherTr.commit();
    });
    EXPECT_GT(key, 0);
    EXPECT_EQ(tried, (QList<qint64>{1, kStoredMeanwhile + 1}));
    EXPECT_EQ(numbers(kReceipt, QStringLiteral("HS")).size(), kStoredMeanwhile + 1);
    EXPECT_EQ(numbers(kReceipt, QStringLiteral("HS")).last(), kStoredMeanwhile + 1);
    EXPECT_TRUE(core::sharedDocumentNumbers(t.tr()).isEmpty());
}

// The number is handed out in a transaction of its own before the save writes anything: a
// save of the series still open on another terminal does not make the next one try that
// terminal's number first and be refused (which made the terminals queue behind each other).
// When the open save is then given up, its number is neither stored nor held, and it is not
// handed out again.
TEST_F(ChosenNumbersTest, AnOpenSaveOfTheSeriesDoesNotHoldUpTheNext)
{
    QList<qint64> openTried;
    QList<qint64> tried;
    {
        db::TransactionScope open(otherTr); // the other terminal's save, left open
        EXPECT_GT(saveChosen(otherTr, openTried), 0);
        EXPECT_GT(saveChosen(t.tr(), tried), 0);
    } // and given up
    EXPECT_EQ(openTried, QList<qint64>{1});
    EXPECT_EQ(tried, QList<qint64>{2});
    EXPECT_EQ(numbers(kReceipt, QStringLiteral("HS")), QList<double>{2});
    EXPECT_EQ(claimsOfSeriesHS(), 1);
    saveChosen(t.tr(), tried);
    EXPECT_EQ(tried, (QList<qint64>{2, 3}));
    EXPECT_EQ(claimsOfSeriesHS(), 2);
    EXPECT_TRUE(core::sharedDocumentNumbers(t.tr()).isEmpty());
}

// A number a clerk typed past the last one handed out is stepped over: the series' own next
// number is the least the program hands out.
TEST_F(ChosenNumbersTest, ANumberTypedPastTheLastHandedOutIsSteppedOver)
{
    QList<qint64> tried;
    saveChosen(t.tr(), tried);
    finance::LedgerRow typed;
    typed.CARIREFNO = customer;
    typed.EVRAKTARIHI = Today;
    typed.EVRAKSERI = QStringLiteral("HS");
    typed.EVRAKNO = 7;
    typed.ALACAK = 25;
    finance::Receipts::save(t.tr(), finance::LedgerDocKind::TahsilatMakbuzu, typed);
    saveChosen(t.tr(), tried);
    EXPECT_EQ(tried, (QList<qint64>{1, 8}));
    EXPECT_EQ(numbers(kReceipt, QStringLiteral("HS")), (QList<double>{1, 7, 8}));
    EXPECT_EQ(claimsOfSeriesHS(), 3);
}

TEST_F(ChosenNumbersTest, AReceiptNumberTheClerkTypedIsStillRefused)
{
    hold(kReceipt, QStringLiteral("HS"), 1);
    finance::LedgerRow row;
    row.CARIREFNO = customer;
    row.EVRAKTARIHI = Today;
    row.EVRAKSERI = QStringLiteral("HS");
    row.EVRAKNO = 1;
    row.ALACAK = 25;
    try {
        finance::Receipts::save(t.tr(), finance::LedgerDocKind::TahsilatMakbuzu, row);
        FAIL() << "a typed number another terminal holds was taken";
    } catch (const core::DocumentNumberTaken& e) {
        EXPECT_EQ(e.message(),
                  QStringLiteral("HS-1 NOLU MAKBUZ VAR... LÜTFEN MAKBUZ NUMARASINI DEĞİŞTİRİNİZ"));
    }
    otherTr.commit();
    EXPECT_EQ(numbers(kReceipt, QStringLiteral("HS")), QList<double>{1});
}

TEST_F(ChosenNumbersTest, EveryDocumentOfADetailedCollectionPassesOverAHeldNumber)
{
    using finance::portfolio::Family;
    const HeldNumber held[] = {
        kReceipt,
        {"ChequeBordereau",
         QStringLiteral("CEKBORDRO"),
         QStringLiteral("EVRAKSERI"),
         QStringLiteral("EVRAKNO"),
         {{QStringLiteral("BRDTIPI"), finance::portfolio::kindTitle(Family::Cheque, 1)}}},
        {"NoteBordereau",
         QStringLiteral("SENETBORDRO"),
         QStringLiteral("EVRAKSERI"),
         QStringLiteral("EVRAKNO"),
         {{QStringLiteral("BRDTIPI"), finance::portfolio::kindTitle(Family::Note, 1)}}},
        {"TransferVoucher",
         QStringLiteral("DEKONT"),
         QStringLiteral("EVRAKSERI"),
         QStringLiteral("EVRAKNO"),
         {{QStringLiteral("EVRAKTIPI"), finance::LedgerKind::VirmanDekontu}}},
    };
    for (const HeldNumber& h : held)
        hold(h, finance::detailedSeries(), 1);

    finance::DetailedCollection c;
    c.cariRefNo = customer;
    c.workDate = Today;
    c.allocateInstalments = false;
    c.cash = db::Decimal(40);
    finance::Instrument cheque;
    cheque.VADTARIHI = QDate(2026, 8, 1);
    cheque.BANKA = QStringLiteral("ZİRAAT");
    cheque.NUMBER = QStringLiteral("100");
    cheque.TUTAR = db::Decimal(30);
    c.cheques << cheque;
    finance::Instrument note;
    note.VADTARIHI = QDate(2026, 9, 1);
    note.NUMBER = QStringLiteral("200");
    note.TUTAR = db::Decimal(20);
    c.notes << note;
    c.voucher << finance::DetailedVoucherLine{other_, db::Decimal(10), QStringLiteral("VİRMAN")};
    EXPECT_NO_THROW(finance::DetailedCollectionPosting(t.tr()).post(c));
    otherTr.commit();
    for (const HeldNumber& h : held)
        EXPECT_EQ(numbers(h, finance::detailedSeries()), (QList<double>{1, 2})) << h.name;
    EXPECT_TRUE(core::sharedDocumentNumbers(t.tr()).isEmpty());
}

// Terminals posting collections at sale into "HS" at once, each as a process of its own
// with its own attachment: every collection is stored under a number of its own and holds
// it once, none refused.
void ChosenNumbersTest::race(int processes, int each)
{
    other.detach();
    t.tr().commit();
    const QStringList args{t.path(), QString::number(customer), QString::number(each)};
    std::vector<std::unique_ptr<QProcess>> terminals;
    for (int i = 0; i < processes; ++i) {
        terminals.push_back(std::make_unique<QProcess>());
        terminals.back()->start(QStringLiteral(SALE_COLLECTOR_PATH), args);
    }
    for (const auto& p : terminals) {
        ASSERT_TRUE(p->waitForFinished(300000));
        const std::string errors = p->readAllStandardError().toStdString();
        EXPECT_EQ(p->exitCode(), 0) << errors;
        // No collection was refused: the program's number never reaches the clerk.
        EXPECT_EQ(QString::fromLocal8Bit(p->readAllStandardOutput()).trimmed(), QStringLiteral("0"))
            << errors;
    }
    const QList<double> stored = numbers(kReceipt, QStringLiteral("HS"));
    ASSERT_EQ(stored.size(), processes * each);
    for (int i = 1; i < stored.size(); ++i)
        EXPECT_LT(stored[i - 1], stored[i]) << "a number stored twice: " << stored[i];
    // Each collection holds its number exactly once.
    EXPECT_EQ(claimsOfSeriesHS(), processes * each);
    EXPECT_TRUE(core::sharedDocumentNumbers(t.tr()).isEmpty());
}

TEST_F(ChosenNumbersTest, TwoProcessesPostingIntoOneSeriesStoreEveryCollectionOnce)
{
    race(2, 40);
}

// With many terminals the series moves on by several numbers while one save tries a single
// one: a save that only counted up from the number it first read fell further behind with
// every try and ran out of tries.
TEST_F(ChosenNumbersTest, EightProcessesPostingIntoOneSeriesStoreEveryCollectionOnce)
{
    race(8, 60);
}
