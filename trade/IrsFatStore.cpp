/*
 * Reads document headers and their stored lines into plain structs, and turns a typed series and
 * number into a document key. A window typically starts from the REFNO that find gives; load takes
 * it for the header and loadLines takes the same key, together with the document kind, for the
 * lines. A missing header shows as nullopt from load, whereas loadLines returns an empty list both
 * for an unknown key and for a document without lines. The functions share no state: each works on
 * the transaction the caller passes in, and the statements written here only select.
 */
#include "trade/IrsFatStore.h"

#include "core/DocumentNumbering.h"
#include "db/Query.h"
#include "trade/TradeKinds.h"

namespace trade {

namespace {

// A NULL date column becomes an invalid QDate, so callers test isValid() rather than compare with
// some marker date.
QDate dateOf(const QVariant& v)
{
    return v.isNull() ? QDate() : v.toDate();
}

} // namespace

namespace IrsFatStore {

// REFNO is the lookup key, so at most the first row is used, and an unknown key gives nullopt
// instead of a header filled with defaults.
std::optional<IrsFatHeader> load(db::Transaction& tr, int refNo)
{
    const auto rows =
        db::Query::rows(tr, QStringLiteral("SELECT * FROM IRSFAT WHERE REFNO = :REFNO"),
                        {{QStringLiteral("REFNO"), refNo}});
    if (rows.isEmpty())
        return std::nullopt;
    const QVariantMap& r = rows.first();
    IrsFatHeader h;
    h.REFNO = r.value(QStringLiteral("REFNO")).toInt();
    h.TIPI = r.value(QStringLiteral("TIPI")).toString();
    h.CARIREFNO = r.value(QStringLiteral("CARIREFNO")).toInt();
    h.IRTARIHI = dateOf(r.value(QStringLiteral("IRTARIHI")));
    h.IRSERI = r.value(QStringLiteral("IRSERI")).toString();
    // Kept as a QVariant, like FATNO below, because toInt() would turn a NULL number into 0 and
    // the two could no longer be told apart.
    h.IRNO = r.value(QStringLiteral("IRNO"));
    h.IRHRKTAR = dateOf(r.value(QStringLiteral("IRHRKTAR")));
    h.FATTARIHI = dateOf(r.value(QStringLiteral("FATTARIHI")));
    h.FATSERI = r.value(QStringLiteral("FATSERI")).toString();
    h.FATNO = r.value(QStringLiteral("FATNO"));
    const db::ExactDouble discount =
        db::ExactDouble::fromVariant(r.value(QStringLiteral("ISKONTO")));
    // Only a discount above zero survives: a stored 12.5 stays 12.5, while -5 becomes 0, so code
    // reading the header never meets a negative percentage.
    h.ISKONTO = discount.sign() > 0 ? discount : db::ExactDouble();
    h.TOPE = r.value(QStringLiteral("TOPE")).toString();
    h.DEPOREFNO = r.value(QStringLiteral("DEPOREFNO")).toInt();
    h.FATACK = r.value(QStringLiteral("FATACK")).toString();
    h.IRSACK = r.value(QStringLiteral("IRSACK")).toString();
    h.VADTAR = dateOf(r.value(QStringLiteral("VADTAR")));
    h.PERREFNO = r.value(QStringLiteral("PERREFNO")).toInt();
    h.KAYNAKEVRREFNO = r.value(QStringLiteral("KAYNAKEVRREFNO")).toInt();
    h.SANOKREFNO = r.value(QStringLiteral("SANOKREFNO")).toInt();
    h.FSEVKTAR = dateOf(r.value(QStringLiteral("FSEVKTAR")));
    return h;
}

// Runs one query for the lines and then up to three more for each line, so the cost grows with the
// length of the document; the two flags save a query per line when the caller has no use for the
// texts or the splits.
QList<StoredLine> loadLines(db::Transaction& tr, int refNo, stock::DocKind kind, bool lineTexts,
                            bool colourSize)
{
    QList<StoredLine> lines;
    // The key alone does not select the lines: EVRAKTIPI has to match as well, so a caller passing
    // the wrong kind gets an empty list, not an error.
    const auto rows = db::Query::rows(
        tr,
        QStringLiteral("SELECT * FROM STKHAREKET WHERE EVRAKREFNO = :REFNO AND EVRAKTIPI = :KIND "
                       "ORDER BY REFNO"),
        {{QStringLiteral("REFNO"), refNo}, {QStringLiteral("KIND"), stock::docKindText(kind)}});
    for (const QVariantMap& r : rows) {
        StoredLine l;
        l.REFNO = r.value(QStringLiteral("REFNO")).toInt();
        l.STOKREFNO = r.value(QStringLiteral("STOKREFNO")).toInt();
        l.MIKTAR = db::Decimal::fromVariant(r.value(QStringLiteral("MIKTAR")));
        l.BFIYAT = db::ExactDouble::fromVariant(r.value(QStringLiteral("BFIYAT")));
        l.KDVORAN = r.value(QStringLiteral("KDVORAN"));
        l.GS = r.value(QStringLiteral("GS"));
        l.MIKTARHESAP = r.value(QStringLiteral("MIKTARHESAP")).toString();
        l.EN = r.value(QStringLiteral("EN"));
        l.BOY = r.value(QStringLiteral("BOY"));
        l.ADET = r.value(QStringLiteral("ADET"));
        l.GEOMETRI = r.value(QStringLiteral("GEOMETRI"));
        l.YATCAP = r.value(QStringLiteral("YATCAP"));
        l.DIKCAP = r.value(QStringLiteral("DIKCAP"));
        l.ALCEV = r.value(QStringLiteral("ALCEV"));
        l.EMIKTAR = r.value(QStringLiteral("EMIKTAR"));
        // The line's own key, bound by each of the side queries below.
        const QVariantMap line{{QStringLiteral("LINE"), l.REFNO}};
        if (lineTexts)
            l.ACK = db::Query::scalar(tr,
                                      QStringLiteral("SELECT FIRST 1 ACK FROM FTDETAY WHERE "
                                                     "STKHRKREFNO = :LINE ORDER BY REFNO"),
                                      line)
                        .toString();
        // With several discount rows on one line, the one with the lowest REFNO counts and the
        // others are ignored.
        const auto discount =
            db::Query::rows(tr,
                            QStringLiteral("SELECT FIRST 1 GBFIYAT, ORANTEXT, ORAN "
                                           "FROM SATIRISKONTO WHERE "
                                           "STKHAREKETREFNO = :LINE ORDER BY REFNO"),
                            line);
        // hasDiscount records that a row exists, which the values alone cannot show, since a
        // stored rate of 0 would look like a line without a discount row.
        if (!discount.isEmpty()) {
            l.hasDiscount = true;
            l.GBFIYAT = db::Decimal::fromVariant(discount.first().value(QStringLiteral("GBFIYAT")));
            l.ORANTEXT = discount.first().value(QStringLiteral("ORANTEXT")).toString();
            l.ORAN = db::Rate::fromVariant(discount.first().value(QStringLiteral("ORAN")));
        }
        if (colourSize) {
            // The NULL test is needed because in SQL NULL <> 4 is not true; without it, rows with
            // an empty GC would be dropped and the splits would no longer add up to the line
            // quantity.
            const auto splits = db::Query::rows(
                tr,
                QStringLiteral("SELECT RENKREFNO, BEDENREFNO, MIKTAR FROM RENBEDHRK WHERE "
                               "STKHRKREFNO = :LINE AND (GC IS NULL OR GC <> 4) ORDER BY REFNO"),
                line);
            for (const QVariantMap& s : splits)
                l.colourSize.append({s.value(QStringLiteral("RENKREFNO")).toInt(),
                                     s.value(QStringLiteral("BEDENREFNO")).toInt(),
                                     db::Decimal::fromVariant(s.value(QStringLiteral("MIKTAR")))});
        }
        lines.append(l);
    }
    return lines;
}

// The kind chooses both the pair of columns compared (IRSERI and IRNO, or FATSERI and FATNO) and
// the TIPI pattern. If several documents carry the same series and number, the lowest REFNO wins,
// so repeated searches give the same answer.
std::optional<int> find(db::Transaction& tr, WindowKind kind, const QString& series, double number,
                        int cariRefNo)
{
    // Fixed statements per kind; the typed values are bound.
    QString sql;
    QVariantMap params{{QStringLiteral("SERI"), series}, {QStringLiteral("NO"), number}};
    if (kind == stock::DocKind::SatisIrsaliyesi) {
        // The pattern has no closing wildcard, so TIPI must end in these words; text may only come
        // before them.
        sql = QStringLiteral("SELECT FIRST 1 REFNO FROM IRSFAT WHERE IRSERI = :SERI AND IRNO = :NO "
                             "AND TIPI LIKE '%Satış İrsaliyesi' ORDER BY REFNO");
    } else if (kind == stock::DocKind::SatisFaturasi) {
        // Wider than the waybill pattern: the word may stand anywhere in TIPI, so a row whose TIPI
        // ends in "Satış İrsaliyesi" is found too once it carries this invoice series and number.
        sql = QStringLiteral("SELECT FIRST 1 REFNO FROM IRSFAT WHERE FATSERI = :SERI AND "
                             "FATNO = :NO AND TIPI LIKE '%Satış%' ORDER BY REFNO");
    } else if (kind == stock::DocKind::AlisIrsaliyesi) {
        sql = QStringLiteral("SELECT FIRST 1 REFNO FROM IRSFAT WHERE IRSERI = :SERI AND IRNO = :NO "
                             "AND TIPI LIKE '%Alış İrsaliyesi' AND CARIREFNO = :CARI "
                             "ORDER BY REFNO");
        // Bound only where the statement names :CARI; the sales statements have no such parameter.
        params.insert(QStringLiteral("CARI"), cariRefNo);
    } else if (kind == stock::DocKind::AlisFaturasi) {
        sql = QStringLiteral("SELECT FIRST 1 REFNO FROM IRSFAT WHERE FATSERI = :SERI AND "
                             "FATNO = :NO AND TIPI LIKE '%Alış%' AND CARIREFNO = :CARI "
                             "ORDER BY REFNO");
        params.insert(QStringLiteral("CARI"), cariRefNo);
    } else {
        // A kind that equals none of the four leaves here, before *kind is read below; keep that
        // order, as an empty kind has nothing to dereference.
        return std::nullopt;
    }
    // A purchase number identifies a document only together with its account, so without a valid
    // account key the search ends before the query.
    if (tradekind::isPurchase(*kind) && cariRefNo <= 0)
        return std::nullopt;
    const QVariant key = db::Query::scalar(tr, sql, params);
    if (key.isNull())
        return std::nullopt;
    return key.toInt();
}

// Only the two sales kinds reach the numbering, each with its own NumberedDocument value, so a
// waybill and an invoice of the same series are asked for separately.
std::optional<qint64> nextNumber(db::Transaction& tr, WindowKind kind, const QString& series)
{
    std::optional<qint64> next;
    if (kind == stock::DocKind::SatisIrsaliyesi)
        next = core::nextDocumentNumber(tr, core::NumberedDocument::SalesWaybill, series);
    else if (kind == stock::DocKind::SatisFaturasi)
        next = core::nextDocumentNumber(tr, core::NumberedDocument::SalesInvoice, series);
    else
        return std::nullopt;
    return next;
}

} // namespace IrsFatStore

} // namespace trade
