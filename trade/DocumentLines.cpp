#include "trade/DocumentLines.h"

#include "core/MsgBox.h"
#include "db/Query.h"
#include "stock/SalePrices.h"
#include "stock/StockOnHand.h"
#include "trade/LinePricing.h"
#include "trade/TradeKinds.h"

namespace {

const QString kStock = QStringLiteral("STOKREFNO");
const QString kQty = QStringLiteral("MIKTAR");
const QString kPrice = QStringLiteral("BFIYAT");
const QString kVat = QStringLiteral("KDVORAN");

} // namespace

double LineDiscount::IBFIYAT() const
{
    return linepricing::discountedPrice(BFIYAT, ORAN);
}

DocumentLines::DocumentLines(Transaction& tr, const LineLookups& lookups, QObject* parent)
    : QObject(parent), tr_(tr), lookups_(lookups)
{
    const LineLookups* lk = &lookups_;
    auto stockOf = [lk](const MemRecord& r) {
        return lk->stock(r.value(QStringLiteral("STOKREFNO")).toInt());
    };
    KalemTmp.setObjectName(QStringLiteral("KalemTmp"));
    KalemTmp.addField(QStringLiteral("BARKODU"), MemFieldType::Text, 30).label =
        QStringLiteral("Barkodu");
    KalemTmp.addField(kStock, MemFieldType::Integer).visible = false;
    KalemTmp
        .addCalculatedField(QStringLiteral("STOKADILOOK"), MemFieldType::Text,
                            [stockOf](const MemRecord& r) {
                                const LineStock* s = stockOf(r);
                                return s ? QVariant(s->STOKADI) : QVariant();
                            })
        .label = QStringLiteral("Stok Adı");
    KalemTmp.addField(QStringLiteral("ACK"), MemFieldType::Text, 30).label =
        QStringLiteral("Açıklama");
    KalemTmp.addField(QStringLiteral("MIKTARHESABI"), MemFieldType::Text, 25).label =
        QStringLiteral("Miktar Hesabı");
    KalemTmp.addField(QStringLiteral("EN"), MemFieldType::Float).label = QStringLiteral("En (cm)");
    KalemTmp.addField(QStringLiteral("BOY"), MemFieldType::Float).label =
        QStringLiteral("Boy (cm)");
    KalemTmp.addField(QStringLiteral("ADET"), MemFieldType::Float).label = QStringLiteral("Adet");
    MemField& qty = KalemTmp.addField(kQty, MemFieldType::Float);
    qty.label = QStringLiteral("Miktar");
    qty.displayFormat = QStringLiteral(",0.##");
    KalemTmp
        .addCalculatedField(QStringLiteral("BIRIMREFNO"), MemFieldType::Integer,
                            [stockOf](const MemRecord& r) {
                                const LineStock* s = stockOf(r);
                                return s ? QVariant(s->BIRIMREFNO) : QVariant();
                            })
        .visible = false;
    KalemTmp
        .addCalculatedField(QStringLiteral("BIRIM"), MemFieldType::Text,
                            [stockOf](const MemRecord& r) {
                                const LineStock* s = stockOf(r);
                                return s ? QVariant(s->BIRIM) : QVariant();
                            })
        .label = QStringLiteral("Birim");
    MemField& dvz = KalemTmp.addField(QStringLiteral("DVZTUTAR"), MemFieldType::Float);
    dvz.label = QStringLiteral("Döviz B.Fiyat");
    dvz.displayFormat = QStringLiteral(",0.00##");
    MemField& price = KalemTmp.addField(kPrice, MemFieldType::Float);
    price.label = QStringLiteral("B. Fiyat");
    price.displayFormat = QStringLiteral(",0.00##");
    MemField& amount = KalemTmp.addField(QStringLiteral("BTUTAR"), MemFieldType::Float);
    amount.label = QStringLiteral("Tutar");
    amount.displayFormat = QStringLiteral(",0.00");
    KalemTmp.addField(QStringLiteral("SISKONTO"), MemFieldType::Text, 14).label =
        QStringLiteral("S.İskontosu");
    MemField& vat = KalemTmp.addField(kVat, MemFieldType::Float);
    vat.label = QStringLiteral("KDV Oran");
    MemField& tutar = KalemTmp.addCalculatedField(
        QStringLiteral("TUTAR"), MemFieldType::Float, [](const MemRecord& r) {
            return QVariant(r.value(QStringLiteral("BFIYAT")).toDouble() *
                            r.value(QStringLiteral("MIKTAR")).toDouble());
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
    for (const char* name : {"GEO", "ALCEV", "SATIRNO"})
        KalemTmp.addField(QString::fromLatin1(name), MemFieldType::Integer).visible = false;
    for (const char* name : {"YATCAP", "DIKCAP", "EMIKTAR"})
        KalemTmp.addField(QString::fromLatin1(name), MemFieldType::Float).visible = false;
}

QVariant DocumentLines::get(int row, const QString& field) const
{
    return KalemTmp.valueAt(row, KalemTmp.fieldIndex(field));
}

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
    return salesKind() ? ctx_.settings.SFKDVDAHIL == 1 : ctx_.settings.AFKDVDAHIL == 1;
}

void DocumentLines::clear()
{
    KalemTmp.emptyTable();
    SiskontoMem.clear();
    RBTmp.clear();
    priceTyped_ = false;
    available_ = 0;
    availableStock_ = 0;
    emit linesChanged();
}

int DocumentLines::appendLine()
{
    KalemTmp.append();
    KalemTmp.setValue(kPrice, 0.0);
    KalemTmp.setValue(kQty, 0.0);
    KalemTmp.setValue(QStringLiteral("SATIRNO"), nextSatirNo_++);
    KalemTmp.post();
    return KalemTmp.recNo();
}

void DocumentLines::loadStored(const QList<StoredLine>& lines)
{
    loading_ = true;
    for (const StoredLine& l : lines) {
        const int row = appendLine();
        const int no = satirNo(row);
        const LineStock* s = lookups_.stock(l.STOKREFNO);
        KalemTmp.moveTo(row);
        KalemTmp.edit();
        KalemTmp.setValue(kStock, l.STOKREFNO);
        KalemTmp.setValue(QStringLiteral("BARKODU"), s ? s->BARKOD : QString());
        KalemTmp.setValue(kQty, l.MIKTAR);
        KalemTmp.setValue(kPrice, l.BFIYAT);
        KalemTmp.setValue(kVat, l.KDVORAN);
        KalemTmp.setValue(QStringLiteral("GARANTI"), l.GS);
        KalemTmp.setValue(QStringLiteral("MIKTARHESABI"), l.MIKTARHESAP);
        KalemTmp.setValue(QStringLiteral("EN"), l.EN);
        KalemTmp.setValue(QStringLiteral("BOY"), l.BOY);
        KalemTmp.setValue(QStringLiteral("ADET"), l.ADET);
        KalemTmp.setValue(QStringLiteral("GEO"), l.GEOMETRI);
        KalemTmp.setValue(QStringLiteral("YATCAP"), l.YATCAP);
        KalemTmp.setValue(QStringLiteral("DIKCAP"), l.DIKCAP);
        KalemTmp.setValue(QStringLiteral("ALCEV"), l.ALCEV);
        KalemTmp.setValue(QStringLiteral("EMIKTAR"), l.EMIKTAR);
        if (ctx_.settings.FTDETAYACK == 1)
            KalemTmp.setValue(QStringLiteral("ACK"), l.ACK);
        if (l.hasDiscount) {
            SiskontoMem.insert(no, {l.GBFIYAT, l.ORANTEXT, l.ORAN});
            KalemTmp.setValue(QStringLiteral("SISKONTO"), l.ORANTEXT);
        }
        KalemTmp.post();
        if ((ctx_.settings.RENKVAR == 1 || ctx_.settings.BEDENVAR == 1) && !l.colourSize.isEmpty())
            RBTmp.insert(no, l.colourSize);
        postLine(row);
    }
    loading_ = false;
    emit linesChanged();
}

bool DocumentLines::enterBarcode(int row, const QString& barcode)
{
    if (barcode.isEmpty())
        return true;
    const LineStock* s = lookups_.stockByBarcode(barcode);
    if (!s) {
        ShowMsgBox(QStringLiteral("Bu Barkodlu Ürün Bulunamadı"), QStringLiteral("DİKKAT"));
        set(row, QStringLiteral("BARKODU"), QVariant());
        return false;
    }
    const int previous = get(row, kStock).toInt();
    set(row, QStringLiteral("BARKODU"), barcode);
    if (s->REFNO != previous)
        set(row, kStock, s->REFNO);
    afterStockChosen(row, previous);
    return true;
}

void DocumentLines::chooseStock(int row, int stockRefNo)
{
    const LineStock* s = lookups_.stock(stockRefNo);
    if (!s)
        return;
    const int previous = get(row, kStock).toInt();
    set(row, kStock, stockRefNo);
    if (get(row, QStringLiteral("BARKODU")).toString() != s->BARKOD)
        set(row, QStringLiteral("BARKODU"), s->BARKOD);
    afterStockChosen(row, previous);
}

void DocumentLines::afterStockChosen(int row, int previousStock)
{
    const int stock = get(row, kStock).toInt();
    if (!loading_ && stock != previousStock) {
        set(row, kVat, QVariant());
        checkAvailability(row);
    }
    applyLastPrice(row);
    if (ctx_.quickSale && num(row, kQty) == 0)
        set(row, kQty, 1.0);
    postLine(row);
    if (!loading_)
        emit stockEntered(row);
}

void DocumentLines::applyLastPrice(int row)
{
    const bool wanted = salesKind() ? (!ctx_.quickSale && ctx_.settings.SATFATSONFIYAT == 1)
                                    : ctx_.settings.ALFATSONFIYAT == 1;
    if (!wanted || num(row, kPrice) != 0)
        return;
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
    set(row, kPrice, last.toDouble());
    if (!ctx_.quickSale)
        priceTyped_ = true;
}

void DocumentLines::checkAvailability(int row)
{
    if (loading_ || !salesKind() || !ctx_.newDocument || ctx_.settings.STKMIKKONTROL == 0)
        return;
    if (ctx_.depoRefNo <= 0) {
        ShowMsgBox(QStringLiteral("Depo Seçmediğiniz İçin Stok Bakiye Kontrolü Yapılmıyor"),
                   QStringLiteral("Dikkat"));
        return;
    }
    availableStock_ = get(row, kStock).toInt();
    available_ =
        stockSums(tr_, availableStock_, ctx_.depoRefNo, ctx_.documentDate).onHand().toDouble();
    if (available_ <= 0)
        ShowMsgBox(QStringLiteral("GİRDİĞİNİZ EVRAK TARİHİ İTİBARI İLE\rSEÇTİĞİNİZ ÜRÜN, ") +
                       lookups_.depotName(ctx_.depoRefNo) + QStringLiteral(" DEPOSUNDA") +
                       QStringLiteral("\r") + QStringLiteral("MEVCUT DEĞİL LÜTFEN DİKKAT EDİNİZ"),
                   QStringLiteral("DİKKAT"));
}

void DocumentLines::setQuantity(int row, double quantity)
{
    set(row, kQty, quantity);
    if (!loading_ && salesKind() && ctx_.newDocument && ctx_.settings.STKMIKKONTROL != 0 &&
        ctx_.depoRefNo > 0 && availableStock_ > 0 && get(row, kStock).toInt() == availableStock_ &&
        quantity > available_)
        ShowMsgBox(QStringLiteral("STOKLARDA BU MİKTARDA ÜRÜN YOK ! LÜTFEN DİKKAT EDİNİZ"),
                   QStringLiteral("DİKKAT"));
    postLine(row);
}

void DocumentLines::typePrice(int row, double price)
{
    priceTyped_ = true;
    if ((vatInclusive() || ctx_.quickSale) && num(row, kQty) != 0) {
        // The typed price includes VAT: it goes in as the line amount.
        set(row, kPrice, 0.0);
        priceTyped_ = false;
        typeAmount(row, num(row, kQty) * price);
        return;
    }
    if (vatInclusive() && num(row, kQty) == 0) {
        // Without a quantity the amount would be 0 and the typed price lost: the price itself
        // is taken as including VAT.
        set(row, kPrice, price);
        priceTyped_ = false;
        separateVat(row);
        return;
    }
    set(row, kPrice, price);
    priceTyped_ = false;
    postLine(row);
}

void DocumentLines::enterPriceCell(int row)
{
    const int stock = get(row, kStock).toInt();
    if (!salesKind() || num(row, kPrice) > 0 || stock <= 0)
        return;
    const auto prices = SalePrices::forStock(tr_, stock);
    if (!prices)
        return;
    double factor = SalePrices::dayRate(tr_, prices->DVZREFNO, ctx_.workDate).toDouble();
    if (ctx_.settings.DVZKULLANIM != 0 && prices->DVZREFNO == ctx_.settings.ALTERDVZ) {
        if (num(row, QStringLiteral("DVZTUTAR")) != 0)
            return;
        if (ctx_.alternateRate > 0)
            factor = ctx_.alternateRate;
    }
    const LineAccount* account = lookups_.account(ctx_.cariRefNo);
    const std::array<double, 4> list{prices->SF[0].toDouble(), prices->SF[1].toDouble(),
                                     prices->SF[2].toDouble(), prices->SF[3].toDouble()};
    const auto price = linepricing::listPrice(list, account ? account->SFGRUBU : 0, factor);
    if (!price)
        return;
    set(row, kPrice, *price);
    if (ctx_.settings.SFKDVDAHIL == 1 && *price > 0)
        separateVat(row);
    else
        postLine(row);
}

void DocumentLines::separateVat(int row)
{
    const double p = num(row, kPrice);
    if (p > 0) {
        const QVariant own = get(row, kVat);
        const LineStock* s = lookups_.stock(get(row, kStock).toInt());
        const double rate = !own.isNull() ? own.toDouble() : (s ? s->vatRate(ctx_.tope) : 0);
        set(row, kPrice, linepricing::vatExclusive(p, rate));
    }
    postLine(row);
}

void DocumentLines::typeAmount(int row, double amount)
{
    const double tutar = get(row, QStringLiteral("TUTAR")).toDouble();
    if (amount == 0 || amount == tutar) {
        syncAmount(row);
        return;
    }
    const LineStock* s = lookups_.stock(get(row, kStock).toInt());
    const auto r =
        linepricing::amountTyped(amount, num(row, kQty), num(row, kPrice), vatInclusive(),
                                 ctx_.settings.SFKDVDAHIL == 1, s ? s->vatRate(ctx_.tope) : 0);
    switch (r.kind) {
    case linepricing::AmountResult::Refused:
        ShowMsgBox(linepricing::amountRefusedMessage(), QString());
        set(row, QStringLiteral("BTUTAR"), 0.0);
        return;
    case linepricing::AmountResult::PriceSet:
        set(row, kPrice, r.price);
        if (r.separateVat) {
            separateVat(row);
            return;
        }
        break;
    case linepricing::AmountResult::QuantitySet:
        set(row, kQty, r.quantity);
        break;
    case linepricing::AmountResult::Unchanged:
        break;
    }
    postLine(row);
}

void DocumentLines::setCurrencyPrice(int row, double currencyPrice)
{
    set(row, QStringLiteral("DVZTUTAR"), currencyPrice);
    if (ctx_.settings.DVZKULLANIM != 0 && ctx_.alternateRate > 0) {
        const double v = linepricing::priceFromCurrency(ctx_.alternateRate, currencyPrice);
        if (num(row, kPrice) != v)
            set(row, kPrice, v);
    }
    postLine(row);
}

void DocumentLines::setFormula(int row, const QString& formula)
{
    set(row, QStringLiteral("MIKTARHESABI"), formula);
    if (!formula.isEmpty())
        set(row, kQty, linepricing::formulaQuantity(formula));
    postLine(row);
}

void DocumentLines::setMeasure(int row, const QString& field, double value)
{
    set(row, field, value);
    const double adet = num(row, QStringLiteral("ADET"));
    if ((ctx_.newDocument || num(row, kQty) == 0) && adet > 0)
        set(row, kQty,
            linepricing::measuredQuantity(num(row, QStringLiteral("EN")),
                                          num(row, QStringLiteral("BOY")), adet));
    postLine(row);
}

void DocumentLines::setVatRate(int row, double rate)
{
    set(row, kVat, rate);
    postLine(row);
}

void DocumentLines::setText(int row, const QString& text)
{
    set(row, QStringLiteral("ACK"), text);
}

void DocumentLines::applyDialogQuantity(int row, double dialogQuantity)
{
    if (dialogQuantity == -1)
        return; // the converter was cancelled
    setQuantity(row, dialogQuantity);
}

void DocumentLines::applyGeometry(int row, int kind, int shape, double dim1, double dim2,
                                  double area, double perimeter)
{
    if (kind == -1)
        return;
    set(row, QStringLiteral("ALCEV"), kind);
    set(row, QStringLiteral("GEO"), shape);
    if (shape == 1) {
        set(row, QStringLiteral("YATCAP"), dim1);
    } else if (shape == 2) {
        set(row, QStringLiteral("YATCAP"), dim1);
        set(row, QStringLiteral("DIKCAP"), dim2);
    } else {
        set(row, QStringLiteral("EN"), dim1);
        set(row, QStringLiteral("BOY"), dim2);
        if (get(row, QStringLiteral("ADET")).isNull())
            set(row, QStringLiteral("ADET"), 1.0);
    }
    const double value = kind == 1 ? perimeter : area;
    const double adet = num(row, QStringLiteral("ADET"));
    set(row, kQty, adet > 0 ? adet * value : value);
    postLine(row);
}

void DocumentLines::setLinePrice(int row, double price)
{
    set(row, kPrice, price);
    postLine(row);
}

void DocumentLines::applyViewerPrice(int row, double price)
{
    if (!(price > 0))
        return;
    set(row, kPrice, price);
    if (ctx_.settings.SFKDVDAHIL == 1)
        separateVat(row);
    else
        postLine(row);
}

bool DocumentLines::setDiscountText(int row, const QString& text, double priceBeforeDiscount)
{
    if (!linepricing::discountTextValid(text)) {
        ShowMsgBox(QStringLiteral("Girdiğiniz iskonto oranı kurallara uygun değil."),
                   QStringLiteral("Dikkat"));
        return false;
    }
    // A chain of 100 % or more leaves a price of 0 or below: such a line is no sale.
    if (linepricing::discountChainRate(text) >= 100) {
        ShowMsgBox(QStringLiteral("Girdiğiniz iskonto oranlarının toplamı %100 veya üzerinde "
                                  "olamaz."),
                   QStringLiteral("Dikkat"));
        return false;
    }
    const int no = satirNo(row);
    const double d1 = linepricing::discountTerms(text)[0];
    if (d1 > 0) {
        LineDiscount entry = SiskontoMem.value(no, LineDiscount{num(row, kPrice), {}, 0});
        if (priceBeforeDiscount >= 0)
            entry.BFIYAT = priceBeforeDiscount;
        entry.ISKONTO = text;
        entry.ORAN = linepricing::discountChainRate(text);
        SiskontoMem.insert(no, entry);
        if (entry.IBFIYAT() > 0)
            set(row, kPrice, entry.IBFIYAT());
        set(row, QStringLiteral("SISKONTO"), text);
    } else if (SiskontoMem.contains(no)) {
        set(row, kPrice, SiskontoMem.value(no).BFIYAT);
        SiskontoMem.remove(no);
        set(row, QStringLiteral("SISKONTO"), QVariant());
    }
    postLine(row);
    return true;
}

const LineDiscount* DocumentLines::discount(int row) const
{
    auto it = SiskontoMem.find(satirNo(row));
    return it == SiskontoMem.end() ? nullptr : &*it;
}

void DocumentLines::setColourSize(int row, const QList<StoredColourSize>& rows)
{
    RBTmp.insert(satirNo(row), rows);
    double sum = 0;
    for (const StoredColourSize& r : rows)
        sum += r.MIKTAR;
    if (num(row, kQty) != sum)
        setQuantity(row, sum);
}

QList<StoredColourSize> DocumentLines::colourSize(int row) const
{
    return RBTmp.value(satirNo(row));
}

void DocumentLines::changeAlternateRate(double rate, bool adjustPrices)
{
    ctx_.alternateRate = rate;
    if (!(rate > 0))
        return;
    for (int row = 0; row < KalemTmp.recordCount(); ++row) {
        if (adjustPrices)
            set(row, kPrice,
                linepricing::priceFromCurrency(rate, num(row, QStringLiteral("DVZTUTAR"))));
        else
            set(row, QStringLiteral("DVZTUTAR"), num(row, kPrice) / rate);
        postLine(row);
    }
    emit linesChanged();
}

void DocumentLines::setMissingQuantity(int row, double quantity)
{
    set(row, QStringLiteral("EMIKTAR"), quantity);
}

void DocumentLines::setTradeType(const QString& tope)
{
    ctx_.tope = tope;
    for (int row = KalemTmp.recordCount() - 1; row >= 0; --row)
        postLine(row);
    emit linesChanged();
}

void DocumentLines::syncAmount(int row)
{
    const QVariant tutar = get(row, QStringLiteral("TUTAR"));
    const QVariant shown = get(row, QStringLiteral("BTUTAR"));
    if (shown.isNull() || shown.toDouble() != tutar.toDouble())
        set(row, QStringLiteral("BTUTAR"), tutar);
}

void DocumentLines::postLine(int row)
{
    if (row < 0 || row >= KalemTmp.recordCount())
        return;
    const LineStock* s = lookups_.stock(get(row, kStock).toInt());
    if (!s)
        return; // a line without a stock waits; discardEmptyLine() drops it when left
    if (num(row, QStringLiteral("GARANTI")) == 0)
        set(row, QStringLiteral("GARANTI"), s->GARANTI);
    if (get(row, kVat).isNull())
        set(row, kVat, s->vatRate(ctx_.tope));
    const double tutar = get(row, QStringLiteral("TUTAR")).toDouble();
    set(row, QStringLiteral("KDVTUTAR"), num(row, kVat) / 100 * tutar);
    if (tradekind::isInvoiceWindowKind(ctx_.kind) && ctx_.settings.DVZKULLANIM != 0 &&
        ctx_.alternateRate > 0) {
        const double price = num(row, kPrice);
        if (price != linepricing::priceFromCurrency(ctx_.alternateRate,
                                                    num(row, QStringLiteral("DVZTUTAR"))))
            set(row, QStringLiteral("DVZTUTAR"), price / ctx_.alternateRate);
    }
    syncAmount(row);
    if (!loading_)
        emit linesChanged();
}

bool DocumentLines::discardEmptyLine(int row)
{
    if (row < 0 || row >= KalemTmp.recordCount() || get(row, kStock).toInt() > 0)
        return false;
    KalemTmp.moveTo(row);
    KalemTmp.remove();
    emit linesChanged();
    return true;
}

QList<TotalsLine> DocumentLines::totalsLines() const
{
    QList<TotalsLine> lines;
    for (int row = 0; row < KalemTmp.recordCount(); ++row) {
        if (get(row, kStock).toInt() <= 0)
            continue;
        lines.append({get(row, QStringLiteral("TUTAR")).toDouble(), num(row, kVat),
                      num(row, QStringLiteral("KDVTUTAR"))});
    }
    return lines;
}
