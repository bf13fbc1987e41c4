#include "stock/StockMovement.h"

#include "core/Session.h"
#include "core/UnfinishedLine.h"
#include "db/IntCount.h"
#include "db/Query.h"
#include "db/Transaction.h"
#include "stock/StockKinds.h"

namespace {

QVariant depotValue(int refNo)
{
    return refNo > 0 ? QVariant(refNo) : QVariant();
}

} // namespace

namespace stock {

QString negativeQuantityMessage()
{
    return QStringLiteral("MİKTAR SIFIRDAN KÜÇÜK OLAMAZ !!");
}

std::optional<core::Refusal> typedLineRefusal(int row, int stockRefNo, const db::Decimal& quantity,
                                              const db::ExactDouble& price)
{
    if (stockRefNo <= 0) {
        if (!quantity.isZero() || !price.isZero())
            return core::unfinishedLineRefusal(row, QStringLiteral("STOK"));
        return std::nullopt;
    }
    if (quantity.isZero())
        return core::noQuantityLineRefusal(row);
    return std::nullopt;
}

StockMovementWriter::StockMovementWriter(db::Transaction& tr) : tr_(tr)
{
}

StockMovementWriter::~StockMovementWriter() = default;

StockMovementWriter::Options StockMovementWriter::defaultOptions(bool skipEmptyLines)
{
    Options o;
    o.skipEmptyLines = skipEmptyLines;
    const auto& s = core::session().CompanySettings;
    o.colourSizeDetail = s.RENKVAR == 1 || s.BEDENVAR == 1;
    return o;
}

bool StockMovementWriter::isStorable(const StockMovementLine& line)
{
    return line.STOKREFNO > 0 && !line.MIKTAR.isZero();
}

void StockMovementWriter::deleteDocument(int evrakRefNo, const QVector<DocKind>& kinds)
{
    deleteRows(evrakRefNo, docKindTexts(kinds));
}

void StockMovementWriter::deleteRows(int evrakRefNo, const QStringList& storedKinds)
{
    if (storedKinds.isEmpty())
        return;
    db::TransactionScope scope(tr_);
    // One statement for every kind the document may have had.
    if (!delete_ || deleteKinds_ != storedKinds.size()) {
        QStringList markers;
        for (int i = 0; i < storedKinds.size(); ++i)
            markers << QStringLiteral(":TIPI%1").arg(i);
        delete_ = std::make_unique<db::Query>(tr_);
        delete_->prepare(QStringLiteral("DELETE FROM STKHAREKET WHERE EVRAKREFNO = :REFNO "
                                        "AND EVRAKTIPI IN (%1)")
                             .arg(markers.join(QStringLiteral(", "))));
        deleteKinds_ = counts::asInt(storedKinds.size());
    }
    delete_->bind(QStringLiteral("REFNO"), evrakRefNo);
    for (int i = 0; i < storedKinds.size(); ++i)
        delete_->bind(QStringLiteral("TIPI%1").arg(i), storedKinds[i]);
    delete_->exec();
    scope.commit();
}

QVector<int> StockMovementWriter::insertLines(const StockDocument& doc,
                                              const QVector<StockMovementLine>& lines,
                                              const Options& options)
{
    db::TransactionScope scope(tr_);
    // The key is drawn inside the insert and handed back by it: one call per row.
    if (!insert_) {
        insert_ = std::make_unique<db::Query>(tr_);
        insert_->prepare(QStringLiteral(
            "INSERT INTO STKHAREKET (REFNO, TIPI, EVRAKTIPI, EVRAKSERI, EVRAKNO, EVRAKTARIHI, "
            "EVRAKREFNO, KABULDEPO, VERENDEPO, STOKREFNO, MIKTAR, BFIYAT, KDVORAN, GS, ISKONTO, "
            "MIKTARHESAP, EN, BOY, ADET, GEOMETRI, YATCAP, DIKCAP, ALCEV, EMIKTAR) VALUES "
            "(GEN_ID(STKHAREKET_REFGEN, 1), :TIPI, :EVRAKTIPI, :EVRAKSERI, :EVRAKNO, "
            ":EVRAKTARIHI, :EVRAKREFNO, :KABULDEPO, :VERENDEPO, :STOKREFNO, :MIKTAR, :BFIYAT, "
            ":KDVORAN, :GS, :ISKONTO, :MIKTARHESAP, :EN, :BOY, :ADET, :GEOMETRI, :YATCAP, "
            ":DIKCAP, :ALCEV, :EMIKTAR) RETURNING REFNO"));
    }
    db::Query& q = *insert_;
    q.bind({{QStringLiteral("EVRAKTIPI"), doc.EVRAKTIPI},
            {QStringLiteral("EVRAKSERI"), db::textOrNull(doc.EVRAKSERI)},
            {QStringLiteral("EVRAKNO"), doc.EVRAKNO},
            {QStringLiteral("EVRAKTARIHI"), doc.EVRAKTARIHI},
            {QStringLiteral("EVRAKREFNO"), doc.EVRAKREFNO}});
    QVector<int> keys;
    // Every posting refuses a typed line it cannot store before it writes; a poster that let
    // one through is refused here rather than storing the document without it.
    if (options.skipEmptyLines)
        for (int row = 0; row < lines.size(); ++row)
            if (const auto refused = typedLineRefusal(row, lines[row].STOKREFNO, lines[row].MIKTAR,
                                                      lines[row].BFIYAT))
                throw core::RefusalError(*refused);
    for (const StockMovementLine& line : lines) {
        if (options.skipEmptyLines && !isStorable(line))
            continue;
        // Bound one by one: a map of the values built for every line cost more than the binds.
        q.bind(QStringLiteral("TIPI"), line.TIPI)
            .bind(QStringLiteral("KABULDEPO"), depotValue(line.KABULDEPO))
            .bind(QStringLiteral("VERENDEPO"), depotValue(line.VERENDEPO))
            .bind(QStringLiteral("STOKREFNO"),
                  line.STOKREFNO > 0 ? QVariant(line.STOKREFNO) : QVariant())
            .bind(QStringLiteral("MIKTAR"), line.MIKTAR.toVariant())
            .bind(QStringLiteral("BFIYAT"), line.BFIYAT.toVariant())
            .bind(QStringLiteral("KDVORAN"), line.KDVORAN)
            .bind(QStringLiteral("GS"), line.GS)
            .bind(QStringLiteral("ISKONTO"), line.ISKONTO)
            .bind(QStringLiteral("MIKTARHESAP"), db::textOrNull(line.MIKTARHESAP))
            .bind(QStringLiteral("EN"), line.EN)
            .bind(QStringLiteral("BOY"), line.BOY)
            .bind(QStringLiteral("ADET"), line.ADET)
            .bind(QStringLiteral("GEOMETRI"), line.GEOMETRI)
            .bind(QStringLiteral("YATCAP"), line.YATCAP)
            .bind(QStringLiteral("DIKCAP"), line.DIKCAP)
            .bind(QStringLiteral("ALCEV"), line.ALCEV)
            .bind(QStringLiteral("EMIKTAR"), line.EMIKTAR);
        q.exec();
        const int refNo = q.value(0).toInt();
        keys.append(refNo);
        if (options.colourSizeDetail && !line.splits.isEmpty() && line.STOKREFNO > 0)
            insertSplits(refNo, line);
    }
    scope.commit();
    return keys;
}

QVector<int> StockMovementWriter::rewriteDocument(const StockDocument& doc,
                                                  const QVector<StockMovementLine>& lines,
                                                  const Options& options)
{
    db::TransactionScope scope(tr_);
    // The rows go under the very text the document's new rows are stored with.
    deleteRows(doc.EVRAKREFNO, {doc.EVRAKTIPI});
    QVector<int> keys = insertLines(doc, lines, options);
    scope.commit();
    return keys;
}

// The direction code follows the movement: in 0 to the receiving warehouse, out 1 from the
// issuing one, and a transfer twice, 3 into the receiving and 4 out of the issuing warehouse.
// Only a stock that tracks colour or size keeps its splits; the stock card decides inside the
// insert, so a split costs one call and no lookup.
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

