// The year-end transfer: an old period holding every kind of open item is carried into a
// fresh new period, and the new period opens with the old period's closing figures, computed
// here by plain SQL on the old period. A run that fails late leaves the new period as it was.
#include "admin/YearEndDatabases.h"
#include "admin/YearEndFixture.h"
#include "admin/ui/DevirUn.h"
#include "db/Database.h"
#include "db/DbError.h"
#include "finance/LedgerKinds.h"
#include "stock/SerialKind.h"
#include "stock/StockCost.h"
#include "stock/StockOnHand.h"
#include "support/ExactRational.h"
#include "support/RefusalText.h"
#include "support/SerialInvariant.h"
#include "support/TempDatabase.h"
#include "trade/Consignment.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>

namespace {

using Rows = QList<QVariantMap>;

const QDate Feb1(2011, 2, 1);
const QDate Mar1(2011, 3, 1);
const QDate Apr1(2011, 4, 1);
const QDate Dec31(2011, 12, 31);
const QString G = QStringLiteral("G");
const QString C = QStringLiteral("Ç");
const QString S = QStringLiteral("S");
const QString Purchase = QStringLiteral("Alış Faturası");
const QString Sale = QStringLiteral("Satış Faturası");
const QString Transfer = QStringLiteral("Depo Sevk Fişi");
constexpr int Tl = 1; // the first-run currencies: TL, USD, EUR
constexpr int Usd = 2;
constexpr int Eur = 3;

// A number as the comparisons write it: up to four decimals, no trailing zeros.
QString num(double v)
{
    QString text = QString::number(v, 'f', 4);
    while (text.endsWith(QLatin1Char('0')))
        text.chop(1);
    if (text.endsWith(QLatin1Char('.')))
        text.chop(1);
    return text == QStringLiteral("-0") ? QStringLiteral("0") : text;
}

// Rows of a statement as "a|b|c" texts, in the order given, for comparing two databases.
QStringList texts(db::Transaction& tr, const QString& sql)
{
    QStringList out;
    db::Query q(tr, sql);
    q.exec();
    while (q.next()) {
        QStringList cells;
        for (int i = 0; i < q.columnCount(); ++i) {
            const QVariant v = q.value(i);
            cells << (v.typeId() == QMetaType::Double ? num(v.toDouble()) : v.toString());
        }
        out << cells.join(QLatin1Char('|'));
    }
    return out;
}

class YearEndTransferTest : public YearEndFixture
{
protected:
    // An old period with every kind of open item.
    void seedEveryKind()
    {
        d1 = add("DEPO", {{"DEPOADI", QStringLiteral("MERKEZ")}});
        d2 = add("DEPO", {{"DEPOADI", QStringLiteral("ŞUBE")}});
        c1 = add("CARI", {{"UNVANI", QStringLiteral("BORÇLU")}, {"TIPREFNO", 1}});
        c2 = add("CARI", {{"UNVANI", QStringLiteral("ALACAKLI")}, {"TIPREFNO", 1}});
        c3 = add("CARI", {{"UNVANI", QStringLiteral("KAPANMIŞ")}, {"TIPREFNO", 1}});
        c4 = add("CARI", {{"UNVANI", QStringLiteral("DÖVİZLİ")}, {"TIPREFNO", 1}});
        db::Query::run(src(), "insert into CARIEK (CARIREFNO, UNVAN) values (:C, :U)",
                       {{"C", c1}, {"U", QStringLiteral("BORÇLU TİCARET A.Ş.")}});

        a = add("STOK", {{"STOKADI", QStringLiteral("A VİDA")}, {"GARANTI", 2}});
        b = add("STOK", {{"STOKADI", QStringLiteral("B SOMUN")}});
        idle = add("STOK", {{"STOKADI", QStringLiteral("C ESKİ")}});
        serial = add("STOK", {{"STOKADI", QStringLiteral("D SERİLİ")}, {"SERITAKIP", 1}});
        serialOnly = add("STOK", {{"STOKADI", QStringLiteral("E SERİ")}, {"SERITAKIP", 1}});
        owed = add("STOK", {{"STOKADI", QStringLiteral("F BORÇ")}});
        material = add("STOK", {{"STOKADI", QStringLiteral("G HAMMADDE")}});
        add("SFIYAT", {{"STOKREFNO", a}, {"SF1", 12.5}, {"DVZREFNO", Tl}});
        add("SFIYAT", {{"STOKREFNO", idle}, {"SF1", 3.0}, {"DVZREFNO", Tl}});
        const int recipe = add("URUN", {{"STOKREFNO", a}, {"URETIMMIKTARI", 1}});
        add("HAMMADDE",
            {{"URUNREFNO", recipe}, {"KALEMSTKREFNO", material}, {"KALEMTUKMIKTARI", 2}});

        // A: 20 in, 5 sold (2 not delivered yet), 4 sent to the branch: 11 and 4 on hand.
        const int invoice = add("IRSFAT", {{"CARIREFNO", c1}});
        move(G, Purchase, d1, 0, a, 10, 5.00, Feb1, 100);
        move(G, Purchase, d1, 0, a, 10, 7.00, Mar1, 101, {}, 10.0);
        move(C, Sale, 0, d1, a, 5, 9.00, Apr1, invoice, 2.0);
        move(S, Transfer, d2, d1, a, 4, 0, Apr1, 102);
        // B: more out than in at the centre; a line still to deliver without an invoice.
        move(G, Purchase, d1, 0, b, 3, 2.00, Feb1, 103);
        move(C, Sale, 0, d1, b, 5, 3.00, Apr1, 9999, 1.5);
        move(C, Sale, 0, d1, b, 0, 3.00, Apr1, 9998, 0.0); // delivered in full
        // C: moved and back to 0 long ago: idle.
        move(G, Purchase, d1, 0, idle, 1, 1.00, QDate(2011, 1, 5), 104);
        move(C, Sale, 0, d1, idle, 1, 2.00, QDate(2011, 1, 6), 105);
        // D: old movement but 1 still on hand at the branch, with its serial.
        move(G, Purchase, d2, 0, serial, 2, 40.00, QDate(2011, 1, 7), 106);
        move(C, Sale, 0, d2, serial, 1, 60.00, QDate(2011, 1, 8), 107);
        add("SERI", {{"STOKREFNO", serial},
                     {"SERINO", QStringLiteral("SN-1")},
                     {"DEPO", d2},
                     {"GEVRREFNO", 106}});
        add("SERI", {{"STOKREFNO", serial},
                     {"SERINO", QStringLiteral("SN-2")},
                     {"DEPO", d2},
                     {"GEVRREFNO", 106},
                     {"CEVRREFNO", 107}});
        // E: no movement at all, but a serial in stock at the centre.
        add("SERI", {{"STOKREFNO", serialOnly}, {"SERINO", QStringLiteral("E-1")}, {"DEPO", d1}});
        // F: only a quantity the old period carried itself and still misses.
        for (const double missing : {3.0, 0.0})
            db::Query::run(
                src(),
                "insert into DEVIREKSIKTESLIM (REFNO, ETARIHI, ESERI, EVRAKNO, CARIREFNO, "
                "STKREFNO, SATMIK, EKSIK) values (gen_id(DEVIREKSIKTESLIM_REFNO, 1), "
                ":T, 'X', 5, :C, :S, 4, :E)",
                {{"T", QDate(2010, 12, 1)}, {"C", c2}, {"S", owed}, {"E", missing}});

        // Accounts: 150 owed, 60 in credit, one closed, one in dollars (10 at 30,00).
        ledger(c1, Feb1, 150, 0);
        ledger(c2, Feb1, 40, 0);
        ledger(c2, Dec31, 0, 100); // after the working month: still counted
        ledger(c3, Feb1, 50, 0);
        ledger(c3, Mar1, 0, 50);
        ledger(c4, QDate(2011, 5, 5), 10, 0, Usd);
        db::Query::run(src(), "insert into DOVIZKUR (TARIH, DOVIZREFNO, SATIS) values (:T, :D, 30)",
                       {{"T", QDate(2011, 5, 5)}, {"D", Usd}});

        // Instalments: two open, one collected.
        add("TAKSITLER", {{"TAKSATREFNO", 7},
                          {"TARIH", QDate(2012, 2, 1)},
                          {"TUTAR", 100},
                          {"DURUMU", QStringLiteral("ÖDENMEDİ")},
                          {"CARREFNO", c1}});
        add("TAKSITLER", {{"TAKSATREFNO", 7},
                          {"TARIH", QDate(2012, 3, 1)},
                          {"TUTAR", 100.5},
                          {"DURUMU", QStringLiteral("ÖDENMEDİ")},
                          {"CARREFNO", c1}});
        add("TAKSITLER", {{"TAKSATREFNO", 7},
                          {"TARIH", QDate(2011, 12, 1)},
                          {"TUTAR", 99.5},
                          {"DURUMU", QStringLiteral("ÖDENDİ")},
                          {"CARREFNO", c1},
                          {"TAHTARIHI", QDate(2011, 12, 1)},
                          {"TAHTUTARI", 99.5}});

        // Cheques in each carried position and one collected; notes likewise.
        int n = 0;
        for (const char* position :
             {"Portföyde", "Tahsilde", "Teminatta", "Ciro Edildi", "Tahsil Edildi"}) {
            ++n;
            add("CEKV2", {{"CEKNO", QStringLiteral("Ç-%1").arg(n)},
                          {"TUTAR", 100 * n},
                          {"POZISYON", QString::fromUtf8(position)},
                          {"CARIREFNO", c2},
                          {"BANKA", QStringLiteral("ZİRAAT")},
                          {"VADTARIHI", QDate(2012, 3, n)},
                          {"TAHTARIHI", QDate(2011, 6, n)}});
        }
        for (const char* position : {"Portföyde", "Ciro Edildi", "Ödendi"}) {
            ++n;
            add("SENETV2", {{"SENETNO", QStringLiteral("S-%1").arg(n)},
                            {"TUTAR", 10 * n},
                            {"POZISYON", QString::fromUtf8(position)},
                            {"CARIREFNO", c1}});
        }

        // Expense items: 500 accrued against 200 paid and 100 debited; 100 against 150; even.
        // GIDERGRP draws from GIRDERGRP_REFGEN.
        const int group = 1;
        db::Query::run(src(), "insert into GIDERGRP (REFNO, GRUPADI) values (1, 'GENEL')");
        db::Query::run(src(), "set generator GIRDERGRP_REFGEN to 1");
        k1 = add("GIDERKALEM", {{"GREFNO", group}, {"KALEMADI", QStringLiteral("KİRA")}});
        k2 = add("GIDERKALEM", {{"GREFNO", group}, {"KALEMADI", QStringLiteral("ELEKTRİK")}});
        k3 = add("GIDERKALEM", {{"GREFNO", group}, {"KALEMADI", QStringLiteral("SU")}});
        auto accrue = [&](int item, double amount) {
            add("GIDERHRK", {{"GIDERREFNO", item},
                             {"GIDERGRPREFNO", group},
                             {"TUTAR", amount},
                             {"TARIH", Feb1}});
        };
        auto pay = [&](int item, double amount) {
            add("GIDODEME", {{"GIDREFNO", item},
                             {"GRUPREFNO", group},
                             {"ODTUTAR", amount},
                             {"ODTARIHI", Feb1}});
        };
        accrue(k1, 500);
        pay(k1, 200);
        add("GIDBORC", {{"GIDREFNO", k1}, {"GRUPREFNO", group}, {"ODTUTAR", 100}, {"TARIH", Mar1}});
        accrue(k2, 100);
        pay(k2, 150);
        accrue(k3, 70);
        pay(k3, 70);

        // POS machine with a rate, and a rate without a machine (not carried).
        const int pos = add("POSMAK", {{"ADI", QStringLiteral("POS 1")}});
        add("POSORAN", {{"POSREFNO", pos}, {"ORAN", 1.5}, {"TAKSIT", 3}});
        lostRate = add("POSORAN", {{"POSREFNO", 0}, {"ORAN", 2.5}, {"TAKSIT", 6}});
        add("BARKODAYAR", {{"BASLIK", QStringLiteral("ETİKET")}, {"ETIKETEN", 40}});
        add("SANOKAYAR", {{"SANOKREFNO", 1}, {"DEPOREFNO", d1}});
        db::Query::run(src(), "update AYARLAR set DEFDEPO = :D, SERIKONTROL = 1, NETSTKALT = 3",
                       {{"D", d1}});
    }

