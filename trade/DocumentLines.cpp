/*
 * Holds the lines of a trade document while it is edited, in the memory table KalemTmp, and keeps
 * price, quantity, VAT, currency price and amount of a line in step. Values typed into a line run
 * inside guarded(), which takes a snapshot, applies the change, checks that the totals can still
 * be computed and otherwise puts the snapshot back. Within it postLine() fills the derived fields
 * and notes that linesChanged is due. Discounts, colour and size splits and exact currency sources
 * live in side maps keyed by SATIRNO, not by row. The kind, settings, rate and trade type in ctx_
 * steer nearly every step, so they have to be in place before lines are loaded or typed.
 */
#include "trade/DocumentLines.h"

#include "core/AmountOverflow.h"
#include "core/DocumentSums.h"
#include "core/FormulaQuantity.h"
#include "db/Query.h"
#include "stock/SalePrices.h"
#include "stock/StockOnHand.h"
#include "trade/LineFields.h"
#include "trade/LinePricing.h"
#include "trade/TradeKinds.h"

using core::amountOverflowRefusal;
using core::amountWithExactQuantity;
using core::DocumentSums;
using core::documentSums;
using core::exactFormulaQuantity;
using core::LineSums;
using db::Decimal;
using db::Query;
using db::Rate;
using db::Transaction;
using platform::MemField;
using platform::MemFieldType;
using platform::MemRecord;
using platform::MemTable;
using stock::stockSums;