    if (!splits_) {
        splits_ = std::make_unique<db::Query>(tr_);
        splits_->prepare(QStringLiteral(
            "INSERT INTO RENBEDHRK (REFNO, STKREFNO, RENKREFNO, BEDENREFNO, STKHRKREFNO, DEPO, "
            "GC, MIKTAR) SELECT GEN_ID(RENBEDHRK, 1), S.REFNO, CAST(:RENKREFNO AS INTEGER), "
            "CAST(:BEDENREFNO AS INTEGER), CAST(:STKHRKREFNO AS INTEGER), CAST(:DEPO AS INTEGER), "
            "CAST(:GC AS SMALLINT), CAST(:MIKTAR AS DOUBLE PRECISION) FROM STOK S "
            "WHERE S.REFNO = :STKREFNO AND (S.RENKTAKIP = 1 OR S.BEDENTAKIP = 1)"));
    }
    db::Query& q = *splits_;
    // A transfer writes every split at the receiving side first, then every split again at
    // the issuing side.
    for (const Side& side : sides) {
        for (const ColourSizeSplit& split : line.splits) {
            q.bind({{QStringLiteral("STKREFNO"), line.STOKREFNO},
                    {QStringLiteral("RENKREFNO"),
                     split.RENKREFNO > 0 ? QVariant(split.RENKREFNO) : QVariant()},
                    {QStringLiteral("BEDENREFNO"),
                     split.BEDENREFNO > 0 ? QVariant(split.BEDENREFNO) : QVariant()},
                    {QStringLiteral("STKHRKREFNO"), movementRefNo},
                    {QStringLiteral("DEPO"), depotValue(side.depot)},
                    {QStringLiteral("GC"), side.gc},
                    {QStringLiteral("MIKTAR"), split.MIKTAR.toVariant()}});
            q.exec();
        }
    }
}

} // namespace stock