    int d1 = 0, d2 = 0, c1 = 0, c2 = 0, c3 = 0, c4 = 0, a = 0, b = 0, idle = 0, serial = 0,
        serialOnly = 0, owed = 0, material = 0, k1 = 0, k2 = 0, k3 = 0, lostRate = 0;
};

// The one big case: everything the old period holds open reaches the new period.
TEST_F(YearEndTransferTest, EveryOpenItemAndBalanceReachesTheNewPeriod)
{
    seedEveryKind();
    ravon::YearEndOptions o = defaults();
    o.skipIdleStocks = true;
    o.idleSince = QDate(2011, 3, 1);
    const ravon::YearEndResult result = transfer(o);
    DirectDatabase target(newPeriodPath());
    db::Transaction& t = target.tr;

    // On hand per warehouse: the old period's positive balances, each warehouse one document.
    const QString oldOnHand = QStringLiteral(
        "select S, D, sum(Q) from (select STOKREFNO S, KABULDEPO D, MIKTAR Q from STKHAREKET "
        "where TIPI in ('G', 'S') and KABULDEPO is not null union all select STOKREFNO, "
        "VERENDEPO, -MIKTAR from STKHAREKET where TIPI in ('Ç', 'S') and VERENDEPO is not null) "
        "group by S, D having sum(Q) > 0 order by S, D");
    EXPECT_EQ(texts(t, "select STOKREFNO, KABULDEPO, sum(MIKTAR) from STKHAREKET "
                       "where TIPI = 'G' group by STOKREFNO, KABULDEPO order by 1, 2"),
              texts(src(), oldOnHand));
    EXPECT_EQ(texts(t, "select EVRAKSERI, TIPI, HRKNEDENI, HEDEFDEPO, ACK, EVRAKNO from DEPOHRK "
                       "order by HEDEFDEPO"),
              (QStringList{QStringLiteral("D|G|1|%1|DEVİR|%1").arg(d1),
                           QStringLiteral("D|G|1|%1|DEVİR|%1").arg(d2)}));
    EXPECT_EQ(db::Query::scalar(t,
                                "select count(*) from STKHAREKET S join DEPOHRK H on "
                                "H.REFNO = S.EVRAKREFNO and H.HEDEFDEPO = S.KABULDEPO "
                                "where S.EVRAKTIPI = 'Depo Giriş Fişi' and S.EVRAKTARIHI = :T",
                                {{"T", o.transferDate}})
                  .toInt(),
              db::Query::scalar(t, "select count(*) from STKHAREKET").toInt());
    // The last purchase price net of its discount, the warranty from the card.
    EXPECT_EQ(
        texts(t, QStringLiteral("select BFIYAT, GS from STKHAREKET where STOKREFNO = %1").arg(a)),
        (QStringList{"6.3|2", "6.3|2"}));

    // Negative balances are left behind and listed.
    ASSERT_EQ(result.negativeBalances.size(), 1);
    EXPECT_EQ(result.negativeBalances[0].STOKREFNO, b);
    EXPECT_EQ(result.negativeBalances[0].DEPO, d1);
    EXPECT_EQ(result.negativeBalances[0].MIKTAR, db::Decimal(-2));
    EXPECT_EQ(result.negativeBalances[0].DEPOADI, QStringLiteral("MERKEZ"));

    // Account balances: every row, the dollar one at its day's rate.
    const QString oldBalances = QStringLiteral(
        "select H.CARIREFNO, sum((H.ALACAK - H.BORC) * coalesce(K.SATIS, 1)) from CARIHAREKET H "
        "left join DOVIZKUR K on K.TARIH = H.EVRAKTARIHI and K.DOVIZREFNO = H.DVZREFNO "
        "group by H.CARIREFNO having sum((H.ALACAK - H.BORC) * coalesce(K.SATIS, 1)) <> 0 "
        "order by 1");
    EXPECT_EQ(texts(t, "select CARIREFNO, sum(ALACAK - BORC) from CARIHAREKET group by CARIREFNO "
                       "order by 1"),
              texts(src(), oldBalances));
    EXPECT_EQ(texts(t, "select CARIREFNO, TIPI, EVRAKTIPI, BORC, ALACAK, ACK, EVRAKREFNO "
                       "from CARIHAREKET order by CARIREFNO"),
              (QStringList{QStringLiteral("%1|B|Açılış Fişi|150|0|DEVİR|-2").arg(c1),
                           QStringLiteral("%1|A|Açılış Fişi|0|60|DEVİR|-2").arg(c2),
                           QStringLiteral("%1|B|Açılış Fişi|300|0|DEVİR|-2").arg(c4)}));

    // Cheques and notes held, each with a bordereau of its own.
    const QString held = QStringLiteral(
        " where POZISYON in ('Portföyde', 'Tahsilde', 'Teminatta', 'Ciro Edildi') order by 1");
    EXPECT_EQ(texts(t, "select CEKNO, TUTAR, POZISYON, CARIREFNO, BANKA, VADTARIHI, TAHTARIHI "
                       "from CEKV2 order by 1"),
              texts(src(), "select CEKNO, TUTAR, POZISYON, CARIREFNO, BANKA, VADTARIHI, NULL "
                           "from CEKV2" +
                               held));
    EXPECT_EQ(texts(t, "select SENETNO, TUTAR, POZISYON, CARIREFNO from SENETV2 order by 1"),
              texts(src(), "select SENETNO, TUTAR, POZISYON, CARIREFNO from SENETV2" + held));
    EXPECT_EQ(texts(t, "select C.CEKNO, B.EVRAKSERI, B.EVRAKNO, B.BRDTIPI, B.CARIREFNO, H.YON "
                       "from CEKV2 C join CEKHRK H on H.CEKREFNO = C.REFNO "
                       "join CEKBORDRO B on B.REFNO = H.BORDROREFNO order by 1"),
              (QStringList{QStringLiteral("Ç-1|DVR|1|Çek Giriş Bordrosu|%1|G").arg(c2),
                           QStringLiteral("Ç-2|DVR|1|Tahsile Çek Çıkış Bordrosu|%1|Ç").arg(c2),
                           QStringLiteral("Ç-3|DVR|1|Teminata Çek Çıkış Bordrosu|%1|Ç").arg(c2),
                           QStringLiteral("Ç-4|DVR|1|Çek Çıkış Bordrosu|%1|Ç").arg(c2)}));
    EXPECT_EQ(texts(t, "select S.SENETNO, coalesce(B.EVRAKSERI, '-'), coalesce(B.EVRAKNO, -1), "
                       "B.BRDTIPI, H.YON from SENETV2 S join SENETHRK H on H.SENETREFNO = S.REFNO "
                       "join SENETBORDRO B on B.REFNO = H.BORDROREFNO order by 1"),
              (QStringList{"S-6|-|-1|Senet Giriş Bordrosu|G", "S-7|-|-1|Senet Çıkış Bordrosu|Ç"}));
    // Each carried bordereau is marked as such, so it is neither saved again nor deleted.
    EXPECT_EQ(texts(t, "select count(*) from CEKBORDRO where DEVIR is distinct from 1"),
              QStringList{"0"});
    EXPECT_EQ(texts(t, "select count(*) from SENETBORDRO where DEVIR is distinct from 1"),
              QStringList{"0"});

    // Unpaid instalments, without their sale.
    EXPECT_EQ(texts(t, "select TAKSATREFNO, TARIH, TUTAR, DURUMU, CARREFNO, TAHTARIHI from "
                       "TAKSITLER order by TARIH"),
              texts(src(), "select 0, TARIH, TUTAR, DURUMU, CARREFNO, TAHTARIHI from TAKSITLER "
                           "where TAHTARIHI is null order by TARIH"));

    // Quantities still to deliver: the open sales lines and the old carried rows.
    EXPECT_EQ(texts(t, "select STKREFNO, CARIREFNO, SATMIK, EKSIK from DEVIREKSIKTESLIM "
                       "order by STKREFNO, EKSIK"),
              texts(src(), "select S, C, M, E from (select H.STOKREFNO S, "
                           "coalesce(F.CARIREFNO, 0) C, H.MIKTAR M, H.EMIKTAR E from STKHAREKET H "
                           "left join IRSFAT F on F.REFNO = H.EVRAKREFNO where H.EMIKTAR > 0 "
                           "union all select STKREFNO, CARIREFNO, SATMIK, EKSIK from "
                           "DEVIREKSIKTESLIM where EKSIK > 0) order by S, E"));

    // Serials in stock, entered by their warehouse's carry-over document, as many as it carries:
    // E has no balance at the centre, so its unit there (no quantity behind it) stays behind.
    EXPECT_EQ(texts(t, "select S.STOKREFNO, S.SERINO, S.DEPO, S.GEVRTIPI, H.HEDEFDEPO from SERI S "
                       "left join DEPOHRK H on H.REFNO = S.GEVRREFNO order by S.SERINO"),
              (QStringList{QStringLiteral("%1|SN-1|%2|Depo Giriş Fişi|%2").arg(serial).arg(d2)}));

    // Expense balances.
    EXPECT_EQ(texts(t, "select GIDERREFNO, TUTAR, ACK from GIDERHRK"),
              QStringList{QStringLiteral("%1|200|DEVİR").arg(k1)});
    EXPECT_EQ(texts(t, "select GIDREFNO, ODTUTAR, ACK from GIDBORC"),
              QStringList{QStringLiteral("%1|50|DEVİR").arg(k2)});

    // Idle card left out with its price; kept: on hand, serial, recipe material, undelivered.
    EXPECT_EQ(result.leftOutIdleCards, 1);
    EXPECT_EQ(
        texts(t, "select REFNO from STOK order by REFNO"),
        texts(src(),
              QStringLiteral("select REFNO from STOK where REFNO <> %1 order by REFNO").arg(idle)));
    EXPECT_EQ(texts(t, "select STOKREFNO from SFIYAT"), QStringList{QString::number(a)});

    // Master data with their keys; the generators continue after the highest source key.
    for (const char* table : {"DEPO", "CARI", "CRTIP", "DOVIZTIP", "STKBIRIM", "KDVORAN",
                              "GIDERKALEM", "POSMAK", "URUN"}) {
        SCOPED_TRACE(table);
        const QString sql = QStringLiteral("select * from %1 order by REFNO").arg(table);
        EXPECT_EQ(texts(t, sql), texts(src(), sql));
    }
    EXPECT_EQ(texts(t, "select CARIREFNO, UNVAN from CARIEK"),
              texts(src(), "select CARIREFNO, UNVAN from CARIEK"));
    EXPECT_EQ(texts(t, "select POSREFNO, TAKSIT from POSORAN"), QStringList{"1|3"});
    EXPECT_EQ(texts(t, "select URUNREFNO, KALEMSTKREFNO from HAMMADDE"),
              texts(src(), "select URUNREFNO, KALEMSTKREFNO from HAMMADDE"));
    EXPECT_EQ(texts(t, "select DEFDEPO, SERIKONTROL, NETSTKALT from AYARLAR"),
              QStringList{QStringLiteral("%1|1|3").arg(d1)});
    EXPECT_EQ(texts(t, "select BASLIK, ETIKETEN from BARKODAYAR"), QStringList{"ETİKET|40"});
    EXPECT_EQ(texts(t, "select SANOKREFNO, DEPOREFNO from SANOKAYAR"),
              QStringList{QStringLiteral("1|%1").arg(d1)});
    auto generator = [&t](const char* name) {
        return db::Query::scalar(t,
                                 QStringLiteral("select gen_id(%1, 0) from RDB$DATABASE").arg(name))
            .toInt();
    };
    EXPECT_EQ(generator("STOK_REFGEN"), material);
    EXPECT_EQ(generator("CARI_REFGEN"), c4);
    EXPECT_EQ(generator("POSORAN_REFGEN"), lostRate);
    EXPECT_EQ(generator("DOVIZTIP_REFGEN"), Eur);
    EXPECT_EQ(generator("BARKODAYAR_REFGEN"), 1);
    EXPECT_EQ(generator("GIRDERGRP_REFGEN"), 1);
}

// Decision on the cost: the average of the receipts (transfers and consignment left out), or
// the latest priced receipt by date, net of its discount.
struct CostCase
{
    const char* name;
    int option;
    double unitCost;
};

void PrintTo(const CostCase& c, std::ostream* os)
{
    *os << c.name;
}

class YearEndCostTest : public YearEndTransferTest, public ::testing::WithParamInterface<CostCase>
{
};

TEST_P(YearEndCostTest, ValuesTheCarriedQuantity)
{
    d1 = add("DEPO", {{"DEPOADI", QStringLiteral("MERKEZ")}});
    a = add("STOK", {{"STOKADI", QStringLiteral("A")}});
    move(G, Purchase, d1, 0, a, 10, 5.00, Feb1, 1);
    move(G, Purchase, d1, 0, a, 10, 7.00, Mar1, 2, {}, 10.0);
    move(G, QStringLiteral("Konsinye Stok Giriş Fişi"), d1, 0, a, 5, 0, Apr1, 3);
    move(C, Sale, 0, d1, a, 15, 9.00, Apr1, 4);
    ravon::YearEndOptions o = defaults();
    o.stockOption = GetParam().option;
    o.accountOption = 0;
    transfer(o);
    DirectDatabase target(newPeriodPath());
    EXPECT_EQ(texts(target.tr, "select MIKTAR, BFIYAT from STKHAREKET"),
              QStringList{QStringLiteral("10|") + num(GetParam().unitCost)});
}

// The carried unit cost keeps every digit the price column holds, so the carried quantity x
// price is the value it was taken from: 300 received for 1.000,00 are carried at
// 3,33333333333333 (worth 1.000,00, where 3,3333 is 999,99); a last purchase price typed as
// 1.000,00 over 300 (3,3333333) or over 7 (142,85714, 25 % off: 107,142855) is carried as stored.
class YearEndKeptCostTest : public YearEndTransferTest, public ::testing::WithParamInterface<int>
{
};

TEST_P(YearEndKeptCostTest, TheCarriedUnitCostKeepsItsColumnsDigits)
{
    struct Case
    {
        const char* name;
        int option;
        double quantity;
        double price;
        double discount;
        db::ExactDouble carriedPrice;
        db::Decimal carriedValue;
    } cases[] = {
        {"Average", 1, 0, 0, 0, db::ExactDouble::fromScaled(333333333333333, 14),
         db::Decimal(1000)},
        {"LastPurchase", 2, 300, 3.3333333, 0, db::ExactDouble::fromScaled(33333333, 7),
         db::Decimal(1000)},
        {"LastPurchaseDiscounted", 2, 7, 142.85714, 25, db::ExactDouble::fromScaled(107142855, 6),
         db::Decimal(750)},
    };
    d1 = add("DEPO", {{"DEPOADI", QStringLiteral("MERKEZ")}});
    int document = 0;
    QMap<QString, int> stocks;
    for (const Case& c : cases) {
        const int card = add("STOK", {{"STOKADI", QString::fromLatin1(c.name)}});
        stocks.insert(QString::fromLatin1(c.name), card);
        if (c.option == 1) {
            // 100 at 3,00 and 200 at 3,50: 300 for 1.000,00.
            move(G, Purchase, d1, 0, card, 100, 3.00, Feb1, ++document);
            move(G, Purchase, d1, 0, card, 200, 3.50, Mar1, ++document);
        } else {
            move(G, Purchase, d1, 0, card, c.quantity, c.price, Feb1, ++document, {}, c.discount);
        }
    }
    ravon::YearEndOptions o = defaults();
    o.stockOption = GetParam();
    o.accountOption = 0;
    transfer(o);
    DirectDatabase target(newPeriodPath());
    for (const Case& c : cases) {
        if (c.option != GetParam())
            continue;
        SCOPED_TRACE(c.name);
        const int card = stocks.value(QString::fromLatin1(c.name));
        EXPECT_EQ(
            db::ExactDouble::fromVariant(db::Query::scalar(
                target.tr, "select BFIYAT from STKHAREKET where STOKREFNO = :S", {{"S", card}})),
            c.carriedPrice);
        EXPECT_EQ(stock::stockCost(target.tr, card, QDate(2012, 1, 1), core::CostMethod::Average)
                      .TOPGIRMAL,
                  c.carriedValue);
    }
}

INSTANTIATE_TEST_SUITE_P(Options, YearEndKeptCostTest, ::testing::Values(1, 2),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return info.param == 1 ? std::string("Average")
                                                    : std::string("LastPurchase");
                         });

