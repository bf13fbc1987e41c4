#include "trade/LineChecks.h"

#include <QLocale>

namespace trade {

namespace {

// The quantity as the message shows it: its exact decimals, without trailing zeros.
QString shown(const db::Decimal& quantity)
{
    QString text = quantity.toCText();
    text.replace(QLatin1Char('.'), QLocale(QLocale::Turkish, QLocale::Turkey).decimalPoint());
    return text;
}

} // namespace

std::optional<core::Refusal> colourSizeMismatch(const IrsFatDocument& doc)
{
    for (int i = 0; i < doc.lines.size(); ++i) {
        const StoredLine& line = doc.lines.at(i);
        if (line.colourSize.isEmpty())
            continue;
        // Exact quantities: equal sums are equal, with no binary residue.
        db::Decimal sum;
        for (const StoredColourSize& split : line.colourSize)
            sum += split.MIKTAR;
        if (sum == line.MIKTAR)
            continue;
        return core::Refusal{
            QStringLiteral("%1. Satırın Renk/Beden Miktarları Toplamı (%2) Satır Miktarına (%3) "
                           "Eşit Değil, Kayıt Yapılamaz !!")
                .arg(i + 1)
                .arg(shown(sum), shown(line.MIKTAR)),
            QStringLiteral("Dikkat")};
    }
    return std::nullopt;
}

} // namespace trade
