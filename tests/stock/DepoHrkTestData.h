/*
 * Supplies the common starting point of the depot document tests: database rows to refer to and
 * documents to work on. seed writes two depots, a unit, four stocks and three colours through the
 * given transaction and returns their keys in a Seed. A test passes those keys to line and
 * document, which fill plain structs and write nothing themselves. Call seed first, since the keys
 * in a fresh Seed are 0.
 */
#pragma once
// Seed rows and documents shared by the warehouse document and serial number tests.
#include "StockBuilders.h"
#include "stock/DepoHrkDocument.h"

#include <QDate>

namespace depohrk_test {

// document puts this fixed date on what it builds, so expected values do not depend on the day of
// the run.
const QDate kDay(2026, 12, 14);

struct Seed
{
    int a = 0, b = 0;          // warehouses
    int plain = 0, shirt = 0;  // a plain and a colour-tracked stock
    int phone = 0, tablet = 0; // serial-tracked stocks
    int red = 0, blue = 0, green = 0;
};

inline Seed seed(db::Transaction& tr)
{
    Seed s;
    s.a = build::depot(tr, QStringLiteral("MERKEZ"));
    s.b = build::depot(tr, QStringLiteral("ŞUBE"));
    const int unit = build::unit(tr, QStringLiteral("ADET"));
    s.plain = build::stock(tr, QStringLiteral("KALEM"),
                           {{QStringLiteral("BIRIMREFNO"), unit},
                            {QStringLiteral("BARKOD"), QStringLiteral("8690001")},
                            {QStringLiteral("GARANTI"), 12}});
    // RENKTAKIP and SERITAKIP are set on the tracked stocks alone; plain gets neither flag.
    s.shirt = build::stock(tr, QStringLiteral("GÖMLEK"), {{QStringLiteral("RENKTAKIP"), 1}});
    s.phone = build::stock(tr, QStringLiteral("TELEFON"), {{QStringLiteral("SERITAKIP"), 1}});
    s.tablet = build::stock(tr, QStringLiteral("TABLET"), {{QStringLiteral("SERITAKIP"), 1}});
    s.red = testrows::row(tr, QStringLiteral("STKRENK"),
                          {{QStringLiteral("RENK"), QStringLiteral("KIRMIZI")}});
    s.blue = testrows::row(tr, QStringLiteral("STKRENK"),
                           {{QStringLiteral("RENK"), QStringLiteral("MAVİ")}});
    s.green = testrows::row(tr, QStringLiteral("STKRENK"),
                            {{QStringLiteral("RENK"), QStringLiteral("YEŞİL")}});
    return s;
}

inline stock::DepoHrkLine line(int stock, double qty, double price,
                               QVector<stock::ColourSizeSplit> splits = {})
{
    stock::DepoHrkLine l;
    l.STOKREFNO = stock;
    l.MIKTAR = db::Decimal::fromDouble(qty);
    l.BFIYAT = db::Decimal::fromDouble(price);
    l.splits = splits;
    return l;
}

// With the defaults, two documents both carry series A and number 1, so pass other values where a
// test needs them to differ.
inline stock::DepoHrkDocument document(stock::DocKind kind, int source, int target,
                                       QVector<stock::DepoHrkLine> lines,
                                       const QString& series = QStringLiteral("A"),
                                       double number = 1)
{
    stock::DepoHrkDocument d;
    d.kind = kind;
    d.header.EVRAKSERI = series;
    d.header.EVRAKNO = number;
    d.header.EVRAKTARIHI = kDay;
    d.header.KAYNAKDEPO = source;
    d.header.HEDEFDEPO = target;
    d.lines = lines;
    return d;
}

} // namespace depohrk_test
