#pragma once
// Seed data and one-line builders of the order tests: a warehouse, a customer, two suppliers,
// three stocks at 18 % VAT, stored orders and stored document lines that may close them.
#include "TradeBuilders.h"
#include "stock/StockKinds.h"
#include "trade/OrderClosing.h"
#include "trade/OrderStore.h"

namespace order_test {

const QDate kDay(2026, 12, 14);

struct Seed
{
    int depot = 0, customer = 0, supplierA = 0, supplierB = 0, kalem = 0, silgi = 0, defter = 0;
};

inline Seed seed(db::Transaction& tr)
{
    Seed s;
    s.depot = trade_build::depot(tr, QStringLiteral("MERKEZ"));
    s.customer = trade_build::account(tr, QStringLiteral("ALICI"), 0);
    s.supplierA = trade_build::account(tr, QStringLiteral("SATICI A"), 0);
    s.supplierB = trade_build::account(tr, QStringLiteral("SATICI B"), 0);
    const int kdv = trade_build::vatRate(tr, 18);
    s.kalem = trade_build::stock(tr, QStringLiteral("KALEM"), QStringLiteral("K1"), kdv, kdv);
    s.silgi = trade_build::stock(tr, QStringLiteral("SİLGİ"), QStringLiteral("S1"), kdv, kdv);
    s.defter = trade_build::stock(tr, QStringLiteral("DEFTER"), QStringLiteral("D1"), kdv, kdv);
    return s;
}

inline trade::OrderLine orderLine(int stock, double qty, double price, double kdv = 18)
{
    trade::OrderLine l;
    l.STOKREFNO = stock;
    l.MIKTAR = db::Decimal::fromDouble(qty);
    l.BFIYAT = db::Decimal::fromDouble(price);
    l.KDVORAN = db::Decimal::fromDouble(kdv);
    return l;
}

inline trade::OrderLine withDiscount(trade::OrderLine l, double gross, const QString& text,
                                     double oran)
{
    l.GBFIYAT = db::Decimal::fromDouble(gross);
    l.ORANTEXT = text;
    l.ORAN = db::Decimal::fromDouble(oran);
    return l;
}

// A stored order of the customer; returns its key.
inline int storeOrder(db::Transaction& tr, int account, const QList<trade::OrderLine>& lines,
                      int type = trade::order::kSales, const QDate& date = kDay,
                      const QString& series = QStringLiteral("S"), double number = 7,
                      int approved = 1, int vatIncluded = 0)
{
    trade::OrderHeader h;
    h.CARIREFNO = account;
    h.EVRAKSERI = series;
    h.EVRAKNO = number;
    h.TARIH = date;
    h.ONAY = approved;
    h.TIP = type;
    h.KDVDAHIL = vatIncluded;
    return trade::OrderStore::save(tr, h, lines).REFNO;
}

// A closing row of the order's stock naming a document line "F-<number>", stored as an earlier
// closing left it: the tests of what rests on closings need no document behind it.
inline void close(db::Transaction& tr, int order, int stock, double qty, double number = 1,
                  const QString& kind = stockkind::satisFaturasi())
{
    db::Query::run(
        tr,
        QStringLiteral("INSERT INTO SIPKAPAT (REFNO, SIPREFNO, STKREFNO, EVRSERI, EVRNO, "
                       "MIKTAR, ACK, EVRTARIH) VALUES (GEN_ID(SIPKAPAT_REFGEN, 1), "
                       ":SIP, :STK, 'F', :NO, :MIKTAR, :ACK, :TARIH)"),
        {{QStringLiteral("SIP"), order},
         {QStringLiteral("STK"), stock},
         {QStringLiteral("NO"), number},
         {QStringLiteral("MIKTAR"), db::Decimal::fromDouble(qty).toVariant()},
         {QStringLiteral("ACK"), kind},
         {QStringLiteral("TARIH"), kDay}});
    tr.commitRetaining();
}

// A saved document of the account dated `date` with one line per (stock, quantity).
inline int document(db::Transaction& tr, int account, const QString& kind, const QDate& date,
                    double number, const QList<std::pair<int, double>>& lines,
                    const QString& series = QStringLiteral("F"))
{
    const bool waybill = kind.contains(QStringLiteral("İrsaliye"));
    const int doc = trade_build::header(
        tr, {{QStringLiteral("TIPI"), kind},
             {QStringLiteral("CARIREFNO"), account},
             {waybill ? QStringLiteral("IRTARIHI") : QStringLiteral("FATTARIHI"), date},
             {waybill ? QStringLiteral("IRSERI") : QStringLiteral("FATSERI"), series},
             {waybill ? QStringLiteral("IRNO") : QStringLiteral("FATNO"), number}});
    for (const auto& [stock, qty] : lines) {
        const int key = trade_build::line(tr, doc, kind, date, stock, qty, 10, 18);
        db::Query::run(tr,
                       QStringLiteral("UPDATE STKHAREKET SET EVRAKSERI = :S, EVRAKNO = :N "
                                      "WHERE REFNO = :R"),
                       {{QStringLiteral("S"), series},
                        {QStringLiteral("N"), number},
                        {QStringLiteral("R"), key}});
    }
    return doc;
}

} // namespace order_test
