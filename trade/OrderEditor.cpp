/*
 * Keeps one order in memory, a header with its grid lines, and turns the clerk's actions into
 * checked changes of that state. Value edits run inside guarded, which copies lines and header,
 * applies the change, computes the totals and puts the copies back when something overflows. A
 * changed line then passes through postLine, which keeps its currency price in step with its unit
 * price. Refusals collect in told_ until the window takes them. Opening or starting an order arms
 * the edit guard, save consults it before writing, and a successful save disarms it.
 */
#include "trade/OrderEditor.h"

#include "core/AmountOverflow.h"
#include "core/CurrencyRates.h"
#include "core/DocumentSums.h"
#include "core/FormulaQuantity.h"
#include "core/Session.h"
#include "core/StandardMessages.h"
#include "db/DbError.h"
#include "db/IntCount.h"
#include "db/Transaction.h"
#include "stock/SalePrices.h"
#include "stock/StockMovement.h"
#include "trade/LinePricing.h"
#include "trade/OrderClosing.h"
#include "trade/OrderInvoicing.h"

namespace trade {

namespace {

const QString kDIKKAT = QStringLiteral("DİKKAT");

} // namespace

QString orderNotApprovedMessage()
{
    return QStringLiteral("ONAYLANMAMIŞ SİPARİŞ FATURALAŞTIRILAMAZ");
}

// The transaction is held by reference and must outlive the editor, while the settings are copied,
// so a later change to the caller's record is not seen here. The header has no date yet and the
// guard is not armed: newOrder or open comes first.
OrderEditor::OrderEditor(db::Transaction& tr, int orderType,
                         const core::CompanySettingsRecord& settings)
    : tr_(tr), type_(orderType), settings_(settings)
{
    header_.TIP = type_;
}

// Neither the constructor nor open calls this, so the caller decides when the lists are read.
// Lines already in the grid keep the name, unit and barcode they were filled with.
void OrderEditor::refreshLookups()
{
    lookups_.refresh(tr_);
}

void OrderEditor::newOrder(const QDate& day)
{
    lines_.clear();
    // Replacing the header wipes type and date, so both are set again below. The date must be in
    // place before the rate, because dayRateOfAlternate looks the rate up for header_.TARIH.
    header_ = OrderHeader();
    header_.TIP = type_;
    header_.TARIH = day;
    if (settings_.DVZKULLANIM == 1)
        header_.KUR = dayRateOfAlternate();
    guard_.arm();
}

bool OrderEditor::open(int refNo)
{
    const auto h = OrderStore::load(tr_, refNo);
    // Nothing in memory has been touched at this point, so a missing order leaves the shown one as
    // it was.
    if (!h)
        return false;
    header_ = *h;
    lines_.clear();
    for (const trade::OrderLine& l : OrderStore::loadLines(tr_, refNo)) {
        OrderGridLine g;
        g.line = l;
        fillStock(g);
        lines_.append(g);
    }
    guard_.arm();
    return true;
}

bool OrderEditor::allowEdit() const
{
    return guard_.allowSave(saved(), told_);
}

void OrderEditor::revert(const QDate& day)
{
    // Both open and newOrder arm the guard, so its state is noted before them and a disarmed guard
    // is disarmed again afterwards.
    const bool armed = guard_.armed();
    if (!saved() || !open(header_.REFNO))
        newOrder(day);
    if (!armed)
        guard_.disarm();
}

bool OrderEditor::seriesLeft()
{
    if (saved())
        return numberLeft();
    header_.EVRAKNO = OrderStore::nextNumber(tr_, type_, header_.EVRAKSERI);
    return false;
}

bool OrderEditor::numberLeft()
{
    if (header_.EVRAKNO.isNull())
        return false;
    const auto found = OrderStore::find(tr_, type_, header_.EVRAKSERI, header_.EVRAKNO.toDouble());
    // Finding the order that is already open is not a reason to load it: reading it again would
    // throw away its unsaved edits.
    if (!found || *found == header_.REFNO)
        return false;
    return open(*found);
}

db::Rate OrderEditor::dayRateOfAlternate() const
{
    // Zero stands for having no rate. postLine, changeAlternateRate and totals test for a rate
    // above zero before they convert, so the missing rate needs no separate flag.
    if (settings_.ALTERDVZ <= 0)
        return db::Rate();
    const QDate day = header_.TARIH.isValid() ? header_.TARIH : QDate::currentDate();
    return core::CurrencyRates(tr_).dailyRate(day, settings_.ALTERDVZ).value_or(db::Rate());
}

namespace {

// The price of a currency price at the rate, by the line rules' one conversion.
db::Decimal priceFromCurrency(const db::Rate& rate, const db::Decimal& currencyPrice)
{
    return linepricing::priceFromCurrency(rate, currencyPrice);
}

// The price the line's currency price gives at the rate, from its exact value when it was
// derived from a price.
db::Decimal priceAtRate(const OrderGridLine& l, const db::Rate& rate)
{
    // Working from the exact quotient avoids drift. A price of 10 at rate 3 shows a currency price
    // of 3,3333; multiplied back that would give 9,9999, while 10 / 3 x 3 gives 10 again.
    if (l.SOURCERATE > db::Rate())
        return linepricing::priceFromExactCurrency(l.SOURCEPRICE, l.SOURCERATE, rate);
    return priceFromCurrency(rate, l.DVZTUTAR);
}

// The currency price of the line's price at the rate: shown at four decimals, kept exactly.
void deriveCurrencyPrice(OrderGridLine& l, const db::Rate& rate)
{
    // The three fields belong together: SOURCEPRICE / SOURCERATE must describe the same currency
    // price as DVZTUTAR, or priceAtRate would return a price unrelated to the figure shown.
    l.DVZTUTAR = linepricing::currencyPrice(l.line.BFIYAT.rounded(), rate);
    l.SOURCEPRICE = l.line.BFIYAT.rounded();
    l.SOURCERATE = rate;
}

// The caption of a measure column.
QString measureLabel(const QString& field)
{
    // A field other than EN and BOY is taken as ADET, the same fallback setMeasure uses when it
    // picks the member.
    if (field == QLatin1String("EN"))
        return QStringLiteral("En (cm)");
    if (field == QLatin1String("BOY"))
        return QStringLiteral("Boy (cm)");
    return QStringLiteral("Adet (mm)");
}

} // namespace

bool OrderEditor::changeAlternateRate(const db::Rate& rate, bool adjustPrices)
{
    return guarded(QStringLiteral("Alternatif Döviz Kuru"), [&] {
        header_.KUR = rate;
        // A rate of zero or below is still stored in the header, but the lines stay as they are
        // since there is nothing to convert by.
        if (!(rate > db::Rate()))
            return;
        for (OrderGridLine& l : lines_) {
            // The source price and rate are left alone here, so repeated rate changes do not pile
            // up rounding: 10 derived at rate 3 becomes 20 at rate 6 and is 10 again back at rate
            // 3.
            if (adjustPrices)
                l.line.BFIYAT = priceAtRate(l, rate); // from the exact currency price
            else
                deriveCurrencyPrice(l, rate);
        }
    });
}

void OrderEditor::fillStock(OrderGridLine& l)
{
    const LineStock* s = lookups_.stock(l.line.STOKREFNO);
    l.STOKADI = s ? s->STOKADI : QString();
    l.BIRIM = s ? s->BIRIM : QString();
    // A stock the lookups do not know blanks the name and unit above but leaves the barcode in
    // place.
    if (s && l.BARKOD != s->BARKOD)
        l.BARKOD = s->BARKOD;
}

int OrderEditor::appendLine()
{
    lines_.append(OrderGridLine());
    return counts::asInt(lines_.size()) - 1;
}

bool OrderEditor::barcodeEntered(int row, const QString& barcode)
{
    // The change given to guarded returns nothing, so a failed lookup is carried out through this
    // flag; taken tells just whether the amounts fitted.
    bool result = true;
    const bool taken = guarded(QStringLiteral("Barkodu"), [&] {
        OrderGridLine& l = lines_[row];
        const LineStock* s = lookups_.stockByBarcode(barcode);
        if (!s) {
            l.BARKOD.clear();
            {
                result = false;
                return;
            }
        }
        l.BARKOD = barcode;
        // chooseStock runs a second guarded inside this one. Its copy of lines_ shares the buffer,
        // so the next write detaches the list and l no longer refers to the live line. The barcode
        // is therefore set before this call, and nothing may be written through l after it.
        if (s->REFNO != l.line.STOKREFNO)
            chooseStock(row, s->REFNO);
        return;
    });
    return taken && result;
}

bool OrderEditor::chooseStock(int row, int stockRefNo)
{
    return guarded(QStringLiteral("Stok Adı"), [&] {
        const LineStock* s = lookups_.stock(stockRefNo);
        if (!s)
            return;
        OrderGridLine& l = lines_[row];
        l.line.STOKREFNO = stockRefNo;
        fillStock(l);
        // Any TOPE but "T" takes the "P" rate. The rate is copied into the line at the moment of
        // choosing; the totals use that copy and do not ask the stock again.
        l.line.KDVORAN = s->vatRate(header_.TOPE == QLatin1String("T") ? QStringLiteral("T")
                                                                       : QStringLiteral("P"));
        postLine(row);
    });
}

bool OrderEditor::stockNameEntered(int row, const QString& text)
{
    // The name the line shows, left as it is, keeps the line's stock (another stock's name may
    // start with it).
    if (text.trimmed().isEmpty() ||
        (lines_[row].line.STOKREFNO > 0 && text.trimmed() == lines_[row].STOKADI.trimmed()))
        return true;
    // No guarded is needed at this level: chooseStock brings its own, and the path where nothing
    // is found changes no line.
    if (const LineStock* s = lookups_.stockByNameOrBarcode(text))
        return chooseStock(row, s->REFNO);
    told_.append(core::Refusal{stockNotFoundMessage(text), kDIKKAT});
    return false;
}

bool OrderEditor::typeAmount(int row, const db::Decimal& amount)
{
    bool refused = false;
    bool unkeepable = false;
    const bool taken = guarded(QStringLiteral("Tutar"), [&] {
        OrderGridLine& l = lines_[row];
        // The amount as the line holds it or as the grid shows it (to the kuruş) is left as it
        // is: nothing changes.
        if (amount.isZero() || amount == l.TUTAR() || amount == l.TUTAR().rounded(2))
            return;
        // The order's prices are its lines' as typed: no VAT is taken out of the amount. A
        // formula quantity divides by its exact result, from which the line's amount is computed,
        // not by the four decimals it shows.
        const db::Rate exact = l.line.MIKTARHESAP.isEmpty()
                                   ? db::Rate()
                                   : core::exactFormulaQuantity(l.line.MIKTARHESAP);
        const auto r = linepricing::amountTyped(amount, l.line.MIKTAR, l.line.BFIYAT, false, false,
                                                db::Decimal(), exact);
        // The two refusing cases return before the line is written, so they leave price and
        // quantity as they were and skip postLine.
        switch (r.kind) {
        case linepricing::AmountResult::Refused:
            refused = true;
            return;
        case linepricing::AmountResult::Unkeepable:
            unkeepable = true;
            return;
        case linepricing::AmountResult::PriceSet:
            l.line.BFIYAT = r.price;
            break;
        case linepricing::AmountResult::QuantitySet:
            l.line.MIKTAR = r.quantity;
            break;
        case linepricing::AmountResult::Unchanged:
            break;
        }
        postLine(row);
    });
    if (refused)
        told_.append(core::Refusal{linepricing::amountRefusedMessage(), kDIKKAT});
    // The line is unchanged here, so its quantity still tells which way the amount was divided:
    // with no quantity it went over the price, otherwise over the quantity, and each has its own
    // message.
    if (unkeepable)
        told_.append(core::Refusal{lines_[row].line.MIKTAR.isZero()
                                       ? linepricing::amountUnkeepableByPriceMessage()
                                       : linepricing::amountUnkeepableMessage(),
                                   kDIKKAT});
    return taken && !refused && !unkeepable;
}

bool OrderEditor::setQuantity(int row, const db::Decimal& quantity)
{
    if (quantity == lines_[row].line.MIKTAR)
        return true; // left as it is: nothing changes
    return guarded(QStringLiteral("Miktar"), [&] {
        // The formula text stays on the line. Its exact result counts for the amount just as long
        // as MIKTAR equals that result rounded, so a differing typed quantity takes over.
        lines_[row].line.MIKTAR = quantity;
        postLine(row);
    });
}

bool OrderEditor::setPrice(int row, const db::Decimal& price)
{
    if (price == lines_[row].line.BFIYAT)
        return true; // left as it is: nothing changes
    return guarded(QStringLiteral("Birim Fiyat"), [&] {
        lines_[row].line.BFIYAT = price;
        postLine(row);
    });
}

bool OrderEditor::enterPriceCell(int row)
{
    return guarded(QStringLiteral("Birim Fiyat"), [&] {
        OrderGridLine& l = lines_[row];
        // A price already on the line is never overwritten by the list price, and without a stock
        // there is no list to read. These quiet exits still return true, because nothing was
        // refused.
        if (l.line.BFIYAT.sign() > 0 || l.line.STOKREFNO <= 0)
            return;
        const auto prices = SalePrices::forStock(tr_, l.line.STOKREFNO);
        if (!prices)
            return;
        db::Rate rate = SalePrices::dayRate(tr_, prices->DVZREFNO, core::session().WorkDate);
        // A list price in the order's alternate currency follows the order's own rate: with KUR at
        // 30 and the day's rate at 31, 30 is used. A line that already has a currency price is
        // left alone. In other cases the rate is that of the session's work date, not of the order
        // date.
        if (settings_.DVZKULLANIM == 1 && prices->DVZREFNO == settings_.ALTERDVZ) {
            if (!l.DVZTUTAR.isZero())
                return;
            if (header_.KUR > db::Rate())
                rate = header_.KUR;
        }
        const LineAccount* account = lookups_.account(header_.CARIREFNO);
        // A customer the lookups do not know is priced as group 0. When no price comes back, the
        // line stays without one.
        const auto price = linepricing::listPrice(prices->SF, account ? account->SFGRUBU : 0, rate);
        if (!price)
            return;
        l.line.BFIYAT = *price;
        postLine(row);
    });
}

bool OrderEditor::setCurrencyPrice(int row, const db::Decimal& currencyPrice)
{
    // The currency price the line shows, left as it is: a price derived from an exact currency
    // price keeps it, never taken again from the figure shown at four decimals.
    if (currencyPrice == lines_[row].DVZTUTAR)
        return true;
    return guarded(QStringLiteral("Döviz B.Fiyat"), [&] {
        OrderGridLine& l = lines_[row];
        l.DVZTUTAR = currencyPrice;
        // This must be cleared before postLine runs. With an old source still in place,
        // priceAtRate would ignore the typed figure, find a different price and let postLine
        // overwrite what the clerk typed.
        l.SOURCERATE = db::Rate(); // a typed currency price is exact as it is
        // rate x currency price, exact until its one rounding to four decimals.
        l.line.BFIYAT = db::Decimal::mulDiv(currencyPrice, header_.KUR, db::Decimal(1));
        postLine(row);
    });
}

bool OrderEditor::setFormula(int row, const QString& formula)
{
    if (formula == lines_[row].line.MIKTARHESAP)
        return true; // left as it is: the quantity stays as the clerk may have typed it since
    return guarded(QStringLiteral("Miktar Hesabı"), [&] {
        OrderGridLine& l = lines_[row];
        l.line.MIKTARHESAP = formula;
        // Clearing the formula keeps the last quantity; from then on the line's amount is computed
        // from MIKTAR itself.
        if (!formula.isEmpty())
            l.line.MIKTAR = linepricing::formulaQuantity(formula);
        postLine(row);
    });
}

bool OrderEditor::setMeasure(int row, const QString& field, const QVariant& value)
{
    {
        // This reference lives in its own block because guarded copies lines_ and the next write
        // detaches the list; it must not be used past that point. An empty measure and a typed 0
        // count as different values, so entering 0 into an empty cell is a change.
        const trade::OrderLine& l = lines_[row].line;
        const QVariant& held = field == QLatin1String("EN")    ? l.EN
                               : field == QLatin1String("BOY") ? l.BOY
                                                               : l.ADET;
        // Left as it is: the quantity stays as the clerk may have typed it since.
        if (held.isNull() == value.isNull() &&
            db::Decimal::fromVariant(held) == db::Decimal::fromVariant(value))
            return true;
    }
    return guarded(measureLabel(field), [&] {
        trade::OrderLine& l = lines_[row].line;
        (field == QLatin1String("EN")    ? l.EN
         : field == QLatin1String("BOY") ? l.BOY
                                         : l.ADET) = value;
        const db::Decimal adet = db::Decimal::fromVariant(l.ADET);
        // On a new order each changed measure computes the quantity again. On a stored order it is
        // filled just while it is zero, so a stored quantity of 5 stays 5 when EN changes. Without
        // a positive ADET nothing is computed.
        if (adet > db::Decimal() && (!saved() || l.MIKTAR.isZero()))
            l.MIKTAR = linepricing::measuredQuantity(db::Decimal::fromVariant(l.EN),
                                                     db::Decimal::fromVariant(l.BOY), adet);
        postLine(row);
    });
}

bool OrderEditor::applyGeometry(int row, int kind, int shape, const db::Decimal& dim1,
                                const db::Decimal& dim2, const db::Decimal& area,
                                const db::Decimal& perimeter)
{
    return guarded(QStringLiteral("Miktar"), [&] {
        if (kind == -1)
            return;
        trade::OrderLine& l = lines_[row].line;
        l.ALCEV = kind;
        l.GEOMETRI = shape;
        // Shape 1 stores one measure and shape 2 stores two; any other shape goes into EN and BOY.
        // The members are written directly, not through setMeasure, so the quantity comes from the
        // dialog's area or perimeter.
        if (shape == 1) {
            l.YATCAP = dim1.toVariant();
        } else if (shape == 2) {
            l.YATCAP = dim1.toVariant();
            l.DIKCAP = dim2.toVariant();
        } else {
            l.EN = dim1.toVariant();
            l.BOY = dim2.toVariant();
            if (l.ADET.isNull())
                l.ADET = db::Decimal(1).toVariant();
        }
        const db::Decimal value = kind == 1 ? perimeter : area;
        const db::Decimal adet = db::Decimal::fromVariant(l.ADET);
        // An area of 2,5 with an ADET of 4 gives 10. An ADET that is empty or zero counts as one
        // piece instead of wiping out the quantity.
        l.MIKTAR = adet > db::Decimal() ? adet * value : value;
        postLine(row);
    });
}

db::Decimal OrderEditor::grossPrice(int row) const
{
    // GBFIYAT is the price before the discount. Until a discount has set it, the unit price is
    // itself the gross price.
    const trade::OrderLine& l = lines_[row].line;
    return l.GBFIYAT > db::Decimal() ? l.GBFIYAT : l.BFIYAT.rounded();
}

bool OrderEditor::setDiscountText(int row, const QString& text, const db::Decimal& grossPrice)
{
    bool result = true;
    const bool taken = guarded(QStringLiteral("İskonto Oranı (%)"), [&] {
        trade::OrderLine& l = lines_[row].line;
        if (!linepricing::discountTextValid(text)) {
            told_.append(
                core::Refusal{QStringLiteral("Girdiğiniz iskonto oranı kurallara uygun değil."),
                              QStringLiteral("Dikkat")});
            {
                result = false;
                return;
            }
        }
        l.ORANTEXT = text.left(11);
        // The price is always worked out from the gross price, so a new discount replaces the old
        // one: on 100, "10" gives 90 and a later "20" gives 80, not 72.
        if (linepricing::discountTerms(text)[0] > 0) {
            l.GBFIYAT = grossPrice;
            l.ORAN = linepricing::discountChainRate(text);
            l.BFIYAT = linepricing::discountedPrice(l.GBFIYAT, text);
        } else if (l.GBFIYAT > db::Decimal() && l.GBFIYAT != l.BFIYAT) {
            // Without a first term above zero the discount is taken back. GBFIYAT stays filled but
            // now equals the price, which is why discountShown compares the two.
            l.BFIYAT = l.GBFIYAT;
            l.ORAN = db::Rate();
        }
        postLine(row);
        return;
    });
    return taken && result;
}

void OrderEditor::removeLine(int row)
{
    // A row outside the list is ignored here, unlike in the edits, which index lines_ directly and
    // need an existing row.
    if (row >= 0 && row < lines_.size())
        lines_.removeAt(row);
}

bool OrderEditor::setVatIncluded(bool included,
                                 const std::function<bool(const core::Question&)>& ask)
{
    if (included == (header_.KDVDAHIL == 1))
        return true;
    if (!lines_.isEmpty() &&
        !ask({QStringLiteral("KDV Şeklini Değiştirmek İstediğinizden Eminmisiniz ?"),
              QStringLiteral("Dikkat")}))
        return false;
    // The prices are not converted; lineVat and totals merely read the same figures the other way
    // from now on.
    header_.KDVDAHIL = included ? 1 : 0;
    return true;
}

namespace {

OrderAmountLine amountLine(const trade::OrderLine& l)
{
    // An exact quantity of 0 tells orderLineAmount that the line has no formula.
    const db::Rate exact =
        l.MIKTARHESAP.isEmpty() ? db::Rate() : core::exactFormulaQuantity(l.MIKTARHESAP);
    return {l.MIKTAR, l.BFIYAT, l.KDVORAN, exact};
}

} // namespace

db::Decimal orderLineAmount(const OrderAmountLine& l)
{
    return core::amountWithExactQuantity(l.BFIYAT, l.MIKTAR, l.EXACTMIKTAR);
}

db::Decimal OrderGridLine::TUTAR() const
{
    return orderLineAmount(amountLine(line));
}

db::Decimal orderLineVat(const db::Decimal& amount, const db::Decimal& ratePercent,
                         bool vatIncluded)
{
    // For an amount of 120 at 20 percent the VAT on top is 120 x 20 / 100 = 24, while the VAT
    // contained in it is 120 x 20 / 120 = 20.
    if (!vatIncluded)
        return db::Decimal::mulDiv(amount, ratePercent, 100);
    // amount - amount / (1 + rate / 100), one exact quotient.
    const db::Decimal divisor = db::Decimal(100) + ratePercent;
    // A rate of -100 would make the divisor zero, so it yields no VAT instead of a division by
    // zero.
    return divisor.isZero() ? db::Decimal() : db::Decimal::mulDiv(amount, ratePercent, divisor);
}

OrderTotals orderTotals(const QVector<OrderAmountLine>& lines, bool vatIncluded,
                        const db::Rate& alternateRate)
{
    // Without VAT in the prices the lines' VATs are summed exactly, as the invoice sums them;
    // with it each line's share is a quotient, taken to four decimals before the sum.
    core::LineSums sums;
    db::Decimal includedVat;
    for (const OrderAmountLine& l : lines) {
        const db::Decimal amount = orderLineAmount(l);
        if (vatIncluded) {
            // The rate is passed as zero so that this line adds no VAT to the sums; its contained
            // share is gathered in includedVat and handed to documentSums in place of s1.
            sums.add(amount, db::Decimal());
            includedVat += orderLineVat(amount, l.KDVORAN, true);
        } else {
            sums.add(amount, l.KDVORAN);
        }
    }
    const core::DocumentSums document =
        core::documentSums(sums.s0(), vatIncluded ? includedVat : sums.s1(), 0);
    OrderTotals t;
    t.araToplam = document.subtotal;
    t.kdv = document.vat;
    // With VAT in the prices the subtotal already holds it, so adding it would count it twice:
    // lines of 120 containing 20 stay at 120.
    t.toplam = vatIncluded ? document.subtotal : document.grand;
    if (alternateRate > db::Rate())
        t.alternate = db::Decimal::mulDiv(t.toplam, db::Decimal(1), alternateRate);
    return t;
}

db::Decimal OrderEditor::lineVat(int row) const
{
    // Each line is rounded for itself here, so for prices without VAT these figures can add up to
    // slightly more or less than the order's VAT, which is summed exactly.
    const OrderAmountLine l = amountLine(lines_[row].line);
    return orderLineVat(orderLineAmount(l), l.KDVORAN, header_.KDVDAHIL == 1);
}

OrderTotals OrderEditor::totals() const
{
    QVector<OrderAmountLine> lines;
    // Rows without a stock are left out, matching the lines save hands to the store.
    for (const OrderGridLine& l : lines_)
        if (l.line.STOKREFNO > 0)
            lines.append(amountLine(l.line));
    const bool alternate = settings_.DVZKULLANIM == 1 && header_.KUR > db::Rate();
    return orderTotals(lines, header_.KDVDAHIL == 1, alternate ? header_.KUR : db::Rate());
}

bool OrderEditor::discountShown() const
{
    for (const OrderGridLine& l : lines_)
        if (l.line.GBFIYAT > db::Decimal() && l.line.BFIYAT != l.line.GBFIYAT)
            return true;
    return false;
}

bool OrderEditor::guarded(const QString& fieldLabel, const std::function<void()>& change)
{
    // The copies are taken before the change runs. They share the buffer with lines_, so a change
    // has to fetch its line reference inside the lambda; one taken earlier could point into the
    // copy. told_ is not restored, so a refusal added by the change survives.
    const QVector<OrderGridLine> lines = lines_;
    const OrderHeader header = header_;
    const std::optional<core::Refusal> refused = core::amountOverflowRefusal(
        fieldLabel,
        [&] {
            change();
            // The result is not used: the call is made because it throws when a line amount or a
            // sum does not fit, which makes the change be undone.
            totals();
        },
        [&] {
            lines_ = lines;
            header_ = header;
        });
    if (refused)
        told_.append(*refused);
    return !refused;
}

void OrderEditor::postLine(int row)
{
    OrderGridLine& l = lines_[row];
    const db::Rate rate = header_.KUR;
    // The currency price is derived again just when it no longer yields the unit price. A typed
    // 3,3333 at rate 3 gives 9,9999 and is kept; setting the price to 10 afterwards no longer
    // matches, so it becomes 10 / 3.
    if (settings_.DVZKULLANIM == 1 && rate > db::Rate() && l.line.BFIYAT != priceAtRate(l, rate))
        deriveCurrencyPrice(l, rate);
}

bool OrderEditor::save()
{
    QList<trade::OrderLine> lines;
    for (int row = 0; row < lines_.size(); ++row) {
        const trade::OrderLine& l = lines_[row].line;
        // Named by its row in the grid: the order stores only the lines with their stock.
        if (auto refused = stock::typedLineRefusal(row, l.STOKREFNO, l.MIKTAR, l.BFIYAT)) {
            told_.append(*refused);
            return false;
        }
        if (l.STOKREFNO > 0)
            lines.append(l);
    }
    if (const auto refused = OrderStore::saveRefusal(header_, lines)) {
        told_.append(*refused);
        return false;
    }
    if (!allowEdit())
        return false;
    // Guarded edits have checked the totals already, but header() and lines() hand out writable
    // references, so a change may have arrived without that check.
    try {
        totals(); // a total that cannot be computed is never stored
    } catch (const std::overflow_error&) {
        told_.append(core::Refusal{core::totalsOverflowMessage(), kDIKKAT});
        return false;
    }
    // The sales point and type go into a copy, so a failed save leaves the header in memory
    // untouched. Without a sales point in the session the order keeps the one it has.
    OrderHeader h = header_;
    h.TIP = type_;
    if (core::session().SalesPointRefNo > 0)
        h.SANOKREFNO = core::session().SalesPointRefNo;
    // The done message is skipped here and shown at the end, when header, lines and guard already
    // match the stored order.
    if (!core::runSave([&] { header_ = OrderStore::save(tr_, h, lines); }, core::DoneMessage::Skip))
        return false;
    // The grid keeps what was stored: lines without a quantity are gone.
    QVector<OrderGridLine> kept;
    for (const OrderGridLine& l : lines_)
        if (l.line.STOKREFNO > 0 && !l.line.MIKTAR.isZero())
            kept.append(l);
    lines_ = kept;
    guard_.disarm();
    core::showSaveDone();
    return true;
}

bool OrderEditor::remove(const QDate& today, const std::function<bool(const core::Question&)>& ask)
{
    // The right to delete is tested before the question, so a clerk who may not delete is not
    // asked to confirm.
    if (!core::deleteAllowed(saved(), told_))
        return false;
    if (!ask({QStringLiteral("BU SİPARİŞ SİLİNECEK EMİN MİSİNİZ ?"), QStringLiteral("Dikkat")}))
        return false;
    // A failed delete returns before newOrder, so the order stays in memory. The loaded state goes
    // along with the key to tell the store which reading of the order is meant.
    if (!core::runDelete([&] { OrderStore::remove(tr_, header_.REFNO, header_.loaded); }))
        return false;
    newOrder(today);
    return true;
}

QList<core::Refusal> OrderEditor::takeTold()
{
    return told_.take();
}

std::optional<IrsFatDocument> OrderEditor::invoice(int depoRefNo, const QDate& day)
{
    if (!saved())
        return std::nullopt;
    if (header_.ONAY != 1) {
        told_.append(core::Refusal{orderNotApprovedMessage(), kDIKKAT});
        return std::nullopt;
    }
    QList<trade::OrderLine> lines;
    // The header and lines are those in memory, including edits not yet saved, while the closed
    // quantities are read from the database at this moment.
    for (const OrderGridLine& l : lines_)
        if (l.line.STOKREFNO > 0)
            lines.append(l.line);
    return OrderInvoicing::invoiceFromOrder(
        header_, lines, OrderClosing::closedByStock(tr_, header_.REFNO), depoRefNo, day);
}

} // namespace trade