// Receipts of 0,1 and 0,2 against an issue of 0,3 leave nothing to carry, and the mirror case
// no negative balance: no residue of binary sums becomes a line or a document.
TEST_F(YearEndTransferTest, TenthsThatCancelCarryNothing)
{
    d1 = add("DEPO", {{"DEPOADI", QStringLiteral("MERKEZ")}});
    a = add("STOK", {{"STOKADI", QStringLiteral("A")}});
    b = add("STOK", {{"STOKADI", QStringLiteral("B")}});
    move(G, Purchase, d1, 0, a, 0.1, 5.00, Feb1, 1);
    move(G, Purchase, d1, 0, a, 0.2, 5.00, Feb1, 2);
    move(C, Sale, 0, d1, a, 0.3, 9.00, Mar1, 3);
    move(G, Purchase, d1, 0, b, 0.3, 5.00, Feb1, 4);
    move(C, Sale, 0, d1, b, 0.1, 9.00, Mar1, 5);
    move(C, Sale, 0, d1, b, 0.2, 9.00, Mar1, 6);
    ravon::YearEndOptions o = defaults();
    o.accountOption = 0;
    const ravon::YearEndResult result = transfer(o);
    EXPECT_TRUE(result.negativeBalances.isEmpty());
    DirectDatabase target(newPeriodPath());
    EXPECT_EQ(db::Query::scalar(target.tr, "select count(*) from STKHAREKET").toInt(), 0);
    EXPECT_EQ(db::Query::scalar(target.tr, "select count(*) from DEPOHRK").toInt(), 0);
}

