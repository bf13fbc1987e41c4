// A firm's period database from before transfers kept a record of the goods they carried with
// their numbers not typed yet: the update adds the record and rebuilds it from what the
// warehouses show, so the firm's serial-tracked stock agrees at every warehouse again.
#include "UpdaterFixture.h"

#include "stock/SerialKind.h"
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
        // The block closes this connection before the update starts; a period that somebody still
        // has open is skipped and listed as failed.
        DirectDatabase firm(period2011);
        // Table and generator go together, which gives the period the structure it had before the
        // record existed. The commit ends the structure change before rows are written.
        db::Query::run(firm.tr, QStringLiteral("drop table SEVKSERI"));
        db::Query::run(firm.tr, QStringLiteral("drop generator SEVKSERI_REFGEN"));
        firm.tr.commit();
        // Warehouses 9001 and 9002, the serial-tracked item 9101, and two documents: 9201 brings
        // goods into 9001, 9202 moves them from 9001 to 9002. The texts hold Turkish letters as
        // UTF-8 bytes, hence fromUtf8 below.
        for (const char* sql :
             {"insert into DEPO (REFNO, DEPOADI) values (9001, 'MERKEZ')",
              "insert into DEPO (REFNO, DEPOADI) values (9002, 'ŞUBE')",
              "insert into STOK (REFNO, STOKADI, SERITAKIP) values (9101, 'TELEFON', 1)",
              "insert into DEPOHRK (REFNO, EVRAKSERI, EVRAKNO, EVRAKTARIHI, TIPI, HEDEFDEPO) "
              "values (9201, 'A', 1, '2011-03-01', 'G', 9001)",
              "insert into DEPOHRK (REFNO, EVRAKSERI, EVRAKNO, EVRAKTARIHI, TIPI, KAYNAKDEPO, "
              "HEDEFDEPO) values (9202, 'A', 2, '2011-03-02', 'S', 9001, 9002)"})
            db::Query::run(firm.tr, QString::fromUtf8(sql));
        // Both stock lines use this statement, so item 9101 and the quantity 2 are the same for
        // the entry and the transfer.
        const QString line =
            QStringLiteral("insert into STKHAREKET (REFNO, TIPI, EVRAKTIPI, KABULDEPO, VERENDEPO, "
                           "STOKREFNO, MIKTAR, EVRAKREFNO, EVRAKTARIHI) values (:R, :T, :K, :TO, "
                           ":FROM, 9101, 2, :DOC, '2011-03-01')");
        // The entry comes from no warehouse, so its source is null. No SERI row is inserted
        // anywhere in this test, which leaves both units of document 9201 without numbers.
        db::Query::run(firm.tr, line,
                       {{QStringLiteral("R"), 9301},
                        {QStringLiteral("T"), stockkind::in()},
                        {QStringLiteral("K"), stockkind::depoGiris()},
                        {QStringLiteral("TO"), 9001},
                        {QStringLiteral("FROM"), QVariant()},
                        {QStringLiteral("DOC"), 9201}});
        // The transfer takes the full quantity: 9001 had 2 and ends with 0, 9002 ends with 2, and
        // the two units still wait for the numbers of entry 9201.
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
    // The real comparison is needed here, since the dropped table has to be created before it can
    // be filled.
    ComparerStructureUpdate comparison;

    const UpdateOutcome outcome =
        UpdateProcedure(comparison, recorded_.sink).run(root(), package());

    // Joined once so that a failing check can print all that the update said.
    const std::string log = recorded_.log.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(outcome.clean()) << outcome.failedDatabases.join(QLatin1Char('\n')).toStdString()
                                 << "\n"
                                 << log;
    // The count is of transfer lines, not of units: one line carrying two phones gives 1.
    EXPECT_TRUE(recorded_.log.contains(
        QStringLiteral("Numarası girilmeden taşınan ürünleri kaydedilen sevk satırı : 1")))
        << log;
    // A new connection, opened after the run, sees what the update stored.
    DirectDatabase firm(period2011);
    const QList<QVariantMap> rows = db::Query::rows(
        firm.tr, QStringLiteral("select SEVKREFNO, STOKREFNO, EVRAKTIPI, EVRAKREFNO, ADET from "
                                "SEVKSERI"));
    // Stops the test here if the count differs, because the checks below index rows[0].
    ASSERT_EQ(rows.size(), 1);
    // The record leads from the transfer back to the entry: transfer 9202 carried 2 units of item
    // 9101 whose numbers are still owed by entry document 9201.
    EXPECT_EQ(rows[0].value(QStringLiteral("SEVKREFNO")).toInt(), 9202);
    EXPECT_EQ(rows[0].value(QStringLiteral("STOKREFNO")).toInt(), 9101);
    EXPECT_EQ(rows[0].value(QStringLiteral("EVRAKTIPI")).toString(), stockkind::depoGiris());
    EXPECT_EQ(rows[0].value(QStringLiteral("EVRAKREFNO")).toInt(), 9201);
    EXPECT_EQ(rows[0].value(QStringLiteral("ADET")).toInt(), 2);
    // An empty list means that the rebuilt record explains the units awaiting numbers at both
    // warehouses.
    EXPECT_EQ(serial_invariant::awaitingViolations(firm.tr), QStringList());
}

