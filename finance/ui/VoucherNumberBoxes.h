#pragma once
// The series and number boxes of a voucher window (debit, credit, transfer and
// account-to-expense vouchers): what the clerk types goes into the voucher, a new voucher takes
// its series' next number, and a typed number names the stored voucher to open.
#include "core/TypedNumber.h"

#include <QString>
#include <optional>

class QLineEdit;
class SeriesNumberEdits;
namespace finance {
struct Voucher;
}

// The voucher's number as typed into "Evrak Seri -Sıra No".
core::NumberField voucherNumberField();

// Takes the typed series (upper case, four characters) into the voucher and its box; a new
// voucher gets the series' next number in the voucher and the number box.
void takeVoucherSeries(finance::Voucher& voucher, SeriesNumberEdits& numbering,
                       QLineEdit* numberBox, const QString& typed);
// Takes the typed number into the voucher (an empty box: none yet; a number the box refuses is
// not taken); the stored voucher of that series and number when it is another one than the
// voucher shown.
std::optional<int> takeVoucherNumber(finance::Voucher& voucher, SeriesNumberEdits& numbering,
                                     QLineEdit* numberBox, const QString& typed);
