#include "finance/ui/VoucherNumberBoxes.h"

#include "core/DocumentSeries.h"
#include "core/ui/SeriesNumberEdits.h"
#include "finance/VoucherPosting.h"

#include <QLineEdit>

core::NumberField voucherNumberField()
{
    return core::documentNumberField();
}

void takeVoucherSeries(finance::Voucher& voucher, SeriesNumberEdits& numbering,
                       QLineEdit* numberBox, const QString& typed)
{
    voucher.EVRAKSERI = core::seriesAsStored(typed);
    QLineEdit* seriesBox = numbering.seriesEdit();
    if (seriesBox->text() != voucher.EVRAKSERI)
        seriesBox->setText(voucher.EVRAKSERI);
    // Only a voucher not saved yet takes a new number; a stored one keeps its own.
    if (const auto next = numbering.proposeNumber(voucher.EVRAKSERI)) {
        voucher.EVRAKNO = static_cast<double>(*next);
        numberBox->setText(QString::number(*next));
    }
}

std::optional<int> takeVoucherNumber(finance::Voucher& voucher, SeriesNumberEdits& numbering,
                                     QLineEdit* numberBox, const QString& typed)
{
    if (numberBox->text() != typed)
        numberBox->setText(typed);
    // A number the box refuses is told by the box; the voucher keeps the number it had.
    const std::optional<QVariant> number = core::typedDocumentNumber(typed, voucherNumberField());
    if (!number)
        return std::nullopt;
    voucher.EVRAKNO = *number;
    if (number->isNull())
        return std::nullopt;
    return numbering.storedDocument(voucher.EVRAKSERI, number->toDouble());
}
