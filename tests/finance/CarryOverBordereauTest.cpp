// The bordereaux the year-end transfer writes for the cheques and notes it carries (a cheque
// one in series "DVR", a note one without series and number) are neither saved again nor
// deleted by the bordereau posting: a delete would take the carried instrument, a save would
// post its amount a second time.
#include "finance/CarryOverBordereau.h"
#include "PortfolioBuilders.h"
#include "support/TempDatabase.h"

#include <gtest/gtest.h>

using namespace portfolio;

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
        const int instrument = static_cast<int>(nextKey(t.tr(), tb.instrument));
        Query::run(t.tr(),
                   QStringLiteral("insert into %1 (REFNO, %2, TUTAR, POZISYON, CARIREFNO) "
                                  "values (:R, 'A1', 250, 'Portföyde', :C)")
                       .arg(tb.instrument, tb.number),
                   {{"R", instrument}, {"C", account}});
        const int header = static_cast<int>(nextKey(t.tr(), tb.header));
        Query::run(
            t.tr(),
            QStringLiteral("insert into %1 (REFNO, TARIH, EVRAKSERI, EVRAKNO, CARIREFNO, "
                           "BRDTIPI) values (:R, :T, :S, :N, :C, :K)")
                .arg(tb.header),
            {{"R", header},
             {"T", Day},
             {"S", GetParam().series ? QVariant(QString::fromUtf8(GetParam().series)) : QVariant()},
             {"N", GetParam().number},
             {"C", account},
             {"K", kindTitle(GetParam().family, 1)}});
        Query::run(t.tr(),
                   QStringLiteral("insert into %1 (REFNO, BORDROREFNO, %2, BRDTARIH, YON) values "
                                  "(gen_id(%1_REFGEN, 1), :B, :I, :T, 'G')")
                       .arg(tb.movement, tb.instrumentKey),
                   {{"B", header}, {"I", instrument}, {"T", Day}});
        t.tr().commit(); // stored, as the transfer's commit leaves it
        return header;
    }
    int count(const QString& table)
    {
        return Query::scalar(t.tr(), QStringLiteral("select count(*) from ") + table).toInt();
    }
};

TEST_P(CarryOverBordereauTest, IsNeitherSavedAgainNorDeleted)
{
    const int header = carriedBordereau();
    const Tables& tb = tables(GetParam().family);
    EXPECT_TRUE(carryover::isCarryOverBordereau(t.tr(), GetParam().family, header));

    BordereauPosting posting(t.tr(), GetParam().family);
    try {
        posting.remove(header);
        FAIL() << "deleted";
    } catch (const BordereauRefusal& r) {
        EXPECT_EQ(r.message(), carryover::carryOverRefusalMessage());
    }
    const std::optional<Bordereau> loaded = posting.load(header);
    ASSERT_TRUE(loaded.has_value());
    try {
        posting.save(*loaded);
        FAIL() << "saved again";
    } catch (const BordereauRefusal& r) {
        EXPECT_EQ(r.message(), carryover::carryOverRefusalMessage());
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

// An ordinary bordereau is not taken for a carry-over one.
TEST(CarryOverHeader, OnlyTheTransfersSeriesOrAnUnnumberedNote)
{
    EXPECT_TRUE(carryover::isCarryOverHeader(Family::Cheque, QStringLiteral("DVR"), 1));
    EXPECT_FALSE(carryover::isCarryOverHeader(Family::Cheque, QStringLiteral("A"), 1));
    EXPECT_FALSE(carryover::isCarryOverHeader(Family::Cheque, QString(), QVariant()));
    EXPECT_TRUE(carryover::isCarryOverHeader(Family::Note, QString(), QVariant()));
    EXPECT_FALSE(carryover::isCarryOverHeader(Family::Note, QString(), 3));
    EXPECT_FALSE(carryover::isCarryOverHeader(Family::Note, QStringLiteral("DVR"), QVariant()));
}

} // namespace