INSTANTIATE_TEST_SUITE_P(Options, YearEndCostTest,
                         ::testing::Values(CostCase{"Average", 1, (50 + 63) / 20.0},
                                           CostCase{"LastPurchase", 2, 6.3}),
                         [](const ::testing::TestParamInfo<CostCase>& info) {
                             return std::string(info.param.name);
                         });

// Three numbered phones bought into the centre, two sent out on a consignment slip. The slip
// goes on with its lines whatever the stock option: in the new period it loads with them and
// may be deleted. With the stock balances its units go on with it (the phone left in stock and
// the two it holds, all entered by the carry-over document), and its delete brings both back:
// 3 on hand, 3 in stock. Without balances no unit goes on and nothing of the slip changes a
// balance: a carry-over entry of what it took offsets it (0 on hand), the slip waits for its
// numbers, and deleted it gives the two back on hand, awaiting their numbers on that entry.
class YearEndConsignmentTest : public YearEndTransferTest, public ::testing::WithParamInterface<int>
{
};

TEST_P(YearEndConsignmentTest, ACarriedSlipKeepsItsLinesAndItsUnitsFollowTheBalances)
{
    const bool balances = GetParam() != 0;
    d1 = add("DEPO", {{"DEPOADI", QStringLiteral("MERKEZ")}});
    c1 = add("CARI", {{"UNVANI", QStringLiteral("ALICI")}, {"TIPREFNO", 1}});
    serial = add("STOK", {{"STOKADI", QStringLiteral("TELEFON")}, {"SERITAKIP", 1}});
    move(G, Purchase, d1, 0, serial, 3, 40.00, Feb1, 106);
    for (const char* number : {"SN-1", "SN-2", "SN-3"})
        add("SERI", {{"STOKREFNO", serial},
                     {"SERINO", QString::fromLatin1(number)},
                     {"DEPO", d1},
                     {"GEVRTIPI", serial::kindText(serial::Kind::Purchase)},
                     {"GEVRREFNO", 106}});
    trade::ConsignmentSlip slip;
    slip.TARIH = Apr1;
    slip.EVRSERI = QStringLiteral("K");
    slip.EVRNO = 1;
    slip.TIPI = C;
    slip.KAYNAKDEPO = d1;
    slip.CARIREFNO = c1;
    const int out = trade::Consignment::save(src(), slip, {{serial, db::Decimal(2)}});
    ASSERT_EQ(serial_invariant::violations(src()), QStringList());

    ravon::YearEndOptions o = defaults();
    o.stockOption = GetParam();
    o.accountOption = 0;
    transfer(o);
    DirectDatabase target(newPeriodPath());
    db::Transaction& t = target.tr;
    const auto onHand = [&] {
        return stock::stockSums(t, serial, d1, QDate(2012, 12, 31)).onHand().toDouble();
    };
    const auto units = [&](const QString& condition) {
        return db::Query::scalar(t, QStringLiteral("select count(*) from SERI where ") + condition)
            .toInt();
    };

    ASSERT_TRUE(trade::Consignment::load(t, out).has_value());
    const QList<trade::ConsignmentLine> lines = trade::Consignment::loadLines(t, out, C);
    ASSERT_EQ(lines.size(), 1);
    EXPECT_EQ(lines[0].STKREFNO, serial);
    EXPECT_EQ(lines[0].MIKTAR, db::Decimal(2));
    EXPECT_DOUBLE_EQ(onHand(), balances ? 1 : 0);
    EXPECT_EQ(units(QStringLiteral("CEVRREFNO is null")), balances ? 1 : 0);
    EXPECT_EQ(units(QStringLiteral("CEVRREFNO is not null")), balances ? 2 : 0);
    if (balances) { // without them the slip waits for its numbers
        EXPECT_EQ(serial_invariant::violations(t), QStringList());
    }

    EXPECT_EQ(refusalOf([&] { trade::Consignment::remove(t, out); }), QString());
    EXPECT_FALSE(trade::Consignment::load(t, out).has_value());
    EXPECT_DOUBLE_EQ(onHand(), balances ? 3 : 2);
    EXPECT_EQ(units(QStringLiteral("CEVRREFNO is null")), balances ? 3 : 0);
    EXPECT_EQ(balances ? serial_invariant::violations(t) : serial_invariant::awaitingViolations(t),
              QStringList());
}

