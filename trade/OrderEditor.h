#pragma once
// What the order window (TSatSipFrm) does, without widgets: the order in memory with its
// lines, numbering and opening by number, the line rules (stock by barcode or picker, list
// price by the customer's price group, formula, measures, area or perimeter, line discount,
// alternate-currency prices), VAT by the order's VAT mode, the totals, and the save, delete
// and "Faturalaştır" with their checks. What it has to tell it keeps for the window (takeTold)
// or hands over as a question. Tests drive it directly.
#include "core/CompanySettings.h"
#include "core/EditGuard.h"
#include "core/Question.h"
#include "core/Refusal.h"
#include "core/Told.h"
#include "db/Decimal.h"
#include "trade/IrsFatPosting.h"
#include "trade/LineLookups.h"
#include "trade/OrderStore.h"

#include <QDate>
#include <QVector>
#include <functional>
#include <optional>

namespace db {
class Transaction;
}

namespace trade {

// One line as the grid shows it.
struct OrderGridLine
{
    trade::OrderLine line;
    QString BARKOD;
    QString STOKADI;
    QString BIRIM;
    db::Decimal DVZTUTAR; // unit price in the alternate currency; kept in memory only
    // A currency price derived from the price is exactly SOURCEPRICE / SOURCERATE (rate 0: it
    // was typed, DVZTUTAR is exact as it is).
    db::Decimal SOURCEPRICE;
    db::Rate SOURCERATE;
    // price x quantity, or with a formula quantity its exact result x price (orderLineAmount).
    db::Decimal TUTAR() const;
};

// The boxes under the grid, each as it shows (two decimals; the alternate total four).
struct OrderTotals
{
    db::Decimal araToplam; // "Ara Toplam"
    db::Decimal kdv;       // "KDV"
    db::Decimal toplam;    // "Sipariş Toplamı"
    db::Decimal alternate; // "Sipariş Toplamı (Alt. Döviz)"
};

// One line as the totals take it.
struct OrderAmountLine
{
    db::Decimal MIKTAR;
    db::ExactDouble BFIYAT;
    db::Decimal KDVORAN;    // percent
    db::Rate EXACTMIKTAR{}; // a formula's exact quantity (six decimals); 0 without a formula
};

// A line's amount: price x quantity rounded once to four decimals; while the quantity is its
// formula's exact quantity rounded, that exact quantity x price, rounded once (0,012285 m² at
// 1.000 is 12,285, not 0,0123 x 1.000).
db::Decimal orderLineAmount(const OrderAmountLine& l);

// The VAT of a line amount: rate x amount / 100, or with prices including VAT the part of the
// amount that is VAT, amount x rate / (100 + rate), to four decimals.
db::Decimal orderLineVat(const db::Decimal& amount, const db::Decimal& ratePercent,
                         bool vatIncluded);
// The order's totals by the document totals' one calculation (core/DocumentSums), as the
// invoice computes them for the same lines: each amount MIKTAR x BFIYAT to four decimals; with
// prices including VAT the order total is the subtotal. The alternate total is the order
// total over a rate above 0 (0 without one), exact until its one rounding to four decimals.
OrderTotals orderTotals(const QVector<OrderAmountLine>& lines, bool vatIncluded,
                        const db::Rate& alternateRate);

class OrderEditor
{
public:
    OrderEditor(db::Transaction& tr, int orderType, const core::CompanySettingsRecord& settings);

    int orderType() const { return type_; }
    OrderHeader& header() { return header_; }
    const OrderHeader& header() const { return header_; }
    QVector<OrderGridLine>& lines() { return lines_; }
    const QVector<OrderGridLine>& lines() const { return lines_; }
    const LineLookups& lookups() const { return lookups_; }
    void refreshLookups();
    bool saved() const { return header_.REFNO > 0; }

    // "&Yeni": no lines, approval 0, retail, prices without VAT, dated `day`.
    void newOrder(const QDate& day);
    // Loads a stored order with its lines; false when there is none.
    bool open(int refNo);
    // Leaving the series box: a new order takes the next number of the series and type; a
    // saved one acts as leaving the number box. True when a stored order was opened.
    bool seriesLeft();
    // Leaving the number box: the stored order of this series, number and type is opened.
    bool numberLeft();
    // "Düzenle": false, with the restriction message, when the clerk may not change the shown
    // stored order (the same test its save makes).
    bool allowEdit() const;
    // "Vazgeç" and "Yenile": the stored order read again, or a new one dated `day` when the
    // order was never saved (or is gone). The edit guard keeps its state: going back to what
    // was just saved does not make it a loaded order.
    void revert(const QDate& day);

