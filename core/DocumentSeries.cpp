/*
 * Keeps the EVRSERI rows of one company, or of one of its points of sale, in memory and picks the
 * default series of a kind text from them. Loading replaces the kept list as a whole, and lookups
 * read only that list, so a row changed in the table counts only after the next load. Kind texts
 * are compared and typed series normalised through the same Turkish capitalisation.
 */
#include "core/DocumentSeries.h"

#include "core/TurkishText.h"
#include "db/Query.h"

namespace core {

void DocumentSeries::open(db::Transaction& systemTr, int firmRefNo, int salesPointRefNo)
{
    // In SQL a comparison with null is never true, so the general rows need their own IS NULL
    // statement. A point of sale without rows gets an empty list; the general rows do not stand in
    // for it.
    const QString sql =
        salesPointRefNo > 0
            ? QStringLiteral("SELECT * FROM EVRSERI WHERE FREFNO=:FREFNO AND SANOKREFNO=:SREFNO")
            : QStringLiteral("SELECT * FROM EVRSERI WHERE FREFNO=:FREFNO AND SANOKREFNO IS NULL");
    QVariantMap params{{QStringLiteral("FREFNO"), firmRefNo}};
    if (salesPointRefNo > 0)
        params.insert(QStringLiteral("SREFNO"), salesPointRefNo);
    // Filled aside and assigned at the end, so an exception from the query leaves the previous
    // rows and the open state as they were.
    QList<EvrSeriRow> loaded;
    for (const QVariantMap& r : db::Query::rows(systemTr, sql, params)) {
        EvrSeriRow row;
        row.REFNO = r.value(QStringLiteral("REFNO")).toInt();
        row.FREFNO = r.value(QStringLiteral("FREFNO")).toInt();
        row.SANOKREFNO = r.value(QStringLiteral("SANOKREFNO")).toInt();
        row.EVRTIPI = r.value(QStringLiteral("EVRTIPI")).toString();
        row.SERI = r.value(QStringLiteral("SERI")).toString();
        loaded.append(row);
    }
    rows_ = loaded;
    open_ = true;
}

void DocumentSeries::close()
{
    rows_.clear();
    open_ = false;
}

QString DocumentSeries::defaultSeries(const QString& kindText) const
{
    const QString wanted = TrUpperCase(kindText);
    for (const EvrSeriRow& row : rows_) {
        if (TrUpperCase(row.EVRTIPI) == wanted)
            return row.SERI.left(4);
    }
    return {};
}

DocumentSeries& EvrSeri()
{
    // Built on the first call and shared by every caller from then on.
    static DocumentSeries series;
    return series;
}

const QStringList& seriesKindTexts()
{
    static const QStringList kinds{
        QStringLiteral("Depo Giriş Fişi"),
        QStringLiteral("Depo Çıkış Fişi"),
        QStringLiteral("Depolar Arası Sevk"),
        QStringLiteral("Konsinye Stok Çıkış Fişi"),
        QStringLiteral("Konsinye Stok Giriş Fişi"),
        QStringLiteral("Satış Sipariş İşlemleri"),
        QStringLiteral("Satış İrsaliyesi"),
        QStringLiteral("Satış Faturası"),
        QStringLiteral("Tahsilat Makbuzu"),
        QStringLiteral("Çek Giriş Brd."),
        QStringLiteral("İade Çek Giriş Brd."),
        QStringLiteral("Tahsilden İade Çek"),
        QStringLiteral("Teminattan İade Çek"),
        QStringLiteral("Senet Giriş Brd."),
        QStringLiteral("İade Senet Giriş Br."),
        QStringLiteral("Tahsilden İade Senet"),
        QStringLiteral("Teminattan İa. Senet"),
        QStringLiteral("Ödeme Makbuzu"),
        QStringLiteral("Çek Çıkış Brd."),
        QStringLiteral("İade Çek Çıkış Brd."),
        QStringLiteral("Tahsile Çek Çıkışı"),
        QStringLiteral("Teminata Çek Çıkışı"),
        QStringLiteral("Senet Çıkış Brd."),
        QStringLiteral("İade Senet Çık. Brd."),
        QStringLiteral("Tahsile Senet Çıkışı"),
        QStringLiteral("Teminata Senet Çıkış"),
        QStringLiteral("Borç Dekontu"),
        QStringLiteral("Alacak Dekontu"),
        QStringLiteral("Virman Dekontu"),
        QStringLiteral("Üretime Sevk"),
        QStringLiteral("Üretim Sonuç Fişi"),
        QStringLiteral("Standart Dışı Üretim"),
    };
    return kinds;
}

QString seriesAsStored(const QString& typed)
{
    // Trimming comes before the cut, so leading blanks do not use up the four characters: "
    // abide" becomes "ABİD".
    return TrUpperCase(typed.trimmed()).left(4);
}

} // namespace core