INSTANTIATE_TEST_SUITE_P(StockOptions, YearEndConsignmentTest, ::testing::Values(2, 0),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return info.param == 0 ? std::string("NoBalances")
                                                    : std::string("Balances");
                         });

// A run that fails at its last step leaves the new period exactly as it was: every table's
// rows and every generator; the window names the step and lets the clerk start again.
TEST_F(YearEndTransferTest, ALateFailureLeavesTheNewPeriodAsItWas)
{
    seedEveryKind();
    src().commit();
    const QMap<QString, qint64> before = newPeriodState();

    ravon::TDevirFrm window(tr());
    ASSERT_TRUE(window.selectCompany(company()));
    window.EDonem->setCurrentText(oldPeriod());
    window.YDonem->setCurrentText(newPeriod());
    const QString late = QStringLiteral("Cari Bakiyeleri Hesaplanıyor ve Devrediliyor");
    window.onStatus = [&](const QString& status) {
        if (status == late)
            throw db::DbError(QStringLiteral("bağlantı koptu"));
    };
    window.BaslatClick();

    EXPECT_EQ(window.Durum->text(), late);
    EXPECT_TRUE(window.Baslat->isEnabled());
    EXPECT_FALSE(window.succeeded());
    EXPECT_EQ(box.last().Msg, QStringLiteral("Hata : bağlantı koptu"));
    EXPECT_EQ(newPeriodState(), before);

    // Started again without the fault, the run goes through and cannot be started a third time.
    window.onStatus = nullptr;
    box.clear();
    window.BaslatClick();
    EXPECT_TRUE(window.succeeded());
    EXPECT_FALSE(window.Baslat->isEnabled());
    EXPECT_EQ(window.Durum->text(), QStringLiteral("Devir Tamamlandı"));
    ASSERT_GE(box.texts().size(), 1);
    EXPECT_EQ(box.texts().first(), QStringLiteral("Devir Tamamlandı"));
    EXPECT_EQ(window.EksiBakiyeler->count(), 1);
    EXPECT_GT(newPeriodState().value(QStringLiteral("table CARIHAREKET")), 0);
}

// A clerk of the new period saves a document while the run goes on, and the run then fails:
// the generator the clerk drew from stays at or above the clerk's key (putting it back would
// hand that key out again), while one only the run drew from is put back.
TEST_F(YearEndTransferTest, AFailedRunLeavesAGeneratorAnotherUserDrewFrom)
{
    d1 = add("DEPO", {{"DEPOADI", QStringLiteral("MERKEZ")}});
    a = add("STOK", {{"STOKADI", QStringLiteral("A")}});
    move(G, Purchase, d1, 0, a, 10, 5.00, Feb1, 1);
    src().commit();
    const QMap<QString, qint64> before = newPeriodState();

    ravon::YearEndOptions o = defaults();
    o.stockOption = 1;
    ravon::YearEndProgress progress;
    int clerkKey = 0;
    progress.status = [&](const QString& status) {
        if (status == QStringLiteral("Seriler Devrediliyor")) {
            DirectDatabase clerk(newPeriodPath());
            clerkKey = testrows::row(clerk.tr, QStringLiteral("DEPOHRK"),
                                     {{"TIPI", G}, {"EVRAKTARIHI", QDate(2012, 1, 2)}});
            clerk.tr.commit();
        }
        if (status == QStringLiteral("Cari Bakiyeleri Hesaplanıyor ve Devrediliyor"))
            throw db::DbError(QStringLiteral("bağlantı koptu"));
    };
    EXPECT_THROW(transfer(o, progress), ravon::YearEndFailure);
    ASSERT_GT(clerkKey, 0);

    const QMap<QString, qint64> after = newPeriodState();
    EXPECT_GE(after.value(QStringLiteral("generator DEPOHRK_REFGEN")), clerkKey);
    EXPECT_EQ(after.value(QStringLiteral("generator STKHAREKET_REFGEN")),
              before.value(QStringLiteral("generator STKHAREKET_REFGEN")));
    EXPECT_EQ(after.value(QStringLiteral("table DEPOHRK")), 1);
}

// The run refuses to start, listing what is missing, and writes nothing.
struct RefusalCase
{
    const char* name;
    int alternate; // AYARLAR.ALTERDVZ of the old period
    double rate;   // "Devir Tarihi Kuru"
    int accountOption;
    bool eurRowWithoutRate; // a euro ledger row on a day without a euro rate
    QStringList missing;
};

void PrintTo(const RefusalCase& c, std::ostream* os)
{
    *os << c.name;
}

