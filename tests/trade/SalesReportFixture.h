#pragma once
// A small company for the sales and purchase reports, every figure worked out by hand in the
// tests. January 2026 (TL base, USD second currency):
//
//  stock A  receipts  P1 "Alış Faturası" key 101, 05.01: 10 at 5,00 (USD rate of its own 10)
//                     P2 "Alış Faturası" key 102, 10.01: 10 at 6,00 (no USD rate at all)
//           left out  "Konsinye Giriş" 11.01: 5 at 0; "Konsinye Çıkış" 13.01: 4;
//                     "Depo Sevk" transfer 12.01: 5 at 100
//           issued    S1 key 201, 14.01 (before the profit range): 8
//  stock B  no receipts
//  stock C  "Depo Giriş" key 300, 02.01: 3 at 4,00; "Depo Çıkış" 03.01: 5 (more than received)
//  stock D  "Depo Giriş" key 202, 20.01: 4 at 50,00 (its key is also S2's invoice key)
//
//  sales    S1 A/1 14.01 ALICI: A 8 x 10 KDV 18           ledger 94,40
//           S2 A/2 20.01 ALICI: A 5 x 12 KDV 20           ledger 72,00   (USD rate 20)
//           S3 A/3 20.01 BETA : A 2 x 10 KDV 10,
//                               A 3 x 10 less 10 % KDV 10,
//                               B 1 x 50 KDV 0 (invoiced waybill line)  ledger 101,70
//           S4 A/4 25.01 BETA : C 2 x 10, D 1 x 100, KDV 0  ledger 120,00
//           S5 A/5 10.03 ALICI ledger 1.000,00; S6 A/6 31.12 ledger 5,55;
//           S7 A/7 31.12.2025 ledger 7,00 (the year before)
//  purchase P1 B/1 ledger 59,00; P2 B/2 ledger 70,80
//  USD day rates: 20.01 25,00 (none on 10.01 and 25.01)
#include "TradeBuilders.h"
#include "finance/LedgerKinds.h"
#include "stock/StockKinds.h"
#include "support/TableRows.h"