    // The alternate-currency rate of the order ("Alternatif Döviz Kuru").
    db::Rate alternateRate() const { return header_.KUR; }
    // The selling rate of the alternate currency on the order date (0 when there is none).
    db::Rate dayRateOfAlternate() const;
    // Leaving the rate box with lines and a rate above 0: prices follow their currency
    // prices (adjustPrices) or currency prices follow the prices.
    bool changeAlternateRate(const db::Rate& rate, bool adjustPrices);

    // Line edits. Each returns false when the value was refused because a line amount or the
    // order's totals would not fit (the message names the field; the order is as it was).
    int appendLine();
    // Typed barcode; false (the barcode cleared) when no stock has it.
    bool barcodeEntered(int row, const QString& barcode);
    bool chooseStock(int row, int stockRefNo);
    // Text typed into "Stok Adı": the first stock whose name starts with it, else the stock
    // whose barcode it is; false (told) when neither is found, the line as it was.
    bool stockNameEntered(int row, const QString& text);
    // An amount typed into "Tutar": the price follows it over the quantity, or the quantity
    // over the price; refused (told) on a line with neither.
    bool typeAmount(int row, const db::Decimal& amount);
    bool setQuantity(int row, const db::Decimal& quantity);
    bool setPrice(int row, const db::Decimal& price);
    // Entering "Birim Fiyat" on a line without a price: the stock's list price of the
    // customer's price group.
    bool enterPriceCell(int row);
    bool setCurrencyPrice(int row, const db::Decimal& currencyPrice);
    bool setFormula(int row, const QString& formula);
    // "EN", "BOY" or "ADET" changed.
    bool setMeasure(int row, const QString& field, const QVariant& value);
    // The geometry dialog's result (its measures at four decimals); kind -1 (cancelled)
    // changes nothing.
    bool applyGeometry(int row, int kind, int shape, const db::Decimal& dim1,
                       const db::Decimal& dim2, const db::Decimal& area,
                       const db::Decimal& perimeter);
    // Leaving the discount text with the gross price shown; false (refusal kept to be told)
    // when the text holds anything but digits, "+" and ",".
    bool setDiscountText(int row, const QString& text, const db::Decimal& grossPrice);
    // The gross price the discount group shows for the line.
    db::Decimal grossPrice(int row) const;
    void removeLine(int row);

    // "Birim Fiyatlar": with lines the change is asked first (`ask`); false when the answer
    // is No (nothing changes).
    bool setVatIncluded(bool included, const std::function<bool(const core::Question&)>& ask);
    db::Decimal lineVat(int row) const;
    OrderTotals totals() const;
    // A line carries a line discount: the "S. İskontosu" column is shown.
    bool discountShown() const;

    // "&Kaydet": checks, writes in one unit of work, says the outcome. True when saved; a
    // refusal of the checks is kept to be told. A line with a quantity or a price but no stock
    // is refused, naming its row (core/UnfinishedLine).
    bool save();
    // "&Sil": asks (`ask`), deletes the order with its lines and closing rows, says the
    // outcome, starts a new order. True when deleted.
    bool remove(const QDate& today, const std::function<bool(const core::Question&)>& ask);
    // "Faturalaştır" for a saved order: the invoice to show; nullopt after the refusal of an
    // order not approved (kept to be told) and silently for an unsaved one.
    std::optional<IrsFatDocument> invoice(int depoRefNo, const QDate& day);

    // What the calls since the last take have to tell the clerk, in the order it arose; the
    // window tells it (core::showRefusals) and the list empties.
    QList<core::Refusal> takeTold();

private:
    // Runs a change typed into the field (its caption); when a line amount or the totals would
    // not fit afterwards, the lines and header are put back and the clerk is told.
    bool guarded(const QString& fieldLabel, const std::function<void()>& change);
    void fillStock(OrderGridLine& l);
    // The rules every change of a line ends with: the currency price follows the price.
    void postLine(int row);

    db::Transaction& tr_;
    int type_;
    core::CompanySettingsRecord settings_;
    LineLookups lookups_;
    OrderHeader header_;
    QVector<OrderGridLine> lines_;
    core::EditGuard guard_;
    mutable core::Told told_; // a const check keeps its refusal too
};

// The refusal of "Faturalaştır" (the save's are OrderStore's).
QString orderNotApprovedMessage(); // "ONAYLANMAMIŞ SİPARİŞ FATURALAŞTIRILAMAZ"

} // namespace trade