class YearEndRefusalTest : public YearEndTransferTest,
                           public ::testing::WithParamInterface<RefusalCase>
{
};

TEST_P(YearEndRefusalTest, ListsWhatIsMissing)
{
    const RefusalCase& c = GetParam();
    const int account = add("CARI", {{"UNVANI", QStringLiteral("MÜŞTERİ")}});
    ledger(account, Feb1, 100, 0);
    if (c.eurRowWithoutRate)
        ledger(account, Mar1, 5, 0, Eur);
    db::Query::run(src(), "update AYARLAR set ALTERDVZ = :A",
                   {{"A", c.alternate > 0 ? QVariant(c.alternate) : QVariant()}});
    db::Query::run(src(), "update DOVIZTIP set AKTIF = 'H' where REFNO = :R", {{"R", Usd}});
    src().commit();
    const QMap<QString, qint64> before = newPeriodState();

    ravon::YearEndOptions o = defaults();
    o.accountOption = c.accountOption;
    o.alternateRate = db::Decimal::fromDouble(c.rate);
    DirectDatabase target(newPeriodPath());
    ravon::YearEndTransfer run(src(), target.tr, o);
    EXPECT_EQ(run.missing(), c.missing);
    try {
        run.run();
        FAIL() << "started";
    } catch (const ravon::YearEndFailure& f) {
        EXPECT_EQ(f.message(), ravon::missingInformationMessage(c.missing));
    }
    EXPECT_EQ(newPeriodState(), before);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, YearEndRefusalTest,
    ::testing::Values(RefusalCase{"MissingRate",
                                  0,
                                  0,
                                  1,
                                  true,
                                  {QStringLiteral("01.03.2011 tarihli kur bilgileri girilmemiş")}},
                      RefusalCase{"RateNotAboveZero",
                                  Eur,
                                  0,
                                  2,
                                  false,
                                  {QStringLiteral("Devir Tarihi Kuru sıfırdan büyük olmalı"),
                                   QStringLiteral("01.02.2011 tarihli kur bilgileri girilmemiş")}},
                      RefusalCase{"AlternateNotActive",
                                  Usd,
                                  32.5,
                                  2,
                                  false,
                                  {QStringLiteral("Alternatif döviz tanımlı ve aktif değil")}},
                      RefusalCase{"NoAlternate",
                                  0,
                                  32.5,
                                  2,
                                  false,
                                  {QStringLiteral("Alternatif döviz tanımlı ve aktif değil")}}),
    [](const ::testing::TestParamInfo<RefusalCase>& info) { return std::string(info.param.name); });

// The opening rows of the account balances keep every column as the ledger writer stores a
// row (their keys drawn in account order, the transfer date, no series, number, currency or
// point of sale, the unused amount 0): 60 accounts and 40 rows to write, more than one
// statement of many rows; in debt and in credit, in lira, dollars and euros at rates of four
// decimals, closed ones, ones without rows, and the cash box's rows (no account card: not
// carried). The balances are recomputed here exactly, each foreign row rounded once.
TEST_F(YearEndTransferTest, AccountBalanceRowsKeepEveryColumn)
{
    const QDate usdDay(2011, 6, 1);
    const QDate eurDay(2011, 7, 1);
    const mpq_class usdRate = exact::scaled(301234, 4);
    const mpq_class eurRate = exact::scaled(335051, 4);
    db::Query::run(src(), "insert into DOVIZKUR (TARIH, DOVIZREFNO, SATIS) values (:T, :D, :S)",
                   {{"T", usdDay}, {"D", Usd}, {"S", 30.1234}});
    db::Query::run(src(), "insert into DOVIZKUR (TARIH, DOVIZREFNO, SATIS) values (:T, :D, :S)",
                   {{"T", eurDay}, {"D", Eur}, {"S", 33.5051}});
    ledger(finance::CashBoxRefNo, Feb1, 5, 0);

    QList<std::pair<int, qint64>> balances; // account, credit - debit in hundredths
    for (int i = 0; i < 60; ++i) {
        const int account = add("CARI", {{"UNVANI", QStringLiteral("CARİ %1").arg(i)}});
        qint64 balance = 0;
        const auto post = [&](qint64 debit, qint64 credit, int currency, const QDate& day,
                              const mpq_class& rate) {
            ledger(account, day, double(debit) / 100, double(credit) / 100, currency);
            balance += exact::roundHalfUp(exact::scaled(credit, 2) * rate, 2) -
                       exact::roundHalfUp(exact::scaled(debit, 2) * rate, 2);
        };
        const qint64 a = i * 7919 % 100000 + 1;
        const qint64 b = i * 104729 % 50000 + 1;
        switch (i % 6) {
        case 0:
            post(a, 0, 0, Feb1, 1);
            break;
        case 1:
            post(0, a, 0, Mar1, 1);
            break;
        case 2:
            post(a, 0, Usd, usdDay, usdRate);
            post(0, b, 0, Feb1, 1);
            break;
        case 3: // closed
            post(a, 0, 0, Feb1, 1);
            post(0, a, 0, Dec31, 1);
            break;
        case 4: // no rows
            break;
        default:
            post(0, a, Eur, eurDay, eurRate);
            post(0, b, Usd, usdDay, usdRate);
            post(a + b, 0, 0, Apr1, 1);
        }
        balances.append({account, balance});
    }
    const qint64 firstKey = [this] {
        DirectDatabase target(newPeriodPath());
        return db::Query::scalar(target.tr,
                                 "select gen_id(CARIHAREKET_REFGEN, 0) from RDB$DATABASE")
            .toLongLong();
    }();
    transfer(defaults());

    const auto money = [](qint64 hundredths) {
        return QStringLiteral("%1.%2")
            .arg(hundredths / 100)
            .arg(hundredths % 100, 2, 10, QLatin1Char('0'));
    };
    QStringList expected;
    qint64 key = firstKey;
    for (const auto& [account, balance] : balances) {
        if (balance == 0)
            continue;
        const qint64 amount = std::llabs(balance);
        expected << QStringList{QString::number(++key),
                                QString::number(account),
                                balance < 0 ? QStringLiteral("B") : QStringLiteral("A"),
                                QStringLiteral("Açılış Fişi"),
                                QStringLiteral("2012-01-01"),
                                QStringLiteral("<null>"),
                                QStringLiteral("<null>"),
                                money(balance < 0 ? amount : 0),
                                money(balance < 0 ? 0 : amount),
                                QStringLiteral("DEVİR"),
                                QStringLiteral("-2"),
                                QStringLiteral("<null>"),
                                QStringLiteral("<null>")}
                        .join(QLatin1Char('|'));
    }
    ASSERT_GT(expected.size(), 32);
    DirectDatabase target(newPeriodPath());
    QStringList stored;
    db::Query q(target.tr,
                "select REFNO, CARIREFNO, TIPI, EVRAKTIPI, EVRAKTARIHI, EVRAKSERI, EVRAKNO, "
                "cast(BORC as varchar(24)), cast(ALACAK as varchar(24)), ACK, EVRAKREFNO, "
                "DVZREFNO, SANOKREFNO from CARIHAREKET order by REFNO");
    q.exec();
    while (q.next()) {
        QStringList cells;
        for (int c = 0; c < q.columnCount(); ++c)
            cells << (q.value(c).isNull() ? QStringLiteral("<null>") : q.value(c).toString());
        stored << cells.join(QLatin1Char('|'));
    }
    EXPECT_EQ(stored, expected);
}

