#include "stock/BulkVariants.h"

#include "db/IntCount.h"
#include "db/Transaction.h"
#include "platform/NumberFormat.h"
#include "stock/StockCard.h"

#include <stdexcept>

namespace bulkvariants {

namespace {

struct Combination
{
    const stock::VariantSize* size = nullptr;
    const double* weight = nullptr;
};

QVector<Combination> combinations(const stock::BulkVariantRequest& r)
{
    QVector<Combination> out;
    if (r.sizes.isEmpty()) {
        for (const double& w : r.weights)
            out.append({nullptr, &w});
        return out;
    }
    for (const stock::VariantSize& s : r.sizes) {
        if (r.weights.isEmpty()) {
            out.append({&s, nullptr});
            continue;
        }
        for (const double& w : r.weights)
            out.append({&s, &w});
    }
    return out;
}

QString nameOf(const stock::BulkVariantRequest& r, const Combination& c)
{
    const QString start = r.nameStart + QStringLiteral(" ");
    if (!c.size)
        return start + platform::formatPlain(*c.weight) + r.nameEnd;
    const QString size = platform::formatPlain(c.size->EN) + QStringLiteral("x") +
                         platform::formatPlain(c.size->BOY);
    if (!c.weight)
        return start + size + QStringLiteral(" ") + r.nameEnd;
    return start + size + QStringLiteral(" ") + platform::formatPlain(*c.weight) + r.nameEnd;
}

double weightOf(const stock::VariantSize* size, const double* weight)
{
    return (size ? size->EN * size->BOY : 1.0) * (weight ? *weight : 1.0);
}

} // namespace

int count(const stock::BulkVariantRequest& request)
{
    return counts::asInt(combinations(request).size());
}

QStringList names(const stock::BulkVariantRequest& request)
{
    QStringList out;
    for (const Combination& c : combinations(request))
        out << nameOf(request, c);
    return out;
}

double unitMultiplier(const stock::BulkVariantRequest& request, const stock::VariantSize* size,
                      const double* weight)
{
    double c = weightOf(size, weight) * request.factor;
    if (request.apply == 0 && c != 0)
        c = 1 / c;
    return c;
}

double firstWeight(const stock::BulkVariantRequest& request)
{
    if (request.sizes.isEmpty() && request.weights.isEmpty())
        return 0;
    const stock::VariantSize* size = request.sizes.isEmpty() ? nullptr : &request.sizes.first();
    const double* weight = request.weights.isEmpty() ? nullptr : &request.weights.first();
    return request.factor * weightOf(size, weight);
}

double firstMultiplier(const stock::BulkVariantRequest& request)
{
    const double w = firstWeight(request);
    return request.apply == 0 && w != 0 ? 1 / w : w;
}

namespace {

core::Refusal noExample()
{
    return {QStringLiteral("ÖRNEK STOK SEÇMELİSİNİZ !"), QStringLiteral("DİKKAT")};
}

} // namespace

std::optional<core::Refusal> refusal(const stock::BulkVariantRequest& request)
{
    if (request.exampleStock <= 0)
        return noExample();
    if (request.alternativeUnit && request.unitRefNo <= 0)
        return core::Refusal{QStringLiteral("ALTERNATİF BİRİMİ SEÇMELİSİNİZ !"),
                             QStringLiteral("DİKKAT")};
    return std::nullopt;
}

QVector<int> create(db::Transaction& tr, const stock::BulkVariantRequest& request)
{
    if (const auto refused = refusal(request))
        throw core::RefusalError(*refused);
    stock::StockCardStore store(tr);
    const std::optional<stock::StockCardRecord> example = store.load(request.exampleStock);
    // An example deleted meanwhile is no example: to be chosen again, as when none was.
    if (!example)
        throw core::RefusalError(noExample());
    db::TransactionScope scope(tr);
    QVector<int> keys;
    for (const Combination& c : combinations(request)) {
        stock::StockCardRecord card;
        card.STOKADI = nameOf(request, c);
        card.GRUPREFNO = example->GRUPREFNO;
        card.MARKAREFNO = example->MARKAREFNO;
        card.BIRIMREFNO = example->BIRIMREFNO;
        card.GARANTI = example->GARANTI;
        card.TOPKDVREFNO = example->TOPKDVREFNO;
        card.PERKDVREFNO = example->PERKDVREFNO;
        card.SERITAKIP = example->SERITAKIP;
        std::optional<QVector<stock::AlternativeUnit>> units;
        if (request.alternativeUnit) {
            const stock::UnitFactor m =
                stock::UnitFactor::fromDouble(unitMultiplier(request, c.size, c.weight));
            units = QVector<stock::AlternativeUnit>{{request.unitRefNo, m, m}};
        }
        keys.append(store.save(card, units));
    }
    scope.commit();
    return keys;
}

} // namespace bulkvariants
