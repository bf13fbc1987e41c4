#pragma once
// The lines of a waybill or invoice (KalemTmp) and their rules: stock by barcode, name or
// picker, prices from the price list or the last sale, VAT-inclusive typing, the line-discount
// chain, amounts, quantity calculators, VAT per line and the availability warnings. Plain code
// over the in-memory table; the window binds its grid to the table and calls these. Its
// warnings and refusals are told through the window's core::Teller as they arise: a stock
// warning comes before the dialogs the window opens for the stock just entered.
#include "core/CompanySettings.h"
#include "core/Teller.h"
#include "platform/MemTable.h"
#include "trade/DocumentTotals.h"
#include "trade/IrsFatStore.h"
#include "trade/LineLookups.h"

#include <QDate>
#include <QMap>
#include <QObject>

#include <QVector>

#include <functional>
#include <optional>

namespace db {
class Transaction;
}

namespace trade {

// The document around the lines.
struct LineContext
{
    WindowKind kind; // the window's kind; none for a window opened without one
    bool quickSale = false;
    bool newDocument = true;
    QString tope = QStringLiteral("P");
    int cariRefNo = 0;
    int depoRefNo = 0;
    QDate documentDate;
    QDate workDate;
    db::Rate alternateRate; // the document's alternate-currency rate; 0 = none
    core::CompanySettingsRecord settings;
};

// The line discount of one line (SiskontoMem).
struct LineDiscount
{
    db::Decimal BFIYAT; // price before discount
    QString ISKONTO;    // chain text
    db::Rate ORAN;      // combined percent, six decimals (the price comes from the chain text)
    db::Decimal IBFIYAT() const;
};

class DocumentLines : public QObject
{
    Q_OBJECT
public:
    DocumentLines(db::Transaction& tr, const LineLookups& lookups, core::Teller& teller,
                  QObject* parent = nullptr);

    platform::MemTable* table() { return &KalemTmp; }
    LineContext& context() { return ctx_; }
    const LineContext& context() const { return ctx_; }

    // Empties the lines, their side rows and the price-typed marker.
    void clear();
    // Appends a new line (price, quantity 0, the next line number) and makes it current.
    int appendLine();
    // Copies stored lines in, with the loading marker set (no warnings, no prices).
    void loadStored(const QList<StoredLine>& lines);

    // Every change below that types a value into a line returns false when the value was refused
    // because the line's amount or the document's totals would not fit: the message names the
    // field and the lines are as they were before it.

    // Leaving "Barkodu" with a barcode; false when none matches (the message was told and the
    // barcode cleared).
    bool enterBarcode(int row, const QString& barcode);
    // A stock chosen by name or from the picker.
    bool chooseStock(int row, int stockRefNo);
    // Text typed into "Stok Adı": the stock it names or whose barcode it is
    // (LineLookups::stockByNameOrBarcode); told and false when there is none.
    bool enterStockName(int row, const QString& typed);
    bool setQuantity(int row, const db::Decimal& quantity);
    // A price typed into "B. Fiyat" (the price-typed marker is set).
    bool typePrice(int row, const db::Decimal& price);
    // Entering "B. Fiyat": the list price of a sales line without a price.
    bool enterPriceCell(int row);
    // "Vergi Ayır" on the line.
    bool separateVat(int row);
    // An amount typed into "Tutar"; false (the line as it was, the message told) also when the
    // line cannot take it (refusesAmount).
    bool typeAmount(int row, const db::Decimal& amount);
    // Whether the line refuses that amount typed into "Tutar" (typeAmount tells why): without
    // its quantity and price there is nothing to derive from it, or no price the column holds
    // gives it back over the quantity. False when it is taken (or too large, which the typing
    // refuses on its own).
    bool refusesAmount(int row, const db::Decimal& amount) const;
    // "Döviz B.Fiyat" left.
    bool setCurrencyPrice(int row, const db::Decimal& currencyPrice);
    bool setFormula(int row, const QString& formula);
    bool setMeasure(int row, const QString& field, const db::Decimal& value); // EN, BOY or ADET
    bool setVatRate(int row, const db::Decimal& rate);
    void setText(int row, const QString& text);
    // The unit converter's result: -1 (cancelled) never reaches the line.
    bool applyDialogQuantity(int row, const db::Decimal& dialogQuantity);
    // The geometry dialog's result (kind -1: nothing changes).
    bool applyGeometry(int row, int kind, int shape, const db::Decimal& dim1,
                       const db::Decimal& dim2, const db::Decimal& area,
                       const db::Decimal& perimeter);
    // A price set as it is by a dialog (the log list's price per m³), 0 included.
    bool setLinePrice(int row, const db::Decimal& price);
    // A price from the price viewer (only when above 0).
    bool applyViewerPrice(int row, const db::Decimal& price);
    // The discount chain typed for the line, from the price before discount (the line's
    // stored one, else its price, when not given); false when the text is refused (message
    // told): characters other than digits, "+" and ",", or a combined rate of 100 % or more.
    bool setDiscountText(int row, const QString& text,
                         std::optional<db::Decimal> priceBeforeDiscount = std::nullopt);
    const LineDiscount* discount(int row) const;
    // Colour/size rows of a line; the quantity becomes their sum when it differs.
    bool setColourSize(int row, const QList<StoredColourSize>& rows);
    QList<StoredColourSize> colourSize(int row) const;
    // A new alternate-currency rate: with adjustPrices every price follows its currency price,
    // otherwise every currency price follows its price; each line is posted.
    bool changeAlternateRate(const db::Rate& rate, bool adjustPrices);
    // The quantity still to be delivered of a sales-invoice line.
    void setMissingQuantity(int row, const db::Decimal& quantity);
    // The trade type changed: every line is posted again.
    bool setTradeType(const QString& tope);