// In the alternative currency the closing balance is multiplied by the typed rate and
// rounded to hundredths: 100,00 "[A]" at 32,50 gives a credit of 3250,00.
TEST_F(YearEndTransferTest, AlternativeCurrencyBalanceAtTheTypedRate)
{
    const int account = add("CARI", {{"UNVANI", QStringLiteral("DÖVİZ MÜŞTERİ")}});
    const int debtor = add("CARI", {{"UNVANI", QStringLiteral("DÖVİZ BORÇLU")}});
    ledger(account, Feb1, 0, 100, Eur);
    ledger(debtor, Feb1, 0.2, 0, Eur);
    db::Query::run(src(), "update AYARLAR set ALTERDVZ = :A", {{"A", Eur}});
    // A row in the statement's own currency still asks its day's rate (it divides by itself).
    db::Query::run(src(), "insert into DOVIZKUR (TARIH, DOVIZREFNO, SATIS) values (:T, :D, 35)",
                   {{"T", Feb1}, {"D", Eur}});
    ravon::YearEndOptions o = defaults();
    o.accountOption = 2;
    o.alternateRate = *db::Decimal::fromCText(QStringLiteral("32.5"));
    transfer(o);
    DirectDatabase target(newPeriodPath());
    EXPECT_EQ(texts(target.tr, "select CARIREFNO, TIPI, BORC, ALACAK from CARIHAREKET order by 1"),
              (QStringList{QStringLiteral("%1|A|0|3250").arg(account),
                           QStringLiteral("%1|B|6.5|0").arg(debtor)}));
}

// The balance times the typed rate is rounded once, on the exact product: 0,99 at 2,0005 is
// 1,980495, so 1,98 (rounding it to four decimals first would give 1,9805 and then 1,99);
// 10,00 gives exactly 20,005, a half, so 20,01.
TEST_F(YearEndTransferTest, AlternativeCurrencyBalanceRoundsTheExactProductOnce)
{
    const int small = add("CARI", {{"UNVANI", QStringLiteral("KÜÇÜK")}});
    const int half = add("CARI", {{"UNVANI", QStringLiteral("YARIM")}});
    ledger(small, Feb1, 0, 0.99, Eur);
    ledger(half, Feb1, 10, 0, Eur);
    db::Query::run(src(), "update AYARLAR set ALTERDVZ = :A", {{"A", Eur}});
    db::Query::run(src(), "insert into DOVIZKUR (TARIH, DOVIZREFNO, SATIS) values (:T, :D, 35)",
                   {{"T", Feb1}, {"D", Eur}});
    ravon::YearEndOptions o = defaults();
    o.accountOption = 2;
    o.alternateRate = *db::Decimal::fromCText(QStringLiteral("2.0005"));
    transfer(o);
    DirectDatabase target(newPeriodPath());
    EXPECT_EQ(texts(target.tr, "select CARIREFNO, TIPI, BORC, ALACAK from CARIHAREKET order by 1"),
              (QStringList{QStringLiteral("%1|A|0|1.98").arg(small),
                           QStringLiteral("%1|B|20.01|0").arg(half)}));
}

// The typed rate keeps its six decimals: 1000,00 at 1,000006 is 1000,006, so 1000,01 (the
// rate cut to four decimals first would give 1000,00).
TEST_F(YearEndTransferTest, AlternativeCurrencyBalanceUsesTheWholeTypedRate)
{
    const int account = add("CARI", {{"UNVANI", QStringLiteral("ALTI HANE")}});
    ledger(account, Feb1, 0, 1000, Eur);
    db::Query::run(src(), "update AYARLAR set ALTERDVZ = :A", {{"A", Eur}});
    db::Query::run(src(), "insert into DOVIZKUR (TARIH, DOVIZREFNO, SATIS) values (:T, :D, 35)",
                   {{"T", Feb1}, {"D", Eur}});
    ravon::YearEndOptions o = defaults();
    o.accountOption = 2;
    o.alternateRate = *db::Rate::fromCText(QStringLiteral("1.000006"));
    transfer(o);
    DirectDatabase target(newPeriodPath());
    EXPECT_EQ(texts(target.tr, "select CARIREFNO, TIPI, BORC, ALACAK from CARIHAREKET order by 1"),
              (QStringList{QStringLiteral("%1|A|0|1000.01").arg(account)}));
}

// A clerk still posting in the old period while the run goes on: a 500,00 debit and a sale of
// one unit committed between the account balances being read and the stock step. The run
// reads one picture of the old period, so both figures leave the clerk's work out alike.
TEST_F(YearEndTransferTest, APostingDuringTheRunIsLeftOutOfEveryFigure)
{
    d1 = add("DEPO", {{"DEPOADI", QStringLiteral("MERKEZ")}});
    a = add("STOK", {{"STOKADI", QStringLiteral("A")}});
    c1 = add("CARI", {{"UNVANI", QStringLiteral("MÜŞTERİ")}});
    move(G, Purchase, d1, 0, a, 10, 5.00, Feb1, 1);
    ledger(c1, Feb1, 100, 0);
    src().commit();

    ravon::YearEndOptions o = defaults();
    o.stockOption = 1;
    ravon::YearEndProgress progress;
    bool posted = false;
    progress.status = [&](const QString& status) {
        if (posted || status != QStringLiteral("Stok Kartları Devrediliyor"))
            return;
        posted = true;
        DirectDatabase clerk(installation->demo().companyDatabase);
        testrows::row(clerk.tr, QStringLiteral("CARIHAREKET"),
                      {{"CARIREFNO", c1},
                       {"TIPI", QStringLiteral("B")},
                       {"EVRAKTIPI", QStringLiteral("Açılış Fişi")},
                       {"EVRAKTARIHI", Apr1},
                       {"BORC", 500.0},
                       {"ALACAK", 0.0},
                       {"EVRAKREFNO", 2}});
        testrows::row(clerk.tr, QStringLiteral("STKHAREKET"),
                      {{"TIPI", C},
                       {"EVRAKTIPI", Sale},
                       {"EVRAKSERI", QStringLiteral("A")},
                       {"EVRAKNO", 3},
                       {"VERENDEPO", d1},
                       {"STOKREFNO", a},
                       {"MIKTAR", 1.0},
                       {"BFIYAT", 9.0},
                       {"EVRAKTARIHI", Apr1},
                       {"EVRAKREFNO", 3}});
        clerk.tr.commit();
    };
    transfer(o, progress);
    ASSERT_TRUE(posted);

    DirectDatabase target(newPeriodPath());
    EXPECT_EQ(texts(target.tr, "select STOKREFNO, MIKTAR from STKHAREKET"),
              QStringList{QStringLiteral("%1|10").arg(a)});
    EXPECT_EQ(texts(target.tr, "select CARIREFNO, BORC, ALACAK from CARIHAREKET"),
              QStringList{QStringLiteral("%1|100|0").arg(c1)});
}

// The files are looked for before anything is attached; a missing one is named.
TEST_F(YearEndTransferTest, AMissingPeriodDatabaseIsNamed)
{
    struct Case
    {
        QString source, target, message;
    } cases[] = {
        {QStringLiteral("2099"), newPeriod(), ravon::sourceMissingMessage(QStringLiteral("2099"))},
        {oldPeriod(), QStringLiteral("2099"), ravon::targetMissingMessage(QStringLiteral("2099"))},
        {oldPeriod(), newPeriod(), QString()},
    };
    EXPECT_EQ(ravon::sourceMissingMessage(QStringLiteral("2099")),
              QStringLiteral("Devredilecek Veritabanı Bulunamadı 2099.GDB"));
    EXPECT_EQ(ravon::targetMissingMessage(QStringLiteral("2099")),
              QStringLiteral("Hedef Veritabanı Bulunamadı 2099.GDB"));
    for (const Case& c : cases) {
        db::Database source, target;
        EXPECT_EQ(ravon::connectTransferDatabases(core::session().LinkCfg, company(), c.source,
                                                  c.target, source, target),
                  c.message);
        EXPECT_EQ(target.isConnected(), c.message.isEmpty());
    }
}

