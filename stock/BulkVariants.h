#pragma once
// Bulk creation of stock variants: one stock per size and weight typed, copying an example
// stock, optionally with an alternative unit whose multiplier comes from the size and weight.
// The whole run is one unit of work: a stock that fails takes every stock of the run with it.
#include "core/Refusal.h"
#include "db/Decimal.h"
#include "stock/UnitFactor.h"

#include <QString>
#include <QVector>
#include <optional>

namespace db {
class Transaction;
}

namespace stock {

struct VariantSize
{
    db::Decimal EN;
    db::Decimal BOY;
};

struct BulkVariantRequest
{
    int exampleStock = 0;
    QString nameStart;
    QString nameEnd;
    QVector<VariantSize> sizes;
    QVector<db::Decimal> weights;
    bool alternativeUnit = false;
    int unitRefNo = 0;
    db::Rate factor = db::Rate(1); // "İlk Ölçü Alternatif Birim Katsayısı"
    int apply = 0;                 // 0 "1 / Bulunan Ağırlık", 1 "Bulunan Ağırlık"
};

} // namespace stock

namespace bulkvariants {

// How many stocks the request makes: sizes x weights, each counted only when there are any;
// 0 with neither.
int count(const stock::BulkVariantRequest& request);

// The names in creation order (size rows, and the weights within each).
QStringList names(const stock::BulkVariantRequest& request);

// The alternative unit's multiplier for one combination: (EN x BOY, or 1 without a size) x
// (the weight, when there is one) x factor, exact, turned over for "1 / Bulunan Ağırlık" unless
// 0, rounded once to the digits its DOUBLE PRECISION column keeps (UnitFactor::ofQuotient).
// A product beyond what that holds throws std::overflow_error.
stock::UnitFactor unitMultiplier(const stock::BulkVariantRequest& request,
                                 const stock::VariantSize* size, const db::Decimal* weight);

// The preview of "İlk Ölçünün Ağırlığı": factor x the first size's EN x BOY x the first weight
// (each part only when present), 0 when that product is 0; and "Çarpan" beside it; rounded
// as unitMultiplier says.
stock::UnitFactor firstWeight(const stock::BulkVariantRequest& request);
stock::UnitFactor firstMultiplier(const stock::BulkVariantRequest& request);

// Why the request makes nothing: no example stock ("ÖRNEK STOK SEÇMELİSİNİZ !"), an
// alternative unit asked for without its unit ("ALTERNATİF BİRİMİ SEÇMELİSİNİZ !");
// nullopt when it may run.
std::optional<core::Refusal> refusal(const stock::BulkVariantRequest& request);

// Creates the stocks in one unit of work and returns their keys. Throws DbError (nothing of
// the run stays), and core::RefusalError for what refusal refuses and for an example stock
// that does not exist.
QVector<int> create(db::Transaction& tr, const stock::BulkVariantRequest& request);

} // namespace bulkvariants
