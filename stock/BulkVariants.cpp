/*
 * Crosses the sizes of a request with its weights and derives a name and a unit multiplier from
 * each pair. combinations() is the single source of that list, so the count, the preview names and
 * the stocks that create() stores agree in number and order. Multipliers are carried as exact
 * integers through weightOf() and rounded once at the end in stored(). The previews of the first
 * weight and multiplier take the same path, so they show what the first stock will get.
 */
#include "stock/BulkVariants.h"

#include "db/IntCount.h"
#include "db/Transaction.h"
#include "platform/DecimalText.h"
#include "stock/StockCard.h"

#include <stdexcept>

namespace bulkvariants {

namespace {

// Points into the request's own vectors, so it is valid only while that request lives unchanged. A
// null pointer means the request has no sizes, or no weights; combinations() never leaves both
// null.
struct Combination
{
    const stock::VariantSize* size = nullptr;
    const db::Decimal* weight = nullptr;
};

QVector<Combination> combinations(const stock::BulkVariantRequest& r)
{
    QVector<Combination> out;
    // With neither sizes nor weights this loop adds nothing and the list is empty, so create()
    // then makes no stock.
    if (r.sizes.isEmpty()) {
        for (const db::Decimal& w : r.weights)
            out.append({nullptr, &w});
        return out;
    }
    for (const stock::VariantSize& s : r.sizes) {
        if (r.weights.isEmpty()) {
            out.append({&s, nullptr});
            continue;
        }
        for (const db::Decimal& w : r.weights)
            out.append({&s, &w});
    }
    return out;
}

QString nameOf(const stock::BulkVariantRequest& r, const Combination& c)
{
    const QString start = r.nameStart + QStringLiteral(" ");
    // Without a size the weight is dereferenced unchecked, which relies on combinations() setting
    // at least one of the two.
    if (!c.size)
        return start + platform::editableNumberText(*c.weight) + r.nameEnd;
    const QString size = platform::editableNumberText(c.size->EN) + QStringLiteral("x") +
                         platform::editableNumberText(c.size->BOY);
    if (!c.weight)
        return start + size + QStringLiteral(" ") + r.nameEnd;
    return start + size + QStringLiteral(" ") + platform::editableNumberText(*c.weight) + r.nameEnd;
}

// An exact product of decimals: digits x 10^-places.
struct Exact
{
    // Starts as 1 with no places, the neutral value of a product, so a part that is absent simply
    // is not multiplied in.
    __int128 digits = 1;
    int places = 0;

    void times(qint64 units, int unitPlaces)
    {
        // The product is built in 128 bits; one that does not fit throws instead of wrapping
        // round.
        if (__builtin_mul_overflow(digits, static_cast<__int128>(units), &digits))
            throw std::overflow_error("Decimal value out of range");
        places += unitPlaces;
        // Dropping trailing zeros keeps the value and leaves room for the next factor: 2.5 comes
        // in as 25000 with 4 places and is kept as 25 with 1. A zero product is excluded, since it
        // would divide by ten without changing.
        for (; places > 0 && digits != 0 && digits % 10 == 0; digits /= 10)
            --places;
    }
};

// factor x (EN x BOY) x weight, each part only when present: the exact product.
Exact weightOf(const stock::BulkVariantRequest& r, const stock::VariantSize* size,
               const db::Decimal* weight)
{
    Exact w;
    w.times(r.factor.units(), db::Rate::Places);
    if (size) {
        w.times(size->EN.units(), db::Decimal::Places);
        w.times(size->BOY.units(), db::Decimal::Places);
    }
    if (weight)
        w.times(weight->units(), db::Decimal::Places);
    return w;
}

// The stored multiplier: the product, or its inverse for "1 / Bulunan Ağırlık" unless 0, each
// rounded once as a DOUBLE PRECISION column keeps it.
stock::UnitFactor stored(const stock::BulkVariantRequest& r, const Exact& w)
{
    // Turning over digits x 10^-places gives 1 / digits x 10^places, hence the negated places: 2.5
    // is 25 with 1 place, and its inverse 1 / 25 x 10 = 0.4. A zero product has no inverse and
    // falls through to be stored as 0.
    if (r.apply == 0 && w.digits != 0)
        return stock::UnitFactor::ofQuotient(1, w.digits, -w.places);
    return stock::UnitFactor::ofQuotient(w.digits, 1, w.places);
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

stock::UnitFactor unitMultiplier(const stock::BulkVariantRequest& request,
                                 const stock::VariantSize* size, const db::Decimal* weight)
{
    return stored(request, weightOf(request, size, weight));
}

namespace {

std::optional<Exact> firstProduct(const stock::BulkVariantRequest& request)
{
    // weightOf() would answer the bare factor here; no value at all lets both previews fall back
    // to a default UnitFactor.
    if (request.sizes.isEmpty() && request.weights.isEmpty())
        return std::nullopt;
    const stock::VariantSize* size = request.sizes.isEmpty() ? nullptr : &request.sizes.first();
    const db::Decimal* weight = request.weights.isEmpty() ? nullptr : &request.weights.first();
    return weightOf(request, size, weight);
}

} // namespace

stock::UnitFactor firstWeight(const stock::BulkVariantRequest& request)
{
    const std::optional<Exact> w = firstProduct(request);
    // The weight itself is shown whatever request.apply says; only firstMultiplier() turns it
    // over.
    return w ? stock::UnitFactor::ofQuotient(w->digits, 1, w->places) : stock::UnitFactor();
}

stock::UnitFactor firstMultiplier(const stock::BulkVariantRequest& request)
{
    const std::optional<Exact> w = firstProduct(request);
    return w ? stored(request, *w) : stock::UnitFactor();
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
    // Checked here as well, so a caller that did not ask refusal() first still cannot create
    // anything from an incomplete request.
    if (const auto refused = refusal(request))
        throw core::RefusalError(*refused);
    stock::StockCardStore store(tr);
    const std::optional<stock::StockCardRecord> example = store.load(request.exampleStock);
    // An example deleted meanwhile is no example: to be chosen again, as when none was.
    if (!example)
        throw core::RefusalError(noExample());
    // Every save of the loop falls inside this scope, and its commit comes only after the last
    // one.
    db::TransactionScope scope(tr);
    QVector<int> keys;
    for (const Combination& c : combinations(request)) {
        // Only the fields assigned below come from the example; anything else on the card keeps
        // the default of a new record.
        stock::StockCardRecord card;
        card.STOKADI = nameOf(request, c);
        card.GRUPREFNO = example->GRUPREFNO;
        card.MARKAREFNO = example->MARKAREFNO;
        card.BIRIMREFNO = example->BIRIMREFNO;
        card.GARANTI = example->GARANTI;
        card.TOPKDVREFNO = example->TOPKDVREFNO;
        card.PERKDVREFNO = example->PERKDVREFNO;
        card.SERITAKIP = example->SERITAKIP;
        // Stays empty when no alternative unit was asked for, which the store receives as a
        // missing list rather than an empty one.
        std::optional<QVector<stock::AlternativeUnit>> units;
        if (request.alternativeUnit) {
            const stock::UnitFactor m = unitMultiplier(request, c.size, c.weight);
            // Both figures of the unit get the same multiplier.
            units = QVector<stock::AlternativeUnit>{{request.unitRefNo, m, m}};
        }
        keys.append(store.save(card, units));
    }
    scope.commit();
    return keys;
}

} // namespace bulkvariants