// The run's own connections: what the run left uncommitted is rolled back and nothing stays
// open when they close.
TEST_F(YearEndTransferTest, TheRunsConnectionsLeaveNothingOpen)
{
    // A write the run left uncommitted on the new period.
    const auto leaveAWrite = [](db::Transaction& target) {
        testrows::row(target, QStringLiteral("DOVIZTIP"),
                      {{"ADI", QStringLiteral("XYZ")},
                       {"KISALTMA", QStringLiteral("XYZ")},
                       {"AKTIF", QStringLiteral("E")}});
    };
    const auto written = [this] {
        DirectDatabase target(newPeriodPath());
        return db::Query::scalar(
                   target.tr,
                   QStringLiteral("select count(*) from DOVIZTIP where KISALTMA = 'XYZ'"))
            .toInt();
    };
    {
        ravon::YearEndConnections connections;
        ASSERT_EQ(connections.connect(core::session().LinkCfg, company(), oldPeriod(), newPeriod()),
                  QString());
        leaveAWrite(connections.target());
        EXPECT_TRUE(connections.target().isActive());
        connections.close();
        EXPECT_FALSE(connections.target().isActive());
        EXPECT_FALSE(connections.source().isActive());
        EXPECT_EQ(written(), 0);
        connections.close(); // closing again does nothing
    }
    {
        // Left without close(): the end of the object does the same.
        ravon::YearEndConnections connections;
        ASSERT_EQ(connections.connect(core::session().LinkCfg, company(), oldPeriod(), newPeriod()),
                  QString());
        leaveAWrite(connections.target());
    }
    EXPECT_EQ(written(), 0);
}

// The window: the rate shows only with the alternative currency, idle stocks' date only
// when ticked; the periods follow the company.
TEST_F(YearEndTransferTest, WindowShowsItsOptionsAsChosen)
{
    ravon::TDevirFrm window(tr());
    window.show();
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Devir İşlemleri"));
    EXPECT_EQ(window.Firma->currentIndex(), -1);
    EXPECT_EQ(window.EDonem->count(), 0);
    EXPECT_EQ(window.StokSecenek->checkedId(), 2);
    EXPECT_EQ(window.CariSecenek->checkedId(), 1);
    EXPECT_EQ(window.GiderSecenek->checkedId(), 0);
    EXPECT_FALSE(window.Kur->isVisible());
    EXPECT_FALSE(window.HareketsizTarih->isVisible());
    window.CariSecenek->button(2)->setChecked(true);
    EXPECT_TRUE(window.Kur->isVisible());
    EXPECT_TRUE(window.KurLabel->isVisible());
    window.Hareketsiz->setChecked(true);
    EXPECT_TRUE(window.HareketsizTarih->isVisible());
    EXPECT_TRUE(window.selectCompany(company()));
    EXPECT_EQ(window.EDonem->count(), 2);
    EXPECT_EQ(window.YDonem->itemText(1), newPeriod());

    window.BaslatClick(); // no periods chosen yet
    EXPECT_EQ(box.last().Msg,
              QStringLiteral("Firma, devredilecek dönem ve yeni dönem seçilmelidir."));
    window.Kur->setText(QStringLiteral("32,5"));
    EXPECT_EQ(window.options().alternateRate, *db::Decimal::fromCText(QStringLiteral("32.5")));
    // A rate typed with six decimals keeps them.
    window.Kur->setText(QStringLiteral("32,123456"));
    EXPECT_EQ(window.options().alternateRate, *db::Rate::fromCText(QStringLiteral("32.123456")));
}

// A run that may not start is refused before anything is written, in Turkish: into the
// period it transfers from (the same database, opened a second time), and into a period
// transferred to before, whose carried keys the engine would otherwise refuse in its English
// ("violation of PRIMARY or UNIQUE KEY constraint PK_STKMRK"). A fresh period holding the account
// types and currencies the run replaces whole is no reason to refuse.
TEST_F(YearEndTransferTest, ARunIntoItsOwnPeriodOrOneTransferredToIsRefused)
{
    seedEveryKind();
    src().commit();
    const auto refusalOfRun = [&](ravon::YearEndTransfer& run) -> QString {
        try {
            run.run();
        } catch (const core::RefusalError& e) {
            EXPECT_EQ(e.caption(), QStringLiteral("DİKKAT"));
            return e.message();
        }
        return QString();
    };
    const qint64 oldBrands =
        db::Query::scalar(src(), QStringLiteral("select count(*) from STKMRK")).toLongLong();
    {
        DirectDatabase same(installation->demo().companyDatabase);
        ravon::YearEndTransfer run(src(), same.tr, defaults());
        const std::optional<core::Refusal> refused = run.refusal();
        ASSERT_TRUE(refused.has_value());
        EXPECT_EQ(refused->message, ravon::samePeriodMessage());
        EXPECT_EQ(refusalOfRun(run), ravon::samePeriodMessage());
    }
    EXPECT_EQ(db::Query::scalar(src(), QStringLiteral("select count(*) from STKMRK")).toLongLong(),
              oldBrands);

    {
        DirectDatabase target(newPeriodPath());
        testrows::row(target.tr, QStringLiteral("CRTIP"), {{"TIPI", QStringLiteral("ESKİ TİP")}});
        target.tr.commit();
    }
    transfer(defaults());
    const QMap<QString, qint64> transferred = newPeriodState();
    {
        DirectDatabase target(newPeriodPath());
        ravon::YearEndTransfer again(src(), target.tr, defaults());
        const std::optional<core::Refusal> refused = again.refusal();
        ASSERT_TRUE(refused.has_value());
        EXPECT_TRUE(refused->message.startsWith(QStringLiteral("YENİ DÖNEMDE KAYIT VAR (")))
            << refused->message.toStdString();
        EXPECT_EQ(refusalOfRun(again), refused->message);
    }
    EXPECT_EQ(newPeriodState(), transferred);
}

// A new period a clerk has worked in (a VAT rate defined there) holds rows the run would put
// its own beside: the run is refused naming the table, and the window says so under its
// caption without starting.
TEST_F(YearEndTransferTest, ARunIntoAPeriodWorkedInIsRefusedNamingTheTable)
{
    seedEveryKind();
    src().commit();
    {
        DirectDatabase target(newPeriodPath());
        testrows::row(target.tr, QStringLiteral("KDVORAN"),
                      {{"VERGIADI", QStringLiteral("KDV 18")}, {"ORAN", 18}});
        target.tr.commit();
    }
    const QMap<QString, qint64> before = newPeriodState();
    ravon::TDevirFrm window(tr());
    ASSERT_TRUE(window.selectCompany(company()));
    window.EDonem->setCurrentText(oldPeriod());
    window.YDonem->setCurrentText(newPeriod());
    window.BaslatClick();
    EXPECT_FALSE(window.succeeded());
    EXPECT_EQ(box.last().Msg, ravon::targetNotEmptyMessage(QStringLiteral("KDVORAN")));
    EXPECT_EQ(box.last().Caption, QStringLiteral("DİKKAT"));
    EXPECT_EQ(newPeriodState(), before);
}

// The company template brings no rows of the tables the transfer copies with their keys, and
// exactly one settings row for it to update.
TEST(CompanyTemplate, HoldsOnlyTheSettingsRowOfWhatTheTransferCopies)
{
    TempDatabase t;
    for (const char* table :
         {"STKMRK",     "STKGRP",   "STKBIRIM", "KDVORAN",   "BARKODAYAR", "CRGRP",   "CRTIP",
          "DEPO",       "DOVIZTIP", "STOK",     "STOKDETAY", "STKALTBR",   "SFIYAT",  "CARI",
          "CARIEK",     "KONSINYE", "POSMAK",   "POSORAN",   "STKBEDEN",   "STKRENK", "GIDERGRP",
          "GIDERKALEM", "URUN",     "HAMMADDE", "SANOKAYAR"})
        EXPECT_EQ(
            db::Query::scalar(t.tr(), QStringLiteral("select count(*) from %1").arg(table)).toInt(),
            0)
            << table;
    EXPECT_EQ(db::Query::scalar(t.tr(), "select count(*) from AYARLAR").toInt(), 1);
}

} // namespace
