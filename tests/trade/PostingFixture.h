#pragma once
// Seed data, documents and row dumps shared by the posting tests: a company with a plain and
// a colour-tracked stock, a customer, a supplier, a warehouse and an alternate currency, and
// every row one document owns written out as text (keys of owned rows left out, so two
// databases can be compared).
#include "TradeBuilders.h"
#include "core/Session.h"
#include "stock/StockKinds.h"
#include "trade/IrsFatPosting.h"

#include <QStringList>

namespace posting_test {

const QDate kDay(2026, 12, 14);

struct Seed
{
    int depot = 0, customer = 0, supplier = 0, plain = 0, tracked = 0, usd = 0;
};

inline Seed seed(db::Transaction& tr)
{
    Seed s;
    s.depot = trade_build::depot(tr, QStringLiteral("MERKEZ"));
    s.customer = trade_build::account(tr, QStringLiteral("ALICI"), 0);
    s.supplier = trade_build::account(tr, QStringLiteral("SATICI"), 0);
    const int kdv = trade_build::vatRate(tr, 18);
    s.plain = trade_build::stock(tr, QStringLiteral("KALEM"), QStringLiteral("K1"), kdv, kdv);
    s.tracked = trade_build::stock(tr, QStringLiteral("GÖMLEK"), QStringLiteral("G1"), kdv, kdv);
    db::Query::run(tr, QStringLiteral("UPDATE STOK SET RENKTAKIP = 1 WHERE REFNO = :R"),
                   {{QStringLiteral("R"), s.tracked}});
    s.usd = trade_build::currency(tr, QStringLiteral("USD"));
    return s;
}

// The colours 7, 8 and 9 that the colour/size cases of the posting tests name on their lines:
// a split names a stored colour.
inline void splitColours(db::Transaction& tr)
{
    for (int key : {7, 8, 9})
        db::Query::run(tr, QStringLiteral("INSERT INTO STKRENK (REFNO, RENK) VALUES (:R, :N)"),
                       {{QStringLiteral("R"), key},
                        {QStringLiteral("N"), QStringLiteral("RENK %1").arg(key)}});
}

// Every side table in use: line texts, colour/size detail and the alternate currency.
inline core::CompanySettingsRecord fullSettings(const Seed& s)
{
    core::CompanySettingsRecord cs;
    cs.FTDETAYACK = 1;
    cs.RENKVAR = 1;
    cs.DVZKULLANIM = 1;
    cs.ALTERDVZ = s.usd;
    return cs;
}

// Literal quantities and prices enter at the decimals they are written with.
inline trade::StoredLine line(int stock, double qty, double price, double kdv = 18)
{
    trade::StoredLine l;
    l.STOKREFNO = stock;
    l.MIKTAR = db::Decimal::fromDouble(qty);
    l.BFIYAT = db::Decimal::fromDouble(price);
    l.KDVORAN = kdv;
    l.GS = 0.0;
    return l;
}

inline trade::StoredLine discounted(trade::StoredLine l, double before, const QString& text,
                                    double oran)
{
    l.hasDiscount = true;
    l.GBFIYAT = db::Decimal::fromDouble(before);
    l.ORANTEXT = text;
    l.ORAN = db::Decimal::fromDouble(oran);
    return l;
}

inline trade::IrsFatDocument salesInvoice(const Seed& s, const QString& series, double number)
{
    trade::IrsFatDocument d;
    d.windowKind = stock::DocKind::SatisFaturasi;
    d.header.CARIREFNO = s.customer;
    d.header.DEPOREFNO = s.depot;
    d.header.FATTARIHI = kDay;
    d.header.VADTAR = kDay.addDays(30);
    d.header.FATSERI = series;
    d.header.FATNO = number;
    return d;
}

inline trade::IrsFatDocument salesWaybill(const Seed& s, const QString& series, double number)
{
    trade::IrsFatDocument d;
    d.windowKind = stock::DocKind::SatisIrsaliyesi;
    d.header.CARIREFNO = s.customer;
    d.header.DEPOREFNO = s.depot;
    d.header.IRTARIHI = kDay;
    d.header.IRSERI = series;
    d.header.IRNO = number;
    return d;
}

// A window's copy of a stored document, as the waybill and invoice window opens it: its state
// read first, then its header and lines; the grand total is the lines' net sum.
inline trade::IrsFatDocument opened(db::Transaction& tr, int refNo, trade::WindowKind windowKind)
{
    trade::IrsFatDocument doc;
    doc.windowKind = windowKind;
    doc.loaded = trade::IrsFatPosting::storedState(tr, refNo, windowKind);
    doc.header = *trade::IrsFatStore::load(tr, refNo);
    doc.lines =
        trade::IrsFatStore::loadLines(tr, refNo, *stock::docKindOf(doc.header.TIPI), false, false);
    db::Decimal total;
    for (const trade::StoredLine& l : doc.lines)
        total += l.BFIYAT.times(l.MIKTAR);
    doc.grandTotal = total;
    return doc;
}

// "COL=value;..." of a row, leaving out the named columns.
inline QString rowText(const QVariantMap& row, const QStringList& skip)
{
    QStringList parts;
    for (auto it = row.begin(); it != row.end(); ++it) {
        if (skip.contains(it.key()))
            continue;
        parts << it.key() + QLatin1Char('=') +
                     (it.value().isNull() ? QStringLiteral("<null>") : it.value().toString());
    }
    return parts.join(QLatin1Char(';'));
}

// Every row the document owns, and the row counts of the tables it writes to (so rows left
// behind under other keys show too).
inline QStringList dump(db::Transaction& tr, int doc)
{
    const QVariantMap r{{QStringLiteral("R"), doc}};
    QStringList out;
    for (const QVariantMap& h :
         db::Query::rows(tr, QStringLiteral("SELECT * FROM IRSFAT WHERE REFNO = :R"), r))
        out << QStringLiteral("IRSFAT ") + rowText(h, {});
    const QStringList keys{QStringLiteral("REFNO"), QStringLiteral("STKHAREKETREFNO"),
                           QStringLiteral("STKHRKREFNO")};
    for (const QVariantMap& l : db::Query::rows(
             tr, QStringLiteral("SELECT * FROM STKHAREKET WHERE EVRAKREFNO = :R ORDER BY REFNO"),
             r)) {
        out << QStringLiteral("STKHAREKET ") + rowText(l, keys);
        const QVariantMap line{{QStringLiteral("L"), l.value(QStringLiteral("REFNO"))}};
        for (const auto& [table, link] :
             {std::pair{QStringLiteral("SATIRISKONTO"), QStringLiteral("STKHAREKETREFNO")},
              std::pair{QStringLiteral("FTDETAY"), QStringLiteral("STKHRKREFNO")},
              std::pair{QStringLiteral("RENBEDHRK"), QStringLiteral("STKHRKREFNO")}})
            for (const QVariantMap& side :
                 db::Query::rows(tr,
                                 QStringLiteral("SELECT * FROM %1 WHERE %2 = :L ORDER BY REFNO")
                                     .arg(table, link),
                                 line))
                out << QStringLiteral("  ") + table + QLatin1Char(' ') + rowText(side, keys);
    }
    for (const QVariantMap& c : db::Query::rows(
             tr, QStringLiteral("SELECT * FROM CARIHAREKET WHERE EVRAKREFNO = :R ORDER BY REFNO"),
             r))
        out << QStringLiteral("CARIHAREKET ") + rowText(c, keys);
    for (const QVariantMap& k :
         db::Query::rows(tr,
                         QStringLiteral("SELECT * FROM EVRAKKURU WHERE EVRTABLO = 'IRSFAT' AND "
                                        "EVRREFNO = :R ORDER BY REFNO"),
                         r))
        out << QStringLiteral("EVRAKKURU ") + rowText(k, keys);
    for (const char* table : {"IRSFAT", "STKHAREKET", "SATIRISKONTO", "FTDETAY", "RENBEDHRK",
                              "CARIHAREKET", "EVRAKKURU"})
        out << QStringLiteral("COUNT %1 %2")
                   .arg(QString::fromLatin1(table))
                   .arg(db::Query::scalar(tr, QStringLiteral("SELECT COUNT(*) FROM %1")
                                                  .arg(QString::fromLatin1(table)))
                            .toInt());
    return out;
}

} // namespace posting_test
