#pragma once
// The lines of a waybill or invoice (KalemTmp) and their rules: stock by barcode, name or
// picker, prices from the price list or the last sale, VAT-inclusive typing, the line-discount
// chain, amounts, quantity calculators, VAT per line and the availability warnings. Plain code
// over the in-memory table; the window binds its grid to the table and calls these.
#include "core/CompanySettings.h"
#include "platform/MemTable.h"
#include "trade/DocumentTotals.h"
#include "trade/IrsFatStore.h"
#include "trade/LineLookups.h"

#include <QDate>
#include <QMap>
#include <QObject>

#include <optional>

class Transaction;

// The document around the lines.
struct LineContext
{
    QString kind; // the window's kind
    bool quickSale = false;
    bool newDocument = true;
    QString tope = QStringLiteral("P");
    int cariRefNo = 0;
    int depoRefNo = 0;
    QDate documentDate;
    QDate workDate;
    Rate alternateRate; // the document's alternate-currency rate; 0 = none
    CompanySettingsRecord settings;
};

// The line discount of one line (SiskontoMem).
struct LineDiscount
{
    Decimal BFIYAT;  // price before discount
    QString ISKONTO; // chain text
    Decimal ORAN;    // combined percent
    Decimal IBFIYAT() const;
};

class DocumentLines : public QObject
{
    Q_OBJECT
public:
    DocumentLines(Transaction& tr, const LineLookups& lookups, QObject* parent = nullptr);

    MemTable* table() { return &KalemTmp; }
    LineContext& context() { return ctx_; }
    const LineContext& context() const { return ctx_; }

    // Empties the lines, their side rows and the price-typed marker.
    void clear();
    // Appends a new line (price, quantity 0, the next line number) and makes it current.
    int appendLine();
    // Copies stored lines in, with the loading marker set (no warnings, no prices).
    void loadStored(const QList<StoredLine>& lines);

    // Leaving "Barkodu" with a barcode; false when none matches (the message was shown and the
    // barcode cleared).
    bool enterBarcode(int row, const QString& barcode);
    // A stock chosen by name or from the picker.
    void chooseStock(int row, int stockRefNo);
    void setQuantity(int row, const Decimal& quantity);
    // A price typed into "B. Fiyat" (the price-typed marker is set).
    void typePrice(int row, const Decimal& price);
    // Entering "B. Fiyat": the list price of a sales line without a price.
    void enterPriceCell(int row);
    // "Vergi Ayır" on the line.
    void separateVat(int row);
    // An amount typed into "Tutar".
    void typeAmount(int row, const Decimal& amount);
    // "Döviz B.Fiyat" left.
    void setCurrencyPrice(int row, const Decimal& currencyPrice);
    void setFormula(int row, const QString& formula);
    void setMeasure(int row, const QString& field, const Decimal& value); // EN, BOY or ADET
    void setVatRate(int row, const Decimal& rate);
    void setText(int row, const QString& text);
    // The unit converter's result: -1 (cancelled) never reaches the line.
    void applyDialogQuantity(int row, const Decimal& dialogQuantity);
    // The geometry dialog's result (kind -1: nothing changes).
    void applyGeometry(int row, int kind, int shape, const Decimal& dim1, const Decimal& dim2,
                       const Decimal& area, const Decimal& perimeter);
    // A price set as it is by a dialog (the log list's price per m³), 0 included.
    void setLinePrice(int row, const Decimal& price);
    // A price from the price viewer (only when above 0).
    void applyViewerPrice(int row, const Decimal& price);
    // The discount chain typed for the line, from the price before discount (the line's
    // stored one, else its price, when not given); false when the text is refused (message
    // shown): characters other than digits, "+" and ",", or a combined rate of 100 % or more.
    bool setDiscountText(int row, const QString& text,
                         std::optional<Decimal> priceBeforeDiscount = std::nullopt);
    const LineDiscount* discount(int row) const;
    // Colour/size rows of a line; the quantity becomes their sum when it differs.
    void setColourSize(int row, const QList<StoredColourSize>& rows);
    QList<StoredColourSize> colourSize(int row) const;
    // A new alternate-currency rate: with adjustPrices every price follows its currency price,
    // otherwise every currency price follows its price; each line is posted.
    void changeAlternateRate(const Rate& rate, bool adjustPrices);
    // The quantity still to be delivered of a sales-invoice line.
    void setMissingQuantity(int row, const Decimal& quantity);
    // The trade type changed: every line is posted again.
    void setTradeType(const QString& tope);

    // The before-post rules of a line with a stock (warranty, VAT rate and amount, currency
    // price, amount shown).
    void postLine(int row);
    // Leaving a line: one without a stock is discarded instead of posted; true when it was.
    bool discardEmptyLine(int row);

    QList<TotalsLine> totalsLines() const;
    Decimal availableQuantity() const { return available_; }
    bool priceTyped() const { return priceTyped_; }
    int nextLineNumber() const { return nextSatirNo_; }

signals:
    void linesChanged();
    // A stock was entered on the line by barcode, name or picker (not while loading).
    void stockEntered(int row);

private:
    QVariant get(int row, const QString& field) const;
    void set(int row, const QString& field, const QVariant& value);
    Decimal num(int row, const QString& field) const
    {
        return Decimal::fromVariant(get(row, field));
    }
    int satirNo(int row) const { return get(row, QStringLiteral("SATIRNO")).toInt(); }
    bool salesKind() const;
    bool vatInclusive() const;
    void afterStockChosen(int row, int previousStock);
    void applyLastPrice(int row);
    void checkAvailability(int row);
    void syncAmount(int row);

    Transaction& tr_;
    const LineLookups& lookups_;
    LineContext ctx_;
    MemTable KalemTmp;
    QMap<int, LineDiscount> SiskontoMem;      // by SATIRNO
    QMap<int, QList<StoredColourSize>> RBTmp; // by SATIRNO
    int nextSatirNo_ = 1;
    bool loading_ = false;
    bool priceTyped_ = false;
    Decimal available_;
    int availableStock_ = 0; // the stock available_ was computed for
};
