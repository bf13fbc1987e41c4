#include "trade/LineChecks.h"

#include <QLocale>
#include <QtGlobal>

namespace {

// Quantities are kept to four decimals; a sum of binary fractions must not count as a difference.
qint64 inTenThousandths(double quantity)
{
    return qRound64(quantity * 10000.0);
}

QString shown(double quantity)
{
    return QLocale(QLocale::Turkish, QLocale::Turkey).toString(quantity, 'g', 12);
}

} // namespace

std::optional<PostingRefusal> colourSizeMismatch(const IrsFatDocument& doc)
{
    for (int i = 0; i < doc.lines.size(); ++i) {
        const StoredLine& line = doc.lines.at(i);
        if (line.colourSize.isEmpty())
            continue;
        double sum = 0;
        for (const StoredColourSize& split : line.colourSize)
            sum += split.MIKTAR;
        if (inTenThousandths(sum) == inTenThousandths(line.MIKTAR))
            continue;
        return PostingRefusal{
            QStringLiteral("%1. Satırın Renk/Beden Miktarları Toplamı (%2) Satır Miktarına (%3) "
                           "Eşit Değil, Kayıt Yapılamaz !!")
                .arg(i + 1)
                .arg(shown(sum), shown(line.MIKTAR)),
            QStringLiteral("Dikkat")};
    }
    return std::nullopt;
}
