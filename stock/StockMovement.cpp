#include "stock/StockMovement.h"

#include "core/Session.h"
#include "db/Query.h"
#include "db/Transaction.h"
#include "stock/StockKinds.h"

namespace {

QVariant depotValue(int refNo)
{
    return refNo > 0 ? QVariant(refNo) : QVariant();
}

QVariant textValue(const QString& text)
{
    return text.isEmpty() ? QVariant() : QVariant(text);
}

} // namespace

StockMovementWriter::StockMovementWriter(Transaction& tr) : tr_(tr)
{
}

StockMovementWriter::Options StockMovementWriter::defaultOptions(bool skipEmptyLines)
{
    Options o;
    o.skipEmptyLines = skipEmptyLines;
    const auto& s = session().CompanySettings;
    o.colourSizeDetail = s.RENKVAR == 1 || s.BEDENVAR == 1;
    return o;
}

bool StockMovementWriter::isStorable(const StockMovementLine& line)
{
    return line.STOKREFNO > 0 && line.MIKTAR != 0;
}

void StockMovementWriter::deleteDocument(int evrakRefNo, const QStringList& kinds)
{
    TransactionScope scope(tr_);
    Query q(tr_);
    q.prepare(QStringLiteral("DELETE FROM STKHAREKET\n"
                             "WHERE EVRAKREFNO=:REFNO\n"
                             "AND EVRAKTIPI=:TIPI"));
    for (const QString& kind : kinds) {
        q.bind(QStringLiteral("REFNO"), evrakRefNo);
        q.bind(QStringLiteral("TIPI"), kind);
        q.exec();
    }
    scope.commit();
}

QVector<int> StockMovementWriter::insertLines(const StockDocument& doc,
                                              const QVector<StockMovementLine>& lines,
                                              const Options& options)
{
    TransactionScope scope(tr_);
    Query q(tr_);
    q.prepare(QStringLiteral(
        "INSERT INTO STKHAREKET (REFNO, TIPI, EVRAKTIPI, EVRAKSERI, EVRAKNO, EVRAKTARIHI, "
        "EVRAKREFNO, KABULDEPO, VERENDEPO, STOKREFNO, MIKTAR, BFIYAT, KDVORAN, GS, ISKONTO, "
        "MIKTARHESAP, EN, BOY, ADET, GEOMETRI, YATCAP, DIKCAP, ALCEV, EMIKTAR) VALUES (:REFNO, "
        ":TIPI, :EVRAKTIPI, :EVRAKSERI, :EVRAKNO, :EVRAKTARIHI, :EVRAKREFNO, :KABULDEPO, "
        ":VERENDEPO, :STOKREFNO, :MIKTAR, :BFIYAT, :KDVORAN, :GS, :ISKONTO, :MIKTARHESAP, :EN, "
        ":BOY, :ADET, :GEOMETRI, :YATCAP, :DIKCAP, :ALCEV, :EMIKTAR)"));
    QVector<int> keys;
    for (const StockMovementLine& line : lines) {
        if (options.skipEmptyLines && !isStorable(line))
            continue;
        const int refNo = static_cast<int>(nextKey(tr_, QStringLiteral("STKHAREKET")));
        q.bind({{QStringLiteral("REFNO"), refNo},
                {QStringLiteral("TIPI"), line.TIPI},
                {QStringLiteral("EVRAKTIPI"), doc.EVRAKTIPI},
                {QStringLiteral("EVRAKSERI"), textValue(doc.EVRAKSERI)},
                {QStringLiteral("EVRAKNO"), doc.EVRAKNO},
                {QStringLiteral("EVRAKTARIHI"), doc.EVRAKTARIHI},
                {QStringLiteral("EVRAKREFNO"), doc.EVRAKREFNO},
                {QStringLiteral("KABULDEPO"), depotValue(line.KABULDEPO)},
                {QStringLiteral("VERENDEPO"), depotValue(line.VERENDEPO)},
                {QStringLiteral("STOKREFNO"),
                 line.STOKREFNO > 0 ? QVariant(line.STOKREFNO) : QVariant()},
                {QStringLiteral("MIKTAR"), line.MIKTAR},
                {QStringLiteral("BFIYAT"), line.BFIYAT},
                {QStringLiteral("KDVORAN"), line.KDVORAN},
                {QStringLiteral("GS"), line.GS},
                {QStringLiteral("ISKONTO"), line.ISKONTO},
                {QStringLiteral("MIKTARHESAP"), textValue(line.MIKTARHESAP)},
                {QStringLiteral("EN"), line.EN},
                {QStringLiteral("BOY"), line.BOY},
                {QStringLiteral("ADET"), line.ADET},
                {QStringLiteral("GEOMETRI"), line.GEOMETRI},
                {QStringLiteral("YATCAP"), line.YATCAP},
                {QStringLiteral("DIKCAP"), line.DIKCAP},
                {QStringLiteral("ALCEV"), line.ALCEV},
                {QStringLiteral("EMIKTAR"), line.EMIKTAR}});
        q.exec();
        keys.append(refNo);
        if (options.colourSizeDetail && !line.splits.isEmpty() &&
            stockTracksColourSize(line.STOKREFNO))
            insertSplits(refNo, line);
    }
    scope.commit();
    return keys;
}

