#include "stock/DepoHrkDocument.h"

#include "stock/MeasureCalc.h"
#include "stock/StockDocKind.h"
#include "stock/StockKinds.h"

namespace depohrk {

std::optional<Kind> kindOf(const QString& text)
{
    const std::optional<stock::DocKind> kind = stock::docKindOf(text);
    return kind ? kindOf(*kind) : std::nullopt;
}

std::optional<Kind> kindOf(stock::DocKind kind)
{
    if (kind == stock::DocKind::DepoGiris)
        return Kind::Entry;
    if (kind == stock::DocKind::DepoCikis)
        return Kind::Exit;
    if (kind == stock::DocKind::DepoSevk)
        return Kind::Transfer;
    return std::nullopt;
}

QString kindText(Kind kind)
{
    return stock::docKindText(stockKind(kind));
}

stock::DocKind stockKind(Kind kind)
{
    switch (kind) {
    case Kind::Exit:
        return stock::DocKind::DepoCikis;
    case Kind::Transfer:
        return stock::DocKind::DepoSevk;
    default:
        return stock::DocKind::DepoGiris;
    }
}

serial::Kind serialKind(Kind kind)
{
    return kind == Kind::Exit ? serial::Kind::Exit : serial::Kind::Entry;
}

QString tipiOf(Kind kind)
{
    switch (kind) {
    case Kind::Exit:
        return stockkind::out();
    case Kind::Transfer:
        return stockkind::transfer();
    default:
        return stockkind::in();
    }
}

QStringList reasonTexts(Kind kind)
{
    switch (kind) {
    case Kind::Entry:
        return {QStringLiteral("Depo Açılış"), QStringLiteral("Sayım Neticesi Çıkan Fazla"),
                QStringLiteral("Diğer")};
    case Kind::Exit:
        return {QStringLiteral("Zayi Olan Malın Çıkışı"),
                QStringLiteral("Sayım Neticesi Çıkan Eksik"), QStringLiteral("Diğer")};
    default:
        return {};
    }
}

std::optional<core::Refusal> warehouseRefusal(Kind kind, int sourceDepot, int targetDepot)
{
    if (sourceDepot <= 0 && targetDepot <= 0)
        return core::Refusal{QStringLiteral("DEPO SEÇMEDEN KAYIT YAPAMAZSINIZ !!"),
                             QStringLiteral("DİKKAT")};
    if (kind != Kind::Transfer)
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
    if (!(adet > db::Decimal()))
        return std::nullopt;
    if (documentSaved && !currentQuantity.isZero())
        return std::nullopt;
    return measure::area(en, boy, adet);
}

} // namespace depohrk
