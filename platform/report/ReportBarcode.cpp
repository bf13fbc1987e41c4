/*
 * Has zint lay the symbol out as vector rectangles in its own units, then stretches them to fill
 * the box, width and height independently.
 */
#include "platform/report/ReportBarcode.h"
#include "db/IntCount.h"

#include <zint.h>

#include <memory>

QVector<QRectF> encodeBarcode(const QString& type, const QString& data, const QSizeF& size)
{
    QVector<QRectF> bars;
    if (data.trimmed().isEmpty() || size.isEmpty()) // a blank label has no symbol
        return bars;
    // The deleter frees the symbol, with the vector it owns, on every return below.
    std::unique_ptr<zint_symbol, void (*)(zint_symbol*)> symbol(ZBarcode_Create(), ZBarcode_Delete);
    if (!symbol)
        return bars;
    // Any type other than exactly "EAN13" is encoded as Code 128.
    symbol->symbology = type == QLatin1String("EAN13") ? BARCODE_EANX : BARCODE_CODE128;
    symbol->show_hrt = 0;
    symbol->input_mode = UNICODE_MODE;
    const QByteArray bytes = data.toUtf8();
    // Codes below ZINT_ERROR are warnings and still give bars.
    if (ZBarcode_Encode(symbol.get(), reinterpret_cast<const unsigned char*>(bytes.constData()),
                        counts::asInt(bytes.size())) >= ZINT_ERROR ||
        ZBarcode_Buffer_Vector(symbol.get(), 0) >= ZINT_ERROR || !symbol->vector)
        return bars;
    const zint_vector* v = symbol->vector;
    if (v->width <= 0 || v->height <= 0)
        return bars;
    // A symbol 100 units wide in a box of 200 gets 2 per unit.
    const qreal sx = size.width() / v->width;
    const qreal sy = size.height() / v->height;
    for (const zint_vector_rect* r = v->rectangles; r; r = r->next)
        bars.append(QRectF(r->x * sx, r->y * sy, r->width * sx, r->height * sy));
    return bars;
}
