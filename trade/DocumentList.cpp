/*
 * Turns a window's document kind into a search over the IRSFAT table and returns the matching
 * documents as plain rows. One function maps the kind to its type patterns, date column, sort
 * columns and captions; the other builds a parameterised SELECT from that description, runs it in
 * the caller's transaction and copies each record out. Waybills and invoices share the table, so
 * the kind alone decides which records and which of the two dates count.
 */
#include "trade/DocumentList.h"

#include "db/Query.h"

namespace trade {

// Gives nothing for a kind other than the four below, which listDocuments turns into an empty
// list. The captions passed last belong to the opposite document: a waybill list gets the
// invoice's date, series and number, and an invoice list the waybill's.
std::optional<DocumentListKind> documentListKind(trade::WindowKind docKind)
{
    const QStringList invoiceDate{QStringLiteral("Fat.Tarihi"), QStringLiteral("Fat.Seri"),
                                  QStringLiteral("Fat.No")};
    const QStringList waybillDate{QStringLiteral("İr.Tarihi"), QStringLiteral("İr.Seri"),
                                  QStringLiteral("İr.No")};
    const QStringList byWaybill{QStringLiteral("IRTARIHI"), QStringLiteral("IRSERI"),
                                QStringLiteral("IRNO")};
    const QStringList byInvoice{QStringLiteral("FATTARIHI"), QStringLiteral("FATSERI"),
                                QStringLiteral("FATNO")};
    if (docKind == stock::DocKind::AlisIrsaliyesi)
        return DocumentListKind{
            {QStringLiteral("%Al%rsaliyesi")}, QStringLiteral("IRTARIHI"), byWaybill, invoiceDate};
    // The second pattern also brings in waybills whose type starts with "Faturala". The leading %
    // of the waybill pattern matches them too, so such a record appears in both lists, here by
    // FATTARIHI and there by IRTARIHI.
    if (docKind == stock::DocKind::AlisFaturasi)
        return DocumentListKind{
            {QStringLiteral("Al%Fatura%"), QStringLiteral("Faturala%Al%rsaliyesi")},
            QStringLiteral("FATTARIHI"),
            byInvoice,
            waybillDate};
    if (docKind == stock::DocKind::SatisIrsaliyesi)
        return DocumentListKind{
            {QStringLiteral("%Sat%rsaliyesi")}, QStringLiteral("IRTARIHI"), byWaybill, invoiceDate};
    if (docKind == stock::DocKind::SatisFaturasi)
        return DocumentListKind{
            {QStringLiteral("Sat%Faturas%"), QStringLiteral("Faturala%Sat%rsaliyesi")},
            QStringLiteral("FATTARIHI"),
            byInvoice,
            waybillDate};
    return std::nullopt;
}

QList<DocumentListRow> listDocuments(db::Transaction& tr, trade::WindowKind docKind,
                                     const QDate& from, const QDate& to, int cariRefNo,
                                     int salesPointRefNo)
{
    QList<DocumentListRow> list;
    const auto kind = documentListKind(docKind);
    if (!kind || !from.isValid() || !to.isValid())
        return list;
    // Column names come from the kind table above; everything else is a parameter.
    QStringList patterns;
    QVariantMap params{{QStringLiteral("BASTARIH"), from}, {QStringLiteral("SONTARIH"), to}};
    // Each pattern gets its own parameter: two patterns give "I.TIPI LIKE :P0 OR I.TIPI LIKE :P1".
    for (int i = 0; i < kind->patterns.size(); ++i) {
        const QString name = QStringLiteral("P%1").arg(i);
        patterns << QStringLiteral("I.TIPI LIKE :") + name;
        params.insert(name, kind->patterns.at(i));
    }
    // The parentheses keep the OR together; without them the date range would bind to the last
    // pattern only. BETWEEN includes both end days and drops records whose date is NULL. The LEFT
    // JOIN keeps documents without a matching CARI row, with UNVANI empty.
    QString sql = QStringLiteral("SELECT I.REFNO, I.TIPI, I.CARIREFNO, C.UNVANI, I.IRTARIHI, "
                                 "I.IRSERI, I.IRNO, I.FATTARIHI, I.FATSERI, I.FATNO, I.TOPE, "
                                 "I.ISKONTO, I.SANOKREFNO FROM IRSFAT I LEFT JOIN CARI C ON "
                                 "C.REFNO = I.CARIREFNO WHERE (") +
                  patterns.join(QStringLiteral(" OR ")) + QStringLiteral(") AND I.") +
                  kind->dateColumn + QStringLiteral(" BETWEEN :BASTARIH AND :SONTARIH");
    // Zero or less means no restriction, here and for the sales point.
    if (cariRefNo > 0) {
        sql += QStringLiteral(" AND I.CARIREFNO = :CARI");
        params.insert(QStringLiteral("CARI"), cariRefNo);
    }
    if (salesPointRefNo > 0) {
        sql += QStringLiteral(" AND I.SANOKREFNO = :SANOK");
        params.insert(QStringLiteral("SANOK"), salesPointRefNo);
    }
    QStringList order;
    for (const QString& c : kind->order)
        order << QStringLiteral("I.") + c;
    sql += QStringLiteral(" ORDER BY ") + order.join(QStringLiteral(", "));
    for (const QVariantMap& r : db::Query::rows(tr, sql, params)) {
        DocumentListRow d;
        d.REFNO = r.value(QStringLiteral("REFNO")).toInt();
        d.TIPI = r.value(QStringLiteral("TIPI")).toString();
        d.CARIREFNO = r.value(QStringLiteral("CARIREFNO")).toInt();
        d.UNVANI = r.value(QStringLiteral("UNVANI")).toString();
        d.IRTARIHI = r.value(QStringLiteral("IRTARIHI")).toDate();
        d.IRSERI = r.value(QStringLiteral("IRSERI")).toString();
        // Stays a variant, since toInt() would turn a NULL number into 0.
        d.IRNO = r.value(QStringLiteral("IRNO"));
        d.FATTARIHI = r.value(QStringLiteral("FATTARIHI")).toDate();
        d.FATSERI = r.value(QStringLiteral("FATSERI")).toString();
        d.FATNO = r.value(QStringLiteral("FATNO"));
        d.TOPE = r.value(QStringLiteral("TOPE")).toString();
        d.ISKONTO = db::ExactDouble::fromVariant(r.value(QStringLiteral("ISKONTO")));
        d.SANOKREFNO = r.value(QStringLiteral("SANOKREFNO")).toInt();
        list.append(d);
    }
    return list;
}

} // namespace trade