namespace trade {

namespace {

const QString kStock = QStringLiteral("STOKREFNO");
// The exact quantity of a formula (six decimals, as text) while the quantity is its rounding.
const QString kExactQty = QStringLiteral("KESINMIKTAR");

// A line's amount: price x quantity, or with a formula quantity the formula's exact result x
// price, each rounded once to four decimals.
Decimal amountOf(const QVariant& priceValue, const QVariant& quantityValue,
                 const QString& exactText)
{
    // The price as its column holds it: one derived from a typed amount has more decimals.
    const db::ExactDouble price = db::ExactDouble::fromVariant(priceValue);
    const Decimal quantity = Decimal::fromVariant(quantityValue);
    // An empty text, or one that does not read as a number, ends as a zero Rate below, which
    // stands for "no formula": the amount then comes from the rounded quantity.
    const std::optional<Rate> exact =
        exactText.isEmpty() ? std::nullopt : Rate::fromCText(exactText);
    return amountWithExactQuantity(price, quantity, exact.value_or(Rate()));
}

} // namespace

// The discount is worked out from the undiscounted BFIYAT on every call, so changing it does not
// stack on a price already lowered: 100 at 10 % gives 90, and the same entry changed to 20 % gives
// 80, not 72.
Decimal LineDiscount::IBFIYAT() const
{
    // The price follows the chain itself, not its rate rounded for storing.
    if (!ISKONTO.isEmpty() && linepricing::discountTextValid(ISKONTO))
        return linepricing::discountedPrice(BFIYAT, ISKONTO);
    // Reached when the entry has no usable chain text; the single stored rate then has to do.
    return linepricing::discountedPrice(BFIYAT, ORAN);
}

DocumentLines::DocumentLines(Transaction& tr, const LineLookups& lookups, core::Teller& teller,
                             QObject* parent)
    : QObject(parent), tr_(tr), lookups_(lookups), teller_(teller)
{
    // The lambdas stay in the table after this constructor returns, so they copy a pointer to the
    // lookups; capturing a local by reference would leave them dangling.
    const LineLookups* lk = &lookups_;
    auto stockOf = [lk](const MemRecord& r) {
        return lk->stock(r.value(QStringLiteral("STOKREFNO")).toInt());
    };
    KalemTmp.setObjectName(QStringLiteral("KalemTmp"));
    KalemTmp.addField(linefield::Barcode, MemFieldType::Text, 30).label = QStringLiteral("Barkodu");
    KalemTmp.addField(kStock, MemFieldType::Integer).visible = false;
    KalemTmp
        .addCalculatedField(linefield::StockName, MemFieldType::Text,
                            [stockOf](const MemRecord& r) {
                                // A line without a known stock shows an empty cell, so every
                                // calculated column taken from the stock has to allow for a null
                                // pointer.
                                const LineStock* s = stockOf(r);
                                return s ? QVariant(s->STOKADI) : QVariant();
                            })
        .label = QStringLiteral("Stok Adı");
    KalemTmp.addField(linefield::Note, MemFieldType::Text, 30).label = QStringLiteral("Açıklama");
    KalemTmp.addField(linefield::QuantityFormula, MemFieldType::Text, 25).label =
        QStringLiteral("Miktar Hesabı");
    KalemTmp.addField(linefield::Width, MemFieldType::Float).label = QStringLiteral("En (cm)");
    KalemTmp.addField(linefield::Length, MemFieldType::Float).label = QStringLiteral("Boy (cm)");
    KalemTmp.addField(linefield::Count, MemFieldType::Float).label = QStringLiteral("Adet");
    MemField& qty = KalemTmp.addField(linefield::Quantity, MemFieldType::Float);
    qty.label = QStringLiteral("Miktar");
    qty.displayFormat = QStringLiteral(",0.####"); // as stored: a quantity keeps four decimals
    KalemTmp
        .addCalculatedField(QStringLiteral("BIRIMREFNO"), MemFieldType::Integer,
                            [stockOf](const MemRecord& r) {
                                const LineStock* s = stockOf(r);
                                return s ? QVariant(s->BIRIMREFNO) : QVariant();
                            })
        .visible = false;
    KalemTmp
        .addCalculatedField(linefield::Unit, MemFieldType::Text,
                            [stockOf](const MemRecord& r) {
                                const LineStock* s = stockOf(r);
                                return s ? QVariant(s->BIRIM) : QVariant();
                            })
        .label = QStringLiteral("Birim");
    MemField& dvz = KalemTmp.addField(linefield::CurrencyPrice, MemFieldType::Float);
    dvz.label = QStringLiteral("Döviz B.Fiyat");
    dvz.displayFormat = QStringLiteral(",0.00##");
    MemField& price = KalemTmp.addField(linefield::Price, MemFieldType::Float);
    price.label = QStringLiteral("B. Fiyat");
    price.displayFormat = QStringLiteral(",0.00##");
    price.showsEveryDecimal = true; // a price derived from a typed amount keeps more decimals
    MemField& amount = KalemTmp.addField(linefield::Amount, MemFieldType::Float);
    amount.label = QStringLiteral("Tutar");
    amount.displayFormat = QStringLiteral(",0.00");
    KalemTmp.addField(linefield::LineDiscount, MemFieldType::Text, 14).label =
        QStringLiteral("S.İskontosu");
    MemField& vat = KalemTmp.addField(linefield::VatRate, MemFieldType::Float);
    vat.label = QStringLiteral("KDV Oran");
    // TUTAR is calculated from price and quantity and cannot be typed. The Amount column above is
    // a stored cell, which syncAmount() brings to the same figure, so that the user has something
    // to type into.
    MemField& tutar = KalemTmp.addCalculatedField(
        QStringLiteral("TUTAR"), MemFieldType::Float, [](const MemRecord& r) {
            // Held like the stored number fields: the double of the exact four-decimal amount.
            return QVariant(amountOf(r.value(linefield::Price), r.value(linefield::Quantity),
                                     r.value(QStringLiteral("KESINMIKTAR")).toString())
                                .toDouble());
        });
    tutar.visible = false;
    KalemTmp.addField(QStringLiteral("KDVTUTAR"), MemFieldType::Float).visible = false;
    KalemTmp.addField(QStringLiteral("GARANTI"), MemFieldType::Float).visible = false;
    KalemTmp
        .addCalculatedField(QStringLiteral("BARKODLOOK"), MemFieldType::Text,
                            [stockOf](const MemRecord& r) {
                                const LineStock* s = stockOf(r);
                                return s ? QVariant(s->BARKOD) : QVariant();
                            })
        .visible = false;
    KalemTmp
        .addCalculatedField(QStringLiteral("SERITAKIP"), MemFieldType::Integer,
                            [stockOf](const MemRecord& r) {
                                const LineStock* s = stockOf(r);
                                return s ? QVariant(s->SERITAKIP) : QVariant();
                            })
        .visible = false;
    // STKHRKREFNO: the stored line a row was loaded from (0 for a new one), so a re-save carries
    // what points at the line (its deliveries) to the line it writes.
    for (const char* name : {"GEO", "ALCEV", "SATIRNO", "STKHRKREFNO"})
        KalemTmp.addField(QString::fromLatin1(name), MemFieldType::Integer).visible = false;
    for (const char* name : {"YATCAP", "DIKCAP", "EMIKTAR"})
        KalemTmp.addField(QString::fromLatin1(name), MemFieldType::Float).visible = false;
    KalemTmp.addField(kExactQty, MemFieldType::Text, 24).visible = false;
}

// Recomputes the amount as a Decimal from the stored fields instead of reading TUTAR, which has
// been through a double. Comparisons such as the one in typeAmount() rely on the exact four
// decimals.
Decimal DocumentLines::lineAmountAt(int row) const
{
    return amountOf(get(row, linefield::Price), get(row, linefield::Quantity),
                    get(row, kExactQty).toString());
}

QVariant DocumentLines::get(int row, const QString& field) const
{
    return KalemTmp.valueAt(row, KalemTmp.fieldIndex(field));
}

// Writes one field as a complete edit and post and leaves the table positioned on that row. Code
// that fills many fields at once, as loadStored() does, uses setValue() within a single edit and
// must post before anything calls set().
void DocumentLines::set(int row, const QString& field, const QVariant& value)
{
    KalemTmp.moveTo(row);
    KalemTmp.edit();
    KalemTmp.setValue(field, value);
    KalemTmp.post();
}

bool DocumentLines::salesKind() const
{
    return tradekind::isSales(ctx_.kind);
}

bool DocumentLines::vatInclusive() const
{
    return core::priceBasisOf(salesKind(), ctx_.settings) == core::PriceBasis::VatIncluded;
}

// Side maps and the remembered stock figure go together with the rows. The context stays, and so
// does nextSatirNo_: lines added afterwards get numbers that were not used before.
void DocumentLines::clear()
{
    KalemTmp.emptyTable();
    SiskontoMem.clear();
    RBTmp.clear();
    currencySource_.clear();
    priceTyped_ = false;
    available_ = 0;
    availableStock_ = 0;
    emit linesChanged();
}

int DocumentLines::appendLine()
{
    KalemTmp.append();
    KalemTmp.setValue(linefield::Price, Decimal().toVariant());
    KalemTmp.setValue(linefield::Quantity, Decimal().toVariant());
    KalemTmp.setValue(QStringLiteral("SATIRNO"), nextSatirNo_++);
    KalemTmp.post();
    return KalemTmp.recNo();
}

// Appends the stored lines to whatever the table already holds, so a caller wanting only these
// calls clear() first. It does not run inside guarded(); totalsComputable() tells whether the
// loaded amounts fit.
void DocumentLines::loadStored(const QList<StoredLine>& lines)
{
    // Holds back the stock warnings and the signal postLine() would send for each line; one
    // linesChanged follows at the end.
    loading_ = true;
    for (const StoredLine& l : lines) {
        const int row = appendLine();
        const int no = satirNo(row);
        const LineStock* s = lookups_.stock(l.STOKREFNO);
        KalemTmp.moveTo(row);
        KalemTmp.edit();
        KalemTmp.setValue(kStock, l.STOKREFNO);
        KalemTmp.setValue(linefield::Barcode, s ? s->BARKOD : QString());
        KalemTmp.setValue(linefield::Quantity, l.MIKTAR.toVariant());
        KalemTmp.setValue(linefield::Price, l.BFIYAT.toVariant());
        KalemTmp.setValue(linefield::VatRate, l.KDVORAN);
        KalemTmp.setValue(QStringLiteral("GARANTI"), l.GS);
        KalemTmp.setValue(linefield::QuantityFormula, l.MIKTARHESAP);
        if (!l.MIKTARHESAP.isEmpty()) {
            // The stored quantity is the formula's at four decimals; the amount takes it whole.
            const Rate exact = exactFormulaQuantity(l.MIKTARHESAP);
            // The exact result is kept only if it rounds to the stored quantity. A formula giving
            // 3.333333 with 3.3333 stored keeps it; with 5 stored the quantity was not the
            // formula's, and the exact text would give an amount that does not belong to 5.
            if (Decimal::roundedFrom(exact) == l.MIKTAR)
                KalemTmp.setValue(kExactQty, exact.toCText());
        }
        KalemTmp.setValue(linefield::Width, l.EN);
        KalemTmp.setValue(linefield::Length, l.BOY);
        KalemTmp.setValue(linefield::Count, l.ADET);
        KalemTmp.setValue(QStringLiteral("GEO"), l.GEOMETRI);
        KalemTmp.setValue(QStringLiteral("YATCAP"), l.YATCAP);
        KalemTmp.setValue(QStringLiteral("DIKCAP"), l.DIKCAP);
        KalemTmp.setValue(QStringLiteral("ALCEV"), l.ALCEV);
        KalemTmp.setValue(QStringLiteral("EMIKTAR"), l.EMIKTAR);
        KalemTmp.setValue(QStringLiteral("STKHRKREFNO"), l.REFNO);
        if (ctx_.settings.FTDETAYACK == 1)
            KalemTmp.setValue(linefield::Note, l.ACK);
        if (l.hasDiscount) {
            // BFIYAT of the row is left as stored. The map keeps the price before the discount,
            // which setDiscountText() goes back to when the discount is changed or taken off.
            SiskontoMem.insert(no, {l.GBFIYAT, l.ORANTEXT, l.ORAN});
            KalemTmp.setValue(linefield::LineDiscount, l.ORANTEXT);
        }
        KalemTmp.post();
        if ((ctx_.settings.RENKVAR == 1 || ctx_.settings.BEDENVAR == 1) && !l.colourSize.isEmpty())
            RBTmp.insert(no, l.colourSize);
        // Has to follow the post, since postLine() writes through set(), which opens an edit of
        // its own. It fills what the stored line did not bring, such as the VAT amount and the
        // shown amount.
        postLine(row);
    }
    loading_ = false;
    emit linesChanged();
}

// Returns false for an unknown barcode, after clearing the barcode cell and leaving the line's
// stock as it was. guarded() only reports whether the amounts fit, so that refusal travels in a
// flag of its own. An empty barcode changes nothing and counts as accepted.
bool DocumentLines::enterBarcode(int row, const QString& barcode)
{
    bool result = true;
    const bool taken = guarded(label(linefield::Barcode), [&] {
        if (barcode.isEmpty())
            return;
        const LineStock* s = lookups_.stockByBarcode(barcode);
        if (!s) {
            teller_.tell({QStringLiteral("Bu Barkodlu Ürün Bulunamadı"), QStringLiteral("DİKKAT")});
            set(row, linefield::Barcode, QVariant());
            {
                result = false;
                return;
            }
        }
        const int previous = get(row, kStock).toInt();
        set(row, linefield::Barcode, barcode);
        // The previous stock is read before the change and handed on, so that afterStockChosen()
        // can tell a new stock from the same barcode entered again.
        if (s->REFNO != previous)
            set(row, kStock, s->REFNO);
        afterStockChosen(row, previous);
        return;
    });
    return taken && result;
}

// A blank name is accepted without touching the line. A match goes through chooseStock(), which
// also brings the barcode cell into line with the stock.
bool DocumentLines::enterStockName(int row, const QString& typed)
{
    if (typed.trimmed().isEmpty())
        return true;
    if (const LineStock* s = lookups_.stockByNameOrBarcode(typed))
        return chooseStock(row, s->REFNO);
    teller_.tell({stockNotFoundMessage(typed), QStringLiteral("DİKKAT")});
    return false;
}

// A key that has no stock leaves the line unchanged and still returns true; false means that the
// resulting amounts did not fit.
bool DocumentLines::chooseStock(int row, int stockRefNo)
{
    return guarded(label(linefield::StockName), [&] {
        const LineStock* s = lookups_.stock(stockRefNo);
        if (!s)
            return;
        const int previous = get(row, kStock).toInt();
        set(row, kStock, stockRefNo);
        if (get(row, linefield::Barcode).toString() != s->BARKOD)
            set(row, linefield::Barcode, s->BARKOD);
        afterStockChosen(row, previous);
    });
}

// The common end of every way to choose a stock. The order matters: the VAT rate is emptied first,
// because postLine() fills only an empty one and the old stock's rate would otherwise stay; price
// and quick-sale quantity follow, and postLine() then derives the rest from them.
void DocumentLines::afterStockChosen(int row, int previousStock)
{
    const int stock = get(row, kStock).toInt();
    if (!loading_ && stock != previousStock) {
        set(row, linefield::VatRate, QVariant());
        checkAvailability(row);
    }
    applyLastPrice(row);
    if (ctx_.quickSale && num(row, linefield::Quantity).isZero())
        set(row, linefield::Quantity, Decimal(1).toVariant());
    postLine(row);
    if (!loading_)
        emit stockEntered(row);
}

// Offers the price from the customer's earlier movements of this stock, under separate settings
// for sales and purchases. A price already on the line is left alone, and a quick sale does not
// ask for one.
void DocumentLines::applyLastPrice(int row)
{
    const bool wanted = salesKind() ? (!ctx_.quickSale && ctx_.settings.SATFATSONFIYAT == 1)
                                    : ctx_.settings.ALFATSONFIYAT == 1;
    if (!wanted || !num(row, linefield::Price).isZero())
        return;
    // FIRST 1 takes whichever row the procedure returns first, so the price offered rests on the
    // procedure's own order. The pattern keeps sales and purchase movements apart by a word within
    // the document type.
    const QVariant last = Query::scalar(
        tr_,
        QStringLiteral(
            "SELECT FIRST 1 BFIYAT FROM CARISTKHRK(:STOK, :CARI) WHERE EVRAKTIPI LIKE :KIND"),
        {{QStringLiteral("STOK"), get(row, kStock).toInt()},
         {QStringLiteral("CARI"), ctx_.cariRefNo},
         {QStringLiteral("KIND"),
          salesKind() ? QStringLiteral("%Satış%") : QStringLiteral("%Alış%")}});
    if (last.isNull())
        return;
    set(row, linefield::Price, db::ExactDouble::fromVariant(last).toVariant());
    if (!ctx_.quickSale)
        priceTyped_ = true;
}

// Warns about stock that is not there but refuses nothing, and only for a new sales document with
// the check switched on. The figure found stays in available_, with the stock it belongs to in
// availableStock_, so setQuantity() can compare without another query.
void DocumentLines::checkAvailability(int row)
{
    if (loading_ || !salesKind() || !ctx_.newDocument || ctx_.settings.STKMIKKONTROL == 0)
        return;
    if (ctx_.depoRefNo <= 0) {
        teller_.tell({QStringLiteral("Depo Seçmediğiniz İçin Stok Bakiye Kontrolü Yapılmıyor"),
                      QStringLiteral("Dikkat")});
        return;
    }
    availableStock_ = get(row, kStock).toInt();
    available_ = stockSums(tr_, availableStock_, ctx_.depoRefNo, ctx_.documentDate).onHand();
    if (available_ <= Decimal())
        teller_.tell({QStringLiteral("GİRDİĞİNİZ EVRAK TARİHİ İTİBARI İLE\rSEÇTİĞİNİZ ÜRÜN, ") +
                          lookups_.depotName(ctx_.depoRefNo) + QStringLiteral(" DEPOSUNDA") +
                          QStringLiteral("\r") +
                          QStringLiteral("MEVCUT DEĞİL LÜTFEN DİKKAT EDİNİZ"),
                      QStringLiteral("DİKKAT")});
}

bool DocumentLines::setQuantity(int row, const Decimal& quantity)
{
    return guarded(label(linefield::Quantity), [&] {
        set(row, linefield::Quantity, quantity.toVariant());
        // The quantity is already written and stays: with 5 on hand, typing 8 brings the message
        // and leaves 8. Just one stock is remembered, so a line whose stock is not the last one
        // checked gets no warning here.
        if (!loading_ && salesKind() && ctx_.newDocument && ctx_.settings.STKMIKKONTROL != 0 &&
            ctx_.depoRefNo > 0 && availableStock_ > 0 &&
            get(row, kStock).toInt() == availableStock_ && quantity > available_)
            teller_.tell({QStringLiteral("STOKLARDA BU MİKTARDA ÜRÜN YOK ! LÜTFEN DİKKAT EDİNİZ"),
                          QStringLiteral("DİKKAT")});
        postLine(row);
    });
}

// Takes the price as the user means it, with or without VAT according to the price basis. On a
// VAT-inclusive basis the gross price is written first because separateVat() reads it from the
// line: 120 at 20 % ends as 100.
bool DocumentLines::typePrice(int row, const Decimal& price)
{
    return guarded(label(linefield::Price), [&] {
        priceTyped_ = true;
        if (vatInclusive()) {
            // The typed price includes VAT: the VAT is taken out of the price itself, never out
            // of an amount rounded over the quantity and divided by it again (a price typed over
            // a quantity below 1 had come back otherwise).
            set(row, linefield::Price, price.toVariant());
            priceTyped_ = false;
            separateVat(row);
            return;
        }
        set(row, linefield::Price, price.toVariant());
        priceTyped_ = false;
        postLine(row);
    });
}

// Proposes the list price when the user enters the price cell of a sales line that has a stock but
// no price above zero. Without sale prices, or without a usable list price for the account's price
// group, the cell stays as it is.
bool DocumentLines::enterPriceCell(int row)
{
    return guarded(label(linefield::Price), [&] {
        const int stock = get(row, kStock).toInt();
        if (!salesKind() || num(row, linefield::Price) > Decimal() || stock <= 0)
            return;
        const auto prices = SalePrices::forStock(tr_, stock);
        if (!prices)
            return;
        Rate factor = SalePrices::dayRate(tr_, prices->DVZREFNO, ctx_.workDate);
        // When the list price is in the document's alternate currency, the rate agreed for the
        // document replaces the day's rate. A currency price already on the line means the price
        // follows from that, so nothing is proposed.
        if (ctx_.settings.DVZKULLANIM != 0 && prices->DVZREFNO == ctx_.settings.ALTERDVZ) {
            if (!num(row, linefield::CurrencyPrice).isZero())
                return;
            if (ctx_.alternateRate > Rate())
                factor = ctx_.alternateRate;
        }
        std::array<Decimal, 4> listPrices;
        for (int i = 0; i < 4; ++i)
            listPrices[i] = prices->SF[i];
        const LineAccount* account = lookups_.account(ctx_.cariRefNo);
        const auto price =
            linepricing::listPrice(listPrices, account ? account->SFGRUBU : 0, factor);
        if (!price)
            return;
        set(row, linefield::Price, price->toVariant());
        // separateVat() ends in postLine() itself, so just one of the two is called.
        if (ctx_.settings.SFKDVDAHIL == 1 && *price > Decimal())
            separateVat(row);
        else
            postLine(row);
    });
}

// The line's own rate comes first, then the stock's rate for the trade type, then zero. The
// fallback is needed because separateVat() can run on a line whose rate postLine() has not filled
// yet.
Decimal DocumentLines::lineVatRate(int row) const
{
    const QVariant own = get(row, linefield::VatRate);
    const LineStock* s = lookups_.stock(get(row, kStock).toInt());
    return !own.isNull() ? Decimal::fromVariant(own) : (s ? s->vatRate(ctx_.tope) : Decimal());
}

// Replaces the gross price in the cell with the net one, so it must run once per gross price: 120
// at 20 % becomes 100, and a second run would make it about 83.33. A price of zero or below is
// left as it is.
bool DocumentLines::separateVat(int row)
{
    return guarded(label(linefield::Price), [&] {
        const Decimal p = num(row, linefield::Price);
        if (p > Decimal())
            set(row, linefield::Price, linepricing::vatExclusive(p, lineVatRate(row)).toVariant());
        postLine(row);
    });
}

// A trial run of typeAmount() that changes and tells nothing. Both pass the same arguments to
// amountTyped() and have to be kept alike, or a cell could accept what typing then refuses. An
// overflow there is not counted as a refusal; typeAmount() meets it inside guarded(), which
// reports it.
bool DocumentLines::refusesAmount(int row, const Decimal& amount) const
{
    if (amount.isZero() || amount == lineAmountAt(row))
        return false;
    const std::optional<Rate> exact = Rate::fromCText(get(row, kExactQty).toString());
    try {
        const auto r = linepricing::amountTyped(
            amount, num(row, linefield::Quantity),
            db::ExactDouble::fromVariant(get(row, linefield::Price)), vatInclusive(),
            ctx_.settings.SFKDVDAHIL == 1, lineVatRate(row), exact.value_or(Rate()));
        return r.kind == linepricing::AmountResult::Refused ||
               r.kind == linepricing::AmountResult::Unkeepable;
    } catch (const std::overflow_error&) {
    }
    return false;
}

// A typed amount is not stored as such: it is turned into a price or a quantity, and postLine()
// then computes the amount shown from these. A refusal leaves price and quantity alone and returns
// false through its own flag, since guarded() sees nothing wrong with the amounts.
bool DocumentLines::typeAmount(int row, const Decimal& amount)
{
    bool refused = false;
    const bool taken = guarded(label(linefield::Amount), [&] {
        const Decimal tutar = lineAmountAt(row);
        if (amount.isZero() || amount == tutar) {
            // Zero, or the amount the line already has, derives nothing; the cell is just set back
            // to the computed figure.
            syncAmount(row);
            return;
        }
        const std::optional<Rate> exact = Rate::fromCText(get(row, kExactQty).toString());
        const auto r = linepricing::amountTyped(
            amount, num(row, linefield::Quantity),
            db::ExactDouble::fromVariant(get(row, linefield::Price)), vatInclusive(),
            ctx_.settings.SFKDVDAHIL == 1, lineVatRate(row), exact.value_or(Rate()));
        switch (r.kind) {
        case linepricing::AmountResult::Refused:
            teller_.tell({linepricing::amountRefusedMessage(), QString()});
            refused = true;
            return;
        case linepricing::AmountResult::Unkeepable:
            teller_.tell({num(row, linefield::Quantity).isZero()
                              ? linepricing::amountUnkeepableByPriceMessage()
                              : linepricing::amountUnkeepableMessage(),
                          QString()});
            refused = true;
            return;
        case linepricing::AmountResult::PriceSet:
            set(row, linefield::Price, r.price.toVariant());
            break;
        case linepricing::AmountResult::QuantitySet:
            set(row, linefield::Quantity, r.quantity.toVariant());
            break;
        case linepricing::AmountResult::Unchanged:
            break;
        }
        postLine(row);
    });
    return taken && !refused;
}

bool DocumentLines::setCurrencyPrice(int row, const Decimal& currencyPrice)
{
    // The currency price the line shows, left as it is: a price derived from an exact currency
    // price keeps it, never taken again from the figure shown at four decimals.
    if (currencyPrice == num(row, linefield::CurrencyPrice) &&
        !get(row, linefield::CurrencyPrice).isNull())
        return true;
    return guarded(label(linefield::CurrencyPrice), [&] {
        set(row, linefield::CurrencyPrice, currencyPrice.toVariant());
        currencySource_.remove(satirNo(row)); // a typed currency price is exact as it is
        // At a rate of 30 a typed 2.5 gives a price of 75. With the old source removed,
        // priceAtRate() gets the same 75 from the typed figure, so postLine() finds both in
        // agreement and does not overwrite what was typed.
        if (ctx_.settings.DVZKULLANIM != 0 && ctx_.alternateRate > Rate()) {
            const Decimal v = linepricing::priceFromCurrency(ctx_.alternateRate, currencyPrice);
            if (num(row, linefield::Price) != v)
                set(row, linefield::Price, v.toVariant());
        }
        postLine(row);
    });
}

// Keeps both the exact result and its rounding. A formula giving 3.333333 shows 3.3333, yet at a
// price of 30000 the amount is 99999.99 and not 99999.00. Emptying the formula drops the exact
// text but leaves the quantity on the line.
bool DocumentLines::setFormula(int row, const QString& formula)
{
    return guarded(label(linefield::QuantityFormula), [&] {
        set(row, linefield::QuantityFormula, formula);
        if (!formula.isEmpty()) {
            const Rate exact = exactFormulaQuantity(formula);
            set(row, kExactQty, exact.toCText());
            set(row, linefield::Quantity, Decimal::roundedFrom(exact).toVariant());
        } else {
            set(row, kExactQty, QVariant());
        }
        postLine(row);
    });
}

bool DocumentLines::setMeasure(int row, const QString& field, const Decimal& value)
{
    return guarded(label(field), [&] {
        set(row, field, value.toVariant());
        const Decimal adet = num(row, linefield::Count);
        // On a stored document a changed measure does not disturb a quantity that is already
        // there; a new document follows its measures each time. Without a count above zero no
        // quantity is derived at all.
        if ((ctx_.newDocument || num(row, linefield::Quantity).isZero()) && adet > Decimal())
            set(row, linefield::Quantity,
                linepricing::measuredQuantity(num(row, linefield::Width),
                                              num(row, linefield::Length), adet)
                    .toVariant());
        postLine(row);
    });
}

bool DocumentLines::setVatRate(int row, const Decimal& rate)
{
    return guarded(label(linefield::VatRate), [&] {
        set(row, linefield::VatRate, rate.toVariant());
        postLine(row);
    });
}

// No amount depends on the note, so it is written without guarded() and without linesChanged.
void DocumentLines::setText(int row, const QString& text)
{
    set(row, linefield::Note, text);
}

bool DocumentLines::applyDialogQuantity(int row, const Decimal& dialogQuantity)
{
    if (dialogQuantity == Decimal(-1))
        return true; // the converter was cancelled
    return setQuantity(row, dialogQuantity);
}

// A kind of -1 changes nothing. Kind 1 takes the perimeter as quantity and the others the area,
// multiplied by the count when there is one: an area of 2.5 with a count of 3 gives 7.5.
bool DocumentLines::applyGeometry(int row, int kind, int shape, const Decimal& dim1,
                                  const Decimal& dim2, const Decimal& area,
                                  const Decimal& perimeter)
{
    return guarded(label(linefield::Quantity), [&] {
        if (kind == -1)
            return;
        set(row, QStringLiteral("ALCEV"), kind);
        set(row, QStringLiteral("GEO"), shape);
        if (shape == 1) {
            set(row, QStringLiteral("YATCAP"), dim1.toVariant());
        } else if (shape == 2) {
            set(row, QStringLiteral("YATCAP"), dim1.toVariant());
            set(row, QStringLiteral("DIKCAP"), dim2.toVariant());
        } else {
            set(row, linefield::Width, dim1.toVariant());
            set(row, linefield::Length, dim2.toVariant());
            // Only an empty count becomes 1; one already typed goes on multiplying the result.
            if (get(row, linefield::Count).isNull())
                set(row, linefield::Count, Decimal(1).toVariant());
        }
        const Decimal value = kind == 1 ? perimeter : area;
        const Decimal adet = num(row, linefield::Count);
        set(row, linefield::Quantity, (adet > Decimal() ? adet * value : value).toVariant());
        postLine(row);
    });
}

// Takes the price as given, with no VAT taken out. typePrice() and applyViewerPrice() are the ways
// in for prices that may include it.
bool DocumentLines::setLinePrice(int row, const Decimal& price)
{
    return guarded(label(linefield::Price), [&] {
        set(row, linefield::Price, price.toVariant());
        postLine(row);
    });
}

// A price of zero or below is ignored, and the call still returns true.
bool DocumentLines::applyViewerPrice(int row, const Decimal& price)
{
    return guarded(label(linefield::Price), [&] {
        if (!(price > Decimal()))
            return;
        set(row, linefield::Price, price.toVariant());
        if (ctx_.settings.SFKDVDAHIL == 1)
            separateVat(row);
        else
            postLine(row);
    });
}

// The first term of the text decides: above zero the chain is applied, otherwise an existing
// discount is taken off. Both tests of the text come before any write, so a refused text leaves
// the line untouched.
bool DocumentLines::setDiscountText(int row, const QString& text,
                                    std::optional<Decimal> priceBeforeDiscount)
{
    bool result = true;
    const bool taken = guarded(QStringLiteral("İskonto Oranı (%)"), [&] {
        if (!linepricing::discountTextValid(text)) {
            teller_.tell({QStringLiteral("Girdiğiniz iskonto oranı kurallara uygun değil."),
                          QStringLiteral("Dikkat")});
            {
                result = false;
                return;
            }
        }
        // A chain of 100 % or more leaves a price of 0 or below: such a line is no sale.
        if (linepricing::discountChainRate(text) >= Rate(100)) {
            teller_.tell({QStringLiteral("Girdiğiniz iskonto oranlarının toplamı %100 veya "
                                         "üzerinde olamaz."),
                          QStringLiteral("Dikkat")});
            {
                result = false;
                return;
            }
        }
        const int no = satirNo(row);
        const Decimal d1 = linepricing::discountTerms(text)[0];
        if (d1 > Decimal()) {
            // An existing entry keeps its undiscounted price, so a second discount starts from
            // there and not from the lowered price. The price now on the line is used for a first
            // discount, unless the caller passes one.
            LineDiscount entry =
                SiskontoMem.value(no, LineDiscount{num(row, linefield::Price), {}, {}});
            if (priceBeforeDiscount)
                entry.BFIYAT = *priceBeforeDiscount;
            entry.ISKONTO = text;
            entry.ORAN = linepricing::discountChainRate(text);
            SiskontoMem.insert(no, entry);
            if (entry.IBFIYAT() > Decimal())
                set(row, linefield::Price, entry.IBFIYAT().toVariant());
            set(row, linefield::LineDiscount, text);
        } else if (SiskontoMem.contains(no)) {
            set(row, linefield::Price, SiskontoMem.value(no).BFIYAT.toVariant());
            // The undiscounted price is written back on the line above before this, as it is lost
            // with the entry.
            SiskontoMem.remove(no);
            set(row, linefield::LineDiscount, QVariant());
        }
        postLine(row);
        return;
    });
    return taken && result;
}

// Returns a pointer into the map, or null for a line without a discount. It is to be used at once:
// a new discount, a removed line, clear() or a restored snapshot changes the map under it.
const LineDiscount* DocumentLines::discount(int row) const
{
    auto it = SiskontoMem.find(satirNo(row));
    return it == SiskontoMem.end() ? nullptr : &*it;
}

// The split determines the quantity: 3, 4 and 5 make 12, and an empty list makes 0. setQuantity()
// joins the guard opened here, so if the new amount does not fit, split and quantity go back
// together.
bool DocumentLines::setColourSize(int row, const QList<StoredColourSize>& rows)
{
    return guarded(label(linefield::Quantity), [&] {
        RBTmp.insert(satirNo(row), rows);
        Decimal sum;
        for (const StoredColourSize& r : rows)
            sum += r.MIKTAR;
        if (num(row, linefield::Quantity) != sum)
            setQuantity(row, sum);
    });
}

QList<StoredColourSize> DocumentLines::colourSize(int row) const
{
    return RBTmp.value(satirNo(row));
}

// With adjustPrices the currency price holds and the price follows the rate; without it the price
// holds and the currency price is derived anew. A price of 100 at 30 shows 3.3333; at 60 its exact
// source gives 200, where the shown figure would give 199.998. A rate of zero or below is stored
// but touches no line.
bool DocumentLines::changeAlternateRate(const Rate& rate, bool adjustPrices)
{
    return guarded(QStringLiteral("Alternatif Döviz Kuru"), [&] {
        // Set before the loop because postLine() compares each price at ctx_.alternateRate; with
        // the old rate there it would derive the currency prices again.
        ctx_.alternateRate = rate;
        if (!(rate > Rate()))
            return;
        for (int row = 0; row < KalemTmp.recordCount(); ++row) {
            if (adjustPrices) {
                // From the exact currency price, never from the one shown at four decimals.
                set(row, linefield::Price, priceAtRate(row, rate).toVariant());
            } else {
                deriveCurrencyPrice(row, num(row, linefield::Price), rate);
            }
            postLine(row);
        }
        // Makes the change known even when no line has a stock, as postLine() notes nothing for
        // those.
        changedInGuard_ = true;
    });
}

// The missing quantity enters neither amount nor totals, so it needs no guard and sends no signal.
void DocumentLines::setMissingQuantity(int row, const Decimal& quantity)
{
    set(row, QStringLiteral("EMIKTAR"), quantity.toVariant());
}

// The trade type selects the stock's VAT rate, but postLine() fills only an empty rate, so a rate
// already on a line stays.
bool DocumentLines::setTradeType(const QString& tope)
{
    return guarded(QStringLiteral("Satış Tipi"), [&] {
        ctx_.tope = tope;
        for (int row = KalemTmp.recordCount() - 1; row >= 0; --row)
            postLine(row);
        changedInGuard_ = true;
    });
}

// Prefers the price and rate the currency price was derived from, because the shown figure is
// rounded. Without such a source the currency price was typed, and the figure shown is exact.
Decimal DocumentLines::priceAtRate(int row, const Rate& rate) const
{
    const auto it = currencySource_.constFind(satirNo(row));
    if (it != currencySource_.constEnd())
        return linepricing::priceFromExactCurrency(it->price, it->rate, rate);
    return linepricing::priceFromCurrency(rate, num(row, linefield::CurrencyPrice));
}

// The rounded figure and its source are written together. A source left from an earlier price
// would make priceAtRate() answer for that one.
void DocumentLines::deriveCurrencyPrice(int row, const Decimal& price, const Rate& rate)
{
    set(row, linefield::CurrencyPrice, linepricing::currencyPrice(price, rate).toVariant());
    currencySource_.insert(satirNo(row), {price, rate});
}

void DocumentLines::syncAmount(int row)
{
    const Decimal tutar = lineAmountAt(row);
    const QVariant shown = get(row, linefield::Amount);
    // Writing only on a difference spares the line an edit and post that would change nothing.
    if (shown.isNull() || Decimal::fromVariant(shown) != tutar)
        set(row, linefield::Amount, tutar.toVariant());
}

// Brings the derived fields of a line up to date and comes last in a change. It fills an empty VAT
// rate before the VAT amount, which needs it, then settles the currency price and the shown
// amount. A row outside the table is ignored.
void DocumentLines::postLine(int row)
{
    if (row < 0 || row >= KalemTmp.recordCount())
        return;
    const LineStock* s = lookups_.stock(get(row, kStock).toInt());
    if (!s) {
        // A line without a stock waits (discardEmptyLine() drops it when left, the totals leave
        // it out), but shows the amount its quantity and price give: an amount typed on it is
        // kept as the price or quantity it derived, and is seen as typed.
        syncAmount(row);
        return;
    }
    if (get(row, QStringLiteral("GARANTI")).toDouble() == 0)
        set(row, QStringLiteral("GARANTI"), s->GARANTI);
    if (get(row, linefield::VatRate).isNull())
        set(row, linefield::VatRate, s->vatRate(ctx_.tope).toVariant());
    const Decimal tutar = lineAmountAt(row);
    set(row, QStringLiteral("KDVTUTAR"),
        linepricing::lineVat(num(row, linefield::VatRate), tutar).toVariant());
    if (tradekind::isInvoiceWindowKind(ctx_.kind) && ctx_.settings.DVZKULLANIM != 0 &&
        ctx_.alternateRate > Rate()) {
        const Decimal price = num(row, linefield::Price);
        // Derives the currency price only when it no longer explains the price. A typed 3.3333 at
        // 30 gives 99.999 and is left alone; if the price is then set to 100, the two disagree and
        // 100 at 30 becomes the new source.
        if (price != priceAtRate(row, ctx_.alternateRate))
            deriveCurrencyPrice(row, price, ctx_.alternateRate);
    }
    syncAmount(row);
    if (loading_)
        return;
    if (guardDepth_ > 0)
        changedInGuard_ = true; // announced once the change is known to fit
    else
        emit linesChanged();
}

// Removes a line the user left without choosing a stock and returns whether it did. Such a line is
// not part of the totals, so they need no check.
bool DocumentLines::discardEmptyLine(int row)
{
    if (row < 0 || row >= KalemTmp.recordCount() || get(row, kStock).toInt() > 0)
        return false;
    KalemTmp.moveTo(row);
    KalemTmp.remove();
    emit linesChanged();
    return true;
}

bool DocumentLines::removeLine(int row)
{
    if (row < 0 || row >= KalemTmp.recordCount())
        return false;
    // Read before the removal: afterwards the same row index means the next line, and that line's
    // discount, split and currency source would be dropped instead.
    const int line = satirNo(row);
    KalemTmp.moveTo(row);
    KalemTmp.remove();
    SiskontoMem.remove(line);
    RBTmp.remove(line);
    currencySource_.remove(line);
    emit linesChanged();
    return true;
}

QList<TotalsLine> DocumentLines::totalsLines() const
{
    QList<TotalsLine> lines;
    for (int row = 0; row < KalemTmp.recordCount(); ++row) {
        // The same test as in computeTotals(); the two must agree on which lines count, or the
        // check would cover other totals than those shown.
        if (get(row, kStock).toInt() <= 0)
            continue;
        lines.append({lineAmountAt(row), num(row, linefield::VatRate),
                      num(row, QStringLiteral("KDVTUTAR"))});
    }
    return lines;
}

// Computes the totals only to learn whether they can be computed: the results are dropped, and a
// figure that does not fit leaves as std::overflow_error.
void DocumentLines::computeTotals() const
{
    LineSums sums;
    for (int row = 0; row < KalemTmp.recordCount(); ++row) {
        if (get(row, kStock).toInt() <= 0)
            continue;
        const Decimal amount = lineAmountAt(row);
        const Decimal rate = num(row, linefield::VatRate);
        // Called for its overflow alone, as the line's VAT amount has to fit too.
        linepricing::lineVat(rate, amount);
        sums.add(amount, rate);
    }
    // Without a general discount the totals are at their largest: a discount below 100 % only
    // makes them smaller.
    const DocumentSums document = documentSums(sums.s0(), sums.s1(), 0);
    // The grand total in the alternate currency can overflow where the total itself fits, because
    // a rate below 1 makes it larger: 100 at 0.5 is 200.
    if (ctx_.settings.DVZKULLANIM != 0 && ctx_.alternateRate > Rate())
        Decimal::mulDiv(document.grand, Decimal(1), ctx_.alternateRate);
}

bool DocumentLines::totalsComputable() const
{
    try {
        computeTotals();
        return true;
    } catch (const std::overflow_error&) {
        return false;
    }
}

// Takes everything a guarded change may touch, the context included, so that a refused rate or
// trade type is undone as well.
DocumentLines::Snapshot DocumentLines::snapshot() const
{
    Snapshot s;
    for (int row = 0; row < KalemTmp.recordCount(); ++row) {
        QVariantList values;
        // A calculated field is not read, since computing it may be what fails, but it still takes
        // a place in the list so that positions match the field indexes in restore().
        for (int f = 0; f < KalemTmp.fieldCount(); ++f)
            values << (KalemTmp.field(f).isCalculated() ? QVariant() : KalemTmp.valueAt(row, f));
        s.rows << values;
    }
    s.discounts = SiskontoMem;
    s.colourSizes = RBTmp;
    s.currencySources = currencySource_;
    s.context = ctx_;
    s.priceTyped = priceTyped_;
    s.available = available_;
    s.availableStock = availableStock_;
    return s;
}

void DocumentLines::restore(const Snapshot& before)
{
    // Only the values that changed are written back; a value that cannot be computed is never
    // read on the way.
    if (KalemTmp.state() != MemTable::State::Browse)
        KalemTmp.cancel();
    // Rows are matched by position, so a change run inside guarded() must not add or remove lines.
    for (int row = 0; row < KalemTmp.recordCount() && row < before.rows.size(); ++row) {
        for (int f = 0; f < KalemTmp.fieldCount(); ++f) {
            const MemField& field = KalemTmp.field(f);
            if (field.isCalculated())
                continue;
            const QVariant& old = before.rows[row][f];
            const QVariant now = KalemTmp.valueAt(row, f);
            // Null is compared on its own because it differs in meaning from zero: an empty VAT
            // rate is filled from the stock by postLine(), while a rate of 0 stays.
            if (now.isNull() != old.isNull() || now != old)
                set(row, field.name, old);
        }
    }
    SiskontoMem = before.discounts;
    RBTmp = before.colourSizes;
    currencySource_ = before.currencySources;
    ctx_ = before.context;
    priceTyped_ = before.priceTyped;
    available_ = before.available;
    availableStock_ = before.availableStock;
}

// The outermost call takes the snapshot and decides; a nested one, such as separateVat() within
// typePrice(), just runs and lets an overflow pass up to it. Its true therefore says nothing about
// the amounts. The change may write freely, as a refusal puts the whole table back.
bool DocumentLines::guarded(const QString& fieldLabel, const std::function<void()>& change)
{
    if (guardDepth_ > 0) {
        change();
        return true;
    }
    const Snapshot before = snapshot();
    changedInGuard_ = false;
    // Lowers the depth again even when the change throws; a depth left above zero would make every
    // later change run unchecked.
    struct Depth
    {
        int& depth;
        explicit Depth(int& d) : depth(d) { ++depth; }
        ~Depth() { --depth; }
    };
    std::optional<core::Refusal> refused;
    {
        const Depth inside(guardDepth_);
        refused = amountOverflowRefusal(
            fieldLabel,
            [&] {
                change();
                // The line's own amount may fit while the sum of all lines does not, so the totals
                // are tried before the change is accepted.
                computeTotals();
            },
            [&] { restore(before); });
    }
    // Told after the lines are restored and the guard is closed, so whatever runs while the
    // message is open sees the old values.
    if (refused)
        teller_.tell(*refused);
    const bool taken = !refused;
    // A refusal is announced too, so that views drop the rejected value and show the restored one.
    // However many lines the change posted, one signal goes out.
    if (changedInGuard_ || !taken) {
        changedInGuard_ = false;
        if (!loading_)
            emit linesChanged();
    }
    return taken;
}

} // namespace trade
