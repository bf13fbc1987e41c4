/*
 * Holds the warehouse slip rules that can be decided from the kind and the document alone. The
 * kind is checked against kSlipKinds, and each code, text and number is derived from it.
 * saveRefusal() runs the checks of a save in order and answers with the first reason found, so the
 * clerk gets one message at a time.
 */
#include "stock/DepoHrkDocument.h"

#include "core/DateRefusal.h"
#include "stock/MeasureCalc.h"
#include "stock/StockDocKind.h"
#include "stock/StockKinds.h"
#include "stock/StockMovement.h"

#include <algorithm>
#include <stdexcept>

namespace depohrk {

bool isSlipKind(stock::DocKind kind)
{
    return std::find(kSlipKinds.begin(), kSlipKinds.end(), kind) != kSlipKinds.end();
}

void requireSlipKind(stock::DocKind kind)
{
    if (!isSlipKind(kind))
        throw std::invalid_argument("no warehouse slip kind: " +
                                    stock::docKindText(kind).toStdString());
}

QString tipiOf(stock::DocKind kind)
{
    switch (kind) {
    case stock::DocKind::DepoGiris:
        return stockkind::in();
    case stock::DocKind::DepoCikis:
        return stockkind::out();
    case stock::DocKind::DepoSevk:
        return stockkind::transfer();
    default:
        // Throws for every kind that reaches this branch; the return after it only satisfies the
        // function's signature.
        requireSlipKind(kind);
        return {};
    }
}

QStringList reasonTexts(stock::DocKind kind)
{
    switch (kind) {
    case stock::DocKind::DepoGiris:
        return {QStringLiteral("Depo Açılış"), QStringLiteral("Sayım Neticesi Çıkan Fazla"),
                QStringLiteral("Diğer")};
    case stock::DocKind::DepoCikis:
        return {QStringLiteral("Zayi Olan Malın Çıkışı"),
                QStringLiteral("Sayım Neticesi Çıkan Eksik"), QStringLiteral("Diğer")};
    case stock::DocKind::DepoSevk:
        return {};
    default:
        requireSlipKind(kind);
        return {};
    }
}

int movementTypeNumber(stock::DocKind kind)
{
    requireSlipKind(kind);
    // The number is the kind's position in kSlipKinds, so reordering that array would change the
    // numbers printed: DepoCikis is second and gives 1.
    return static_cast<int>(std::find(kSlipKinds.begin(), kSlipKinds.end(), kind) -
                            kSlipKinds.begin());
}

serial::Kind serialKind(stock::DocKind kind)
{
    requireSlipKind(kind);
    return kind == stock::DocKind::DepoCikis ? serial::Kind::Exit : serial::Kind::Entry;
}

std::optional<core::Refusal> warehouseRefusal(stock::DocKind kind, int sourceDepot, int targetDepot)
{
    requireSlipKind(kind);
    // Tested before the transfer rules, so a transfer with no warehouse at all gets the general
    // message and one with a single side missing gets the specific one.
    if (sourceDepot <= 0 && targetDepot <= 0)
        return core::Refusal{QStringLiteral("DEPO SEÇMEDEN KAYIT YAPAMAZSINIZ !!"),
                             QStringLiteral("DİKKAT")};
    // An entry or an exit needs no more than one chosen warehouse.
    if (kind != stock::DocKind::DepoSevk)
        return std::nullopt;
    if (sourceDepot <= 0 || targetDepot <= 0)
        return core::Refusal{
            QStringLiteral("DEPOLAR ARASI SEVKTE KAYNAK VE HEDEF DEPOYU SEÇMELİSİNİZ !!"),
            QStringLiteral("DİKKAT")};
    if (sourceDepot == targetDepot)
        return core::Refusal{QStringLiteral("KAYNAK DEPO VE HEDEF DEPO AYNI OLAMAZ !!"),
                             QStringLiteral("DİKKAT")};
    return std::nullopt;
}

std::optional<db::Decimal> quantityFromMeasures(bool documentSaved,
                                                const db::Decimal& currentQuantity,
                                                const db::Decimal& en, const db::Decimal& boy,
                                                const db::Decimal& adet)
{
    // Without a count above 0 there is nothing to multiply, and the line keeps its quantity.
    if (!(adet > db::Decimal()))
        return std::nullopt;
    // On a saved slip a line at 12 stays at 12 when its count changes, while a line at 0 is still
    // filled from its measures.
    if (documentSaved && !currentQuantity.isZero())
        return std::nullopt;
    return measure::area(en, boy, adet);
}

} // namespace depohrk

namespace stock {

std::optional<core::Refusal> saveRefusal(const DepoHrkDocument& doc)
{
    // The slip's movements are dated by it: a slip without its date is refused in words the
    // clerk reads.
    if (!doc.header.EVRAKTARIHI.isValid())
        return core::Refusal{core::noDateMessage(), QStringLiteral("DİKKAT")};
    // The warehouses come before the lines, so a slip wrong in both is first refused for its
    // warehouse.
    if (auto refused =
            depohrk::warehouseRefusal(doc.kind, doc.header.KAYNAKDEPO, doc.header.HEDEFDEPO))
        return refused;
    // A line with a quantity or a price but no stock, or with its stock at quantity 0, is
    // refused, never left out unsaid.
    for (int row = 0; row < doc.lines.size(); ++row) {
        const DepoHrkLine& l = doc.lines[row];
        if (auto refused = typedLineRefusal(row, l.STOKREFNO, l.MIKTAR, l.BFIYAT))
            return refused;
    }
    // A separate pass after the one above: an incomplete line anywhere in the slip is reported
    // before a negative quantity, even one in an earlier row.
    for (const DepoHrkLine& l : doc.lines)
        if (l.MIKTAR.sign() < 0)
            return core::Refusal{negativeQuantityMessage(), QStringLiteral("DİKKAT")};
    return std::nullopt;
}

} // namespace stock
