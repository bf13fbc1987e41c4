#pragma once
// Production orders ("Üretime Sevk"): quantities of products that have a recipe, asked for
// production (URSEVK with its SEVKKALEM lines). An order moves no stock by itself.
#include "core/DocumentNumberClaims.h"
#include "db/Decimal.h"

#include <QDate>
#include <QString>
#include <QVariant>
#include <QVector>
#include <optional>

class Transaction;

struct OrderLine
{
    int URREFNO = 0;  // the recipe
    int STKREFNO = 0; // the recipe's product
    Decimal MIKTAR;
};

struct ProductionOrderDoc
{
    int REFNO = 0; // 0 for a new order
    QString EVRAKSERI;
    QVariant EVRAKNO; // null while not numbered
    QDate TARIH;
    QString ACK;
    QVector<OrderLine> lines;
};

// Thrown for a delete the data refuses (the order is used by a production result).
class OrderInUse : public std::runtime_error
{
public:
    OrderInUse();
};

class ProductionOrderStore
{
public:
    explicit ProductionOrderStore(Transaction& tr);

    // The largest number of exactly this series plus 1; 1 for the first.
    qint64 nextNumber(const QString& series);
    // The order of this series and number (an empty series matches those without one).
    std::optional<int> findByNumber(const QString& series, double number);
    std::optional<ProductionOrderDoc> load(int refNo);
    // Header and lines in one unit of work; returns the key.
    int save(const ProductionOrderDoc& doc);
    // Deletes the order with its lines; throws OrderInUse when a result refers to it.
    void remove(int refNo);
    // Whether a production result refers to the order.
    bool usedByResult(int refNo);

private:
    Transaction& tr_;
    DocumentNumberSync numbers_{tr_}; // the claim statements, prepared once
};

// "BU SEVK EMRİ ... SİLİNEMEZ": the refusal of deleting an order a result uses.
QString orderInUseMessage();
