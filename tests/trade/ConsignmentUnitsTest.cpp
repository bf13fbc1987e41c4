// A consignment slip has no serial window: an exit takes numbered units its warehouse holds, the
// oldest first, and is refused when the warehouse holds too few of them; a return brings back
// only what the customer holds out. Either refusal names the stock and leaves every row as it
// was.
#include "SerialStockFixture.h"
#include "support/RefusalText.h"

#include <gtest/gtest.h>

namespace {

class ConsignmentUnitsTest : public serial_test::SerialStockFixture
{
protected:
    void SetUp() override
    {
        SerialStockFixture::SetUp();
        core::resetSession();
        core::session().UserName = QStringLiteral("ADMIN"); // a logged-in session
    }
    void TearDown() override { core::resetSession(); }

    // The slips and the units they moved, as "kind key number issuer" rows.
    QStringList stored()
    {
        QStringList rows;
        for (const QVariantMap& r : db::Query::rows(
                 db.tr(), QStringLiteral("SELECT SERINO, DEPO, GEVRTIPI, CEVRTIPI FROM SERI "
                                         "ORDER BY REFNO")))
            rows << QStringLiteral("%1 %2 %3 %4")
                        .arg(r.value(QStringLiteral("SERINO")).toString(),
                             r.value(QStringLiteral("DEPO")).toString(),
                             r.value(QStringLiteral("GEVRTIPI")).toString(),
                             r.value(QStringLiteral("CEVRTIPI")).toString());
        rows << QStringLiteral("slips %1")
                    .arg(db::Query::scalar(db.tr(), QStringLiteral("SELECT COUNT(*) FROM KONSINYE"))
                             .toInt());
        return rows;
    }
};

} // namespace

// SN1 entered at MERKEZ and one more phone entered there waiting for its number: an exit of two
// is refused (one would go unnumbered), an exit of one takes SN1. Two phones back is refused
// (one is out), one comes back as SN1, and one more (none out) is refused.
TEST_F(ConsignmentUnitsTest, AnExitTakesNumberedUnitsAndAReturnWhatIsOut)
{
    enter(a, {QStringLiteral("SN1")});
    stock::DepoHrkPosting(db.tr(), false).save(slip(stock::DocKind::DepoGiris, 0, a, 1));
    const struct
    {
        const char* name;
        const char* tipi;
        int quantity;
        QString refusal; // empty: accepted
    } steps[] = {
        {"two out, one numbered", "Ç", 2,
         QStringLiteral("MERKEZ DEPOSUNDA TELEFON STOĞUNUN SERİ NUMARALI ÜRÜNLERİ YETMİYOR: "
                        "KONSİNYE ÇIKIŞININ 1 ÜRÜNÜ SERİ NUMARASIZ KALIR !!")},
        {"one out", "Ç", 1, QString()},
        {"two back, one out", "G", 2,
         QStringLiteral("TELEFON STOĞUNDAN ALICI CARİSİNE KONSİNYE ÇIKAN 1, GERİ GELEN 2 OLUR; "
                        "CARİNİN ELİNDE OLANDAN FAZLASI GERİ ALINAMAZ !!")},
        {"one back", "G", 1, QString()},
        {"one more back, none out", "G", 1,
         QStringLiteral("TELEFON STOĞUNDAN ALICI CARİSİNE KONSİNYE ÇIKAN 1, GERİ GELEN 2 OLUR; "
                        "CARİNİN ELİNDE OLANDAN FAZLASI GERİ ALINAMAZ !!")},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        const QStringList before = stored();
        EXPECT_EQ(refusalOf([&] {
                      consignment(db.tr(), QString::fromUtf8(step.tipi), a, step.quantity);
                  }),
                  step.refusal);
        if (!step.refusal.isEmpty()) {
            EXPECT_EQ(stored(), before);
        }
    }
    // SN1 went out on the slip and came back on the return.
    const QString depot = QString::number(a);
    EXPECT_EQ(stored(), (QStringList{QStringLiteral("SN1 %1 Depo Giriş Fişi Konsinye Stok Çıkış "
                                                    "Fişi")
                                         .arg(depot),
                                     QStringLiteral("SN1 %1 Konsinye Stok Giriş Fişi ").arg(depot),
                                     QStringLiteral("slips 2")}));
}
