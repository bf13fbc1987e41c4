/*
 * Expands order lines into one label per piece and orders them by a measure; build finishes with
 * sortBy, so its result is already sorted.
 */
#include "trade/OrderLabels.h"

#include <algorithm>

namespace trade {

namespace OrderLabels {

QList<OrderLabel> build(const QList<OrderLabelSource>& lines, const QString& customer,
                        const QString& series, double number)
{
    QList<OrderLabel> labels;
    for (const OrderLabelSource& l : lines) {
        // A count of 2.5 runs through 2.5, 1.5 and 0.5 and gives three labels; zero or a negative
        // count gives none.
        for (db::Decimal c = l.ADET; c > db::Decimal(); c -= 1)
            labels.append({l.STOKADI, l.EN, l.BOY, customer, series, number, QString()});
    }
    sortBy(labels, QStringLiteral("BOY"), false);
    return labels;
}

void sortBy(QList<OrderLabel>& labels, const QString& field, bool ascending)
{
    // Every field name other than "EN" sorts by BOY.
    const bool byWidth = field == QLatin1String("EN");
    std::stable_sort(labels.begin(), labels.end(),
                     [byWidth, ascending](const OrderLabel& a, const OrderLabel& b) {
                         const db::Decimal& x = byWidth ? a.EN : a.BOY;
                         const db::Decimal& y = byWidth ? b.EN : b.BOY;
                         return ascending ? x < y : x > y;
                     });
}

} // namespace OrderLabels

} // namespace trade
