// A firm's period database from before transfers kept a record of the goods they carried with
// their numbers not typed yet: the update adds the record and rebuilds it from what the
// warehouses show, so the firm's serial-tracked stock agrees at every warehouse again.
#include "UpdaterFixture.h"

#include "stock/StockKinds.h"
#include "support/SerialInvariant.h"
#include "updater/update/ComparerStructureUpdate.h"
#include "updater/update/UpdateProcedure.h"

using updater::ComparerStructureUpdate;
using updater::UpdateOutcome;
using updater::UpdateProcedure;

namespace {

class TransferRecordUpdateTest : public UpdaterFixture
{
};

} // namespace

// A warehouse entry of two phones at A waits for their numbers; a transfer took both to B.
TEST_F(TransferRecordUpdateTest, AFirmsTransfersTakeTheRecordOfWhatTheyCarried)
{
    const QString period2011 = paths().periodDatabase(demoCompany(), period());
    {
        DirectDatabase firm(period2011);
        db::Query::run(firm.tr, QStringLiteral("drop table SEVKSERI"));
        db::Query::run(firm.tr, QStringLiteral("drop generator SEVKSERI_REFGEN"));
        firm.tr.commit();
        for (const char* sql :
             {"insert into DEPO (REFNO, DEPOADI) values (9001, 'MERKEZ')",
              "insert into DEPO (REFNO, DEPOADI) values (9002, 'ŞUBE')",
              "insert into STOK (REFNO, STOKADI, SERITAKIP) values (9101, 'TELEFON', 1)",
              "insert into DEPOHRK (REFNO, EVRAKSERI, EVRAKNO, EVRAKTARIHI, TIPI, HEDEFDEPO) "
              "values (9201, 'A', 1, '2011-03-01', 'G', 9001)",
              "insert into DEPOHRK (REFNO, EVRAKSERI, EVRAKNO, EVRAKTARIHI, TIPI, KAYNAKDEPO, "
              "HEDEFDEPO) values (9202, 'A', 2, '2011-03-02', 'S', 9001, 9002)"})
            db::Query::run(firm.tr, QString::fromUtf8(sql));
        const QString line =
            QStringLiteral("insert into STKHAREKET (REFNO, TIPI, EVRAKTIPI, KABULDEPO, VERENDEPO, "
                           "STOKREFNO, MIKTAR, EVRAKREFNO, EVRAKTARIHI) values (:R, :T, :K, :TO, "
                           ":FROM, 9101, 2, :DOC, '2011-03-01')");
        db::Query::run(firm.tr, line,
                       {{QStringLiteral("R"), 9301},
                        {QStringLiteral("T"), stockkind::in()},
                        {QStringLiteral("K"), stockkind::depoGiris()},
                        {QStringLiteral("TO"), 9001},
                        {QStringLiteral("FROM"), QVariant()},
                        {QStringLiteral("DOC"), 9201}});
        db::Query::run(firm.tr, line,
                       {{QStringLiteral("R"), 9302},
                        {QStringLiteral("T"), stockkind::transfer()},
                        {QStringLiteral("K"), stockkind::depoSevk()},
                        {QStringLiteral("TO"), 9002},
                        {QStringLiteral("FROM"), 9001},
                        {QStringLiteral("DOC"), 9202}});
        firm.tr.commit();
    }
    fillPackage();
    ComparerStructureUpdate comparison;

    const UpdateOutcome outcome =
        UpdateProcedure(comparison, recorded_.sink).run(root(), package());

    const std::string log = recorded_.log.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(outcome.clean()) << outcome.failedDatabases.join(QLatin1Char('\n')).toStdString()
                                 << "\n"
                                 << log;
    EXPECT_TRUE(recorded_.log.contains(
        QStringLiteral("Numarası girilmeden taşınan ürünleri kaydedilen sevk satırı : 1")))
        << log;
    DirectDatabase firm(period2011);
    const QList<QVariantMap> rows = db::Query::rows(
        firm.tr, QStringLiteral("select SEVKREFNO, STOKREFNO, EVRAKTIPI, EVRAKREFNO, ADET from "
                                "SEVKSERI"));
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].value(QStringLiteral("SEVKREFNO")).toInt(), 9202);
    EXPECT_EQ(rows[0].value(QStringLiteral("STOKREFNO")).toInt(), 9101);
    EXPECT_EQ(rows[0].value(QStringLiteral("EVRAKTIPI")).toString(), stockkind::depoGiris());
    EXPECT_EQ(rows[0].value(QStringLiteral("EVRAKREFNO")).toInt(), 9201);
    EXPECT_EQ(rows[0].value(QStringLiteral("ADET")).toInt(), 2);
    EXPECT_EQ(serial_invariant::awaitingViolations(firm.tr), QStringList());
}