namespace sales_fixture {

inline QDate jan(int day)
{
    return QDate(2026, 1, day);
}

struct Company
{
    int tl = 0;
    int usd = 0;
    int alici = 0;
    int beta = 0;
    int a = 0, b = 0, c = 0, d = 0;
};

// A stock movement row; `formula` is the quantity's "Miktar Hesabı" text (none when empty).
inline void movement(db::Transaction& tr, int doc, const QString& kind, const QString& series,
                     double no, const QDate& date, const QString& tipi, int stock, double qty,
                     double price, double kdv = 0, double discount = 0, const QString& formula = {})
{
    QVariantMap values{{QStringLiteral("EVRAKREFNO"), doc},   {QStringLiteral("EVRAKTIPI"), kind},
                       {QStringLiteral("EVRAKSERI"), series}, {QStringLiteral("EVRAKNO"), no},
                       {QStringLiteral("EVRAKTARIHI"), date}, {QStringLiteral("TIPI"), tipi},
                       {QStringLiteral("STOKREFNO"), stock},  {QStringLiteral("MIKTAR"), qty},
                       {QStringLiteral("BFIYAT"), price},     {QStringLiteral("KDVORAN"), kdv},
                       {QStringLiteral("ISKONTO"), discount}};
    if (!formula.isEmpty())
        values.insert(QStringLiteral("MIKTARHESAP"), formula);
    testrows::row(tr, QStringLiteral("STKHAREKET"), values);
}

inline void ledger(db::Transaction& tr, int doc, const QString& kind, const QString& series,
                   double no, const QDate& date, int account, double amount)
{
    const bool sale = kind == finance::LedgerKind::SatisFaturasi;
    testrows::row(tr, QStringLiteral("CARIHAREKET"),
                  {{QStringLiteral("CARIREFNO"), account},
                   {QStringLiteral("TIPI"), sale ? QStringLiteral("B") : QStringLiteral("A")},
                   {QStringLiteral("EVRAKTIPI"), kind},
                   {QStringLiteral("EVRAKTARIHI"), date},
                   {QStringLiteral("EVRAKSERI"), series},
                   {QStringLiteral("EVRAKNO"), no},
                   {QStringLiteral("BORC"), sale ? amount : 0.0},
                   {QStringLiteral("ALACAK"), sale ? 0.0 : amount},
                   {QStringLiteral("EVRAKREFNO"), doc}});
}

inline void documentRate(db::Transaction& tr, int doc, int currency, double rate)
{
    testrows::row(tr, QStringLiteral("EVRAKKURU"),
                  {{QStringLiteral("EVRTABLO"), QStringLiteral("IRSFAT")},
                   {QStringLiteral("EVRREFNO"), doc},
                   {QStringLiteral("DOVIZREFNO"), currency},
                   {QStringLiteral("KUR"), rate}});
}

inline Company seed(db::Transaction& tr)
{
    using namespace trade_build;
    Company c;
    c.tl = currency(tr, QStringLiteral("TL"));
    c.usd = currency(tr, QStringLiteral("USD"));
    c.alici = account(tr, QStringLiteral("ALICI"), 0);
    c.beta = account(tr, QStringLiteral("BETA"), 0);
    const int kdv = vatRate(tr, 18);
    c.a = trade_build::stock(tr, QStringLiteral("A"), QStringLiteral("1"), kdv, kdv);
    c.b = trade_build::stock(tr, QStringLiteral("B"), QStringLiteral("2"), kdv, kdv);
    c.c = trade_build::stock(tr, QStringLiteral("C"), QStringLiteral("3"), kdv, kdv);
    c.d = trade_build::stock(tr, QStringLiteral("D"), QStringLiteral("4"), kdv, kdv);

    const QString alis = stockkind::alisFaturasi();
    const QString satis = stockkind::satisFaturasi();
    const QString g = stockkind::in();
    const QString o = stockkind::out();
    const QString B = QStringLiteral("B");
    const QString A = QStringLiteral("A");
    movement(tr, 101, alis, B, 1, jan(5), g, c.a, 10, 5.00, 18);
    movement(tr, 102, alis, B, 2, jan(10), g, c.a, 10, 6.00, 18);
    movement(tr, 401, stockkind::konsinyeGiris(), QStringLiteral("K"), 1, jan(11), g, c.a, 5, 0);
    movement(tr, 402, stockkind::depoSevk(), QStringLiteral("T"), 1, jan(12), stockkind::transfer(),
             c.a, 5, 100);
    movement(tr, 403, stockkind::konsinyeCikis(), QStringLiteral("K"), 2, jan(13), o, c.a, 4, 0);
    movement(tr, 300, stockkind::depoGiris(), QStringLiteral("D"), 1, jan(2), g, c.c, 3, 4.00);
    movement(tr, 301, stockkind::depoCikis(), QStringLiteral("D"), 2, jan(3), o, c.c, 5, 0);
    movement(tr, 202, stockkind::depoGiris(), QStringLiteral("D"), 3, jan(20), g, c.d, 4, 50.00);

    movement(tr, 201, satis, A, 1, jan(14), o, c.a, 8, 10, 18);
    movement(tr, 202, satis, A, 2, jan(20), o, c.a, 5, 12, 20);
    movement(tr, 203, satis, A, 3, jan(20), o, c.a, 2, 10, 10);
    movement(tr, 203, satis, A, 3, jan(20), o, c.a, 3, 10, 10, 10);
    movement(tr, 203, stockkind::faturalasmisSatisIrsaliyesi(), A, 3, jan(20), o, c.b, 1, 50, 0);
    movement(tr, 204, satis, A, 4, jan(25), o, c.c, 2, 10, 0);
    movement(tr, 204, satis, A, 4, jan(25), o, c.d, 1, 100, 0);

    const QString sk = finance::LedgerKind::SatisFaturasi;
    ledger(tr, 101, finance::LedgerKind::AlisFaturasi, B, 1, jan(5), c.beta, 59.00);
    ledger(tr, 102, finance::LedgerKind::AlisFaturasi, B, 2, jan(10), c.beta, 70.80);
    ledger(tr, 201, sk, A, 1, jan(14), c.alici, 94.40);
    ledger(tr, 202, sk, A, 2, jan(20), c.alici, 72.00);
    ledger(tr, 203, sk, A, 3, jan(20), c.beta, 101.70);
    ledger(tr, 204, sk, A, 4, jan(25), c.beta, 120.00);
    ledger(tr, 205, sk, A, 5, QDate(2026, 3, 10), c.alici, 1000.00);
    ledger(tr, 206, sk, A, 6, QDate(2026, 12, 31), c.alici, 5.55);
    ledger(tr, 207, sk, A, 7, QDate(2025, 12, 31), c.alici, 7.00);

    documentRate(tr, 101, c.usd, 10);
    documentRate(tr, 202, c.usd, 20);
    dayRate(tr, jan(20), c.usd, 25);
    tr.commitRetaining();
    return c;
}

} // namespace sales_fixture
