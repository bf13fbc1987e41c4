#include "stock/ProductionOrder.h"

#include "core/DocumentNumberClaims.h"
#include "core/DocumentNumbering.h"
#include "db/Query.h"
#include "db/Transaction.h"

QString orderInUseMessage()
{
    return QStringLiteral("BU SEVK EMRİNE AİT ÜRETİM SONUÇ FİŞİ VAR, SEVK EMRİ SİLİNEMEZ");
}

OrderInUse::OrderInUse() : std::runtime_error(orderInUseMessage().toStdString())
{
}

ProductionOrderStore::ProductionOrderStore(Transaction& tr) : tr_(tr)
{
}

qint64 ProductionOrderStore::nextNumber(const QString& series)
{
    return nextDocumentNumber(tr_, NumberedDocument::ProductionOrder, series).value_or(1);
}

std::optional<int> ProductionOrderStore::findByNumber(const QString& series, double number)
{
    QVariantMap params{{QStringLiteral("NO"), number}};
    QString where = QStringLiteral("EVRAKSERI IS NULL");
    if (!series.isEmpty()) {
        where = QStringLiteral("EVRAKSERI = :SERI");
        params.insert(QStringLiteral("SERI"), series);
    }
    const QVariant key = Query::scalar(
        tr_,
        QStringLiteral("SELECT FIRST 1 REFNO FROM URSEVK WHERE %1 AND EVRAKNO = :NO ORDER BY REFNO")
            .arg(where),
        params);
    if (key.isNull())
        return std::nullopt;
    return key.toInt();
}

std::optional<ProductionOrderDoc> ProductionOrderStore::load(int refNo)
{
    const auto heads = Query::rows(tr_, QStringLiteral("SELECT * FROM URSEVK WHERE REFNO = :R"),
                                   {{QStringLiteral("R"), refNo}});
    if (heads.isEmpty())
        return std::nullopt;
    const QVariantMap& h = heads.first();
    ProductionOrderDoc d;
    d.REFNO = refNo;
    d.EVRAKSERI = h.value(QStringLiteral("EVRAKSERI")).toString();
    d.EVRAKNO = h.value(QStringLiteral("EVRAKNO"));
    d.TARIH = h.value(QStringLiteral("TARIH")).toDate();
    d.ACK = h.value(QStringLiteral("ACK")).toString();
    for (const QVariantMap& l :
         Query::rows(tr_,
                     QStringLiteral("SELECT URREFNO, STKREFNO, MIKTAR FROM SEVKKALEM WHERE "
                                    "URSEVKREFNO = :R ORDER BY REFNO"),
                     {{QStringLiteral("R"), refNo}}))
        d.lines.append({l.value(QStringLiteral("URREFNO")).toInt(),
                        l.value(QStringLiteral("STKREFNO")).toInt(),
                        Decimal::fromVariant(l.value(QStringLiteral("MIKTAR")))});
    return d;
}

int ProductionOrderStore::save(const ProductionOrderDoc& d)
{
    TransactionScope scope(tr_);
    const int refNo =
        d.REFNO > 0 ? d.REFNO : static_cast<int>(nextKey(tr_, QStringLiteral("URSEVK")));
    const QVariantMap values{{QStringLiteral("REFNO"), refNo},
                             {QStringLiteral("EVRAKSERI"), textOrNull(d.EVRAKSERI)},
                             {QStringLiteral("EVRAKNO"), d.EVRAKNO},
                             {QStringLiteral("TARIH"), d.TARIH},
                             {QStringLiteral("ACK"), textOrNull(d.ACK.left(50))}};
    if (d.REFNO > 0)
        Query::run(tr_,
                   QStringLiteral("UPDATE URSEVK SET EVRAKSERI = :EVRAKSERI, EVRAKNO = :EVRAKNO, "
                                  "TARIH = :TARIH, ACK = :ACK WHERE REFNO = :REFNO"),
                   values);
    else
        Query::run(tr_,
                   QStringLiteral("INSERT INTO URSEVK (REFNO, EVRAKSERI, EVRAKNO, TARIH, ACK) "
                                  "VALUES (:REFNO, :EVRAKSERI, :EVRAKNO, :TARIH, :ACK)"),
                   values);
    numbers_.sync(QStringLiteral("URSEVK"), refNo);
    Query::run(tr_, QStringLiteral("DELETE FROM SEVKKALEM WHERE URSEVKREFNO = :R"),
               {{QStringLiteral("R"), refNo}});
    Query insert(tr_);
    insert.prepare(QStringLiteral("INSERT INTO SEVKKALEM (REFNO, URSEVKREFNO, STKREFNO, URREFNO, "
                                  "MIKTAR) VALUES (GEN_ID(SEVKKALEM_REFGEN, 1), :O, :S, :U, :M)"));
    for (const OrderLine& l : d.lines) {
        insert.bind({{QStringLiteral("O"), refNo},
                     {QStringLiteral("S"), l.STKREFNO > 0 ? QVariant(l.STKREFNO) : QVariant()},
                     {QStringLiteral("U"), l.URREFNO > 0 ? QVariant(l.URREFNO) : QVariant()},
                     {QStringLiteral("M"), l.MIKTAR.toVariant()}});
        insert.exec();
    }
    scope.commit();
    return refNo;
}

bool ProductionOrderStore::usedByResult(int refNo)
{
    return Query::scalar(tr_, QStringLiteral("SELECT COUNT(*) FROM URSONUC WHERE SEVKREFNO = :R"),
                         {{QStringLiteral("R"), refNo}})
               .toInt() > 0;
}

void ProductionOrderStore::remove(int refNo)
{
    if (usedByResult(refNo))
        throw OrderInUse();
    TransactionScope scope(tr_);
    Query::run(tr_, QStringLiteral("DELETE FROM URSEVK WHERE REFNO = :R"),
               {{QStringLiteral("R"), refNo}});
    numbers_.sync(QStringLiteral("URSEVK"), refNo);
    scope.commit();
}
