// Serial-numbered units lent on consignment have left the warehouse: the year-end transfer
// carries the warehouse's balance before the slip, the slip with its lines (so on hand is what it
// was), the numbers still in stock there and the ones out as issued by the slip.
#include "admin/YearEndFixture.h"
#include "stock/DepoHrkPosting.h"
#include "stock/StockKinds.h"
#include "trade/Consignment.h"

namespace {

class YearEndSerialsTest : public YearEndFixture
{
};

} // namespace

// Two of three units are out on consignment: the new period has one on hand, the one left in
// stock, and the two out as issued by their slip (carried under its own key with its lines),
// entered by the carry-over document as the slip's delete gives them back to stock.
TEST_F(YearEndSerialsTest, UnitsOnConsignmentAreCarriedOutNotInStock)
{
    const int depot = add(QStringLiteral("DEPO"), {{"DEPOADI", QStringLiteral("MERKEZ")}});
    const int phone =
        add(QStringLiteral("STOK"), {{"STOKADI", QStringLiteral("TELEFON")}, {"SERITAKIP", 1}});
    const int customer = add(QStringLiteral("CARI"), {{"UNVANI", QStringLiteral("ALICI")}});

    stock::DepoHrkDocument entry;
    entry.kind = stock::DocKind::DepoGiris;
    entry.header.EVRAKSERI = QStringLiteral("A");
    entry.header.EVRAKNO = 1;
    entry.header.EVRAKTARIHI = QDate(2011, 1, 10);
    entry.header.HEDEFDEPO = depot;
    stock::DepoHrkLine line;
    line.STOKREFNO = phone;
    line.MIKTAR = 3;
    line.BFIYAT = 10;
    entry.lines = {line};
    const int entered = stock::DepoHrkPosting(src(), false).save(entry);
    for (const char* number : {"SN1", "SN2", "SN3"})
        add(QStringLiteral("SERI"), {{"STOKREFNO", phone},
                                     {"SERINO", QString::fromLatin1(number)},
                                     {"GEVRTIPI", stockkind::depoGiris()},
                                     {"GEVRREFNO", entered},
                                     {"DEPO", depot}});

    trade::ConsignmentSlip lent;
    lent.TARIH = QDate(2011, 1, 12);
    lent.EVRSERI = QStringLiteral("K");
    lent.EVRNO = 1;
    lent.TIPI = QStringLiteral("Ç");
    lent.KAYNAKDEPO = depot;
    lent.CARIREFNO = customer;
    const int slip = trade::Consignment::save(src(), lent, {{phone, 2}});

    transfer(defaults());
    DirectDatabase target(newPeriodPath());
    EXPECT_DOUBLE_EQ(db::Query::scalar(target.tr,
                                       QStringLiteral("select sum(iif(KABULDEPO = :D, MIKTAR, "
                                                      "-MIKTAR)) from STKHAREKET where STOKREFNO "
                                                      "= :S and (KABULDEPO = :D or VERENDEPO = "
                                                      ":D)"),
                                       {{QStringLiteral("S"), phone}, {QStringLiteral("D"), depot}})
                         .toDouble(),
                     1);
    QStringList carried;
    for (const QVariantMap& r : db::Query::rows(
             target.tr,
             QStringLiteral("select SERINO, GEVRREFNO, CEVRTIPI, CEVRREFNO from SERI where "
                            "STOKREFNO = :S and DEPO = :D order by SERINO"),
             {{QStringLiteral("S"), phone}, {QStringLiteral("D"), depot}}))
        carried << r.value(QStringLiteral("SERINO")).toString() +
                       (r.value(QStringLiteral("CEVRREFNO")).isNull()
                            ? QStringLiteral(" in stock")
                            : QStringLiteral(" out by %1 %2, entered %3")
                                  .arg(r.value(QStringLiteral("CEVRTIPI")).toString())
                                  .arg(r.value(QStringLiteral("CEVRREFNO")).toInt() == slip
                                           ? QStringLiteral("its slip")
                                           : QStringLiteral("another"))
                                  .arg(r.value(QStringLiteral("GEVRREFNO")).isNull()
                                           ? QStringLiteral("nowhere")
                                           : QStringLiteral("by a document")));
    const QString out = QStringLiteral(" out by ") + stockkind::konsinyeCikis() +
                        QStringLiteral(" its slip, entered by a document");
    EXPECT_EQ(carried, (QStringList{QStringLiteral("SN1") + out, QStringLiteral("SN2") + out,
                                    QStringLiteral("SN3 in stock")}));
}
