// The bordereaux the year-end transfer writes for the cheques and notes it carries (marked as
// carried over; a cheque one in series "DVR", a note one without series and number) are
// neither saved again nor deleted by the bordereau posting: a delete would take the carried
// instrument, a save would post its amount a second time. A clerk's bordereau with the same
// series is an ordinary one, and its number is claimed.
#include "finance/CarryOverBordereau.h"
#include "PortfolioBuilders.h"
#include "db/DbError.h"
#include "support/TempDatabase.h"

#include <gtest/gtest.h>

using namespace finance::portfolio;

namespace {

const QDate Day(2027, 1, 1);

struct CarryOverCase
{
    Family family;
    const char* series; // as the transfer writes it
    QVariant number;
};

void PrintTo(const CarryOverCase& c, std::ostream* os)
{
    *os << (c.family == Family::Cheque ? "Cheque" : "Note");
}

class CarryOverBordereauTest : public ::testing::TestWithParam<CarryOverCase>
{
protected:
    TempDatabase t;
    int account = fin::cari(t.tr(), QStringLiteral("MÜŞTERİ A.Ş."));

    // The rows the transfer writes: the instrument, its bordereau and the movement.
    int carriedBordereau()
    {
        const Tables& tb = tables(GetParam().family);
        const int instrument = static_cast<int>(db::nextKey(t.tr(), tb.instrument));
        db::Query::run(t.tr(),
                       QStringLiteral("insert into %1 (REFNO, %2, TUTAR, POZISYON, CARIREFNO) "
                                      "values (:R, 'A1', 250, 'Portföyde', :C)")
                           .arg(tb.instrument, tb.number),
                       {{"R", instrument}, {"C", account}});
        const int header = static_cast<int>(db::nextKey(t.tr(), tb.header));
        db::Query::run(
            t.tr(),
            QStringLiteral("insert into %1 (REFNO, TARIH, EVRAKSERI, EVRAKNO, CARIREFNO, "
                           "BRDTIPI, DEVIR) values (:R, :T, :S, :N, :C, :K, 1)")
                .arg(tb.header),
            {{"R", header},
             {"T", Day},
             {"S", GetParam().series ? QVariant(QString::fromUtf8(GetParam().series)) : QVariant()},
             {"N", GetParam().number},
             {"C", account},
             {"K", kindTitle(GetParam().family, 1)}});
        db::Query::run(
            t.tr(),
            QStringLiteral("insert into %1 (REFNO, BORDROREFNO, %2, BRDTARIH, YON) values "
                           "(gen_id(%1_REFGEN, 1), :B, :I, :T, 'G')")
                .arg(tb.movement, tb.instrumentKey),
            {{"B", header}, {"I", instrument}, {"T", Day}});
        t.tr().commit(); // stored, as the transfer's commit leaves it
        return header;
    }
    int count(const QString& table)
    {
        return db::Query::scalar(t.tr(), QStringLiteral("select count(*) from ") + table).toInt();
    }
};

TEST_P(CarryOverBordereauTest, IsNeitherSavedAgainNorDeleted)
{
    const int header = carriedBordereau();
    const Tables& tb = tables(GetParam().family);
    EXPECT_TRUE(finance::carryover::isCarryOverBordereau(t.tr(), GetParam().family, header));

    finance::BordereauPosting posting(t.tr(), GetParam().family);
    try {
        posting.remove(header);
        FAIL() << "deleted";
    } catch (const core::RefusalError& r) {
        EXPECT_EQ(r.message(), finance::carryover::carryOverRefusalMessage());
    }
    const std::optional<finance::Bordereau> loaded = posting.load(header);
    ASSERT_TRUE(loaded.has_value());
    try {
        posting.save(*loaded);
        FAIL() << "saved again";
    } catch (const core::RefusalError& r) {
        EXPECT_EQ(r.message(), finance::carryover::carryOverRefusalMessage());
    }
    EXPECT_EQ(count(tb.instrument), 1);
    EXPECT_EQ(count(tb.header), 1);
    EXPECT_EQ(count(tb.movement), 1);
    EXPECT_EQ(count(QStringLiteral("CARIHAREKET")), 0);
}

INSTANTIATE_TEST_SUITE_P(Families, CarryOverBordereauTest,
                         ::testing::Values(CarryOverCase{Family::Cheque, "DVR", QVariant(1)},
                                           CarryOverCase{Family::Note, nullptr, QVariant()}),
                         [](const ::testing::TestParamInfo<CarryOverCase>& info) {
                             return std::string(info.param.family == Family::Cheque ? "Cheque"
                                                                                    : "Note");
                         });

// A clerk's bordereau that looks like a carried one (a cheque one "DVR" 5, a note one without
// series and number) saves, is edited and deleted as any other; the cheque one's number is
// taken once.
TEST_P(CarryOverBordereauTest, AClerksBordereauOfTheSameSeriesIsOrdinary)
{
    const Family family = GetParam().family;
    const QVariant number = family == Family::Cheque ? QVariant(5) : QVariant();
    const auto typed = [&](const QString& no) {
        finance::Bordereau b = pf::bordereau(family, 1, account, Day);
        b.header.EVRAKSERI = GetParam().series ? QString::fromUtf8(GetParam().series) : QString();
        b.header.EVRAKNO = number;
        pf::typed(b, pf::instrument(no, 100, Day.addMonths(2)));
        return b;
    };
    finance::BordereauPosting posting(t.tr(), family);
    const int key = posting.save(typed(QStringLiteral("K1")));
    EXPECT_FALSE(finance::carryover::isCarryOverBordereau(t.tr(), family, key));

    finance::Bordereau edited = *posting.load(key);
    edited.lines[0].data.TUTAR = db::Decimal(150);
    EXPECT_NO_THROW(posting.save(edited));
    EXPECT_EQ(db::Decimal::fromVariant(
                  db::Query::scalar(t.tr(), QStringLiteral("select sum(ALACAK) from CARIHAREKET"))),
              db::Decimal(150));

    if (family == Family::Cheque) {
        try {
            posting.save(typed(QStringLiteral("K2")));
            FAIL() << "a second DVR-5 was saved";
        } catch (const db::DbError& e) {
            EXPECT_EQ(e.message(), QStringLiteral("DVR-5 NOLU BORDRO VAR... LÜTFEN BORDRO "
                                                  "NUMARASINI DEĞİŞTİRİNİZ"));
        }
        EXPECT_EQ(count(tables(family).header), 1);
    }
    EXPECT_NO_THROW(posting.remove(key));
    EXPECT_EQ(count(tables(family).header), 0);
}

// Bordereaux stored before the mark existed are marked by the update: those the transfer
// wrote (by their series and number) as carried over, every other one as ordinary.
TEST(CarryOverMark, StoredBordereauxAreMarkedByWhatTheTransferWrote)
{
    TempDatabase t;
    db::Query::run(t.tr(), QStringLiteral("insert into CARI (REFNO, UNVANI) values (1, 'ALICI')"));
    const auto header = [&](const QString& table, int key, const QVariant& series,
                            const QVariant& number) {
        db::Query::run(
            t.tr(),
            QStringLiteral("insert into %1 (REFNO, TARIH, EVRAKSERI, EVRAKNO, CARIREFNO) "
                           "values (:R, :T, :S, :N, 1)")
                .arg(table),
            {{"R", key}, {"T", Day}, {"S", series}, {"N", number}});
    };
    header(QStringLiteral("CEKBORDRO"), 1, QStringLiteral("DVR"), 1);
    header(QStringLiteral("CEKBORDRO"), 2, QStringLiteral("A"), 1);
    header(QStringLiteral("CEKBORDRO"), 3, QVariant(), QVariant());
    header(QStringLiteral("SENETBORDRO"), 1, QVariant(), QVariant());
    header(QStringLiteral("SENETBORDRO"), 2, QVariant(), 3);
    header(QStringLiteral("SENETBORDRO"), 3, QStringLiteral("DVR"), QVariant());

    EXPECT_EQ(finance::carryover::markStoredCarryOvers(t.tr()), 2);
    for (const auto& [family, carried] : QList<std::pair<Family, QList<bool>>>{
             {Family::Cheque, {true, false, false}}, {Family::Note, {true, false, false}}})
        for (int key = 1; key <= 3; ++key) {
            SCOPED_TRACE(key);
            EXPECT_EQ(finance::carryover::isCarryOverBordereau(t.tr(), family, key),
                      carried[key - 1]);
        }
    EXPECT_EQ(db::Query::scalar(t.tr(), QStringLiteral("select count(*) from CEKBORDRO where DEVIR "
                                                       "is null"))
                  .toInt(),
              0);
    // A second run finds nothing left to mark.
    EXPECT_EQ(finance::carryover::markStoredCarryOvers(t.tr()), 0);
}

} // namespace