QVector<int> StockMovementWriter::rewriteDocument(const StockDocument& doc,
                                                  const QVector<StockMovementLine>& lines,
                                                  const Options& options)
{
    TransactionScope scope(tr_);
    deleteDocument(doc.EVRAKREFNO, doc.EVRAKTIPI);
    QVector<int> keys = insertLines(doc, lines, options);
    scope.commit();
    return keys;
}

bool StockMovementWriter::stockTracksColourSize(int stockRefNo)
{
    auto it = tracking_.constFind(stockRefNo);
    if (it != tracking_.constEnd())
        return it.value();
    const auto rows = Query::rows(
        tr_, QStringLiteral("SELECT RENKTAKIP, BEDENTAKIP FROM STOK WHERE REFNO = :REFNO"),
        {{QStringLiteral("REFNO"), stockRefNo}});
    const bool tracks =
        !rows.isEmpty() && (rows[0].value(QStringLiteral("RENKTAKIP")).toInt() == 1 ||
                            rows[0].value(QStringLiteral("BEDENTAKIP")).toInt() == 1);
    tracking_.insert(stockRefNo, tracks);
    return tracks;
}

// The direction code follows the movement: in 0 to the receiving warehouse, out 1 from the
// issuing one, and a transfer twice, 3 into the receiving and 4 out of the issuing warehouse.
void StockMovementWriter::insertSplits(int movementRefNo, const StockMovementLine& line)
{
    struct Side
    {
        int gc;
        int depot;
    };
    QVector<Side> sides;
    if (line.TIPI == stockkind::in())
        sides = {{0, line.KABULDEPO}};
    else if (line.TIPI == stockkind::transfer())
        sides = {{3, line.KABULDEPO}, {4, line.VERENDEPO}};
    else
        sides = {{1, line.VERENDEPO}};

    Query q(tr_);
    q.prepare(QStringLiteral(
        "INSERT INTO RENBEDHRK (REFNO, STKREFNO, RENKREFNO, BEDENREFNO, STKHRKREFNO, DEPO, GC, "
        "MIKTAR) VALUES (:REFNO, :STKREFNO, :RENKREFNO, :BEDENREFNO, :STKHRKREFNO, :DEPO, :GC, "
        ":MIKTAR)"));
    // A transfer writes every split at the receiving side first, then every split again at
    // the issuing side.
    for (const Side& side : sides) {
        for (const ColourSizeSplit& split : line.splits) {
            q.bind({{QStringLiteral("REFNO"), generatorNext(tr_, QStringLiteral("RENBEDHRK"))},
                    {QStringLiteral("STKREFNO"), line.STOKREFNO},
                    {QStringLiteral("RENKREFNO"),
                     split.RENKREFNO > 0 ? QVariant(split.RENKREFNO) : QVariant()},
                    {QStringLiteral("BEDENREFNO"),
                     split.BEDENREFNO > 0 ? QVariant(split.BEDENREFNO) : QVariant()},
                    {QStringLiteral("STKHRKREFNO"), movementRefNo},
                    {QStringLiteral("DEPO"), depotValue(side.depot)},
                    {QStringLiteral("GC"), side.gc},
                    {QStringLiteral("MIKTAR"), split.MIKTAR}});
            q.exec();
        }
    }
}