    // The before-post rules of a line with a stock (warranty, VAT rate and amount, currency
    // price, amount shown).
    void postLine(int row);
    // Leaving a line: one without a stock is discarded instead of posted; true when it was.
    bool discardEmptyLine(int row);
    // The line goes with its discount, colour and size rows and derived currency price; true
    // when there was such a line.
    bool removeLine(int row);

    QList<TotalsLine> totalsLines() const;
    // Whether the direction's typed prices include VAT, and so what the totals add up.
    bool vatInclusive() const;
    core::PriceBasis priceBasis() const
    {
        return vatInclusive() ? core::PriceBasis::VatIncluded : core::PriceBasis::VatExcluded;
    }
    // Whether every line's amount and VAT and the document's totals (the alternate-currency
    // total included) can be computed; a document for which they cannot is never saved.
    bool totalsComputable() const;
    db::Decimal availableQuantity() const { return available_; }
    bool priceTyped() const { return priceTyped_; }
    int nextLineNumber() const { return nextSatirNo_; }

signals:
    void linesChanged();
    // A stock was entered on the line by barcode, name or picker (not while loading).
    void stockEntered(int row);

private:
    QVariant get(int row, const QString& field) const;
    void set(int row, const QString& field, const QVariant& value);
    db::Decimal num(int row, const QString& field) const
    {
        return db::Decimal::fromVariant(get(row, field));
    }
    int satirNo(int row) const { return get(row, QStringLiteral("SATIRNO")).toInt(); }
    bool salesKind() const;
    // The line's VAT rate: its own, else its stock card's by trade type.
    db::Decimal lineVatRate(int row) const;
    void afterStockChosen(int row, int previousStock);
    void applyLastPrice(int row);
    void checkAvailability(int row);
    void syncAmount(int row);
    // The price the line's currency price gives at the rate: from its exact value (the price
    // and rate it was derived from) when it was derived, else from the currency price shown.
    db::Decimal priceAtRate(int row, const db::Rate& rate) const;
    // The currency price of the price at the rate: shown at four decimals, kept exactly.
    void deriveCurrencyPrice(int row, const db::Decimal& price, const db::Rate& rate);
    // The line's amount, exactly (not through the grid's binary value).
    db::Decimal lineAmountAt(int row) const;
    QString label(const QString& field) const { return KalemTmp.field(field).label; }

    // A currency price derived from a price: exactly price / rate.
    struct CurrencySource
    {
        db::Decimal price;
        db::Rate rate;
    };
    // What a refused change puts back.
    struct Snapshot
    {
        QVector<QVariantList> rows;
        QMap<int, LineDiscount> discounts;
        QMap<int, QList<StoredColourSize>> colourSizes;
        QMap<int, CurrencySource> currencySources;
        LineContext context;
        bool priceTyped = false;
        db::Decimal available;
        int availableStock = 0;
    };
    Snapshot snapshot() const;
    void restore(const Snapshot& before);
    // Computes every line's amount and VAT and the document's totals; throws
    // std::overflow_error when one does not fit.
    void computeTotals() const;
    // Runs a change typed into the field (its caption): when an amount or the totals would not
    // fit afterwards, everything is put back and the clerk is told. Nested changes run inside
    // the outermost one; the lines are announced once, when it ends.
    bool guarded(const QString& fieldLabel, const std::function<void()>& change);

    db::Transaction& tr_;
    const LineLookups& lookups_;
    core::Teller& teller_;
    LineContext ctx_;
    platform::MemTable KalemTmp;
    QMap<int, LineDiscount> SiskontoMem;       // by SATIRNO
    QMap<int, QList<StoredColourSize>> RBTmp;  // by SATIRNO
    QMap<int, CurrencySource> currencySource_; // by SATIRNO; lines whose currency price was derived
    int nextSatirNo_ = 1;
    bool loading_ = false;
    bool priceTyped_ = false;
    db::Decimal available_;
    int availableStock_ = 0; // the stock available_ was computed for
    int guardDepth_ = 0;
    bool changedInGuard_ = false; // a line was posted inside the running change
};

} // namespace trade