// Phones SN1 and SN2 entered at A, both sent to B one by one, SN1 then taken on to C: the update
// records for each transfer the unit it moved, SN1 for the first and the one to C, so that every
// recorded unit is at its transfer's target or went on from there.
TEST_F(TransferRecordUpdateTest, AFirmsTransfersTakeTheRecordOfTheUnitsTheyMoved)
{
    const QString period2011 = paths().periodDatabase(demoCompany(), period());
    // The SERI rows below name the document that brought a unit in by kind and number, so the kind
    // must be spelled as the program itself spells it.
    const QString entry = serial::kindText(serial::Kind::Entry);
    {
        DirectDatabase firm(period2011);
        // Here the record of numbered units is taken away, while SEVKSERI stays; the update has to
        // rebuild SEVKSERINO from the units' present places.
        db::Query::run(firm.tr, QStringLiteral("drop table SEVKSERINO"));
        db::Query::run(firm.tr, QStringLiteral("drop generator SEVKSERINO_REFGEN"));
        firm.tr.commit();
        // A chain of three warehouses: 9201 enters goods at 9001, 9202 and 9203 both go from 9001
        // to 9002, and 9204 goes on from 9002 to 9003.
        for (const char* sql :
             {"insert into DEPO (REFNO, DEPOADI) values (9001, 'MERKEZ')",
              "insert into DEPO (REFNO, DEPOADI) values (9002, 'ŞUBE')",
              "insert into DEPO (REFNO, DEPOADI) values (9003, 'DEPO')",
              "insert into STOK (REFNO, STOKADI, SERITAKIP) values (9101, 'TELEFON', 1)",
              "insert into DEPOHRK (REFNO, EVRAKSERI, EVRAKNO, EVRAKTARIHI, TIPI, HEDEFDEPO) "
              "values (9201, 'A', 1, '2011-03-01', 'G', 9001)",
              "insert into DEPOHRK (REFNO, EVRAKSERI, EVRAKNO, EVRAKTARIHI, TIPI, KAYNAKDEPO, "
              "HEDEFDEPO) values (9202, 'A', 2, '2011-03-02', 'S', 9001, 9002)",
              "insert into DEPOHRK (REFNO, EVRAKSERI, EVRAKNO, EVRAKTARIHI, TIPI, KAYNAKDEPO, "
              "HEDEFDEPO) values (9203, 'A', 3, '2011-03-03', 'S', 9001, 9002)",
              "insert into DEPOHRK (REFNO, EVRAKSERI, EVRAKNO, EVRAKTARIHI, TIPI, KAYNAKDEPO, "
              "HEDEFDEPO) values (9204, 'A', 4, '2011-03-04', 'S', 9002, 9003)"})
            db::Query::run(firm.tr, QString::fromUtf8(sql));
        // Unlike the test above, the quantity is a parameter: the entry brings 2, each transfer
        // carries 1.
        const QString line =
            QStringLiteral("insert into STKHAREKET (REFNO, TIPI, EVRAKTIPI, KABULDEPO, VERENDEPO, "
                           "STOKREFNO, MIKTAR, EVRAKREFNO, EVRAKTARIHI) values (:R, :T, :K, :TO, "
                           ":FROM, 9101, :Q, :DOC, '2011-03-01')");
        db::Query::run(firm.tr, line,
                       {{QStringLiteral("R"), 9301},
                        {QStringLiteral("T"), stockkind::in()},
                        {QStringLiteral("K"), stockkind::depoGiris()},
                        {QStringLiteral("TO"), 9001},
                        {QStringLiteral("FROM"), QVariant()},
                        {QStringLiteral("Q"), 2},
                        {QStringLiteral("DOC"), 9201}});
        const int moves[][3] = {{9202, 9001, 9002}, {9203, 9001, 9002}, {9204, 9002, 9003}};
        for (const auto& m : moves)
            db::Query::run(firm.tr, line,
                           {{QStringLiteral("R"), m[0] + 100},
                            {QStringLiteral("T"), stockkind::transfer()},
                            {QStringLiteral("K"), stockkind::depoSevk()},
                            {QStringLiteral("TO"), m[2]},
                            {QStringLiteral("FROM"), m[1]},
                            {QStringLiteral("Q"), 1},
                            {QStringLiteral("DOC"), m[0]}});
        // DEPO is where the unit stands now, after all its moves. Both units name entry 9201 as
        // their origin, and nothing inserted here says which transfer moved which unit; the update
        // has to work that out.
        const QString unit =
            QStringLiteral("insert into SERI (REFNO, STOKREFNO, SERINO, GEVRTIPI, GEVRREFNO, DEPO) "
                           "values (:R, 9101, :N, :K, 9201, :D)");
        // SN1 stands at 9003. The one transfer into 9003 is 9204, and it starts from 9002, so SN1
        // must also have come through 9202 or 9203.
        db::Query::run(firm.tr, unit,
                       {{QStringLiteral("R"), 9401},
                        {QStringLiteral("N"), QStringLiteral("SN1")},
                        {QStringLiteral("K"), entry},
                        {QStringLiteral("D"), 9003}});
        // SN2 stands at 9002, so a single transfer from 9001 accounts for it.
        db::Query::run(firm.tr, unit,
                       {{QStringLiteral("R"), 9402},
                        {QStringLiteral("N"), QStringLiteral("SN2")},
                        {QStringLiteral("K"), entry},
                        {QStringLiteral("D"), 9002}});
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
    // Three moves of one unit each: SN1 twice and SN2 once.
    EXPECT_TRUE(recorded_.log.contains(
        QStringLiteral("Sevkle taşındığı kaydedilen seri numaralı ürün : 3")))
        << log;
    DirectDatabase firm(period2011);
    // Grouping by transfer lets one comparison show a missing unit, a surplus one and a unit put
    // on the wrong transfer.
    QMap<int, QList<int>> moved; // transfer -> its units
    for (const QVariantMap& r : db::Query::rows(
             firm.tr, QStringLiteral("select SEVKREFNO, STOKREFNO, SERIREFNO from SEVKSERINO "
                                     "order by REFNO"))) {
        EXPECT_EQ(r.value(QStringLiteral("STOKREFNO")).toInt(), 9101);
        moved[r.value(QStringLiteral("SEVKREFNO")).toInt()]
            << r.value(QStringLiteral("SERIREFNO")).toInt();
    }
    // 9202 and 9203 are alike in route and quantity, so the expected order settles the tie: the
    // earlier transfer gets SN1 (9401), the later one SN2 (9402), and 9204 gets SN1 again.
    EXPECT_EQ(moved, (QMap<int, QList<int>>{{9202, {9401}}, {9203, {9402}}, {9204, {9401}}}));
    EXPECT_EQ(serial_invariant::awaitingViolations(firm.tr), QStringList());
}
